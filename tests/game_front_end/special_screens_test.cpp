// The special screens on synthetic texts and grey picture, keys through the keyboard
// controller: the clock's BCD year with its 8-bit overflow, the year notice from 1996 on
// (with the host year 2026 it waits for F4), the secret text screen for Ctrl, Alt and W
// held alone (and its timed variant), the grey picture for Ctrl, Alt and E or at the final
// exit from 1994 on, loaded at heap_mark in 640 x 480 greys. Pictures go to PNG files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/screens/special_screens.h"
#include "game/system/entry_points.h"
#include "pc/vga/vga.h"
#include "tests/game_front_end/front_end_fixture.h"
#include "tools/headless_host/headless_host.h"

namespace {

constexpr uint8_t SCAN_F4 = 0x3E;
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t SCAN_LEFT_SHIFT = 0x2A;
constexpr uint16_t YEAR_BEFORE = 1993;      // rtc_year as the game's data has it
constexpr int WAIT_FRAMES = 30;             // frames a screen is left waiting for its key
constexpr int SCREEN_FRAMES = 200;
constexpr int PICTURE_FRAMES = 150;         // the grey picture's three files loaded
// The clock's stand-in: an IP of segment 0130h where no game code lies.
constexpr uint16_t CLOCK_STAND_IN = 0xFFE0;
constexpr int CLOCK_VECTOR = 0x1A;
const char* const GREY_FILE_NAMES[3] = {"GREY0.DAT", "GREY1.DAT", "GREY2.DAT"};
const uint16_t GREY_NAME_PLACES[3] = {GREY_PICTURE_FIRST_FILE_NAME, GREY_PICTURE_PLANES_01_FILE_NAME,
                                      GREY_PICTURE_PLANES_23_FILE_NAME};

// Where the texts stand: pixel row and 8-pixel column.
struct TextPlace {
  int row;
  int column;
};
const TextPlace YEAR_NOTICE_PLACES[5] = {{60, 5}, {72, 0}, {72, 19}, {144, 1}, {156, 3}};  // the third after the year
const TextPlace SECRET_TEXT_PLACES[9] = {{8, 1},   {22, 14},  {50, 4},   {64, 11}, {92, 9},
                                         {106, 11}, {150, 15}, {168, 2}, {180, 0}};
const uint16_t SECRET_TEXT_OFFSETS[9] = {SECRET_TEXT_LINE_0, SECRET_TEXT_LINE_1, SECRET_TEXT_LINE_2,
                                         SECRET_TEXT_LINE_3, SECRET_TEXT_LINE_4, SECRET_TEXT_LINE_5,
                                         SECRET_TEXT_LINE_6, SECRET_TEXT_LINE_7, SECRET_TEXT_LINE_8};
const uint16_t YEAR_NOTICE_OFFSETS[5] = {YEAR_NOTICE_TEXT_0, YEAR_NOTICE_TEXT_1, YEAR_NOTICE_TEXT_2,
                                         YEAR_NOTICE_TEXT_3, YEAR_NOTICE_TEXT_4};

class SpecialScreensTest : public FrontEndHarness {
 protected:
  void SetUp() override {
    FrontEndHarness::SetUp();
    ASSERT_TRUE(set_mode());
    set_ds_word(RTC_YEAR, YEAR_BEFORE);
    set_ds_bytes(FIXED_PALETTE, level_palette(0));
    for (int i = 0; i < 5; ++i) set_ds_string(YEAR_NOTICE_OFFSETS[i], YEAR_NOTICE_TEXTS[i]);
    for (int i = 0; i < 9; ++i) set_ds_string(SECRET_TEXT_OFFSETS[i], SECRET_TEXT_LINES[i]);
    // Each text fits its place: none runs into the next.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(ds_text(YEAR_NOTICE_OFFSETS[i]), YEAR_NOTICE_TEXTS[i]);
    for (int i = 0; i < 9; ++i) ASSERT_EQ(ds_text(SECRET_TEXT_OFFSETS[i]), SECRET_TEXT_LINES[i]);
    set_ds_bytes(GREY_PICTURE_PALETTE_REGISTERS, grey_palette_registers());
    const std::vector<std::vector<uint8_t>> files = grey_picture_files();
    for (int i = 0; i < 3; ++i) {
      set_ds_string(GREY_NAME_PLACES[i], GREY_FILE_NAMES[i]);
      put_packed_file(GREY_FILE_NAMES[i], files[size_t(i)]);
    }
  }
  std::string ds_text(uint16_t offset) const {
    std::string text;
    for (uint16_t at = offset; ds_byte(at); ++at) text += char(ds_byte(at));
    return text;
  }
  void TearDown() override {
    headless.use_fixed_time = false;
    FrontEndHarness::TearDown();
  }
  void host_year(int year) {
    headless.use_fixed_time = true;
    headless.fixed_time = HostLocalTime{};
    headless.fixed_time.year = year;
    headless.fixed_time.month = 11;
    headless.fixed_time.day = 23;
  }
  // The clock answers with CX (BCD century and year) and CF, through a stand-in.
  void clock_answers(uint16_t cx, int carry) {
    set_vector(CLOCK_VECTOR, CODE_SEGMENT, CLOCK_STAND_IN);
    stub_interrupt(CLOCK_STAND_IN, [cx, carry](StubContext& c) {
      c.s.cx = cx;
      const uint16_t flags_at = uint16_t(c.s.sp + 4);
      const uint16_t flags = mem_read_word(c.s.ss, flags_at);
      mem_write_word(c.s.ss, flags_at, uint16_t(carry ? flags | FLAG_CF : flags & ~FLAG_CF));
    });
  }
  // Ctrl, Alt and `letter` pressed in one frame each.
  void hold_keys(const std::vector<uint8_t>& keys) {
    for (uint8_t key : keys) {
      press(key);
      frame();
    }
  }
  // Registers of our own, to see that a routine that keeps them does.
  void mark() {
    cpu.ax = 0x1357;
    cpu.bx = 0x2468;
    cpu.cx = 0x369C;
    cpu.dx = 0x48AD;
    cpu.si = 0x5ABE;
    cpu.di = 0x6BCF;
    cpu.bp = 0x7CD1;
    cpu.es = 0x0F0F;
    cpu.ds = DATA_SEGMENT;
  }
  // The registers of mark() came back, AX and BX too unless `but_ax_bx`.
  testing::AssertionResult kept_marked(int but_ax_bx) const {
    const char* names[9] = {"ax", "bx", "cx", "dx", "si", "di", "bp", "ds", "es"};
    const uint16_t want[9] = {0x1357, 0x2468, 0x369C, 0x48AD, 0x5ABE, 0x6BCF, 0x7CD1, DATA_SEGMENT, 0x0F0F};
    const uint16_t seen[9] = {cpu.ax, cpu.bx, cpu.cx, cpu.dx, cpu.si, cpu.di, cpu.bp, cpu.ds, cpu.es};
    for (int i = but_ax_bx ? 2 : 0; i < 9; ++i) {
      if (seen[i] != want[i]) return testing::AssertionFailure() << names[i] << " is " << std::hex << seen[i];
    }
    return testing::AssertionSuccess();
  }
  // Waits on the screen a while, then F4 pressed and released: the routine returns.
  void confirm_with(uint8_t key) {
    frames(WAIT_FRAMES);
    ASSERT_FALSE(finished()) << "the screen waits for fire or F4";
    press(key);
    frame();
    ASSERT_FALSE(finished()) << "until the key is released";
    release(key);
    finish(SCREEN_FRAMES);
  }
  testing::AssertionResult shows_secret_text(const FrameImage& image) {
    for (int i = 0; i < 9; ++i) {
      testing::AssertionResult line =
          shows_text(image, SECRET_TEXT_PLACES[i].column, SECRET_TEXT_PLACES[i].row, SECRET_TEXT_LINES[i]);
      if (!line) return line << " (line " << i << ")";
    }
    return testing::AssertionSuccess();
  }
  testing::AssertionResult page_clear() const {
    const uint16_t page = ds_word(SHOWN_PAGE);
    for (int p = 0; p < 4; ++p) {
      for (uint32_t i = 0; i < 200u * BYTES_PER_LINE; ++i) {
        if (vga.planes[p][page + i]) return testing::AssertionFailure() << "plane " << p << " byte " << i;
      }
    }
    return testing::AssertionSuccess();
  }
  // The grey picture on the 640 x 480 screen: colour c through palette register c at DAC
  // entry grey_palette_registers()[c], which holds grey 4 x that entry.
  testing::AssertionResult shows_grey_picture(const FrameImage& image) const {
    if (image.width != 640 || image.height != 480) {
      return testing::AssertionFailure() << "a " << image.width << "x" << image.height << " screen";
    }
    const std::vector<uint8_t> registers = grey_palette_registers();
    const ColourBitmap picture = grey_picture_bitmap();
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const int colour = y < GREY_HEIGHT ? picture.at(x, y) : 0;
        const uint8_t grey = uint8_t(GREY_LEVEL_STEP * registers[size_t(colour)]);
        const uint8_t dac[3] = {grey, grey, grey};
        if (image.pixels[size_t(y) * 640 + x] != rgb_of(dac)) {
          return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is not grey " << int(grey);
        }
      }
    }
    return testing::AssertionSuccess();
  }
};

