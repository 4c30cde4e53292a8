// The host services of pc/host_services.h for the headless driver and the tests: no
// window, no sound device, no sleeping. Frames and audio are kept for inspection.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/host_services.h"

struct HeadlessHost {
  std::string game_dir = ".";
  // The last presented frame and how many were presented. Without keep_frames the frames
  // are counted but not copied (a fuzzing run looks at none of them).
  bool keep_frames = true;
  uint32_t frame_width = 0, frame_height = 0;
  std::vector<uint32_t> frame_pixels;
  uint64_t frames_presented = 0;
  // Every audio batch, appended (interleaved stereo), when capture_audio is set.
  bool capture_audio = false;
  std::vector<int16_t> audio;
  std::vector<int> audio_batch_sizes;
  // A fixed local date and time for reproducible runs, when use_fixed_time is set.
  bool use_fixed_time = false;
  HostLocalTime fixed_time;
  // Called for every presented frame (after it was copied), when set.
  void (*on_frame)(void* context) = nullptr;
  void* on_frame_context = nullptr;
  // Called instead of printing and exiting with code 3, when set; must not return
  // (tests throw from it).
  void (*on_internal_error)(const char* message) = nullptr;
  bool quit = false;
  // A host clock under the caller's control, when use_manual_clock is set: it reads
  // manual_clock_us, and a sleep advances it by the time slept. Sleeps are counted in
  // both modes (the headless host itself never waits).
  bool use_manual_clock = false;
  uint64_t manual_clock_us = 0;
  uint64_t sleep_count = 0;
  uint64_t last_sleep_us = 0;
};

extern HeadlessHost headless;

// Back to the defaults above (a test starts with this).
void headless_host_reset();
