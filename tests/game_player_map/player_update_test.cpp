// update_player: whole frames of the player on the synthetic tables and levels (the real
// state handlers, read_input, the map collision and the tile handlers), the keys F1, F2
// and P through the keyboard controller, and the frame's own logic with the handlers or the
// collision replaced by stand-ins that record their calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/screens/entry_points.h"
#include "game/level/player_map.h"
#include "game/level/player_records.h"
#include "game/memory_picture.h"
#include "tests/game_player_map/player_map_fixture.h"

namespace {

constexpr uint16_t FRAME_NUMBER = SPRITE_WORD_NUMBER;
constexpr uint16_t FALL_FRAME = 0x0C;
constexpr uint16_t LONG_FALL_FRAME = 0x0D;
constexpr uint8_t LONG_FALL_TIME = 0x0C;
constexpr int16_t FALL_LIMIT = 0xC0;
constexpr int16_t GRAVITY = 0x10;
constexpr int16_t BOUNCE = -0x20;
constexpr uint8_t FALLING_LOCKOUT = 6;

class PlayerUpdateTest : public PlayerMapTest {
 protected:
  // The map collision replaced by a stand-in, for the frame's own logic.
  void stand_in_collision() { stub(PLAYER_MAP_COLLISION); }
  // Every state code handled by the recording stand-in.
  void record_every_handler() {
    for (int code = 0; code < PLAYER_INPUT_VALUES; ++code) record_handler(uint8_t(code));
  }
  // The five input keys held as bits of an input value.
  void hold_input(int value) {
    hold(KEY_RIGHT_SCAN, value & PLAYER_INPUT_RIGHT);
    hold(KEY_LEFT_SCAN, value & PLAYER_INPUT_LEFT);
    hold(KEY_UP_SCAN, value & PLAYER_INPUT_UP);
    hold(KEY_DOWN_SCAN, value & PLAYER_INPUT_DOWN);
    hold(KEY_FIRE_SCAN, value & PLAYER_INPUT_FIRE);
  }
};

// A run to the right off a ledge of row 8 down to the floor of row 15: the fall's frames,
// the lockout and gravity each frame, the hard landing's bounce, and the feet on the floor.
TEST_F(PlayerUpdateTest, WalkingOffALedgeFallsAndLandsOnTheFloor) {
  load_level(R"(rows 16
map 8 0 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 2
map 15 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
)");
  view(5, 4);
  place_player(15 * TILE + 8, 8 * TILE);
  set_ds_word(LAST_GROUND_Y, 8 * TILE);
  hold_input(PLAYER_INPUT_RIGHT | PLAYER_INPUT_DOWN);  // running

  int falling_frames = 0;
  int16_t last_vy = 0;
  for (int n = 0; n < 60; ++n) {
    const uint8_t air_time = ds_byte(AIR_TIME);
    ASSERT_TRUE(frame());
    if (ds_byte(PLAYER_CONTACT) != PLAYER_CONTACT_AIRBORNE) {
      if (falling_frames > 0) break;  // landed
      continue;                       // still on the ledge
    }
    SCOPED_TRACE("falling frame " + std::to_string(falling_frames));
    falling_frames += 1;
    const int16_t want_vy = int16_t(std::min<int>(last_vy + GRAVITY, FALL_LIMIT));
    EXPECT_EQ(vy(), want_vy);
    EXPECT_EQ(ds_word(PLAYER_FRAME) & FRAME_NUMBER,
              air_time >= LONG_FALL_TIME ? LONG_FALL_FRAME : FALL_FRAME);
    EXPECT_EQ(ds_byte(LANDING_LOCKOUT), FALLING_LOCKOUT);
    EXPECT_EQ(ds_byte(AIR_TIME), air_time + 1);
    last_vy = vy();
  }
  // The landing: hard after 112 pixels, a bounce and the landing pose, no ground
  // bookkeeping this frame.
  ASSERT_GE(falling_frames, 14);
  EXPECT_EQ(last_vy, FALL_LIMIT);
  EXPECT_EQ(player_y(), 15 * TILE);
  EXPECT_EQ(vy(), BOUNCE);
  EXPECT_EQ(ds_word(PLAYER_FRAME) & FRAME_NUMBER, FALL_FRAME);
  EXPECT_EQ(ds_word(LAST_GROUND_Y), 15 * TILE);
  EXPECT_EQ(ds_byte(AIR_TIME), 0);
  EXPECT_EQ(dust_puffs(), 1);
  // The bounce ends on the floor: the feet on the tile's top, standing.
  for (int n = 0; n < 10 && ds_byte(PLAYER_CONTACT) != PLAYER_CONTACT_STANDING; ++n) {
    ASSERT_TRUE(frame());
  }
  EXPECT_EQ(ds_byte(PLAYER_CONTACT), PLAYER_CONTACT_STANDING);
  EXPECT_EQ(player_y(), 15 * TILE);
  EXPECT_EQ(vy(), 0);
}

// Rising slopes of row 8 lead on into row 9 over an empty tile: walking right, the player
// never leaves the ground, his feet on each tile's surface.
TEST_F(PlayerUpdateTest, WalkingDownASlopeIntoTheRowBelowStaysGrounded) {
  load_level(R"(rows 16
map 8 8 2 2 0x20 0x21 0 0
map 9 12 0x20 0x21 2 2
)");
  view(2, 2);
  place_player(9 * TILE + 8, 8 * TILE);
  hold_input(PLAYER_INPUT_RIGHT | PLAYER_INPUT_DOWN);
  int frames = 0;
  while (player_x() < 14 * TILE) {
    ASSERT_TRUE(frame());
    ASSERT_LT(++frames, 60);
    SCOPED_TRACE("x " + std::to_string(player_x()));
    ASSERT_EQ(ds_byte(PLAYER_CONTACT), PLAYER_CONTACT_STANDING);
    ASSERT_EQ(vy(), 0);
    ASSERT_EQ(ds_byte(AIR_TIME), 0);
    const int column = player_x() / TILE, inside = player_x() % TILE;
    int surface = column < 10 ? 8 * TILE : 9 * TILE;  // the ledges
    if (column == 10) surface = 8 * TILE + inside / 3;
    if (column == 11) surface = 8 * TILE + 6 + inside / 3;
    if (column == 12) surface = 9 * TILE + inside / 3;
    if (column == 13) surface = 9 * TILE + 6 + inside / 3;
    EXPECT_EQ(player_y(), surface);
  }
}

// The sideways move is stored only inside the map's sides and the level's right end; the
// speed stays whatever happens.
TEST_F(PlayerUpdateTest, TheMoveKeepsXInsideItsLimitsAndTheSpeedAsItWas) {
  stand_in_collision();
  record_every_handler();
  struct Case {
    uint16_t x;
    int16_t vx;
    uint16_t scroll_limit;
    uint16_t want_x;
  };
  const Case cases[] = {
      {0x0018, -0x110, 0xEC, 0x0018},   // to 7: not stored
      {0x0018, -0x100, 0xEC, 0x0008},   // to 8: stored
      {0x0FE8, 0x0100, 0xEC, 0x0FE8},   // to FF8h: not stored
      {0x0FE8, 0x00F0, 0xEC, 0x0FF7},   // to FF7h: stored
      {0x0270, 0x0100, 0x14, 0x0270},   // to (14h + 14h) * 16: not stored
      {0x0270, 0x00F0, 0x14, 0x027F},
      {0x0100, -0x8000, 0xEC, 0x0100},  // far left (signed): not stored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " + " + std::to_string(c.vx) + "/16");
    place_player(c.x, 8 * TILE);
    set_vx(c.vx);
    set_ds_word(RIGHT_SCROLL_LIMIT, c.scroll_limit);
    ASSERT_TRUE(frame());
    EXPECT_EQ(ds_word(PLAYER_X), c.want_x);
    EXPECT_EQ(vx(), c.vx);
  }
}

TEST_F(PlayerUpdateTest, AFreshHurtForcesStateEightForAnyInput) {
  stand_in_collision();
  record_every_handler();
  for (uint8_t hurt : {uint8_t(HURT_FORCE_TIME), uint8_t(0x2C), uint8_t(HURT_FORCE_TIME - 1)}) {
    for (int value = 0; value < PLAYER_INPUT_VALUES; ++value) {
      SCOPED_TRACE("hurt " + std::to_string(hurt) + ", input " + std::to_string(value));
      set_ds_byte(PLAYER_HURT_TIMER, hurt);
      hold_input(value);
      forget_calls();
      ASSERT_TRUE(frame());
      ASSERT_EQ(handler_calls().size(), 1u);
      const uint8_t code = hurt >= HURT_FORCE_TIME ? STATE_HURT : data.input_states[size_t(value)];
      EXPECT_EQ(handler_calls()[0].regs.ax & 0xFF, code);
      EXPECT_EQ(handler_calls()[0].regs.bx, 2 * code);
      // The weapon slot blinks with the player.
      EXPECT_EQ(ds_byte(HELD_WEAPON_BLINK), hurt);
    }
  }
}

// The input value as the handler gets it (an input_state_table that gives the value back):
// bit 4 right, 3 left, 2 up, 1 down, 0 fire; nothing while an attack cools down. The facing
// follows left or right held alone, also while the attack cools down.
TEST_F(PlayerUpdateTest, TheInputValueAndTheFacing) {
  stand_in_collision();
  record_every_handler();
  std::vector<uint8_t> identity(PLAYER_INPUT_VALUES);
  for (int v = 0; v < PLAYER_INPUT_VALUES; ++v) identity[size_t(v)] = uint8_t(v);
  set_ds_bytes(INPUT_STATE_TABLE, identity);
  for (int cooling : {0, 1}) {
    for (int value = 0; value < PLAYER_INPUT_VALUES; ++value) {
      for (uint16_t facing : {uint16_t(1), uint16_t(0xFFFF)}) {
        SCOPED_TRACE("input " + std::to_string(value) + (cooling ? ", cooling" : "") +
                     ", facing " + std::to_string(facing));
        set_ds_word(PLAYER_DIRECTION, facing);
        set_ds_byte(ATTACK_COOLDOWN, uint8_t(cooling * 3));
        set_ds_word(STATE_FRAMES, 0x4444);
        set_ds_byte(PLAYER_STATE, uint8_t(cooling ? 0 : value));
        hold_input(value);
        forget_calls();
        ASSERT_TRUE(frame());
        ASSERT_EQ(handler_calls().size(), 1u);
        EXPECT_EQ(handler_calls()[0].regs.ax & 0xFF, cooling ? 0 : value);
        EXPECT_EQ(handler_calls()[0].regs.si, PLAYER_X);
        EXPECT_EQ(handler_calls()[0].regs.es, PLAYER_MAP_SEGMENT);
        const int right = value & PLAYER_INPUT_RIGHT, left = value & PLAYER_INPUT_LEFT;
        uint16_t want = facing;
        if (right && !left) want = 1;
        if (left && !right) want = 0xFFFF;
        EXPECT_EQ(ds_word(PLAYER_DIRECTION), want);
        EXPECT_EQ(ds_word(STATE_FRAMES), want != facing ? 1 : 0x4445);
        EXPECT_EQ(ds_byte(HORIZONTAL_INPUT), (right || left) ? 0xFF : 0);
        EXPECT_EQ(ds_byte(VERTICAL_INPUT),
                  (value & (PLAYER_INPUT_UP | PLAYER_INPUT_DOWN)) ? 0xFF : 0);
        EXPECT_EQ(ds_byte(ATTACK_COOLDOWN), cooling ? 2 : 0);
      }
    }
  }
}

// A new state code restarts the state's frame count and the animation id; the count stops
// at FFFFh.
TEST_F(PlayerUpdateTest, AStateChangeRestartsTheCounts) {
  stand_in_collision();
  record_every_handler();
  struct Case {
    uint8_t stored_state;
    uint16_t state_frames;
    uint16_t want_frames;
    uint8_t want_anim_id;
  };
  const Case cases[] = {
      {STATE_STANDING, 0x0010, 0x0011, 0x13},
      {STATE_STANDING, 0xFFFE, 0xFFFF, 0x13},
      {STATE_STANDING, 0xFFFF, 0xFFFF, 0x13},
      {STATE_JUMPING, 0x0010, 0x0001, 0},
      {0xFF, 0xFFFF, 0x0001, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored_state) + ", " + std::to_string(c.state_frames));
    set_ds_byte(PLAYER_STATE, c.stored_state);
    set_ds_word(STATE_FRAMES, c.state_frames);
    set_ds_byte(PLAYER_ANIM_ID, 0x13);
    ASSERT_TRUE(frame());
    EXPECT_EQ(ds_word(STATE_FRAMES), c.want_frames);
    EXPECT_EQ(ds_byte(PLAYER_ANIM_ID), c.want_anim_id);
    EXPECT_EQ(ds_byte(PLAYER_STATE), c.stored_state) << "the handler stores the state";
  }
}

