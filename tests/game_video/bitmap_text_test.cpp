// The 16-pixel bitmap drawers, the decimal conversion, the letter text and the tally
// panel's two lines, checked in the rendered frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "pc/clock.h"
#include "tests/game_video/video_test_support.h"

namespace {

// Each test sets up registers and data-segment variables, runs one game routine in the emulated
// machine through the harness, then checks what came back in `returned` and what the rendered
// frame shows. The frame checks compare 16-pixel cells with bitmaps taken from the game's own
// graphics data, and neighbouring cells with the background colour. The drawers and the letter
// text are checked on the page on screen, while the tally panel and its percentage line go to the
// back page, so those tests flip the pages before they take a picture.
constexpr uint16_t TEST_TEXT = 0xA100;
// The level routine whose code follows the tally panel's RET (clear_item_counters).
constexpr uint16_t ROUTINE_AFTER_TALLY_PANEL = 0x51DF;
constexpr int BACKGROUND = 5;

// Sets the video mode before each test, so a test body starts with a working display and need only
// add its own background or counters.
class BitmapTextTest : public VideoHarness {
 protected:
  void SetUp() override {
    VideoHarness::SetUp();
    ASSERT_TRUE(set_mode());
  }
  // Both pages in one colour, so that a bitmap's colour-0 pixels show that they replace.
  void fill_pages(int colour) {
    // Each plane holds one bit of the colour, so a plane is filled with ones or zeros throughout.
    // Colour 5 is binary 0101: planes 0 and 2 get 0xFF, planes 1 and 3 get 0x00.
    for (int p = 0; p < 4; ++p) {
      std::fill(vga.planes[p], vga.planes[p] + 0x4000, ((colour >> p) & 1) ? 0xFF : 0x00);
    }
  }
  std::string decimal_text() {
    std::string text;
    // The bound is inclusive so that the '$' after the ten digits is read too; the expected
    // strings therefore have eleven characters.
    for (int i = 0; i <= DECIMAL_DIGITS; ++i) text += char(ds_byte(uint16_t(DECIMAL_TEXT + i)));
    return text;
  }
  // The back page on screen (the tally panel is drawn there).
  FrameImage back_page_picture() {
    // The flip changes which page is shown, so a check of SHOWN_PAGE has to come before this
    // helper, and a second call would bring the other page back.
    call_routine(FLIP_PAGES);
    return shown_picture();
  }
};

// The letters of a tally label: a letter sprite for each character, a space left as it is.
testing::AssertionResult shows_letters(const FrameImage& image, int x, int y,
                                       const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    // The sprite index is the distance from 'A', so the text may hold only capitals and spaces. A
    // skipped space is not checked for being blank; a test that cares checks that cell's colour
    // itself.
    testing::AssertionResult cell = shows_bitmap(image, x + 16 * int(i), y, font_sprite_16x11(text[i] - 'A'));
    if (!cell) return cell << " (letter " << i << " of \"" << text << "\")";
  }
  return testing::AssertionSuccess();
}

// Digits as 16x11 bitmaps from (x, y) on.
testing::AssertionResult shows_digits(const FrameImage& image, int x, int y,
                                      const std::string& digits) {
  for (size_t i = 0; i < digits.size(); ++i) {
    testing::AssertionResult cell = shows_bitmap(image, x + 16 * int(i), y, digit_16x11(digits[i] - '0'));
    if (!cell) return cell << " (digit " << i << " of " << digits << ")";
  }
  return testing::AssertionSuccess();
}

TEST_F(BitmapTextTest, TenDigitsOfAThirtyTwoBitNumber) {
  struct Case {
    uint32_t value;
    const char* text;
  };
  // The values cover both ends of the 32-bit range and both sides of the highest power of ten:
  // 999999999 must give a leading 0 and 1000000000 a leading 1. Leading zeros are kept.
  const Case cases[] = {{0, "0000000000$"},
                        {0xFFFFFFFFu, "4294967295$"},
                        {123, "0000000123$"},
                        {1000000000, "1000000000$"},
                        {999999999, "0999999999$"}};
  for (const Case& c : cases) {
    mark_registers();
    // The number goes in as CX:DX, high word first: 1000000000 is 0x3B9ACA00, so CX is 0x3B9A and
    // DX is 0xCA00.
    cpu.cx = uint16_t(c.value >> 16);
    cpu.dx = uint16_t(c.value);
    // A DS that is not the game's shows that the routine loads the data segment itself, since it
    // must come back as DATA_SEGMENT.
    cpu.ds = 0x2468;
    call_routine(NUMBER_TO_DECIMAL);
    EXPECT_EQ(decimal_text(), c.text);
    EXPECT_TRUE(kept("ax bx si bp"));
    EXPECT_EQ(returned.cx, uint16_t(c.value >> 16));
    EXPECT_EQ(returned.dx, uint16_t(c.value));
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
    EXPECT_EQ(returned.di, DECIMAL_TEXT + DECIMAL_DIGITS) << "at the '$'";
  }
}

