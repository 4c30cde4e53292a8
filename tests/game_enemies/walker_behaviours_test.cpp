// The walking and jumping behaviours frame by frame in the frame loop: the charger, the
// patroller, the jumper and the hopper through their states (speeds, timers, turn points,
// release), the dying fall they share.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/actors/entry_points.h"
#include "game/level/level_records.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace {

constexpr int CHARGER = 0, LEAPER = 1, HOPPER = 2, PATROLLER = 3, JUMPER = 4, FALLER = 6;

SpawnEntryData entry_of(int type, std::vector<uint8_t> parameters, uint8_t delay = 0) {
  SpawnEntryData e;
  e.type = uint8_t(type);
  e.sprite = enemy_data_sprite(type, 0);
  e.delay = delay;
  e.parameters = std::move(parameters);
  return e;
}

class WalkerTest : public EnemyHarness {
 protected:
  void SetUp() override {
    EnemyHarness::SetUp();
    set_behaviour(CHARGER, UPDATE_ENEMY_CHARGER);
    set_behaviour(HOPPER, UPDATE_ENEMY_HOPPER);
    set_behaviour(PATROLLER, UPDATE_ENEMY_PATROLLER);
    set_behaviour(JUMPER, UPDATE_ENEMY_JUMPER);
    set_behaviour(LEAPER, UPDATE_ENEMY_LEAPER);
    set_behaviour(FALLER, UPDATE_ENEMY_FALLER);
    set_flying_and_hanging_behaviours();
    // The spawn loop leaves the entries alone.
    for (int t = 0; t < ENEMY_TYPES; ++t) set_spawn_handler(t, SPAWN_ABOVE_PLAYER);
  }
  // The entry of record 0 was used up (and nothing else is in play).
  int released() const { return sprite_of(0) == SPRITE_WORD_FREE; }
};

// The charger aims once (right on a tie) at +0Dh * 16, then runs; every frame it was not
// drawn counts on the entry's timer, from what the spawn left there; a drawn frame starts
// the count again; at 9Ah it dies, and without spawn_flag_dies_falling leaves at once, its
// entry used up.
TEST_F(WalkerTest, TheChargerAimsOnceAndDiesAfter9AhFramesOutOfSight) {
  const struct {
    int16_t player_dx;
    int16_t vx;
  } aims[] = {{40, 0x30}, {0, 0x30}, {-1, -0x30}};
  for (const auto& a : aims) {
    set_spawn_list({entry_of(CHARGER, {3})});
    place_enemy(0, 0, 100, 100, SPAWN_FLAG_ALIVE);
    set_player(uint16_t(100 + a.player_dx), ENEMY_TEST_FLOOR_Y);
    ASSERT_TRUE(run_frames(1));
    EXPECT_EQ(vx_of(0), a.vx) << a.player_dx;
    EXPECT_EQ(state_of(0), 1);
    set_player(40, ENEMY_TEST_FLOOR_Y);
    ASSERT_TRUE(run_frames(1));
    EXPECT_EQ(vx_of(0), a.vx) << "aimed once";
  }

  set_spawn_list({entry_of(CHARGER, {0})});
  set_entry_byte(0, SPAWN_TIMER, 0x90);
  place_enemy(0, 0, 600, 100, SPAWN_FLAG_ALIVE);
  ASSERT_TRUE(run_frames(1));  // aims
  EXPECT_EQ(entry_byte(0, SPAWN_TIMER), 0x90);
  for (int count = 0x91; count < 0x9A; ++count) {
    ASSERT_TRUE(run_frames(1));
    ASSERT_EQ(entry_byte(0, SPAWN_TIMER), count);
    ASSERT_EQ(state_of(0), 1);
  }
  ASSERT_TRUE(run_frames(1));
  EXPECT_EQ(state_of(0), ENEMY_DYING);
  EXPECT_FALSE(released());
  ASSERT_TRUE(run_frames(1));
  EXPECT_TRUE(released());
  EXPECT_EQ(entry_word(0, SPAWN_SPRITE), SPAWN_USED_UP);
  EXPECT_EQ(entry_byte(0, SPAWN_TIMER), 0);

  // Seen: the count starts again.
  set_spawn_list({entry_of(CHARGER, {0})});
  set_entry_byte(0, SPAWN_TIMER, 0x90);
  place_enemy(0, 0, 100, 100, SPAWN_FLAG_ALIVE);
  ASSERT_TRUE(run_frames(3));
  EXPECT_EQ(entry_byte(0, SPAWN_TIMER), 0);
}

