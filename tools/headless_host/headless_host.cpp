/*
 * Serves the host calls from one global, `headless`, with no window, sound device or real waiting.
 * A caller sets its switches and hooks before the run and reads the results from it afterwards.
 * Presented frames and audio batches are counted or copied into it as keep_frames and
 * capture_audio say. Clock and local time come from the system unless the manual clock or the
 * fixed time is switched on.
 */
#include "tools/headless_host/headless_host.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "pc/vga/vga.h"

HeadlessHost headless;

void headless_host_reset() { headless = HeadlessHost{}; }

const char* game_dir_utf8() { return headless.game_dir.c_str(); }

void show_internal_error(const char* message_utf8) {
  // A hook that throws leaves from here and the process lives on; one that returned would fall
  // through to the message and exit code 3.
  if (headless.on_internal_error) headless.on_internal_error(message_utf8);
  std::fprintf(stderr, "%s\n", message_utf8);
  std::fflush(stderr);
  std::exit(3);
}

uint64_t clock_microseconds() {
  if (headless.use_manual_clock) return headless.manual_clock_us;
  using namespace std::chrono;
  return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// The headless host runs as fast as it can: pacing never waits.
void sleep_microseconds(uint64_t us) {
  headless.sleep_count += 1;
  headless.last_sleep_us = us;
  // Advancing the clock lets a loop that sleeps until a deadline finish: from 1000, a sleep of 500
  // makes the next reading 1500.
  if (headless.use_manual_clock) headless.manual_clock_us += us;
}

void pump_window_messages() {}

bool host_quit_requested() { return headless.quit; }

void present_frame(const FrameImage* image) {
  headless.frames_presented += 1;
  if (headless.keep_frames) {
    headless.frame_width = image->width;
    headless.frame_height = image->height;
    headless.frame_pixels.assign(image->pixels,
                                 image->pixels + size_t(image->width) * image->height);
  }
  if (headless.on_frame) headless.on_frame(headless.on_frame_context);
}

void audio_push(const int16_t* frames, int count) {
  if (!headless.capture_audio) return;
  // `count` is in stereo frames: a batch of 3 appends 6 samples, while audio_batch_sizes records
  // 3.
  headless.audio.insert(headless.audio.end(), frames, frames + size_t(count) * 2);
  headless.audio_batch_sizes.push_back(count);
}

void host_local_time(HostLocalTime* out) {
  if (headless.use_fixed_time) {
    *out = headless.fixed_time;
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  out->year = local.tm_year + 1900;
  out->month = local.tm_mon + 1;
  out->day = local.tm_mday;
  out->day_of_week = local.tm_wday;
  out->hour = local.tm_hour;
  out->minute = local.tm_min;
  out->second = local.tm_sec;
}
