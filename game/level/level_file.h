// The level file as the loader reads it (after unpacking), the other files a level start
// loads, and the per-level tables and names of the game's data that choose them.
//
// Level file: the tile map (map_rows rows of 256 tile bytes; the row count comes from
// `level_rows_table`, not from the file), the tile index table (256 words: graphic number
// per tile number; below 100h a graphic of this file, from 100h on graphic value - 100h of
// the common tile file), the level's own graphics (one for every index entry below 100h,
// repeats counted too), then the level block image. Nothing after it is read.
#pragma once

#include <cstdint>

// ---- the level file ----------------------------------------------------------------------
constexpr uint16_t MAP_COLUMNS = 256;
constexpr uint16_t TILE_INDEX_ENTRIES = 256;
constexpr uint16_t TILE_INDEX_SIZE = 0x0200;       // bytes
constexpr uint16_t FIRST_COMMON_GRAPHIC = 0x0100;  // index values from here: common tiles
constexpr uint16_t TILE_GRAPHIC_SIZE = 128;        // 4 planes of 16 lines of 2 bytes
constexpr uint16_t TILE_GRAPHIC_PLANE_SIZE = 32;
constexpr uint16_t LEVEL_BLOCK_SIZE = 0x13A5;  // DS:7E5E-9202
constexpr uint16_t COMMON_TILES_RESOURCE = 7;  // the resource cache's number

// ---- the backdrop picture: 4 planes of 200 lines of 40 bytes, plane 0 first ----------
constexpr uint16_t BACKDROP_PLANE_SIZE = 8000;

// ---- data segment ----------------------------------------------------------------------
constexpr uint16_t SECRET_LEVEL_TABLE = 0x2CF6;     // bytes by level: FFh no secret level
constexpr uint16_t LEVEL_ROWS_TABLE = 0x2D30;       // bytes by level: rows of its map
constexpr uint16_t LEVEL_FILE_NAME = 0x2D8B;        // NUL-terminated
constexpr uint16_t LEVEL_FILE_LEVEL_CHAR = 0x2D90;  // '1'-'9', then 'A' on
constexpr uint16_t BACKDROP_LETTER_TABLE = 0x2D96;  // bytes by level
constexpr uint16_t BACKDROP_FILE_NAME = 0x2DA6;     // NUL-terminated
constexpr uint16_t BACKDROP_FILE_LETTER = 0x2DAA;
constexpr uint16_t COMMON_TILES_SEGMENT = 0x2DDC;  // word: while the tiles are taken
constexpr uint16_t MASK_CLASS_COUNTER = 0x2DF3;    // byte: the last mask class given
constexpr uint8_t NO_SECRET_LEVEL = 0xFF;
// Levels up to this one reset the completion counters; later ones (secret levels) halve
// the placed counts and add their own.
constexpr uint8_t LAST_LEVEL_RESETTING_COUNTERS = 10;
constexpr uint8_t MAIN_LEVELS = 10;
