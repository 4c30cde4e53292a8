// A synthetic level picture of our own for the tests of the playfield routines: 256 tiles
// of 16x16 pixels, a tile map 256 tiles wide, a 320x200 backdrop and 16x16 foreground
// graphics, all as colour numbers per pixel, with the forms the game keeps them in (the
// tile cache and backdrop planes of video memory, the tile classes and masks the level's
// mask build makes, the 128-byte planar foreground graphics).
//
// The tiles: each is filled with one of 14 colours (neighbouring numbers differ), has a
// border and a diagonal in another, and carries its number as a bar code in its top line,
// so a tile drawn in the wrong place, a line or a byte off shows. Tiles whose number ends in 0Fh are wholly
// see-through (colour 0); those ending in 0Dh and 0Eh are partly see-through (a diamond and
// a checker board of colour 0); the others have no pixel of colour 0.
#pragma once

#include <cstdint>
#include <cstddef>
#include <vector>

constexpr int TILE_SIZE = 16;
constexpr int TILE_COUNT = 256;
constexpr int FIXTURE_MAP_COLUMNS = 256;
constexpr int BACKDROP_WIDTH = 320;
constexpr int BACKDROP_HEIGHT = 200;

// The colour (0-15) of pixel (x, y) of tile t; 0 is see-through.
uint8_t tile_pixel(int t, int x, int y);
// The colour of backdrop pixel (x, line).
uint8_t backdrop_pixel(int x, int line);
// The tile at map row r, column c of the synthetic map (neighbours always differ).
uint8_t map_tile(int row, int column);
// The whole map, `rows` rows of 256 bytes.
std::vector<uint8_t> tile_map(int rows);

// Foreground graphic g (0-15): colour of pixel (x, y), 0 see-through (a frame of colour
// 15 - g with a see-through middle and corner).
uint8_t foreground_pixel(int g, int x, int y);
// Graphic g as the foreground tile file holds it: 128 bytes, planes 0-3 of 16 lines of 2
// bytes, bit 7 the leftmost pixel.
std::vector<uint8_t> foreground_graphic(int g);
constexpr int FOREGROUND_GRAPHICS = 16;

// Plane p of the tile cache (256 slots of 16 lines of 2 bytes).
std::vector<uint8_t> tile_cache_plane(int plane);
// Plane p of the backdrop (200 lines of 40 bytes).
std::vector<uint8_t> backdrop_plane(int plane);

// The mask build of a level: class 0 for a tile without colour 0, 1 for a wholly
// see-through one, 2 + m for a partly see-through one with mask m (the masks numbered in
// tile order); a mask has 16 lines of a word, first byte the left 8 pixels, a 1 bit for
// colour 0.
struct TileMasks {
  std::vector<uint8_t> classes;  // 256
  std::vector<uint8_t> masks;    // 32 bytes a mask
};
TileMasks tile_masks();
