// The flying and hanging behaviours through the enemies' update: the flyer waking, wandering
// on random courses (against a model of its course changes and of the two random
// generators) and fleeing an attack; the pendulum lowering itself, swinging out and
// swinging on the synthetic circle tables; the dropper dropping on its thread, landing and
// walking over the map; the yoyo's turns; the diver's and swooper's attacks; seven threads
// in one frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/actors/entry_points.h"
#include "game/level/effect_records.h"
#include "game/level/level_records.h"
#include "tests/game_enemies/enemy_fixture.h"
#include "tests/game_system/random_model.h"

namespace {

constexpr uint8_t HANGING_FLAGS = SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_ALIVE;

SpawnEntryData entry_of(int type, uint16_t x, uint16_t y, std::vector<uint8_t> parameters,
                        uint8_t delay = 0) {
  SpawnEntryData e;
  e.type = uint8_t(type);
  e.sprite = enemy_data_sprite(type, 0);
  e.delay = delay;
  e.x = x;
  e.y = y;
  e.parameters = std::move(parameters);
  return e;
}

// An awake flyer that wanders, from its description (the random generators as modelled):
// a course change when the countdown passes below 0, then the fine position moves by the
// speeds and places it.
struct FlyerModel {
  int16_t x = 0, y = 0;
  uint16_t fine_x = 0, fine_y = 0;
  int8_t speed_x = 0, speed_y = 0;
  uint8_t countdown = 0x18;
  int8_t aim_dx = 0, aim_dy = 0;
  ByteGenerator bytes;
  uint16_t seed = 0;
  int changed = 0;  // a course change this frame

