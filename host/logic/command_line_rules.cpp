// The program's command line: the game folder, --keys FILE and --frames N.
#include "host/logic/command_line_rules.h"

#include <cstdio>
#include <cwchar>

namespace {

constexpr uint64_t MAX_FRAME_LIMIT = uint64_t(1) << 63;

// Plain decimal digits from 1 to MAX_FRAME_LIMIT; anything else (a sign, spaces, 0, a
// number too large) is refused rather than read as some other count.
int parse_frame_limit(const wchar_t* text, uint64_t* out) {
  if (!text[0]) return 0;
  uint64_t value = 0;
  for (const wchar_t* p = text; *p; ++p) {
    if (*p < L'0' || *p > L'9') return 0;
    const uint64_t digit = uint64_t(*p - L'0');
    if (value > (MAX_FRAME_LIMIT - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  if (value == 0) return 0;
  *out = value;
  return 1;
}

int refuse(CommandLine* out, const char* reason) {
  std::snprintf(out->error, sizeof(out->error), "%s", reason);
  return 0;
}

}  // namespace

int parse_command_line(int argument_count, const wchar_t* const* arguments, CommandLine* out) {
  *out = CommandLine{};
  for (int i = 1; i < argument_count; ++i) {
    const wchar_t* argument = arguments[i];
    const bool keys = std::wcscmp(argument, KEYS_OPTION) == 0;
    const bool frames = std::wcscmp(argument, FRAMES_OPTION) == 0;
    if (keys || frames) {
      if (i + 1 >= argument_count) {
        return refuse(out, keys ? "--keys needs the key script's file" : "--frames needs a number");
      }
      const wchar_t* value = arguments[++i];
      if (keys) {
        if (out->keys_path) return refuse(out, "--keys is given twice");
        if (!value[0]) return refuse(out, "--keys needs the key script's file");
        out->keys_path = value;
      } else {
        if (out->frame_limit) return refuse(out, "--frames is given twice");
        if (!parse_frame_limit(value, &out->frame_limit)) {
          return refuse(out, "--frames needs a number of at least 1");
        }
      }
    } else if (argument[0] == L'-' && argument[1] == L'-') {
      // Named in the message as far as it is plain ASCII (a '?' for each other character).
      char name[40] = {};
      for (size_t k = 0; k + 1 < sizeof(name) && argument[k]; ++k) {
        name[k] = argument[k] < 0x80 ? char(argument[k]) : '?';
      }
      std::snprintf(out->error, sizeof(out->error), "unknown option %s", name);
      return 0;
    } else if (out->folder) {
      return refuse(out, "only one game folder can be given");
    } else {
      out->folder = argument;
    }
  }
  return 1;
}
