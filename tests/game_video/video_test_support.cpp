// The video routine tests' fixture and picture helpers (video_test_support.h).
#include "tests/game_video/video_test_support.h"

#include <cstdio>
#include <filesystem>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/memory_picture.h"
#include "tests/support/image_checksum.h"
#include "tools/headless/headless_driver.h"

namespace {

// Sixteen distinct colours in the EGA manner: components 0, 21, 42 and 63.
const uint8_t BASE_PALETTE[DAC_PALETTE16_SIZE] = {
    0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42, 0,  42, 42, 21, 0,  42, 42, 42,
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};

// Item icon k's place in the box: three above, two below (their blank edge lines meet).
const uint16_t ITEM_PLACES[ITEM_COUNT] = {176 * 40 + 33, 176 * 40 + 35, 176 * 40 + 37,
                                          187 * 40 + 34, 187 * 40 + 36};

// Offsets are cut to 16 bits, so data that ran past the end of the segment would go on at its
// start instead of in the next segment.
void write_bytes(uint16_t segment, uint16_t offset, const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) mem_write_byte(segment, uint16_t(offset + i), bytes[i]);
}

// The renderer's widening of a 6-bit DAC value.
uint32_t widened(uint8_t v) { return uint32_t((v << 2) | (v >> 4)); }

}  // namespace

// Turns the base palette round by `level` places: at level 3, colour 0 takes base colour 3 and
// colour 15 takes base colour (15 + 3) % 16 = 2. As the same sixteen distinct colours remain,
// colour_at can still tell them apart at any level.
std::vector<uint8_t> level_palette(int level) {
  std::vector<uint8_t> palette(DAC_PALETTE16_SIZE);
  for (int colour = 0; colour < 16; ++colour) {
    const int from = (colour + level) % 16;
    for (int c = 0; c < 3; ++c) palette[colour * 3 + c] = BASE_PALETTE[from * 3 + c];
  }
  return palette;
}

void VideoHarness::SetUp() {
  GameHarness::SetUp();
  // Register i selects colour i and the registers after the first sixteen hold 0. colour_at
  // depends on this: it looks a pixel up directly in the DAC, so a register that pointed elsewhere
  // would make it report a different number from the one drawn.
  std::vector<uint8_t> identity(EGA_PALETTE_REGISTERS_SIZE, 0);
  for (int i = 0; i < 16; ++i) identity[i] = uint8_t(i);
  set_ds_bytes(SCREEN_PALETTE_REGISTERS, identity);
  for (int level = 0; level < LEVELS; ++level) {
    // The palettes lie back to back, 48 bytes each, and the table holds their offsets as words.
    // Level 2, for example, is at 0x5740 + 96 = 0x57A0, and its offset goes to byte 4 of the
    // table.
    const uint16_t at = uint16_t(LEVEL_PALETTES_TEST_OFFSET + DAC_PALETTE16_SIZE * level);
    set_ds_bytes(at, level_palette(level));
    set_ds_word(uint16_t(LEVEL_PALETTE_TABLE + 2 * level), at);
  }
  // The powers of ten, high word first.
  uint32_t power = 1;
  // Each entry takes four bytes. For k = 5, 100000 is 0x000186A0, so 0x0001 goes to byte 20 and
  // 0x86A0 to byte 22.
  for (int k = 0; k < DECIMAL_DIGITS; ++k, power *= 10) {
    set_ds_word(uint16_t(POWERS_OF_TEN + 4 * k), uint16_t(power >> 16));
    set_ds_word(uint16_t(POWERS_OF_TEN + 4 * k + 2), uint16_t(power));
  }
  // A place is line * 40 + byte column, at eight pixels a byte: the first, 176 * 40 + 33 = 7073,
  // is pixel (264, 176).
  for (int k = 0; k < ITEM_COUNT; ++k) set_ds_word(uint16_t(ITEM_BOX_POSITIONS + 2 * k), ITEM_PLACES[k]);
  // The '$' closes the text, as in DOS strings; it is not part of what is drawn.
  set_ds_bytes(TALLY_SCORE_LABEL, {'S', 'C', 'O', 'R', 'E', '$'});
  set_ds_bytes(TALLY_PERCENTAGE_LABEL, {'D', 'O', 'N', 'E', ' ', 'I', 'N', ' ', 'A', 'L', 'L', '$'});

  write_bytes(STATUS_GRAPHICS_TEST_SEGMENT, 0, status_graphics_file());
  set_ds_word(STATUS_GRAPHICS_SEGMENT, STATUS_GRAPHICS_TEST_SEGMENT);
  // The sprites are packed one after another in a single segment, each starting where the one
  // before it ended. Both tables are indexed by sprite number, not by n, so each entry is found
  // from FONT_SPRITE_FIRST on. All the data together must fit in 64 KB, because the offset has 16
  // bits.
  uint16_t offset = 0;
  for (int n = 0; n < FONT_SPRITES; ++n) {
    const std::vector<uint8_t> sprite = font_sprite_data(n);
    write_bytes(FONT_SPRITES_TEST_SEGMENT, offset, sprite);
    const uint16_t number = uint16_t(FONT_SPRITE_FIRST + n);
    set_ds_word(uint16_t(SPRITE_DATA_OFFSET_TABLE + 2 * number), offset);
    set_ds_word(uint16_t(SPRITE_DATA_SEGMENT_TABLE + 2 * number), FONT_SPRITES_TEST_SEGMENT);
    offset = uint16_t(offset + sprite.size());
  }
}