// The frame's counters run down by one and stop at 0 (neighbours at different values, so
// that each one's borrow is its own); the weapon slot is hidden first.
TEST_F(PlayerUpdateTest, TheFramesCountersRunDownToZero) {
  stand_in_collision();
  record_every_handler();
  const uint16_t byte_counters[] = {CHARGE_METER,    ATTACK_COOLDOWN, SCREEN_SHAKE_COUNTER,
                                    UNUSED_COUNTER,  DEATH_COUNTDOWN, DOOR_REQUEST,
                                    ITEM_BLINK};
  const uint8_t starts[][2] = {{0, 5}, {5, 0}, {1, 0xFF}, {0x80, 0}};
  for (const auto& start : starts) {
    SCOPED_TRACE(std::to_string(start[0]) + " and " + std::to_string(start[1]));
    int n = 0;
    for (uint16_t counter : byte_counters) set_ds_byte(counter, start[n++ % 2]);
    set_ds_word(POWER_UP_TIMER, uint16_t(start[n % 2] << 8));
    set_ds_word(HELD_WEAPON_SPRITE, 0x0123);
    // F1 is not served while a death counts down, and is not held here.
    ASSERT_TRUE(frame());
    n = 0;
    for (uint16_t counter : byte_counters) {
      const uint8_t was = start[n++ % 2];
      EXPECT_EQ(ds_byte(counter), was ? was - 1 : 0) << std::hex << counter;
    }
    const uint16_t timer = uint16_t(start[n % 2] << 8);
    EXPECT_EQ(ds_word(POWER_UP_TIMER), timer ? timer - 1 : 0);
    EXPECT_EQ(ds_word(HELD_WEAPON_SPRITE), SPRITE_WORD_FREE);
  }
}

