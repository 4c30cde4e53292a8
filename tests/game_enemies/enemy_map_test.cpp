// The enemies' movement over the tile map, frame by frame in the frame loop: walls turn a
// walker round or let a climber climb, floors and slopes stop a fall or bounce it, gravity
// pulls up to its limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/actors/entry_points.h"
#include "tests/game_enemies/enemy_fixture.h"

namespace {

constexpr int WALKER = 11;  // its behaviour only leaves play out of sight
constexpr uint8_t ON_THE_MAP = SPAWN_FLAG_ALIVE | SPAWN_FLAG_MAP_COLLISION;

class EnemyMapTest : public EnemyHarness {
 protected:
  void SetUp() override {
    EnemyHarness::SetUp();
    set_behaviour(WALKER, UPDATE_ENEMY_STATIC);
  }
  // The walker's entry (after the level: its block holds the spawn list) and the walker.
  void walker_at(uint16_t x, uint16_t y, uint16_t vx, uint16_t vy, uint8_t flags = ON_THE_MAP) {
    SpawnEntryData walker;
    walker.type = WALKER;
    walker.sprite = enemy_data_sprite(WALKER, 0);
    set_spawn_list({walker});
    place_enemy(0, 0, x, y, flags);
    set_word_of(0, ENEMY_VX, vx);
    set_word_of(0, ENEMY_VY, vy);
  }
};

// A wall at column 20 (rows 9 and 10, the body's height): reaching it, the walker turns in
// the same frame, steps back by its new speed and shows mirrored; standing walkers (vx 1,
// FFFFh) turn as well.
TEST_F(EnemyMapTest, AWalkerTurnsAtAWall) {
  load_level("map 9 20 1\nmap 10 20 1\n");
  const struct {
    uint16_t x;
    uint16_t vx;
    int frames;
    int16_t x_after;
    uint16_t vx_after;
  } cases[] = {
      {300, 0x0020, 1, 302, 0x0020},  // column 18: the wall is not next yet
      {300, 0x0020, 2, 302, 0xFFE0},  // at 304 (column 19) it turns and steps back
      {304, 0x0001, 1, 303, 0xFFFF},
      {336, 0xFFFF, 1, 336, 0x0001},  // column 21, facing the wall on its left
      {340, 0xFFD0, 1, 340, 0x0030},  // at 337 it turns and steps back
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " vx " << c.vx << " frames " << c.frames);
    walker_at(c.x, ENEMY_TEST_FLOOR_Y, c.vx, 0);
    ASSERT_TRUE(run_frames(c.frames));
    EXPECT_EQ(x_of(0), c.x_after);
    EXPECT_EQ(word_of(0, ENEMY_VX), c.vx_after);
    EXPECT_EQ((sprite_of(0) & SPRITE_WORD_MIRRORED) != 0, (c.vx_after & 0x8000) != 0);
    EXPECT_EQ(y_of(0), ENEMY_TEST_FLOOR_Y) << "on the floor";
  }
}

