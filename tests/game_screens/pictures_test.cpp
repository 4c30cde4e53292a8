// The full-screen pictures and their palette effects on synthetic pictures: the 256-colour
// picture faded in (2 a pass, never above 62, the first CL entries), the same without fades
// (160 entries at once), the planar picture faded with the count the last picture left, the
// fade to black, and the two start-up logos loaded by the game's loader: the first faded
// in, held 70 retraces and faded out, the second with its overlay (from past 64 KB of its
// file) and its palette morph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "pc/vga/vga.h"
#include "tests/game_screens/screen_fixture.h"

namespace {

// A segment whose low byte is not 0, so that the planar picture's cleared palette entries
// cannot pass for ones filled with that byte.
constexpr uint16_t PICTURE_TEST_SEGMENT = 0x4021;
constexpr uint16_t CALLER_SEGMENT = 0x1357;  // the caller's DS: the picture routines keep it
constexpr int PICTURE_FRAMES = 600;
constexpr int LOGO_FRAMES = 1000;
constexpr int FIRST_LOGO_COLOURS = 16;
constexpr int SECOND_LOGO_COLOURS = 255;
constexpr int PLAIN_ENTRIES = 160;
constexpr int HOLD_RETRACES = 70;
constexpr uint16_t PLANAR_UNUSED_PALETTE = 0x7D30;
constexpr uint16_t PLANAR_PALETTE = 0x7D00;
constexpr uint8_t FADE_CEILING = 62;

// Where a fade-in leaves a component: 2 a pass from 0 while below the target and not above
// 61, so an odd target ends one above it and 63 at 62.
uint8_t faded_in(uint8_t target) { return uint8_t(std::min(target + (target & 1), int(FADE_CEILING))); }

// The component after k passes of the fade-in.
uint8_t after_passes(uint8_t target, int k) { return uint8_t(std::min(2 * k, int(faded_in(target)))); }

void write_guest(uint16_t segment, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) guest_memory[(uint32_t(segment) << 4) + i] = bytes[i];
}

class PicturesTest : public ScreenHarness {
 protected:
  // show_vga_picture of `picture` at PICTURE_TEST_SEGMENT with CL colours.
  void show_picture(const std::vector<uint8_t>& picture, uint8_t colours) {
    write_guest(PICTURE_TEST_SEGMENT, picture);
    set_ds_word(MAP_SEGMENT, PICTURE_TEST_SEGMENT);
    cpu.ds = CALLER_SEGMENT;
    cpu.cx = colours;
    call_routine(SHOW_VGA_PICTURE, PICTURE_FRAMES);
    EXPECT_EQ(returned.ds, CALLER_SEGMENT);
  }
  // The mode 13h screen shows the pixel bytes of `pixel` through the DAC as it is now.
  template <typename Pixel>
  testing::AssertionResult shows_256_colours(Pixel pixel, int first_row, int rows) {
    const FrameImage image = shown_picture();
    if (image.width != SCREEN_WIDTH || image.height != SCREEN_HEIGHT) {
      return testing::AssertionFailure() << "a " << image.width << "x" << image.height << " screen";
    }
    for (int y = first_row; y < first_row + rows; ++y) {
      for (int x = 0; x < SCREEN_WIDTH; ++x) {
        const uint8_t index = pixel(x, y);
        if (image.pixels[size_t(y) * image.width + x] != rgb_of(&vga.dac[3 * index])) {
          return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is not colour "
                                             << int(index);
        }
      }
    }
    return testing::AssertionSuccess();
  }
};

TEST_F(PicturesTest, TheFadeInRaisesEveryComponentBy2APassAndStopsAt62) {
  const std::vector<uint8_t> palette = edge_palette();
  show_picture(vga_picture(palette, 0), 0xFF);
  EXPECT_EQ(cs_byte(FADE_COLOUR_COUNT), 0xFF);

  // Entries 0-254 end where the fade leaves them: 33 at 34, 63 at 62, 1 at 2; entry 255
  // stays black.
  for (int i = 0; i < DAC_BYTES; ++i) {
    const uint8_t expected = i < 3 * SECOND_LOGO_COLOURS ? faded_in(palette[size_t(i)]) : 0;
    ASSERT_EQ(vga.dac[i], expected) << "entry " << i / 3 << " component " << i % 3 << ", target "
                                    << int(palette[size_t(i)]);
  }
  // A pass waits for a retrace before entries 0, 32, ... 224; at the first of these the
  // whole DAC is where the passes before put it. 31 passes raise, the 32nd is the last.
  const std::vector<DacColours> waits = dac_at_retraces(bus);
  const size_t waits_a_pass = 8, waits_before = 2, passes = 32;
  ASSERT_EQ(waits.size(), waits_before + waits_a_pass * passes);
  for (size_t k = 0; k < passes; ++k) {
    for (int i = 0; i < 3 * SECOND_LOGO_COLOURS; ++i) {
      ASSERT_EQ(waits[waits_before + waits_a_pass * k][size_t(i)], after_passes(palette[size_t(i)], int(k)))
          << "pass " << k << ", entry " << i / 3;
    }
  }
  EXPECT_TRUE(shows_256_colours([](int x, int y) { return vga_picture_pixel(x, y, 0); }, 0, SCREEN_HEIGHT));
}

