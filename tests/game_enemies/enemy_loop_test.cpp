// The enemy loop frame by frame in the game's frame loop: an entry spawns into the first
// free record and its sprite follows the script; enemies out of sight leave play by their
// state; a power-up shows substitute frames; the bosses run first, under their conditions.
#include <gtest/gtest.h>

#include "game/actors/entry_points.h"
#include "game/level/level_records.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace {

constexpr int STILL = 11;       // a type whose behaviour only leaves play out of sight
constexpr int PROBE_TYPE = 5;   // a type whose behaviour records what the loop hands it
constexpr uint16_t PROBE_IP = UPDATE_ENEMY_DIVER;

SpawnEntryData still_entry(uint16_t x, uint16_t y, uint8_t hit_points = 1) {
  SpawnEntryData e;
  e.type = STILL;
  e.sprite = enemy_data_sprite(STILL, 0);
  e.hit_points = hit_points;
  e.x = x;
  e.y = y;
  return e;
}

class EnemyLoopTest : public EnemyHarness {
 protected:
  void SetUp() override {
    EnemyHarness::SetUp();
    set_behaviour(STILL, UPDATE_ENEMY_STATIC);
    set_spawn_handler(STILL, SPAWN_ENEMY_IF_NEAR_SCREEN);
  }
};

TEST_F(EnemyLoopTest, AnEntryNearTheScreenSpawnsIntoTheFirstFreeRecordAndFollowsItsScript) {
  set_spawn_list({still_entry(200, 150, 3), still_entry(100, ENEMY_TEST_FLOOR_Y)});
  place_enemy(0, 1, 100, ENEMY_TEST_FLOOR_Y, SPAWN_FLAG_ALIVE);
  ASSERT_TRUE(run_frames(1));
  EXPECT_EQ(x_of(1), 200);
  EXPECT_EQ(y_of(1), 150);
  EXPECT_EQ(sprite_of(1) & SPRITE_WORD_NUMBER, enemy_data_sprite(STILL, 0));
  EXPECT_EQ(word_of(1, ENEMY_ENTRY), entry(0));
  EXPECT_EQ(byte_of(1, ENEMY_HIT_POINTS), 3);
  EXPECT_EQ(state_of(1), 0);
  EXPECT_EQ(vx_of(1), 0);
  EXPECT_EQ(vy_of(1), 0);
  EXPECT_EQ(word_of(1, ENEMY_ANIM_PTR), enemy_data_sequence_offset(STILL, 0))
      << "the first word of its type's scripts equal to the start frame";
  EXPECT_EQ(entry_byte(0, SPAWN_FLAGS),
            SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_MAY_RESPAWN | SPAWN_FLAG_ALIVE | SPAWN_FLAG_DORMANT);
  EXPECT_NE(sprite_of(1) & SPRITE_WORD_DRAWN, 0) << "drawn in the frame it came";
  EXPECT_EQ(sprite_of(2), SPRITE_WORD_FREE);

  // The walk (frames 0, 1, 2, then the jump back), one word a frame; the drawn bit stays.
  const std::vector<uint16_t> walk = enemy_data_sequence(STILL, 0);
  for (int frame = 0; frame < 7; ++frame) {
    ASSERT_TRUE(run_frames(1));
    const uint16_t word = walk[size_t(frame % 3)];
    EXPECT_EQ(sprite_of(1), (word & ANIM_FRAME_BITS) + SECOND_RANGE_SPRITE + SPRITE_WORD_DRAWN)
        << "frame " << frame;
    EXPECT_EQ(ds_byte(ENEMY_FRAME_FLAGS), (word >> 8) & ANIM_FLAG_BITS) << "frame " << frame;
  }
  // Facing left: vx FFFEh moves it a pixel left a frame and mirrors it.
  set_word_of(1, ENEMY_VX, 0xFFFE);
  ASSERT_TRUE(run_frames(2));
  EXPECT_EQ(x_of(1), 198);
  EXPECT_EQ(sprite_of(1) & SPRITE_WORD_MIRRORED, SPRITE_WORD_MIRRORED);
  set_word_of(1, ENEMY_VX, 0x0030);
  ASSERT_TRUE(run_frames(1));
  EXPECT_EQ(x_of(1), 201);
  EXPECT_EQ(sprite_of(1) & SPRITE_WORD_MIRRORED, 0);
}