// The four BCD digits are summed into AL alone: 2048 overflows to 1792, which is stored as
// a year; 2067 and later are not stored. DX comes back with the clock's month and day (the
// conversion's multiplications do not lose them).
TEST_F(SpecialScreensTest, TheClocksBcdYearWithItsEightBitOverflow) {
  struct Case {
    int host_year;
    uint16_t stored;
  };
  const Case cases[] = {{2026, 2026}, {1999, 1999}, {2066, 2066}, {2067, YEAR_BEFORE},
                        {2070, YEAR_BEFORE}, {2048, 1792}, {1995, 1995}};
  for (const Case& c : cases) {
    host_year(c.host_year);
    set_ds_word(RTC_YEAR, YEAR_BEFORE);
    cpu.ds = 0x1234;
    start(READ_RTC_YEAR);
    finish(2);
    EXPECT_EQ(ds_word(RTC_YEAR), c.stored) << c.host_year;
    EXPECT_EQ(cpu.ds, DATA_SEGMENT);
    EXPECT_EQ(cpu.dx, 0x1123) << "November 23rd, in BCD";
  }
}

// A clock without a date leaves the year as it was; a digit above 9 counts with its value.
TEST_F(SpecialScreensTest, NoClockDateKeepsTheYearADigitAbove9CountsWithItsValue) {
  clock_answers(0x2026, 1);
  ASSERT_TRUE(call(READ_RTC_YEAR));
  EXPECT_EQ(ds_word(RTC_YEAR), YEAR_BEFORE);
  clock_answers(0x1A05, 0);
  ASSERT_TRUE(call(READ_RTC_YEAR));
  EXPECT_EQ(ds_word(RTC_YEAR), 1 * 1000 + 10 * 100 + 0 * 10 + 5);
}