  uint16_t next_word() {
    seed = next_random_word(seed);
    return seed;
  }
  void frame(int16_t player_x, int16_t player_y) {
    countdown = uint8_t(countdown - 1);
    changed = int8_t(countdown) < 0;
    if (changed) {
      countdown = uint8_t((next_word() & 0x0F) + 3);
      int ax = bytes.next() & 0x0F;  // + (AH AND 7): AH is 0
      if (player_x < x) ax = -ax;
      aim_dx = int8_t(ax);
      int ay = bytes.next() & 0x0F;
      if (player_y < y + 0x32) ay = -ay;
      aim_dy = int8_t(ay);
      int sx = next_word() & 0x1F;
      if (aim_dx < 0) sx = -sx;
      speed_x = int8_t(sx);
      int sy = aim_dx == 0 ? 2 : std::min(std::abs(aim_dy) * 8 / std::abs(aim_dx), 0x20);
      if (aim_dy < 0) sy = -sy;
      speed_y = int8_t(sy);
    }
    fine_x = uint16_t(fine_x + speed_x);
    fine_y = uint16_t(fine_y + speed_y);
    x = int16_t(int16_t(fine_x) >> 3);
    y = int16_t(int16_t(fine_y) >> 3);
  }
};

class FlyerTest : public EnemyHarness {
 protected:
  void SetUp() override {
    EnemyHarness::SetUp();
    set_flying_and_hanging_behaviours();
    // The spawn loop leaves the entries alone.
    for (int t = 0; t < ENEMY_TYPES; ++t) set_spawn_handler(t, SPAWN_ABOVE_PLAYER);
    free_sparks();
  }
  void free_sparks() {
    for (uint16_t n = 0; n < SPARK_COUNT; ++n) set_spark_x(n, SPARK_FREE);
  }
  void set_spark_x(uint16_t n, uint16_t x) { set_ds_word(spark(n), x); }
  static uint16_t spark(uint16_t n) { return uint16_t(SPARK_LIST + SPARK_RECORD_SIZE * n); }
  // Sparks `first` on are the thread of the pivot (x, y) at `angle`, `count` of them at a
  // quarter of `length`, a half, three quarters.
  void expect_thread(uint16_t first, int count, uint16_t x, uint16_t y, uint8_t angle, int8_t length) {
    const int8_t quarter = int8_t(length >> 2);
    for (int k = 0; k < count; ++k) {
      const uint16_t s = spark(uint16_t(first + k));
      EXPECT_EQ(ds_word(uint16_t(s + SPARK_X)), x) << "spark " << first + k;
      EXPECT_EQ(ds_word(uint16_t(s + SPARK_Y)), uint16_t(y - 24)) << "spark " << first + k;
      EXPECT_EQ(ds_byte(uint16_t(s + SPARK_ANGLE)), angle) << "spark " << first + k;
      EXPECT_EQ(ds_byte(uint16_t(s + SPARK_DISTANCE)), uint8_t(quarter * (k + 1))) << "spark " << first + k;
    }
  }
  void expect_no_sparks() {
    for (uint16_t n = 0; n < SPARK_COUNT; ++n) EXPECT_EQ(ds_word(spark(n)), SPARK_FREE) << "spark " << n;
  }
};

// Asleep the flyer faces the player (right on a tie) and stays where it is; with the player
// within +0Dh whole tiles in x it wakes: state 1, its fine position x * 8, y * 8, still,
// its first course change 19h frames on.
TEST_F(FlyerTest, AFlyerWakesWithThePlayerWithinItsRange) {
  const struct {
    int16_t player_dx;
    int wakes;
    int16_t vx;
  } cases[] = {{5 * 16 + 15, 1, 1}, {6 * 16, 0, 1}, {-5 * 16 - 15, 1, -1}, {-6 * 16, 0, -1},
               {0, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "player dx " << c.player_dx);
    set_spawn_list({entry_of(FLYER, 0, 0, {5, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77})});
    place_enemy(0, 0, 200, 100, HANGING_FLAGS);
    set_player(uint16_t(200 + c.player_dx), 120);
    ASSERT_TRUE(update());
    EXPECT_EQ(x_of(0), 200);
    EXPECT_EQ(y_of(0), 100);
    EXPECT_EQ(vx_of(0), c.vx);
    EXPECT_EQ(vy_of(0), 0);
    EXPECT_EQ(state_of(0), c.wakes);
    if (!c.wakes) continue;
    EXPECT_EQ(entry_byte(0, FLYER_COURSE_FRAMES), 0x18);
    EXPECT_EQ(entry_byte(0, FLYER_SPEED_X), 0);
    EXPECT_EQ(entry_byte(0, FLYER_SPEED_Y), 0);
    EXPECT_EQ(entry_word(0, FLYER_FINE_X), 200 * 8);
    EXPECT_EQ(entry_word(0, FLYER_FINE_Y), 100 * 8);
  }
}

// Awake, with no attack, the flyer wanders: x and y follow its fine position only (vx stays
// the facing, vy 0), its courses change after 19h frames, then every (r AND 0Fh) + 4 frames,
// as the model with the same seeds says, the player moving to the other side half way.
TEST_F(FlyerTest, AnAwakeFlyerWandersOnTheModelsRandomCourses) {
  set_spawn_list({entry_of(FLYER, 0, 0, {5, 0, 0, 0, 0, 0, 0, 0})});
  place_enemy(0, 0, 200, 100, HANGING_FLAGS);
  set_player(180, ENEMY_TEST_FLOOR_Y);
  ASSERT_TRUE(update());  // wakes
  ASSERT_EQ(state_of(0), 1);
  FlyerModel model;
  model.x = 200;
  model.y = 100;
  model.fine_x = 200 * 8;
  model.fine_y = 100 * 8;
  model.bytes = {0x91, 0x07, 0xFE, 0x1234};
  model.seed = 0xBEEF;
  set_ds_byte(RANDOM_S0, model.bytes.s0);
  set_ds_byte(RANDOM_S1, model.bytes.s1);
  set_ds_byte(RANDOM_S2, model.bytes.s2);
  set_ds_word(RANDOM_W, model.bytes.w);
  set_ds_word(RANDOM_SEED, model.seed);
  std::vector<int> changes;
  int16_t player_x = 180, player_y = ENEMY_TEST_FLOOR_Y;
  for (int frame = 1; frame <= 160; ++frame) {
    if (frame == 80) {
      player_x = 260;
      player_y = 40;
      set_player(uint16_t(player_x), uint16_t(player_y));
    }
    const int16_t facing = model.x <= player_x ? 1 : -1;
    model.frame(player_x, player_y);
    if (model.changed) changes.push_back(frame);
    ASSERT_TRUE(update());
    ASSERT_EQ(x_of(0), model.x) << "frame " << frame;
    ASSERT_EQ(y_of(0), model.y) << "frame " << frame;
    ASSERT_EQ(int8_t(entry_byte(0, FLYER_SPEED_X)), model.speed_x) << "frame " << frame;
    ASSERT_EQ(int8_t(entry_byte(0, FLYER_SPEED_Y)), model.speed_y) << "frame " << frame;
    ASSERT_EQ(entry_byte(0, FLYER_COURSE_FRAMES), model.countdown) << "frame " << frame;
    ASSERT_EQ(entry_word(0, FLYER_FINE_X), model.fine_x) << "frame " << frame;
    ASSERT_EQ(entry_word(0, FLYER_FINE_Y), model.fine_y) << "frame " << frame;
    if (model.changed) {
      ASSERT_EQ(int8_t(ds_byte(AIM_DX)), model.aim_dx) << "frame " << frame;
      ASSERT_EQ(int8_t(ds_byte(AIM_DY)), model.aim_dy) << "frame " << frame;
    }
    ASSERT_EQ(vx_of(0), facing) << "frame " << frame;
    ASSERT_EQ(vy_of(0), 0) << "frame " << frame;
    ASSERT_EQ(state_of(0), 1);
  }
  ASSERT_GE(changes.size(), 8u);
  EXPECT_EQ(changes[0], 0x19);
  for (size_t i = 1; i < changes.size(); ++i) {
    EXPECT_GE(changes[i] - changes[i - 1], 4);
    EXPECT_LE(changes[i] - changes[i - 1], 0x0F + 4);
  }
  EXPECT_EQ(ds_byte(RANDOM_S1), model.bytes.s1);
  EXPECT_EQ(ds_word(RANDOM_SEED), model.seed);
}

// A course change aims to the player's side (right on a tie) and at a point 50 px above his
// feet: aim_dy is positive (down) only while player_y >= y + 32h; the y speed is
// |aim_dy| * 8 / |aim_dx| toward the aim.
TEST_F(FlyerTest, AFlyerAimsFiftyPixelsAboveThePlayersFeet) {
  const ByteGenerator state{0x91, 0x08, 0xFE, 0x1234};
  ByteGenerator draws = state;
  const int aim_x = draws.next() & 0x0F, aim_y = draws.next() & 0x0F;
  ASSERT_NE(aim_x, 0);
  ASSERT_NE(aim_y, 0);
  const struct {
    int16_t player_dx, player_dy;
    int sign_x, sign_y;
  } cases[] = {{0, 0x32, 1, 1}, {0, 0x31, 1, -1}, {-1, 0x32, -1, 1}, {1, -100, 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "player dx " << c.player_dx << " dy " << c.player_dy);
    set_spawn_list({entry_of(FLYER, 0, 0, {5, 0, 0, 0, 0, 0, 0, 0})});
    place_enemy(0, 0, 200, 100, HANGING_FLAGS);
    set_byte_of(0, ENEMY_STATE, 1);
    set_ds_word(uint16_t(entry(0) + FLYER_FINE_X), 200 * 8);
    set_ds_word(uint16_t(entry(0) + FLYER_FINE_Y), 100 * 8);
    set_ds_byte(RANDOM_S0, state.s0);
    set_ds_byte(RANDOM_S1, state.s1);
    set_ds_byte(RANDOM_S2, state.s2);
    set_ds_word(RANDOM_W, state.w);
    set_player(uint16_t(200 + c.player_dx), uint16_t(100 + c.player_dy));
    ASSERT_TRUE(update());  // the countdown passes below 0: a new course
    EXPECT_EQ(int8_t(ds_byte(AIM_DX)), c.sign_x * aim_x);
    EXPECT_EQ(int8_t(ds_byte(AIM_DY)), c.sign_y * aim_y);
    EXPECT_EQ(int8_t(entry_byte(0, FLYER_SPEED_Y)), c.sign_y * std::min(aim_y * 8 / aim_x, 0x20));
  }
}

// While the player attacks within 100 px (squared distance below 2710h) the flyer flees: x
// speed 40h, or 68h within 60 px, away from him (to the right on a tie); with him 30h px or
// more above or below it climbs at C0h instead, its x speed kept; its course countdown
// rests. At 100 px, beyond 256 px, or without an attack it wanders on.
TEST_F(FlyerTest, AFlyerFleesAnAttackWithinAHundredPixels) {
  constexpr int8_t SPEED_X = 5, SPEED_Y = 7;
  constexpr uint8_t COUNTDOWN = 10;
  const struct {
    int16_t dx, dy;
    uint8_t attack;
    int flees;
    int8_t speed_x, speed_y;
  } cases[] = {
      {30, 0, 0x40, 1, -0x68, SPEED_Y},   {-30, 0, 0x40, 1, 0x68, SPEED_Y},
      {0, 10, 0x40, 1, 0x68, SPEED_Y},    {59, 0, 0x40, 1, -0x68, SPEED_Y},
      {60, 0, 0x40, 1, -0x40, SPEED_Y},   {-99, 0, 0x40, 1, 0x40, SPEED_Y},
      {100, 0, 0x40, 0, SPEED_X, SPEED_Y}, {257, 0, 0x40, 0, SPEED_X, SPEED_Y},
      {10, 47, 0x40, 1, -0x68, SPEED_Y},  {10, 48, 0x40, 1, SPEED_X, -0x40},
      {-10, -48, 0x01, 1, SPEED_X, -0x40}, {30, 0, 0, 0, SPEED_X, SPEED_Y},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "player dx " << c.dx << " dy " << c.dy << " attack " << int(c.attack));
    set_spawn_list({entry_of(FLYER, 0, 0, {5, uint8_t(SPEED_X), uint8_t(SPEED_Y), COUNTDOWN, 0, 0, 0, 0})});
    place_enemy(0, 0, 200, 100, HANGING_FLAGS);
    set_byte_of(0, ENEMY_STATE, 1);
    set_ds_word(uint16_t(entry(0) + FLYER_FINE_X), 200 * 8 + 3);
    set_ds_word(uint16_t(entry(0) + FLYER_FINE_Y), 100 * 8 + 3);
    set_player(uint16_t(200 + c.dx), uint16_t(100 + c.dy));
    set_ds_byte(ATTACK_IN_PROGRESS, c.attack);
    ASSERT_TRUE(update());
    EXPECT_EQ(int8_t(entry_byte(0, FLYER_SPEED_X)), c.speed_x);
    EXPECT_EQ(int8_t(entry_byte(0, FLYER_SPEED_Y)), c.speed_y);
    EXPECT_EQ(entry_byte(0, FLYER_COURSE_FRAMES), c.flees ? COUNTDOWN : COUNTDOWN - 1);
    EXPECT_EQ(entry_word(0, FLYER_FINE_X), uint16_t(200 * 8 + 3 + c.speed_x));
    EXPECT_EQ(x_of(0), int16_t(200 * 8 + 3 + c.speed_x) >> 3);
    EXPECT_EQ(y_of(0), int16_t(100 * 8 + 3 + c.speed_y) >> 3);
  }
}

