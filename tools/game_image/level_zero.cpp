// Level 0 of the synthetic game: the level the attract demo and the scripted play run
// through (game_image.h). From left to right: the start, two items to take, a breakable
// block in the way, an enemy standing on the floor to jump on and strike, a pit that a
// moving platform carries the player over, a door that sends him further right, a
// checkpoint, a second pit that costs a life (or is jumped over), and the exit.
#include <string>
#include <vector>

#include "game/actors/enemy_records.h"
#include "game/actors/item_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tools/enemy_data/enemy_data.h"
#include "tools/game_image/front_end_files.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"

namespace {

constexpr int TILE_PIXELS = 16;
constexpr int FLOOR_ROW = GAME_IMAGE_MAP_ROWS - 1;  // its top is the start's feet line
constexpr int MAP_COLUMNS_USED = 256;
constexpr int FLOOR_TILE = 1, WALL_TILE = 2, COLUMN_TILE = 3;
constexpr int DOOR_TILE = 4;
constexpr int EDGE_TILE = 5;  // the floor's look every 16 columns
// The image's tile classes: the wall, the floor, and the floor the player drops through
// while he asks for a door (walking asks for one): the door's tile.
constexpr int WALL_CLASS = GAME_IMAGE_SIDE_WALL;
constexpr int FLOOR_CLASS = GAME_IMAGE_GROUND_FLOOR;
constexpr int DOOR_FLOOR_CLASS = GAME_IMAGE_GROUND_DOOR;
constexpr uint8_t STANDING_PATROL_SPEED = 0;  // the enemy stands (between its two limits)
constexpr int PATROL_REACH = 8;                // its limits, pixels either side of its place
constexpr uint8_t PATROLLER_HIT_POINTS = 0x10;  // one strike of the first weapon (14h) ends it
constexpr uint8_t NO_RESPAWN = 0x00;  // once killed, the entry is used up
constexpr int PLATFORM_RIGHT = 2;          // direction byte: to the right
constexpr int PLATFORM_TARGET_SPEED = 2;   // pixels a frame
constexpr int PLATFORM_CRUISE_FRAMES = 40; // at full speed, before it turns back
constexpr uint16_t PLATFORM_TARGET_SPEED_AT = PLATFORM_SPEED;      // +7: the target speed word
constexpr uint16_t PLATFORM_TRAVEL_LENGTH_AT = PLATFORM_MOTION;     // +10: frames at full speed
constexpr uint16_t PLATFORM_TRAVEL_COUNT_AT = PLATFORM_MOTION + 2;  // +12
constexpr uint16_t CAMERA_ROW_IN_PLAY = GAME_IMAGE_MAP_ROWS - 11;  // the view's 11 rows end at the floor

std::string number(int v) { return std::to_string(v); }
// A word of a spawn entry's parameters: its two bytes, low first.
std::string word_parameter(int v) { return number(v & 0xFF) + " " + number((v >> 8) & 0xFF); }

// The level block offset of a record's field.
int block_offset(uint16_t list, int record_size, int n, int field) {
  return list - LEVEL_BLOCK + record_size * n + field;
}

std::string floor_columns(int from, int to) {
  std::string line = "map " + number(FLOOR_ROW) + " " + number(from);
  for (int c = from; c < to; ++c) {
    line += ' ';
    line += number(c % 16 == 15 ? EDGE_TILE : FLOOR_TILE);
  }
  return line + "\n";
}

}  // namespace