TEST_F(BitmapTextTest, ABrokenPowerTableDoesNotHoldTheHost) {
  // 10^0 read as 0: the game's subtraction loop never ends. Each comparison is a pass of
  // its own, so the scheduler runs its frames and the call simply does not come back.
  set_ds_dword(POWERS_OF_TEN, 0);
  cpu.cx = 0;
  cpu.dx = 5;
  const uint64_t frame = frame_clock.emulated_frame_count;
  // The call is given three frames to return; the counter below must have moved by exactly those
  // three.
  EXPECT_FALSE(call(NUMBER_TO_DECIMAL, 3));
  EXPECT_EQ(frame_clock.emulated_frame_count, frame + 3);
}

TEST_F(BitmapTextTest, EachDrawerAtAnEvenAndAnOddByte) {
  struct Case {
    const char* what;
    uint16_t routine;
    uint8_t index;
    ColourBitmap bitmap;
    // How much one call adds to GLYPHS_DRAWN: the glyph and digit drawers count themselves, the
    // letter drawer does not.
    int counted;
  };
  const Case cases[] = {
      {"glyph: full heart", DRAW_GLYPH_16X12, GLYPH_FULL_HEART, glyph_16x12(GLYPH_FULL_HEART), 1},
      {"glyph: item 2", DRAW_GLYPH_16X12, GLYPH_FIRST_ITEM + 2, glyph_16x12(GLYPH_FIRST_ITEM + 2), 1},
      {"digit 7", DRAW_DIGIT_16X11, 7, digit_16x11(7), 1},
      {"letter G", DRAW_FONT_SPRITE_16X11, 'G' - 'A', font_sprite_16x11('G' - 'A'), 0},
  };
  fill_pages(BACKGROUND);
  call_routine(SET_WRITE_MODE0);
  struct Place {
    int byte, line;
  };
  const Place places[] = {{4, 20}, {9, 40}};
  int row = 0;
  for (const Case& c : cases) {
    for (const Place& place : places) {
      const uint16_t di = uint16_t((place.line + 36 * row) * BYTES_PER_LINE + place.byte + 8 * row);
      const uint8_t counter = cs_byte(GLYPHS_DRAWN);
      mark_registers();
      cpu.ds = DATA_SEGMENT;
      cpu.ax = c.index;
      cpu.di = di;
      call_routine(c.routine);
      // The counter is a single byte, so the expected value is cut to eight bits as well and a
      // wrap from 255 to 0 still passes.
      EXPECT_EQ(cs_byte(GLYPHS_DRAWN), uint8_t(counter + c.counted)) << c.what;
      EXPECT_EQ(returned.ax, called.ax) << c.what;
      EXPECT_TRUE(kept("bx cx dx si bp es")) << c.what;
      EXPECT_EQ(returned.di, di) << c.what;
      EXPECT_EQ(returned.ds, DATA_SEGMENT) << c.what;
    }
    row += 1;
  }
  const FrameImage image = shown_picture();
  row = 0;
  for (const Case& c : cases) {
    for (const Place& place : places) {
      // A byte covers eight pixels, so byte 9 in row 0 is x = 72.
      const int x = (place.byte + 8 * row) * 8;
      const int y = place.line + 36 * row;
      EXPECT_TRUE(shows_bitmap(image, x, y, c.bitmap)) << c.what << " at byte " << place.byte;
      // The line below the bitmap and the eight pixels to its right must keep the background,
      // which catches a drawer that writes one line or one byte too many.
      EXPECT_TRUE(shows_colour(image, x, y + c.bitmap.height, 16, 1, BACKGROUND)) << c.what;
      EXPECT_TRUE(shows_colour(image, x + 16, y, 8, c.bitmap.height, BACKGROUND)) << c.what;
    }
    row += 1;
  }
  write_picture(image, "bitmap_drawers");
}

TEST_F(BitmapTextTest, LetterTextStepsSixteenPixelsAndSkipsSpaces) {
  fill_pages(BACKGROUND);
  call_routine(SET_WRITE_MODE0);
  set_ds_bytes(TEST_TEXT, {'A', ' ', 'Z', '$', 'Q'});
  const uint16_t di = 50 * BYTES_PER_LINE + 2;
  cpu.si = TEST_TEXT;
  cpu.di = di;
  call_routine(DRAW_TEXT);
  EXPECT_EQ(returned.si, TEST_TEXT + 4) << "past the '$'";
  EXPECT_EQ(returned.di, di + 6) << "past the last character";
  const FrameImage image = shown_picture();
  EXPECT_TRUE(shows_letters(image, 16, 50, "A Z"));
  EXPECT_TRUE(shows_colour(image, 32, 50, 16, 11, BACKGROUND)) << "the space draws nothing";
  EXPECT_TRUE(shows_colour(image, 64, 50, 16, 11, BACKGROUND)) << "nothing after the '$'";
}

