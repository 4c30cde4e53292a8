// The settings file Gronk2.ini: where it lives, reading and saving the seven switches and
// the game folder. The file is kept in UTF-16 so that a game folder with any characters
// survives: a profile file that starts with a UTF-16LE byte-order mark is read and written
// as Unicode by the private-profile functions, one without it in the ANSI code page.
#include <shlobj.h>

#include <cwchar>

#include "host/host.h"

namespace {

// A missing or empty settings file gets the byte-order mark before anything is written.
void prepare_unicode_settings_file() {
  if (!host_state.settings_path[0]) return;
  HANDLE file = CreateFileW(host_state.settings_path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size = {};
  if (GetFileSizeEx(file, &size) && size.QuadPart == 0) {
    const unsigned char bom[2] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(file, bom, sizeof(bom), &written, nullptr);
  }
  CloseHandle(file);
}

// The saved value of one switch; its default when there is no settings file or no such key.
int32_t read_setting(const SettingKey& setting) {
  if (!host_state.settings_path[0]) return setting.default_value;
  return int32_t(GetPrivateProfileIntW(SETTINGS_SECTION, setting.key, setting.default_value,
                                       host_state.settings_path));
}

}  // namespace

void locate_settings_file() {
  wchar_t app_data[MAX_PATH] = {};
  bool have_app_data =
      SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, app_data));
  wchar_t module_path[SETTINGS_PATH_CHARS] = {};
  DWORD module_length = GetModuleFileNameW(nullptr, module_path, SETTINGS_PATH_CHARS);
  if (module_length >= SETTINGS_PATH_CHARS) module_path[0] = 0;
  wchar_t folder[SETTINGS_PATH_CHARS] = {};
  // When no path fits, settings_path stays empty: the defaults are used and nothing is saved.
  if (!compose_settings_path(have_app_data ? app_data : nullptr, module_path,
                             host_state.settings_path, folder, SETTINGS_PATH_CHARS))
    return;
  if (folder[0]) CreateDirectoryW(folder, nullptr);  // may exist already
  prepare_unicode_settings_file();
}

void load_settings() {
  for (const SettingKey& setting : setting_keys) {
    if (setting.read_at_start) host_settings.*setting.field = read_setting(setting);
  }
}

void save_settings() {
  if (!host_state.settings_path[0]) return;
  for (const SettingKey& setting : setting_keys) {
    wchar_t text[16] = {};
    std::swprintf(text, 16, L"%d", int(host_settings.*setting.field));
    WritePrivateProfileStringW(SETTINGS_SECTION, setting.key, text, host_state.settings_path);
  }
}

int read_full_screen_setting() {
  for (const SettingKey& setting : setting_keys) {
    if (setting.field == &HostSettings::full_screen) return int(read_setting(setting));
  }
  return 0;
}

void read_saved_game_dir(wchar_t* out, size_t out_chars) {
  out[0] = 0;
  if (!host_state.settings_path[0]) return;
  GetPrivateProfileStringW(SETTINGS_SECTION, GAME_DIR_KEY, L"", out, DWORD(out_chars),
                           host_state.settings_path);
}

void save_game_dir(const wchar_t* folder) {
  if (!host_state.settings_path[0]) return;
  WritePrivateProfileStringW(SETTINGS_SECTION, GAME_DIR_KEY, folder, host_state.settings_path);
}
