// The in-game palette fade on the emulated DAC: one step a call, linear per component,
// ending in the call that writes the target palette.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "tests/game_video/video_test_support.h"

namespace {

// The level's palette with each component moved towards 0 or 63 by up to `distance`.
std::vector<uint8_t> moved(int distance) {
  std::vector<uint8_t> palette = level_palette(0);
  for (size_t i = 0; i < palette.size(); ++i) {
    const int d = int(i % (distance + 1));
    palette[i] = uint8_t(palette[i] >= 32 ? palette[i] - d : palette[i] + d);
  }
  return palette;
}

// The palettes a fade starts from and goes to.
struct FadeEnds {
  std::vector<uint8_t> source, target;
};

class PaletteFadeTest : public VideoHarness {
 protected:
  void SetUp() override {
    VideoHarness::SetUp();
    ASSERT_TRUE(set_mode());  // level 0: DAC colours 0-15 hold its palette
  }
  void start(int fade_in, std::vector<uint8_t> dark) {
    set_ds_bytes(DARK_PALETTE, dark);
    set_ds_byte(FADE_STEP, 0);
    set_ds_byte(FADE_OUT_ACTIVE, uint8_t(!fade_in));
    set_ds_byte(FADE_IN_ACTIVE, uint8_t(fade_in));
  }
  // The mode set again and a fade between the level's palette and the one `distance` away
  // from it (the dark palette).
  FadeEnds start_moved(int fade_in, int distance) {
    EXPECT_TRUE(set_mode());
    const std::vector<uint8_t> dark = moved(distance);
    start(fade_in, dark);
    if (fade_in) return FadeEnds{dark, level_palette(0)};
    return FadeEnds{level_palette(0), dark};
  }
  void step() {
    cpu.ds = DATA_SEGMENT;
    call_routine(UPDATE_PALETTE_FADE);
  }
  int running() { return ds_byte(FADE_OUT_ACTIVE) | ds_byte(FADE_IN_ACTIVE); }
  // Calls until the fade ends; the number of calls.
  int steps_to_end() {
    int calls = 0;
    while (running() && calls < 300) {
      step();
      calls += 1;
    }
    return calls;
  }
};

std::vector<uint8_t> dac16() { return std::vector<uint8_t>(vga.dac, vga.dac + DAC_PALETTE16_SIZE); }

TEST_F(PaletteFadeTest, ToBlackAndBackInSixtyThreeCallsEach) {
  const std::vector<uint8_t> black(DAC_PALETTE16_SIZE, 0);
  start(0, black);
  EXPECT_EQ(steps_to_end(), 63) << "the largest distance: white's 63";
  EXPECT_EQ(dac16(), black);
  EXPECT_EQ(ds_byte(FADE_STEP), 63) << "not reset at the end";
  start(1, black);
  EXPECT_EQ(steps_to_end(), 63);
  EXPECT_EQ(dac16(), level_palette(0));
}

TEST_F(PaletteFadeTest, EveryComponentMovesOneStepACall) {
  start(0, std::vector<uint8_t>(DAC_PALETTE16_SIZE, 0));
  const int white_red = 15 * 3;  // 63 to 0
  const int blue_red = 1 * 3;    // 0 to 0: arrived from the first call
  vga.dac[blue_red] = 33;        // the DAC differs: the call writes it unchanged
  for (int call = 1; call <= 63; ++call) {
    step();
    ASSERT_EQ(vga.dac[white_red], 63 - call) << "call " << call;
    ASSERT_EQ(vga.dac[blue_red], 0) << "call " << call;
    ASSERT_EQ(running(), call < 63) << "call " << call;
  }
}

TEST_F(PaletteFadeTest, TheCallThatWritesTheTargetEndsTheFade) {
  struct Case {
    const char* what;
    int fade_out, fade_in;
    int distance;
  };
  const Case cases[] = {
      {"fade out, distance 10", 1, 0, 10},
      {"fade in, distance 10", 0, 1, 10},
      {"both flags: towards the level's palette", 1, 1, 10},
      {"distance 1", 1, 0, 1},
  };
  for (const Case& c : cases) {
    const FadeEnds ends = start_moved(c.fade_in, c.distance);
    set_ds_byte(FADE_OUT_ACTIVE, uint8_t(c.fade_out));
    const std::vector<uint8_t>& target = ends.target;
    const std::vector<uint8_t>& source = ends.source;
    for (int call = 1; call < c.distance; ++call) step();
    EXPECT_TRUE(running()) << c.what << ": still on after " << c.distance - 1 << " calls";
    if (c.distance > 1) {
      // A component that started `distance` away is one step short of its target.
      for (size_t i = 0; i < source.size(); ++i) {
        if (std::abs(int(source[i]) - int(target[i])) == c.distance) {
          EXPECT_EQ(std::abs(int(vga.dac[i]) - int(target[i])), 1) << c.what << " " << i;
        }
      }
    }
    step();
    EXPECT_FALSE(running()) << c.what;
    EXPECT_EQ(ds_byte(FADE_OUT_ACTIVE), 0) << c.what;
    EXPECT_EQ(ds_byte(FADE_IN_ACTIVE), 0) << c.what;
    EXPECT_EQ(dac16(), target) << c.what;
  }
}

TEST_F(PaletteFadeTest, IdleWithBothFlagsClear) {
  set_ds_byte(FADE_STEP, 7);
  const size_t first = bus.size();
  step();
  EXPECT_EQ(bus.size(), first) << "no port touched";
  EXPECT_EQ(ds_byte(FADE_STEP), 7);
}

// The instructions one call executes, component by component as the routine takes them.
int fade_instructions(const std::vector<uint8_t>& source, const std::vector<uint8_t>& target,
                      int fade_in, uint8_t step_after_increment) {
  int count = 3 + 8 + (fade_in ? 1 : 0) + 7;  // the flags, the palettes, the DAC index
  int moving = 0;
  for (size_t k = 0; k < source.size(); ++k) {
    const uint8_t d = uint8_t(source[k] - target[k]);
    count += 4 + ((d & 0x80) ? 1 : 0) + 2;  // the distance, negated when below 0
    const uint8_t distance = (d & 0x80) ? uint8_t(-d) : d;
    if (distance <= step_after_increment) {
      count += 2;                               // the target value
    } else {
      moving += 1;
      count += 4 + (source[k] > target[k] ? 1 : 2);
    }
    count += 5;                                 // written, the next component
  }
  return count + 2 + (moving == 0 ? 1 : 0) + 1;  // the end of the fade, RET
}

TEST_F(PaletteFadeTest, EachCallCostsOneCycleAnInstruction) {
  struct Case {
    const char* what;
    int fade_in;
    int distance;  // of the dark palette from the level's
    int calls;     // the call measured
  };
  const Case cases[] = {
      {"fade out, every component arrived", 0, 0, 1},
      {"fade out, components moving both ways", 0, 10, 1},
      {"fade in, components moving both ways", 1, 10, 1},
      {"fade out, some arrived and some moving", 0, 10, 5},
      {"fade in, the last call", 1, 10, 10},
  };
  for (const Case& c : cases) {
    const FadeEnds ends = start_moved(c.fade_in, c.distance);
    for (int call = 1; call < c.calls; ++call) step();
    const int expected = fade_instructions(ends.source, ends.target, c.fade_in, uint8_t(c.calls));
    cpu.ds = DATA_SEGMENT;
    cpu.flags = FLAG_RESERVED1;  // no interrupt in between
    const uint64_t before = cpu.cycles;
    call_routine(UPDATE_PALETTE_FADE);
    EXPECT_EQ(returned.cycles - before - 1, uint64_t(expected)) << c.what << " (the 1: the return to the harness)";
  }
  cpu.flags = FLAG_RESERVED1;
  const uint64_t before = cpu.cycles;
  call_routine(UPDATE_PALETTE_FADE);
  EXPECT_EQ(returned.cycles - before - 1, 4u) << "no fade running";
}

TEST_F(PaletteFadeTest, TheFadeOptionDoesNotStopTheInGameFade) {
  // The F switch clears bit 0 of switch_flags; only the front-end fades look at it.
  set_cs_word(SWITCH_FLAGS, uint16_t(cs_word(SWITCH_FLAGS) & ~SWITCH_PALETTE_FADES));
  start(0, std::vector<uint8_t>(DAC_PALETTE16_SIZE, 0));
  step();
  EXPECT_EQ(vga.dac[15 * 3], 62);
}

TEST_F(PaletteFadeTest, FadePicture) {
  // Sixteen bars of the sixteen colours; five pictures along the fade, one under another.
  for (int y = 0; y < 200; ++y) {
    for (int byte = 0; byte < BYTES_PER_LINE; ++byte) {
      const int colour = byte * 16 / BYTES_PER_LINE;
      for (int p = 0; p < 4; ++p) vga.planes[p][y * BYTES_PER_LINE + byte] = ((colour >> p) & 1) ? 0xFF : 0;
    }
  }
  start(0, std::vector<uint8_t>(DAC_PALETTE16_SIZE, 0));
  std::vector<uint32_t> strips;
  const int marks[] = {0, 16, 32, 48, 63};
  int calls = 0;
  for (int mark : marks) {
    while (calls < mark) {
      step();
      calls += 1;
    }
    const FrameImage image = shown_picture();
    EXPECT_TRUE(shows_colour(image, 0, 0, 24, 40, 0)) << "colour 0 stays black";
    strips.insert(strips.end(), image.pixels, image.pixels + 320 * 40);
  }
  FrameImage picture;
  picture.width = 320;
  picture.height = 200;
  picture.pixels = strips.data();
  expect_picture_checksum(picture, "palette fade", 0x61BF3541AEB5CF62ull);
  write_picture(picture, "palette_fade");
}

}  // namespace
