// The game-routine harness (tests/support/game_harness.h) outside a test program, for the
// fuzz targets of the game's translated blocks: one booted PC for the whole fuzzing run,
// whose routines are called exactly as the tests call them. A call that fails (the routine
// did not return within its frame budget, or reached an IP without a block) or a broken
// promise of the routine ends the process, so that the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/game_harness.h"

class FuzzHarness : public GameHarness {
 public:
  void TestBody() override {}

  // Boots the harness once; a failure here is the set-up's, not an input's.
  void start() {
    SetUp();
    if (testing::Test::HasFailure()) fail("the harness did not start");
  }

  [[noreturn]] static void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
  }

  void call_or_fail(uint16_t ip, int max_frames) {
    testing::AssertionResult result = call(ip, max_frames);
    if (!result) fail(result.message());
    bus.clear();  // the port record of the served interrupts would only grow
  }
};