// A model of the patroller, from its description: the loop moves it by the vx of the frame
// before; the behaviour sets vx to the stored speed, then changes that speed by 3 toward
// the state's direction unless that would pass the top speed, and turns once past a limit.
struct PatrolModel {
  int x = 0;
  int vx = 0;
  int speed = 0;
  int state = 0;
  int left = 0, right = 0, top = 0;
  void frame() {
    x += vx >> 4;
    if (state == 0) {
      vx = speed;
      if (speed + 3 <= top) speed += 3;
      if (right < x) state = 1;
    } else {
      vx = speed;
      if (speed - 3 >= -top) speed -= 3;
      if (left >= x) state = 0;
    }
  }
};

// The patroller walks between its limits, turning past them with a lag (it brakes through
// its speed of the frame before), for 300 frames against the model; a top speed 2 above a
// step holds the speed below it.
TEST_F(WalkerTest, ThePatrollerWalksBetweenItsLimitsAsTheModelSays) {
  for (int top : {0x30, 0x20}) {
    SCOPED_TRACE(testing::Message() << "top speed " << top);
    PatrolModel model;
    model.x = 120;
    model.left = 80;
    model.right = 200;
    model.top = top;
    set_spawn_list({entry_of(PATROLLER, {80, 0, 200, 0, 0, uint8_t(top)})});
    place_enemy(0, 0, 120, 100, SPAWN_FLAG_ALIVE);
    int turns = 0;
    for (int frame = 0; frame < 300; ++frame) {
      ASSERT_TRUE(run_frames(1));
      const int state_before = model.state;
      model.frame();
      turns += model.state != state_before;
      ASSERT_EQ(x_of(0), model.x) << "frame " << frame;
      ASSERT_EQ(vx_of(0), model.vx) << "frame " << frame;
      ASSERT_EQ(state_of(0), model.state) << "frame " << frame;
      ASSERT_EQ(int8_t(entry_byte(0, PATROL_SPEED)), model.speed) << "frame " << frame;
    }
    EXPECT_GE(turns, 2);
  }
}

// Out of sight, the patroller leaves play (its entry kept, its timer as it was) when the
// player is 190 px or more above or below it, or 480 px or more beyond either limit.
TEST_F(WalkerTest, ThePatrollerLeavesPlayFarFromThePlayer) {
  const struct {
    uint16_t player_x, player_y;
    int leaves;
  } cases[] = {
      {700, 100 + 0xBD, 0}, {700, 100 + 0xBE, 1}, {700, uint16_t(100 - 0xBE), 1},
      {uint16_t(1000 - 0x1E0), 100, 0}, {uint16_t(1000 - 0x1E1), 100, 1},
      {uint16_t(1100 + 0x1DF), 100, 0}, {uint16_t(1100 + 0x1E0), 100, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player_x << ", " << c.player_y);
    set_spawn_list({entry_of(PATROLLER, {0xE8, 0x03, 0x4C, 0x04, 0, 0x10})});  // 1000-1100
    set_entry_byte(0, SPAWN_TIMER, 0x21);
    place_enemy(0, 0, 700, 100, SPAWN_FLAG_ALIVE);
    set_player(c.player_x, c.player_y);
    ASSERT_TRUE(update());
    EXPECT_EQ(released(), c.leaves);
    EXPECT_EQ(entry_word(0, SPAWN_SPRITE), enemy_data_sprite(PATROLLER, 0));
    EXPECT_EQ(entry_byte(0, SPAWN_TIMER), 0x21);
    EXPECT_EQ((entry_byte(0, SPAWN_FLAGS) & SPAWN_FLAG_ALIVE) == 0, c.leaves);
  }
}