// With the host's year 2026 the notice shows its strings and " 2026" and waits for F4;
// then the page is cleared.
TEST_F(SpecialScreensTest, TheYearNoticeOf2026WaitsForF4) {
  host_year(2026);
  start(READ_RTC_YEAR);
  finish(2);
  cpu.ds = 0x1234;
  start(SHOW_YEAR_NOTICE);
  frames(WAIT_FRAMES);
  ASSERT_FALSE(finished());
  const FrameImage image = shown_picture();
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(shows_text(image, YEAR_NOTICE_PLACES[i].column, YEAR_NOTICE_PLACES[i].row, YEAR_NOTICE_TEXTS[i]))
        << "string " << i;
  }
  EXPECT_TRUE(shows_text(image, 14, 72, " 2026")) << "five cells, the first one blank";
  write_picture(image, "year_notice");
  for (int i = 0; i < 48; ++i) EXPECT_EQ(vga.dac[i], level_palette(0)[size_t(i)]) << "the fixed colours";
  confirm_with(SCAN_F4);
  EXPECT_TRUE(page_clear());
  EXPECT_EQ(cpu.ds, DATA_SEGMENT);
}

TEST_F(SpecialScreensTest, NoNoticeBefore1996) {
  for (uint16_t year : {uint16_t(1995), uint16_t(1996)}) {
    set_ds_word(RTC_YEAR, year);
    record_vga = 1;
    bus.clear();
    start(SHOW_YEAR_NOTICE);
    frames(WAIT_FRAMES);
    if (year == 1995) {
      EXPECT_TRUE(finished()) << "at once";
      for (const BusRecord& r : bus) EXPECT_NE(r.kind, BUS_VGA_WRITE) << "nothing drawn";
    } else {
      EXPECT_TRUE(shows_text(shown_picture(), 14, 72, " 1996"));
      confirm_with(SCAN_ENTER);
    }
  }
}

// Ctrl, Alt and W held: the nine lines until F4, then the page cleared and the level's
// colours back, CF clear; every register but AX and BX (the key check's) kept.
TEST_F(SpecialScreensTest, CtrlAltWAloneShowsTheSecretTextThenTheLevelsColoursAgain) {
  set_ds_byte(LEVEL_NUMBER, 5);
  hold_keys({SCAN_CTRL, SCAN_ALT, SCAN_W});
  mark();
  start(CHECK_SECRET_TEXT_KEYS);
  frames(WAIT_FRAMES);
  ASSERT_FALSE(finished());
  const FrameImage image = shown_picture();
  EXPECT_TRUE(shows_secret_text(image));
  write_picture(image, "secret_text");
  release(SCAN_W);
  frame();
  confirm_with(SCAN_F4);
  EXPECT_EQ(cpu.flags & FLAG_CF, 0) << "shown";
  EXPECT_TRUE(page_clear());
  for (int i = 0; i < 48; ++i) EXPECT_EQ(vga.dac[i], level_palette(5)[size_t(i)]) << "level 5's colours";
  EXPECT_TRUE(kept_marked(1));
}