// The pendulum waits for its timer, then lowers itself 2 px a frame, its thread three
// sparks straight down (angle 0) as long as it hangs, until the thread reaches its radius
// (+0Dh); it swings out by 4 a frame up to its largest angle (+0Eh), then swings with a
// speed turning by 1 a frame toward the angle 0; every frame of the swing it stands at
// pivot + ((circle[angle] SAR 2) * radius) SAR 4, the angle before the frame's step, its
// thread along that angle.
TEST_F(FlyerTest, APendulumLowersItselfSwingsOutAndSwings) {
  constexpr uint16_t PIVOT_X = 200, PIVOT_Y = 40;
  constexpr uint8_t RADIUS = 40, LARGEST = 0x20;
  set_spawn_list({entry_of(PENDULUM, PIVOT_X, PIVOT_Y, {RADIUS, LARGEST, 0, 0}, 1)});
  place_enemy(0, 0, PIVOT_X, PIVOT_Y, SPAWN_FLAG_DIES_FALLING | SPAWN_FLAG_ALIVE);
  set_player(PIVOT_X, 120);
  for (int frame = 0; frame < 3; ++frame) {
    free_sparks();
    ASSERT_TRUE(update());
    EXPECT_EQ(y_of(0), PIVOT_Y) << "the timer not ready yet";
    expect_no_sparks();
  }
  for (int length = 0; length < RADIUS; length += 2) {
    SCOPED_TRACE(testing::Message() << "thread " << length);
    free_sparks();
    ASSERT_TRUE(update());
    EXPECT_EQ(y_of(0), PIVOT_Y + length + 2);
    EXPECT_EQ(x_of(0), PIVOT_X);
    EXPECT_EQ(state_of(0), 0);
    expect_thread(0, 3, PIVOT_X, PIVOT_Y, 0, int8_t(length));
  }
  ASSERT_TRUE(update());
  EXPECT_EQ(state_of(0), 1);
  EXPECT_EQ(y_of(0), PIVOT_Y + RADIUS);

  const auto expect_on_circle = [&](uint8_t angle) {
    EXPECT_EQ(x_of(0), PIVOT_X + ((enemy_data_circle_x(angle) >> 2) * RADIUS >> 4)) << int(angle);
    EXPECT_EQ(y_of(0), PIVOT_Y + ((enemy_data_circle_y(angle) >> 2) * RADIUS >> 4)) << int(angle);
    expect_thread(0, 3, PIVOT_X, PIVOT_Y, angle, int8_t(RADIUS));
  };
  for (uint8_t angle = 0; angle < LARGEST; angle = uint8_t(angle + 4)) {
    free_sparks();
    ASSERT_TRUE(update());
    expect_on_circle(angle);
    EXPECT_EQ(entry_byte(0, PENDULUM_ANGLE), angle + 4);
    EXPECT_EQ(state_of(0), angle + 4 < LARGEST ? 1 : 2);
  }
  EXPECT_EQ(entry_byte(0, PENDULUM_SPEED), 0);

  int8_t angle = int8_t(LARGEST), speed = 0;
  int8_t lowest = angle, highest = angle;
  for (int frame = 0; frame < 120; ++frame) {
    free_sparks();
    ASSERT_TRUE(update());
    expect_on_circle(uint8_t(angle));
    speed = int8_t(speed + (angle < 0 ? 1 : -1));
    angle = int8_t(angle + speed);
    ASSERT_EQ(int8_t(entry_byte(0, PENDULUM_SPEED)), speed) << frame;
    ASSERT_EQ(int8_t(entry_byte(0, PENDULUM_ANGLE)), angle) << frame;
    ASSERT_EQ(state_of(0), 2);
    lowest = std::min(lowest, angle);
    highest = std::max(highest, angle);
  }
  EXPECT_LE(lowest, -LARGEST + 8);
  EXPECT_GE(highest, LARGEST);
  EXPECT_LE(highest, LARGEST + 8);
}