// The jumper faces the player at rest, waits for its timer with the player in range,
// jumps at him (+0Eh * 16 up, +0Fh * 16 sideways) over the map without bouncing, rises
// (0Ah), falls once vy is no longer negative (0Bh), lands (0Ch: standing, timer from 0,
// the script back at the walk), and jumps again when the timer is ready, in range or not.
TEST_F(WalkerTest, TheJumperWaitsJumpsRisesFallsLandsAndJumpsAgain) {
  set_spawn_list({entry_of(JUMPER, {5, 4, 2, 3}, 1)});
  place_enemy(0, 0, 120, ENEMY_TEST_FLOOR_Y, SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_ALIVE);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(run_frames(1));
    EXPECT_EQ(state_of(0), 0) << frame;
    EXPECT_EQ(vx_of(0), 1) << "facing the player";
  }
  ASSERT_TRUE(run_frames(1));  // the timer reaches 4: ready
  EXPECT_EQ(state_of(0), 0x0A);
  EXPECT_EQ(vy_of(0), -0x40);
  EXPECT_EQ(vx_of(0), 0x20);
  EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_ALIVE |
                                            SPAWN_FLAG_MAP_COLLISION | SPAWN_FLAG_NO_BOUNCE);
  EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), enemy_data_sequence_offset(JUMPER, 1));
  int frames = 0;
  while (state_of(0) == 0x0A && frames < 20) {
    ASSERT_TRUE(run_frames(1));
    frames += 1;
    if (state_of(0) == 0x0A) {
      ASSERT_LT(vy_of(0), 0);
    }
  }
  EXPECT_EQ(state_of(0), 0x0B);
  EXPECT_GE(vy_of(0), 0);
  while (state_of(0) == 0x0B && frames < 40) {
    ASSERT_TRUE(run_frames(1));
    frames += 1;
  }
  ASSERT_EQ(state_of(0), 0x0C);
  EXPECT_EQ(y_of(0), ENEMY_TEST_FLOOR_Y);
  EXPECT_EQ(vy_of(0), 0);
  EXPECT_EQ(vx_of(0), 0);
  EXPECT_EQ(entry_byte(0, SPAWN_TIMER), 0);
  EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), enemy_data_sequence_offset(JUMPER, 1) - 2)
      << "on the jump word that closes the walk";
  const int16_t landed_x = x_of(0);
  set_player(2000, 20);  // out of range
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(run_frames(1));
    EXPECT_EQ(state_of(0), 0x0C) << frame;
    EXPECT_EQ(vx_of(0), 1);
  }
  ASSERT_TRUE(run_frames(1));
  EXPECT_EQ(state_of(0), 0x0A) << "the next jump needs only the timer";
  EXPECT_EQ(vx_of(0), 0x20);
  EXPECT_EQ(x_of(0), landed_x);
}

// Out of range the jumper waits: x range +0Dh and y range +10h in whole tiles.
TEST_F(WalkerTest, TheJumpersFirstJumpNeedsThePlayerInRange) {
  const struct {
    int16_t dx, dy;
    int jumps;
  } cases[] = {{5 * 16 + 15, 0, 1}, {6 * 16, 0, 0}, {-6 * 16 + 1, 0, 1}, {-6 * 16, 0, 0},
               {0, 3 * 16 + 15, 1}, {0, -4 * 16, 0}, {0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "dx " << c.dx << " dy " << c.dy);
    SpawnEntryData e = entry_of(JUMPER, {5, 4, 2, 3});
    e.timer = 3;
    set_spawn_list({e});
    place_enemy(0, 0, 200, 100, SPAWN_FLAG_ALIVE);
    set_word_of(0, ENEMY_VX, 1);
    set_player(uint16_t(200 + c.dx), uint16_t(100 + c.dy));
    ASSERT_TRUE(update());
    EXPECT_EQ(state_of(0) == 0x0A, c.jumps);
    if (c.jumps) {
      EXPECT_EQ(vx_of(0), c.dx > 0 ? 0x20 : -0x20) << "left on a tie";
    }
  }
}

