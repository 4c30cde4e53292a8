// The sprite renderer's working variables in the code segment (they keep the values of the
// last used slot after a draw_objects call), the values of its drawing mode and the
// geometry of the play area it clips to.
#pragma once

#include <cstdint>

#include "game/memory_picture.h"  // PLAY_AREA_LINES

// ---- code segment (offsets in segment 0130h), CS:26E0-26F7 ------------------------------

constexpr uint16_t SPRITE_PLANE_SKIP = 0x26E0;       // word: rows cut (top + bottom) * row bytes
constexpr uint16_t SPRITE_MIRROR_BITS = 0x26E2;      // byte: bit 0 the last slot's bit 15
constexpr uint16_t SPRITE_CLIPPED = 0x26E3;          // byte: 1 when cut at the left or right
constexpr uint16_t SPRITE_VISIBLE_BYTES = 0x26E4;    // byte: bytes drawn per row
constexpr uint16_t SPRITE_ROW_BYTES = 0x26E5;        // byte: width >> 3
constexpr uint16_t SPRITE_ROWS_LEFT = 0x26E6;        // byte: height, then the mirrored row count
constexpr uint16_t SPRITE_PLANE_MASK = 0x26E7;       // byte: map mask of the colour pass
constexpr uint16_t SPRITE_TOP = 0x26E8;              // word: screen line of the top row
constexpr uint16_t SPRITE_LEFT = 0x26EA;             // word: screen x of the left column
constexpr uint16_t SPRITE_VISIBLE_ROWS = 0x26EC;     // byte: rows drawn
constexpr uint16_t SPRITE_LEFT_CUT = 0x26ED;         // byte: bytes cut at the left edge
constexpr uint16_t SPRITE_RIGHT_CUT = 0x26EF;        // byte: bytes cut at the right edge
constexpr uint16_t SPRITE_RIGHT_CLIP_FLAG = 0x26F0;  // byte: FFh when cut at the right
constexpr uint16_t SPRITE_DEST_OFFSET = 0x26F1;      // word: video offset of the first byte
constexpr uint16_t SPRITE_SRC_OFFSET = 0x26F3;       // word: first drawn byte of the mask plane
constexpr uint16_t SPRITE_SRC_SEGMENT = 0x26F5;      // word: right after it (one far pointer)
constexpr uint16_t SPRITE_DRAW_MODE = 0x26F7;        // byte: SPRITE_MODE_* below

// `sprite_draw_mode`.
constexpr uint8_t SPRITE_MODE_SILHOUETTE = 0x00;  // a blinking frame: the mask pass only
constexpr uint8_t SPRITE_MODE_NORMAL = 0x01;
constexpr uint8_t SPRITE_MODE_FLASH = 0x10;       // the opaque pixels in colour 15

// The byte the entry of draw_objects holds in the game's code (PUSH AX).
constexpr uint8_t DRAW_OBJECTS_ENTRY_BYTE = 0x50;

// ---- the play area -------------------------------------------------------------------------

constexpr uint16_t PLAY_AREA_WIDTH = 320;
