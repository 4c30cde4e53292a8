// The menu engine with the option menu, frame by frame on the synthetic background, font and
// texts, keys through the keyboard controller and the game's keyboard handler: the set-up
// (music 1, the 8 KB ring, the pre-shifted font, the menu palette), the view sliding right
// 4 pixels a frame on a start address that moves one byte every second frame and the pel
// panning from the second frame on, the texts standing still on planes 2 and 3, the bob on
// a fast processor and none on the slowest, the cursor keys, a key release that blocks the
// keys, Space that ends the screen with a fade. The frames go to PNG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "pc/ports.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/screens/menu_screens.h"
#include "pc/vga/vga.h"
#include "tests/game_screens/screen_fixture.h"
#include "tests/support/port_script.h"

namespace {

constexpr int MENU_END_FRAMES = 400;
constexpr uint8_t SCAN_SPACE = 0x39;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t SCAN_LETTER_A = 0x1E;
constexpr uint16_t TEST_STRING = 0xA800;  // a stretch of the data segment no routine here uses
// The bob test's circle table: 2 rows down, then 3 up, and so on.
constexpr int8_t BOB_DOWN = 32, BOB_UP = -48;

std::vector<TextPlacement> option_texts(const char* mode_name) {
  return {{OPTION_HEADING, OPTION_HEADING_POS, MENU_WIDE_ADVANCE},
          {mode_name, MODE_NAME_POS, MENU_NARROW_ADVANCE}};
}

using MenuTest = ScreenHarness;

TEST_F(MenuTest, TheSetUpPlaysTheMenuMusicLoadsTheBackgroundAndPreShiftsTheFont) {
  start_menu(MENU_OPTIONS_FRAME);
  EXPECT_EQ(music_played, std::vector<uint16_t>{MENU_MUSIC});
  EXPECT_EQ(backgrounds_loaded, 1);
  EXPECT_EQ(vga.crtc[CRTC_VERTICAL_RETRACE_END], RETRACE_END_UNPROTECTED);
  EXPECT_EQ(vga.crtc[CRTC_MODE_CONTROL], MENU_MODE_CONTROL);
  EXPECT_EQ(vga.crtc[CRTC_HORIZONTAL_DISPLAY_END], MENU_DISPLAY_END);
  const std::vector<uint8_t> palette = menu_palette();
  for (int i = 0; i < 48; ++i) EXPECT_EQ(vga.dac[i], palette[size_t(i)]) << "entry " << i / 3;

  // Eight copies of the font at load_segment, each glyph row shifted right by the copy's
  // number into 24 pixels; the blank glyph after the 43.
  const uint32_t font = uint32_t(ds_word(LOAD_SEGMENT)) << 4;
  for (int shift = 0; shift < MENU_FONT_SHIFTS; ++shift) {
    for (int g = 0; g <= MENU_FONT_GLYPHS; ++g) {
      const ColourBitmap glyph = g < MENU_FONT_GLYPHS ? menu_glyph(g) : ColourBitmap{16, 16, std::vector<uint8_t>(256, 0)};
      for (int plane = 0; plane < 2; ++plane) {
        for (int row = 0; row < 16; ++row) {
          uint32_t bits = 0;
          for (int x = 0; x < 16; ++x) bits |= uint32_t((glyph.at(x, row) >> plane) & 1) << (23 - x);
          bits >>= shift;
          const uint32_t at = font + uint32_t(shift * MENU_FONT_COPY_SIZE + g * MENU_GLYPH_SIZE + plane * 48 + row * 3);
          const uint32_t stored = uint32_t(guest_memory[at]) << 16 | guest_memory[at + 1] << 8 | guest_memory[at + 2];
          ASSERT_EQ(stored, bits) << "shift " << shift << ", glyph " << g << ", plane " << plane << ", row " << row;
        }
      }
    }
  }
}

// Frame after frame the picture moves 4 pixels right, wrapping round its 320 columns, and
// the texts stay where they are; every video write lands in the 8 KB ring. The slowest
// processors (the fixture's cpu_class 0) get no bob, whatever the circle table holds.
TEST_F(MenuTest, TheViewSlidesRightAndTheTextsStandStill) {
  record_vga = 1;
  // A circle table that would move the view on a faster processor.
  for (int a = 0; a < 256; ++a) set_ds_byte(uint16_t(CIRCLE_X_TABLE + a), uint8_t(a % 3 == 0 ? BOB_UP : BOB_DOWN));
  start_menu(MENU_OPTIONS_FRAME);
  const int frames_shown = 90;  // more than one turn of the 8 pixel phases and of the ring's end
  for (int k = 1; k <= frames_shown; ++k) {
    frame();
    const FrameImage image = picture();
    ASSERT_TRUE(shows_menu(image, option_texts(MODE0_NAME))) << "frame " << k;
    if (k <= 3 || k == frames_shown) write_picture(image, "menu_options_frame_" + std::to_string(k));
  }
  EXPECT_EQ(ds_word(MENU_SCROLL_Y), 0) << "no bob on the slowest processors";
  EXPECT_EQ(ds_word(MENU_OLD_Y), 0);
  for (const BusRecord& r : bus) {
    if (r.kind != BUS_VGA_WRITE) continue;
    ASSERT_LT(r.address, (uint32_t(VIDEO_SEGMENT) << 4) + MENU_RING_MASK + 1) << std::hex << r.address;
  }
}

TEST_F(MenuTest, TheStartAddressMovesAByteEveryTwoFramesThePanningFollowsFromTheSecond) {
  start_menu(MENU_OPTIONS_FRAME);
  frames(8);
  const std::vector<ViewWrite> writes = view_writes(bus);
  const std::vector<ViewWrite> expected = {
      {'s', 0x0000}, {'s', 0x1FFF}, {'p', 4}, {'s', 0x1FFF}, {'p', 0}, {'s', 0x1FFE}, {'p', 4},
      {'s', 0x1FFE}, {'p', 0}, {'s', 0x1FFD}, {'p', 4}};
  ASSERT_GE(writes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(writes[i].what, expected[i].what) << i;
    EXPECT_EQ(writes[i].value, expected[i].value) << i;
  }
}

// On a fast processor the view bobs by circle_x_table / 16 rows a frame; the rows it
// uncovers are copied (41 bytes a row, all four planes) to or from the ring's far side.
TEST_F(MenuTest, TheBobMovesTheViewByRowsAndCopiesTheRowsItUncovers) {
  set_cs_byte(CPU_CLASS, 3);
  for (int a = 0; a < 256; ++a) set_ds_byte(uint16_t(CIRCLE_X_TABLE + a), uint8_t(a % 3 == 0 ? BOB_UP : BOB_DOWN));
  start_menu(MENU_OPTIONS_FRAME);
  int y = ds_word(MENU_SCROLL_Y), copies_down = 0, copies_up = 0;
  for (int k = 0; k < 12; ++k) {
    frame();
    const int phase = ds_byte(MENU_BOB_PHASE);
    const int step = (int8_t(ds_byte(uint16_t(CIRCLE_X_TABLE + phase)))) >> 4;
    ASSERT_EQ(ds_word(MENU_OLD_Y), uint16_t(y)) << "frame " << k;
    ASSERT_EQ(ds_word(MENU_SCROLL_Y), uint16_t(y + step)) << "frame " << k;
    // The copy this frame made, from the start on screen (menu_start already holds the
    // next frame's).
    const uint16_t start = ds_word(MENU_OLD_START);
    const int rows = step > 0 ? step : -step;
    const uint16_t from = step > 0 ? uint16_t(start - 1) : uint16_t(start - 1 - 40 * rows + MENU_BOB_COPY);
    const uint16_t to = step > 0 ? uint16_t(start - 1 + MENU_BOB_COPY) : uint16_t(start - 1 - 40 * rows);
    for (int i = 0; i < 41 * rows; ++i) {
      for (int plane = 0; plane < 4; ++plane) {
        ASSERT_EQ(vga.planes[plane][(to + i) & MENU_RING_MASK], vga.planes[plane][(from + i) & MENU_RING_MASK])
            << "frame " << k << ", byte " << i << ", plane " << plane;
      }
    }
    (step > 0 ? copies_down : copies_up) += 1;
    y += step;
    if (k == 11) write_picture(picture(), "menu_options_bob");
  }
  EXPECT_GT(copies_down, 0);
  EXPECT_GT(copies_up, 0);
  // The next frame's start address counts the rows: 40 bytes each.
  EXPECT_EQ(ds_word(MENU_START),
            uint16_t((40 * ds_word(MENU_SCROLL_Y) + (ds_word(MENU_SCROLL_X) >> 3)) & MENU_RING_MASK));
}

TEST_F(MenuTest, ACursorKeyTogglesTheModeOtherKeysOnlyClearTheScanCode) {
  start_menu(MENU_OPTIONS_FRAME);
  set_ds_byte(GAME_MODE, 0);
  type(SCAN_CURSOR_UP);
  EXPECT_EQ(ds_byte(GAME_MODE), 1);
  frame();
  EXPECT_TRUE(shows_menu(picture(), option_texts(MODE1_NAME)));
  write_picture(picture(), "menu_options_mode_1");
  type(SCAN_CURSOR_UP);
  EXPECT_EQ(ds_byte(GAME_MODE), 0);
  frame();
  EXPECT_TRUE(shows_menu(picture(), option_texts(MODE0_NAME)));

  for (uint8_t key : {SCAN_CURSOR_LEFT, SCAN_CURSOR_RIGHT, SCAN_CURSOR_DOWN}) {
    const uint8_t before = ds_byte(GAME_MODE);
    press(key);
    frame();
    EXPECT_EQ(ds_byte(GAME_MODE), before ^ 1) << int(key);
    EXPECT_EQ(ds_byte(LAST_SCAN_CODE), 0) << int(key);
    release(key);
    frame();
  }
  const uint8_t before = ds_byte(GAME_MODE);
  press(SCAN_LETTER_A);
  frame();
  EXPECT_EQ(ds_byte(GAME_MODE), before);
  EXPECT_EQ(ds_byte(LAST_SCAN_CODE), 0);
  release(SCAN_LETTER_A);
  frames(2);
  EXPECT_EQ(ds_byte(LAST_SCAN_CODE), SCAN_LETTER_A | SCAN_CODE_RELEASE) << "a release is not taken";
  EXPECT_FALSE(finished());
}

// Space held while the last scan code is a key's release changes nothing; the next key
// pressed lets the menu see Space (before it could see the key) and the screen ends with a
// fade of the title's colours.
TEST_F(MenuTest, AKeyReleaseBlocksSpaceUntilTheNextPress) {
  start_menu(MENU_OPTIONS_FRAME);
  set_ds_byte(GAME_MODE, 0);
  press(SCAN_LETTER_A);
  frame();
  press(SCAN_SPACE);
  release(SCAN_LETTER_A);
  frames(5);
  EXPECT_FALSE(finished());
  EXPECT_EQ(ds_byte(MENU_DONE), 0);
  EXPECT_NE(ds_byte(KEY_SPACE_SLOT), 0);
  press(SCAN_CURSOR_UP);
  finish(MENU_END_FRAMES);
  EXPECT_EQ(ds_byte(MENU_DONE), 1);
  EXPECT_EQ(ds_byte(GAME_MODE), 0) << "Space is seen before the cursor key";
  EXPECT_EQ(cpu.ds, DATA_SEGMENT) << "as the menu returned";
  EXPECT_EQ(cpu.es, VIDEO_SEGMENT);
  for (int i = 0; i < 3 * TITLE_FADE_COLOURS; ++i) ASSERT_EQ(vga.dac[i], 0) << "entry " << i / 3;
}

TEST_F(MenuTest, SpaceOrEnterHeldAtTheStartEndsTheMenuOnItsFirstFrame) {
  for (uint8_t key : {SCAN_SPACE, SCAN_ENTER}) {
    SCOPED_TRACE(int(key));
    press(key);
    ASSERT_TRUE(run_idle_frames(2));
    start_menu(MENU_OPTIONS_FRAME);
    finish(MENU_END_FRAMES);
    EXPECT_EQ(ds_word(MENU_SCROLL_X), 0xFFFC) << "one frame";
    release(key);
    ASSERT_TRUE(run_idle_frames(2));
    set_ds_byte(LAST_SCAN_CODE, 0);
  }
}

// A character past 'Z' takes a glyph number past the 43: its rows are read from the later
// font copies or the heap behind them, and written like any other into its own cell of
// planes 2 and 3 only. ':' to '@' are glyphs 3 to 9.
TEST_F(MenuTest, ACharacterPastZOnlyReadsPastTheGlyphs) {
  start_menu(MENU_OPTIONS_FRAME);  // the pre-shifted font at load_segment
  press(SCAN_SPACE);
  finish(MENU_END_FRAMES);
  ASSERT_TRUE(call(SET_WRITE_MODE0));
  io_port_out(VGA_SEQUENCER_INDEX, SEQ_MAP_MASK);
  const uint16_t start = 0x1FF0;  // cells across the ring's end
  const int shift = 7;
  set_ds_word(MENU_START, start);
  set_ds_word(MENU_OLD_START, start);
  set_ds_word(MENU_TEXT_POS, 0);
  set_ds_byte(MENU_TEXT_ADVANCE, MENU_NARROW_ADVANCE);
  set_ds_word(MENU_GLYPH_PHASE, uint16_t(shift * MENU_FONT_COPY_SIZE));
  const std::vector<uint8_t> text = {':', 'z', 0xFF, '@', 0};
  set_ds_bytes(TEST_STRING, text);
  const std::vector<uint8_t> before(guest_memory, guest_memory + (uint32_t(VIDEO_SEGMENT) << 4));
  record_vga = 1;
  bus.clear();
  cpu.ds = DATA_SEGMENT;
  cpu.es = VIDEO_SEGMENT;
  cpu.bx = TEST_STRING;
  cpu.bp = MENU_RING_MASK;
  ASSERT_TRUE(call(DRAW_MENU_TEXT));
  EXPECT_EQ(returned.bx, TEST_STRING + text.size());
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  EXPECT_EQ(ds_word(MENU_TEXT_POS), 4 * MENU_NARROW_ADVANCE);

  // Below the video window only the stack and menu_text_pos changed.
  const uint32_t stack_low = uint32_t(HARNESS_STACK_SEGMENT) << 4;
  const uint32_t stack_high = stack_low + HARNESS_STACK_TOP;
  const uint32_t text_pos = mem_linear(DATA_SEGMENT, MENU_TEXT_POS);
  for (uint32_t at = 0; at < before.size(); ++at) {
    if ((at >= stack_low && at < stack_high) || at == text_pos || at == text_pos + 1) continue;
    ASSERT_EQ(guest_memory[at], before[at]) << std::hex << at;
  }
  // Every video write lies in one of the four cells: 12 rows of 3 bytes from 80 bytes below.
  std::vector<uint32_t> cells;
  for (int j = 1; j <= 4; ++j) {
    for (int r = 0; r < MENU_GLYPH_ROWS; ++r) {
      for (int c = 0; c < 3; ++c) {
        const uint32_t ring = uint32_t(start + j * MENU_NARROW_ADVANCE + MENU_TEXT_BELOW + 40 * r + c) & MENU_RING_MASK;
        cells.push_back((uint32_t(VIDEO_SEGMENT) << 4) + ring);
      }
    }
  }
  int writes = 0;
  for (const BusRecord& r : bus) {
    if (r.kind != BUS_VGA_WRITE) continue;
    writes += 1;
    ASSERT_NE(std::find(cells.begin(), cells.end(), r.address), cells.end()) << std::hex << r.address;
  }
  EXPECT_EQ(writes, 4 * 3 * MENU_GLYPH_ROWS * 3) << "an erase and two planes a cell";
  // ':' shows glyph 3, shifted by the phase.
  const ColourBitmap three = menu_glyph(3);
  for (int r = 0; r < MENU_GLYPH_ROWS; ++r) {
    for (int plane = 0; plane < 2; ++plane) {
      uint32_t bits = 0;
      for (int x = 0; x < 16; ++x) bits |= uint32_t((three.at(x, r + 2) >> plane) & 1) << (23 - x);
      bits >>= shift;
      const uint32_t ring = uint32_t(start + MENU_NARROW_ADVANCE + MENU_TEXT_BELOW + 40 * r);
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(vga.planes[2 + plane][(ring + c) & MENU_RING_MASK], uint8_t(bits >> (16 - 8 * c)))
            << "row " << r << ", plane " << 2 + plane << ", byte " << c;
      }
    }
  }
}