// The dropper waits for its timer and the player within +0Dh tiles of its pivot in x, then
// (no longer dormant) drops 2 px a frame, drawing its thread as long as it hangs, until its
// feet are in a tile with a floor: the first one under it, a ledge or the ground. It stands
// on that tile's top (its y's low four bits cleared) and walks at the player at 30h, right
// on a tie, over the map and up walls; its thread is gone.
TEST_F(FlyerTest, ADropperDropsOnItsThreadLandsOnTheFirstFloorAndWalksAtThePlayer) {
  constexpr uint16_t PIVOT_X = 200, PIVOT_Y = 40;
  const struct {
    std::string map;
    int16_t player_x;
    int16_t landing_y;
    int16_t vx;
  } cases[] = {
      {"", 160, ENEMY_TEST_FLOOR_Y, -0x30},
      {"map 7 12 1\n", 200, 112, 0x30},
      {"map 7 11 0 0 0\nmap 9 12 1\n", 240, 144, 0x30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "landing at " << c.landing_y);
    load_level(c.map);
    set_spawn_list({entry_of(DROPPER, PIVOT_X, PIVOT_Y, {3})});
    place_enemy(0, 0, PIVOT_X, PIVOT_Y + 1, 0x37);
    set_player(uint16_t(PIVOT_X + 4 * 16), ENEMY_TEST_FLOOR_Y);  // beyond 3 tiles
    free_sparks();
    ASSERT_TRUE(update());
    EXPECT_EQ(state_of(0), 0);
    set_player(uint16_t(PIVOT_X + 3 * 16 + 15), ENEMY_TEST_FLOOR_Y);
    ASSERT_TRUE(update());
    ASSERT_EQ(state_of(0), 1);
    EXPECT_EQ(vy_of(0), 0x20);
    EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), 0x27);
    EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), enemy_data_sequence_offset(DROPPER, 1));
    expect_no_sparks();
    set_player(uint16_t(c.player_x), ENEMY_TEST_FLOOR_Y);
    int16_t y = PIVOT_Y + 1;
    while ((y + 2) >> 4 < c.landing_y >> 4) {
      free_sparks();
      ASSERT_TRUE(update());
      y = int16_t(y + 2);
      ASSERT_EQ(y_of(0), y);
      ASSERT_EQ(state_of(0), 1) << "y " << y;
      expect_thread(0, 3, PIVOT_X, PIVOT_Y, 0, int8_t(y - PIVOT_Y));
    }
    free_sparks();
    ASSERT_TRUE(update());
    EXPECT_EQ(state_of(0), 2);
    EXPECT_EQ(y_of(0), c.landing_y);
    EXPECT_EQ(vy_of(0), 0);
    EXPECT_EQ(vx_of(0), c.vx);
    EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), 0x27 | SPAWN_FLAG_MAP_COLLISION | SPAWN_FLAG_WALL_CLIMBER);
    EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), enemy_data_sequence_offset(DROPPER, 2));
    free_sparks();
    ASSERT_TRUE(update());
    EXPECT_EQ(x_of(0), PIVOT_X + (c.vx >> 4));
    EXPECT_EQ(y_of(0), c.landing_y);
    expect_no_sparks();
  }
}

