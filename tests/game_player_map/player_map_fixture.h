// The fixture of the player's frame, map collision and tile handler tests: the harness with
// the synthetic player's tables (tools/player_data: states, scripts, the tile handler run,
// the part sprites, the sprites' heights), a level of gk-level-make's description language
// in the map segment and the level block, stand-ins for the callees that are not ours (the
// secret-text keys, the sound effect, the projectile slot search, the look-ahead scrolls),
// and the keys as the game's keyboard handler keeps them or through the keyboard
// controller itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/level/level_file.h"
#include "game/memory_picture.h"
#include "tests/support/game_harness.h"
#include "tools/level_maker/level_maker.h"
#include "tools/player_data/player_data.h"

constexpr uint16_t PLAYER_MAP_SEGMENT = 0x3000;
constexpr int TILE = 16;  // pixels

// The test levels' tiles; their classes are in every level (player_map_fixture.cpp).
constexpr uint8_t OPEN = 0;
constexpr uint8_t BLOCK = 0x01;      // floor and wall
constexpr uint8_t LEDGE = 0x02;      // floor, open at the sides
constexpr uint8_t ICE1 = 0x03;       // slippery floors 1-3
constexpr uint8_t ICE2 = 0x04;
constexpr uint8_t ICE3 = 0x05;
constexpr uint8_t HEAD_BLOCK = 0x06; // a wall whose edge handler bumps heads (and unsticks)
constexpr uint8_t SWARM_NEST = 0x07; // side class 2: a swarm flyer at a touch
constexpr uint8_t TOUCH_FOUR = 0x08; // side class 4 (the ground run's second word: a floor)
constexpr uint8_t STEP_LOW = 0x10;   // 10h: no step-on bit; 11h-13h step-on tiles, 14h the
constexpr uint8_t STEP_TILE = 0x13;  // pressed look of 13h
constexpr uint8_t SLOPE_UP = 0x20;   // slope byte 10h (heights 0-5 across the tile)
constexpr uint8_t SLOPE_UP_LOW = 0x21;  // 16h (6-11)
constexpr uint8_t PLAIN_10 = 0x22;   // a plain height of 10
constexpr uint8_t PLAIN_12 = 0x23;   // 12: the feet of the tile below stand 4 px above it
constexpr uint8_t RISING_3 = 0x24;   // 13h
constexpr uint8_t FALLING_3 = 0x25;  // 23h

// Scan codes of the movement keys (read_input's first key of each).
constexpr uint8_t KEY_RIGHT_SCAN = 0x4D;
constexpr uint8_t KEY_LEFT_SCAN = 0x4B;
constexpr uint8_t KEY_UP_SCAN = 0x48;
constexpr uint8_t KEY_DOWN_SCAN = 0x50;
constexpr uint8_t KEY_FIRE_SCAN = 0x39;

class PlayerMapTest : public GameHarness {
 protected:
  PlayerData data = player_data_synthetic();
  LevelDescription level;

  void SetUp() override;

  // The level: the shared tile classes, then `description` (rows, map lines, flags ...);
  // the map to PLAYER_MAP_SEGMENT, the level block to its place, map_rows and map_segment.
  void load_level(const std::string& description);
  uint8_t map_tile(int row, int column) const;
  void set_map_tile(int row, int column, uint8_t tile);
  // The player's feet at (x, y), standing still; the view's corner at (column, row).
  void place_player(uint16_t x, uint16_t y);
  void view(int column, int row);
  int16_t vx() const { return int16_t(ds_word(PLAYER_VX)); }
  int16_t vy() const { return int16_t(ds_word(PLAYER_VY)); }
  void set_vx(int16_t v) { set_ds_word(PLAYER_VX, uint16_t(v)); }
  void set_vy(int16_t v) { set_ds_word(PLAYER_VY, uint16_t(v)); }
  int16_t player_x() const { return int16_t(ds_word(PLAYER_X)); }
  int16_t player_y() const { return int16_t(ds_word(PLAYER_Y)); }

  // update_player once, as the frame loop calls it.
  testing::AssertionResult frame(int max_frames = 20);
  // player_map_collision with the map in ES.
  testing::AssertionResult collide();
  // A key held or let go in key_table, as the game's keyboard handler keeps it.
  void hold(uint8_t scan, int held);
  // The game's keyboard handler on its vector (the timer's handler a stand-in that only
  // ends its interrupt); keys then go through the keyboard controller.
  testing::AssertionResult use_keyboard();
  void key(uint8_t scan, int pressed);
  // A stand-in handler for state `code` (both halves of player_state_table) that records
  // its calls and changes nothing.
  void record_handler(uint8_t code);
  std::vector<StubCall> handler_calls() const;
  // The dust-puff records in use, as sprite words.
  int dust_puffs() const;
};