// A climber (spawn_flag_wall_climber) at a wall of rows 8-10: in the frame it reaches the
// wall it takes the next sequence, moves vx SAR 2 toward it and starts to climb; then it
// rises a pixel a frame without moving sideways; where the wall ends it steps 16 px up,
// stops rising, takes the sequence before and walks on.
TEST_F(EnemyMapTest, AClimberClimbsAWallAPixelAFrameAndStepsOntoItsTop) {
  load_level("map 8 20 1\nmap 9 20 1\nmap 10 20 1\n");
  walker_at(300, ENEMY_TEST_FLOOR_Y, 0x0020, 0, ON_THE_MAP | SPAWN_FLAG_WALL_CLIMBER);
  ASSERT_TRUE(run_frames(2));
  EXPECT_EQ(x_of(0), 312);
  EXPECT_EQ(y_of(0), ENEMY_TEST_FLOOR_Y);
  EXPECT_EQ(vy_of(0), -16);
  EXPECT_NE(entry_byte(0, SPAWN_FLAGS) & SPAWN_FLAG_CLIMBING, 0);
  EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), enemy_data_sequence_offset(WALKER, 1) + 2)
      << "the next sequence, stepped once";
  for (int16_t y = ENEMY_TEST_FLOOR_Y - 1; y >= 144; --y) {
    ASSERT_TRUE(run_frames(1));
    ASSERT_EQ(y_of(0), y);
    ASSERT_EQ(x_of(0), 312) << "y " << y;
  }
  ASSERT_TRUE(run_frames(1));  // at 143 the body is above the wall
  EXPECT_EQ(y_of(0), 143 - 16);
  EXPECT_EQ(x_of(0), 314);
  EXPECT_EQ(vy_of(0), 0);
  EXPECT_EQ(entry_byte(0, SPAWN_FLAGS) & SPAWN_FLAG_CLIMBING, 0);
  // Back on the jump word that closes the walk, which the same frame's step follows.
  EXPECT_EQ(word_of(0, ENEMY_ANIM_PTR), enemy_data_sequence_offset(WALKER, 0) + 2);
  EXPECT_EQ(sprite_of(0) & SPRITE_WORD_NUMBER, enemy_data_sprite(WALKER, 0));
}

// Landing: the feet's tile (or the body's, lifting the enemy) with a floor puts the feet on
// its surface, the tile's top plus its slope's height at x MOD 16; the enemy bounces back
// at half its speed when that is above 20h, else stops; with spawn_flag_no_bounce it stops.
// In the air gravity adds 10h a frame while vy is below 100h.
TEST_F(EnemyMapTest, FallingEnemiesLandOnFloorsAndSlopesAndBounceOrStop) {
  load_level("map 11 12 2\nmap 11 13 3\nmap 11 14 4\nmap 10 16 1\n");
  const struct {
    uint16_t x, y;
    uint16_t vy;
    uint8_t flags;
    int16_t y_after;
    int16_t vy_after;
  } cases[] = {
      {85, 175, 0x42, 0, 176, -0x21},
      {85, 175, 0x40, 0, 176, 0},
      {85, 175, 0x42, SPAWN_FLAG_NO_BOUNCE, 176, 0},
      {85, 175, 0x80, SPAWN_FLAG_NO_BOUNCE, 176, 0},
      {199, 175, 0x42, 0, 176 + 14, -0x21},  // slope 1Ch, column 7: 12 + 7 / 3
      {192, 175, 0x42, 0, 176 + 12, -0x21},  // column 0: 12
      {223, 175, 0x30, 0, 176 - 2, 0},       // slope 23h, column 15: 3 - 15 / 3
      {230, 175, 0x10, 0, 176 + 5, 0},       // flat height 5
      {261, 178, 0, 0, 160, 0},              // the body's tile has a floor: lifted 18 px
      {85, 40, 0xFF, 0, 55, 0x10F},
      {85, 40, 0x10F, 0, 56, 0x10F},
      {85, 40, 0xF0, 0, 55, 0x100},
      {85, 40, 0x100, 0, 56, 0x100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y << " vy " << c.vy << " flags "
                                    << int(c.flags));
    walker_at(c.x, c.y, 0, c.vy, uint8_t(ON_THE_MAP | c.flags));
    ASSERT_TRUE(run_frames(1));
    EXPECT_EQ(y_of(0), c.y_after);
    EXPECT_EQ(vy_of(0), c.vy_after);
  }
}

TEST_F(EnemyMapTest, GravityNeverTakesVyAbove10Fh) {
  load_level();
  walker_at(85, 0, 0, 0xEF);
  set_player(85, 0);
  int16_t fastest = 0;
  for (int frame = 0; frame < 12; ++frame) {
    ASSERT_TRUE(run_frames(1));
    fastest = std::max(fastest, vy_of(0));
  }
  EXPECT_EQ(fastest, 0x10F) << "EFh, FFh, 10Fh, then it stays until it lands";
}

}  // namespace
