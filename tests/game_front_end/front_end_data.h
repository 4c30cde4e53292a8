// Synthetic data of our own for the title, the intro cut-scene, the level map, the
// game-over screen and the special screens: pictures known pixel by pixel, palettes, the
// screens' sprites, AnimScripts, circle tables, texts and a demo stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/game_video/status_graphics.h"
#include "tools/sprite_bank/sprite_bank.h"

// ---- AnimScripts and the demo stream ----
// An AnimScript placed at `at`: the frame words, then (loop_to >= 0) a jump word that leads
// back to frame `loop_to`.
std::vector<uint8_t> anim_script(const std::vector<uint16_t>& frames, int loop_to, uint16_t at);
// The demo buffer as a recording leaves it: a few input pairs, the end marker, and the
// level and mode in its last two bytes.
std::vector<uint8_t> demo_stream(uint8_t level, uint8_t mode);

// ---- the intro cut-scene ----
// The player's walk: frames of these sprites, looping; the companion's script counts from
// sprite 312 (its frames 0-2).
extern const std::vector<uint16_t> WALK_FRAMES;
constexpr int WALK_LOOP_TO = 1;
extern const std::vector<uint16_t> COMPANION_FRAMES;
constexpr int COMPANION_LOOP_TO = 0;

// ---- the level map ----
constexpr int PANORAMA_WIDTH = 640;
ColourBitmap panorama_bitmap();
std::vector<uint8_t> panorama_picture();  // four planes of 200 rows of 80 bytes
std::vector<uint8_t> level_map_palette();  // 16 colours
SyntheticSprite marker_sprite();           // 16 x 10, in whole bytes

// ---- the game-over screen ----
ColourBitmap game_over_bitmap();
std::vector<uint8_t> game_over_picture();  // four planes of 200 rows of 40 bytes
std::vector<uint8_t> game_over_palette();
extern const char* const GAME_OVER_WORDS;   // the eight letters
// Signed factors by angle, a cosine and a sine of amplitude 127.
std::vector<uint8_t> circle_x_factors();
std::vector<uint8_t> circle_y_factors();

// ---- the special screens ----
extern const char* const YEAR_NOTICE_TEXTS[5];
extern const char* const SECRET_TEXT_LINES[9];
// The grey picture: 640 x 415; its files: the first (not shown), planes 0 and 1, planes 2
// and 3; and palette registers that send colour c to DAC entry grey_register(c).
constexpr int GREY_WIDTH = 640;
constexpr int GREY_HEIGHT = 415;
ColourBitmap grey_picture_bitmap();
std::vector<std::vector<uint8_t>> grey_picture_files();
std::vector<uint8_t> grey_palette_registers();  // 16 registers and the overscan