TEST_F(PicturesTest, WithoutFadesEntries0To159AreSetAtOnceAndTheFadeOutDoesNothing) {
  set_cs_word(SWITCH_FLAGS, uint16_t(cs_word(SWITCH_FLAGS) & ~SWITCH_PALETTE_FADES));
  const std::vector<uint8_t> palette = edge_palette();
  for (uint8_t colours : {uint8_t(0x10), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(colours));
    show_picture(vga_picture(palette, 1), colours);
    for (int i = 0; i < DAC_BYTES; ++i) {
      ASSERT_EQ(vga.dac[i], i < 3 * PLAIN_ENTRIES ? palette[size_t(i)] : 0) << "entry " << i / 3;
    }
    EXPECT_TRUE(shows_256_colours([](int x, int y) { return vga_picture_pixel(x, y, 1); }, 0, SCREEN_HEIGHT));
  }
  // The DAC black, the picture copied, one pass started: three retrace waits.
  bus.clear();
  show_picture(vga_picture(palette, 1), 0xFF);
  EXPECT_EQ(retraces_in(bus), 3);

  bus.clear();
  const DacColours before = [] {
    DacColours d{};
    std::copy(vga.dac, vga.dac + DAC_BYTES, d.begin());
    return d;
  }();
  call_routine(FADE_PALETTE_OUT);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), vga.dac));
  EXPECT_TRUE(port_log().empty());
}

TEST_F(PicturesTest, TheFadeOutWorksOnlyOnAVga) {
  show_picture(vga_picture(edge_palette(), 0), 0xFF);
  DacColours shown{};
  std::copy(vga.dac, vga.dac + DAC_BYTES, shown.begin());
  for (uint8_t adapter : {DISPLAY_ADAPTER_MONO, DISPLAY_ADAPTER_FORCED, DISPLAY_ADAPTER_UNKNOWN}) {
    set_cs_byte(DISPLAY_ADAPTER, adapter);
    bus.clear();
    call_routine(FADE_PALETTE_OUT);
    EXPECT_TRUE(port_log().empty()) << int(adapter);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), vga.dac)) << int(adapter);
  }
  set_cs_byte(DISPLAY_ADAPTER, DISPLAY_ADAPTER_VGA);
  call_routine(FADE_PALETTE_OUT, PICTURE_FRAMES);
  for (int i = 0; i < DAC_BYTES; ++i) ASSERT_EQ(vga.dac[i], 0) << "entry " << i / 3;
}

// The planar picture is faded with the count the last 256-colour picture left (the title's
// A0h): its 16 colours come up, entries 16-159 fade toward the black they were cleared to.
TEST_F(PicturesTest, ThePlanarPictureFadesWithThePreviousColourCount) {
  std::vector<uint8_t> palette16 = edge_palette();
  palette16.resize(48);
  const std::vector<uint8_t> picture = planar_picture(palette16);
  write_guest(PICTURE_TEST_SEGMENT, picture);
  set_cs_byte(FADE_COLOUR_COUNT, TITLE_FADE_COLOURS);
  cpu.ds = PICTURE_TEST_SEGMENT;
  cpu.si = 0;
  call_routine(SHOW_PLANAR_PICTURE, PICTURE_FRAMES);
  EXPECT_EQ(returned.ds, PICTURE_TEST_SEGMENT);
  EXPECT_EQ(cs_byte(FADE_COLOUR_COUNT), TITLE_FADE_COLOURS);

  for (int i = 0; i < DAC_BYTES; ++i) {
    ASSERT_EQ(vga.dac[i], i < 48 ? faded_in(palette16[size_t(i)]) : 0) << "entry " << i / 3;
  }
  // Entries 16-255 of the picture's palette were cleared in memory first.
  for (uint16_t at = PLANAR_UNUSED_PALETTE; at < PLANAR_PALETTE + DAC_BYTES; ++at) {
    ASSERT_EQ(guest_memory[(uint32_t(PICTURE_TEST_SEGMENT) << 4) + at], 0) << std::hex << at;
  }
  const ColourBitmap bitmap = planar_picture_bitmap();
  EXPECT_TRUE(shows_256_colours([&bitmap](int x, int y) { return bitmap.at(x, y); }, 0, SCREEN_HEIGHT));
  write_picture(shown_picture(), "planar_picture");
}

