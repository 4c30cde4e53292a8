// Synthetic graphics for the tests of the game's video routines, made here from a small
// 5x7 letter shape table of our own: a status graphics file (start-up file #2) with the
// 8x12 text font, the status panel, the 16x12 glyphs and the 16x11 digits, and the 16x11
// letter sprites of the tally panel. Each bitmap is also available as colour numbers per
// pixel, so that a test can say which colours a drawn picture must show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture as colour numbers 0-15, row after row.
struct ColourBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> colours;

  uint8_t at(int x, int y) const { return colours[size_t(y) * width + x]; }
};

// The planar form the game's files use: plane 0 first, then 1, 2, 3; in each plane the
// lines top first, (width / 8) bytes a line, bit 7 the leftmost pixel.
std::vector<uint8_t> planar_bytes(const ColourBitmap& bitmap);

// The 8x12 text glyph of font index g (0-9 the digits, 10-14 '<' to '@', 15-40 'A' to 'Z').
ColourBitmap text_glyph_8x12(int g);
// The 16x12 glyph n: 0-9 digits, 10 full heart, 11 empty heart, 12-16 the item icons.
ColourBitmap glyph_16x12(int n);
// The 16x11 digit n.
ColourBitmap digit_16x11(int n);
// The 16x11 letter sprite n (0-25 'A' to 'Z', 26 the percent sign), without its mask.
ColourBitmap font_sprite_16x11(int n);
// The status panel, 320x23.
ColourBitmap status_panel();

constexpr int TEXT_FONT_GLYPHS = 41;
constexpr int GLYPHS_16X12 = 17;
constexpr int FONT_SPRITES = 27;

// The whole status graphics file (STATUS_GRAPHICS_FILE_SIZE bytes).
std::vector<uint8_t> status_graphics_file();
// A letter sprite as the sprite bank holds it: the 22-byte mask plane (a bit for every
// pixel that is not colour 0), then the four planes.
std::vector<uint8_t> font_sprite_data(int n);
