// The player's physics and animation primitives, called as the handlers call them.
#include <gtest/gtest.h>

#include "game/level/entry_points.h"
#include "game/level/player_records.h"
#include "game/memory_picture.h"
#include "tests/game_player/player_fixture.h"

namespace {

// Runs the player's speed, animation and airborne routines one at a time and compares memory and
// registers with worked results. A test writes the player's variables into the data segment, loads
// AX, BX or BP where the routine takes an argument there, and runs it through call. Afterwards
// called holds the registers as they went in and returned as they came out. Memory lasts for the
// whole test, so a case writes again whatever an earlier one may have changed.
class PlayerPhysicsTest : public PlayerTest {};

// One call of a primitive from a state of the player's speed.
struct PrimitiveCase {
  const char* what;
  uint16_t routine;
  // A shift count: the acceleration is 10h and the friction 0Ch, both shifted right by it. With 3
  // that leaves 2 and 1 a call, with 0 the full 10h and 0Ch.
  uint8_t slipperiness;
  uint8_t horizontal_input;
  int left;            // facing
  // Drift subtracts the rain shifted right by 3 as an unsigned word: 47h gives 8, and FFF8h gives
  // 1FFFh, so 2000h ends at 1. An arithmetic shift would give -1 and move him right.
  uint16_t rain;
  // The whole value counts, not bit 0 alone: 1 glides (4 a call, a fall capped at 18h), while 3
  // falls by the normal 10h up to the limit.
  uint8_t glide_flags;
  uint16_t limit;      // BP
  int16_t vx, vy;
  int16_t want_vx, want_vy;
};

TEST_F(PlayerPhysicsTest, PrimitivesChangeTheSpeedByTheirRules) {
  const PrimitiveCase cases[] = {
      {"accelerate right, slipperiness 3", ACCELERATE_PLAYER_X, 3, 1, 0, 0, 0, 0x30, 0, 0, 2, 0},
      {"accelerate left, slipperiness 3", ACCELERATE_PLAYER_X, 3, 1, 1, 0, 0, 0x30, 0, 0, -2, 0},
      {"accelerate, slipperiness 0", ACCELERATE_PLAYER_X, 0, 1, 0, 0, 0, 0x30, 0x08, 0, 0x18, 0},
      {"accelerate to the limit", ACCELERATE_PLAYER_X, 0, 1, 0, 0, 0, 0x30, 0x28, 0, 0x30, 0},
      {"accelerate to minus the limit", ACCELERATE_PLAYER_X, 1, 1, 1, 0, 0, 0x30, -0x2A, 0, -0x30, 0},
      {"nothing held: the limit holds", ACCELERATE_PLAYER_X, 0, 0, 0, 0, 0, 0x30, 0x50, 0, 0x30, 0},
      {"nothing held: the speed stays", ACCELERATE_PLAYER_X, 0, 0, 1, 0, 0, 0x30, -0x2F, 0, -0x2F, 0},
      {"friction, slipperiness 3", APPLY_PLAYER_FRICTION, 3, 0, 0, 0, 0, 0, 0x10, 0, 0x0F, 0},
      {"friction to the left, slipperiness 3", APPLY_PLAYER_FRICTION, 3, 0, 0, 0, 0, 0, -0x10, 0, -0x0F, 0},
      {"friction, slipperiness 1", APPLY_PLAYER_FRICTION, 1, 0, 0, 0, 0, 0, -0x20, 0, -0x1A, 0},
      {"friction stops at 0, not beyond", APPLY_PLAYER_FRICTION, 0, 0, 0, 0, 0, 0, -5, 0, 0, 0},
      {"friction to exactly 0", APPLY_PLAYER_FRICTION, 0, 0, 0, 0, 0, 0, 0x0C, 0, 0, 0},
      {"friction on -8000h: no borrow", APPLY_PLAYER_FRICTION, 0, 0, 0, 0, 0, 0, -0x8000, 0, -0x7FF4, 0},
      {"drift without rain: the floor -60h", APPLY_LEFTWARD_DRIFT, 0, 0, 0, 0, 0, 0, -0x70, 0, -0x60, 0},
      {"drift: rain / 8 to the left", APPLY_LEFTWARD_DRIFT, 0, 0, 0, 0x47, 0, 0, 0x10, 0, 0x08, 0},
      {"drift: a logical shift of the rain", APPLY_LEFTWARD_DRIFT, 0, 0, 0, 0xFFF8, 0, 0, 0x2000, 0, 0x0001, 0},
      {"drift to the floor", APPLY_LEFTWARD_DRIFT, 0, 0, 0, 0x18, 0, 0, -0x5E, 0, -0x60, 0},
      {"gravity", APPLY_PLAYER_GRAVITY, 0, 0, 0, 0, 0, 0xC0, 0, 0x20, 0, 0x30},
      {"gravity to the limit", APPLY_PLAYER_GRAVITY, 0, 0, 0, 0, 0, 0xC0, 0, 0xB8, 0, 0xC0},
      {"gliding: a fall cut to 18h at once", APPLY_PLAYER_GRAVITY, 0, 0, 0, 0, 1, 0xC0, 0, 0x40, 0, 0x18},
      {"gliding: +4", APPLY_PLAYER_GRAVITY, 0, 0, 0, 0, 1, 0xC0, 0, 0x08, 0, 0x0C},
      {"gliding: a rise is not cut", APPLY_PLAYER_GRAVITY, 0, 0, 0, 0, 1, 0xC0, 0, -0x40, 0, -0x3C},
      {"glide flags 3: normal gravity", APPLY_PLAYER_GRAVITY, 0, 0, 0, 0, 3, 0xC0, 0, 0x40, 0, 0x50},
  };
  for (const PrimitiveCase& c : cases) {
    SCOPED_TRACE(c.what);
    set_ds_byte(PLAYER_SLIPPERINESS, c.slipperiness);
    set_ds_byte(HORIZONTAL_INPUT, c.horizontal_input);
    face_left(c.left);
    set_ds_word(RAIN_INTENSITY, c.rain);
    set_ds_byte(GLIDE_FLAGS, c.glide_flags);
    set_vx(c.vx);
    set_vy(c.vy);
    cpu.bp = c.limit;
    ASSERT_TRUE(call(c.routine));
    EXPECT_EQ(vx(), c.want_vx);
    EXPECT_EQ(vy(), c.want_vy);
    // What each one keeps, and what it hands back.
    EXPECT_EQ(returned.sp, HARNESS_STACK_TOP);
    EXPECT_EQ(returned.cx, called.cx);
    EXPECT_EQ(returned.dx, called.dx);
    // Friction leaves the new speed in AX; the other three routines keep AX. The cast matters for
    // negative speeds: -1Ah is FFE6h in the register and would not equal a plain int -1Ah.
    if (c.routine == APPLY_PLAYER_FRICTION) {
      EXPECT_EQ(returned.ax, uint16_t(c.want_vx));
    } else {
      EXPECT_EQ(returned.ax, called.ax);
    }
    // Gravity uses BP both ways, the limit in and the new vertical speed out, so its caller cannot
    // count on the limit afterwards. Acceleration leaves the limit there.
    if (c.routine == APPLY_PLAYER_GRAVITY) {
      EXPECT_EQ(returned.bp, uint16_t(c.want_vy));
    } else if (c.routine == ACCELERATE_PLAYER_X) {
      EXPECT_EQ(returned.bp, c.limit);
    }
  }
}

TEST_F(PlayerPhysicsTest, AJumpWordShowsTheFrameItLeadsBackTo) {
  // A: FFFCh, four bytes back: a release frame with the drawn and flash bits set.
  constexpr uint16_t A = 0xA000;
  // Bits 13 and 14 reach the flags byte but not the frame: 6123h is shown as 0123h, with bit 15
  // added when he faces left, and its high byte 61h is stored as the flags.
  set_ds_word(A - 4, 0x6123);
  set_ds_word(A - 2, 0x0124);
  set_ds_word(A, 0xFFFC);
  for (int left : {0, 1}) {
    SCOPED_TRACE(left ? "facing left" : "facing right");
    face_left(left);
    cpu.bx = A;
    ASSERT_TRUE(call(STEP_PLAYER_ANIM));
    EXPECT_EQ(ds_word(PLAYER_FRAME), left ? 0x8123 : 0x0123);
    // The jump is followed and the frame shown in one call, so the pointer already stands on the
    // word after that frame, while BX still names the jump word.
    EXPECT_EQ(ds_word(PLAYER_ANIM_PTR), A - 2);
    EXPECT_EQ(ds_byte(PLAYER_ANIM_FLAGS), 0x61);
    EXPECT_EQ(returned.ax, called.ax);
    EXPECT_EQ(returned.bx, A);
    EXPECT_EQ(returned.dx, called.dx);
  }
  // A frame word steps on by one word.
  cpu.bx = A - 2;
  ASSERT_TRUE(call(STEP_PLAYER_ANIM));
  EXPECT_EQ(ds_word(PLAYER_FRAME), 0x8124);
  EXPECT_EQ(ds_word(PLAYER_ANIM_PTR), A);
  EXPECT_EQ(ds_byte(PLAYER_ANIM_FLAGS), 0x01);
}

TEST_F(PlayerPhysicsTest, OnlyANewCodeOrIdRestartsAScript) {
  set_ds_byte(PLAYER_STATE, 5);
  set_ds_word(PLAYER_ANIM_PTR, 0x1234);
  // The same code with another table offset keeps the running script.
  cpu.ax = 0x0005;
  // Entry 7 does not belong to code 5. The offset is ignored because the code equals the stored
  // one, and BX comes back as the running script's pointer.
  cpu.bx = 2 * 7;
  ASSERT_TRUE(call(SET_PLAYER_STATE));
  EXPECT_EQ(returned.bx, 0x1234);
  EXPECT_EQ(returned.ax, called.ax);
  // Another code starts the script at the offset given (here a power-up one).
  cpu.ax = 0x0004;
  cpu.bx = 2 * 4 + POWER_UP_TABLE_OFFSET;
  ASSERT_TRUE(call(SET_PLAYER_STATE));
  EXPECT_EQ(ds_byte(PLAYER_STATE), 4);
  EXPECT_EQ(returned.bx, script(0x24));
  EXPECT_EQ(ds_word(PLAYER_ANIM_PTR), script(0x24));

  // The animation ids the same way, apart from the state code.
  cpu.ax = PLAYER_ANIM_IDLE;
  cpu.bx = 2 * PLAYER_ANIM_IDLE;
  ASSERT_TRUE(call(SET_PLAYER_ANIM));
  EXPECT_EQ(ds_byte(PLAYER_ANIM_ID), PLAYER_ANIM_IDLE);
  EXPECT_EQ(returned.bx, script(PLAYER_ANIM_IDLE));
  set_ds_word(PLAYER_ANIM_PTR, 0x4321);
  cpu.ax = PLAYER_ANIM_IDLE;
  cpu.bx = 2 * PLAYER_ANIM_SLIDE;
  ASSERT_TRUE(call(SET_PLAYER_ANIM));
  EXPECT_EQ(returned.bx, 0x4321);
  EXPECT_EQ(ds_byte(PLAYER_STATE), 4);
}

// The airborne step: steering, gravity and the frame of the fall.
struct AirborneCase {
  const char* what;
  uint8_t power_up;
  uint8_t attacking;
  uint8_t air_time;
  int left;
  int16_t vy;
  int16_t want_vy;
  uint16_t want_frame;  // the frame shown before the step is 0777h
  // Set to 6 by a fall outside power-up mode, even when an attack keeps the old frame. Rising,
  // reaching the top and the power-up cases leave it at 0.
  uint8_t want_lockout;
};

TEST_F(PlayerPhysicsTest, TheAirborneStepChoosesTheFrameOfTheFall) {
  // The speed after gravity decides, not the one before: -10h becomes 0, which is no fall yet,
  // while 0 becomes 10h, which is. Power-up mode shows 2Dh below 0 and 2Eh from 0 on, attacking or
  // not.
  const AirborneCase cases[] = {
      {"rising to the top keeps the frame", 0, 0, 0, 0, -0x10, 0, 0x0777, 0},
      {"falling", 0, 0, 0, 0, 0, 0x10, 0x000C, 6},
      {"falling, facing left", 0, 0, 0, 1, 0, 0x10, 0x800C, 6},
      {"falling long", 0, 0, 0x0C, 0, 0x20, 0x30, 0x000D, 6},
      {"falling just before long", 0, 0, 0x0B, 0, 0x20, 0x30, 0x000C, 6},
      {"falling long, air time unsigned", 0, 0, 0x80, 0, 0x20, 0x30, 0x000D, 6},
      {"falling while attacking", 0, ATTACK_RUNNING, 0, 0, 0, 0x10, 0x0777, 6},
      {"power-up, rising", 1, 0, 0, 0, -0x11, -1, 0x002D, 0},
      {"power-up, at the top", 1, 0, 0, 1, -0x10, 0, 0x802E, 0},
      {"power-up, falling while attacking", 1, ATTACK_RUNNING, 0, 0, 0x40, 0x50, 0x002E, 0},
  };
  for (const AirborneCase& c : cases) {
    SCOPED_TRACE(c.what);
    set_ds_byte(POWER_UP_MODE, c.power_up);
    set_ds_byte(ATTACK_IN_PROGRESS, c.attacking);
    set_ds_byte(AIR_TIME, c.air_time);
    set_ds_byte(LANDING_LOCKOUT, 0);
    set_ds_byte(HORIZONTAL_INPUT, 1);
    face_left(c.left);
    set_ds_word(PLAYER_FRAME, 0x0777);
    set_vx(0x48);
    set_vy(c.vy);
    ASSERT_TRUE(call(UPDATE_PLAYER_AIRBORNE));
    EXPECT_EQ(vy(), c.want_vy);
    // To the right 48h + 10h = 58h is cut to 50h; to the left 48h - 10h = 38h needs no cut.
    EXPECT_EQ(vx(), c.left ? 0x38 : 0x50) << "steering up to 50h";
    EXPECT_EQ(ds_word(PLAYER_FRAME), c.want_frame);
    EXPECT_EQ(ds_byte(LANDING_LOCKOUT), c.want_lockout);
    EXPECT_EQ(returned.ax, called.ax);
    EXPECT_EQ(returned.bp, called.bp);
  }
}

}  // namespace