// Walking, the dropper climbs a wall in its way through the map movement and walks on on
// its top.
TEST_F(FlyerTest, AWalkingDropperClimbsAWall) {
  load_level("map 9 8 1 1 1 1 1 1\nmap 10 8 1 1 1 1 1 1\n");  // x 128-223, top 144
  set_spawn_list({entry_of(DROPPER, 60, 40, {3})});
  place_enemy(0, 0, 60, ENEMY_TEST_FLOOR_Y, 0x6F);
  set_byte_of(0, ENEMY_STATE, 2);
  set_word_of(0, ENEMY_VX, 0x30);
  set_player(120, ENEMY_TEST_FLOOR_Y);
  int climbed = 0, frames = 0;
  while (!(y_of(0) == 144 && x_of(0) >= 140) && frames < 120) {
    ASSERT_TRUE(update());
    frames += 1;
    climbed |= (entry_byte(0, SPAWN_FLAGS) & SPAWN_FLAG_CLIMBING) != 0;
    ASSERT_EQ(state_of(0), 2);
  }
  EXPECT_TRUE(climbed);
  EXPECT_EQ(y_of(0), 144);
  EXPECT_GT(vx_of(0), 0);
}

// A walking dropper left of x 0 turns round every frame it is there; at 0 and right of it,
// it walks on.
TEST_F(FlyerTest, ADropperLeftOfTheMapTurnsEveryFrame) {
  const struct {
    uint16_t x;
    int turns;
  } cases[] = {{0xFFFF, 1}, {0x8000, 1}, {0, 0}, {0x7FFF, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x);
    set_spawn_list({entry_of(DROPPER, 0, 40, {3})});
    place_enemy(0, 0, c.x, 100, HANGING_FLAGS);
    set_byte_of(0, ENEMY_STATE, 2);
    set_word_of(0, ENEMY_VX, 1);  // it stands: x stays
    set_player(c.x, 100);
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_TRUE(update());
      EXPECT_EQ(vx_of(0), c.turns && frame % 2 == 0 ? -1 : 1) << frame;
    }
  }
}