// vx FFFFh and 1 both stand (FFFFh is never added, 1 SAR 4 is 0); FFFFh and FFFEh mirror.
TEST_F(EnemyLoopTest, SpeedsTheLoopMovesByAndTheMirrorBit) {
  const struct {
    uint16_t vx;
    uint16_t vy;
    int16_t dx;
    int16_t dy;
    int mirrored;
  } cases[] = {
      {0xFFFF, 0, 0, 0, 1}, {0xFFFE, 0, -1, 0, 1}, {0x0001, 0, 0, 0, 0},
      {0x0010, 0x0020, 1, 2, 0}, {0xFFE0, 0xFFC8, -2, -4, 1},
  };
  set_spawn_list({still_entry(100, 100)});
  for (const auto& c : cases) {
    place_enemy(0, 0, 100, 100, SPAWN_FLAG_ALIVE);
    set_word_of(0, ENEMY_VX, c.vx);
    set_word_of(0, ENEMY_VY, c.vy);
    ASSERT_TRUE(run_frames(1));
    EXPECT_EQ(x_of(0), 100 + c.dx) << std::hex << c.vx;
    EXPECT_EQ(y_of(0), 100 + c.dy) << std::hex << c.vy;
    EXPECT_EQ((sprite_of(0) & SPRITE_WORD_MIRRORED) != 0, c.mirrored) << std::hex << c.vx;
  }
}

// What a behaviour is handed: SI the record, BX twice the type, CL 4, AH the frame flags, AL
// 80h for a negative vx, DX the sprite word without bits 13-14; the loop restores every
// register after it.
TEST_F(EnemyLoopTest, ABehaviourGetsTheLoopsRegisters) {
  SpawnEntryData probe = still_entry(120, 100);
  probe.type = PROBE_TYPE | SPAWN_TYPE_MODE1_ONLY;
  probe.sprite = enemy_data_sprite(PROBE_TYPE, 0);
  set_spawn_list({probe});
  set_behaviour(PROBE_TYPE, PROBE_IP);
  stub(PROBE_IP, [](StubContext& c) {
    c.s.ax = 0x1111;
    c.s.bx = 0x2222;
    c.s.cx = 0x3333;
    c.s.si = 0x5555;
    c.s.es = 0x6666;
    c.s.bp = 0x7777;
  });
  place_enemy(1, 0, 120, 100, SPAWN_FLAG_ALIVE);
  set_word_of(1, ENEMY_ANIM_PTR, uint16_t(enemy_data_sequence_offset(PROBE_TYPE, 0) + 2));
  set_word_of(1, ENEMY_VX, 0xFFF0);
  set_word_of(1, SPRITE_OBJECT_SPRITE_WORD, uint16_t(SPRITE_WORD_FLASH | SPRITE_WORD_DRAWN | 0x0123));
  ASSERT_TRUE(update());
  ASSERT_EQ(calls(PROBE_IP).size(), 1u);
  const CpuState at = calls(PROBE_IP)[0].regs;
  const uint16_t sprite = enemy_data_sprite(PROBE_TYPE, 1) | SPRITE_WORD_MIRRORED;
  EXPECT_EQ(at.si, record(1));
  EXPECT_EQ(at.bx, 2 * PROBE_TYPE) << "type bit 7 drops out";
  EXPECT_EQ(at.cx & 0xFF, 4);
  EXPECT_EQ(at.ax, 0x2080) << "the action flag; vx negative";
  EXPECT_EQ(at.dx, sprite);
  EXPECT_EQ(sprite_of(1), sprite | SPRITE_WORD_FLASH | SPRITE_WORD_DRAWN) << "bits 13 and 14 stay";
  EXPECT_EQ(returned.bp, 0) << "twelve records visited";
  EXPECT_EQ(returned.cx & 0xFF, 4);
}