// wait_for_retrace returns at once while a retrace is on; wait_for_retrace_start waits for
// that retrace to end and returns as the next one begins (through wait_for_retrace's poll).
TEST_F(MenuTest, TheRetraceWaits) {
  auto status_reads = [this] {
    std::vector<int> bits;
    for (const BusRecord& r : bus) {
      if (r.kind == BUS_PORT_IN && r.address == VGA_INPUT_STATUS) bits.push_back((r.value & STATUS_VERTICAL_RETRACE) != 0);
    }
    return bits;
  };
  ASSERT_TRUE(call(WAIT_FOR_RETRACE, 2));
  EXPECT_EQ(returned.ax, called.ax);
  EXPECT_EQ(returned.dx, called.dx);
  ASSERT_FALSE(status_reads().empty());
  EXPECT_EQ(status_reads().back(), 1);

  bus.clear();
  ASSERT_TRUE(call(WAIT_FOR_RETRACE, 2));
  EXPECT_EQ(status_reads(), std::vector<int>{1}) << "the retrace is still on";

  bus.clear();
  ASSERT_TRUE(call(WAIT_FOR_RETRACE_START, 2));
  EXPECT_EQ(returned.ax, called.ax);
  EXPECT_EQ(returned.dx, called.dx);
  const std::vector<int> reads = status_reads();
  ASSERT_GE(reads.size(), 3u);
  EXPECT_EQ(reads.front(), 1);
  EXPECT_EQ(reads.back(), 1);
  EXPECT_EQ(reads[reads.size() - 2], 0);
  int edges = 0;
  for (size_t i = 1; i < reads.size(); ++i) edges += reads[i - 1] != reads[i];
  EXPECT_EQ(edges, 2) << "the retrace's end and the next one's start";

  // A retrace that begins between the read that saw the last one end and the next read.
  port_script = PortScript{VGA_INPUT_STATUS, {STATUS_VERTICAL_RETRACE, 0, STATUS_VERTICAL_RETRACE}};
  bus_observer->before = scripted_port_in;
  bus.clear();
  ASSERT_TRUE(call(WAIT_FOR_RETRACE_START, 2));
  bus_observer->before = nullptr;
  EXPECT_EQ(port_script.next, 3u);
  EXPECT_TRUE(status_reads().empty()) << "no read after the one that saw the retrace begin";
  EXPECT_EQ(returned.ax, called.ax);
}

}  // namespace
