/*
 * Checks the window's decision rules as plain functions of numbers and text, without opening a
 * window. They cover the starting size, when emulation is held or sound muted, which DOS message
 * is shown, and how long waits may last.
 */
#include "host/logic/window_rules.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(WindowRules, StartingClientSizeFollowsDpiAndShrinksToTheWorkArea) {
  struct Case {
    int32_t dpi, work_area_height, width, height;
  };
  // The height limit is nine tenths of the work area, as in 1040 * 9 / 10 = 936. Each shrink takes
  // both sides to three quarters, rounding down: 405 becomes 303. That last size is still above
  // its limit of 270, but shrinking stops once the height is no longer above 400.
  const Case cases[] = {
      {96, 1040, 960, 720},    // fits: 720 <= 936
      {96, 600, 720, 540},     // 720 > 540: shrunk once, 540 is not above the limit
      {144, 1040, 1080, 810},  // 1440 x 1080 > 936: shrunk once
      {96, 300, 405, 303},     // shrinks while taller than 400: 720, 540, 405, then 303
      {97, 2000, 970, 728},    // 727.5 rounds up, as MulDiv does
  };
  for (const Case& c : cases) {
    int32_t width = 0, height = 0;
    initial_client_size(c.dpi, c.work_area_height, &width, &height);
    EXPECT_EQ(width, c.width) << c.dpi << " dpi, work area " << c.work_area_height;
    EXPECT_EQ(height, c.height) << c.dpi << " dpi, work area " << c.work_area_height;
  }
}

TEST(WindowRules, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(mul_div_round(3, 1, 2), 2);
  EXPECT_EQ(mul_div_round(-3, 1, 2), -2);
  EXPECT_EQ(mul_div_round(5, 1, 4), 1);
  // A zero divisor gives -1 instead of dividing, as MulDiv does.
  EXPECT_EQ(mul_div_round(1, 1, 0), -1);
}

TEST(WindowRules, EmulationIsHeldWhileAnyHoldingConditionIsTrue) {
  struct Case {
    int32_t running, modal_depth, minimised, inactive, pause_inactive, held;
  };
  // The first row runs; the next four each change one condition from it, so each is shown to hold
  // emulation by itself.
  const Case cases[] = {
      {1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 1, 1}, {1, 1, 0, 0, 1, 1}, {1, 0, 1, 0, 1, 1},
      {1, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 0, 0},  // inactive, but pausing is off: runs
  };
  for (const Case& c : cases) {
    EXPECT_EQ(emulation_held(c.running, c.modal_depth, c.minimised, c.inactive, c.pause_inactive),
              c.held);
  }
  // With the first argument 0, the second mutes only together with the third; the first mutes
  // without them.
  EXPECT_EQ(effective_mute(0, 1, 1), 1);
  EXPECT_EQ(effective_mute(0, 1, 0), 0);
  EXPECT_EQ(effective_mute(1, 0, 0), 1);
}

TEST(WindowRules, OnlyAMessageContainingFatalIsShown) {
  EXPECT_EQ(dos_message_is_fatal("FATAL: out of memory", 256), 1);
  EXPECT_EQ(dos_message_is_fatal("Bye!", 256), 0);
  EXPECT_EQ(dos_message_is_fatal("fatal", 256), 0);  // case matters
  EXPECT_EQ(dos_message_is_fatal("", 256), 0);
  // A full buffer without a terminator is read only within its capacity.
  char full[16];
  // Eleven x and the five letters of FATAL fill all 16 bytes. With a capacity of 15 the final L is
  // out of reach, so the word must not be found.
  std::memcpy(full, "xxxxxxxxxxxFATAL", 16);
  EXPECT_EQ(dos_message_is_fatal(full, 16), 1);
  EXPECT_EQ(dos_message_is_fatal(full, 15), 0);
}

TEST(WindowRules, WaitsAreBoundedAt200Milliseconds) {
  // Negative due times are relative, in units of 100 ns: -150000 is 15 ms. Five seconds is cut to
  // 200 ms, which is -2000000.
  EXPECT_EQ(wait_due_time_100ns(HELD_WAIT_US), -150000);
  EXPECT_EQ(wait_due_time_100ns(5000000), -2000000);
  // Microseconds are rounded down to whole milliseconds, so anything below 1000 becomes 0.
  EXPECT_EQ(sleep_fallback_ms(999), 0u);
  EXPECT_EQ(sleep_fallback_ms(15000), 15u);
  EXPECT_EQ(sleep_fallback_ms(5000000), 200u);
}