// Out of sight (not drawn in the last frame) and more than 140h px to the side or 12Ch px
// above or below the player: below state 0Ah the record is freed and the entry may spawn
// again; from 0Ah on the entry is released, used up unless it may respawn.
TEST_F(EnemyLoopTest, AnEnemyOutOfSightLeavesPlayByItsState) {
  const struct {
    uint16_t x, y;
    uint8_t state;
    uint8_t flags;
    int gone;
    int used_up;
  } cases[] = {
      {uint16_t(PLAYER_TEST_X + 0x140), ENEMY_TEST_FLOOR_Y, 0, 0, 0, 0},
      {uint16_t(PLAYER_TEST_X + 0x141), ENEMY_TEST_FLOOR_Y, 0, 0, 1, 0},
      {uint16_t(PLAYER_TEST_X + 0x141), ENEMY_TEST_FLOOR_Y, 9, 0, 1, 0},
      {uint16_t(PLAYER_TEST_X + 0x141), ENEMY_TEST_FLOOR_Y, 0x0A, 0, 1, 1},
      {uint16_t(PLAYER_TEST_X + 0x141), ENEMY_TEST_FLOOR_Y, 0x0A, SPAWN_FLAG_MAY_RESPAWN, 1, 0},
      {uint16_t(PLAYER_TEST_X + 0x141), ENEMY_TEST_FLOOR_Y, ENEMY_DYING, 0, 0, 0},
      {PLAYER_TEST_X, uint16_t(ENEMY_TEST_FLOOR_Y + 0x12C), 0, 0, 0, 0},
      {PLAYER_TEST_X, uint16_t(ENEMY_TEST_FLOOR_Y + 0x12D), 0, 0, 1, 0},
      {uint16_t(PLAYER_TEST_X - 0x141), ENEMY_TEST_FLOOR_Y, 0x0C, 0, 1, 1},
  };
  set_spawn_list({still_entry(0, 0)});
  set_spawn_handler(STILL, PROBE_IP);  // the spawn loop leaves the entry alone
  stub(PROBE_IP, [](StubContext& c) { c.s.flags |= FLAG_CF; });
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y << " state " << int(c.state)
                                    << " flags " << int(c.flags));
    set_spawn_list({still_entry(0, 0)});
    set_entry_byte(0, SPAWN_TIMER, 0x33);
    place_enemy(0, 0, c.x, c.y, uint8_t(SPAWN_FLAG_ALIVE | c.flags));
    set_byte_of(0, ENEMY_STATE, c.state);
    ASSERT_TRUE(run_frames(1));
    EXPECT_EQ(sprite_of(0) == SPRITE_WORD_FREE, c.gone);
    EXPECT_EQ((entry_byte(0, SPAWN_FLAGS) & SPAWN_FLAG_ALIVE) == 0, c.gone);
    EXPECT_EQ(entry_byte(0, SPAWN_TIMER), c.gone ? 0 : 0x33);
    EXPECT_EQ(entry_word(0, SPAWN_SPRITE) == SPAWN_USED_UP, c.used_up);
  }
}

// Drawn in the last frame, an enemy stays however far the player is; once off the screen it
// goes in the next frame.
TEST_F(EnemyLoopTest, AnEnemyDrawnInTheLastFrameIsNeverRemoved) {
  set_spawn_list({still_entry(0, 0)});
  place_enemy(0, 0, 100, ENEMY_TEST_FLOOR_Y, SPAWN_FLAG_ALIVE);
  ASSERT_TRUE(run_frames(1));
  set_player(2000, ENEMY_TEST_FLOOR_Y + 0x400);
  ASSERT_TRUE(run_frames(5));
  EXPECT_NE(sprite_of(0), SPRITE_WORD_FREE);
  set_ds_word(CAMERA_X, 40);  // the view moves away: not drawn in this frame
  ASSERT_TRUE(run_frames(1));
  EXPECT_NE(sprite_of(0), SPRITE_WORD_FREE) << "it was drawn in the frame before";
  ASSERT_TRUE(run_frames(1));
  EXPECT_EQ(sprite_of(0), SPRITE_WORD_FREE);
}

// During a power-up an enemy whose sprite lies in the substitute table shows the common
// replacement sprite and stands frozen in its script; others animate on; the timer's low
// byte joins the frame flags.
TEST_F(EnemyLoopTest, APowerUpShowsSubstituteFramesFrozen) {
  SpawnEntryData replaced = still_entry(100, 100);
  replaced.type = 1;
  replaced.sprite = enemy_data_sprite(1, 0);
  SpawnEntryData other = still_entry(150, 100);
  other.type = 2;
  other.sprite = enemy_data_sprite(2, 0);
  set_spawn_list({replaced, other});
  set_behaviour(1, UPDATE_ENEMY_STATIC);
  set_behaviour(2, UPDATE_ENEMY_STATIC);
  place_enemy(0, 0, 100, 100, SPAWN_FLAG_ALIVE);
  place_enemy(1, 1, 150, 100, SPAWN_FLAG_ALIVE);
  set_ds_word(POWER_UP_TIMER, 0x0133);
  const uint16_t frozen_at = word_of(0, ENEMY_ANIM_PTR);
  const uint16_t replacement = uint16_t(enemy_data_substitutes()[0].replacement + FIRST_RANGE_SPRITE);
  for (int frame = 0; frame < 4; ++frame) {
    ASSERT_TRUE(run_frames(1));
    EXPECT_EQ(sprite_of(0) & SPRITE_WORD_NUMBER, replacement) << frame;
    EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), frozen_at) << frame;
    EXPECT_EQ(sprite_of(1) & SPRITE_WORD_NUMBER,
              (enemy_data_sequence(2, 0)[size_t(frame % 3)] & ANIM_FRAME_BITS) + SECOND_RANGE_SPRITE)
        << frame;
  }
  EXPECT_EQ(ds_byte(ENEMY_FRAME_FLAGS), 0x33) << "the timer's low byte, whole";
  EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 0);
  set_ds_word(POWER_UP_TIMER, 7);
  ASSERT_TRUE(run_frames(1));
  EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 9) << "the power-up's last frames shake the screen";
}

