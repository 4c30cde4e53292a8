// The variables and tables that only the game's graphics routines use (the shared ones are
// in game/memory_picture.h), the layout of the status graphics file (start-up file #2) and
// the places in a video page where the status bar and the tally panel are drawn.
#pragma once

#include <cstdint>

// ---- code segment (offsets in segment 0130h) -------------------------------------------

constexpr uint16_t GLYPHS_DRAWN = 0x45AE;  // byte: glyphs drawn by one update_status_bar
// wipe_step, two words of the screen wipes. Opening: the distance of the right column from
// the left one, then the left byte column. Closing: the distance of the bottom band from
// the top one, then the top band's video offset.
constexpr uint16_t WIPE_STEP = 0x3050;
constexpr uint16_t WIPE_STEP_SECOND = 0x3052;

// ---- data segment (offsets in segment 0B0Fh) -------------------------------------------

constexpr uint16_t DIGIT_SEEN_FLAG = 0x27D5;           // byte: draw_number5 drew a digit
constexpr uint16_t ADAPTER_ERROR_TEXT = 0x2A3A;        // '$'-terminated
constexpr uint16_t SCREEN_PALETTE_REGISTERS = 0x2A63;  // EgaPaletteRegisters of mode 0Dh
constexpr uint16_t DAC_TEST_VALUES = 0x2A7C;           // 30 bytes, the low six bits count
// The iris that closes onto the player (words; the edge x list is in the memory picture).
constexpr uint16_t IRIS_STEP = 0x2DC0;        // radius decrease a frame
constexpr uint16_t IRIS_STEP_TIMER = 0x2DC2;  // frames since the step grew, 0-19
constexpr uint16_t IRIS_BOTTOM = 0x2DC4;      // the line the walk starts from
constexpr uint16_t IRIS_CENTRE_Y = 0x2DC6;    // signed: screen line
constexpr uint16_t IRIS_CENTRE_X = 0x2DC8;    // signed: screen x
constexpr uint16_t IRIS_EDGE_X = 0x2DCA;      // the circle's right edge on the line
constexpr uint16_t IRIS_LAST_LINE = 0x2DCC;   // the last line listed this frame
constexpr uint16_t IRIS_ANGLE = 0x2DCE;       // 0-64 while the lists are built
constexpr uint16_t IRIS_RADIUS = 0x2DD0;
constexpr uint16_t IRIS_LINE = 0x2DD2;        // the line being cleared
constexpr uint16_t IRIS_LINE_LIST = 0x6B14;   // 65 words, strictly decreasing
// status_caches (6CA0-6CA6): the values the status bar last drew.
constexpr uint16_t STATUS_CACHES = 0x6CA0;
constexpr uint16_t SCORE_CACHE_LOW = STATUS_CACHES + 0;   // word
constexpr uint16_t SCORE_CACHE_HIGH = STATUS_CACHES + 2;  // word
constexpr uint16_t LIVES_CACHE = STATUS_CACHES + 4;       // byte: the count before limiting to 9
constexpr uint16_t ENERGY_CACHE = STATUS_CACHES + 5;      // byte
constexpr uint16_t ITEM_CACHE = STATUS_CACHES + 6;        // byte: the item bits shown
constexpr uint16_t DECIMAL_TEXT = 0x6F4E;      // ten ASCII digits and '$'
constexpr uint16_t DECIMAL_DIGITS = 10;
constexpr uint16_t POWERS_OF_TEN = 0x6F5E;     // 10 entries of 10^k: high word, low word
constexpr uint16_t ITEM_BOX_POSITIONS = 0x6F86;  // 5 words: page offset of item icon k
constexpr uint16_t TALLY_PERCENTAGE_LABEL = 0x7D7F;  // '$'-terminated
constexpr uint16_t TALLY_SCORE_LABEL = 0x7D8F;       // '$'-terminated
constexpr uint16_t DARK_PALETTE = 0xACB7;            // DacPalette16 of the lights-out fade