// The hopper falls in, lands, waits for an action frame of its second sequence, runs at
// the player (+0Dh, not multiplied) for 1Eh ticks of four frames, stops keeping its facing
// and leaves at the next action frame; its entry may spawn it again.
TEST_F(WalkerTest, TheHopperFallsInRunsAndLeaves) {
  set_spawn_list({entry_of(HOPPER, {0x20})});
  place_enemy(0, 0, 60, 100, SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_MAY_RESPAWN | SPAWN_FLAG_ALIVE);
  ASSERT_TRUE(run_frames(1));
  EXPECT_EQ(state_of(0), 1) << "vy 0: landed at once";
  EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), 0x1F);
  ASSERT_TRUE(run_frames(1));
  EXPECT_EQ(state_of(0), 0) << "falling";
  int frames = 0;
  while (state_of(0) != 2 && frames < 60) {
    ASSERT_TRUE(run_frames(1));
    frames += 1;
  }
  ASSERT_EQ(state_of(0), 2);
  EXPECT_EQ(y_of(0), ENEMY_TEST_FLOOR_Y);
  EXPECT_EQ(entry_byte(0, SPAWN_TIMER), 0x1E);
  EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), enemy_data_sequence_offset(HOPPER, 1));
  ASSERT_TRUE(run_frames(1));  // frame 3 of the sequence: no action
  EXPECT_EQ(vx_of(0), 0);
  ASSERT_TRUE(run_frames(1));  // frame 4, flagged: it runs
  EXPECT_EQ(vx_of(0), 0x20);
  EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), 0x0F);
  int running = 1, ticks = 0x1E - entry_byte(0, SPAWN_TIMER);
  while (state_of(0) == 2 && running < 200) {
    const uint8_t timer = entry_byte(0, SPAWN_TIMER);
    const int tick = (ds_word(FRAME_COUNTER) & 3) == 0;
    ASSERT_TRUE(run_frames(1));
    running += 1;
    if (state_of(0) == 2) {
      EXPECT_EQ(entry_byte(0, SPAWN_TIMER), timer - tick);
    }
    ticks += tick;
  }
  EXPECT_EQ(ticks, 0x1E);
  EXPECT_GE(running, 4 * 0x1D);
  EXPECT_LE(running, 4 * 0x1E);
  ASSERT_EQ(state_of(0), 3);
  EXPECT_EQ(vx_of(0), 0) << "stopped, facing right";
  EXPECT_EQ(vy_of(0), 0);
  EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), 0x36);
  ASSERT_TRUE(run_frames(1));
  EXPECT_TRUE(released());
  EXPECT_EQ(entry_word(0, SPAWN_SPRITE), enemy_data_sprite(HOPPER, 0)) << "it may come again";
}

// A hopper that stops (state 3) leaves at an action frame of its animation, not before:
// from a frame without the flag it stays as it is, and goes at the flagged one after it.
TEST_F(WalkerTest, AStoppedHopperWaitsForAnActionFrameToLeave) {
  set_spawn_list({entry_of(HOPPER, {0x20})});
  place_enemy(0, 0, 60, ENEMY_TEST_FLOOR_Y, SPAWN_FLAG_ALIVE);
  set_byte_of(0, ENEMY_STATE, 3);
  set_word_of(0, ENEMY_VX, 0xFFFF);  // stopped, facing left
  set_word_of(0, ENEMY_ANIM_PTR, enemy_data_sequence_offset(HOPPER, 1));  // frame 3, then 4 with the flag
  ASSERT_TRUE(run_frames(1));
  EXPECT_FALSE(released());
  EXPECT_EQ(state_of(0), 3);
  EXPECT_EQ(vx_of(0), -1);
  ASSERT_TRUE(run_frames(1));
  EXPECT_TRUE(released());
}