TEST_F(EnemyLoopTest, WithoutAnEnemyThePowerUpsEndDoesNotShake) {
  set_spawn_list({});
  set_ds_word(POWER_UP_TIMER, 7);
  ASSERT_TRUE(run_frames(1));
  EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 0);
}

// The roaming boss where the level has one, the level-5 boss unless the level keeps it idle
// (any of level_flags' bits 1-7) or it is beaten (the word at boss5_phase is 3), the level-9
// boss; all before the enemies.
TEST_F(EnemyLoopTest, TheBossesRunFirstUnderTheirConditions) {
  const struct {
    uint8_t roaming_state;
    uint8_t level;
    uint8_t level_flags;
    uint16_t phase;
    std::vector<uint16_t> bosses;
  } cases[] = {
      {0xFF, 0, 0, 0, {}},
      {0x00, 0, 0, 0, {UPDATE_ROAMING_BOSS}},
      {0x07, 5, 0, 0, {UPDATE_ROAMING_BOSS, UPDATE_LEVEL5_BOSS}},
      {0xFF, 5, 0x01, 2, {UPDATE_LEVEL5_BOSS}},
      {0xFF, 5, 0x02, 0, {}},
      {0xFF, 5, 0x80, 0, {}},
      {0xFF, 5, 0, 3, {}},
      {0xFF, 5, 0, 0x0103, {UPDATE_LEVEL5_BOSS}},
      {0x00, 9, 0xFF, 3, {UPDATE_ROAMING_BOSS, UPDATE_LEVEL9_BOSS}},
  };
  SpawnEntryData probe = still_entry(120, 100);
  probe.type = PROBE_TYPE;
  set_spawn_list({probe});
  set_behaviour(PROBE_TYPE, PROBE_IP);
  stub(PROBE_IP, [this](StubContext&) { boss_calls.push_back(PROBE_IP); });
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "roaming " << int(c.roaming_state) << " level " << int(c.level)
                                    << " flags " << int(c.level_flags) << " phase " << c.phase);
    boss_calls.clear();
    place_enemy(0, 0, 120, 100, SPAWN_FLAG_ALIVE);
    set_ds_byte(uint16_t(ROAMING_BOSS + BOSS_STATE), c.roaming_state);
    set_ds_byte(LEVEL_NUMBER, c.level);
    set_ds_byte(LEVEL_FLAGS, c.level_flags);
    set_ds_word(BOSS5_PHASE, c.phase);
    ASSERT_TRUE(run_frames(1));
    std::vector<uint16_t> expected = c.bosses;
    expected.push_back(PROBE_IP);
    EXPECT_EQ(boss_calls, expected);
  }
}

// A new enemy's script starts at the first word of its type's scripts equal to its start
// frame, wherever in the type's sequences that word lies.
TEST_F(EnemyLoopTest, ANewEnemysScriptStartsAtItsStartFrame) {
  constexpr int TYPE = 4;
  set_behaviour(TYPE, UPDATE_ENEMY_STATIC);
  set_spawn_handler(TYPE, SPAWN_ENEMY_AT_ENTRY);
  const struct {
    int frame;
    uint16_t script_at;
  } cases[] = {
      {0, enemy_data_sequence_offset(TYPE, 0)},
      {2, uint16_t(enemy_data_sequence_offset(TYPE, 0) + 4)},
      {3, enemy_data_sequence_offset(TYPE, 1)},
      {6, enemy_data_sequence_offset(TYPE, 3)},
  };
  for (const auto& c : cases) {
    SpawnEntryData e = still_entry(120, 100);
    e.type = TYPE;
    e.sprite = enemy_data_sprite(TYPE, c.frame);
    set_spawn_list({e});
    set_word_of(0, SPRITE_OBJECT_SPRITE_WORD, SPRITE_WORD_FREE);
    ASSERT_TRUE(update());
    EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), c.script_at) << "frame " << c.frame;
  }
}