// A secret text screen shown (CF 0) has the status bar drawn again; CF 1 does not, whatever
// the other flags.
TEST_F(PlayerUpdateTest, AShownTextScreenHasTheStatusBarDrawnAgain) {
  stand_in_collision();
  record_every_handler();
  stub(DRAW_STATUS_BAR);
  struct Case {
    uint16_t flags;
    size_t draws;
  };
  const Case cases[] = {{FLAG_ZF, 1}, {0, 1}, {FLAG_CF | FLAG_ZF, 0}, {FLAG_CF, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    stub(CHECK_SECRET_TEXT_KEYS, [&c](StubContext& s) {
      s.s.flags = uint16_t((s.s.flags & ~(FLAG_CF | FLAG_ZF)) | c.flags);
    });
    forget_calls();
    ASSERT_TRUE(frame());
    EXPECT_EQ(calls(DRAW_STATUS_BAR).size(), c.draws);
    EXPECT_EQ(handler_calls().size(), 1u);
  }
}

// F1 through the keyboard controller: a life given up, nothing else in that frame; held on,
// it is not served while the death counts down, and again once it has run down.
TEST_F(PlayerUpdateTest, F1GivesUpALifeAndEndsTheFrame) {
  ASSERT_TRUE(use_keyboard());
  stand_in_collision();
  record_every_handler();
  place_player(0x200, 8 * TILE);
  set_vx(0x20);
  set_ds_byte(LIVES, 2);
  set_ds_byte(ENERGY_HEARTS, 3);
  set_ds_byte(ATTACK_COOLDOWN, 5);
  key(KEY_LOSE_LIFE_SCAN, 1);
  ASSERT_TRUE(run_idle_frames(1));
  ASSERT_TRUE(frame());
  EXPECT_EQ(ds_byte(LIVES), 1);
  EXPECT_EQ(ds_byte(ENERGY_HEARTS), 0);
  EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), 1) << "2, and the frame's own step down";
  EXPECT_EQ(player_x(), 0x200) << "no move";
  EXPECT_EQ(ds_byte(ATTACK_COOLDOWN), 5) << "no counting";
  EXPECT_TRUE(handler_calls().empty());
  EXPECT_EQ(ds_word(HELD_WEAPON_SPRITE), SPRITE_WORD_FREE);

  ASSERT_TRUE(frame());  // F1 still down: an ordinary frame
  EXPECT_EQ(ds_byte(LIVES), 1);
  EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), 0);
  EXPECT_EQ(player_x(), 0x202);
  EXPECT_EQ(handler_calls().size(), 1u);
  ASSERT_TRUE(frame());  // no edge is looked for: held on, the next life goes
  EXPECT_EQ(ds_byte(LIVES), 0);
  ASSERT_TRUE(frame());  // the death counts down
  ASSERT_TRUE(frame());  // no life left: the game is over
  EXPECT_EQ(ds_byte(EXIT_REQUEST), 1);
  EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), 0xFF) << "0, stepped down as a plain byte";
  EXPECT_EQ(ds_byte(LIVES), 0);
}

