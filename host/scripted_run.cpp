// A scripted run: the key script of --keys replayed against the emulated frames (each event
// queued once the emulation has run its frame, as gk-headless does, so that a run here and
// one of gk-headless with the same script show the same frames), and the emulation stopped
// after the --frames count, its last picture kept in the window until the window is closed.
#include <string>
#include <vector>

#include "host/host.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "tools/headless/headless_driver.h"

namespace {

// A larger file is refused before it is read.
constexpr uint64_t MAX_KEY_SCRIPT_BYTES = 16ull << 20;

std::vector<KeyEvent> script_keys;
size_t next_key = 0;
uint64_t frame_limit = 0;  // 0: no limit

// The whole file as text; an empty string and the reason in `problem` when it cannot be
// read (missing, a folder, larger than MAX_KEY_SCRIPT_BYTES, a read error).
std::string read_key_script(const wchar_t* path, std::string* problem) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *problem = "cannot be read";
    return {};
  }
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *problem = "cannot be read";
    return {};
  }
  LARGE_INTEGER size = {};
  std::string text;
  if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) {
    *problem = "cannot be read";
  } else if (uint64_t(size.QuadPart) > MAX_KEY_SCRIPT_BYTES) {
    *problem = "is larger than 16 MB";
  } else {
    text.resize(size_t(size.QuadPart));
    DWORD got = 0;
    if (!text.empty() &&
        (!ReadFile(file, text.data(), DWORD(text.size()), &got, nullptr) || got != text.size())) {
      *problem = "cannot be read";
      text.clear();
    }
  }
  CloseHandle(file);
  return text;
}

}  // namespace

bool scripted_run_start(const CommandLine& command_line) {
  frame_limit = command_line.frame_limit;
  script_keys.clear();
  next_key = 0;
  if (!command_line.keys_path) return true;
  std::string path_utf8;
  if (!wide_to_utf8(command_line.keys_path, &path_utf8)) path_utf8 = "(unprintable name)";
  std::string problem;
  std::string text = read_key_script(command_line.keys_path, &problem);
  std::string syntax_error;
  if (problem.empty() && !parse_key_script(text, &script_keys, &syntax_error)) {
    problem = syntax_error;
  }
  if (problem.empty()) return true;
  const std::string message = "The key script " + path_utf8 + " " +
                              (syntax_error.empty() ? problem : "has an error, " + problem) +
                              ".\n\n" + COMMAND_LINE_USAGE;
  show_message(message.c_str(), CP_UTF8, L"Gronkel 2", MB_ICONERROR);
  return false;
}

void scripted_run_restart() { next_key = 0; }

void scripted_run_queue_keys() {
  const uint64_t frames_run = frame_clock.emulated_frame_count;
  for (; next_key < script_keys.size() && script_keys[next_key].frame <= frames_run; ++next_key) {
    const KeyEvent& key = script_keys[next_key];
    kbd_enqueue_scancode(key.code, key.pressed, key.extended);
  }
}

int scripted_run_ended() {
  return frame_limit != 0 && frame_clock.emulated_frame_count >= frame_limit;
}

uint64_t scripted_run_frame_limit() { return frame_limit; }
