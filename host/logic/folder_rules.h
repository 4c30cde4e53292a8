// Where the game's files are looked for: the order of the candidate folders and the test
// that accepts one (GRKL.SQZ in the folder itself or in its GRONK2 subfolder).
// Window-independent: built for Windows and natively (where it is tested).
//
//   folder_rules.cpp
#pragma once

#include <cstddef>

// Folder paths are UTF-16 text of at most 519 characters.
inline constexpr size_t FOLDER_CHARS = 520;

// Answers whether a path has file attributes (a file or a directory of that name).
using PathExistsFn = int (*)(const wchar_t* path, void* context);

// 1 when folder + "\GRKL.SQZ" exists; 0 also when that path would be too long.
int game_file_exists_with(const wchar_t* folder, PathExistsFn exists, void* context);

// Accepts a candidate folder: out := candidate when it holds GRKL.SQZ, else
// candidate + "\GRONK2" when that subfolder holds it. A null or empty candidate, or one too
// long for the appended parts, is refused. 1 accepted, 0 refused (out is then empty).
int accept_game_folder_with(const wchar_t* candidate, wchar_t* out, PathExistsFn exists,
                            void* context);

// The executable's folder: module_path cut at its last backslash (a path without a
// backslash is used whole).
void folder_of_module_path(const wchar_t* module_path, wchar_t* out, size_t out_chars);

// The folders tried before the user is asked, in order: the first command-line argument
// (only when there are at least two arguments), the saved GameDir, the executable's folder,
// the current folder. Returns how many were stored in out (at most 4); null or empty
// entries are kept in their place (acceptance refuses them).
int collect_folder_candidates(int argument_count, const wchar_t* first_argument,
                              const wchar_t* saved_game_dir, const wchar_t* executable_folder,
                              const wchar_t* current_folder, const wchar_t* out[4]);

// The first candidate accepted, written to out; its index, or -1 when none is accepted.
int choose_game_folder(const wchar_t* const* candidates, int count, wchar_t* out,
                       PathExistsFn exists, void* context);
