// The game folder: whether a folder holds GRKL.SQZ (itself or in its GRONK2 subfolder), the
// folder picker with its retry box, taking a folder as the game folder, and choosing another
// one until the game boots from it. A folder is saved as GameDir only once the game booted
// from it, so that a damaged game file never becomes the folder every start goes back to.
#include <shobjidl.h>

#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "pc/boot.h"
#include "pc/pack.h"

int path_has_attributes(const wchar_t* path, void*) {
  return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// Pick-folders mode over the file system, with the program's title; 1 or 0.
int prepare_picker(IFileOpenDialog* dialog) {
  FILEOPENDIALOGOPTIONS options = 0;
  if (FAILED(dialog->GetOptions(&options))) options = 0;
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM);
  dialog->SetTitle(L"Locate the Gronkel 2 game folder (the one with GRKL.SQZ)");
  return 1;
}

// The chosen folder, accepted or not; false when the dialog has no result.
bool accept_picker_result(IFileOpenDialog* dialog, wchar_t* out) {
  IShellItem* item = nullptr;
  if (FAILED(dialog->GetResult(&item)) || !item) return false;
  wchar_t* path = nullptr;
  bool accepted = false;
  if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
    accepted = accept_game_folder(path, out);
    CoTaskMemFree(path);
  }
  item->Release();
  return accepted;
}

}  // namespace

bool game_file_exists(const wchar_t* folder) {
  return game_file_exists_with(folder, path_has_attributes, nullptr) != 0;
}

bool accept_game_folder(const wchar_t* candidate, wchar_t* out) {
  return accept_game_folder_with(candidate, out, path_has_attributes, nullptr) != 0;
}

bool browse_game_folder(HWND owner, wchar_t* out) {
  out[0] = 0;
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog))) ||
      !dialog)
    return false;
  bool accepted = false;
  for (;;) {
    prepare_picker(dialog);
    if (FAILED(dialog->Show(owner))) break;  // cancelled
    if (accept_picker_result(dialog, out)) {
      accepted = true;
      break;
    }
    int answer = MessageBoxW(owner,
                             L"GRKL.SQZ was not found in that folder or in its GRONK2 subfolder."
                             L"\n\nPlease choose the folder of your Gronkel 2 (DOS) installation.",
                             L"Gronkel 2", MB_ICONWARNING | MB_RETRYCANCEL);
    if (answer != IDRETRY) break;
  }
  dialog->Release();
  return accepted;
}

bool use_game_folder(const wchar_t* folder) {
  char utf8[sizeof(host_state.game_dir)];
  if (!WideCharToMultiByte(CP_UTF8, 0, folder, -1, utf8, int(sizeof(utf8)), nullptr, nullptr))
    return false;
  std::memcpy(host_state.game_dir, utf8, sizeof(utf8));
  return true;
}

void save_booted_game_folder() {
  // The files built into the program are no folder to remember.
  if (pack_present()) return;
  wchar_t folder[FOLDER_CHARS] = {};
  if (!MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, host_state.game_dir, -1, folder,
                           FOLDER_CHARS))
    return;
  save_game_dir(folder);
}

bool try_game_folder(const wchar_t* folder, char* error, size_t error_size) {
  char previous[sizeof(host_state.game_dir)];
  std::memcpy(previous, host_state.game_dir, sizeof(previous));
  if (!use_game_folder(folder)) {
    std::snprintf(error, error_size, "The name of that folder cannot be used.");
    return false;
  }
  if (boot_check_game_file(error, error_size)) return true;
  std::memcpy(host_state.game_dir, previous, sizeof(previous));
  return false;
}

namespace {

// The text and a request after it, with Retry and Cancel; true for Retry.
bool ask_retry(const char* text, const char* request, UINT code_page, const wchar_t* title,
               UINT icon) {
  char box_text[700] = {};
  std::snprintf(box_text, sizeof(box_text), "%s\n\n%s", text, request);
  return show_message(box_text, code_page, title, icon | MB_RETRYCANCEL) == IDRETRY;
}

}  // namespace

bool ask_for_other_folder(const char* error) {
  return ask_retry(error, "Please choose the folder of your Gronkel 2 (DOS) installation.",
                   CP_UTF8, L"Gronkel 2", MB_ICONERROR);
}

bool offer_other_folder(const char* reason, UINT code_page, const wchar_t* title, UINT icon) {
  return ask_retry(reason, "To start the game from another folder, choose Retry.", code_page,
                   title, icon);
}

bool locate_and_boot(const char* error) {
  if (error && !ask_for_other_folder(error)) return false;
  wchar_t folder[FOLDER_CHARS] = {};
  char check_error[512] = {};
  while (browse_game_folder(host_state.main_window, folder)) {
    // Checked before the running game is given up for it.
    if (try_game_folder(folder, check_error, sizeof(check_error))) return start_game();
    if (!ask_for_other_folder(check_error)) return false;
  }
  return false;
}