// F2 through the keyboard controller: the game-over request, nothing else in that frame;
// also while a death counts down.
TEST_F(PlayerUpdateTest, F2AsksForTheGameOver) {
  ASSERT_TRUE(use_keyboard());
  stand_in_collision();
  record_every_handler();
  place_player(0x200, 8 * TILE);
  set_vx(0x20);
  set_ds_byte(DEATH_COUNTDOWN, 2);
  key(KEY_LOSE_LIFE_SCAN, 1);
  key(KEY_QUIT_SCAN, 1);
  ASSERT_TRUE(run_idle_frames(1));
  ASSERT_TRUE(frame());
  EXPECT_EQ(ds_byte(EXIT_REQUEST), 1);
  EXPECT_EQ(ds_byte(DEATH_COUNTDOWN), 2);
  EXPECT_EQ(ds_byte(LIVES), 3);
  EXPECT_EQ(player_x(), 0x200);
  EXPECT_TRUE(handler_calls().empty());
}

// P through the keyboard controller: the frame waits until P is let go, pressed and let go
// again, then goes on as usual.
TEST_F(PlayerUpdateTest, PPausesUntilPressedAndReleasedAgain) {
  ASSERT_TRUE(use_keyboard());
  stand_in_collision();
  record_every_handler();
  place_player(0x200, 8 * TILE);
  set_vx(0x20);
  key(KEY_PAUSE_SCAN, 1);
  ASSERT_TRUE(run_idle_frames(2));
  EXPECT_FALSE(frame(2)) << "paused while P is down";
  key(KEY_PAUSE_SCAN, 0);
  key(KEY_PAUSE_SCAN, 1);
  ASSERT_TRUE(run_idle_frames(3));
  EXPECT_EQ(ds_byte(KEY_TABLE + KEY_PAUSE_SCAN), 0xFF);
  EXPECT_EQ(player_x(), 0x200) << "still paused while P is down the second time";
  EXPECT_TRUE(handler_calls().empty());
  key(KEY_PAUSE_SCAN, 0);
  ASSERT_TRUE(run_until([this] { return cpu.ip == HARNESS_IDLE_IP; }, 4));
  EXPECT_EQ(player_x(), 0x202);
  EXPECT_EQ(handler_calls().size(), 1u);
  // Without P the frame does not wait.
  ASSERT_TRUE(frame(1));
  EXPECT_EQ(player_x(), 0x204);
}

