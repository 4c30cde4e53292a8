// The player's state handlers through player_state_table, frame by frame as update_player
// calls them (the fixture's play_frame), and the dust-puff ring.
#include <gtest/gtest.h>

#include <vector>

#include "game/level/entry_points.h"
#include "game/level/player_records.h"
#include "game/memory_picture.h"
#include "tests/game_player/player_fixture.h"

namespace {

// Runs the state handlers and checks the speed, position, frame, state code and counters they
// leave. play_frame takes key bits through a whole frame, with the choice of the code and the
// count-downs around the handler; run_handler calls one handler alone, so the door request and the
// charge meter keep what it wrote. State carries over between calls in a test: speeds build up,
// scripts go on and the dust ring advances. That is why the case loops reset the animation id,
// speed or ring pointer before they call.
class PlayerStatesTest : public PlayerTest {
 protected:
  uint16_t facing_left_bit() const { return ds_byte(PLAYER_DIRECTION) & 0x80 ? 0x8000 : 0; }
};

TEST_F(PlayerStatesTest, WalkingGathersSpeedUpTo20h) {
  // Frame 1 stores the speed before the step (0, the standing code), so the standing
  // script goes on one word; from then on the walking script, restarted while the speed
  // (the code stored) changes.
  const int16_t want_vx[] = {0x10, 0x20, 0x20, 0x20, 0x20, 0x20};
  // Speeds are sixteenths of a pixel and the position moves by the new speed, so 10h already gives
  // 1 pixel in the first frame and 20h gives 2.
  const int want_dx[] = {1, 2, 2, 2, 2, 2};
  const uint16_t want_frame[] = {script_word(STATE_STANDING, 0), 0x10, 0x10, 0x11, 0x12, 0x10};
  const uint8_t want_state[] = {0x00, 0x10, 0x20, 0x20, 0x20, 0x20};
  set_ds_byte(EXERTION_COUNTER, 0x40);
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f + 1);
    const uint16_t x = ds_word(PLAYER_X);
    ASSERT_TRUE(play_frame(PLAYER_INPUT_RIGHT));
    EXPECT_EQ(frame_code, SYNTHETIC_WALK);
    EXPECT_EQ(vx(), want_vx[f]);
    EXPECT_EQ(ds_word(PLAYER_X) - x, want_dx[f]);
    EXPECT_EQ(ds_word(PLAYER_DIRECTION), 1);
    EXPECT_EQ(ds_word(PLAYER_FRAME), want_frame[f]);
    EXPECT_EQ(ds_byte(PLAYER_STATE), want_state[f]);
    EXPECT_EQ(ds_byte(DOOR_REQUEST), 3) << "4, less this frame's count-down";
    EXPECT_EQ(ds_byte(EXERTION_COUNTER), 0) << "walking rests";
  }
  // Faster than 20h a walk only slows down: the stand handler.
  set_vx(0x30);
  // 30h - 0Ch = 24h: friction alone, although right is held, and the standing code is stored
  // rather than a speed.
  ASSERT_TRUE(play_frame(PLAYER_INPUT_RIGHT));
  EXPECT_EQ(vx(), 0x24);
  EXPECT_EQ(ds_byte(PLAYER_STATE), STATE_STANDING);
}

TEST_F(PlayerStatesTest, RunningGathersSpeedUpTo50h) {
  const int16_t want_vx[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x50, 0x50};
  for (int f = 0; f < 7; ++f) {
    SCOPED_TRACE(f + 1);
    const uint16_t x = ds_word(PLAYER_X);
    ASSERT_TRUE(play_frame(PLAYER_INPUT_LEFT | PLAYER_INPUT_DOWN));
    EXPECT_EQ(frame_code, SYNTHETIC_RUN);
    EXPECT_EQ(vx(), -want_vx[f]);
    // X goes down here, so the difference is narrowed to int16_t to stay right should the word
    // wrap. The speeds are multiples of 10h, so the shift drops no fraction.
    EXPECT_EQ(int16_t(ds_word(PLAYER_X) - x), -(want_vx[f] >> 4));
    EXPECT_EQ(ds_word(PLAYER_FRAME) & 0x8000, 0x8000) << "facing left";
    EXPECT_EQ(ds_byte(EXERTION_COUNTER), f + 1);
    EXPECT_EQ(ds_byte(RUN_COUNTER), 0) << "counted in power-up mode only";
  }
  // A run stores its own fixed code, so gathering speed does not restart its script as it does for
  // a walk.
  EXPECT_EQ(ds_byte(PLAYER_STATE), SYNTHETIC_RUN);
}