testing::AssertionResult VideoHarness::set_mode() { return call(SET_VIDEO_MODE); }

namespace {

// The pointer to member lets one table serve for loading the registers and for comparing them
// afterwards.
struct MarkedRegister {
  const char* name;
  uint16_t CpuState::*field;
  uint16_t value;
};
// No two values are equal, so a routine that swaps two registers is noticed as well as one that
// overwrites them.
const MarkedRegister MARKED[] = {
    {"ax", &CpuState::ax, 0x1111}, {"bx", &CpuState::bx, 0x2222}, {"cx", &CpuState::cx, 0x3333},
    {"dx", &CpuState::dx, 0x4444}, {"si", &CpuState::si, 0x5555}, {"di", &CpuState::di, 0x6666},
    {"bp", &CpuState::bp, 0x7777}, {"es", &CpuState::es, 0x1357},
};

}  // namespace

// Call this before the routine, and load the routine's own arguments after it, or the marks
// overwrite them.
void VideoHarness::mark_registers() {
  for (const MarkedRegister& r : MARKED) cpu.*r.field = r.value;
}

// Compares the registers in `returned` with those in `called`, not with the table's values, so a
// register that the test loaded itself can be named too. Names are looked up as substrings, and a
// register that is not named may have changed. The first difference ends the check.
testing::AssertionResult VideoHarness::kept(const std::string& names) const {
  for (const MarkedRegister& r : MARKED) {
    if (names.find(r.name) == std::string::npos) continue;
    if (returned.*r.field != called.*r.field) {
      return testing::AssertionFailure() << r.name << " came back as " << std::hex
                                         << returned.*r.field << ", not " << called.*r.field;
    }
  }
  return testing::AssertionSuccess();
}

// A failed ASSERT leaves this function but not the test that called it, so the caller's next lines
// still run unless it checks for a fatal failure.
void VideoHarness::call_routine(uint16_t ip, int max_frames) {
  ASSERT_TRUE(call(ip, max_frames)) << std::hex << "routine " << ip;
}

// The image refers to the renderer's buffer, so keep pixels_of(image) before asking for a second
// picture to compare with. A failed idle run is recorded without stopping, and a picture is still
// returned.
FrameImage VideoHarness::shown_picture() {
  EXPECT_TRUE(run_idle_frames(2));
  FrameImage image;
  vga_render_frame(&image);
  return image;
}

// Reads the DAC as it is now, not as it was when the picture was made, so look at the pixels
// before the palette changes. Where several DAC entries are equal, the lowest number is returned:
// with an all-black palette a black pixel gives 0.
int colour_at(const FrameImage& image, int x, int y) {
  const uint32_t pixel = image.pixels[size_t(y) * image.width + x];
  for (int colour = 0; colour < 16; ++colour) {
    const uint8_t* dac = &vga.dac[3 * colour];
    // Red is in bits 16-23, green in 8-15 and blue in 0-7. Widening takes 21 to 0x55, 42 to 0xAA
    // and 63 to 0xFF, so base colour 1 (0, 0, 42) matches pixel 0x0000AA.
    const uint32_t rgb = widened(dac[0]) << 16 | widened(dac[1]) << 8 | widened(dac[2]);
    if (rgb == pixel) return colour;
  }
  return -1;
}