// In level 5 a screen shake ends a running hopper's run at its next tick.
TEST_F(WalkerTest, ALevelFiveShakeCutsTheHoppersRunShort) {
  set_ds_byte(LEVEL_NUMBER, 5);
  set_spawn_list({entry_of(HOPPER, {0x20})});
  place_enemy(0, 0, 60, ENEMY_TEST_FLOOR_Y, SPAWN_FLAG_ALIVE);
  set_byte_of(0, ENEMY_STATE, 2);
  set_word_of(0, ENEMY_VX, 0xFFE0);
  set_entry_byte(0, SPAWN_TIMER, 0x1E);
  set_ds_byte(SCREEN_SHAKE_COUNTER, 4);
  int frames = 0;
  while (state_of(0) == 2 && frames < 10) {
    ASSERT_TRUE(run_frames(1));
    frames += 1;
  }
  EXPECT_LE(frames, 4);
  EXPECT_EQ(state_of(0), 3);
  EXPECT_EQ(vx_of(0), -1) << "stopped, facing left";
}

// A dying enemy (state FFh) without spawn_flag_dies_falling leaves at once; with it, it
// falls (vy up by 0Fh a frame while below F0h) until it is out of sight below the player.
// Every behaviour ends so: the charger, patroller, jumper, faller and the flying and hanging
// ones through the shared tail, the leaper and hopper through the hopper's own copy of it.
TEST_F(WalkerTest, ADyingEnemyFallsOutOfSightOrLeavesAtOnce) {
  const struct {
    uint8_t flags;
    uint16_t vy;
    int released;
    uint16_t vy_after;
  } cases[] = {
      {SPAWN_FLAG_ALIVE, 0, 1, 0},
      {SPAWN_FLAG_ALIVE | SPAWN_FLAG_MAY_RESPAWN, 0, 1, 0},
      {SPAWN_FLAG_ALIVE | SPAWN_FLAG_DIES_FALLING, 0, 0, 0x0F},
      {SPAWN_FLAG_ALIVE | SPAWN_FLAG_DIES_FALLING, 0xEF, 0, 0xFE},
      {SPAWN_FLAG_ALIVE | SPAWN_FLAG_DIES_FALLING, 0xF0, 0, 0xF0},
  };
  for (int type : {CHARGER, LEAPER, HOPPER, PATROLLER, JUMPER, FALLER, DROPPER, DIVER, FLYER,
                   SWOOPER, PENDULUM, YOYO}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " vy " << c.vy);
      set_spawn_list({entry_of(type, {0, 0, 0, 0, 0, 0})});
      place_enemy(0, 0, 100, 60, c.flags);
      set_byte_of(0, ENEMY_STATE, ENEMY_DYING);
      set_word_of(0, ENEMY_VY, c.vy);
      ASSERT_TRUE(run_frames(1));
      EXPECT_EQ(released(), c.released);
      if (c.released) {
        EXPECT_EQ(entry_word(0, SPAWN_SPRITE) == SPAWN_USED_UP, !(c.flags & SPAWN_FLAG_MAY_RESPAWN));
      } else {
        EXPECT_EQ(word_of(0, ENEMY_VY), c.vy_after);
      }
    }
    // Falling, it goes once it is out of sight below the player.
    set_spawn_list({entry_of(type, {0, 0, 0, 0, 0, 0})});
    place_enemy(0, 0, 100, 100, SPAWN_FLAG_ALIVE | SPAWN_FLAG_DIES_FALLING);
    set_byte_of(0, ENEMY_STATE, ENEMY_DYING);
    set_player(100, 120);
    int frames = 0;
    int16_t last_y = y_of(0);
    while (!released() && frames < 60) {
      last_y = y_of(0);
      ASSERT_TRUE(run_frames(1));
      frames += 1;
    }
    EXPECT_TRUE(released());
    EXPECT_GE(last_y, PLAY_AREA_LINES) << "below the play area when it went";
  }
}