TEST_F(PlayerStatesTest, PowerUpRunningCountsTowardTheGlideWithOneDustPuff) {
  set_ds_byte(POWER_UP_MODE, 1);
  // 40h is just fast enough to count. The -3Fh further down is not, and leaves the counter at 18h.
  set_vx(0x40);
  set_ds_byte(RUN_COUNTER, 0x15);
  ASSERT_TRUE(run_handler(SYNTHETIC_RUN));
  EXPECT_EQ(ds_byte(RUN_COUNTER), 0x16);
  // The pointer names the record to use next. At 16h it has not moved; at 17h the first record is
  // filled and the pointer wraps down to the last.
  EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR), DUST_PUFF_OBJECTS);
  ASSERT_TRUE(run_handler(SYNTHETIC_RUN));
  EXPECT_EQ(ds_byte(RUN_COUNTER), 0x17);
  EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR), DUST_PUFF_LAST) << "a puff at 17h";
  EXPECT_EQ(ds_word(DUST_PUFF_OBJECTS + SPRITE_OBJECT_X), TEST_START_X);
  ASSERT_TRUE(run_handler(SYNTHETIC_RUN));
  EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR), DUST_PUFF_LAST) << "one puff only";
  // The third frame of the power-up half's script.
  EXPECT_EQ(ds_word(PLAYER_FRAME), 0x252);
  // Below 40h nothing is counted; at FFh the count stays.
  set_vx(-0x3F);
  ASSERT_TRUE(run_handler(SYNTHETIC_RUN));
  EXPECT_EQ(ds_byte(RUN_COUNTER), 0x18);
  set_vx(0x50);
  // Both counters stop at FFh. Wrapping to 0 would turn a long run into none at all and an exerted
  // player into a rested one.
  set_ds_byte(RUN_COUNTER, 0xFF);
  set_ds_byte(EXERTION_COUNTER, 0xFF);
  ASSERT_TRUE(run_handler(SYNTHETIC_RUN));
  EXPECT_EQ(ds_byte(RUN_COUNTER), 0xFF);
  EXPECT_EQ(ds_byte(EXERTION_COUNTER), 0xFF);
}

TEST_F(PlayerStatesTest, CoastingStoresTheSpeedAsTheStateCode) {
  // Down in power-up mode: the coast. Friction 0Ch a frame; the coast's script (the power-up
  // half's, entry 24h) restarts while the speed changes.
  set_ds_byte(POWER_UP_MODE, 1);
  set_vx(0x20);
  // Unlike the walk, the coast stores the speed after its step: 20h - 0Ch = 14h, then 8, then 0,
  // where friction stops. From frame 4 the code no longer changes, so the script moves on to 241h
  // and 242h.
  const uint8_t want_state[] = {0x14, 0x08, 0x00, 0x00, 0x00};
  const uint16_t want_frame[] = {0x240, 0x240, 0x240, 0x241, 0x242};
  for (int f = 0; f < 5; ++f) {
    SCOPED_TRACE(f + 1);
    ASSERT_TRUE(play_frame(PLAYER_INPUT_DOWN));
    EXPECT_EQ(frame_code, SYNTHETIC_CHARGE);
    EXPECT_EQ(ds_byte(PLAYER_STATE), want_state[f]);
    EXPECT_EQ(ds_word(PLAYER_FRAME), want_frame[f]);
  }
}

TEST_F(PlayerStatesTest, AStillPlayerShowsTheFirstFrameOfTheStateThatChoseTheStand) {
  face_left(1);
  set_ds_byte(PLAYER_ANIM_ID, PLAYER_ANIM_IDLE);
  ASSERT_TRUE(run_handler(SYNTHETIC_HURT));
  EXPECT_EQ(ds_word(PLAYER_FRAME), 0x8080);
  // The pointer is not advanced past the word shown, so the second call below reads the same
  // script word again.
  EXPECT_EQ(ds_word(PLAYER_ANIM_PTR), script(SYNTHETIC_HURT)) << "on the first word";
  EXPECT_EQ(ds_byte(PLAYER_ANIM_ID), 0);
  EXPECT_EQ(ds_byte(PLAYER_STATE), STATE_STANDING);
  EXPECT_EQ(ds_byte(RUN_COUNTER), 0);
  // The whole script word, its flag bits too.
  set_ds_word(script(SYNTHETIC_HURT), 0x6081);
  ASSERT_TRUE(run_handler(SYNTHETIC_HURT));
  EXPECT_EQ(ds_word(PLAYER_FRAME), 0xE081);
}