// Records.
constexpr uint16_t DAC_PALETTE16_SIZE = 48;      // 16 colours of red, green, blue
constexpr uint16_t EGA_PALETTE_REGISTERS_SIZE = 17;  // 16 palette registers, the overscan

// ---- the status graphics file ------------------------------------------------------------
// Every bitmap is planar: plane 0 first, then planes 1, 2 and 3; within a plane one line
// after the other, top first, bit 7 of a byte the leftmost pixel.

// 8x12 text font: 48 bytes a glyph (12 lines of 1 byte in each plane).
constexpr uint16_t STATUS_FONT_8X12 = 0x0000;
constexpr uint16_t FONT_8X12_GLYPH_SIZE = 48;
constexpr uint16_t FONT_8X12_LINES = 12;
// The status panel, 320x23: four planes of 920 bytes, 40 bytes a line.
constexpr uint16_t STATUS_PANEL = 0x07B0;
constexpr uint16_t STATUS_PANEL_PLANE_SIZE = 920;
constexpr uint16_t STATUS_PANEL_LINES = 23;
// The item box's background: the panel's own bytes at byte column 33, lines 0-22.
constexpr uint16_t STATUS_ITEM_BOX_BACKGROUND = 0x07D1;
constexpr uint16_t ITEM_BOX_WIDTH_BYTES = 6;
// 16x12 glyphs: 96 bytes each (12 lines of 2 bytes in each plane).
constexpr uint16_t STATUS_GLYPHS_16X12 = 0x1610;
constexpr uint16_t GLYPH_16X12_SIZE = 96;
constexpr uint16_t GLYPH_16X12_LINES = 12;
// 16x11 digits: 88 bytes each.
constexpr uint16_t STATUS_DIGITS_16X11 = 0x1C70;
constexpr uint16_t DIGIT_16X11_SIZE = 88;
constexpr uint16_t BITMAP_16X11_LINES = 11;
constexpr uint16_t STATUS_GRAPHICS_FILE_SIZE = 0x1FE0;

// 16x12 glyph numbers.
constexpr uint8_t GLYPH_FULL_HEART = 10;
constexpr uint8_t GLYPH_EMPTY_HEART = 11;
constexpr uint8_t GLYPH_FIRST_ITEM = 12;  // items 0-4 are glyphs 12-16
constexpr uint8_t ITEM_COUNT = 5;

// The 16x11 letters of the tally panel are sprites of the sprite bank: sprite 241 + n for
// letter n (A = 0), whose data is a 22-byte mask plane followed by the four planes.
constexpr uint16_t FONT_SPRITE_FIRST = 241;
constexpr uint16_t FONT_SPRITE_MASK_SIZE = 22;
constexpr uint8_t FONT_SPRITE_PERCENT_SIGN = 26;

// ---- places in a video page (offsets added to `draw_page` or `shown_page`) ---------------

constexpr uint16_t STATUS_BAR_PAGE_OFFSET = 0x1B80;     // line 176
constexpr uint16_t STATUS_LIVES_PAGE_OFFSET = 0x1CED;   // line 185, x 40
constexpr uint16_t STATUS_SCORE_PAGE_OFFSET = 0x1CF1;   // line 185, x 72
constexpr uint16_t STATUS_ENERGY_PAGE_OFFSET = 0x1D01;  // line 185, x 200
constexpr uint16_t STATUS_ITEM_BOX_PAGE_OFFSET = 0x1BA1;  // line 176, x 264
constexpr uint16_t TALLY_SCORE_LABEL_PAGE_OFFSET = 0x0230;    // line 14, x 0
constexpr uint16_t TALLY_SCORE_PAGE_OFFSET = 0x023C;          // line 14, x 96
constexpr uint16_t TALLY_PERCENTAGE_LABEL_PAGE_OFFSET = 0x0410;  // line 26, x 0
constexpr uint16_t TALLY_PERCENTAGE_PAGE_OFFSET = 0x0430;        // line 26, x 256
