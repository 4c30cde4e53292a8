// The roaming boss's frame: its moves, its states, its animation and its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_bosses/boss_fixture.h"

namespace {

// Exercises the boss's per-frame update against a memory picture: a test writes the boss's and the
// player's words, runs one or more frames, then reads back the state, timer, speeds, chosen script
// and sprite slots. The fixture below supplies a standing start position and short accessors,
// while the rules themselves sit in tables of cases placed on either side of a threshold. Tables
// call restart() before a row writes its own values, so those writes must follow it and precede
// frame(). Scripts are told apart by their address, and a script word seeded with an unrelated
// address shows whether the frame chose one at all.
constexpr uint16_t START_X = 0x300;
constexpr uint16_t START_Y = 0x80;
// The body takes five consecutive slots, 103 to 107, and the health bar's eight slots follow from
// 108, so moving this number also means moving the literal slot numbers used in the tests.
constexpr int FIRST_PART_SLOT = 103;
// The synthetic scripts (boss_fixture.cpp): script k shows frame k.
constexpr uint16_t SCRIPT_WAIT = 0xA427, SCRIPT_WATCH = 0xA434, SCRIPT_STALK = 0xA43B, SCRIPT_RISE = 0xA45E,
                   SCRIPT_FALL_HEAVY = 0xA460, SCRIPT_FALL_LIGHT = 0xA462, SCRIPT_FIGHT_FALL = 0xA464,
                   SCRIPT_FIGHT_NEAR = 0xA46B, SCRIPT_FIGHT_CLOSE = 0xA470, SCRIPT_STAMP = 0xA475,
                   SCRIPT_RECOIL = 0xA47E, SCRIPT_DYING = 0xA480;

// Keeps no copy of the boss: each accessor reads the memory words at the moment it is called, so
// an expectation sees what the latest frame left there.
class RoamingBossTest : public BossTest {
 protected:
  // The player starts 0x100 away, beyond the 0xFA at which waiting ends, so a test that moves
  // nobody gets a boss that stays in state 0. A test needing a reaction must bring the player
  // nearer.
  void SetUp() override {
    BossTest::SetUp();
    put_roaming_boss(START_X, START_Y, 0x47, 0);
    put_player(START_X + 0x100, START_Y, 0);
  }
  // ASSERT_TRUE in a helper leaves the helper and not the test, so after a failed call the test's
  // later expectations still run, on memory the frame may not have updated.
  void frame() { ASSERT_TRUE(call(UPDATE_ROAMING_BOSS)); }
  uint8_t state() const { return ds_byte(ROAMING_BOSS + BOSS_STATE); }
  // State and timer are seeded together because the state changes depend on both. A frame that
  // counts adds one before the tests read the timer back, so a seed of 5 shows as 6.
  void set_state(uint8_t state, uint16_t timer) {
    set_ds_byte(ROAMING_BOSS + BOSS_STATE, state);
    set_ds_word(ROAMING_BOSS_TIMER, timer);
  }
  uint16_t timer() const { return ds_word(ROAMING_BOSS_TIMER); }
  uint16_t script() const { return ds_word(ROAMING_BOSS_SCRIPT); }
  // Speeds are stored as words but mean signed sixteenths of a pixel: 0x40 moves the boss 4 pixels
  // a frame, and 0xFFF0 read through this cast is -0x10, one pixel back.
  int16_t vx() const { return int16_t(ds_word(ROAMING_BOSS_VX)); }
  int16_t vy() const { return int16_t(ds_word(ROAMING_BOSS_VY)); }
  // A negative dx puts the player to the left; the cast wraps to the right word, so -0x100 gives
  // 0x200. The height is the boss's starting height, which tests with a boss in the air have to
  // replace.
  void player_at_distance(int dx) { put_player(uint16_t(START_X + dx), START_Y, 0); }
  // Counts matching sprites among the eight bar slots without checking that they are adjacent; the
  // health bar test checks the positions of the first and last segment separately.
  int bar_segments() const {
    int n = 0;
    for (int i = 0; i < 8; ++i) n += placed(108 + i).sprite == BOSS_BAR_SPRITE;
    return n;
  }
};

TEST_F(RoamingBossTest, TheBodyIsComposedAtTheBossMirroredWhenThePlayerIsToItsRight) {
  for (const int dx : {0x100, -0x100}) {
    SCOPED_TRACE(dx);
    restart();
    player_at_distance(dx);
    frame();
    EXPECT_EQ(ds_byte(ROAMING_BOSS_FACING), dx > 0 ? 1 : 0);
    EXPECT_EQ(ds_word(ROAMING_BOSS_DISTANCE), 0x100);
    const uint16_t mirror = dx > 0 ? SPRITE_WORD_MIRRORED : 0;
    // A mirrored body has its horizontal offsets negated and its vertical ones unchanged. The same
    // sign serves the sum for part 2, because that part's offset is measured from part 1 and not
    // from the boss.
    const int sign = dx > 0 ? -1 : 1;
    EXPECT_EQ(placed(FIRST_PART_SLOT), (Placed{START_X, START_Y, uint16_t(BODY_SPRITE | mirror)}));
    EXPECT_EQ(placed(FIRST_PART_SLOT + 1),
              (Placed{uint16_t(START_X + sign * PART_1_DX), uint16_t(START_Y + PART_1_DY),
                      uint16_t((PART_SPRITE + 1) | mirror)}));
    EXPECT_EQ(placed(FIRST_PART_SLOT + 2).x, uint16_t(START_X + sign * (PART_1_DX + PART_2_DX)));
  }
}

// Bit 0x40 rides on the frame number in the script byte, so 0x40 is still frame 0. Part 0 stays
// put, part 1 drops two pixels and parts 2 to 4 end one pixel higher than unbobbed, which brings
// them three pixels closer to part 1 in height.
TEST_F(RoamingBossTest, TheBobFlagOfTheScriptByteShiftsPartsOneToFour) {
  set_ds_byte(SCRIPT_WAIT, 0x40);  // frame 0, bobbing
  frame();
  EXPECT_EQ(ds_byte(ROAMING_BOSS_SCRIPT_BYTE), 0x40);
  EXPECT_EQ(placed(FIRST_PART_SLOT).y, START_Y);
  EXPECT_EQ(placed(FIRST_PART_SLOT + 1).y, uint16_t(START_Y + PART_1_DY + 2));
  EXPECT_EQ(placed(FIRST_PART_SLOT + 2).y, uint16_t(START_Y + PART_1_DY + PART_2_DY - 1));
  EXPECT_EQ(placed(FIRST_PART_SLOT + 3).y, uint16_t(START_Y + PART_1_DY + PART_3_DY - 1));
  EXPECT_EQ(placed(FIRST_PART_SLOT + 4).y, uint16_t(START_Y + PART_1_DY + PART_4_DY - 1));
}

// Segments are the hit points divided by eight, rounded down: 0x47 is 71 and gives 8, 0x18 gives
// 3, and 0x07 gives none although the boss still lives. The drawn flag is the one left in slot 103
// before this frame composes the body anew.
TEST_F(RoamingBossTest, TheHealthBarShowsHitPointsByEightWhileTheBodyWasDrawn) {
  struct Case {
    uint16_t hit_points;
    uint16_t slot_103;
    uint8_t state;
    int segments;
  };
  const Case cases[] = {
      {0x47, BODY_SPRITE | DRAWN, 0, 8}, {0x47, BODY_SPRITE, 0, 0},     {0x47, SPRITE_WORD_FREE, 0, 0},
      {0x47, BODY_SPRITE | DRAWN, 6, 0}, {0x07, BODY_SPRITE | DRAWN, 0, 0}, {0x18, BODY_SPRITE | DRAWN, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hit_points << " " << c.slot_103 << " " << int(c.state));
    restart();
    set_ds_word(ROAMING_BOSS + BOSS_HIT_POINTS, c.hit_points);
    set_ds_byte(ROAMING_BOSS + BOSS_STATE, c.state);
    // The row for state 6 gets the upward speed -0x80, the same one the killing hit gives in the
    // test of the boss's end.
    set_ds_word(ROAMING_BOSS_VY, c.state == 6 ? 0xFF80 : 0);
    place(FIRST_PART_SLOT, 0, 0, c.slot_103);
    // Fills the bar slots with a foreign sprite first, so a segment counted afterwards must have
    // been written by this frame.
    for (int i = 0; i < 8; ++i) place(108 + i, 1, 1, 0x1234);
    frame();
    EXPECT_EQ(bar_segments(), c.segments);
    if (c.segments) {
      EXPECT_EQ(placed(108), (Placed{0x0D, 0xAA, BOSS_BAR_SPRITE}));
      // Segments stand five pixels apart from 0x0D, so with three of them the last is at 0x0D + 10
      // = 0x17.
      EXPECT_EQ(placed(108 + c.segments - 1).x, 0x0D + 5 * (c.segments - 1));
    }
    // The music request goes with the bar: one request when segments are shown, none when the bar
    // is absent, even if that is because the hit points are below eight.
    EXPECT_EQ(music, c.segments ? std::vector<uint16_t>{0x0D} : std::vector<uint16_t>{});
  }
}

// The limit is exclusive: 0xF9 starts watching and 0xFA keeps waiting. The frame that changes
// state resets the timer but picks no script and keeps the counter, while a frame that goes on
// waiting clears the counter and sets the waiting script.
TEST_F(RoamingBossTest, WaitingTurnsToWatchingWhenThePlayerComesNearer) {
  for (const int dx : {0xF9, 0xFA}) {
    SCOPED_TRACE(dx);
    restart();
    set_ds_byte(BOSS_COUNTER, 5);
    set_ds_word(ROAMING_BOSS_SCRIPT, SCRIPT_STAMP);
    set_state(0, 0x20);
    player_at_distance(-dx);
    frame();
    if (dx < 0xFA) {
      EXPECT_EQ(state(), 1);
      EXPECT_EQ(timer(), 0);
      EXPECT_EQ(script(), SCRIPT_STAMP);  // the script left from before
      EXPECT_EQ(ds_byte(BOSS_COUNTER), 5);
    } else {
      EXPECT_EQ(state(), 0);
      EXPECT_EQ(script(), SCRIPT_WAIT);
      EXPECT_EQ(ds_byte(BOSS_COUNTER), 0);
    }
  }
}

TEST_F(RoamingBossTest, WatchingIsProvokedByTimeWeaknessAttacksAndTheCounter) {
  struct Case {
    const char* what;
    uint16_t hit_points, timer;
    uint8_t counter, attack;
    uint16_t frame_counter;
    int dx;
    uint8_t state_after;
    uint16_t timer_after;
    uint8_t counter_after;
    uint16_t script_after;
  };
  // Rows sit on the edges: 0x3B hit points count as weak and 0x3C do not; a counter of 3 keeps
  // watching, 4 leads to stalking and 10 to fighting. An attack is counted when the frame counter
  // is a multiple of eight, as 0x1008 is and 0x1009 is not. That frame goes on watching even
  // though its counter has just reached 10, so the provocation has to wait for a later frame.
  const Case cases[] = {
      {"far again", 0x47, 5, 0, 0, 0x1000, 0xFA, 0, 5, 0, SCRIPT_STAMP},
      {"weak", 0x3B, 5, 0, 0, 0x1000, 0x40, 2, 6, 0, SCRIPT_STAMP},
      {"watched long", 0x3C, 0x6D, 2, 0, 0x1000, 0x40, 2, 0, 3, SCRIPT_WATCH},
      {"attacked", 0x47, 5, 9, 0x40, 0x1008, 0x40, 1, 6, 10, SCRIPT_WATCH},
      {"attacked off the beat", 0x47, 5, 9, 0x40, 0x1009, 0x40, 2, 0, 9, SCRIPT_WATCH},
      {"provoked", 0x47, 5, 10, 0, 0x1000, 0x40, 3, 0, 10, SCRIPT_WATCH},
      {"annoyed", 0x47, 5, 4, 0, 0x1000, 0x40, 2, 0, 4, SCRIPT_WATCH},
      {"calm", 0x47, 5, 3, 0, 0x1000, 0x40, 1, 6, 3, SCRIPT_WATCH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    set_ds_word(ROAMING_BOSS + BOSS_HIT_POINTS, c.hit_points);
    set_state(1, c.timer);
    set_ds_byte(BOSS_COUNTER, c.counter);
    set_ds_byte(ATTACK_IN_PROGRESS, c.attack);
    set_ds_word(FRAME_COUNTER, c.frame_counter);
    // Puts the last hit at the present frame, so that no frames have passed since it whatever
    // frame counter the row uses.
    set_ds_word(ROAMING_BOSS_LAST_HIT, c.frame_counter);
    set_ds_word(ROAMING_BOSS_SCRIPT, SCRIPT_STAMP);
    player_at_distance(c.dx);
    frame();
    EXPECT_EQ(state(), c.state_after);
    EXPECT_EQ(timer(), c.timer_after);
    EXPECT_EQ(ds_byte(BOSS_COUNTER), c.counter_after);
    EXPECT_EQ(script(), c.script_after);
  }
}

// The timer is counted before it is compared, so a seed of 0x2B is the frame that jumps at 0x2C.
// The jump sets the rising script even when the same frame moves on to state 4, because the
// stamping script is set by that state's own frame.
TEST_F(RoamingBossTest, StalkingJumpsAtTimer2ChAndStampsWhenWeakAndNear) {
  struct Case {
    const char* what;
    uint16_t hit_points, timer;
    int dx;
    uint8_t state_after;
    int16_t vy_after;
    uint16_t script_after;
  };
  // At 0x4A the boss closes in and fights, while at 0x4F it is still stalking and can jump.
  // Weakness with 0x27 hit points turns the jump into a stamp at 0x4F but no longer at 0x50.
  const Case cases[] = {
      {"stalking", 0x47, 0x10, 0x60, 2, 0, SCRIPT_STALK},
      {"close", 0x47, 0x10, 0x4A, 3, 0, SCRIPT_STAMP},
      {"the jump", 0x47, 0x2B, 0x4F, 2, -0xE0, SCRIPT_RISE},
      {"the jump when weak and near", 0x27, 0x2B, 0x4F, 4, -0xE0, SCRIPT_RISE},
      {"the jump when weak and away", 0x27, 0x2B, 0x50, 2, -0xE0, SCRIPT_RISE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    set_ds_word(ROAMING_BOSS + BOSS_HIT_POINTS, c.hit_points);
    set_state(2, c.timer);
    set_ds_word(ROAMING_BOSS_SCRIPT, SCRIPT_STAMP);
    player_at_distance(-c.dx);
    set_ds_word(PLAYER_Y, START_Y - 0x60);  // out of the parts' reach
    frame();
    EXPECT_EQ(state(), c.state_after);
    EXPECT_EQ(vy(), c.vy_after);
    EXPECT_EQ(script(), c.script_after);
  }
}

// A seed of 0x57 makes this the frame that counts to 0x58 and leaps. In each row the sideways
// speed is half the upward one, for example 0xA0 up with 0x50 across, and its sign follows the
// side the player is on.
TEST_F(RoamingBossTest, TheLeapAimsAtThePlayerWithinTheBossesReach) {
  struct Case {
    uint8_t parameter;
    int dx;
    int16_t vy, vx;
  };
  // Leap parameters 0 and 1 give the same leap at the same distance, and 2 gives a stronger one.
  // The last row uses 0x190, the greatest horizontal distance at which the boss still runs its
  // states.
  const Case cases[] = {
      {0, 0x8C, -0x60, 0x30}, {0, -0x8C, -0x60, -0x30}, {2, 0x8C, -0xA0, 0x50},
      {2, -0x8C, -0xA0, -0x50}, {1, 0x8C, -0x60, 0x30}, {5, 0x190, -0x1C0, 0xE0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.parameter) << " " << c.dx);
    restart();
    set_ds_byte(ROAMING_BOSS + BOSS_LEAP, c.parameter);
    set_state(2, 0x57);
    player_at_distance(c.dx);
    frame();
    EXPECT_EQ(timer(), 0x58);
    EXPECT_EQ(vy(), c.vy);
    EXPECT_EQ(vx(), c.vx);
    EXPECT_EQ(script(), SCRIPT_RISE);
  }
}

TEST_F(RoamingBossTest, FallingAfterTheJumpAndLanding) {
  // falling: the heavy or light script; near the player it fights, else it lands and watches
  // (past the leap's frame only once it has landed)
  struct Case {
    uint16_t hit_points;
    int dx;
    uint16_t timer;
    int16_t vy;
    uint8_t state_after;
    uint16_t script_after;
  };
  // The heavy script needs at least 0x64 hit points, so 0x63 already falls with the light one. The
  // fall script is set before the nearness check, which is why the row at 0x50 enters the fight
  // with it, whereas the landed row picks no script.
  const Case cases[] = {
      {0x64, 0x80, 0x30, 0x20, 2, SCRIPT_FALL_HEAVY}, {0x63, 0x80, 0x30, 0x20, 2, SCRIPT_FALL_LIGHT},
      {0x63, 0x50, 0x30, 0x20, 3, SCRIPT_FALL_LIGHT}, {0x47, 0x80, 0x60, 0, 1, SCRIPT_STAMP},
      {0x64, 0x80, 0x60, 0x20, 2, SCRIPT_FALL_HEAVY},  // past the leap, still falling
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hit_points << " " << c.dx << " " << c.timer);
    restart();
    set_ds_word(ROAMING_BOSS + BOSS_HIT_POINTS, c.hit_points);
    set_state(2, c.timer);
    set_ds_word(ROAMING_BOSS + BOSS_Y, 0x40);  // in the air
    set_ds_word(ROAMING_BOSS_VY, uint16_t(c.vy));
    set_ds_word(ROAMING_BOSS_SCRIPT, SCRIPT_STAMP);
    // A speed of 0 means landed only if there is ground under the feet, so that row gets a floor
    // at the boss's height; the others must have none.
    if (c.vy == 0) floor_at(START_X, 0x40);
    put_player(uint16_t(START_X - c.dx), 0x40, 0);
    frame();
    EXPECT_EQ(state(), c.state_after);
    EXPECT_EQ(script(), c.script_after);
    // Entering the fight sets the counter to 11, and landing sets it to 3, a value with which the
    // watching test sees the boss stay calm. Without that lower value the boss could leave
    // watching again at once.
    if (c.state_after == 3) {
      EXPECT_EQ(ds_byte(BOSS_COUNTER), 11);
    }
    if (c.state_after == 1) {
      EXPECT_EQ(ds_byte(BOSS_COUNTER), 3);
    }
  }
}

// The feet snap to a multiple of 16 after the move: 0x81 with speed 0x40 arrives at 0x85 and is
// put back to 0x80, while 0x7C arrives at 0x80 exactly. The shake depends on the falling speed, so
// the row already at rest gets none.
TEST_F(RoamingBossTest, LandingSnapsTheFeetToTheTileTopAndShakesTheScreen) {
  struct Case {
    uint16_t y;
    int16_t vy;
    uint8_t shake;
  };
  for (const Case c : {Case{0x81, 0x40, 7}, Case{0x8F, 0, 0}, Case{0x7C, 0x40, 7}}) {
    SCOPED_TRACE(c.y);
    restart();
    set_state(7, 0);
    set_ds_word(ROAMING_BOSS + BOSS_Y, c.y);
    set_ds_word(ROAMING_BOSS_VY, uint16_t(c.vy));
    set_ds_word(ROAMING_BOSS_VX, 0x20);
    // The floor goes where the boss arrives and not where it starts: a speed of 0x20 carries it
    // two pixels to the right, and the vertical speed divided by 16 gives the height.
    floor_at(START_X + 2, uint16_t(c.y + (c.vy >> 4)));
    player_at_distance(0x100);
    frame();
    EXPECT_EQ(ds_word(ROAMING_BOSS + BOSS_Y), uint16_t((c.y + (c.vy >> 4)) & 0xFFF0));
    EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), c.shake);
    EXPECT_EQ(ds_word(ROAMING_BOSS + BOSS_X), START_X + 2);
    // standing, state 7 hops away from the player
    EXPECT_EQ(vy(), -0x61);
    EXPECT_EQ(vx(), -0x30);
  }
}

