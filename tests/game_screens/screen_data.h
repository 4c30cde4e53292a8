// Synthetic data of our own for the front-end screen tests: a 256-colour picture and its
// palette, the second logo's file with its overlay past 64 KB, a 16-colour planar picture,
// the menus' two-plane background, their 43-glyph font, palette, texts and scan-code table.
// Every picture is also known pixel by pixel, so that a test can say what the screen must
// show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/game_video/status_graphics.h"

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int DAC_ENTRIES = 256;
constexpr int DAC_BYTES = 3 * DAC_ENTRIES;

// ---- 256-colour pictures (VgaPicture: the palette, then 320 x 200 pixel bytes) ----
// The pixel pattern: bands of all 256 DAC indices; `variant` shifts it.
uint8_t vga_picture_pixel(int x, int y, int variant);
std::vector<uint8_t> vga_picture(const std::vector<uint8_t>& palette, int variant);
// A palette whose components cover the fades' edges: 0, 1, 2, odd values, 61 to 63.
std::vector<uint8_t> edge_palette();

// The second logo's file: its picture, then the overlay of 93 rows at offset 10300h.
constexpr int LOGO_OVERLAY_ROWS = 93;
constexpr uint32_t LOGO_OVERLAY_OFFSET = 0x10300;
uint8_t logo_overlay_pixel(int x, int y);
std::vector<uint8_t> second_logo_file(const std::vector<uint8_t>& palette);

// ---- the 16-colour planar picture (PlanarPicture: four planes, then a palette) ----
ColourBitmap planar_picture_bitmap();
std::vector<uint8_t> planar_picture(const std::vector<uint8_t>& palette16);

// ---- the menus ----
// The background: colours 0-3 (planes 0 and 1).
ColourBitmap menu_background_bitmap();
std::vector<uint8_t> menu_background();
// The menu font as the status graphics file holds it: 43 glyphs of 16 x 16 pixels in two
// planes. Rows 2-13 carry the character (colours 0-3); rows 0, 1, 14 and 15, which the
// menus never show, are filled.
constexpr int MENU_FONT_GLYPHS = 43;
ColourBitmap menu_glyph(int g);
std::vector<uint8_t> menu_font();
// The glyph of a character as the menus number them ('0'-'9' 0-9, 'A' onward 10 on).
int menu_glyph_of(char c);
// Sixteen menu colours: bits 0-1 the background, bits 2-3 the text.
std::vector<uint8_t> menu_palette();
// The texts of the menus.
extern const char* const OPTION_HEADING;
extern const char* const MODE0_NAME;
extern const char* const MODE1_NAME;
extern const char* const PASSWORD_PROMPT;
// scan_code_char_table: the digits and 'A'-'F' enter their character, every other key '-'.
std::vector<uint8_t> scan_code_chars();
// The set-1 make code of a hexadecimal digit's key.
uint8_t scan_code_of_digit(int digit);
