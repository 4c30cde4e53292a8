// The enemy tests' fixture: the sprite harness (mode 0Dh, the sprite renderer's tables) with
// the synthetic enemy sprites at the level's sprite numbers, the synthetic scripts,
// substitute table, ambush offsets and circle tables in the data segment, a synthetic level
// (its map in a segment of its own, its level block with the tile tables and the spawn
// list), the camera at the map's corner and the player on the floor; the other routines of
// the frame are stand-ins (the bosses' updaters record their calls). Frames run through the
// game's frame loop: each one moves the enemies, draws the sprites, and so on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/actors/enemy_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_sprites/sprite_fixture.h"
#include "tools/enemy_data/enemy_data.h"

constexpr uint16_t ENEMY_TEST_MAP_SEGMENT = 0x5000;
constexpr int ENEMY_TEST_MAP_ROWS = 12;
constexpr uint16_t ENEMY_TEST_FLOOR_Y = 176;  // the top line of row 11, the floor
// Tiles of the test levels: 1 a solid block (wall and floor), 2 a slope whose surface lies
// 12 + column / 3 px below the tile's top, 3 one at 3 - column / 3 px (above the top from
// column 12 on), 4 a floor 5 px below the tile's top.
constexpr uint8_t TILE_SOLID = 1;
constexpr uint8_t TILE_SLOPE_UP = 2;
constexpr uint8_t TILE_SLOPE_DOWN = 3;
constexpr uint8_t TILE_LOW_FLOOR = 4;
constexpr uint16_t PLAYER_TEST_X = 160;

// The types the tests give the flying and hanging behaviours.
constexpr int DROPPER = 5, DIVER = 7, FLYER = 8, SWOOPER = 9, PENDULUM = 10, YOYO = 12;

class EnemyHarness : public SpriteHarness {
 protected:
  void SetUp() override;

  // The level: the floor (row 11, all columns solid) and the description's extra lines. Its
  // level block brings an empty spawn list.
  void load_level(const std::string& extra = "");
  void set_spawn_list(const std::vector<SpawnEntryData>& entries);
  // DS offset of spawn entry n of the list.
  uint16_t entry(int n) const;
  static uint16_t record(int k) { return uint16_t(ENEMY_OBJECTS + ENEMY_RECORD_SIZE * k); }
  // Record k holds the enemy of entry n as a spawn handler and the spawn loop leave it: at
  // (x, y), the entry's start sprite, state 0, standing, its script at the type's first
  // sequence; the entry alive with `flags`.
  void place_enemy(int k, int n, uint16_t x, uint16_t y, uint8_t flags);
  void set_behaviour(int type, uint16_t ip);
  void set_spawn_handler(int type, uint16_t ip);
  // The flying and hanging behaviours at their types.
  void set_flying_and_hanging_behaviours();

  // n frames of the game's frame loop; it stops at the top of the next frame.
  testing::AssertionResult run_frames(int n);
  // One call of update_enemies_and_bosses alone.
  testing::AssertionResult update();

  uint16_t word_of(int k, uint16_t field) const { return ds_word(uint16_t(record(k) + field)); }
  uint8_t byte_of(int k, uint16_t field) const { return ds_byte(uint16_t(record(k) + field)); }
  void set_word_of(int k, uint16_t field, uint16_t v) { set_ds_word(uint16_t(record(k) + field), v); }
  void set_byte_of(int k, uint16_t field, uint8_t v) { set_ds_byte(uint16_t(record(k) + field), v); }
  int16_t x_of(int k) const { return int16_t(word_of(k, SPRITE_OBJECT_X)); }
  int16_t y_of(int k) const { return int16_t(word_of(k, SPRITE_OBJECT_Y)); }
  int16_t vx_of(int k) const { return int16_t(word_of(k, ENEMY_VX)); }
  int16_t vy_of(int k) const { return int16_t(word_of(k, ENEMY_VY)); }
  uint8_t state_of(int k) const { return byte_of(k, ENEMY_STATE); }
  uint16_t sprite_of(int k) const { return word_of(k, SPRITE_OBJECT_SPRITE_WORD); }
  uint8_t entry_byte(int n, uint16_t field) const { return ds_byte(uint16_t(entry(n) + field)); }
  void set_entry_byte(int n, uint16_t field, uint8_t v) { set_ds_byte(uint16_t(entry(n) + field), v); }
  uint16_t entry_word(int n, uint16_t field) const { return ds_word(uint16_t(entry(n) + field)); }
  void set_player(uint16_t x, uint16_t y);

  int frame_loop_passes = 0;  // frames the loop has begun
  std::vector<uint16_t> boss_calls;  // the bosses' updaters, in the order called
  int stop_at_pass = 0;
};
