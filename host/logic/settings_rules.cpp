/*
 * Ties each saved key to its HostSettings field and builds the path of the settings file.
 * compose_settings_path joins its parts with append_path, which writes a whole result or an empty
 * one, never a cut path.
 */
#include "host/logic/settings_rules.h"

#include <cwchar>

// The third column repeats the initialisers in HostSettings, so change both together.
const SettingKey setting_keys[SETTING_KEY_COUNT] = {
    {L"Aspect", &HostSettings::aspect_correction, 1, 1},
    {L"Integer", &HostSettings::integer_scaling, 0, 1},
    {L"Smooth", &HostSettings::smooth_scaling, 0, 1},
    {L"Crt", &HostSettings::crt_scanlines, 0, 1},
    {L"FullScreen", &HostSettings::full_screen, 0, 0},
    {L"Mute", &HostSettings::mute, 0, 1},
    {L"PauseInactive", &HostSettings::pause_inactive, 1, 1},
};

int append_path(wchar_t* out, size_t out_chars, const wchar_t* base, const wchar_t* tail) {
  if (out_chars == 0) return 0;
  size_t base_length = std::wcslen(base);
  size_t tail_length = std::wcslen(tail);
  if (base_length + tail_length + 1 > out_chars) {
    out[0] = 0;
    return 0;
  }
  // base may be out itself: move it before appending.
  std::wmemmove(out, base, base_length);
  // tail must not lie inside out, because moving base may already have overwritten it.
  std::wmemcpy(out + base_length, tail, tail_length);
  out[base_length + tail_length] = 0;
  return 1;
}

int compose_settings_path(const wchar_t* app_data, const wchar_t* module_path, wchar_t* path,
                          wchar_t* folder, size_t chars) {
  folder[0] = 0;
  path[0] = 0;
  if (app_data && app_data[0]) {
    if (append_path(folder, chars, app_data, L"\\Gronk2") &&
        append_path(path, chars, folder, L"\\Gronk2.ini"))
      return 1;
    // The folder may have fit although the longer file path did not; an empty folder tells the
    // caller there is none to create.
    folder[0] = 0;
  }
  // Beside the executable: keep everything up to and including its last backslash.
  const wchar_t* last_backslash = std::wcsrchr(module_path, L'\\');
  // C:\Games\Gronk2.exe keeps 9 characters, C:\Games\; without a backslash the path is the bare
  // file name.
  size_t keep = last_backslash ? size_t(last_backslash - module_path) + 1 : 0;
  size_t name_length = std::wcslen(SETTINGS_FILE_NAME);
  if (keep + name_length + 1 > chars) return 0;
  std::wmemcpy(path, module_path, keep);
  std::wmemcpy(path + keep, SETTINGS_FILE_NAME, name_length + 1);
  return 1;
}
