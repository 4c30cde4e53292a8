// Running a test game in this process: booted from its folder by boot_game and run by the
// frame scheduler, with the headless host services.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pc/boot.h"
#include "pc/clock.h"
#include "tools/headless_host/headless_host.h"

// Puts the headless host back to its defaults and boots the game folder `dir`. The reset
// clears every host option: set capture_audio, on_frame and the like after this call.
inline testing::AssertionResult boot_test_game(const std::string& dir) {
  headless_host_reset();
  headless.game_dir = dir;
  char error[512] = "";
  if (!boot_game(error, sizeof error)) {
    return testing::AssertionFailure() << "boot_game " << dir << ": " << error;
  }
  return testing::AssertionSuccess();
}

// Runs `n` frames, every one of which must go on.
inline testing::AssertionResult run_frames(int n) {
  for (int i = 0; i < n; i++) {
    if (!run_frame()) return testing::AssertionFailure() << "run_frame ended in frame " << i;
  }
  return testing::AssertionSuccess();
}