// Gliding in power-up mode: no handler; up spends the reserve on thrust, down refills it
// from the speed, neither lets it run out.
TEST_F(PlayerUpdateTest, GlidingSteersWithUpAndDown) {
  stand_in_collision();
  record_every_handler();
  struct Case {
    const char* what;
    int input;
    uint8_t glide_flags;
    uint8_t thrust, reserve;
    int16_t vx, vy;
    uint8_t want_flags, want_thrust, want_reserve;
    int16_t want_vy;
  };
  const Case cases[] = {
      {"up: thrust up, reserve spent", PLAYER_INPUT_UP, 3, 2, 5, 0, 0x20, 1, 3, 4, 0x20},
      {"up at thrust 4: a rise", PLAYER_INPUT_UP, 1, 3, 5, 0, 0x20, 1, 4, 4, -0x40},
      {"up at the top, falling fast", PLAYER_INPUT_UP, 1, 6, 5, 0, 0x11, 3, 6, 4, -0x40},
      {"up at the top, falling slowly", PLAYER_INPUT_UP, 1, 6, 5, 0, 0x10, 1, 6, 4, -0x40},
      {"up without reserve, down not held", PLAYER_INPUT_UP, 1, 2, 0, 0, 0x20, 1, 3, 0, 0x20},
      {"nothing: the reserve runs out", 0, 1, 2, 5, 0, 0x20, 1, 3, 4, 0x20},
      {"nothing: an empty reserve stays", 0, 1, 4, 0, 0, 0x20, 1, 3, 0, 0x20},
      {"down: thrust down", PLAYER_INPUT_DOWN, 1, 4, 5, 0x50, 0x20, 3, 3, 5, 0x20},
      {"down at thrust 0", PLAYER_INPUT_DOWN, 1, 0, 5, 0x50, 0x20, 3, 0, 10, 0x20},
      {"down to thrust 1: refill", PLAYER_INPUT_DOWN, 1, 2, 5, 0x50, 0x20, 3, 1, 10, 0x20},
      {"down: refill from a left speed", PLAYER_INPUT_DOWN, 1, 1, 24, -0x50, 0x20, 3, 0, 29, 0x20},
      {"down: full reserve", PLAYER_INPUT_DOWN, 1, 1, 25, 0x50, 0x20, 3, 0, 25, 0x20},
      {"down: 5 * 34h is 4 in a byte", PLAYER_INPUT_DOWN, 1, 1, 3, 0x340, 0x20, 3, 0, 0x37, 0x20},
      {"down: 5 * 34h is 4, reserve 4", PLAYER_INPUT_DOWN, 1, 1, 4, 0x340, 0x20, 3, 0, 4, 0x20},
      {"up and down", PLAYER_INPUT_UP | PLAYER_INPUT_DOWN, 1, 2, 0, 0x30, 0x20, 3, 2, 0, 0x20},
  };
  set_ds_byte(POWER_UP_MODE, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place_player(0x200, 8 * TILE);
    set_vx(c.vx);
    set_vy(c.vy);
    set_ds_byte(GLIDE_FLAGS, c.glide_flags);
    set_ds_byte(POWER_UP_THRUST, c.thrust);
    set_ds_byte(GLIDE_RESERVE, c.reserve);
    hold_input(c.input);
    forget_calls();
    ASSERT_TRUE(frame());
    EXPECT_TRUE(handler_calls().empty());
    EXPECT_EQ(ds_byte(GLIDE_FLAGS), c.want_flags);
    EXPECT_EQ(ds_byte(GLIDE_RESERVE), c.want_reserve);
    EXPECT_EQ(vy(), c.want_vy);
    EXPECT_EQ(player_y(), 8 * TILE + (c.want_vy >> 4));
    // The part sprite's step toward thrust 3 comes after, and only with neither key.
    EXPECT_EQ(ds_byte(POWER_UP_THRUST), c.want_thrust);
  }
}