// The behaviour of a type above 12 is whatever word lies at its place after the table: for
// type 13, the first word of the spawn handlers' table.
TEST_F(EnemyLoopTest, ATypeAboveTwelveTakesTheWordAfterTheTable) {
  constexpr int TYPE_AFTER_TABLE = ENEMY_TYPES;
  static_assert(ENEMY_BEHAVIOUR_TABLE + 2 * ENEMY_TYPES == SPAWN_HANDLER_TABLE);
  SpawnEntryData e = still_entry(120, 100);
  e.type = TYPE_AFTER_TABLE;
  set_spawn_list({e});
  set_spawn_handler(0, PROBE_IP);
  stub(PROBE_IP);
  place_enemy(0, 0, 120, 100, SPAWN_FLAG_ALIVE);
  ASSERT_TRUE(update());
  ASSERT_EQ(calls(PROBE_IP).size(), 1u);
  EXPECT_EQ(calls(PROBE_IP)[0].regs.si, record(0));
  EXPECT_EQ(calls(PROBE_IP)[0].regs.bx, 2 * TYPE_AFTER_TABLE);
}

// The script's sequence steps: anim_to_next_sequence moves the pointer past the next
// negative word (a frame word 0 is a frame like any other), anim_back_to_previous_sequence
// back onto the nearest negative word before it.
TEST_F(EnemyLoopTest, TheSequenceStepsFindTheJumpWords) {
  const struct {
    uint16_t routine;
    uint16_t at;
    uint16_t after;
  } cases[] = {
      {ANIM_TO_NEXT_SEQUENCE, enemy_data_sequence_offset(0, 0), enemy_data_sequence_offset(0, 1)},
      {ANIM_TO_NEXT_SEQUENCE, uint16_t(enemy_data_sequence_offset(2, 0) + 4), enemy_data_sequence_offset(2, 1)},
      {ANIM_TO_NEXT_SEQUENCE, uint16_t(enemy_data_sequence_offset(2, 1) - 2), enemy_data_sequence_offset(2, 1)},
      {ANIM_TO_NEXT_SEQUENCE, enemy_data_sequence_offset(2, 2), uint16_t(enemy_data_sequence_offset(2, 3) - 2)},
      {ANIM_BACK_TO_PREVIOUS_SEQUENCE, uint16_t(enemy_data_sequence_offset(0, 1) + 2),
       uint16_t(enemy_data_sequence_offset(0, 1) - 2)},
      {ANIM_BACK_TO_PREVIOUS_SEQUENCE, enemy_data_sequence_offset(2, 2),
       uint16_t(enemy_data_sequence_offset(2, 2) - 2)},
      {ANIM_BACK_TO_PREVIOUS_SEQUENCE, uint16_t(enemy_data_sequence_offset(2, 2) - 2),
       uint16_t(enemy_data_sequence_offset(2, 1) - 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "routine " << c.routine << " at " << c.at);
    set_word_of(0, ENEMY_ANIM_PTR, c.at);
    cpu.si = record(0);
    ASSERT_TRUE(call(c.routine));
    EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), c.after);
  }
}

// anim_skip_to_end_marker moves a record's script past the next death mark after the word
// it points at: from anywhere before it in the type's words into the type's death
// sequence; from the mark itself or beyond it into the next type's.
TEST_F(EnemyLoopTest, SkippingToTheDeathMarkStartsAfterTheNextOne) {
  constexpr int TYPE = 2;
  const uint16_t death = enemy_data_sequence_offset(TYPE, 3);
  const struct {
    uint16_t at;
    uint16_t after;
  } cases[] = {
      {enemy_data_script_offset(TYPE), death},
      {enemy_data_sequence_offset(TYPE, 0), death},
      {uint16_t(death - 4), death},
      {uint16_t(death - 2), enemy_data_sequence_offset(TYPE + 1, 3)},
      {death, enemy_data_sequence_offset(TYPE + 1, 3)},
  };
  for (const auto& c : cases) {
    set_word_of(0, ENEMY_ANIM_PTR, c.at);
    cpu.di = record(0);
    ASSERT_TRUE(call(ANIM_SKIP_TO_END_MARKER));
    EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), c.after) << std::hex << c.at;
  }
}

}  // namespace