std::string game_image_level_zero_description() {
  std::string text =
      "# Level 0: a floor with two pits, a wall block to break, an enemy, a platform, a door,\n"
      "# a checkpoint and the exit; a backdrop behind the see-through tile 0.\n"
      "rows " + number(GAME_IMAGE_MAP_ROWS) + "\n"
      "tile 0 own clear\n"
      "tile 1 own solid 6\n"
      "tile 2 own checker 12\n"
      "tile 3 own stripes 4 14\n"
      "tile 4 common 0\n"
      "tile 5 common 1\n"
      "common 0 solid 2\n"
      "common 1 stripes 9 10\n";
  for (int tile : {FLOOR_TILE, WALL_TILE, EDGE_TILE}) {
    text += "ground " + number(tile) + " " + number(FLOOR_CLASS) + "\n";
    text += "side " + number(tile) + " " + number(WALL_CLASS) + "\n";
  }
  text += "ground " + number(DOOR_TILE) + " " + number(DOOR_FLOOR_CLASS) + "\n";
  text += "start " + number(GAME_IMAGE_START_X) + " " + number(GAME_IMAGE_START_Y) + "\n";
  // The file's sprite numbers are the game's own (no rebasing).
  text += "sprite-bases " + number(FIRST_RANGE_SPRITE) + " " + number(SECOND_RANGE_SPRITE) + "\n";
  text += floor_columns(0, GAME_IMAGE_PLATFORM_PIT_COLUMN);
  text += floor_columns(GAME_IMAGE_PLATFORM_PIT_END, GAME_IMAGE_DEATH_PIT_COLUMN);
  text += floor_columns(GAME_IMAGE_DEATH_PIT_END, MAP_COLUMNS_USED);
  text += "map " + number(FLOOR_ROW) + " " + number(GAME_IMAGE_DOOR_COLUMN) + " " + number(DOOR_TILE) + "\n";
  // Striped columns in the backdrop's row band every eight tiles (see-through between).
  for (int c = 4; c < MAP_COLUMNS_USED; c += 8) text += "map 4 " + number(c) + " " + number(COLUMN_TILE) + "\n";
  // The items, at the floor.
  for (int k = 0; k < GAME_IMAGE_LEVEL_ZERO_ITEMS; ++k) {
    text += "bonus " + number(k) + " " + number(GAME_IMAGE_FIRST_ITEM_X + GAME_IMAGE_ITEM_SPACING * k) + " " +
            number(GAME_IMAGE_ITEM_Y) + " " + number(GAME_IMAGE_ITEM_SPRITE) + "\n";
  }
  // Two more beyond the second pit (the restart at the checkpoint forgets the first two).
  for (int k = 0; k < GAME_IMAGE_LEVEL_ZERO_ITEMS; ++k) {
    text += "bonus " + number(GAME_IMAGE_LEVEL_ZERO_ITEMS + k) + " " +
            number(GAME_IMAGE_LAST_ITEMS_X + GAME_IMAGE_ITEM_SPACING * k) + " " + number(GAME_IMAGE_ITEM_Y) + " " +
            number(GAME_IMAGE_ITEM_SPRITE) + "\n";
  }
  const int checkpoint = 2 * GAME_IMAGE_LEVEL_ZERO_ITEMS, exit = checkpoint + 1;
  text += "bonus " + number(checkpoint) + " " + number(GAME_IMAGE_CHECKPOINT_X) + " " + number(GAME_IMAGE_START_Y) +
          " " + number(CHECKPOINT_SPRITE) + "\n";
  text += "bonus " + number(exit) + " " + number(GAME_IMAGE_EXIT_X) + " " + number(GAME_IMAGE_START_Y) + " " +
          number(LEVEL_EXIT_SPRITE) + "\n";
  // The breakable block: one hit drops a reward item from above and takes it away.
  text += "block 0 " + number(WALL_TILE) + " " + number(FLOOR_ROW - 1) + " " + number(GAME_IMAGE_BLOCK_COLUMN) + " " +
          number(GAME_IMAGE_BLOCK_HITS) + "\n";
  // The enemy: a patroller that stands between two limits round its place.
  const int enemy_x = GAME_IMAGE_ENEMY_X;
  text += "enemy " + number(GAME_IMAGE_ENEMY_TYPE) + " " + number(enemy_data_sprite(GAME_IMAGE_ENEMY_TYPE, 0)) + " " +
          number(NO_RESPAWN) + " " + number(PATROLLER_HIT_POINTS) + " 0 " + number(enemy_x) + " " +
          number(GAME_IMAGE_START_Y) + " " + word_parameter(enemy_x - PATROL_REACH) + " " +
          word_parameter(enemy_x + PATROL_REACH) + " 0 " + number(STANDING_PATROL_SPEED) + "\n";
  // The platform over the first pit: it waits for the player, then carries him right.
  text += "platform 0 " + number(GAME_IMAGE_PLATFORM_X) + " " + number(GAME_IMAGE_PLATFORM_Y) + " " +
          number(GAME_IMAGE_PLATFORM_SPRITE) + "\n";
  const int platform = block_offset(PLATFORM_LIST, PLATFORM_RECORD_SIZE, 0, 0);
  text += "byte " + number(platform + PLATFORM_FLAGS) + " " + number(PLATFORM_RIGHT) + "\n";
  text += "word " + number(platform + PLATFORM_TARGET_SPEED_AT) + " " + number(PLATFORM_TARGET_SPEED) + "\n";
  text += "word " + number(platform + PLATFORM_TRAVEL_LENGTH_AT) + " " + number(PLATFORM_CRUISE_FRAMES) + "\n";
  text += "word " + number(platform + PLATFORM_TRAVEL_COUNT_AT) + " 0\n";
  // The door: the floor tile it stands on sends the walking player further right.
  const int door = block_offset(DOOR_LIST, DOOR_RECORD_SIZE, 0, 0);
  text += "word " + number(door + DOOR_TRIGGER) + " " + number(FLOOR_ROW * 256 + GAME_IMAGE_DOOR_COLUMN) + "\n";
  text += "byte " + number(door + DOOR_CAMERA_COLUMN) + " " + number(GAME_IMAGE_DOOR_CAMERA_COLUMN) + "\n";
  text += "byte " + number(door + DOOR_CAMERA_ROW) + " " + number(CAMERA_ROW_IN_PLAY) + "\n";
  text += "byte " + number(door + DOOR_PLAYER_COLUMN) + " " + number(GAME_IMAGE_DOOR_TARGET_COLUMN) + "\n";
  text += "byte " + number(door + DOOR_PLAYER_ROW) + " " + number(FLOOR_ROW) + "\n";
  text += "scroll-limit " + number(GAME_IMAGE_RIGHT_SCROLL_LIMIT) + "\n";
  // A moving block of see-through tiles in the open columns (idle: no trigger), kept in the
  // map patch list.
  text += "moving 0 8 20 2 2 2\n";
  // No roaming boss.
  text += "byte " + number(ROAMING_BOSS + BOSS_STATE - LEVEL_BLOCK) + " 0xFF\n";
  return text;
}

