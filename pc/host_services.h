// What the emulated PC needs of its host. The Windows program (host/) implements these;
// the headless driver and the tests implement them in tools/headless_host.
#pragma once

#include <cstddef>
#include <cstdint>

struct FrameImage;

// The game folder as UTF-8 ("." when the files come from the resource pack).
const char* game_dir_utf8();
// Shows a processor-fault message and ends the process with exit code 3.
[[noreturn]] void show_internal_error(const char* message_utf8);
// Monotonic host clock.
uint64_t clock_microseconds();
void sleep_microseconds(uint64_t us);
// Polls the game pad and dispatches window messages.
void pump_window_messages();
bool host_quit_requested();
// Copies the image at once; the pointer is not kept.
void present_frame(const FrameImage* image);
// Copies `count` interleaved stereo frames of signed 16-bit samples at 44100 Hz.
void audio_push(const int16_t* frames, int count);

struct HostLocalTime {
  int year = 0, month = 0, day = 0;  // month 1-12
  int day_of_week = 0;               // 0 = Sunday
  int hour = 0, minute = 0, second = 0;
};
void host_local_time(HostLocalTime* out);