// The yoyo goes down at +0Eh * 16 while the low byte of y - pivot y is at most its depth
// (+0Dh), both signed, then takes the next sequence and goes up at the same speed until it
// is above the pivot; then down again from the sequence before. Its thread hangs straight
// down in both states.
TEST_F(FlyerTest, TheYoyoTurnsAtItsDepthAndAboveItsPivot) {
  constexpr uint16_t PIVOT_Y = 40;
  const struct {
    uint8_t state;
    uint8_t depth;
    int16_t length;
    uint8_t state_after;
    int16_t vy;
  } cases[] = {
      {0, 20, 20, 0, 0x20},      {0, 20, 21, 1, 0x20},   {0, 0x90, 0, 1, 0x20},
      {0, 20, 0x105, 0, 0x20},   {0, 20, 0x7F, 1, 0x20}, {0, 20, -1, 0, 0x20},
      {1, 20, 0, 1, -0x20},      {1, 20, 30, 1, -0x20},  {1, 20, -1, 0, -0x20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " depth " << int(c.depth)
                                    << " length " << c.length);
    set_spawn_list({entry_of(YOYO, 150, PIVOT_Y, {c.depth, 2})});
    place_enemy(0, 0, 150, uint16_t(PIVOT_Y + c.length), HANGING_FLAGS);
    set_byte_of(0, ENEMY_STATE, c.state);
    set_word_of(0, ENEMY_ANIM_PTR, enemy_data_sequence_offset(YOYO, 1));
    set_player(150, uint16_t(PIVOT_Y + c.length));
    free_sparks();
    ASSERT_TRUE(update());
    EXPECT_EQ(state_of(0), c.state_after);
    EXPECT_EQ(vy_of(0), c.vy);
    const int turned = c.state_after != c.state;
    const uint16_t anim = enemy_data_sequence_offset(YOYO, 1) + 2;  // stepped once
    EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR),
              !turned ? anim
              : c.state == 0 ? enemy_data_sequence_offset(YOYO, 2)
                             : uint16_t(enemy_data_sequence_offset(YOYO, 1) - 2));
    expect_thread(0, 3, 150, PIVOT_Y, 0, int8_t(c.length));
  }
}