// Any other key of scan codes 1-126 held too (Shift here) shows nothing (CF set); once it
// is released, a later frame shows the screen. Scan code 127 is not looked at.
TEST_F(SpecialScreensTest, AnotherKeyHeldShowsNothingUntilItIsReleased) {
  hold_keys({SCAN_LEFT_SHIFT, SCAN_CTRL, SCAN_ALT, SCAN_W});
  record_vga = 1;
  bus.clear();
  ASSERT_TRUE(call(CHECK_SECRET_TEXT_KEYS));
  EXPECT_NE(returned.flags & FLAG_CF, 0);
  for (const BusRecord& r : bus) EXPECT_NE(r.kind, BUS_VGA_WRITE) << "nothing drawn";
  release(SCAN_LEFT_SHIFT);
  frame();
  start(CHECK_SECRET_TEXT_KEYS);
  frames(WAIT_FRAMES);
  ASSERT_FALSE(finished()) << "shown now";
  EXPECT_TRUE(shows_secret_text(shown_picture()));
}

TEST_F(SpecialScreensTest, TheKeysLookedAtAreScanCodes1To126) {
  struct Case {
    const char* what;
    std::vector<uint8_t> held;
    int shown;
  };
  const Case cases[] = {
      {"Ctrl and Alt alone", {SCAN_CTRL, SCAN_ALT}, 0},
      {"Alt and W alone", {SCAN_ALT, SCAN_W}, 0},
      {"with Esc (1)", {SCAN_CTRL, SCAN_ALT, SCAN_W, 0x01}, 0},
      {"with scan code 126", {SCAN_CTRL, SCAN_ALT, SCAN_W, 0x7E}, 0},
      {"with E", {SCAN_CTRL, SCAN_ALT, SCAN_W, SCAN_E}, 0},
      {"with scan code 127", {SCAN_CTRL, SCAN_ALT, SCAN_W, 0x7F}, 1},
      {"with scan code 0", {SCAN_CTRL, SCAN_ALT, SCAN_W, 0x00}, 1},
  };
  stub(DRAW_SECRET_TEXT_SCREEN);
  stub(WAIT_KEY_PRESS_RELEASE);
  for (const Case& c : cases) {
    for (int k = 0; k < KEY_TABLE_SIZE; ++k) set_ds_byte(uint16_t(KEY_TABLE + k), 0);
    for (uint8_t key : c.held) set_ds_byte(uint16_t(KEY_TABLE + key), 0xFF);
    const size_t drawn = calls(DRAW_SECRET_TEXT_SCREEN).size();
    ASSERT_TRUE(call(CHECK_SECRET_TEXT_KEYS)) << c.what;
    EXPECT_EQ((returned.flags & FLAG_CF) == 0, c.shown != 0) << c.what;
    EXPECT_EQ(calls(DRAW_SECRET_TEXT_SCREEN).size() - drawn, size_t(c.shown)) << c.what;
  }
}

// The timed variant: in a fresh video mode until fire or 360 clock ticks (the low word of
// tick_count, cleared first), which it then leaves at 2160. Every register kept.
TEST_F(SpecialScreensTest, TheTimedSecretTextEndsAt360TicksOrOnFire) {
  for (int by_fire = 0; by_fire < 2; ++by_fire) {
    set_ds_dword(TICK_COUNT, 0x00050123);
    mark();
    cpu.ds = DATA_SEGMENT;
    start(SHOW_SECRET_TEXT_TIMED);
    frames(WAIT_FRAMES);
    ASSERT_FALSE(finished());
    EXPECT_EQ(ds_dword(TICK_COUNT), 0x00050000u) << "the low word cleared";
    EXPECT_TRUE(shows_secret_text(shown_picture()));
    if (by_fire) {
      press(SCAN_ENTER);
      frame();
      release(SCAN_ENTER);
    } else {
      set_ds_word(TICK_COUNT, SECRET_TEXT_TICKS - 1);
      frames(WAIT_FRAMES);
      ASSERT_FALSE(finished()) << "359 ticks";
      set_ds_word(TICK_COUNT, SECRET_TEXT_TICKS);
    }
    finish(SCREEN_FRAMES);
    EXPECT_EQ(ds_word(TICK_COUNT), SECRET_TEXT_TICKS_AFTER);
    EXPECT_TRUE(kept_marked(0)) << (by_fire ? "fire" : "ticks");
  }
}

