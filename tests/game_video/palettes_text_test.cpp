// The palette loads on the emulated DAC, and text in the 8x12 font drawn onto the page on
// screen: characters, strings and five-digit numbers, checked in the rendered frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "tests/game_video/video_test_support.h"

namespace {

// Calls the palette loaders and the 8x12 text routines in the emulated machine and compares the
// DAC, the plane bytes, the VGA registers and the returned CPU registers with expected values. The
// text tests share a cursor kept in two data-segment words: a test places it, and each character
// drawn moves it one column on, so strings and numbers can follow one another without placing it
// again. The palette test instead sets the mode again for each case, so that it compares against a
// fresh DAC.
constexpr uint16_t TEST_PALETTE = 0xA000;  // a DacPalette16 of the test's own

// Returns a copy, so a result taken before a call can still be compared after the DAC has changed.
std::vector<uint8_t> dac16() { return std::vector<uint8_t>(vga.dac, vga.dac + DAC_PALETTE16_SIZE); }

class PalettesTextTest : public VideoHarness {
 protected:
  void SetUp() override {
    VideoHarness::SetUp();
    ASSERT_TRUE(set_mode());
  }
  // The column counts 8-pixel cells, but the line is a pixel line, stored as a byte offset into
  // the page. Text can therefore start on any line, not just on multiples of 12.
  void cursor(int column, int line) {
    set_ds_word(TEXT_COLUMN, uint16_t(column));
    set_ds_word(TEXT_ROW_OFFSET, uint16_t(line * BYTES_PER_LINE));
  }
  void draw_string(const std::string& text) {
    // The string is written to a scratch address in the data segment, and SI is pointed at its
    // first character. AX is left alone, so a test can set it beforehand and check that it is
    // kept.
    set_ds_string(0xA100, text);
    cpu.si = 0xA100;
    call_routine(DRAW_STRING);
  }
  void draw_number(uint16_t value) {
    cpu.dx = value;
    call_routine(DRAW_NUMBER5);
  }
};

TEST_F(PalettesTextTest, PaletteLoadsOnTheAdaptersTheySay) {
  // The sources hold different levels' palettes (5 here, 9 for the test's own, 7 for the current
  // level), so a routine that loads from the wrong place gives the wrong colours.
  set_ds_bytes(FIXED_PALETTE, level_palette(5));
  set_ds_bytes(TEST_PALETTE, level_palette(9));
  struct Case {
    const char* what;
    uint16_t routine;
    uint8_t adapter;
    std::vector<uint8_t> colours;  // the DAC after the call; empty: unchanged
  };
  // The first two routines load only when the adapter byte says VGA; the level palette is loaded
  // for either value.
  const Case cases[] = {
      {"fixed palette on a VGA", SET_FIXED_PALETTE, DISPLAY_ADAPTER_VGA, level_palette(5)},
      {"fixed palette, no VGA", SET_FIXED_PALETTE, DISPLAY_ADAPTER_FORCED, {}},
      {"a palette on a VGA", SET_DAC16_IF_VGA, DISPLAY_ADAPTER_VGA, level_palette(9)},
      {"a palette, no VGA", SET_DAC16_IF_VGA, DISPLAY_ADAPTER_FORCED, {}},
      {"level palette on a VGA", SET_LEVEL_PALETTE, DISPLAY_ADAPTER_VGA, level_palette(7)},
      {"level palette, no VGA", SET_LEVEL_PALETTE, DISPLAY_ADAPTER_FORCED, level_palette(7)},
  };
  set_ds_byte(LEVEL_NUMBER, 7);
  for (const Case& c : cases) {
    // Setting the mode again removes the palette the previous case loaded, which could otherwise
    // make a load that never happened look right. The snapshot for the unchanged cases is taken
    // after it.
    ASSERT_TRUE(set_mode()) << c.what;
    const std::vector<uint8_t> before = dac16();
    set_cs_byte(DISPLAY_ADAPTER, c.adapter);
    cpu.ds = 0x1234;
    // ES:DX is how SET_DAC16_IF_VGA is given its palette. The other two routines find their own,
    // and must return with DS and ES on the data segment.
    cpu.es = DATA_SEGMENT;
    cpu.dx = TEST_PALETTE;
    call_routine(c.routine);
    EXPECT_EQ(dac16(), c.colours.empty() ? before : c.colours) << c.what;
    const int loaded = c.routine == SET_LEVEL_PALETTE || c.adapter == DISPLAY_ADAPTER_VGA;
    if (loaded) {
      // These are the registers of the BIOS call that loads a DAC block: first colour 0, sixteen
      // colours. A skipped load leaves the adapter byte in AL instead.
      EXPECT_EQ(returned.ax, VIDEO_SET_DAC_BLOCK) << c.what;
      EXPECT_EQ(returned.bx, 0) << c.what;
      EXPECT_EQ(returned.cx, 16) << c.what;
    } else {
      EXPECT_EQ(returned.ax & 0xFF, c.adapter) << c.what;
    }
    if (c.routine != SET_DAC16_IF_VGA) {
      EXPECT_EQ(returned.ds, DATA_SEGMENT) << c.what;
      EXPECT_EQ(returned.es, DATA_SEGMENT) << c.what;
    }
    if (c.routine == SET_FIXED_PALETTE) {
      EXPECT_EQ(returned.dx, FIXED_PALETTE) << c.what;
    }
  }
}

TEST_F(PalettesTextTest, ACharacterCopiesItsGlyphsFortyEightBytes) {
  cursor(3, 50);
  mark_registers();
  cpu.ax = 'A';
  call_routine(DRAW_CHAR);
  EXPECT_EQ(ds_word(TEXT_COLUMN), 4);
  const std::vector<uint8_t> file = status_graphics_file();
  const int glyph_a = 15;
  for (int p = 0; p < 4; ++p) {
    for (int line = 0; line < FONT_8X12_LINES; ++line) {
      EXPECT_EQ(vga.planes[p][50 * BYTES_PER_LINE + 3 + line * BYTES_PER_LINE],
                file[glyph_a * FONT_8X12_GLYPH_SIZE + p * FONT_8X12_LINES + line])
          << "plane " << p << " line " << line;
    }
  }
  EXPECT_EQ(vga.seq[SEQ_MAP_MASK], 0x08) << "left at plane 3";
  EXPECT_EQ(vga.gc[GC_MODE], WRITE_MODE_0);
  EXPECT_EQ(returned.ax, called.ax);
  EXPECT_TRUE(kept("bx cx dx si di bp es"));
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
}

TEST_F(PalettesTextTest, ASpaceClearsItsCellInAllPlanes) {
  // The W puts pixels in the cell first; without it the zeros below could simply be memory that
  // was never written.
  cursor(10, 20);
  draw_string("W");
  cursor(10, 20);
  draw_string(" ");
  for (int p = 0; p < 4; ++p) {
    for (int line = 0; line < FONT_8X12_LINES; ++line) {
      EXPECT_EQ(vga.planes[p][(20 + line) * BYTES_PER_LINE + 10], 0) << p << " " << line;
    }
  }
  // The map mask is left with every plane enabled, unlike after a glyph, which ends with plane 3
  // alone.
  EXPECT_EQ(vga.seq[SEQ_MAP_MASK], ALL_PLANES);
  EXPECT_EQ(ds_word(TEXT_COLUMN), 11);
}

TEST_F(PalettesTextTest, AnEmptyStringDrawsNothing) {
  cursor(5, 5);
  // Recording has to be on before the bus position is noted, or the loop below would find no VGA
  // writes whatever the routine did.
  record_vga = 1;
  const size_t first = bus.size();
  cpu.ax = 0xBEEF;
  draw_string("");
  for (size_t i = first; i < bus.size(); ++i) {
    EXPECT_NE(bus[i].kind, BUS_VGA_WRITE) << std::hex << bus[i].address;
  }
  EXPECT_EQ(ds_word(TEXT_COLUMN), 5);
  EXPECT_EQ(returned.si, 0xA101) << "past the NUL";
  EXPECT_EQ(returned.ax, called.ax);
}

TEST_F(PalettesTextTest, FiveDigitNumbersWithLeadingBlanks) {
  struct Case {
    uint16_t value;
    const char* cells;
  };
  // Leading zeros become blanks, but zeros after the first digit stay, as in 305 and 10000, and
  // the last digit is drawn even for 0. 65535 is the largest value DX can hold.
  const Case cases[] = {{65535, "65535"}, {7, "    7"},   {0, "    0"},
                        {305, "  305"},   {10000, "10000"}, {60001, "60001"}};
  int line = 0;
  for (const Case& c : cases) {
    cursor(2, line);
    draw_number(c.value);
    // Blanks move the cursor too, so any number ends five columns on: 2 + 5 = 7.
    EXPECT_EQ(ds_word(TEXT_COLUMN), 7) << c.value;
    EXPECT_EQ(returned.ax, 0) << c.value;
    EXPECT_EQ(returned.bx, 0) << c.value;
    EXPECT_EQ(returned.dx, 0) << c.value;
    EXPECT_NE(returned.flags & FLAG_ZF, 0) << c.value;
    // Fourteen lines leave a gap of two below each twelve-line row of text; the second loop must
    // step by the same amount to find the rows again.
    line += 14;
  }
  const FrameImage image = shown_picture();
  line = 0;
  for (const Case& c : cases) {
    EXPECT_TRUE(shows_text(image, 2, line, c.cells)) << c.value;
    line += 14;
  }
}

TEST_F(PalettesTextTest, TextAndNumberPicture) {
  const char* lines[] = {"THE QUICK BROWN FOX", "JUMPS OVER THE LAZY", "DOG <=>?@ 0123456789"};
  for (int i = 0; i < 3; ++i) {
    cursor(1, 8 + 16 * i);
    draw_string(lines[i]);
  }
  cursor(1, 64);
  draw_string("NUMBER");
  // The number starts where the string left the cursor, at column 7, and its two leading blanks
  // make the gap in "NUMBER  305".
  draw_number(305);
  const FrameImage image = shown_picture();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(shows_text(image, 1, 8 + 16 * i, lines[i]));
  EXPECT_TRUE(shows_text(image, 1, 64, "NUMBER  305"));
  expect_picture_checksum(image, "fixed font text", 0xA9398D5EFABECA4Dull);
  write_picture(image, "fixed_font_text");
}

}  // namespace