// The diver and the swooper face the player while they wait; with him within range (the
// diver in x, the swooper in x and y, whole tiles) they go: the diver at +0Eh * 16 (signed)
// down and to the side it faces, the swooper at +0Fh * 16 (unsigned) down and to its side;
// the diver takes its next sequence at once, the swooper once it is within 8 px of the
// player's height, where it flies on level.
TEST_F(FlyerTest, TheDiverAndTheSwooperGoForThePlayerWithinRange) {
  const struct {
    int type;
    int16_t dx, dy;
    uint8_t speed;
    int goes;
    int16_t vx, vy;
  } cases[] = {
      {DIVER, 3 * 16 + 15, 100, 3, 1, 0x30, 0x30},  {DIVER, -3 * 16 - 15, 100, 3, 1, -0x30, 0x30},
      {DIVER, 4 * 16, 0, 3, 0, 1, 0},               {DIVER, -40, 0, 0xFD, 1, 0x30, -0x30},
      {DIVER, 0, 0, 2, 1, 0x20, 0x20},
      {SWOOPER, 3 * 16 + 15, 2 * 16 + 15, 0xFD, 1, 0xFD0, 0xFD0},
      {SWOOPER, -40, -2 * 16 - 15, 3, 1, -0x30, 0x30},
      {SWOOPER, 4 * 16, 0, 3, 0, 1, 0},             {SWOOPER, 0, 3 * 16, 3, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " dx " << c.dx << " dy " << c.dy);
    const std::vector<uint8_t> parameters =
        c.type == DIVER ? std::vector<uint8_t>{3, c.speed} : std::vector<uint8_t>{3, 2, c.speed};
    set_spawn_list({entry_of(c.type, 0, 0, parameters)});
    place_enemy(0, 0, 200, 60, HANGING_FLAGS);
    set_player(uint16_t(200 + c.dx), uint16_t(60 + c.dy));
    ASSERT_TRUE(update());
    EXPECT_EQ(state_of(0), c.goes ? 0x0A : 0);
    EXPECT_EQ(vx_of(0), c.vx);
    EXPECT_EQ(vy_of(0), c.vy);
    const uint16_t walk_stepped = uint16_t(enemy_data_sequence_offset(c.type, 0) + 2);
    EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR),
              c.type == DIVER && c.goes ? enemy_data_sequence_offset(c.type, 1) : walk_stepped);
  }

  // The swooper levels out within 8 px of the player's height: state 0Bh, vy 0, vx kept.
  for (int16_t above : {9, 8, -8, -9}) {
    SCOPED_TRACE(testing::Message() << "above the player by " << above);
    set_spawn_list({entry_of(SWOOPER, 0, 0, {3, 2, 3})});
    place_enemy(0, 0, 200, 60, HANGING_FLAGS);
    set_byte_of(0, ENEMY_STATE, 0x0A);
    set_word_of(0, ENEMY_VX, 0xFFD0);
    set_word_of(0, ENEMY_VY, 0);
    set_player(180, uint16_t(60 + above));
    ASSERT_TRUE(update());
    const int levels = std::abs(above) <= 8;
    EXPECT_EQ(state_of(0), levels ? 0x0B : 0x0A);
    EXPECT_EQ(vx_of(0), -0x30);
    EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR),
              levels ? enemy_data_sequence_offset(SWOOPER, 1)
                     : uint16_t(enemy_data_sequence_offset(SWOOPER, 0) + 2));
  }
}

