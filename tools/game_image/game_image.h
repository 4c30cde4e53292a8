// Test tooling (never part of the program): a synthetic game of our own that the emulated PC
// boots like the user's copy, for the end-to-end tests of the translated blocks.
//
// - GRKL.SQZ: an MZ program whose code segment lands at 0130h and data segment at 0B0Fh.
//   The code segment holds the code the game's listings assemble to (game/*/*.asm, with
//   our substitutes where the game's own bytes run in the interpreter), so that every
//   generated block is installed; the variables the game keeps there (the islands) with
//   their start values, `game_vector_table` with its relocated segment words, the byte that
//   draw_objects' block checks, our own small code at the places where the game's own bytes
//   run in the interpreter and no listing stands yet (the failed adapter test, the record
//   copy at the data segment's start), and everywhere else the byte F1h, which raises the
//   invalid-opcode interrupt: so execution that reaches an IP without a block shows. The
//   data segment holds the file names, messages, palettes, sound tables, resource list,
//   sprite tables and level tables at the places the memory picture names, with values of
//   our own. Packed with our Huffman encoder.
// - The data files beside it: start-up files #1-#4, the effects file, the sprite bank, the
//   level file, backdrop, common tiles and the music modules, each packed with our encoders
//   from the fixtures of the routine tests (sprite_bank, level_maker, status graphics,
//   module builder); and the front end's pictures, palettes, texts, scripts and tables
//   (front_end_files.h).
//
//   game_image.cpp, game_image_main.cpp (the `gk-game-image` program)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GameImageFile {
  std::string name;
  std::vector<uint8_t> data;
};

// What the image chooses, for the tests that check the run against it.
constexpr int GAME_IMAGE_LEVEL = 0;                 // the level the title stub starts
constexpr uint8_t GAME_IMAGE_TITLE_MUSIC = 3;       // resource played at start-up and title
constexpr uint8_t GAME_IMAGE_LEVEL_MUSIC = 1;       // resource of level 0's music
constexpr uint16_t GAME_IMAGE_PLAYER_SPRITE = 4;    // the synthetic bank's 32x20 sprite
constexpr int GAME_IMAGE_MAP_ROWS = 12;
constexpr uint16_t GAME_IMAGE_START_X = 48;         // the player's start, world pixels
constexpr uint16_t GAME_IMAGE_START_Y = 176;        // (y at the feet: the floor's top line)
constexpr uint16_t GAME_IMAGE_RIGHT_SCROLL_LIMIT = 118;  // last camera_x the level allows
// Level 0's places (level_zero.cpp), in world pixels or map columns. The first columns hold
// the floor alone: the start's views show the map, the backdrop and the player only.
constexpr int GAME_IMAGE_OPEN_COLUMNS = 28;
constexpr int GAME_IMAGE_OPEN_PIXELS = 16 * GAME_IMAGE_OPEN_COLUMNS;
constexpr int GAME_IMAGE_LEVEL_ZERO_ITEMS = 2;          // counted items at the floor (twice)
constexpr uint16_t GAME_IMAGE_FIRST_ITEM_X = GAME_IMAGE_OPEN_PIXELS + 104;
constexpr uint16_t GAME_IMAGE_ITEM_SPACING = 24;
constexpr uint16_t GAME_IMAGE_ITEM_Y = 170;             // the bob takes it down to 176
constexpr int GAME_IMAGE_BLOCK_COLUMN = GAME_IMAGE_OPEN_COLUMNS + 11;  // on the floor
constexpr uint8_t GAME_IMAGE_BLOCK_HITS = 0x80;         // a bonus block: one hit drops its reward
constexpr int GAME_IMAGE_ENEMY_TYPE = 3;                // a patroller
constexpr uint16_t GAME_IMAGE_ENEMY_X = GAME_IMAGE_OPEN_PIXELS + 320;
constexpr int GAME_IMAGE_PLATFORM_PIT_COLUMN = GAME_IMAGE_OPEN_COLUMNS + 28;  // 6 columns wide
constexpr int GAME_IMAGE_PLATFORM_PIT_END = GAME_IMAGE_PLATFORM_PIT_COLUMN + 6;
constexpr uint16_t GAME_IMAGE_PLATFORM_X = GAME_IMAGE_OPEN_PIXELS + 472;  // its middle
constexpr uint16_t GAME_IMAGE_PLATFORM_Y = 184;         // its top at the floor's
constexpr int GAME_IMAGE_DOOR_COLUMN = GAME_IMAGE_OPEN_COLUMNS + 44;  // a floor tile
constexpr int GAME_IMAGE_DOOR_TARGET_COLUMN = GAME_IMAGE_OPEN_COLUMNS + 80;
constexpr int GAME_IMAGE_DOOR_CAMERA_COLUMN = GAME_IMAGE_DOOR_TARGET_COLUMN - 3;
constexpr uint16_t GAME_IMAGE_CHECKPOINT_X = GAME_IMAGE_OPEN_PIXELS + 1352;
constexpr int GAME_IMAGE_DEATH_PIT_COLUMN = GAME_IMAGE_OPEN_COLUMNS + 90;  // 3 columns wide
constexpr int GAME_IMAGE_DEATH_PIT_END = GAME_IMAGE_DEATH_PIT_COLUMN + 3;
constexpr uint16_t GAME_IMAGE_LAST_ITEMS_X = GAME_IMAGE_OPEN_PIXELS + 1520;  // before the exit
constexpr uint16_t GAME_IMAGE_EXIT_X = GAME_IMAGE_OPEN_PIXELS + 1584;
// Sprites level 0 shows: the items' kinds are the game's (a counted item, the checkpoint,
// the exit, a bonus block's rewards), the platform one of ours.
constexpr uint16_t GAME_IMAGE_ITEM_SPRITE = 0x80;        // a counted item
constexpr uint16_t CHECKPOINT_SPRITE = 0x119;            // 118h: the one touched last
constexpr uint16_t LEVEL_EXIT_SPRITE = 0x117;
constexpr uint16_t FIRST_COUNTED_KIND = 57;              // item_counters' first kind
constexpr uint16_t GAME_IMAGE_PLATFORM_SPRITE = 0x120;
constexpr uint16_t GAME_IMAGE_REWARD_SPRITE = 0x6F;      // to 75h: a bonus block's rewards
constexpr int GAME_IMAGE_REWARDS = 7;
// The pop-ups' points: the kill's pop-up (the spawn entry's base 0) and the items'.
constexpr int GAME_IMAGE_KILL_POPUP = 0;
constexpr int GAME_IMAGE_ITEM_POPUP = 1;
constexpr uint16_t GAME_IMAGE_KILL_POINTS = 200;
constexpr uint16_t GAME_IMAGE_ITEM_POINTS = 100;
// Where the image keeps its own tables in the data segment's free room (after the display
// list, off the game's boss and enemy tables).
constexpr uint16_t GAME_IMAGE_LEVEL_PALETTES = 0x5740;     // 16 DacPalette16, one per level
constexpr uint16_t GAME_IMAGE_RAIN_SCHEDULES = 0x5A40;     // an empty schedule per level, 6 apart
constexpr uint16_t GAME_IMAGE_SLOW_SCROLL_TABLE = 0x5B00;  // 256 bytes
constexpr int GAME_IMAGE_SCROLL_STEPS = 256;               // bytes of each step table
// The game's stack: from its top down to the slow step table's end, 840 bytes, filled with
// GAME_IMAGE_STACK_FILL in the image.
constexpr uint16_t GAME_IMAGE_STACK_TOP = 0x5F48;          // DS offset: the word below it first
constexpr uint16_t GAME_IMAGE_STACK_BOTTOM = GAME_IMAGE_SLOW_SCROLL_TABLE + GAME_IMAGE_SCROLL_STEPS;
constexpr uint8_t GAME_IMAGE_STACK_FILL = 0x5C;

