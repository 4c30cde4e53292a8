// The synthetic game's levels 1-15 (game_image.h): small levels, each showing a few of the
// game's objects (items, breakable blocks, platforms, doors, moving blocks), level 5 with
// the arena of its fixed boss behind a door, level 8 with its exit beside the start, level 9
// with the face of its fixed boss in the map; and the data-segment tables these levels
// read (the two bosses' key frames and scripts, the secret levels) and the sprites they show.
// Level 0 is in level_zero.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "game/actors/enemy_records.h"
#include "game/level/level_file.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tools/game_image/front_end_files.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"
#include "tools/enemy_data/enemy_data.h"
#include "tools/sprite_bank/sprite_bank.h"

namespace {

constexpr int TILE_PIXELS = 16;
constexpr int ROWS = 12;
constexpr int FLOOR_ROW = 11;
constexpr int FLOOR_Y = FLOOR_ROW * TILE_PIXELS;  // the feet line on the floor
constexpr int START_X = 48;

// The tiles every level of this file uses: 0 see-through, 1 the floor, 2 a block, 3 a
// column (the three: a floor and a wall, game_data.h's classes), 4 and 5 graphics of the
// common tile file (level 0's, one for all; 5: a door's floor, which the player drops
// through while he asks for a door). 6-10 the level-9 face.
std::string level_tiles() {
  const std::string floor = std::to_string(GAME_IMAGE_GROUND_FLOOR), wall = std::to_string(GAME_IMAGE_SIDE_WALL);
  std::string text =
      "tile 0 own clear\n"
      "tile 1 own solid 5\n"
      "tile 2 own checker 11\n"
      "tile 3 own stripes 3 13\n"
      "tile 4 common 0\n"
      "tile 5 common 1\n";
  for (const char* tile : {"1", "2", "3"}) text += std::string("ground ") + tile + " " + floor + "\nside " + tile + " " + wall + "\n";
  return text + "ground 5 " + std::to_string(GAME_IMAGE_GROUND_DOOR) + "\n";
}
constexpr int FLOOR_TILE = 1;
constexpr int BLOCK_TILE = 2;
constexpr int COLUMN_TILE = 3;
constexpr int DOOR_TILE = 5;

// Item sprites as the game numbers them (the levels' sprite ranges start at the game's own
// numbers, so nothing is rebased).
constexpr uint16_t WEAPON_1_PICKUP = 0xEB;  // weapon 1: the weapon that throws
constexpr uint16_t LEVEL_EXIT = 0x117;
constexpr uint16_t COUNTED_ITEM = 0x80;
constexpr uint16_t ENERGY_ITEM = 0x36;
constexpr uint16_t EXTRA_LIFE = 0xE3;
constexpr uint16_t PLANK_SPRITE = 0x12B;  // a plank
// A level_flags bit other than the camera's: the level-5 boss sleeps until the arena's
// door clears it.
constexpr int LEVEL5_BOSS_IDLE_FLAG = 0x80;

std::string line(const std::string& command, const std::vector<int>& numbers) {
  std::string text = command;
  for (int n : numbers) {
    text += ' ';
    text += std::to_string(n);
  }
  return text + "\n";
}

std::string row_of(int row, int from, int to, int tile) {
  std::string text = "map " + std::to_string(row) + " " + std::to_string(from);
  for (int c = from; c < to; ++c) {
    text += ' ';
    text += std::to_string(tile);
  }
  return text + "\n";
}

// A level's common part: its tiles, the floor over `columns`, a wall column at both ends,
// the start, the camera's limit and no roaming boss.
std::string level_frame(int columns, int scroll_limit, int start_y = FLOOR_Y) {
  std::string text = "rows " + std::to_string(ROWS) + "\n" + level_tiles();
  text += "sprite-bases " + std::to_string(FIRST_RANGE_SPRITE) + " " + std::to_string(SECOND_RANGE_SPRITE) + "\n";
  text += row_of(FLOOR_ROW, 0, columns, FLOOR_TILE);
  for (int r = 0; r < FLOOR_ROW; ++r) {
    text += line("map", {r, 0, COLUMN_TILE});
    text += line("map", {r, columns - 1, COLUMN_TILE});
  }
  text += line("start", {START_X, start_y});
  text += line("scroll-limit", {scroll_limit});
  text += line("byte", {ROAMING_BOSS + BOSS_STATE - LEVEL_BLOCK, 0xFF});
  return text;
}

// Door record n: the player's feet tile (row, column) asks, and he lands at (to_row,
// to_column) with the view's top-left tile at (camera_row, camera_column).
std::string door(int n, int row, int column, int camera_column, int camera_row, int to_column, int to_row,
                 int freeze) {
  const int at = DOOR_LIST + DOOR_RECORD_SIZE * n - LEVEL_BLOCK;
  return line("word", {at + DOOR_TRIGGER, row * 256 + column}) +
         line("byte", {at + DOOR_CAMERA_COLUMN, camera_column}) + line("byte", {at + DOOR_CAMERA_ROW, camera_row}) +
         line("byte", {at + DOOR_PLAYER_COLUMN, to_column}) + line("byte", {at + DOOR_PLAYER_ROW, to_row}) +
         line("byte", {at + DOOR_CAMERA_FREEZE, freeze});
}

// Every door record that the level does not use: a trigger no player position gives.
std::string no_doors(int from) {
  std::string text;
  for (int n = from; n < DOOR_COUNT; ++n) {
    text += line("word", {DOOR_LIST + DOOR_RECORD_SIZE * n - LEVEL_BLOCK + DOOR_TRIGGER, NO_RECORD});
  }
  return text;
}

std::string bonus(int n, int x, int y, uint16_t sprite) { return line("bonus", {n, x, y, sprite}); }

// ---- level 5: a door into the arena of the level's fixed boss ----

// The arena: columns 40-59, the view's left column 40; the player lands at column 43.
constexpr int ARENA_COLUMN = 40;
constexpr int ARENA_COLUMNS = 20;
constexpr int ARENA_LANDING_COLUMN = 43;
constexpr int LEVEL5_DOOR_COLUMN = 12;

std::string level_five() {
  std::string text = level_frame(ARENA_COLUMN + ARENA_COLUMNS, ARENA_COLUMN);
  // The wall between the start room and the arena.
  for (int r = 0; r < FLOOR_ROW; ++r) text += line("map", {r, ARENA_COLUMN - 1, COLUMN_TILE});
  text += line("flags", {LEVEL5_BOSS_IDLE_FLAG});
  text += bonus(0, 96, FLOOR_Y, WEAPON_1_PICKUP);
  text += bonus(1, 144, FLOOR_Y - 24, COUNTED_ITEM);
  text += door(0, FLOOR_ROW, LEVEL5_DOOR_COLUMN, ARENA_COLUMN, 0, ARENA_LANDING_COLUMN, FLOOR_ROW, 1);
  text += no_doors(1);
  text += line("map", {FLOOR_ROW, LEVEL5_DOOR_COLUMN, DOOR_TILE});
  return text;
}

// ---- level 8: the exit beside the start ----

std::string level_eight() {
  std::string text = level_frame(20, 0);
  text += bonus(0, 112, FLOOR_Y, LEVEL_EXIT);
  text += no_doors(0);
  return text;
}

// ---- level 9: the boss's face in the map's top rows ----

// The face: frame n is the 6 x 7 tiles from map row 0, column 14h + 6n; frame 0 calm, 1
// hurt, 2 beaten. The boss paints it into the view's columns 12-17, rows 0-6.
constexpr int FACE_FIRST_COLUMN = 0x14;
constexpr int FACE_COLUMNS = 6;
constexpr int FACE_ROWS = 7;
constexpr int FACE_FRAMES = 3;
constexpr int FACE_SKIN = 6, FACE_EYE = 7, FACE_MOUTH = 8, FACE_SHUT_EYE = 9, FACE_BEATEN = 10;
const char* const FACE_TILES =
    "tile 6 own solid 13\n"
    "tile 7 own solid 15\n"
    "tile 8 own stripes 4 12\n"
    "tile 9 own checker 8\n"
    "tile 10 own stripes 8 7\n";
// The level-9 floor: row 6, the player's feet at y 96; his thrown weapon rises into the
// face's hit box (rows 1Eh-4Fh).
constexpr int LEVEL9_FLOOR_ROW = 6;
constexpr int LEVEL9_FLOOR_Y = LEVEL9_FLOOR_ROW * TILE_PIXELS;
// The player starts a step left of the weapon that throws, a short throw left of the face's
// hit box (x B9h-EAh): the thrown weapon rises through it.
constexpr int LEVEL9_START_X = 112;

int face_tile(int frame, int row, int column) {
  const int skin = frame == 2 ? FACE_BEATEN : FACE_SKIN;
  if (row == 2 && (column == 1 || column == 4)) return frame == 0 ? FACE_EYE : FACE_SHUT_EYE;
  if (row == 5 && column >= 1 && column <= 4) return FACE_MOUTH;
  return skin;
}

std::string level_nine() {
  std::string text = "rows " + std::to_string(ROWS) + "\n" + level_tiles() + FACE_TILES;
  text += "sprite-bases " + std::to_string(FIRST_RANGE_SPRITE) + " " + std::to_string(SECOND_RANGE_SPRITE) + "\n";
  // The room: the view alone (the camera stays at column 0, where the face is painted),
  // floor at row 5 and solid ground below it.
  for (int r = LEVEL9_FLOOR_ROW; r < ROWS; ++r) text += row_of(r, 0, 20, FLOOR_TILE);
  for (int r = 0; r < LEVEL9_FLOOR_ROW; ++r) {
    text += line("map", {r, 0, COLUMN_TILE});
    text += line("map", {r, 19, COLUMN_TILE});
  }
  for (int frame = 0; frame < FACE_FRAMES; ++frame) {
    for (int r = 0; r < FACE_ROWS; ++r) {
      std::string row = "map " + std::to_string(r) + " " + std::to_string(FACE_FIRST_COLUMN + FACE_COLUMNS * frame);
      for (int c = 0; c < FACE_COLUMNS; ++c) {
        row += ' ';
        row += std::to_string(face_tile(frame, r, c));
      }
      text += row + "\n";
    }
  }
  text += line("start", {LEVEL9_START_X, LEVEL9_FLOOR_Y});
  text += line("scroll-limit", {0});
  text += line("byte", {ROAMING_BOSS + BOSS_STATE - LEVEL_BLOCK, 0xFF});
  text += bonus(0, LEVEL9_START_X + 24, LEVEL9_FLOOR_Y, WEAPON_1_PICKUP);
  text += no_doors(0);
  return text;
}

// The roaming boss (level 7): a body of five parts whose anchor shows one of two frames; the
// torso hangs on the anchor, the target (where weapons hurt it), the guard and the contact
// part on the torso. Its scripts show the two frames (a frame byte and a jump back to it);
// its variables start on the first script, so the frame of its first coming into range
// (which keeps the script left from before) shows a frame of its own.
constexpr int ROAMING_PARTS = 5;
constexpr int ROAMING_FRAMES = 2;
constexpr uint16_t ROAMING_ANCHOR_SPRITE = 0x1A5;  // and 0x1A6
constexpr uint16_t ROAMING_TORSO_SPRITE = 0x1A7;
constexpr uint16_t ROAMING_TARGET_SPRITE = 0x1A8;
constexpr uint16_t ROAMING_GUARD_SPRITE = 0x1A9;
constexpr uint16_t ROAMING_CONTACT_SPRITE = 0x1AA;
constexpr uint16_t BOSS_FRAME_SIZE = 20;
constexpr uint16_t PART_OFFSET_SIZE = 6;
// The offsets: the torso 24 pixels above the anchor's feet, the target on it, the guard in
// front, the contact part below.
struct PartOffset {
  uint16_t anchor = 0, carried = 0;
  int8_t dx = 0, dy = 0;
};
const PartOffset ROAMING_OFFSETS[] = {
    {ROAMING_ANCHOR_SPRITE, ROAMING_TORSO_SPRITE, 0, -24},
    {uint16_t(ROAMING_ANCHOR_SPRITE + 1), ROAMING_TORSO_SPRITE, 2, -26},
    {ROAMING_TORSO_SPRITE, ROAMING_TARGET_SPRITE, 0, -20},
    {ROAMING_TORSO_SPRITE, ROAMING_GUARD_SPRITE, 16, 0},
    {ROAMING_TORSO_SPRITE, ROAMING_CONTACT_SPRITE, -12, 20},
};
// The script starts the state machine names (A427-A480), and the frame each shows.
const uint16_t ROAMING_SCRIPT_STARTS[] = {0xA427, 0xA434, 0xA43B, 0xA45E, 0xA460, 0xA462,
                                          0xA464, 0xA46B, 0xA470, 0xA475, 0xA47E, 0xA480};
constexpr uint8_t ROAMING_BOB = 0x40;  // a frame byte's bob flag
constexpr uint8_t JUMP_BACK_ONE = 0xFF;
constexpr int ROAMING_LEVEL = 7;
constexpr int ROAMING_X = 300, ROAMING_X_MIN = 200, ROAMING_X_MAX = 560;
constexpr int ROAMING_LEAP_REACH = 2;       // * 50h pixels
constexpr int ROAMING_HIT_POINTS = 0x50;

// The roaming boss's record: its stretch of the level, leap reach, hit points, state 0
// (waiting) and where it stands.
std::string roaming_boss() {
  const int at = ROAMING_BOSS - LEVEL_BLOCK;
  return line("word", {at + BOSS_X_MINIMUM, ROAMING_X_MIN}) + line("word", {at + BOSS_X_MAXIMUM, ROAMING_X_MAX}) +
         line("byte", {at + BOSS_LEAP, ROAMING_LEAP_REACH}) + line("word", {at + BOSS_HIT_POINTS, ROAMING_HIT_POINTS}) +
         line("byte", {at + BOSS_STATE, 0}) + line("word", {at + BOSS_X, ROAMING_X}) + line("word", {at + BOSS_Y, FLOOR_Y});
}

// ---- enemies: one of each type the game's dispatch tables drive, over the other levels ----

// The types (the index into the behaviour and spawn handler tables of the code segment) and
// what their entries hold: where they come in (a point, or a tile box around the start for
// the handlers that spawn by the player's tile), their flags and their parameter bytes.
struct EnemyDesign {
  int type = 0;
  const char* kind = "";
  int box = 0;     // 1: +9 to +0Ch are a tile box
  int height = 0;  // pixels above the floor
  uint8_t flags = 0;
  std::vector<int> parameters;
};
constexpr uint8_t WALKER_FLAGS = SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_MAY_RESPAWN | SPAWN_FLAG_MAP_COLLISION;
constexpr uint8_t FLYER_FLAGS = SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_MAY_RESPAWN;
// Flyers come in 64 pixels above the floor; the diver, which comes only while the player is
// 180 to 360 pixels lower, 200 above it (over the map's top).
constexpr int FLYER_HEIGHT = 64;
constexpr int DIVER_HEIGHT = 200;
const EnemyDesign ENEMY_DESIGNS[ENEMY_DATA_TYPES] = {
    {0, "charger: runs at the player", 0, 0, WALKER_FLAGS, {3}},
    {1, "leaper: leaps at him", 0, 0, WALKER_FLAGS, {3, 4, 2}},
    {2, "hopper: from above when he is in its box", 1, 0, WALKER_FLAGS, {0x20}},
    {3, "patroller: between two x", 0, 0, WALKER_FLAGS, {0xA0, 0, 0x60, 1, 0, 0x10, 0x10}},
    {4, "jumper: jumps when he is near", 0, 0, WALKER_FLAGS, {5, 4, 2, 3}},
    {5, "diver: dives when he is below", 0, DIVER_HEIGHT, FLYER_FLAGS, {3, 0x20}},
    {6, "flyer: wanders toward him", 0, FLYER_HEIGHT, FLYER_FLAGS, {3, 2, 0x20}},
    {7, "swooper", 0, FLYER_HEIGHT, FLYER_FLAGS, {3, 2, 3}},
    {8, "pendulum: swings on its thread", 0, FLYER_HEIGHT, FLYER_FLAGS, {0x30, 0x20, 0, 2}},
    {9, "dropper: drops when he is near", 0, FLYER_HEIGHT, FLYER_FLAGS, {3}},
    {10, "yo-yo: up and down its thread", 0, FLYER_HEIGHT, FLYER_FLAGS, {0x40, 2}},
    {11, "standing still", 0, 0, WALKER_FLAGS, {}},
    {12, "faller: comes up out of the ground near him", 1, 0, WALKER_FLAGS, {}},
};
constexpr int ENEMY_HIT_POINTS = 0x10;
constexpr int ENEMY_FIRST_X = 220;  // pixels: the first enemy of a level, the second 80 on
constexpr int ENEMY_SPACING = 80;
// The tile box around the start: columns 0-30, rows 0-11.
constexpr int BOX_COLUMNS = 30;

std::string enemy(const EnemyDesign& e, int x) {
  const int at_x = e.box ? 0 : x;  // column 0, row 0
  const int at_y = e.box ? (BOX_COLUMNS | FLOOR_ROW << 8) : uint16_t(FLOOR_Y - e.height);
  std::vector<int> numbers = {e.type, enemy_data_sprite(e.type, 0), e.flags, ENEMY_HIT_POINTS, 0, at_x, at_y};
  numbers.insert(numbers.end(), e.parameters.begin(), e.parameters.end());
  return line("enemy", numbers);
}

// The levels that hold enemies, and the two types each holds.
const int ENEMY_LEVELS[] = {1, 2, 3, 4, 6, 7, 10, 11, 12, 13, 14, 15};

std::string enemies_of(int level) {
  std::string text;
  int n = 0;
  for (int l : ENEMY_LEVELS) {
    if (l == level) {
      for (int k = 0; k < 2; ++k) text += enemy(ENEMY_DESIGNS[(2 * n + k) % ENEMY_DATA_TYPES], ENEMY_FIRST_X + ENEMY_SPACING * k);
    }
    n += 1;
  }
  return text;
}

// ---- the other levels: a few objects each ----

std::string level_with_objects(int level) {
  std::string text = level_frame(40, 20);
  text += no_doors(0);
  text += enemies_of(level);
  if (level == ROAMING_LEVEL) text += roaming_boss();
  switch (level % 5) {
    case 1:  // items to take and blocks to break
      for (int k = 0; k < 4; ++k) text += bonus(k, 96 + 32 * k, FLOOR_Y - 8, uint16_t(COUNTED_ITEM + k));
      text += bonus(4, 240, FLOOR_Y - 8, ENERGY_ITEM);
      text += line("block", {0, BLOCK_TILE, FLOOR_ROW - 1, 18});
      text += line("block", {1, BLOCK_TILE, FLOOR_ROW - 4, 18});
      break;
    case 2:  // platforms over the floor
      text += line("platform", {0, 160, FLOOR_Y - 48, PLANK_SPRITE});
      text += line("platform", {1, 288, FLOOR_Y - 80, PLANK_SPRITE});
      text += bonus(0, 288, FLOOR_Y - 100, EXTRA_LIFE);
      break;
    case 3:  // a moving block in a gap of the floor
      text += line("moving", {0, FLOOR_ROW - 2, 16, 2, 2, 3});
      text += line("map", {FLOOR_ROW - 2, 16, BLOCK_TILE, BLOCK_TILE});
      text += line("map", {FLOOR_ROW - 1, 16, BLOCK_TILE, BLOCK_TILE});
      text += bonus(0, 260, FLOOR_Y - 8, COUNTED_ITEM);
      break;
    case 4:  // a door to the level's far end and one back
      text += door(0, FLOOR_ROW, 10, 20, 0, 30, FLOOR_ROW, 0);
      text += door(1, FLOOR_ROW, 34, 0, 0, 4, FLOOR_ROW, 0);
      text += line("map", {FLOOR_ROW, 10, DOOR_TILE});
      text += line("map", {FLOOR_ROW, 34, DOOR_TILE});
      text += bonus(0, 560, FLOOR_Y - 8, COUNTED_ITEM);
      break;
    default:  // columns to jump and the exit at the far end
      for (int c = 8; c < 36; c += 8) text += line("map", {FLOOR_ROW - 1, c, COLUMN_TILE});
      text += bonus(0, 600, FLOOR_Y, LEVEL_EXIT);
      break;
  }
  return text;
}

// The level-5 boss's body: slots 103-107 (part k = slot - 103), each standing on the arena's
// floor or above it, right of where the door puts the player. Slot 103 is the first phase's
// weak part, 105 the second's, 107 the third's; they stand where the player's thrown weapon
// flies.
constexpr int LEVEL5_PARTS = 5;
constexpr int LEVEL5_GROUP0_FRAMES = 3;
constexpr int LEVEL5_GROUP_FRAMES = 4;  // three beat frames and the hurt pose
constexpr uint16_t LEVEL5_PART_SPRITE = 0x1A0;  // after the enemies' sprites
const int LEVEL5_PART_WIDTH[LEVEL5_PARTS] = {32, 48, 24, 32, 48};
const int LEVEL5_PART_HEIGHT[LEVEL5_PARTS] = {96, 32, 96, 24, 80};
const int LEVEL5_PART_X[LEVEL5_PARTS] = {740, 770, 748, 800, 736};
const int LEVEL5_PART_Y[LEVEL5_PARTS] = {FLOOR_Y, 90, FLOOR_Y, FLOOR_Y, FLOOR_Y};
constexpr int LEVEL5_FIRST_SLOT = 103;
constexpr int LEVEL5_GROUP2_SLOT = 106;   // slots 106 and 107
constexpr int LEVEL5_GROUP2_SINK = 100;   // pixels: under the floor
constexpr uint16_t MINION_SPRITE = 0x1B3;  // and + 1, + 2 swinging right and left

struct BossPart {
  uint16_t x = 0, y = 0, sprite = 0;
};

// Slot `slot` in key frame f: the idle and beat frames lift the part a little, the hurt
// pose pulls it back. Group 2 stamps up out of the ground: its parts stand on the floor in
// its second beat frame and the hurt pose only, and lie under the floor, where neither the
// held weapon nor the thrown one (which rises) reaches, in the other two. The weapons are
// tested against the parts as placed before the frame's beat, and the end of a hurt flash
// lowers the group's frame by one (in the last phase, which has no hurt pose, from the frame
// the beat left); so a hit in the last phase comes only with the frame at 1 before the beat
// (1 or 2 after it), and the flash's end never takes the frame below the table.
BossPart level5_part(int slot, int f) {
  const int k = slot - LEVEL5_FIRST_SLOT;
  const int hurt = f == LEVEL5_GROUP_FRAMES - 1 && k > 0;
  const int group2_sunk = (f == 0 || f == 2) && slot >= LEVEL5_GROUP2_SLOT;
  const int y = group2_sunk ? LEVEL5_PART_Y[k] + LEVEL5_GROUP2_SINK : LEVEL5_PART_Y[k] - (hurt ? 0 : 4 * f);
  return {uint16_t(LEVEL5_PART_X[k] + (hurt ? 6 : 0)), uint16_t(y), uint16_t(LEVEL5_PART_SPRITE + k)};
}

// The level-9 boss's scripts (bytes: a face frame, or a command, or a jump back), in the
// room its tables leave them around its variables.
constexpr uint16_t BOSS9_LIST_ENTRY_SIZE = 4;
constexpr uint16_t BOSS9_CALM_SCRIPT = 0xA51B;   // after the boss's variables
constexpr uint16_t BOSS9_THROW_SCRIPT = 0xA523;
constexpr uint16_t BOSS9_CALM_LOOPS = 8;
constexpr int BOSS9_CALM_FRAMES = 7;
constexpr int BOSS9_HURT_SCRIPT_BYTES = BOSS9_FOURTH_HIT_SCRIPT - BOSS9_HURT_SCRIPT;
constexpr uint8_t BOSS9_THROW = 0xFF;  // a missile from the face
constexpr uint8_t BOSS9_SOUND = 0xFD;
constexpr uint16_t BOSS9_THROWN_MISSILE = 0x1CA;
constexpr uint16_t BOSS9_DROPPED_MISSILE = 0x1CB;
constexpr uint8_t LEVEL9_SECRET_LEVEL = 15;

// `commands`, then face frame `frame` `frames` times, then the jump back to the first frame
// byte (the commands run once: the script's stored place moves past them with the first
// frame).
std::vector<uint8_t> boss9_looping_script(const std::vector<uint8_t>& commands, uint8_t frame, int frames) {
  std::vector<uint8_t> script = commands;
  for (int k = 0; k < frames; ++k) script.push_back(frame);
  script.push_back(uint8_t(0x100 - frames));
  return script;
}

// Sprites the bosses and items show.
constexpr uint16_t SECRET_EXIT_SPRITE = 0x137;
constexpr uint16_t POWER_SET_PIECE = 0x63;
constexpr uint16_t THROWN_ENERGY_UNIT = 0x46;
constexpr int BLANK_WIDTH = 8, BLANK_HEIGHT = 1;

}  // namespace