std::vector<GameImageDataPatch> game_image_level_zero_data() {
  auto word_bytes = [](uint16_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
  std::vector<GameImageDataPatch> patches;
  // The points of the pop-ups: the kill's (base 0) and the items' and bounces' (the next).
  patches.push_back({uint16_t(POPUP_POINTS + 2 * GAME_IMAGE_KILL_POPUP), word_bytes(GAME_IMAGE_KILL_POINTS)});
  patches.push_back({uint16_t(POPUP_POINTS + 2 * GAME_IMAGE_ITEM_POPUP), word_bytes(GAME_IMAGE_ITEM_POINTS)});
  patches.push_back({uint16_t(ITEM_POPUP_TABLE + GAME_IMAGE_ITEM_SPRITE - FIRST_RANGE_SPRITE - FIRST_COUNTED_KIND),
                     {uint8_t(GAME_IMAGE_ITEM_POPUP)}});
  // The bonus block's rewards (counted from the kind before the first counted one).
  patches.push_back({uint16_t(ITEM_POPUP_TABLE + GAME_IMAGE_REWARD_SPRITE - FIRST_RANGE_SPRITE - FIRST_COUNTED_KIND),
                     std::vector<uint8_t>(GAME_IMAGE_REWARDS, uint8_t(GAME_IMAGE_ITEM_POPUP))});
  std::vector<uint8_t> bounce;
  for (int n = 0; n < 6; ++n) {
    const std::vector<uint8_t> w = word_bytes(uint16_t(POPUP_FIRST_SPRITE + GAME_IMAGE_ITEM_POPUP));
    bounce.insert(bounce.end(), w.begin(), w.end());
  }
  patches.push_back({BOUNCE_POPUP_TABLE, bounce});
  patches.push_back({KILL_POPUP_COUNT_TABLE, std::vector<uint8_t>(6, 1)});
  // No idle animation: it follows the clock (tick_count), which a level start does not
  // restart, so the attract demo's replay of a recorded level would show the standing
  // player in other frames than the recorded play did. The list ends at its first pair.
  patches.push_back({IDLE_ANIM_WINDOWS, {0xFF, 0xFF, 0xFF, 0xFF}});
  return patches;
}

void game_image_add_level_zero_sprites(std::vector<SyntheticSprite>* bank) {
  std::vector<SyntheticSprite>& b = *bank;
  b[GAME_IMAGE_ITEM_SPRITE] = framed_sprite(12, 12, 6, 13, 15);
  b[POPUP_FIRST_SPRITE + GAME_IMAGE_ITEM_POPUP] = framed_sprite(12, 6, 6, 11, 15);
  b[POPUP_FIRST_SPRITE + GAME_IMAGE_KILL_POPUP] = framed_sprite(12, 6, 6, 10, 15);
  b[CHECKPOINT_SPRITE] = framed_sprite(8, 32, 4, 2, 15);
  b[CHECKPOINT_SPRITE - 1] = framed_sprite(8, 32, 4, 4, 15);  // the checkpoint touched last
  b[LEVEL_EXIT_SPRITE] = framed_sprite(24, 40, 12, 5, 15);
  b[GAME_IMAGE_PLATFORM_SPRITE] = framed_sprite(48, 8, 24, 7, 15);
  for (int k = 0; k < GAME_IMAGE_REWARDS; ++k) b[GAME_IMAGE_REWARD_SPRITE + k] = framed_sprite(14, 14, 7, uint8_t(1 + k), 15);
  b[FIRST_RANGE_SPRITE] = framed_sprite(8, 6, 4, 7, 7);  // a dust puff
  for (int k : {0, 1, 2}) b[enemy_data_sprite(GAME_IMAGE_ENEMY_TYPE, k)] = framed_sprite(24, 24, 12, uint8_t(12 + k), 15);
  for (int k : {6, 7}) b[enemy_data_sprite(GAME_IMAGE_ENEMY_TYPE, k)] = framed_sprite(24, 16, 12, 4, 15);
}