// Not gliding in power-up mode: the power-up half of the handlers; a fall faster than A0h
// starts the glide (the handler still runs); bit 1 of glide_flags is dropped.
TEST_F(PlayerUpdateTest, PowerUpMovementTakesTheSecondHalfAndStartsAGlide) {
  stand_in_collision();
  record_every_handler();
  set_ds_byte(POWER_UP_MODE, 1);
  struct Case {
    int16_t vy;
    uint8_t glide_flags, want_flags;
  };
  const Case cases[] = {{0xA0, 0, 0}, {0xA1, 2, 1}, {-0x100, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vy);
    place_player(0x200, 8 * TILE);
    set_vy(c.vy);
    set_ds_byte(GLIDE_FLAGS, c.glide_flags);
    hold_input(PLAYER_INPUT_RIGHT);
    forget_calls();
    ASSERT_TRUE(frame());
    ASSERT_EQ(handler_calls().size(), 1u);
    EXPECT_EQ(handler_calls()[0].regs.bx, POWER_UP_TABLE_OFFSET + 2 * SYNTHETIC_WALK);
    EXPECT_EQ(ds_byte(GLIDE_FLAGS), c.want_flags);
  }
}

// attach_power_up_sprite: the part beside the player by his frame (mirrored facing left,
// by thrust from sprite 79h, the next sprite after long running); gliding shows a glide
// frame by speed or by low thrust first; with neither up nor down held the thrust drifts a
// step toward 3.
TEST_F(PlayerUpdateTest, ThePartSpriteFollowsTheFrame) {
  struct Case {
    const char* what;
    uint8_t power_up, glide_flags, thrust, run;
    uint16_t frame;
    int16_t vx;
    int up;
    uint16_t want_frame, want_sprite;
    int16_t want_dx, want_dy;
    uint8_t want_thrust;
  };
  const uint16_t stand = 0x200;
  const Case cases[] = {
      {"not in power-up mode", 0, 0, 5, 0, stand, 0, 0, stand, SPRITE_WORD_FREE, 0, 0, 5},
      {"standing frame 0", 1, 0, 5, 0, stand, 0, 0, stand, 0x60, -6, -20, 4},
      {"facing left", 1, 0, 1, 0, stand | 0x8000, 0, 0, stand | 0x8000, 0x8060, 6, -20, 2},
      {"by thrust", 1, 0, 3, 0, stand + 2, 0, 0, stand + 2, 0x73, -5, -22, 3},
      {"up held: no drift", 1, 0, 5, 0, stand + 1, 0, 1, stand + 1, 0x61, -6, -21, 5},
      {"run 18h", 1, 0, 3, 0x18, stand + 1, 0, 0, stand + 1, 0x61, -6, -21, 3},
      {"run 19h", 1, 0, 3, 0x19, stand + 1, 0, 0, stand + 1, 0x62, -6, -21, 3},
      {"run 19h, by thrust", 1, 0, 3, 0x19, stand + 2, 0, 0, stand + 2, 0x74, -5, -22, 3},
      {"no entry", 1, 0, 3, 0, 0x0777, 0, 0, 0x0777, SPRITE_WORD_FREE, 0, 0, 3},
      {"glide, fast", 1, 1, 3, 0, 0x6123, 0x41, 0, 0x0030, 0x73, 4, -12, 3},
      {"glide, 40h", 1, 1, 3, 0, 0x0123, -0x40, 0, 0x0031, 0x62, 3, -12, 3},
      {"glide, 21h", 1, 1, 3, 0, 0x8123, 0x21, 0, 0x8031, 0x8062, -3, -12, 3},
      {"glide, 20h", 1, 1, 3, 0, 0x0123, 0x20, 0, 0x0032, 0x63, 2, -12, 3},
      {"glide, thrust 2", 1, 1, 2, 0, 0x0123, 0x50, 0, 0x0031, 0x62, 3, -12, 3},
      {"glide, thrust 0", 1, 2, 0, 0x19, 0x0123, 0x50, 0, 0x0033, 0x79, 1, -12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place_player(0x300, 0x90);
    set_ds_byte(POWER_UP_MODE, c.power_up);
    set_ds_byte(GLIDE_FLAGS, c.glide_flags);
    set_ds_byte(POWER_UP_THRUST, c.thrust);
    set_ds_byte(RUN_COUNTER, c.run);
    set_ds_word(PLAYER_FRAME, c.frame);
    set_vx(c.vx);
    set_ds_byte(INPUT_UP, uint8_t(c.up));
    set_ds_byte(INPUT_DOWN, 0);
    set_ds_word(HELD_WEAPON_SPRITE, SPRITE_WORD_FREE);
    set_ds_word(HELD_WEAPON_X, 0x1111);
    set_ds_word(HELD_WEAPON_Y, 0x2222);
    cpu.ds = DATA_SEGMENT;
    ASSERT_TRUE(call(ATTACH_POWER_UP_SPRITE));
    EXPECT_EQ(ds_word(PLAYER_FRAME), c.want_frame);
    EXPECT_EQ(ds_word(HELD_WEAPON_SPRITE), c.want_sprite);
    if (c.want_sprite != SPRITE_WORD_FREE) {
      EXPECT_EQ(ds_word(HELD_WEAPON_X), uint16_t(0x300 + c.want_dx));
      EXPECT_EQ(ds_word(HELD_WEAPON_Y), uint16_t(0x90 + c.want_dy));
    } else {
      EXPECT_EQ(ds_word(HELD_WEAPON_X), 0x1111);
    }
    EXPECT_EQ(ds_byte(POWER_UP_THRUST), c.want_thrust);
    EXPECT_EQ(returned.di, called.di);
    EXPECT_EQ(returned.bp, called.bp);
  }
}

}  // namespace