// Goes row by row and stops at the first wrong pixel. The whole bitmap must lie inside the
// picture, since the coordinates are not checked against its size.
testing::AssertionResult shows_bitmap(const FrameImage& image, int x, int y,
                                      const ColourBitmap& bitmap) {
  for (int row = 0; row < bitmap.height; ++row) {
    for (int column = 0; column < bitmap.width; ++column) {
      const int seen = colour_at(image, x + column, y + row);
      if (seen != bitmap.at(column, row)) {
        return testing::AssertionFailure()
               << "pixel (" << x + column << ", " << y + row << ") shows colour " << seen
               << ", the bitmap has " << int(bitmap.at(column, row));
      }
    }
  }
  return testing::AssertionSuccess();
}

// Builds a one-colour bitmap and leaves the comparison to shows_bitmap, so both report a wrong
// pixel in the same way.
testing::AssertionResult shows_colour(const FrameImage& image, int x, int y, int width,
                                      int height, int colour) {
  ColourBitmap plain;
  plain.width = width;
  plain.height = height;
  plain.colours.assign(size_t(width) * height, uint8_t(colour));
  return shows_bitmap(image, x, y, plain);
}

// Goes through all the pixels even after a difference, because the count tells a stray pixel from
// a picture that is wrong throughout. `expected` must hold at least width * lines entries.
testing::AssertionResult colours_match(int width, int lines, const std::vector<uint8_t>& expected,
                                       const std::function<int(int x, int y)>& seen) {
  int wrong = 0;
  testing::AssertionResult result = testing::AssertionSuccess();
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < width; ++x) {
      const int colour = seen(x, y);
      const int want = expected[size_t(y) * width + x];
      if (colour == want) continue;
      if (wrong == 0) {
        result = testing::AssertionFailure()
                 << "pixel (" << x << ", " << y << ") shows colour " << colour << ", not " << want;
      }
      wrong += 1;
    }
  }
  if (wrong) return result << " (" << wrong << " pixels differ)";
  return result;
}

namespace {

// The glyph a character draws, as the font file's index; -1 for the blank cell of a space.
int glyph_of(char c) {
  if (c == ' ') return -1;
  if (c >= '0' && c <= '9') return c - '0';
  // 'A' (0x41) gives glyph 15 and 'Z' (0x5A) gives 40. The cast keeps the result from being
  // negative, so shows_text takes no character but the space for a blank cell.
  return uint8_t(c - 0x32);
}

}  // namespace

testing::AssertionResult shows_text(const FrameImage& image, int column, int line,
                                    const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    // The column counts cells while `line` counts pixels: character 2 of a text at column 5 starts
    // at x = 56.
    const int x = int(column + i) * 8;
    const int g = glyph_of(text[i]);
    testing::AssertionResult cell = g < 0 ? shows_colour(image, x, line, 8, FONT_8X12_LINES, 0)
                                          : shows_bitmap(image, x, line, text_glyph_8x12(g));
    if (!cell) return cell << " (character " << i << " of \"" << text << "\")";
  }
  return testing::AssertionSuccess();
}

// The sum is printed before the comparison, so it can be read from a passing run too. A mismatch
// does not end the test, which can still write the picture for a look.
void expect_picture_checksum(const FrameImage& image, const char* name, uint64_t golden) {
  const uint64_t sum = image_checksum(image.width, image.height, image.pixels);
  std::printf("%s picture checksum %016llX\n", name, static_cast<unsigned long long>(sum));
  EXPECT_EQ(sum, golden) << name;
}

// An existing folder is no error here, so tests can call this in any order.
void write_picture(const FrameImage& image, const std::string& name) {
  std::filesystem::create_directories(GK_PICTURE_DIR);
  const std::string path = std::string(GK_PICTURE_DIR) + "/" + name + ".png";
  EXPECT_EQ(write_png(path.c_str(), image.pixels, image.width, image.height), 1) << path;
}

// The rows follow each other without padding, so one range of width * height pixels covers the
// picture.
std::vector<uint32_t> pixels_of(const FrameImage& image) {
  return std::vector<uint32_t>(image.pixels, image.pixels + size_t(image.width) * image.height);
}
