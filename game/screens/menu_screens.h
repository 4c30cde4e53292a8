// The menu engine and its two screens (the option menu and the level-code screen): the
// resources they load, the pre-shifted font they build, the display ring, the VGA set-up
// and where their texts stand.
#pragma once

#include <cstdint>

constexpr uint16_t MENU_MUSIC = 1;
constexpr uint16_t MENU_BACKGROUND_RESOURCE = 6;  // a MenuBackground: planes 0 and 1
constexpr uint16_t MENU_BACKGROUND_PLANE_WORDS = 0x0FA0;  // 8000 bytes a plane

// The menu font in the status graphics file: 43 glyphs of two planes of 16 rows of 2
// bytes, glyph after glyph, the first plane first.
constexpr uint16_t MENU_FONT = 0x1FE0;
constexpr uint16_t MENU_FONT_WORDS = 0x0560;
// The pre-shifted font at load_segment:0000: a copy for each of the 8 pixel shifts, glyph g
// at g x 96 in a copy (16 rows of 3 bytes for each plane), then the blank glyph.
constexpr uint16_t MENU_FONT_COPY_SIZE = 0x1080;
constexpr uint8_t MENU_GLYPH_SIZE = 96;
constexpr uint8_t MENU_BLANK_GLYPH = 43;
constexpr uint16_t MENU_BLANK_GLYPH_WORDS = 48;
constexpr uint8_t MENU_FONT_SHIFTS = 8;
constexpr uint16_t MENU_GLYPH_PLANE_GAP = 12;   // from the first plane's row 14 to the second's row 2
constexpr uint16_t MENU_GLYPH_FIRST_ROW = 6;    // row 2 of the first plane: 2 x 3 bytes
constexpr uint16_t MENU_GLYPH_ROWS = 12;        // glyph rows 2-13 are drawn
constexpr uint16_t MENU_TEXT_BELOW = 80;        // a cell is drawn two rows below its position

// The display: an 8 KB ring a plane, every address ANDed with MENU_RING_MASK; rows of 40
// bytes, 200 of them shown, the start moved one byte a column.
constexpr uint16_t MENU_RING_MASK = 0x1FFF;
constexpr uint16_t MENU_ROWS = 200;
constexpr uint16_t MENU_BOB_COPY = 0x1F18;      // the ring's far side: 8192 - 232
constexpr uint8_t MENU_SCROLL_STEP = 4;         // pixels a frame
constexpr uint8_t MENU_BOB_START = 2;
constexpr uint8_t MENU_BOB_SHIFT = 4;

// CRTC and attribute values of the menu screens.
constexpr uint8_t CRTC_HORIZONTAL_DISPLAY_END = 0x01;
constexpr uint8_t CRTC_START_ADDRESS_LOW = 0x0D;
constexpr uint8_t CRTC_MODE_CONTROL = 0x17;
constexpr uint8_t MENU_MODE_CONTROL = 0xE2;     // address bit 13 from the row-scan counter
constexpr uint8_t MENU_DISPLAY_END = 0x26;      // 39 character clocks shown
constexpr uint8_t ATTRIBUTE_PEL_PANNING = 0x13;

// Where the texts stand (byte offsets from the screen's start) and their spacing.
constexpr uint16_t OPTION_HEADING_POS = 0x0C38;
constexpr uint16_t MODE_NAME_POS = 0x1185;
constexpr uint16_t PASSWORD_PROMPT_POS = 0x0AF2;
constexpr uint16_t PASSWORD_FIELD_POS = 0x12C9;
constexpr uint8_t MENU_WIDE_ADVANCE = 4;
constexpr uint8_t MENU_NARROW_ADVANCE = 3;

// Characters of the texts and the code field: '0'-'9', then 'A' onward 7 further on.
constexpr uint8_t CHAR_SPACE = 0x20;
constexpr uint8_t CHAR_DIGIT_0 = 0x30;
constexpr uint8_t DIGIT_LETTER_GAP = 7;         // ':' to '@' lie between '9' and 'A'

// The keys the screens read.
constexpr uint8_t SCAN_CURSOR_UP = 0x48;
constexpr uint8_t SCAN_CURSOR_LEFT = 0x4B;
constexpr uint8_t SCAN_CURSOR_RIGHT = 0x4D;
constexpr uint8_t SCAN_CURSOR_DOWN = 0x50;
constexpr uint8_t KEY_ENTERS_NOTHING = 0x2D;    // '-' in scan_code_char_table
constexpr uint8_t PASSWORD_EMPTY_PLACE = 0x5B;  // '[': an empty place of the code field
constexpr uint16_t PASSWORD_DIGITS = 4;
constexpr uint16_t PASSWORD_REJECTED_FRAMES = 140;

// The hidden access code: what the three last wrong codes mix to.
constexpr uint16_t HIDDEN_MIX_AX = 0x61D7;
constexpr uint16_t HIDDEN_MIX_BX = 0x3F1B;
constexpr uint16_t HIDDEN_MIX_DX = 0x7C09;