std::string game_image_level_description(int level) {
  switch (level) {
    case 0: return game_image_level_zero_description();
    case 5: return level_five();
    case 8: return level_eight();
    case 9: return level_nine();
    default: return level_with_objects(level);
  }
}

std::vector<GameImageDataPatch> game_image_levels_data() {
  std::vector<GameImageDataPatch> patches;
  auto words = [&](uint16_t at, const std::vector<uint16_t>& values) {
    GameImageDataPatch patch{at, {}};
    for (uint16_t v : values) {
      patch.bytes.push_back(uint8_t(v));
      patch.bytes.push_back(uint8_t(v >> 8));
    }
    patches.push_back(patch);
  };
  auto bytes = [&](uint16_t at, const std::vector<uint8_t>& values) { patches.push_back({at, values}); };
  auto triple = [](const BossPart& p) { return std::vector<uint16_t>{p.x, p.y, p.sprite}; };

  // The level-5 boss's key frames: group 0 (slot 103) by its idle frame; groups 1 and 2
  // (slots 105 and 104, 107 and 106) by their beat frame, the fourth their hurt pose.
  for (int f = 0; f < LEVEL5_GROUP0_FRAMES; ++f) {
    words(uint16_t(BOSS5_GROUP0_FRAMES + BOSS_PART_TRIPLE_SIZE * f), triple(level5_part(103, f)));
  }
  for (int f = 0; f < LEVEL5_GROUP_FRAMES; ++f) {
    const uint16_t entry = uint16_t(2 * BOSS_PART_TRIPLE_SIZE * f);
    std::vector<uint16_t> group1 = triple(level5_part(105, f)), group2 = triple(level5_part(107, f));
    const std::vector<uint16_t> second1 = triple(level5_part(104, f)), second2 = triple(level5_part(106, f));
    group1.insert(group1.end(), second1.begin(), second1.end());
    group2.insert(group2.end(), second2.begin(), second2.end());
    words(uint16_t(BOSS5_GROUP1_FRAMES + entry), group1);
    words(uint16_t(BOSS5_GROUP2_FRAMES + entry), group2);
  }

  // The level-9 boss's script list and scripts.
  words(BOSS9_SCRIPT_LIST, {BOSS9_CALM_SCRIPT, BOSS9_CALM_LOOPS, BOSS9_THROW_SCRIPT, 1, NO_RECORD,
                            uint16_t(-2 * BOSS9_LIST_ENTRY_SIZE)});
  bytes(BOSS9_CALM_SCRIPT, boss9_looping_script({}, 0, BOSS9_CALM_FRAMES));
  bytes(BOSS9_THROW_SCRIPT, boss9_looping_script({BOSS9_THROW}, 0, BOSS9_CALM_FRAMES));
  bytes(BOSS9_HURT_SCRIPT, boss9_looping_script({}, 1, BOSS9_HURT_SCRIPT_BYTES - 1));
  bytes(BOSS9_FOURTH_HIT_SCRIPT, boss9_looping_script({BOSS9_SOUND}, 1, BOSS9_HURT_SCRIPT_BYTES - 2));

  // The roaming boss's frames, offsets and scripts, and its variables' start.
  for (int f = 0; f < ROAMING_FRAMES; ++f) {
    const uint16_t at = uint16_t(BOSS_FRAME_TABLE + BOSS_FRAME_SIZE * f);
    words(at, {uint16_t(ROAMING_ANCHOR_SPRITE + f), ROAMING_TORSO_SPRITE, ROAMING_TARGET_SPRITE, ROAMING_GUARD_SPRITE,
               ROAMING_CONTACT_SPRITE});
    // Slot 103 (drawn last, on top) gets the target, then the guard, the contact part, the
    // torso and the anchor.
    std::vector<uint16_t> order;
    for (int part : {2, 3, 4, 1, 0}) order.push_back(uint16_t(BOSS_PART_TRIPLES + BOSS_PART_TRIPLE_SIZE * part));
    words(uint16_t(at + 2 * ROAMING_PARTS), order);
  }
  for (size_t n = 0; n < std::size(ROAMING_OFFSETS); ++n) {
    const PartOffset& o = ROAMING_OFFSETS[n];
    GameImageDataPatch patch{uint16_t(PART_OFFSET_TABLE + PART_OFFSET_SIZE * n), {}};
    patch.bytes = {uint8_t(o.anchor), uint8_t(o.anchor >> 8), uint8_t(o.carried), uint8_t(o.carried >> 8),
                   uint8_t(o.dx), uint8_t(o.dy)};
    patches.push_back(patch);
  }
  for (size_t n = 0; n < std::size(ROAMING_SCRIPT_STARTS); ++n) {
    const uint8_t frame = uint8_t((n % ROAMING_FRAMES) | (n % 3 == 2 ? ROAMING_BOB : 0));
    bytes(ROAMING_SCRIPT_STARTS[n], {frame, JUMP_BACK_ONE});
  }
  words(ROAMING_BOSS_SCRIPT_MEMO, {ROAMING_SCRIPT_STARTS[0]});
  words(ROAMING_BOSS_SCRIPT_POS, {ROAMING_SCRIPT_STARTS[0], ROAMING_SCRIPT_STARTS[0]});

  // Level 9's secret exit (the boss's reward) leads to the last secret level.
  bytes(uint16_t(SECRET_LEVEL_TABLE + 9), {LEVEL9_SECRET_LEVEL});
  return patches;
}

