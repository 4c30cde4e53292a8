// The program's command line: the game folder and the options of a scripted run, a key
// script replayed against the emulated frames (--keys FILE) and the emulation stopped after
// a number of frames (--frames N).
// Window-independent: built for Windows and natively (where it is tested).
//
//   command_line_rules.cpp
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr const wchar_t* KEYS_OPTION = L"--keys";
inline constexpr const wchar_t* FRAMES_OPTION = L"--frames";
inline constexpr const char* COMMAND_LINE_USAGE =
    "Usage: Gronk2.exe [GAME_FOLDER] [--keys FILE] [--frames N]";

struct CommandLine {
  const wchar_t* folder = nullptr;     // the argument that is not an option; null when absent
  const wchar_t* keys_path = nullptr;  // --keys FILE; null when absent
  uint64_t frame_limit = 0;            // --frames N (at least 1); 0 when absent
  char error[160] = {};                // why the command line was refused (UTF-8)
};

// Reads the arguments after the program's name (arguments[0]). 1 when they make sense;
// otherwise 0 with the reason in out->error: an unknown option (an argument starting with
// "--", named in the reason), an option without its value, a frame count that is not a decimal number from 1 to
// 2^63, an option given twice, a second folder.
int parse_command_line(int argument_count, const wchar_t* const* arguments, CommandLine* out);