// Seven thread-drawing enemies in one frame (three pendulums lowering, two droppers
// dropping, two yoyos) need 21 spark records of the 20: the threads take them in the
// record order, the seventh gets two; every enemy finishes its frame as usual (the seventh
// yoyo too), and nothing after the spark list is written.
TEST_F(FlyerTest, SevenThreadsInOneFrameKeepToTheSparkList) {
  std::vector<SpawnEntryData> entries;
  const int types[] = {PENDULUM, PENDULUM, PENDULUM, DROPPER, DROPPER, YOYO, YOYO};
  for (int n = 0; n < 7; ++n) {
    const std::vector<uint8_t> parameters =
        types[n] == PENDULUM ? std::vector<uint8_t>{0x40, 0x20, 0, 0}
        : types[n] == DROPPER ? std::vector<uint8_t>{3}
                              : std::vector<uint8_t>{0x40, 2};
    entries.push_back(entry_of(types[n], uint16_t(100 + 10 * n), 40, parameters));
  }
  set_spawn_list(entries);
  for (int n = 0; n < 7; ++n) {
    place_enemy(n, n, uint16_t(100 + 10 * n), 60, HANGING_FLAGS);
    if (types[n] == DROPPER) {
      set_byte_of(n, ENEMY_STATE, 1);
      set_word_of(n, ENEMY_VY, 0x20);
    }
  }
  set_player(130, 100);
  std::vector<uint8_t> after_list(0x100);
  const uint16_t list_end = spark(SPARK_COUNT);
  for (uint16_t i = 0; i < after_list.size(); ++i) after_list[i] = ds_byte(uint16_t(list_end + i));
  ASSERT_TRUE(update());
  for (int n = 0; n < 7; ++n) {
    SCOPED_TRACE(testing::Message() << "thread " << n);
    const int16_t length = types[n] == DROPPER ? 22 : 20;  // the dropper moved 2 px first
    expect_thread(uint16_t(3 * n), n < 6 ? 3 : 2, uint16_t(100 + 10 * n), 40, 0, int8_t(length));
    EXPECT_EQ(y_of(n), types[n] == YOYO ? 60 : 62);
    if (types[n] == YOYO) {
      EXPECT_EQ(vy_of(n), 0x20);
    }
    EXPECT_EQ(state_of(n), types[n] == DROPPER ? 1 : 0);
  }
  for (uint16_t i = 0; i < after_list.size(); ++i) {
    ASSERT_EQ(ds_byte(uint16_t(list_end + i)), after_list[i]) << std::hex << list_end + i;
  }
}

}  // namespace

namespace {

// A state none of the hanging behaviours knows (the pendulum and the dropper know 0, 1, 2
// and FFh, the yoyo 0, 1 and FFh, the diver 0, 0Ah and FFh) does nothing: no thread, no
// turn, the speeds kept; the enemy loop still moves the enemy by them. So does the diver's
// dive (0Ah): it goes on at the speeds it took.
TEST_F(FlyerTest, AHangingEnemyInADiveOrAStateItDoesNotKnowDoesNothing) {
  const struct {
    int type;
    uint8_t state;
    std::vector<uint8_t> parameters;
  } cases[] = {
      {PENDULUM, 3, {0x40, 0x20, 0, 0}},
      {PENDULUM, 0xFE, {0x40, 0x20, 0, 0}},
      {DROPPER, 3, {3}},
      {YOYO, 2, {0x40, 2}},
      {YOYO, 0x80, {0x40, 2}},
      {DIVER, 0x0A, {3, 3}},
      {DIVER, 1, {3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " state " << int(c.state));
    set_spawn_list({entry_of(c.type, 150, 40, c.parameters)});
    place_enemy(0, 0, 150, 60, HANGING_FLAGS);
    set_byte_of(0, ENEMY_STATE, c.state);
    set_word_of(0, ENEMY_VX, 0x20);
    set_word_of(0, ENEMY_VY, 0x10);
    set_player(150, 100);
    free_sparks();
    ASSERT_TRUE(update());
    EXPECT_EQ(state_of(0), c.state);
    EXPECT_EQ(vx_of(0), 0x20);
    EXPECT_EQ(vy_of(0), 0x10);
    EXPECT_EQ(x_of(0), 152);
    EXPECT_EQ(y_of(0), 61);
    EXPECT_EQ(entry_byte(0, SPAWN_FLAGS), HANGING_FLAGS);
    expect_no_sparks();
  }
}

}  // namespace
