// The level map on the synthetic panorama and marker, keys through the keyboard controller:
// the marker stamped into the loaded panorama at byte column x / 8 and row (stored row - 32)
// modulo 256 (a row past the plane writes into the next one, wrapping inside the segment);
// 632 scroll frames a pixel each, a byte column brought into the display ring at every
// eighth, then up to 70 hold frames; the screen against a model of the ring (row r shows
// panorama row r + 1; column 79 never comes in); fire ending either phase; the fade and the
// cleared exit request at the end. Pictures go to PNG files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/screens/level_map.h"
#include "game/screens/menu_screens.h"
#include "pc/vga/vga.h"
#include "tests/game_front_end/front_end_fixture.h"

namespace {

constexpr int MAP_FRAMES = 900;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr int SCROLL_FRAMES = LEVEL_MAP_SCROLL_END - LEVEL_MAP_SCROLL_START;  // 632
constexpr int RING_BYTES = MENU_RING_MASK + 1;
constexpr int SHOWN_WIDTH = 312;
constexpr uint8_t TEST_LEVEL = 3;

class LevelMapTest : public FrontEndHarness {
 protected:
  void SetUp() override {
    FrontEndHarness::SetUp();
    install_screen_sprites();
    resources[PANORAMA_RESOURCE] = panorama_picture();
    set_ds_bytes(LEVEL_MAP_PALETTE, level_map_palette());
    for (int level = 0; level < 10; ++level) mark_level(level, 100 + 50 * level, 32 + 60 + 9 * level);
    set_ds_byte(LEVEL_NUMBER, TEST_LEVEL);
    set_ds_byte(EXIT_REQUEST, 1);
    set_ds_byte(LAST_SCAN_CODE, 0x2C);
    ASSERT_TRUE(set_mode());
  }
  void mark_level(int level, uint16_t x, uint16_t stored_row) {
    set_ds_word(uint16_t(LEVEL_MAP_MARKS + LEVEL_MAP_MARK_SIZE * level), x);
    set_ds_word(uint16_t(LEVEL_MAP_MARKS + LEVEL_MAP_MARK_SIZE * level + 2), stored_row);
  }
  // The loaded panorama's segment with the marker stamped as the screen does: byte column
  // x / 8, row (stored - 32) modulo 256, width / 8 bytes a row; plane p 3E80h x p further,
  // every offset wrapping at 64 KB. `segment` is what lies in the 64 KB before the load.
  static std::vector<uint8_t> stamped(std::vector<uint8_t> segment, uint16_t x, uint16_t stored_row) {
    const std::vector<uint8_t> picture = panorama_picture();
    std::copy(picture.begin(), picture.end(), segment.begin());
    const SyntheticSprite marker = marker_sprite();
    const std::vector<uint8_t> data = converted_sprite(marker);
    const int row_bytes = marker.width / 8, plane = row_bytes * marker.height;
    const uint16_t first = uint16_t(uint8_t(stored_row - MARKER_ROW_BIAS) * PANORAMA_ROW_BYTES + x / 8);
    for (int r = 0; r < marker.height; ++r) {
      for (int b = 0; b < row_bytes; ++b) {
        const int i = r * row_bytes + b;
        for (int p = 0; p < 4; ++p) {
          const uint16_t at = uint16_t(first + r * PANORAMA_ROW_BYTES + b + p * PANORAMA_PLANE_SIZE);
          segment[at] = uint8_t((segment[at] & ~data[size_t(i)]) | data[size_t((p + 1) * plane + i)]);
        }
      }
    }
    return segment;
  }
  // The panorama's bytes in a plane as the screen loads and stamps them.
  static uint8_t panorama_byte(const std::vector<uint8_t>& stamped_segment, int p, int row, int column) {
    return stamped_segment[size_t(p * PANORAMA_PLANE_SIZE + row * PANORAMA_ROW_BYTES + column)];
  }
  // The display ring after the columns of scroll positions 8 .. scroll_x - 1 came in:
  // panorama row r of column k at ring byte k + 40 r; the mode set left zeros.
  static std::vector<uint8_t> ring_model(const std::vector<uint8_t>& segment, int scroll_x) {
    std::vector<uint8_t> ring(size_t(4) * RING_BYTES, 0);
    for (int position = LEVEL_MAP_SCROLL_START; position < scroll_x; ++position) {
      if (position % 8) continue;
      const int k = position / 8 - 1;
      for (int p = 0; p < 4; ++p) {
        for (int r = 0; r < PANORAMA_ROWS; ++r) {
          ring[size_t(p * RING_BYTES + ((k + 40 * r) & MENU_RING_MASK))] = panorama_byte(segment, p, r, k);
        }
      }
    }
    return ring;
  }
  // The screen from the latched start address and the pel panning over the ring model.
  testing::AssertionResult shows_ring(const FrameImage& image, const std::vector<uint8_t>& ring) const {
    if (image.width != SHOWN_WIDTH || image.height != 200) {
      return testing::AssertionFailure() << "a " << image.width << "x" << image.height << " screen";
    }
    const int start = vga.start_address_latched, panning = vga.attr[ATTRIBUTE_PEL_PANNING] & 7;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < SHOWN_WIDTH; ++x) {
        const int byte = (start + 40 * y + (panning + x) / 8) & MENU_RING_MASK;
        const int bit = 7 - (panning + x) % 8;
        int colour = 0;
        for (int p = 0; p < 4; ++p) colour |= ((ring[size_t(p * RING_BYTES + byte)] >> bit) & 1) << p;
        if (colour_at(image, x, y) != colour) {
          return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows colour "
                                             << colour_at(image, x, y) << ", not " << colour;
        }
      }
    }
    return testing::AssertionSuccess();
  }
  std::vector<uint8_t> segment_before() const {
    std::vector<uint8_t> bytes(65536);
    const uint32_t base = uint32_t(ds_word(LOAD_SEGMENT)) << 4;
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = guest_memory[base + i];
    return bytes;
  }
  testing::AssertionResult segment_holds(const std::vector<uint8_t>& expected) const {
    const uint32_t base = uint32_t(ds_word(LOAD_SEGMENT)) << 4;
    for (size_t i = 0; i < expected.size(); ++i) {
      if (guest_memory[base + i] != expected[i]) {
        return testing::AssertionFailure() << "offset " << std::hex << i << " holds "
                                           << int(guest_memory[base + i]) << ", not " << int(expected[i]);
      }
    }
    return testing::AssertionSuccess();
  }
  // The retrace waits between the last pel panning and the fade's first DAC read, less
  // the one the fade makes before that read: the hold's.
  int hold_retraces() const {
    size_t last_panning = 0, fade = bus.size();
    for (size_t i = 0; i < bus.size(); ++i) {
      if (bus[i].kind == BUS_PORT_OUT && bus[i].address == VGA_ATTRIBUTE) last_panning = i;
      if (bus[i].kind == BUS_PORT_OUT && bus[i].address == VGA_DAC_READ_INDEX && fade == bus.size()) fade = i;
    }
    return retraces_in(std::vector<BusRecord>(bus.begin() + long(last_panning), bus.begin() + long(fade))) - 1;
  }
};