// The position moves by the speed from before gravity: -0x80 takes the boss from 0x20 to 0x18, and
// then the speed becomes -0x70. Gravity adds 0x10 a frame while the speed is below 0xE0, so 0xD0
// ends at the limit and 0xE0 stays.
TEST_F(RoamingBossTest, InTheAirGravityPullsDownToAFallOfE0h) {
  for (const int16_t before : {-0x80, 0xC0, 0xD0, 0xE0}) {
    SCOPED_TRACE(before);
    restart();
    set_state(8, 0);  // no state: the moves and the animation only
    set_ds_word(ROAMING_BOSS + BOSS_Y, 0x20);
    set_ds_word(ROAMING_BOSS_VY, uint16_t(before));
    frame();
    EXPECT_EQ(vy(), before < 0xE0 ? before + 0x10 : before);
    EXPECT_EQ(ds_word(ROAMING_BOSS + BOSS_Y), uint16_t(0x20 + (before >> 4)));
  }
}

TEST_F(RoamingBossTest, SidewaysMovesStayWithinTheStretchAndRightOfZero) {
  struct Case {
    uint16_t x;
    int16_t vx;
    uint16_t x_after;
  };
  // A step past a limit is dropped whole and not shortened: 0x5FE + 4 would be 0x602, so the boss
  // stays at 0x5FE, while 0x5FC may reach 0x600 exactly. On the left 0x24 may step to 0x20, but
  // 0x23 would reach 0x1F and stays.
  const Case cases[] = {{0x300, 0x40, 0x304}, {0x5FE, 0x40, 0x5FE}, {0x5FC, 0x40, 0x600},
                        {0x23, -0x40, 0x23}, {0x24, -0x40, 0x20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    restart();
    put_roaming_boss(c.x, 0x20, 0x47, 8);
    set_ds_word(ROAMING_BOSS_VX, uint16_t(c.vx));
    set_ds_word(ROAMING_BOSS_VY, 0xFFF0);  // rising: no landing stops it
    put_player(c.x, 0x20, 0);
    frame();
    EXPECT_EQ(ds_word(ROAMING_BOSS + BOSS_X), c.x_after);
    EXPECT_EQ(vx(), c.vx);  // the speed stays
  }
}

// Both limits are inclusive, and exceeding either one is enough. Moving comes first and the
// distance is taken from the new position; beyond the limits the frame ends before the timer, the
// states, the drawing and the weapon check.
TEST_F(RoamingBossTest, FartherThan190hOrFAhTheBossMovesButComposesNothingAndWeaponsPass) {
  struct Case {
    int dx, dy;
    bool updated;
  };
  for (const Case c : {Case{0x190, 0xFA, true}, Case{0x191, 0, false}, Case{-0x191, 0, false},
                       Case{0, -0xFB, false}, Case{-0x190, -0xFA, true}}) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    restart();
    set_state(3, 0);
    // Known contents in the part slots make a skipped drawing visible: a far boss must leave slot
    // 103 exactly as seeded here.
    for (int n = 103; n <= 107; ++n) place(n, 0x10, 0x10, PART_SPRITE);
    // These words name the parts that weapons and the player are tested against. They are seeded
    // by hand because no earlier frame has composed a body, and without a target the projectile's
    // survival would prove nothing.
    set_ds_word(BOSS_TARGET_SLOT, slot(105));
    set_ds_word(BOSS_GUARD_SLOT, slot(106));
    set_ds_word(BOSS_CONTACT_SLOT, slot(107));
    place(2, 0x10, 0x10, 0x20);  // a projectile on the target as the slots hold it
    set_ds_word(ROAMING_BOSS_VX, 0x20);
    set_ds_word(ROAMING_BOSS + BOSS_Y, 0x40);
    set_ds_word(ROAMING_BOSS_VY, 0x10);
    put_player(uint16_t(START_X + 2 + c.dx), uint16_t(0x41 + c.dy), 0);  // from where it moved
    frame();
    EXPECT_EQ(ds_word(ROAMING_BOSS + BOSS_X), START_X + 2);  // the moves run in any case
    EXPECT_EQ(ds_word(ROAMING_BOSS + BOSS_Y), 0x41);
    if (c.updated) {
      EXPECT_EQ(placed(103).x, START_X + 2);
      EXPECT_EQ(timer(), 1);
    } else {
      EXPECT_EQ(placed(103), (Placed{0x10, 0x10, PART_SPRITE}));
      EXPECT_EQ(placed(2).sprite, 0x20);
      EXPECT_EQ(ds_word(ROAMING_BOSS + BOSS_HIT_POINTS), 0x47);
      EXPECT_EQ(timer(), 0);
      EXPECT_EQ(state(), 3);
    }
  }
}

