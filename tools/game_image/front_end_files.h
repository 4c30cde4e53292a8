// Test tooling (never part of the program): the front end's data of the synthetic game, all
// of our own: the two logos (the second with its overlay and the morph's target palette),
// the title, the intro picture and the cut-scene's two scripts, the menu background, font,
// palette, texts and scan-code table, the level map's panorama, marks and palette, the
// game-over picture, letters, carousel scripts and palette, the year notice and the secret
// text, the grey picture's three files, the final picture, the built-in demo stream, and
// the sprites the screens show (the bank of sprite_bank with the front end's numbers added).
// Every picture is known pixel by pixel, so that a test can say what each screen must show.
//
//   front_end_files.cpp
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/game_video/status_graphics.h"
#include "tools/sprite_bank/sprite_bank.h"

struct GameImageFile;

// Bytes the image writes into its data segment at `offset`.
struct DataSegmentBytes {
  uint16_t offset = 0;
  std::vector<uint8_t> bytes;
};

constexpr int GAME_IMAGE_PICTURE_WIDTH = 320;
constexpr int GAME_IMAGE_PICTURE_HEIGHT = 200;
constexpr int GAME_IMAGE_DAC_BYTES = 768;

// ---- 256-colour pictures (VgaPicture: 768 palette bytes, then 320 x 200 DAC indices) ----
// The first logo uses entries 0-15, the title 0-159 (the colours it fades in), the second
// logo 0-254; its overlay (93 rows) lies at 10300h of its file.
uint8_t game_image_first_logo_pixel(int x, int y);
uint8_t game_image_second_logo_pixel(int x, int y);
constexpr int GAME_IMAGE_LOGO_OVERLAY_ROWS = 93;
uint8_t game_image_logo_overlay_pixel(int x, int y);
uint8_t game_image_title_pixel(int x, int y);
uint8_t game_image_final_picture_pixel(int x, int y);
std::vector<uint8_t> game_image_first_logo_palette();
std::vector<uint8_t> game_image_second_logo_palette();
std::vector<uint8_t> game_image_title_palette();
// The morph's target: every component an odd distance of 1 to 15 from the second logo's
// faded-in colour, each odd distance present, so the morph goes on until it reaches it.
std::vector<uint8_t> game_image_morph_target();
// What a fade-in leaves of a target component (rises by 2 from 0 while below the target
// and not above 61).
uint8_t game_image_faded_in(uint8_t target);

// ---- 16-colour pictures ----
ColourBitmap game_image_intro_bitmap();         // PlanarPicture, 320 x 200
std::vector<uint8_t> game_image_intro_palette();  // 16 colours (48 bytes)
ColourBitmap game_image_menu_background_bitmap();  // colours 0-3
ColourBitmap game_image_panorama_bitmap();      // 640 x 200
ColourBitmap game_image_game_over_bitmap();
ColourBitmap game_image_grey_bitmap();          // 640 x 415
std::vector<uint8_t> game_image_level_map_palette();
std::vector<uint8_t> game_image_menu_palette();
std::vector<uint8_t> game_image_game_over_palette();

// ---- the cut-scene, the level map, the game-over screen: sprites and scripts ----
// The player's walk (sprite numbers, the script loops to its second frame) and the
// companion's frames (counted from sprite 312).
extern const std::vector<uint16_t> GAME_IMAGE_WALK_FRAMES;
extern const std::vector<uint16_t> GAME_IMAGE_COMPANION_FRAMES;
// The level map's marker of level n: x in panorama pixels and the stored row (+32).
uint16_t game_image_map_mark_x(int level);
uint16_t game_image_map_mark_row(int level);
extern const char* const GAME_IMAGE_GAME_OVER_LETTERS;  // the two words' eight letters
// The bank: sprite_bank's set, then up to the marker (457) the sprites the front end shows
// at their numbers and a blank 8 x 1 sprite in every other place.
std::vector<SyntheticSprite> game_image_sprites();
// A sprite of one colour with a frame of another and a transparent corner, so that its
// place and its mirroring show; its hotspot at (x_hotspot, height).
SyntheticSprite framed_sprite(int width, int height, uint8_t x_hotspot, uint8_t fill, uint8_t frame);
// The sprites the levels' designs add to the bank (over blank ones): level 0's
// (level_zero.cpp) and the other levels' (levels.cpp).
void game_image_add_level_zero_sprites(std::vector<SyntheticSprite>* bank);
void game_image_add_level_sprites(std::vector<SyntheticSprite>* bank);

// ---- texts ----
extern const char* const GAME_IMAGE_YEAR_NOTICE_TEXTS[5];
extern const char* const GAME_IMAGE_SECRET_TEXT_LINES[9];

// ---- the built-in demo stream (start-up file #1's first 2048 bytes) ----
// Idle through the level map, then right, then left, then the end marker (again at 7FCh,
// where a full recording keeps it); level 0, mode 1.
constexpr uint8_t GAME_IMAGE_DEMO_MODE = 1;
std::vector<uint8_t> game_image_demo_stream();

// The front end's files, unpacked (the image packs them): the logos, the resources 5, 6,
// 8, 11 and 12, the grey picture's three files and the final picture.
std::vector<GameImageFile> game_image_front_end_files();
// The front end's part of the data segment: file names, palettes, texts, scripts, tables.
std::vector<DataSegmentBytes> game_image_front_end_data();
// The menu font (43 glyphs of 16 x 16 in two planes) the image appends to the status
// graphics file, at its offset 1FE0h.
std::vector<uint8_t> game_image_menu_font();