void game_image_add_level_sprites(std::vector<SyntheticSprite>* bank) {
  // The two boss missiles lie past the bank's last sprite: the bank grows to hold them (the
  // size table has room for them and its end entry).
  SyntheticSprite blank;
  blank.width = BLANK_WIDTH;
  blank.height = BLANK_HEIGHT;
  blank.colours.assign(BLANK_WIDTH, 0);
  if (bank->size() < size_t(BOSS9_DROPPED_MISSILE + 1)) bank->resize(size_t(BOSS9_DROPPED_MISSILE + 1), blank);
  int seed = 1;
  auto put = [&](uint16_t n, int width, int height, uint8_t x_hotspot) {
    SyntheticSprite& sprite = (*bank)[n];
    const int blank = sprite.width == BLANK_WIDTH && sprite.height == BLANK_HEIGHT;
    if (blank) sprite = synthetic_sprite(width, height, x_hotspot, uint8_t(height), seed);
    seed += 1;
  };
  for (int k = 0; k < LEVEL5_PARTS; ++k) {
    put(uint16_t(LEVEL5_PART_SPRITE + k), LEVEL5_PART_WIDTH[k], LEVEL5_PART_HEIGHT[k], uint8_t(LEVEL5_PART_WIDTH[k] / 2));
  }
  for (int k = 0; k < 3; ++k) put(uint16_t(MINION_SPRITE + k), 16, 16, 8);
  put(BOSS9_THROWN_MISSILE, 12, 12, 6);
  put(BOSS9_DROPPED_MISSILE, 12, 12, 6);
  put(BOSS_BAR_SPRITE, 4, 8, 0);
  put(SECRET_EXIT_SPRITE, 16, 16, 8);
  put(WEAPON_1_PICKUP, 16, 16, 8);
  put(LEVEL_EXIT, 16, 32, 8);
  put(POWER_SET_PIECE, 16, 16, 8);
  put(THROWN_ENERGY_UNIT, 8, 8, 4);
  for (int k = 0; k < 4; ++k) put(uint16_t(COUNTED_ITEM + k), 12, 12, 6);
  put(ENERGY_ITEM, 10, 10, 5);
  put(EXTRA_LIFE, 14, 14, 7);
  put(PLANK_SPRITE, 48, 8, 24);
  const int roaming_sizes[ROAMING_PARTS + 1][2] = {{40, 24}, {40, 22}, {32, 28}, {20, 20}, {12, 24}, {24, 12}};
  for (int k = 0; k <= ROAMING_PARTS; ++k) {
    put(uint16_t(ROAMING_ANCHOR_SPRITE + k), roaming_sizes[k][0], roaming_sizes[k][1], uint8_t(roaming_sizes[k][0] / 2));
  }
}
