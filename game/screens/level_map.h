// The level map: the panorama it scrolls in through the menus' display ring, the marker it
// stamps into it for the level about to start, and the frames it takes.
#pragma once

#include <cstdint>

constexpr uint16_t LEVEL_MAP_MUSIC = 2;
constexpr uint16_t PANORAMA_RESOURCE = 5;       // a PanoramaPicture: 640 x 200, four planes
constexpr uint16_t PANORAMA_ROW_BYTES = 80;
constexpr uint16_t PANORAMA_PLANE_SIZE = 0x3E80;  // 200 rows of 80 bytes
constexpr uint16_t PANORAMA_COLUMNS = 80;
constexpr uint16_t PANORAMA_ROWS = 200;
constexpr uint16_t MARKER_SPRITE = 457;
constexpr uint16_t MARKER_ROW_BIAS = 32;        // the stored row less this, modulo 256
constexpr uint16_t LEVEL_MAP_MARK_SIZE = 4;
constexpr uint16_t LEVEL_MAP_SCROLL_START = 8;  // menu_scroll_x: pixels
constexpr uint16_t LEVEL_MAP_SCROLL_END = 0x280;
constexpr uint16_t LEVEL_MAP_HOLD_FRAMES = 70;
constexpr uint16_t LEVEL_MAP_COLOURS = 16;
constexpr uint16_t RING_ROW_SKIP = 39;          // 40 less the byte copied
constexpr uint16_t PANORAMA_ROW_SKIP = 79;      // 80 less the byte copied
constexpr uint16_t RING_COLUMN_BYTES = 0x1F40;  // 200 rows of 40 bytes
