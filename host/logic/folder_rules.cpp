/*
 * Finds the game's folder through a caller-supplied existence test, so the search itself touches
 * no disk. collect_folder_candidates builds the list, then choose_game_folder walks it, trying
 * each entry as it stands and then its GRONK2 subfolder. The buffer for the accepted folder must
 * hold FOLDER_CHARS characters.
 */
#include "host/logic/folder_rules.h"

#include <cwchar>

#include "host/logic/settings_rules.h"

int game_file_exists_with(const wchar_t* folder, PathExistsFn exists, void* context) {
  wchar_t path[FOLDER_CHARS];
  // The name adds 9 characters and the terminator 1, so a folder over 510 characters is refused
  // without calling exists.
  if (!append_path(path, FOLDER_CHARS, folder, L"\\GRKL.SQZ")) return 0;
  return exists(path, context) ? 1 : 0;
}

int accept_game_folder_with(const wchar_t* candidate, wchar_t* out, PathExistsFn exists,
                            void* context) {
  // Emptied before candidate is read, so the two must not share a buffer.
  out[0] = 0;
  if (!candidate || !candidate[0]) return 0;
  if (game_file_exists_with(candidate, exists, context)) {
    return append_path(out, FOLDER_CHARS, candidate, L"");
  }
  wchar_t subfolder[FOLDER_CHARS];
  if (!append_path(subfolder, FOLDER_CHARS, candidate, L"\\GRONK2")) return 0;
  if (game_file_exists_with(subfolder, exists, context)) {
    return append_path(out, FOLDER_CHARS, subfolder, L"");
  }
  return 0;
}

void folder_of_module_path(const wchar_t* module_path, wchar_t* out, size_t out_chars) {
  if (out_chars == 0) return;
  const wchar_t* last_backslash = std::wcsrchr(module_path, L'\\');
  // C:\Games\Gronk2.exe gives C:\Games; a result too long for out is cut, not refused.
  size_t length = last_backslash ? size_t(last_backslash - module_path) : std::wcslen(module_path);
  if (length >= out_chars) length = out_chars - 1;
  std::wmemcpy(out, module_path, length);
  out[length] = 0;
}

int collect_folder_candidates(int argument_count, const wchar_t* first_argument,
                              const wchar_t* saved_game_dir, const wchar_t* executable_folder,
                              const wchar_t* current_folder, const wchar_t* out[4]) {
  int count = 0;
  // Without an argument the saved folder takes index 0 instead of 1, which shifts the index
  // choose_game_folder returns.
  if (argument_count >= 2) out[count++] = first_argument;
  out[count++] = saved_game_dir;
  out[count++] = executable_folder;
  out[count++] = current_folder;
  return count;
}

int choose_game_folder(const wchar_t* const* candidates, int count, wchar_t* out,
                       PathExistsFn exists, void* context) {
  for (int i = 0; i < count; i++) {
    if (accept_game_folder_with(candidates[i], out, exists, context)) return i;
  }
  out[0] = 0;
  return -1;
}