// The marker at byte column x / 8 (x truncated) and row (stored - 32) modulo 256, its mask
// clearing and its planes setting bits in all four planes; a row past the plane's 200 rows
// writes into the planes after it, plane 3's wrapping to the segment's start.
TEST_F(LevelMapTest, TheMarkerIsStampedAtByteColumnXOver8AndRowMinus32Mod256) {
  struct Case {
    const char* what;
    uint16_t x, stored_row;
  };
  const Case cases[] = {{"x 100: column 12", 100, 32 + 50},
                        {"the last rows", 8 * 70 + 7, 32 + 190},
                        {"stored 300: row 12", 300, 300},
                        {"stored 20: row 244, past the plane", 17, 20},
                        {"row 0 at column 0", 0, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mark_level(TEST_LEVEL, c.x, c.stored_row);
    const std::vector<uint8_t> before = segment_before();
    start(SHOW_LEVEL_MAP);
    press(SCAN_ENTER);  // fire: the screen ends after its first frame
    finish(MAP_FRAMES);
    release(SCAN_ENTER);
    ASSERT_TRUE(run_idle_frames(2));
    EXPECT_TRUE(segment_holds(stamped(before, c.x, c.stored_row)));
  }
}

// Frames at scroll positions 8 to 639, a pixel each: start address x / 8, pel panning x & 7
// (the start address written before the retrace, the panning after it), then 70 hold
// frames; music 2, the panorama (resource 5) and the level map's colours; the fade and the
// cleared exit request and scan code at the end.
TEST_F(LevelMapTest, SixHundredThirtyTwoScrollFramesThenSeventyHoldFrames) {
  start(SHOW_LEVEL_MAP);
  frames(3);
  EXPECT_EQ(music_played, std::vector<uint16_t>{LEVEL_MAP_MUSIC});
  EXPECT_EQ(resources_loaded, std::vector<uint16_t>{PANORAMA_RESOURCE});
  const std::vector<uint8_t> palette = level_map_palette();
  for (int i = 0; i < 48; ++i) EXPECT_EQ(vga.dac[i], palette[size_t(i)]) << "DAC " << i / 3;
  EXPECT_EQ(vga.crtc[CRTC_VERTICAL_RETRACE_END], RETRACE_END_UNPROTECTED);
  EXPECT_EQ(vga.crtc[CRTC_MODE_CONTROL], MENU_MODE_CONTROL);
  EXPECT_EQ(vga.crtc[CRTC_HORIZONTAL_DISPLAY_END], MENU_DISPLAY_END);
  finish(MAP_FRAMES);
  const std::vector<ViewWrite> writes = view_writes(bus);
  std::vector<ViewWrite> expected;
  for (int x = LEVEL_MAP_SCROLL_START; x < LEVEL_MAP_SCROLL_END; ++x) {
    expected.push_back(ViewWrite{'s', uint16_t(x >> 3)});
    expected.push_back(ViewWrite{'p', uint16_t(x & 7)});
  }
  ASSERT_EQ(writes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(writes[i].what, expected[i].what) << i;
    ASSERT_EQ(writes[i].value, expected[i].value) << i;
  }
  EXPECT_EQ(writes.size() / 2, size_t(SCROLL_FRAMES));
  EXPECT_EQ(hold_retraces(), LEVEL_MAP_HOLD_FRAMES);
  EXPECT_EQ(ds_word(MENU_SCROLL_X), LEVEL_MAP_SCROLL_END);
  EXPECT_EQ(ds_byte(EXIT_REQUEST), 0);
  EXPECT_EQ(ds_byte(LAST_SCAN_CODE), 0);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(vga.dac[i], 0) << "faded out";
  EXPECT_EQ(cpu.ds, DATA_SEGMENT);
}

// The screen against the ring model as it scrolls; at the end it shows panorama pixel
// (x + 319, y + 1) at (x, y): row r shows panorama row r + 1, the bottom row what the mode
// set left, and column 79 (pixels 632-639) never came in.
TEST_F(LevelMapTest, ScreenRowRShowsPanoramaRowRPlus1) {
  const std::vector<uint8_t> segment = stamped(segment_before(), 100 + 50 * TEST_LEVEL, 32 + 60 + 9 * TEST_LEVEL);
  start(SHOW_LEVEL_MAP);
  for (int position : {9, 100, 333, 600, int(LEVEL_MAP_SCROLL_END)}) {
    ASSERT_TRUE(run_until([this, position] { return ds_word(MENU_SCROLL_X) >= position; }, MAP_FRAMES));
    frame();
    const FrameImage image = picture();
    EXPECT_TRUE(shows_ring(image, ring_model(segment, ds_word(MENU_SCROLL_X)))) << "at " << position;
    write_picture(image, "level_map_" + std::to_string(position));
  }
  // (The marker, at pixels 250-265, is out of this view.)
  const FrameImage image = picture();
  const ColourBitmap panorama = panorama_bitmap();
  for (int y = 0; y < 200; ++y) {
    for (int x = 1; x < SHOWN_WIDTH; ++x) {
      const int want = y < 199 ? panorama.at(x + 319, y + 1) : 0;
      ASSERT_EQ(colour_at(image, x, y), want) << "pixel (" << x << ", " << y << ")";
    }
  }
  finish(MAP_FRAMES);
}

// Fire during the scroll ends the screen at the end of that frame (after its column copy):
// no hold frames. Fire in the hold ends it at once.
TEST_F(LevelMapTest, FireEndsTheScrollOrTheHold) {
  start(SHOW_LEVEL_MAP);
  ASSERT_TRUE(run_until([this] { return ds_word(MENU_SCROLL_X) >= 200; }, MAP_FRAMES));
  press(SCAN_ENTER);
  finish(MAP_FRAMES);
  const int scrolled = int(view_writes(bus).size() / 2);
  EXPECT_LT(scrolled, SCROLL_FRAMES);
  EXPECT_EQ(ds_word(MENU_SCROLL_X), LEVEL_MAP_SCROLL_START + scrolled);
  EXPECT_EQ(hold_retraces(), 0);
  EXPECT_EQ(ds_byte(EXIT_REQUEST), 0);
  EXPECT_EQ(ds_byte(LAST_SCAN_CODE), 0) << "the Enter key's scan code cleared";
  release(SCAN_ENTER);
  ASSERT_TRUE(run_idle_frames(2));

  bus.clear();
  set_ds_byte(EXIT_REQUEST, 1);
  start(SHOW_LEVEL_MAP);
  ASSERT_TRUE(run_until([this] { return ds_word(MENU_SCROLL_X) >= LEVEL_MAP_SCROLL_END; }, MAP_FRAMES));
  frames(20);
  press(SCAN_ENTER);
  finish(MAP_FRAMES);
  const int held = hold_retraces();
  EXPECT_GT(held, 15);
  EXPECT_LT(held, 25);
  EXPECT_EQ(ds_byte(EXIT_REQUEST), 0);
  release(SCAN_ENTER);
}

}  // namespace