TEST_F(RoamingBossTest, FightingHopsStampsRetreatsAndTiresByItsHitPoints) {
  struct Case {
    const char* what;
    uint16_t hit_points, timer;
    uint8_t counter;
    int dx;
    int16_t vy_before;  // not 0: in the air, above the floor
    uint8_t state_after;
    uint16_t script_after;
    int16_t vx, vy;
  };
  // A standing boss hops from a distance of 0x64. Nearer than that with a counter of 0 it retreats
  // at 0x24, stamps at 0x23 and holds its ground at 0x19, while a counter of 1 keeps it fighting
  // at 0x63. It tires sooner when hurt: 0x18 hit points give up by timer 0x43, but 0x19 are still
  // fighting at 0x9A.
  const Case cases[] = {
      {"hop toward", 0x47, 5, 0, 0x64, 0, 3, SCRIPT_STAMP, 0x50, -0x51},
      {"hop toward, left", 0x47, 5, 0, -0x64, 0, 3, SCRIPT_STAMP, -0x50, -0x51},
      {"close", 0x47, 5, 0, 0x19, 0, 3, SCRIPT_FIGHT_CLOSE, 0, 0},
      {"stamp", 0x47, 5, 0, 0x23, 0, 4, SCRIPT_STAMP, 0, 0},
      {"retreat", 0x47, 5, 0, 0x24, 0, 7, SCRIPT_FIGHT_NEAR, 0, 0},
      {"near, provoked", 0x47, 5, 1, 0x63, 0, 3, SCRIPT_FIGHT_NEAR, 0, 0},
      {"rising", 0x47, 5, 0, 0x64, -0x20, 3, SCRIPT_RISE, 0, -0x10},
      {"falling", 0x47, 5, 0, 0x64, 0x20, 3, SCRIPT_FIGHT_FALL, 0, 0x30},
      {"tired at 42h", 0x18, 0x42, 1, 0x40, 0, 2, SCRIPT_STAMP, 0, 0},
      {"not tired at 9Ah", 0x19, 0x99, 1, 0x40, 0, 3, SCRIPT_FIGHT_NEAR, 0, 0},
      {"tired after 9Ah", 0x4B, 0x9A, 1, 0x40, 0, 2, SCRIPT_STAMP, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    set_ds_word(ROAMING_BOSS + BOSS_HIT_POINTS, c.hit_points);
    set_state(3, c.timer);
    set_ds_byte(BOSS_COUNTER, c.counter);
    set_ds_word(ROAMING_BOSS_SCRIPT, SCRIPT_STAMP);
    // Rows with a speed lift the boss to 0x40, clear of the ground, so gravity adds its 0x10 and
    // the script follows the direction of travel. Rows with 0 stay standing at the starting
    // height.
    if (c.vy_before != 0) {
      set_ds_word(ROAMING_BOSS + BOSS_Y, 0x40);
      set_ds_word(ROAMING_BOSS_VY, uint16_t(c.vy_before));
    }
    // The player hangs 0x60 above the boss, which keeps contact out of the result; the row's
    // distance is purely horizontal.
    put_player(uint16_t(START_X + c.dx), START_Y - 0x60, 0);
    frame();
    EXPECT_EQ(state(), c.state_after);
    EXPECT_EQ(script(), c.script_after);
    EXPECT_EQ(vx(), c.vx);
    EXPECT_EQ(vy(), c.vy);
  }
}

TEST_F(RoamingBossTest, RetreatingHopsAwayRisesFallsAndWatchesAgainAfter2Ch) {
  struct Case {
    const char* what;
    int16_t vy;  // 0: standing on the floor
    uint16_t timer;
    int dx;
    uint8_t state_after;
    uint16_t script_after;
    int16_t vx_after, vy_after;
  };
  // A player at the same x counts as being on the left, so the boss hops right. In the air the
  // sideways speed is left alone, and the last row changes state without choosing a script while
  // gravity still acts.
  const Case cases[] = {
      {"the hop away from a player to the right", 0, 5, 0x100, 7, SCRIPT_RISE, -0x30, -0x61},
      {"the hop away from a player to the left", 0, 5, -0x100, 7, SCRIPT_RISE, 0x30, -0x61},
      {"the hop away from a player right above", 0, 5, 0, 7, SCRIPT_RISE, 0x30, -0x61},
      {"rising", -0x20, 5, 0x100, 7, SCRIPT_RISE, 0, -0x10},
      {"falling", 0x20, 5, 0x100, 7, SCRIPT_FALL_HEAVY, 0, 0x30},
      {"the end", 0x20, 0x2C, 0x100, 1, SCRIPT_STAMP, 0, 0x30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    set_state(7, c.timer);
    set_ds_word(ROAMING_BOSS + BOSS_Y, 0x40);  // in the air, or on a floor there
    set_ds_word(ROAMING_BOSS_VY, uint16_t(c.vy));
    if (c.vy == 0) floor_at(START_X, 0x40);
    set_ds_word(ROAMING_BOSS_SCRIPT, SCRIPT_STAMP);
    put_player(uint16_t(START_X + c.dx), 0x40, 0);
    frame();
    EXPECT_EQ(state(), c.state_after);
    // Going back to watching does not reset the timer here: the last row counts from 0x2C to 0x2D
    // and carries that into state 1, unlike the ends of stamping and recoiling.
    EXPECT_EQ(timer(), c.timer + 1);
    EXPECT_EQ(script(), c.script_after);
    EXPECT_EQ(vx(), c.vx_after);
    EXPECT_EQ(vy(), c.vy_after);
  }
}

// The seed puts the end one frame away: the first frame counts to 0x42 and still stamps, the
// second passes it, enters the fight and clears the timer.
TEST_F(RoamingBossTest, StampingShakesTheScreenWhileStandingThenFights) {
  set_state(4, 0x41);
  frame();
  EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 4);
  EXPECT_EQ(script(), SCRIPT_STAMP);
  EXPECT_EQ(state(), 4);
  frame();
  EXPECT_EQ(state(), 3);
  EXPECT_EQ(timer(), 0);
}

// The frame that counts to 0x13 still recoils, and the next one goes to watching with the timer at
// 0.
TEST_F(RoamingBossTest, RecoilingLastsThirteenFramesThenWatches) {
  set_state(5, 0x12);
  frame();
  EXPECT_EQ(script(), SCRIPT_RECOIL);
  EXPECT_EQ(state(), 5);
  frame();
  EXPECT_EQ(state(), 1);
  EXPECT_EQ(timer(), 0);
}

TEST_F(RoamingBossTest, AHitCountsOnceIn22FramesAndAStrongOneRecoils) {
  // This first frame composes the body and records which slot is the target, so the projectiles
  // can be placed on it afterwards.
  frame();
  const Placed target = placed(ds_word(BOSS_TARGET_SLOT) == slot(105) ? 105 : 103);
  ASSERT_EQ(ds_word(BOSS_TARGET_SLOT), slot(105));
  // Two projectiles lie on the target in one frame, but one hit counts: slot 3 is used up and slot
  // 4 stays for the later frames.
  place(3, target.x, target.y, 0x20);
  place(4, target.x, target.y, 0x20);
  frame();
  EXPECT_EQ(effects, std::vector<uint16_t>{8});
  EXPECT_EQ(ds_word(ROAMING_BOSS + BOSS_HIT_POINTS), 0x47 - 8);
  for (int n = 103; n <= 107; ++n) EXPECT_TRUE(placed(n).sprite & SPRITE_WORD_FLASH) << n;
  EXPECT_EQ(placed(3).sprite, SPRITE_WORD_FREE);
  EXPECT_EQ(placed(4).sprite, 0x20);
  // The waiting projectile is refused at 0x1016 and accepted at 0x1017, so these two values hold
  // the edge of the pause between hits.
  set_ds_word(FRAME_COUNTER, 0x1016);
  frame();
  EXPECT_EQ(ds_word(ROAMING_BOSS + BOSS_HIT_POINTS), 0x47 - 8);
  EXPECT_EQ(placed(4).sprite, 0x20);
  set_ds_word(FRAME_COUNTER, 0x1017);
  set_ds_byte(WEAPON_STRENGTH, 0x15);
  frame();
  // The second hit takes the weapon strength: 0x47 - 8 is 0x3F, and 0x3F - 0x15 leaves 0x2A. The
  // recoil then pushes the boss away from the player.
  EXPECT_EQ(ds_word(ROAMING_BOSS + BOSS_HIT_POINTS), 0x47 - 8 - 0x15);
  EXPECT_EQ(state(), 5);
  EXPECT_EQ(vx(), -0x30);  // the player is to the right
}

TEST_F(RoamingBossTest, TheKillingHitEndsInFourBurstsAndOnePowerSetItem) {
  // Five hit points are fewer than the 8 an ordinary hit takes in the test above, so one
  // projectile is enough to kill.
  set_ds_word(ROAMING_BOSS + BOSS_HIT_POINTS, 5);
  frame();
  const Placed target = placed(105);
  place(2, target.x, target.y, 0x20);
  frame();
  EXPECT_EQ(state(), 6);
  EXPECT_EQ(vy(), -0x80);
  EXPECT_EQ(placed(2).sprite, 0x20);  // the weapon stays in its slot
  const Placed top = placed(103);
  // Sixteen bytes are supplied, one for each bonus item. Each picks a sprite by being added to
  // 0x2080, so 0x10 gives 0x2090, and the queue must be empty at the end.
  random_bytes.assign(16, 0x10);
  int frames = 0;
  // The limit of 20 frames keeps the test from running forever if state 6 never ends; the check
  // for 0xFF after the loop would then fail.
  while (state() == 6 && frames < 20) {
    const Placed before = placed(103);
    frame();
    ++frames;
    if (state() == 6) {
      EXPECT_EQ(script(), SCRIPT_DYING);
    } else {
      EXPECT_EQ(before.x, top.x);
    }
  }
  EXPECT_EQ(state(), 0xFF);
  for (int n = 103; n <= 107; ++n) EXPECT_EQ(placed(n).sprite, SPRITE_WORD_FREE) << n;
  const std::vector<Thrown> items = thrown();
  ASSERT_EQ(items.size(), 17u);
  int bonus = 0;
  // Items are sorted by sprite and not by record order. The 16 bonus items out of 17 leave exactly
  // one with sprite 0x63, which must start at rest.
  for (const Thrown& item : items) {
    if (item.sprite == 0x63) {
      EXPECT_EQ(item.vx, 0);
      EXPECT_EQ(item.vy, 0);
    } else {
      EXPECT_EQ(item.sprite, 0x2080 + 0x10);
      ++bonus;
    }
  }
  EXPECT_EQ(bonus, 16);
  EXPECT_TRUE(random_bytes.empty());
}

// The jump is a signed offset from its own address: 0xFC is -4, so from A43F it lands on A43B. It
// takes no frame of its own, which is why 2 follows 6 directly and the jump byte never shows up as
// the script byte.
TEST_F(RoamingBossTest, AScriptByteOf80hOrMoreJumpsBackWithinTheScript) {
  // A43B: frame 2, frame 4, then FCh: back to frame 2... the byte before FCh is at p - 4
  const uint8_t stalk[] = {0x02, 0x04, 0x05, 0x06, 0xFC};
  for (int i = 0; i < 5; ++i) set_ds_byte(uint16_t(SCRIPT_STALK + i), stalk[i]);
  set_state(2, 0);
  // At 0x60 the boss goes on stalking, and six frames from timer 0 stay far below the jump at
  // 0x2C, so the same script runs throughout.
  player_at_distance(-0x60);
  set_ds_word(PLAYER_Y, START_Y - 0x60);
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    frame();
    frames.push_back(ds_byte(ROAMING_BOSS_SCRIPT_BYTE));
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 4, 5, 6, 2, 4}));
}

}  // namespace
