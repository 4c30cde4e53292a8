// The program's command line: the folder and the scripted run's options, and what is refused.
#include "host/logic/command_line_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed {
  int accepted = 0;
  CommandLine line;
};

// Puts a program name in front, as in a real argument list, so an empty case still passes a count
// of 1. The list is taken by value and is gone on return, but its entries point to literals, so
// pointers to them in the result stay valid.
Parsed parse(std::vector<const wchar_t*> arguments) {
  arguments.insert(arguments.begin(), L"Gronk2.exe");
  Parsed parsed;
  parsed.accepted = parse_command_line(int(arguments.size()), arguments.data(), &parsed.line);
  return parsed;
}

// Gives null a visible form, so that "not given" can be compared and printed like any other value;
// a wstring cannot be built from null.
std::wstring text(const wchar_t* value) { return value ? value : L"(none)"; }

}  // namespace

TEST(CommandLineRules, FolderAndOptionsInAnyOrder) {
  // Null stands for a folder or key file that was not given, and 0 for no frame count. The 0 is
  // unambiguous because "--frames 0" is refused.
  struct Case {
    const char* what;
    std::vector<const wchar_t*> arguments;
    const wchar_t* folder;
    const wchar_t* keys;
    uint64_t frames;
  };
  // The word after --keys is its value whatever it looks like, so "--keys --frames" names a file
  // and sets no count. The largest count, 9223372036854775808, is exactly 2^63; the refusals below
  // try one more.
  const Case cases[] = {
      {"nothing", {}, nullptr, nullptr, 0},
      {"a folder alone", {L"D:\\games\\gronk"}, L"D:\\games\\gronk", nullptr, 0},
      {"folder first", {L"D:\\g", L"--keys", L"run.keys", L"--frames", L"4200"}, L"D:\\g",
       L"run.keys", 4200},
      {"folder last", {L"--frames", L"1", L"--keys", L"K", L"D:\\g"}, L"D:\\g", L"K", 1},
      {"options without a folder", {L"--keys", L"run.keys"}, nullptr, L"run.keys", 0},
      {"a value that looks like an option is the option's value", {L"--keys", L"--frames"},
       nullptr, L"--frames", 0},
      {"the largest count", {L"--frames", L"9223372036854775808"}, nullptr, nullptr,
       uint64_t(1) << 63},
      {"one dash is a folder's name", {L"-x"}, L"-x", nullptr, 0},
  };
  for (const Case& c : cases) {
    const Parsed parsed = parse(c.arguments);
    // A refused line ends the test here, with the parser's own message, before its fields are
    // compared.
    ASSERT_EQ(parsed.accepted, 1) << c.what << ": " << parsed.line.error;
    EXPECT_EQ(text(parsed.line.folder), text(c.folder)) << c.what;
    EXPECT_EQ(text(parsed.line.keys_path), text(c.keys)) << c.what;
    EXPECT_EQ(parsed.line.frame_limit, c.frames) << c.what;
  }
}

TEST(CommandLineRules, RefusesWhatItCannotTake) {
  struct Case {
    std::vector<const wchar_t*> arguments;
    const char* error;
  };
  const Case cases[] = {
      {{L"--keys"}, "--keys needs the key script's file"},
      {{L"--keys", L""}, "--keys needs the key script's file"},
      {{L"D:\\g", L"--frames"}, "--frames needs a number"},
      {{L"--frames", L"0"}, "--frames needs a number of at least 1"},
      {{L"--frames", L"-5"}, "--frames needs a number of at least 1"},
      {{L"--frames", L"12x"}, "--frames needs a number of at least 1"},
      {{L"--frames", L" 12"}, "--frames needs a number of at least 1"},
      {{L"--frames", L"9223372036854775809"}, "--frames needs a number of at least 1"},
      {{L"--frames", L"99999999999999999999999"}, "--frames needs a number of at least 1"},
      {{L"--keys", L"a", L"--keys", L"b"}, "--keys is given twice"},
      {{L"--frames", L"5", L"--frames", L"5"}, "--frames is given twice"},
      {{L"--fast"}, "unknown option --fast"},
      {{L"--f\u00e4st"}, "unknown option --f?st"},
      {{L"D:\\one", L"D:\\two"}, "only one game folder can be given"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = parse(c.arguments);
    EXPECT_EQ(parsed.accepted, 0) << c.error;
    // Compares the characters, not the pointers. The exact wording is part of what is tested.
    EXPECT_STREQ(parsed.line.error, c.error);
  }
}