TEST_F(BitmapTextTest, PercentageLineFromTheLevelCounters) {
  struct Case {
    const char* what;
    uint16_t blocks_placed, bonuses_placed, blocks_destroyed, bonuses_collected;
    const char* digits;
  };
  // The result is done * 100 / placed. 3 of 40 gives 7.5, shown as 07 with its leading zero. For
  // 300 of 300 the done sum shrinks to 300 - 256 = 44 while the placed sum stays whole, and 4400 /
  // 300 gives 14. With nothing placed there is no division to make, and 100 is shown.
  const Case cases[] = {
      {"nothing placed", 0, 0, 0, 0, "100"},
      {"3 of 40: the remainder dropped", 30, 10, 2, 1, "07"},
      {"all 300: only the sum's low byte counts", 200, 100, 250, 50, "14"},
      {"more done than placed", 50, 50, 120, 30, "150"},
      {"one of four", 4, 0, 1, 0, "25"},
  };
  for (const Case& c : cases) {
    // The previous case left the pages flipped and its own line drawn, so each case begins with a
    // new mode set.
    ASSERT_TRUE(set_mode());
    set_ds_word(BLOCKS_PLACED, c.blocks_placed);
    set_ds_word(BONUSES_PLACED, c.bonuses_placed);
    set_ds_word(BLOCKS_DESTROYED, c.blocks_destroyed);
    set_ds_word(BONUSES_COLLECTED, c.bonuses_collected);
    call_routine(DRAW_PERCENTAGE_LINE);
    const FrameImage image = back_page_picture();
    EXPECT_TRUE(shows_letters(image, 0, 26, "DONE IN ALL")) << c.what;
    EXPECT_TRUE(shows_digits(image, 256, 26, c.digits)) << c.what;
    // The sign follows the last digit, so its place depends on the length: x = 288 after "07", and
    // x = 304, the last cell of a 320-pixel line, after "150".
    const int sign_x = 256 + 16 * int(std::string(c.digits).size());
    EXPECT_TRUE(shows_bitmap(image, sign_x, 26, font_sprite_16x11(FONT_SPRITE_PERCENT_SIGN)))
        << c.what;
  }
}

TEST_F(BitmapTextTest, TallyPanelPicture) {
  set_ds_dword(SCORE, 1234567);  // seven digits: the last six and the fixed 0
  set_ds_word(BLOCKS_PLACED, 20);
  set_ds_word(BONUSES_PLACED, 12);
  set_ds_word(BLOCKS_DESTROYED, 18);
  set_ds_word(BONUSES_COLLECTED, 9);
  call_routine(DRAW_TALLY_PANEL);
  // This must be read before back_page_picture(), which flips the pages.
  EXPECT_EQ(ds_word(SHOWN_PAGE), PAGE_0) << "drawn into the back page only";
  const FrameImage image = back_page_picture();
  EXPECT_TRUE(shows_letters(image, 0, 14, "SCORE"));
  EXPECT_TRUE(shows_digits(image, 96, 14, "2345670"));
  EXPECT_TRUE(shows_letters(image, 0, 26, "DONE IN ALL"));
  EXPECT_TRUE(shows_digits(image, 256, 26, "84"));  // 27 of 32
  // The checksum covers the whole frame, including the parts that the cell checks above do not
  // look at.
  expect_picture_checksum(image, "tally panel", 0x84846CEC3F922988ull);
  write_picture(image, "tally_panel");
}

TEST_F(BitmapTextTest, TheTallyPanelEndsBeforeTheNextRoutine) {
  // The panel's last call (the percentage line) returns to its RET just before the next
  // routine: no byte of that routine, its entry or the one after, is run.
  const uint16_t after[] = {ROUTINE_AFTER_TALLY_PANEL, ROUTINE_AFTER_TALLY_PANEL + 1};
  // Both addresses are stubbed, because a return that lands one byte past the entry would not be
  // caught by a stub on the entry alone.
  for (uint16_t ip : after) stub(ip);
  call_routine(DRAW_TALLY_PANEL);
  for (uint16_t ip : after) EXPECT_TRUE(calls(ip).empty()) << std::hex << ip << " ran";
  // The stack pointer back at its start shows that the panel leaves no word behind and takes none
  // too many.
  EXPECT_EQ(returned.sp, HARNESS_STACK_TOP);
}

}  // namespace
