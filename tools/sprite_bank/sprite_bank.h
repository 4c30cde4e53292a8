// Test tooling (never part of the program): a synthetic sprite bank of our own, a few
// sprites of different sizes with hotspots, in the three forms the game meets them:
// - the bank file as stored in the game folder: for each sprite, in number order, its four
//   colour planes (plane 0 first), each `height` rows of `row_bytes` bytes, bit 7 the
//   leftmost pixel; no header, no counts (packed into the GRKL.SQZ container by the tool);
// - the size and hotspot tables of the game's data segment (one word per sprite; the y
//   hotspot as the game image stores it, counted from the top row down to the anchor line),
//   ended by a zero-width entry;
// - the converted form the bank loader leaves in the heap: a mask plane (bit set where the
//   pixel's colour is not 0), then the four planes.
//
//   sprite_bank.cpp, sprite_bank_main.cpp (the `sprite-bank` program)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SyntheticSprite {
  int width = 0;   // pixels, 1-255
  int height = 0;  // rows, 0-255
  uint8_t x_hotspot = 0;
  uint8_t y_hotspot = 0;       // rows from the top row down to the anchor line
  std::vector<uint8_t> colours;  // width * height colour numbers 0-15, row after row

  uint8_t at(int x, int y) const { return colours[size_t(y) * width + x]; }
};

// Bytes a row: width / 8, a partial byte at the end counting whole.
int sprite_row_bytes(int width);
// Bytes a plane: row bytes * height.
int sprite_plane_size(const SyntheticSprite& sprite);

// A sprite of the given size whose colours form an asymmetric pattern of every colour with
// transparent pixels (colour 0) among them; `seed` varies the pattern.
SyntheticSprite synthetic_sprite(int width, int height, uint8_t x_hotspot, uint8_t y_hotspot,
                                 int seed);
// The bank's sprites: 0 16x10 (hotspot 3, 10), 1 16x10 (8, 4), 2 24x16 (12, 16), 3 8x8
// (0, 8), 4 32x20 (16, 20), 5 12x6 (6, 6), 6 7x5 (3, 5), 7 16x11 (0, 11).
std::vector<SyntheticSprite> synthetic_sprite_set();

// Four planes of the sprite, plane 0 first.
std::vector<uint8_t> sprite_planes(const SyntheticSprite& sprite);
// The converted form: the mask plane, then the four planes.
std::vector<uint8_t> converted_sprite(const SyntheticSprite& sprite);
// The unpacked bank file: every sprite's planes, back to back.
std::vector<uint8_t> sprite_bank_file(const std::vector<SyntheticSprite>& sprites);
// The size table (low byte width, high byte height) and the hotspot table (x, then y as
// stored), one word per sprite, each followed by a zero entry that ends the list.
std::vector<uint16_t> sprite_size_words(const std::vector<SyntheticSprite>& sprites);
std::vector<uint16_t> sprite_hotspot_words(const std::vector<SyntheticSprite>& sprites);