// The camera's two step tables (the one at scroll_step_table, and the slow one that
// slow_scroll_table_ptr names): pixels to scroll for a distance of d pixels (0-255).
int game_image_scroll_step(int d);
int game_image_slow_scroll_step(int d);
// The circle tables at an angle (0-255, a full turn): 127 cos and 127 sin, rounded.
int game_image_circle_x(int angle);
int game_image_circle_y(int angle);

// The file of resource n.
std::string game_image_resource_name(int n);
// The image's levels: 0-9 the main levels, 10-15 the secret ones.
constexpr int GAME_IMAGE_LEVELS = 16;
// Level n's description for the level maker (levels.cpp; level 0, the level the scripted
// play runs through, in level_zero.cpp).
std::string game_image_level_description(int level = GAME_IMAGE_LEVEL);
std::string game_image_level_zero_description();
// Data-segment bytes the levels' designs add to the image (tables the levels' enemies,
// bosses and items read), applied after the image's own tables: level 0's (level_zero.cpp)
// and the other levels' (levels.cpp).
struct GameImageDataPatch {
  uint16_t offset = 0;
  std::vector<uint8_t> bytes;
};
std::vector<GameImageDataPatch> game_image_level_zero_data();
std::vector<GameImageDataPatch> game_image_levels_data();
// Level n's map rows (its description's), and its files' names as the loader makes them.
int game_image_level_rows(int level);
std::string game_image_level_file_name(int level);
std::string game_image_backdrop_file_name(int level);
// The DAC palette of level n (16 colours x 3 six-bit values).
std::vector<uint8_t> game_image_level_palette(int level);
// The music module the two music resources hold: one channel playing a one-shot square
// wave (periods of GAME_IMAGE_MUSIC_SAMPLE_BYTES bytes) at the notes of these period-table
// indices, one every eight rows.
constexpr int GAME_IMAGE_MUSIC_NOTES = 8;
constexpr int GAME_IMAGE_MUSIC_SAMPLE_BYTES = 32;
constexpr int GAME_IMAGE_MUSIC_SAMPLE_LENGTH = 0x6000;
extern const int GAME_IMAGE_MUSIC_PERIODS[GAME_IMAGE_MUSIC_NOTES];
std::vector<uint8_t> game_image_music_module();

// The effects file's effect n: 8-bit samples of a square wave at the card's rate whose
// half period starts at this many samples and grows by one every 64 samples.
int game_image_effect_half_period(int effect);
// The samples of effect n as the effects file holds them (empty for no such effect).
std::vector<uint8_t> game_image_effect(int effect);

// The unpacked MZ program (header and load module), and GRKL.SQZ (it packed).
std::vector<uint8_t> game_image_program();
int game_image_sqz(std::vector<uint8_t>* out);
// GRKL.SQZ and every data file. 0 when something does not pack.
int game_image_files(std::vector<GameImageFile>* files);
// All of them written into the folder `dir`, made first (with the folders above it) when it
// does not exist; 0 with a reason in `error` otherwise.
int game_image_write_folder(const std::string& dir, std::string* error);
