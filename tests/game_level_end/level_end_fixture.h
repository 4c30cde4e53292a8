// The fixture of the end-sequence tests: the harness with stand-ins for the drawing, sound,
// file and screen routines the sequences call (the real init_level, clear_item_counters,
// apply_player_friction and the sequences' own routines run), and a log of what each pass
// drew: the frame counter, the player, the three actors and the falling tally items.
#pragma once

#include <cstdint>
#include <vector>

#include "game/memory_picture.h"
#include "tests/support/game_harness.h"

constexpr uint16_t END_TEST_MAP_SEGMENT = 0x2000;
constexpr uint16_t END_TEST_LOAD_SEGMENT = 0x3000;  // the map patch list: empty
constexpr uint16_t END_TEST_PICTURE_SEGMENT = 0x3800;
constexpr int TALLY_ITEMS = 20;

// What one draw_objects call saw.
struct DrawnPass {
  uint16_t frame_counter = 0;  // after the call's increment
  uint16_t player_x = 0, player_y = 0;
  int16_t actor_x[3] = {0, 0, 0};
  uint16_t actor_3_sprite = 0;
  uint16_t actor_y[3] = {0, 0, 0};
  uint16_t actor_sprite[3] = {0, 0, 0};
  uint16_t item_sprite[TALLY_ITEMS] = {};
  uint16_t item_x[TALLY_ITEMS] = {};
  uint16_t item_y[TALLY_ITEMS] = {};
  int tally_flip = 0;  // drawn in a tally pass (flip_pages rather than the paced flip)
};

// A sound effect asked for, with the score at the time.
struct EffectCall {
  uint8_t effect = 0;
  uint32_t score = 0;
  uint16_t item_y = 0;  // the landing item's y (the record at SI)
};

class LevelEndTest : public GameHarness {
 protected:
  std::vector<DrawnPass> passes;
  std::vector<EffectCall> effects;
  std::vector<uint16_t> music;
  int flips_paced = 0;  // flip_pages_and_wait_tick calls
  int flips_tally = 0;  // flip_pages calls
  // fade_out_active, fade_in_active and fade_step when the iris began to close.
  uint8_t fade_at_iris[3] = {0, 0, 0};

  void SetUp() override;
  // check_level_state; the carry it returned.
  int run_check(int max_frames = 200);
  int carry() const { return (returned.flags & FLAG_CF) ? 1 : 0; }
  // The pristine copy's place of a level-block variable.
  static uint16_t pristine(uint16_t offset);
  uint16_t placement_sprite(int i) const;
  uint16_t block_position(int i) const;
};