TEST_F(PicturesTest, TheFirstLogoRisesBy2HoldsFor70RetracesAndFallsBy4) {
  const std::vector<uint8_t> palette = edge_palette();
  put_packed_file("LOGO1.SQZ", vga_picture(palette, 2));
  set_ds_string(FIRST_LOGO_FILE_NAME, "LOGO1.SQZ");
  call_routine(SHOW_FIRST_LOGO, LOGO_FRAMES);
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), SCREEN_TEST_HEAP) << "the logo is not kept";
  EXPECT_EQ(ds_word(MAP_SEGMENT), SCREEN_TEST_HEAP);
  EXPECT_EQ(cs_byte(FADE_COLOUR_COUNT), FIRST_LOGO_COLOURS);

  // The DAC at each retrace wait, entries 0-15, as runs of the same colours.
  struct Run {
    std::vector<uint8_t> colours;
    int retraces;
  };
  std::vector<Run> runs;
  for (const DacColours& d : dac_at_retraces(bus)) {
    for (int i = 3 * FIRST_LOGO_COLOURS; i < DAC_BYTES; ++i) ASSERT_EQ(d[size_t(i)], 0) << i / 3;
    std::vector<uint8_t> colours(d.begin(), d.begin() + 3 * FIRST_LOGO_COLOURS);
    if (runs.empty() || runs.back().colours != colours) runs.push_back(Run{colours, 0});
    runs.back().retraces += 1;
  }
  // Black, then 2 more a pass up to the fade-in's end (31 passes for a 62).
  ASSERT_GT(runs.size(), 32u);
  for (int k = 1; k <= 31; ++k) {
    for (int i = 0; i < 3 * FIRST_LOGO_COLOURS; ++i) {
      ASSERT_EQ(runs[size_t(k)].colours[size_t(i)], after_passes(palette[size_t(i)], k))
          << "pass " << k << ", entry " << i / 3;
    }
  }
  // The faded-in colours stay up for the pass that raised nothing, the 70 retraces and the
  // fade-out's first wait.
  EXPECT_EQ(runs[31].retraces, 1 + HOLD_RETRACES + 1);
  // Then 4 less a pass, not below 0, down to black.
  for (size_t k = 32; k < runs.size(); ++k) {
    for (int i = 0; i < 3 * FIRST_LOGO_COLOURS; ++i) {
      const int before = runs[k - 1].colours[size_t(i)];
      ASSERT_EQ(runs[k].colours[size_t(i)], std::max(before - 4, 0)) << "fade-out pass " << k - 31;
    }
  }
  for (int i = 0; i < DAC_BYTES; ++i) ASSERT_EQ(vga.dac[i], 0) << "entry " << i / 3;
}

TEST_F(PicturesTest, TheSecondLogoShowsItsOverlayAndMorphsTowardItsTarget) {
  // The logo's colours are even, so the fade-in reaches them exactly; the morph targets lie
  // every odd distance from 1 to 21 away (so that each of the first 11 passes snaps one),
  // or 0, 2, 20, 22, 24 or 26. The 12th pass only steps and is the last: distances up to 24
  // are covered, 26 ends 2 short.
  const int distances[] = {0, 1, 2, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 20, 22, 24, 26};
  const int kinds = int(std::size(distances));
  std::vector<uint8_t> logo(DAC_BYTES), target(DAC_BYTES);
  for (int i = 0; i < DAC_BYTES; ++i) {
    logo[size_t(i)] = i < 3 * SECOND_LOGO_COLOURS ? uint8_t((i * 2) % 64) : 0;
    const int d = distances[(i / 3 + i % 3) % kinds];
    target[size_t(i)] = uint8_t(logo[size_t(i)] + d <= 63 ? logo[size_t(i)] + d : logo[size_t(i)] - d);
  }
  put_packed_file("LOGO2.SQZ", second_logo_file(logo));
  set_ds_string(SECOND_LOGO_FILE_NAME, "LOGO2.SQZ");
  set_ds_bytes(MORPH_TARGET_PALETTE, target);
  call_routine(SHOW_LOGO_WITH_PALETTE_MORPH, LOGO_FRAMES);
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), SCREEN_TEST_HEAP) << "the logo is not kept";
  EXPECT_EQ(cs_byte(FADE_COLOUR_COUNT), SECOND_LOGO_COLOURS);

  for (int i = 0; i < DAC_BYTES; ++i) {
    const int d = target[size_t(i)] - logo[size_t(i)];
    const int expected = std::abs(d) == 26 ? target[size_t(i)] - (d > 0 ? 2 : -2) : target[size_t(i)];
    ASSERT_EQ(vga.dac[i], expected) << "entry " << i / 3 << " component " << i % 3 << " from "
                                    << int(logo[size_t(i)]);
  }
  // Entry 255 was black after the fade-in and reached its target like the others.
  EXPECT_EQ(logo[3 * 255], 0);
  // The overlay over rows 0-92, the picture below.
  EXPECT_TRUE(shows_256_colours(logo_overlay_pixel, 0, LOGO_OVERLAY_ROWS));
  EXPECT_TRUE(shows_256_colours([](int x, int y) { return vga_picture_pixel(x, y, 0); },
                                LOGO_OVERLAY_ROWS, SCREEN_HEIGHT - LOGO_OVERLAY_ROWS));
  write_picture(shown_picture(), "second_logo");
}

}  // namespace
