// The player tests' fixture: the harness with the synthetic player's tables in the data
// segment, the player standing on a floor, stand-ins for the callees that are not ours
// (the sound effect, the projectile slot search, the two camera scrolls), and one frame of
// the player as update_player runs its handler around it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/memory_picture.h"
#include "tests/support/game_harness.h"
#include "tools/player_data/player_data.h"

constexpr uint16_t TEST_MAP_SEGMENT = 0x3000;  // ES of the handlers: kept, never read
constexpr uint16_t TEST_FLOOR_Y = 0x00B0;      // the feet line of the floor
constexpr uint16_t TEST_START_X = 0x0200;

class PlayerTest : public GameHarness {
 protected:
  PlayerData data = player_data_synthetic();
  std::vector<uint16_t> effects;  // the sound effects asked for, in order
  int scrolls_left = 0, scrolls_right = 0;

  void SetUp() override;

  // Where entry n's script lies, and its word k.
  uint16_t script(int entry) const;
  uint16_t script_word(int entry, int k) const;
  uint16_t frame_list(int weapon) const;
  int16_t vx() const { return int16_t(ds_word(PLAYER_VX)); }
  int16_t vy() const { return int16_t(ds_word(PLAYER_VY)); }
  void set_vx(int16_t v) { set_ds_word(PLAYER_VX, uint16_t(v)); }
  void set_vy(int16_t v) { set_ds_word(PLAYER_VY, uint16_t(v)); }
  void face_left(int left);
  void occupy_projectile_slot(int slot);  // 2-5

  // Calls the handler of `code` from player_state_table with the registers update_player
  // gives it (AL = code, BX = 2 * code, + 40h in power-up mode, SI = the player's record,
  // ES = the map), and checks that it keeps DS, ES and the stack.
  testing::AssertionResult run_handler(uint8_t code);
  // One frame of the player as update_player runs it around the handler: begin_frame
  // hides the weapon slot, takes the facing and horizontal_input from left and right, the
  // input value (0 while attack_cooldown runs) through input_state_table, resets the
  // animation id on a change of state code and runs the handler; end_frame moves the player
  // by his speed, stands him on the floor at TEST_FLOOR_Y (landing there ends the jump and
  // counts the landing lockout down; above it the airborne step runs) and counts the
  // frame's counters down.
  testing::AssertionResult begin_frame(int input);
  testing::AssertionResult end_frame();
  testing::AssertionResult play_frame(int input);
  // The code the last begin_frame chose.
  uint8_t frame_code = 0;
};