// Ctrl, Alt and E held alone: the three files loaded at heap_mark (each over the one
// before), the 640 x 415 planes shown in greys through the palette registers, until F4;
// then the game's video mode again, CF clear, every register kept.
TEST_F(SpecialScreensTest, CtrlAltEAloneShowsTheGreyPictureLoadedAtTheHeapMark) {
  set_ds_word(LOAD_SEGMENT, SCREEN_TEST_HEAP + 0x1000);
  hold_keys({SCAN_CTRL, SCAN_ALT, SCAN_E});
  mark();
  start(CHECK_SECRET_PICTURE_KEYS);
  frames(PICTURE_FRAMES);
  ASSERT_FALSE(finished());
  const FrameImage image = shown_picture();
  EXPECT_TRUE(shows_grey_picture(image));
  write_picture(image, "grey_picture");
  EXPECT_EQ(ds_word(LOAD_SEGMENT), SCREEN_TEST_HEAP) << "the heap back at heap_mark";
  EXPECT_EQ(ds_word(GREY_PICTURE_SEGMENT), SCREEN_TEST_HEAP);
  confirm_with(SCAN_F4);
  EXPECT_EQ(cpu.flags & FLAG_CF, 0);
  EXPECT_TRUE(kept_marked(1)) << "AX and BX changed by the key check before the picture";
  const FrameImage after = shown_picture();
  EXPECT_EQ(after.width, 320u) << "mode 0Dh again";
  EXPECT_EQ(after.height, 200u);
}

// At the final exit the picture shows from 1994 on, whatever the keys; before, CF set.
TEST_F(SpecialScreensTest, AtTheFinalExitThePictureShowsFrom1994On) {
  set_ds_word(RTC_YEAR, 1993);
  set_ds_word(LOAD_SEGMENT, SCREEN_TEST_HEAP + 0x1000);
  record_vga = 1;
  ASSERT_TRUE(call(SHOW_PICTURE_IF_YEAR));
  EXPECT_NE(returned.flags & FLAG_CF, 0);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), SCREEN_TEST_HEAP + 0x1000) << "nothing loaded";
  for (const BusRecord& r : bus) EXPECT_NE(r.kind, BUS_VGA_WRITE) << "nothing drawn";
  set_ds_word(RTC_YEAR, 1994);
  mark();
  start(SHOW_PICTURE_IF_YEAR);
  frames(PICTURE_FRAMES);
  ASSERT_FALSE(finished());
  EXPECT_TRUE(shows_grey_picture(shown_picture()));
  confirm_with(SCAN_F4);
  EXPECT_EQ(cpu.flags & FLAG_CF, 0);
  EXPECT_TRUE(kept_marked(0));
}

TEST_F(SpecialScreensTest, AnotherKeyWithCtrlAltEShowsNoPicture) {
  stub(SHOW_SECRET_PICTURE);
  struct Case {
    const char* what;
    std::vector<uint8_t> held;
    int shown;
  };
  const Case cases[] = {
      {"Ctrl, Alt, E", {SCAN_CTRL, SCAN_ALT, SCAN_E}, 1},
      {"with W", {SCAN_CTRL, SCAN_ALT, SCAN_E, SCAN_W}, 0},
      {"with scan code 126", {SCAN_CTRL, SCAN_ALT, SCAN_E, 0x7E}, 0},
      {"with scan code 1", {SCAN_CTRL, SCAN_ALT, SCAN_E, 0x01}, 0},
      {"with scan code 127", {SCAN_CTRL, SCAN_ALT, SCAN_E, 0x7F}, 1},
      {"Ctrl and E", {SCAN_CTRL, SCAN_E}, 0},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < KEY_TABLE_SIZE; ++k) set_ds_byte(uint16_t(KEY_TABLE + k), 0);
    for (uint8_t key : c.held) set_ds_byte(uint16_t(KEY_TABLE + key), 0xFF);
    const size_t shown = calls(SHOW_SECRET_PICTURE).size();
    ASSERT_TRUE(call(CHECK_SECRET_PICTURE_KEYS)) << c.what;
    EXPECT_EQ(calls(SHOW_SECRET_PICTURE).size() - shown, size_t(c.shown)) << c.what;
    if (!c.shown) {
      EXPECT_NE(returned.flags & FLAG_CF, 0) << c.what;
    }
  }
}

}  // namespace
