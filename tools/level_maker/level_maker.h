// Test tooling (never part of the program): synthetic level files for the game's level
// loader, made from a small readable description, and the common tile file and backdrop
// picture that a level start loads with them, packed with our own encoders.
//
// The description, one command a line ('#' starts a comment; numbers decimal or 0x hex):
//   rows R                      the map's row count (the game takes it from its own table)
//   tile K own PATTERN          tile K gets the next graphic of the level file
//   tile K common G             tile K shows graphic G of the common tile file
//   tile K index V              tile K's raw index value (repeats, damaged values)
//   common G PATTERN            graphic G of the common tile file
//   attribute K V               tile_attribute_table[K] (bit 7: an animation group starts)
//   map ROW COLUMN T T ...      tiles of a map row from the column on
//   start X Y                   the player's start position in pixels
//   top-row R                   camera_top_row: the camera's reference row
//   scroll-limit C              right_scroll_limit: the last camera column
//   flags F                     level_flags (bit 0 other resting rows, 1 no sideways
//                               follow, 2 the view scrolls down by itself)
//   sprite-bases B1 B2          the file's two sprite ranges
//   bonus N X Y SPRITE          bonus placement N
//   platform N X Y SPRITE       platform N
//   spawn LENGTH SPRITE         the next spawn entry (the list ends with a length of FFh)
//   enemy TYPE SPRITE FLAGS HP DELAY X Y [PARAM ...]   the next spawn entry, whole
//   side K V / ground K V / slope K V   tile K's side class, ground class, slope byte
//   block N TILE ROW COLUMN [HITS]  breakable block N and its hit byte (kind and hits)
//   moving N ROW COLUMN WIDTH HEIGHT RISE   moving block N (the loader saves its rectangle
//                               and the RISE rows above it as a map patch entry)
//   byte OFFSET V / word OFFSET V           any byte or word of the level block
// PATTERN: "clear" (colour 0), "solid C", "checker C" (C and colour 0), "stripes C D"
// (left half C, right half D). Tiles not named show common graphic 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LevelDescription {
  int rows = 12;
  std::vector<uint16_t> tile_index = std::vector<uint16_t>(256, 0x0100);
  std::vector<std::vector<uint8_t>> own_graphics;     // 128 bytes each
  std::vector<std::vector<uint8_t>> common_graphics;  // 128 bytes each
  std::vector<uint8_t> map;                           // rows * 256
  std::vector<uint8_t> level_block;                   // 13A5h bytes
  std::vector<uint8_t> spawn_list;                    // the spawn entries so far
};

// A tile graphic from a pattern's words ("solid", "3"): 128 bytes, plane 0 first, 16
// lines of 2 bytes a plane, bit 7 the leftmost pixel. Empty for an unknown pattern.
std::vector<uint8_t> level_tile_graphic(const std::vector<std::string>& pattern);
// The colour of pixel (x, y) of a tile graphic.
int level_tile_pixel(const std::vector<uint8_t>& graphic, int x, int y);

// 1 when the description parsed; else 0 with the line and what is wrong in `error`.
int level_parse(const std::string& text, LevelDescription* level, std::string* error);

// The unpacked files: the level file (map, index table, N graphics for the N index
// entries below 100h, the level block), the common tile file, and the backdrop picture
// (colour (x / 20 + y / 25) mod 16).
std::vector<uint8_t> level_file_bytes(const LevelDescription& level);
std::vector<uint8_t> common_tile_file_bytes(const LevelDescription& level);
std::vector<uint8_t> backdrop_picture_bytes();
int backdrop_pixel(int x, int y);

// Packed as the game's loader reads them: the level file LZW with the data files' codes,
// the backdrop with Huffman and runs. 0 when a file is too large.
int level_pack_file(const std::vector<uint8_t>& unpacked, int lzw, std::vector<uint8_t>* out);
