// The game folder: whether a folder holds GRKL.SQZ (itself or in its GRONK2 subfolder), the
// folder picker with its retry box, and adopting a folder as the game folder.
#include <shobjidl.h>

#include <cstring>

#include "host/host.h"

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

bool adopt_game_folder(const wchar_t* folder) {
  char utf8[sizeof(host_state.game_dir)];
  if (!WideCharToMultiByte(CP_UTF8, 0, folder, -1, utf8, int(sizeof(utf8)), nullptr, nullptr))
    return false;
  save_game_dir(folder);
  std::memcpy(host_state.game_dir, utf8, sizeof(utf8));
  return true;
}