// Who runs which way when the player stands level with it in x: the charger right, the
// leaper, the hopper, the jumper's jump and the walking faller left; a jumper at rest faces
// right (vx 1). Each enemy stands just before its choice: the charger and the leaper
// aiming (the leaper on an action frame), the hopper landed and waiting on an action frame,
// the jumper at rest with its timer not ready, then landed with it ready, the faller down.
TEST_F(WalkerTest, EachBehaviourTakesItsSideOfATie) {
  const struct {
    int type;
    uint8_t state;
    uint8_t delay;
    std::vector<uint8_t> parameters;
    uint16_t vx_before;
    int16_t speed;
    int tie_sign;
  } behaviours[] = {
      {CHARGER, 0, 0, {3}, 0, 0x30, 1},
      {LEAPER, 0, 0, {3, 4, 2}, 0, 0x30, -1},
      {HOPPER, 2, 0, {0x20}, 0, 0x20, -1},
      {JUMPER, 0, 0x3F, {5, 4, 2, 3}, 0, 1, 1},
      {JUMPER, 0x0C, 0, {5, 4, 2, 3}, 1, 0x20, -1},
      {FALLER, 1, 0, {}, 0, 0x20, -1},
  };
  for (const auto& b : behaviours) {
    for (int player_dx : {1, 0, -1}) {
      SCOPED_TRACE(testing::Message() << "type " << b.type << " state " << int(b.state)
                                      << " player dx " << player_dx);
      SpawnEntryData e = entry_of(b.type, b.parameters, b.delay);
      e.timer = 0x1E;
      set_spawn_list({e});
      place_enemy(0, 0, 200, ENEMY_TEST_FLOOR_Y, SPAWN_FLAG_ALIVE);
      set_byte_of(0, ENEMY_STATE, b.state);
      set_word_of(0, ENEMY_VX, b.vx_before);
      // On the walk's action frame.
      set_word_of(0, ENEMY_ANIM_PTR, uint16_t(enemy_data_sequence_offset(b.type, 0) + 2));
      set_player(uint16_t(200 + player_dx), ENEMY_TEST_FLOOR_Y);
      ASSERT_TRUE(update());
      const int sign = player_dx != 0 ? player_dx : b.tie_sign;
      EXPECT_EQ(vx_of(0), sign * b.speed);
    }
  }
}

// The aiming behaviours take their speed parameters as signed bytes times 16: the charger's
// run, the leaper's and the jumper's leap sideways (the player to the right) and up.
TEST_F(WalkerTest, SpeedsAreSignedParameterBytesTimesSixteen) {
  const struct {
    int type;
    uint8_t state;
    uint16_t vx_before;
    int leaps;  // 1: +0Eh is the speed up
  } behaviours[] = {
      {CHARGER, 0, 0, 0},
      {LEAPER, 0, 0, 1},
      {JUMPER, 0x0C, 1, 1},
  };
  for (const auto& b : behaviours) {
    for (uint8_t p : {0x08, 0x7F, 0x80, 0xFD}) {
      SCOPED_TRACE(testing::Message() << "type " << b.type << " parameter " << int(p));
      // The jumper's sideways speed is +0Fh, the others' +0Dh.
      const std::vector<uint8_t> parameters =
          b.type == JUMPER ? std::vector<uint8_t>{5, p, p, 3} : std::vector<uint8_t>{p, p, 0x10};
      set_spawn_list({entry_of(b.type, parameters)});
      place_enemy(0, 0, 200, ENEMY_TEST_FLOOR_Y, SPAWN_FLAG_ALIVE);
      set_byte_of(0, ENEMY_STATE, b.state);
      set_word_of(0, ENEMY_VX, b.vx_before);
      set_word_of(0, ENEMY_ANIM_PTR, uint16_t(enemy_data_sequence_offset(b.type, 0) + 2));
      set_player(260, ENEMY_TEST_FLOOR_Y);
      ASSERT_TRUE(update());
      EXPECT_EQ(vx_of(0), int8_t(p) * 16);
      if (b.leaps) {
        EXPECT_EQ(vy_of(0), int16_t(-(int8_t(p) * 16)));
      }
    }
  }
}