TEST_F(PlayerStatesTest, IdleWindowsOfTheTickCount) {
  struct Case {
    uint16_t ticks;
    int idle;
  };
  // The cases sit on the edges of two windows. 100h and 31Fh idle but FFh and 120h do not; 180h
  // and 18Fh idle but 17Fh and 190h do not. 31Fh also shows that bit 9 of the count plays no part.
  const Case cases[] = {{0x00FF, 0}, {0x0100, 1}, {0x031F, 1}, {0x0120, 0},
                        {0x017F, 0}, {0x0180, 1}, {0x018F, 1}, {0x0190, 0}, {0x01FF, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    set_ds_word(TICK_COUNT, c.ticks);
    set_ds_word(TICK_COUNT + 2, 0x0012);
    // Without this the 31Fh case would find the idle script still running from the 100h case and
    // show its next frame instead of 110h.
    set_ds_byte(PLAYER_ANIM_ID, 0);
    ASSERT_TRUE(run_handler(STATE_STANDING));
    EXPECT_EQ(ds_word(PLAYER_FRAME), c.idle ? 0x110 : 0x00);
    EXPECT_EQ(ds_byte(PLAYER_ANIM_ID), c.idle ? PLAYER_ANIM_IDLE : 0);
  }
}

TEST_F(PlayerStatesTest, AnExertedPlayerPantsThenRests) {
  // The count goes up to FFh: all of it is exertion.
  set_ds_byte(EXERTION_COUNTER, 0xFF);
  // Panting takes 3 off the count a frame, here FFh to FCh. 1Eh still pants and leaves 1Bh, which
  // is too low, so the third call shows the plain stand and leaves the count alone.
  ASSERT_TRUE(run_handler(STATE_STANDING));
  EXPECT_EQ(ds_byte(PLAYER_ANIM_ID), PLAYER_ANIM_EXERTION);
  EXPECT_EQ(ds_byte(EXERTION_COUNTER), 0xFC);
  set_ds_byte(EXERTION_COUNTER, 0x1E);
  ASSERT_TRUE(run_handler(STATE_STANDING));
  EXPECT_EQ(ds_word(PLAYER_FRAME), 0x101) << "the panting script goes on";
  EXPECT_EQ(ds_byte(PLAYER_ANIM_ID), PLAYER_ANIM_EXERTION);
  EXPECT_EQ(ds_byte(EXERTION_COUNTER), 0x1B);
  ASSERT_TRUE(run_handler(STATE_STANDING));
  EXPECT_EQ(ds_word(PLAYER_FRAME), 0x00);
  EXPECT_EQ(ds_byte(EXERTION_COUNTER), 0x1B);
}

TEST_F(PlayerStatesTest, LookingAheadPansTheViewOneColumnAFrame) {
  struct Case {
    const char* what;
    int left;
    uint16_t camera_x;  // the player stands in map column 20h
    uint8_t fire2, right, left_key, exertion, on_platform, level_flags, freeze;
    // Looking and panning are separate results: level flag 2 and a frozen camera stop the pan but
    // not the look, while a platform stops both.
    int looks, scrolls_right, scrolls_left;
  };
  // The view column is 20h - camera_x, compared unsigned: 20h - 1Dh = 3 pans right, 2 does not.
  // Left of the view it is -1, which reads as a very large column: enough for a pan right (3 or
  // more), too much for a pan left (10h or less).
  const Case cases[] = {
      {"right, view column 3", 0, 0x1D, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0},
      {"right, view column 2", 0, 0x1E, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {"right, left of the view", 0, 0x21, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0},
      {"left, view column 10h", 1, 0x10, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1},
      {"left, view column 11h", 1, 0x0F, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {"left, left of the view", 1, 0x21, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {"left and right held", 0, 0x1D, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0},
      {"one of them held", 0, 0x1D, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {"exerted, fire 2 held", 0, 0x1D, 1, 0, 0, 0x1E, 0, 0, 0, 1, 1, 0},
      {"on a platform", 0, 0x1D, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0},
      {"level flag 2", 0, 0x1D, 1, 0, 0, 0, 0, 2, 0, 1, 0, 0},
      {"camera frozen", 1, 0x10, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    face_left(c.left);
    set_ds_word(CAMERA_X, c.camera_x);
    set_ds_byte(INPUT_FIRE2, c.fire2);
    set_ds_byte(INPUT_RIGHT, c.right);
    set_ds_byte(INPUT_LEFT, c.left_key);
    // The look takes precedence over panting: at 1Eh, which pants when nothing is held, he looks
    // ahead and the count stays 1Eh.
    set_ds_byte(EXERTION_COUNTER, c.exertion);
    set_ds_byte(ON_PLATFORM, c.on_platform);
    set_ds_byte(LEVEL_FLAGS, c.level_flags);
    set_ds_byte(CAMERA_FREEZE, c.freeze);
    set_ds_byte(PLAYER_ANIM_ID, 0);
    scrolls_left = scrolls_right = 0;
    ASSERT_TRUE(run_handler(STATE_STANDING));
    EXPECT_EQ(ds_byte(PLAYER_ANIM_ID), c.looks ? PLAYER_ANIM_LOOK_AHEAD : 0);
    EXPECT_EQ(ds_word(PLAYER_FRAME) & 0x1FFF, c.looks ? 0x130 : 0x00);
    EXPECT_EQ(scrolls_right, c.scrolls_right);
    EXPECT_EQ(scrolls_left, c.scrolls_left);
    EXPECT_EQ(ds_byte(EXERTION_COUNTER), c.exertion) << "looking is no rest";
  }
}

TEST_F(PlayerStatesTest, AStopSlidesOnlyTheWayHeFaces) {
  struct Case {
    const char* what;
    int16_t vx;
    uint16_t frame;       // the frame shown before: its bit 15 is the facing slid against
    uint16_t counter;     // frame_counter: a puff when its low two bits are 0
    int slides, puff;
    uint16_t want_frame;
  };
  // A slide needs a speed whose sign agrees with bit 15 of the old frame, and a size of at least
  // 14h; 13h just stands. During a slide the counter decides the puff: 4 and 8 give one, 5 does
  // not.
  const Case cases[] = {
      {"sliding right, facing right", 0x20, 0x0005, 4, 1, 1, 0x120},
      {"sliding right, facing right, no puff", 0x20, 0x0005, 5, 1, 0, 0x120},
      {"sliding left, facing left", -0x20, 0x8005, 8, 1, 1, 0x120},
      {"sliding left, facing right", -0x20, 0x0005, 4, 0, 0, 0x000},
      {"sliding right, facing left", 0x20, 0x8005, 4, 0, 0, 0x000},
      {"just fast enough", 0x14, 0x0005, 4, 1, 1, 0x120},
      {"too slow to slide", 0x13, 0x0005, 4, 0, 0, 0x000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_vx(c.vx);
    set_ds_word(PLAYER_FRAME, c.frame);
    set_ds_word(FRAME_COUNTER, c.counter);
    set_ds_word(DUST_PUFF_RING_PTR, DUST_PUFF_OBJECTS);
    set_ds_byte(PLAYER_ANIM_ID, 0);
    ASSERT_TRUE(run_handler(STATE_STANDING));
    EXPECT_EQ(ds_byte(PLAYER_ANIM_ID), c.slides ? PLAYER_ANIM_SLIDE : 0);
    EXPECT_EQ(ds_word(PLAYER_FRAME) & 0x1FFF, c.want_frame);
    EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR), c.puff ? DUST_PUFF_LAST : DUST_PUFF_OBJECTS);
    EXPECT_EQ(ds_byte(PLAYER_STATE), STATE_STANDING);
  }
}

TEST_F(PlayerStatesTest, InTheAirTheStandOnlyDriftsAndBrakes) {
  set_ds_byte(PLAYER_STATE, STATE_JUMPING);
  set_ds_word(RAIN_INTENSITY, 0x40);  // a drift of 8
  set_ds_byte(PLAYER_SLIPPERINESS, 3);
  for (uint8_t jump_frame : {4, 5, 0x80}) {  // a count: 80h is above 4
    SCOPED_TRACE(jump_frame);
    set_ds_byte(JUMP_FRAME, jump_frame);
    set_vx(0);
    set_vy(-0x10);
    ASSERT_TRUE(run_handler(STATE_STANDING));
    // One drift of 8 to the left and friction of 0Ch >> 3 = 1 give -7. Above jump frame 4 a second
    // drift of 8 makes it -0Fh.
    EXPECT_EQ(vx(), jump_frame > 4 ? -0x0F : -0x07);
    EXPECT_EQ(ds_byte(PLAYER_STATE), STATE_JUMPING) << "no state stored";
    EXPECT_EQ(ds_word(PLAYER_FRAME), script_word(STATE_STANDING, 0));
  }
  // On a platform he is on the ground whatever his vertical speed.
  set_ds_byte(ON_PLATFORM, 1);
  ASSERT_TRUE(run_handler(STATE_STANDING));
  EXPECT_EQ(ds_byte(PLAYER_STATE), STATE_STANDING);
}

TEST_F(PlayerStatesTest, ChargingRaisesTheMeterByANetOneAFrame) {
  // update_player counts the meter down by one after the handler.
  std::vector<int> after_handler;
  for (int f = 0; f < 0x36; ++f) {
    ASSERT_TRUE(run_handler(SYNTHETIC_CHARGE));
    after_handler.push_back(ds_byte(CHARGE_METER));
    set_ds_byte(CHARGE_METER, uint8_t(ds_byte(CHARGE_METER) - 1));
  }
  for (int f = 0; f < 0x30; ++f) EXPECT_EQ(after_handler[size_t(f)], f + 2) << f;
  // The handler adds 2 only while the meter is below 31h. Here it finds 30h and makes 32h, which
  // the count-down turns into 31h. The next call adds nothing and 30h is left, so from then on the
  // values after the handler alternate between 32h and 31h.
  EXPECT_EQ(after_handler[0x30], 0x32);
  EXPECT_EQ(after_handler[0x31], 0x31);
  EXPECT_EQ(after_handler[0x32], 0x32);
  EXPECT_EQ(after_handler[0x33], 0x31);
  // 4 here, where the walking test saw 3, because run_handler leaves out the frame's count-down.
  EXPECT_EQ(ds_byte(DOOR_REQUEST), 4);
  EXPECT_EQ(ds_byte(PLAYER_STATE), SYNTHETIC_CHARGE);

  // Walking charges too.
  set_ds_byte(CHARGE_METER, 0x30);
  ASSERT_TRUE(run_handler(SYNTHETIC_WALK));
  EXPECT_EQ(ds_byte(CHARGE_METER), 0x32);
  // Nothing counts the meter down between these two calls, so the second finds 32h and adds
  // nothing.
  ASSERT_TRUE(run_handler(SYNTHETIC_WALK));
  EXPECT_EQ(ds_byte(CHARGE_METER), 0x32);
}

TEST_F(PlayerStatesTest, AHeldJumpAddsTheNineImpulses) {
  for (uint8_t power_up : {0, 1}) {
    SCOPED_TRACE(power_up ? "power-up mode" : "normal mode");
    set_ds_byte(POWER_UP_MODE, power_up);  // the jump, or the glide's handler taking the jump
    set_ds_byte(PLAYER_STATE, STATE_STANDING);
    set_ds_byte(JUMP_FRAME, 0);
    set_ds_byte(ON_PLATFORM, 1);
    set_vy(0);
    int sum = 0;
    for (int f = 0; f < 9; ++f) {
      ASSERT_TRUE(run_handler(STATE_JUMPING));
      const int impulse = data.jump_impulses[size_t(f)];
      sum += power_up ? (impulse >> 1) : impulse;  // halved arithmetically: -21h gives -11h
      EXPECT_EQ(vy(), sum) << "frame " << f;
      EXPECT_EQ(ds_byte(JUMP_FRAME), f + 1);
      EXPECT_EQ(ds_byte(ON_PLATFORM), 0);
    }
    // Half of -D5h would be -6Ah and a half. Every odd impulse loses another half by rounding
    // down, and five of them bring the sum to -6Dh.
    EXPECT_EQ(sum, power_up ? -0x6D : -0xD5);
    // The tenth frame falls: gravity; so does every later one, the count being unsigned.
    ASSERT_TRUE(run_handler(STATE_JUMPING));
    EXPECT_EQ(vy(), sum + 0x10);
    // Whatever table half chose it, the jump shows state 2's script.
    EXPECT_EQ(ds_byte(PLAYER_STATE), STATE_JUMPING);
    EXPECT_EQ(ds_word(PLAYER_FRAME) & 0x1FFF, 0x20);
    set_ds_byte(JUMP_FRAME, 0x80);
    ASSERT_TRUE(run_handler(STATE_JUMPING));
    EXPECT_EQ(vy(), sum + 0x20);
  }
}

TEST_F(PlayerStatesTest, AShortJumpReachesALowerApex) {
  int apex[2] = {0, 0};
  for (int held : {9, 3}) {
    set_ds_word(PLAYER_Y, TEST_FLOOR_Y);
    set_vy(0);
    int top = TEST_FLOOR_Y;
    int frames = 0;
    for (; frames < 60; ++frames) {
      ASSERT_TRUE(play_frame(frames < held ? PLAYER_INPUT_UP : 0));
      top = std::min(top, int(int16_t(ds_word(PLAYER_Y))));
      // He is on the floor line before the jump as well, so reaching it counts as a landing only
      // from the second frame after the key is let go.
      if (frames > held && ds_word(PLAYER_Y) == TEST_FLOOR_Y) break;
    }
    EXPECT_LT(frames, 60) << "landed";
    EXPECT_EQ(ds_byte(LANDING_LOCKOUT), 5) << "armed by the fall, one ground frame counted";
    apex[held == 9 ? 0 : 1] = TEST_FLOOR_Y - top;
    // Until the lockout has run out, the jump state stands.
    for (int f = 0; f < 5; ++f) {
      ASSERT_TRUE(play_frame(PLAYER_INPUT_UP));
      EXPECT_EQ(ds_word(PLAYER_Y), TEST_FLOOR_Y);
      EXPECT_EQ(ds_byte(PLAYER_STATE), STATE_STANDING);
    }
  }
  EXPECT_GT(apex[0], apex[1]);
  EXPECT_GT(apex[1], 0);
}

TEST_F(PlayerStatesTest, RightAfterALandingTheJumpStands) {
  set_ds_byte(LANDING_LOCKOUT, 3);
  set_ds_byte(PLAYER_STATE, 5);
  ASSERT_TRUE(run_handler(STATE_JUMPING));
  EXPECT_EQ(vy(), 0);
  EXPECT_EQ(ds_byte(JUMP_FRAME), 0);
  EXPECT_EQ(ds_byte(PLAYER_STATE), STATE_STANDING);
  EXPECT_EQ(ds_word(PLAYER_FRAME), script_word(STATE_JUMPING, 0)) << "the jump's first frame";
  // The glide's handler does not test the lockout: it jumps.
  set_ds_byte(POWER_UP_MODE, 1);
  ASSERT_TRUE(run_handler(STATE_JUMPING));
  EXPECT_EQ(vy(), data.jump_impulses[0] >> 1);
  EXPECT_EQ(ds_byte(PLAYER_STATE), STATE_JUMPING);
}

TEST_F(PlayerStatesTest, AJumpBrakesANegativeSpeedAndSteersUpTo30h) {
  struct Case {
    int16_t vx, want;
  };
  // Right is held. -10h gets friction only, 0Ch toward zero; 10h gains a full 10h; 28h and 2Fh are
  // cut to 30h. A speed already at 30h is not steered any more and brakes to 24h.
  const Case cases[] = {{-0x10, -0x04}, {0x10, 0x20}, {0x28, 0x30}, {0x2F, 0x30}, {0x30, 0x24}};
  set_ds_byte(HORIZONTAL_INPUT, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vx);
    set_vx(c.vx);
    set_ds_byte(JUMP_FRAME, 0x20);
    ASSERT_TRUE(run_handler(STATE_JUMPING));
    EXPECT_EQ(vx(), c.want);
  }
}

TEST_F(PlayerStatesTest, LongFastRunningInPowerUpModeStartsAGlide) {
  set_ds_byte(POWER_UP_MODE, 1);
  set_ds_byte(RUN_COUNTER, 0x18);
  set_ds_word(RAIN_INTENSITY, 0x20);  // a drift of 4
  set_ds_byte(PLAYER_STATE, SYNTHETIC_RUN);
  ASSERT_TRUE(run_handler(STATE_JUMPING));
  EXPECT_EQ(ds_byte(GLIDE_FLAGS), 1);
  EXPECT_EQ(ds_byte(GLIDE_RESERVE), 0x18);
  // The start of a glide lifts him 3 pixels. Y is not reset before the second start, which lifts
  // him 3 more, hence the 6 below.
  EXPECT_EQ(ds_word(PLAYER_Y), TEST_FLOOR_Y - 3);
  EXPECT_EQ(ds_byte(RUN_COUNTER), 0);
  EXPECT_EQ(vx(), -8) << "two drifts";
  EXPECT_EQ(vy(), 0);
  EXPECT_EQ(ds_byte(PLAYER_STATE), SYNTHETIC_RUN) << "no state chosen";
  // The count goes up to FFh: 80h is long running too.
  set_ds_byte(GLIDE_FLAGS, 0);
  set_ds_byte(RUN_COUNTER, 0x80);
  ASSERT_TRUE(run_handler(STATE_JUMPING));
  EXPECT_EQ(ds_byte(GLIDE_FLAGS), 1);
  EXPECT_EQ(ds_word(PLAYER_Y), TEST_FLOOR_Y - 6);
  // One frame less of running is a jump.
  set_ds_byte(GLIDE_FLAGS, 0);
  set_ds_byte(RUN_COUNTER, 0x17);
  ASSERT_TRUE(run_handler(STATE_JUMPING));
  EXPECT_EQ(vy(), data.jump_impulses[0] >> 1);
  EXPECT_EQ(ds_byte(GLIDE_FLAGS), 0);
}

TEST_F(PlayerStatesTest, DustPuffsTakeTheRingDownward) {
  // At AX, DX (a block hit), and at the player's feet: the same ring.
  const uint16_t want_record[] = {0x4F76, 0x4FBE, 0x4FAC, 0x4F9A, 0x4F88, 0x4F76};
  for (uint16_t routine : {SPAWN_DUST_PUFF_AT, SPAWN_DUST_PUFF_AT_PLAYER}) {
    SCOPED_TRACE(routine);
    set_ds_word(DUST_PUFF_RING_PTR, DUST_PUFF_OBJECTS);
    for (int n = 0; n < 6; ++n) {
      SCOPED_TRACE(n);
      const uint16_t record = ds_word(DUST_PUFF_RING_PTR);
      ASSERT_EQ(record, want_record[n]);
      set_ds_word(uint16_t(record + 6), 0x5A5A);
      set_ds_byte(uint16_t(record + SPRITE_OBJECT_BLINK), 0x77);
      // One routine takes its position from AX and DX, the other from the player's X and Y. Both
      // sources get the same values, so one set of checks serves both.
      set_ds_word(PLAYER_X, uint16_t(0x300 + n));
      set_ds_word(PLAYER_Y, uint16_t(0x90 + n));
      cpu.ax = uint16_t(0x300 + n);  // the inputs of spawn_dust_puff_at
      cpu.dx = uint16_t(0x90 + n);
      ASSERT_TRUE(call(routine));
      EXPECT_EQ(ds_word(uint16_t(record + SPRITE_OBJECT_X)), 0x300 + n);
      EXPECT_EQ(ds_word(uint16_t(record + SPRITE_OBJECT_Y)), 0x90 + n);
      EXPECT_EQ(ds_word(uint16_t(record + SPRITE_OBJECT_SPRITE_WORD)), DUST_PUFF_SPRITE);
      EXPECT_EQ(ds_word(uint16_t(record + 6)), 0x5A5A) << "only x, y and sprite written";
      EXPECT_EQ(ds_byte(uint16_t(record + SPRITE_OBJECT_BLINK)), 0x77);
      EXPECT_EQ(returned.ax, called.ax);
      EXPECT_EQ(returned.bx, called.bx);
      EXPECT_EQ(returned.dx, called.dx);
    }
    EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR), 0x4FBE);
  }
  // On every fourth frame only.
  for (uint16_t counter : {0x0101, 0x0102, 0x0103, 0x0104}) {
    SCOPED_TRACE(counter);
    const uint16_t before = ds_word(DUST_PUFF_RING_PTR);
    set_ds_word(FRAME_COUNTER, counter);
    ASSERT_TRUE(call(SPAWN_DUST_PUFF_EVERY_4TH));
    EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR) != before, (counter & 3) == 0);
  }
}

}  // namespace
