// The player tests' fixture (player_fixture.h).
#include "tests/game_player/player_fixture.h"

#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/level/player_records.h"
#include "game/sound/entry_points.h"

namespace {

constexpr uint16_t FACING_RIGHT = 0x0001;
constexpr uint16_t FACING_LEFT = 0xFFFF;

uint16_t slot_record(int slot) { return uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot); }

// The byte counters update_player counts down at the end of its frame, stopping at 0.
const uint16_t FRAME_COUNTERS[] = {CHARGE_METER, ATTACK_COOLDOWN, DOOR_REQUEST};

}  // namespace

void PlayerTest::SetUp() {
  GameHarness::SetUp();
  for (const PlayerDataBytes& part : player_data_bytes(data, PLAYER_DATA_ROOM)) {
    set_ds_bytes(part.offset, part.bytes);
  }
  // Nothing in the display list but the player; the dust ring at its start.
  for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) {
    set_ds_word(uint16_t(slot_record(slot) + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
  }
  set_ds_word(DUST_PUFF_RING_PTR, DUST_PUFF_OBJECTS);
  // The player standing on the floor, facing right, showing the standing state's first
  // frame with its script pointer on it (as the stand handler leaves it).
  set_ds_word(PLAYER_X, TEST_START_X);
  set_ds_word(PLAYER_Y, TEST_FLOOR_Y);
  set_ds_word(PLAYER_DIRECTION, FACING_RIGHT);
  set_ds_byte(PLAYER_STATE, STATE_STANDING);
  set_ds_word(PLAYER_ANIM_PTR, script(STATE_STANDING));
  set_ds_word(PLAYER_FRAME, script_word(STATE_STANDING, 0));
  set_ds_word(HELD_WEAPON_X, TEST_START_X);
  set_ds_word(HELD_WEAPON_Y, TEST_FLOOR_Y);

  stub(PLAY_SOUND_EFFECT, [this](StubContext& c) { effects.push_back(c.s.dx); });
  // The projectile slot search as the enemy code has it: the first of slots 2-5 whose
  // sprite word is free, CF clear; CF set and SI past the last one when all are in use.
  // ZF as its last compare of a sprite word with the free word leaves it.
  stub(FIND_FREE_PROJECTILE_SLOT, [this](StubContext& c) {
    c.s.si = PROJECTILE_OBJECTS;
    for (int n = 0; n < PROJECTILE_COUNT; ++n) {
      if (ds_word(uint16_t(c.s.si + SPRITE_OBJECT_SPRITE_WORD)) == SPRITE_WORD_FREE) {
        c.s.flags = uint16_t((c.s.flags & ~FLAG_CF) | FLAG_ZF);
        return;
      }
      c.s.si = uint16_t(c.s.si + SPRITE_OBJECT_SIZE);
    }
    c.s.flags = uint16_t((c.s.flags | FLAG_CF) & ~FLAG_ZF);
  });
  stub(SCROLL_LEFT_TILE, [this](StubContext&) { scrolls_left += 1; });
  stub(SCROLL_RIGHT_TILE, [this](StubContext&) { scrolls_right += 1; });
}

uint16_t PlayerTest::script(int entry) const {
  return player_data_script_offset(data, PLAYER_DATA_ROOM, entry);
}

uint16_t PlayerTest::script_word(int entry, int k) const {
  return ds_word(uint16_t(script(entry) + 2 * k));
}

uint16_t PlayerTest::frame_list(int weapon) const {
  return player_data_frame_list_offset(data, PLAYER_DATA_ROOM, weapon);
}

void PlayerTest::face_left(int left) {
  set_ds_word(PLAYER_DIRECTION, left ? FACING_LEFT : FACING_RIGHT);
}

void PlayerTest::occupy_projectile_slot(int slot) {
  set_ds_word(uint16_t(slot_record(slot) + SPRITE_OBJECT_SPRITE_WORD), 0x0123);
}

testing::AssertionResult PlayerTest::run_handler(uint8_t code) {
  const uint16_t bx = uint16_t(2 * code + (ds_byte(POWER_UP_MODE) ? POWER_UP_TABLE_OFFSET : 0));
  cpu.ax = uint16_t((cpu.ax & 0xFF00) | code);
  cpu.bx = bx;
  cpu.si = PLAYER_X;
  cpu.ds = DATA_SEGMENT;
  cpu.es = TEST_MAP_SEGMENT;
  testing::AssertionResult result = call(ds_word(uint16_t(PLAYER_STATE_TABLE + bx)));
  if (!result) return result;
  if (returned.ds != DATA_SEGMENT || returned.es != TEST_MAP_SEGMENT) {
    return testing::AssertionFailure() << "the handler of code " << int(code)
                                       << " did not keep DS and ES";
  }
  if (returned.sp != HARNESS_STACK_TOP) {
    return testing::AssertionFailure() << "the handler of code " << int(code)
                                       << " left the stack at " << returned.sp;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult PlayerTest::begin_frame(int input) {
  set_ds_word(HELD_WEAPON_SPRITE, SPRITE_WORD_FREE);
  const int right = input & PLAYER_INPUT_RIGHT, left = input & PLAYER_INPUT_LEFT;
  set_ds_byte(HORIZONTAL_INPUT, uint8_t((right || left) ? 1 : 0));
  if (right && !left) face_left(0);
  if (left && !right) face_left(1);
  const int value = ds_byte(ATTACK_COOLDOWN) ? 0 : input;
  frame_code = data.input_states[size_t(value)];
  if (ds_byte(PLAYER_STATE) != frame_code) set_ds_byte(PLAYER_ANIM_ID, 0);
  cpu.ax = uint16_t(value << 8);
  return run_handler(frame_code);
}

testing::AssertionResult PlayerTest::end_frame() {
  set_ds_word(PLAYER_X, uint16_t(ds_word(PLAYER_X) + (vx() >> 4)));
  set_ds_word(PLAYER_Y, uint16_t(ds_word(PLAYER_Y) + (vy() >> 4)));
  if (int16_t(ds_word(PLAYER_Y)) >= int16_t(TEST_FLOOR_Y)) {
    set_ds_word(PLAYER_Y, TEST_FLOOR_Y);
    set_vy(0);
    set_ds_byte(JUMP_FRAME, 0);
    if (ds_byte(LANDING_LOCKOUT)) set_ds_byte(LANDING_LOCKOUT, uint8_t(ds_byte(LANDING_LOCKOUT) - 1));
  } else {
    testing::AssertionResult result = call(UPDATE_PLAYER_AIRBORNE);
    if (!result) return result;
  }
  for (uint16_t counter : FRAME_COUNTERS) {
    if (ds_byte(counter)) set_ds_byte(counter, uint8_t(ds_byte(counter) - 1));
  }
  set_ds_word(FRAME_COUNTER, uint16_t(ds_word(FRAME_COUNTER) + 1));
  return testing::AssertionSuccess();
}

testing::AssertionResult PlayerTest::play_frame(int input) {
  testing::AssertionResult result = begin_frame(input);
  if (!result) return result;
  return end_frame();
}
