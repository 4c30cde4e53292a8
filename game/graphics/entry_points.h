// Entry IPs of the game's graphics routines (code segment 0130h): the video layer, palettes
// and fades, text and number drawing, the status bar, sprites, the tile ring and its
// drawing, screen transitions and level loading. Callers in every subsystem reach them by
// these names; the comment names the file of game/graphics/ that holds the blocks.
#pragma once

#include <cstdint>

constexpr uint16_t SET_FIXED_PALETTE = 0x0B92;           // palettes.asm
constexpr uint16_t SET_LEVEL_PALETTE = 0x0BA0;           // palettes.asm
constexpr uint16_t SET_DAC16_IF_VGA = 0x0BDC;            // palettes.asm
constexpr uint16_t DRAW_NUMBER5 = 0x0BEF;                // fixed_font_text.asm
constexpr uint16_t DRAW_STRING = 0x0C31;                 // fixed_font_text.asm
constexpr uint16_t DRAW_CHAR = 0x0C3E;                   // fixed_font_text.asm
constexpr uint16_t DRAW_OBJECTS = 0x26FA;                // sprites.asm
constexpr uint16_t LOAD_SPRITE_BANK = 0x2DFA;            // sprite_bank.asm
constexpr uint16_t ENABLE_DISPLAY = 0x3034;              // video_layer.asm
constexpr uint16_t BLANK_DISPLAY = 0x3042;               // video_layer.asm
constexpr uint16_t WIPE_OPEN_FROM_CENTRE = 0x3054;       // transitions.asm
constexpr uint16_t COPY_COLUMN_TO_SHOWN_PAGE = 0x309B;   // transitions.asm
constexpr uint16_t WIPE_CLOSE_BANDS = 0x30C6;            // transitions.asm
constexpr uint16_t CLEAR_BLOCK_16X10 = 0x3131;           // transitions.asm
constexpr uint16_t CLEAR_SHOWN_PAGE = 0x314A;            // transitions.asm
constexpr uint16_t IRIS_CLOSE_ON_PLAYER = 0x316F;        // transitions.asm
constexpr uint16_t CLEAR_SPAN_DRAW_PAGE = 0x32DE;        // transitions.asm
constexpr uint16_t SCROLL_UP_PIXELS = 0x3363;
constexpr uint16_t SCROLL_DOWN_PIXELS = 0x33AD;
constexpr uint16_t SCROLL_LEFT_TILE = 0x3414;
constexpr uint16_t SCROLL_RIGHT_TILE = 0x3435;
constexpr uint16_t DRAW_RING_TILE_ROW = 0x348D;
constexpr uint16_t DRAW_RING_TILE_COLUMN = 0x350C;
constexpr uint16_t COMPUTE_RING_ORIGIN = 0x3588;
constexpr uint16_t REFRESH_TRANSPARENT_TILES = 0x35A1;
constexpr uint16_t ANIMATE_TILES = 0x3668;
constexpr uint16_t OVERLAY_FOREGROUND_TILES = 0x3721;
constexpr uint16_t DRAW_FOREGROUND_TILE = 0x37F7;
constexpr uint16_t UPDATE_RAIN = 0x3922;
constexpr uint16_t COMPOSE_PLAYFIELD = 0x3A27;
constexpr uint16_t SHOW_LEVEL_START = 0x3AF2;
constexpr uint16_t DRAW_TILE_AT_RING_OFFSET = 0x3B77;
constexpr uint16_t DRAW_TILE = 0x3B7B;
constexpr uint16_t DRAW_TILE_CORE = 0x3B88;
constexpr uint16_t COPY_BACKDROP_CELL = 0x3D84;
constexpr uint16_t PLACE_ITEM_TILES = 0x3EAD;            // level/level_objects.asm
constexpr uint16_t LOAD_LEVEL = 0x3ED6;                  // level/load_level.asm
constexpr uint16_t PLACE_CODE_ITEMS = 0x40BD;            // level/level_objects.asm
constexpr uint16_t REBASE_RECORD_SPRITES = 0x414D;       // level/level_objects.asm
constexpr uint16_t REBASE_SCRIPT_SPRITES = 0x4182;       // level/level_objects.asm
constexpr uint16_t BUILD_BLOCK_PATCH_LIST = 0x41CA;      // level/level_objects.asm
constexpr uint16_t BUILD_TILE_MASKS = 0x4232;            // level/load_level.asm
constexpr uint16_t BUILD_TILE_ANIMATION_TABLES = 0x42AF; // level/load_level.asm
constexpr uint16_t LOAD_LEVEL_TILES = 0x4316;            // level/load_level.asm
constexpr uint16_t LOAD_COMMON_TILES = 0x4389;           // level/load_level.asm
constexpr uint16_t DETECT_OR_SET_VIDEO = 0x43D2;         // video_layer.asm
constexpr uint16_t TEST_EGA_PLANES = 0x443F;             // video_layer.asm
constexpr uint16_t SET_VIDEO_MODE = 0x447D;              // video_layer.asm
constexpr uint16_t WAIT_NEXT_RETRACE = 0x44CD;           // video_layer.asm
constexpr uint16_t FLIP_PAGES_AND_WAIT_TICK = 0x44FB;    // video_layer.asm
constexpr uint16_t FLIP_PAGES = 0x4509;                  // video_layer.asm
constexpr uint16_t SET_WRITE_MODE0 = 0x452B;             // video_layer.asm
constexpr uint16_t SET_WRITE_MODE1 = 0x453B;             // video_layer.asm
constexpr uint16_t DRAW_STATUS_BAR = 0x454E;             // status_bar.asm
constexpr uint16_t UPDATE_STATUS_BAR = 0x45AF;           // status_bar.asm
constexpr uint16_t DRAW_ITEM_BOX = 0x46EE;               // status_bar.asm
constexpr uint16_t DRAW_GLYPH_16X12 = 0x473D;            // bitmap_text.asm
constexpr uint16_t DRAW_DIGIT_16X11 = 0x4780;            // bitmap_text.asm
constexpr uint16_t DRAW_FONT_SPRITE_16X11 = 0x47C0;      // bitmap_text.asm
constexpr uint16_t NUMBER_TO_DECIMAL = 0x4803;           // bitmap_text.asm
constexpr uint16_t DRAW_PERCENTAGE_LINE = 0x5139;        // bitmap_text.asm
constexpr uint16_t DRAW_TEXT = 0x5190;                   // bitmap_text.asm
constexpr uint16_t DRAW_TALLY_PANEL = 0x51A3;            // bitmap_text.asm
constexpr uint16_t UPDATE_PALETTE_FADE = 0x6772;         // palette_fade.asm