// The leaper waits for an action frame of its script, then leaps at the player (+0Dh * 16
// sideways, +0Eh * 16 up), no longer dormant, and gains 8 on vy a frame until vy reaches
// its limit (+0Fh * 16).
TEST_F(WalkerTest, TheLeaperLeapsOnAnActionFrameAndFallsUpToItsLimit) {
  set_spawn_list({entry_of(LEAPER, {3, 4, 2})});
  place_enemy(0, 0, 100, 100, SPAWN_FLAG_ALIVE | SPAWN_FLAG_DORMANT);
  ASSERT_TRUE(run_frames(1));  // frame 0 of the walk: no action
  EXPECT_EQ(state_of(0), 0);
  EXPECT_EQ(vx_of(0), 0);
  EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), SPAWN_FLAG_ALIVE | SPAWN_FLAG_DORMANT);
  ASSERT_TRUE(run_frames(1));  // frame 1, flagged
  EXPECT_EQ(state_of(0), 1);
  EXPECT_EQ(vx_of(0), 0x30);
  EXPECT_EQ(vy_of(0), -0x40);
  EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), SPAWN_FLAG_ALIVE);
  int16_t y = y_of(0);
  for (int frame = 1; frame <= 16; ++frame) {
    const int16_t vy = vy_of(0);
    ASSERT_TRUE(run_frames(1));
    y = int16_t(y + (vy >> 4));
    EXPECT_EQ(y_of(0), y) << frame;
    EXPECT_EQ(vy_of(0), std::min(-0x40 + 8 * frame, 0x20)) << frame;
    EXPECT_EQ(vx_of(0), 0x30) << "aimed once";
  }
}

// The faller waits for its timer, then drops under the map's gravity and walks at the
// player at 20h from the first frame its vy is 0: on the floor with spawn_flag_no_bounce, at
// the top of its first bounce without it. Ready while 176 px or more below the player it
// leaves play unseen, its entry used up.
TEST_F(WalkerTest, TheFallerDropsWhenReadyAndWalksAtThePlayer) {
  const struct {
    uint16_t player_y;
    uint8_t flags;
    int released;
    int16_t y_walking;
  } cases[] = {
      {ENEMY_TEST_FLOOR_Y, SPAWN_FLAG_NO_BOUNCE, 0, ENEMY_TEST_FLOOR_Y},
      {uint16_t(40 - 0xAF), SPAWN_FLAG_NO_BOUNCE, 0, ENEMY_TEST_FLOOR_Y},
      {ENEMY_TEST_FLOOR_Y, 0, 0, ENEMY_TEST_FLOOR_Y - (8 + 7 + 6 + 5 + 4 + 3 + 2 + 1)},
      {uint16_t(40 - 0xB0), SPAWN_FLAG_NO_BOUNCE, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "player y " << int16_t(c.player_y) << " flags " << int(c.flags));
    set_spawn_list({entry_of(FALLER, {}, 1)});
    place_enemy(0, 0, 100, 40, uint8_t(SPAWN_FLAG_ALIVE | c.flags));
    set_player(160, c.player_y);
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_TRUE(update());
      EXPECT_EQ(state_of(0), 0) << frame;
      EXPECT_EQ(entry_byte(0, SPAWN_TIMER), frame + 1);
    }
    ASSERT_TRUE(update());  // the timer reaches 4: ready
    if (c.released) {
      EXPECT_TRUE(released());
      EXPECT_EQ(entry_word(0, SPAWN_SPRITE), SPAWN_USED_UP);
      continue;
    }
    EXPECT_EQ(state_of(0), 1);
    EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), SPAWN_FLAG_ALIVE | SPAWN_FLAG_MAP_COLLISION | c.flags);
    set_player(160, ENEMY_TEST_FLOOR_Y);
    int frames = 0;
    while (state_of(0) == 1 && frames < 60) {
      ASSERT_TRUE(update());
      frames += 1;
    }
    ASSERT_EQ(state_of(0), 2);
    EXPECT_EQ(y_of(0), c.y_walking);
    EXPECT_EQ(vy_of(0), 0);
    EXPECT_EQ(vx_of(0), 0x20);
    EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), enemy_data_sequence_offset(FALLER, 1));
    ASSERT_TRUE(update());
    EXPECT_EQ(x_of(0), 102);
    EXPECT_EQ(state_of(0), 2);
  }
}

}  // namespace
