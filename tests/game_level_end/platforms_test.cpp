// update_platforms and land_player_on_platform: a falling platform under a standing player
// and a moving platform carrying him. The box test of the sprites stands in with a plain
// rule (the player's feet on the platform's top rows, across within its width); the
// ground bookkeeping is the real one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "cpu/memory.h"
#include "game/actors/entry_points.h"
#include "game/level/entry_points.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/support/game_harness.h"

namespace {

constexpr uint16_t MAP_SEGMENT_TEST = 0x2000;
constexpr uint16_t PLATFORM_SPRITE_TEST = 0x40;
constexpr int PLATFORM_HEIGHT = 16;
constexpr int PLATFORM_HALF_WIDTH = 16;
constexpr uint8_t FLOOR_TILE = 1;     // ground class 1
constexpr uint8_t BOUNCY_TILE = 2;    // ground class 6: no stop
constexpr int MAP_ROWS_TEST = 30;

class PlatformsTest : public GameHarness {
 protected:
  std::vector<uint16_t> tested_sprites;  // the player's sprite word at each box test
  void SetUp() override {
    GameHarness::SetUp();
    set_ds_word(MAP_SEGMENT, MAP_SEGMENT_TEST);
    set_ds_byte(MAP_ROWS, MAP_ROWS_TEST);
    for (int i = 0; i < 256 * MAP_ROWS_TEST; ++i) mem_write_byte(MAP_SEGMENT_TEST, uint16_t(i), 0);
    for (int t = 0; t < 256; ++t) set_ds_byte(uint16_t(TILE_GROUND_CLASS_TABLE + t), 0);
    set_ds_byte(TILE_GROUND_CLASS_TABLE + FLOOR_TILE, 1);
    set_ds_byte(TILE_GROUND_CLASS_TABLE + BOUNCY_TILE, 6);
    set_ds_word(uint16_t(SPRITE_SIZE_TABLE + 2 * PLATFORM_SPRITE_TEST), uint16_t(PLATFORM_HEIGHT << 8 | 32));
    for (int r = 0; r < PLATFORM_COUNT; ++r) set_ds_word(record(r) + PLATFORM_SPRITE, NO_RECORD);
    set_ds_word(CAMERA_X, 0);
    set_ds_word(CAMERA_Y, 0);
    // The box test: the player's feet (moved down by the platform's step, as the caller
    // does) on the platform's top rows, and across within its width.
    stub(SPRITES_OVERLAP_WITH_STOMP, [this](StubContext& c) {
      const int px = int16_t(ds_word(c.s.si)), py = int16_t(ds_word(uint16_t(c.s.si + 2)));
      const int x = int16_t(ds_word(c.s.di)), y = int16_t(ds_word(uint16_t(c.s.di + 2)));
      const int top = y - PLATFORM_HEIGHT;
      tested_sprites.push_back(ds_word(uint16_t(c.s.si + SPRITE_OBJECT_SPRITE_WORD)));
      const int overlap = std::abs(px - x) < PLATFORM_HALF_WIDTH && py >= top && py < y;
      c.s.flags = uint16_t((c.s.flags & ~FLAG_CF) | (overlap ? FLAG_CF : 0));
    });
  }
  static uint16_t record(int r) { return uint16_t(PLATFORM_LIST + r * PLATFORM_RECORD_SIZE); }
  // Record r at (x, y) with the test's sprite, its flags and speed byte or word.
  void place_platform(int r, int x, int y, uint8_t flags, uint16_t speed) {
    set_ds_word(record(r) + PLATFORM_X, uint16_t(x));
    set_ds_word(record(r) + PLATFORM_Y, uint16_t(y));
    set_ds_word(record(r) + PLATFORM_SPRITE, PLATFORM_SPRITE_TEST);
    set_ds_byte(record(r) + PLATFORM_FLAGS, flags);
    set_ds_word(record(r) + PLATFORM_SPEED, speed);
  }
  static uint16_t slot(int s) { return uint16_t(PLATFORM_OBJECTS + s * SPRITE_OBJECT_SIZE); }
  int y_of(int r) const { return int16_t(ds_word(record(r) + PLATFORM_Y)); }
  int x_of(int r) const { return int16_t(ds_word(record(r) + PLATFORM_X)); }
  int player_x() const { return int16_t(ds_word(PLAYER_X)); }
  int player_y() const { return int16_t(ds_word(PLAYER_Y)); }
  // One frame: the platforms, then the player moved by his speed as update_player would.
  void frame() {
    ASSERT_TRUE(call(UPDATE_PLATFORMS));
    set_ds_word(PLAYER_Y, uint16_t(player_y() + (int16_t(ds_word(PLAYER_VY)) >> 4)));
  }
  void stand_on(int r) {
    set_ds_word(PLAYER_X, uint16_t(x_of(r)));
    set_ds_word(PLAYER_Y, uint16_t(y_of(r) - PLATFORM_HEIGHT));
    set_ds_word(PLAYER_VY, 0);
  }
};

// A falling platform under a standing player: after its countdown it drops by 0, 0, 1, 1, 2,
// ... pixels a frame (at most 12), carrying him; it goes through a tile of ground class 6 and
// stops on a floor tile; 22 frames after he has left it rises home at 8 pixels a frame.
TEST_F(PlatformsTest, AFallingPlatformDropsCarriesStopsAndRisesHome) {
  const uint16_t r0 = record(0);
  place_platform(0, 100, 120, 8, 0);
  set_ds_byte(r0 + 9, 3);      // countdown reload
  set_ds_byte(r0 + 10, 0);     // resting
  set_ds_word(r0 + 11, 0);     // displacement
  set_ds_byte(r0 + 13, 3);     // countdown
  mem_write_byte(MAP_SEGMENT_TEST, 9 * 256 + 6, BOUNCY_TILE);  // rows 9 and 11 of column 6
  mem_write_byte(MAP_SEGMENT_TEST, 11 * 256 + 6, FLOOR_TILE);
  stand_on(0);
  // The frame he lands, then three frames of countdown.
  for (int f = 0; f < 4; ++f) {
    frame();
    EXPECT_EQ(y_of(0), 120) << "frame " << f;
    EXPECT_EQ(ds_byte(ON_PLATFORM), 1);
    EXPECT_EQ(ds_word(slot(0) + 2), 120) << "drawn 2 lines lower while he stands on it";
  }
  std::vector<int> steps;
  for (int f = 0; f < 40 && ds_byte(r0 + 10) != 2; ++f) {
    const int before = y_of(0);
    frame();
    steps.push_back(y_of(0) - before);
    EXPECT_EQ(player_y(), y_of(0) - PLATFORM_HEIGHT) << "carried, frame " << f;
    EXPECT_EQ(int16_t(ds_word(PLATFORM_DY)), y_of(0) - before);
  }
  const std::vector<int> expected = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7};
  ASSERT_EQ(steps, expected);
  EXPECT_EQ(y_of(0), 176) << "on the floor tile of row 11, through the row of class 6";
  EXPECT_EQ(ds_byte(r0 + 13), 22);
  // He walks off: the frame he leaves still finds him on it, then 22 frames of waiting.
  set_ds_word(PLAYER_X, 300);
  for (int f = 0; f < 23; ++f) {
    frame();
    EXPECT_EQ(y_of(0), 176) << "frame " << f;
    EXPECT_EQ(ds_byte(ON_PLATFORM), 0);
    EXPECT_EQ(ds_word(slot(0) + 2), 174) << "drawn 2 lines higher without him";
  }
  EXPECT_EQ(ds_byte(r0 + 10), 0);
  EXPECT_EQ(ds_byte(r0 + 13), 3) << "the countdown reloaded";
  for (int expected_y : {168, 160, 152, 144, 136, 128, 120, 120}) {
    frame();
    EXPECT_EQ(y_of(0), expected_y);
  }
}

// A fall that does not stop at 12 pixels a frame: the steps keep at 12 (fall speed C0h).
TEST_F(PlatformsTest, AFallingPlatformFallsAtMostTwelvePixelsAFrame) {
  const uint16_t r0 = record(0);
  place_platform(0, 100, 16, 8, 0xB8);
  set_ds_byte(r0 + 10, 1);
  std::vector<int> steps;
  for (int f = 0; f < 4; ++f) {
    const int before = y_of(0);
    ASSERT_TRUE(call(UPDATE_PLATFORMS));
    steps.push_back(y_of(0) - before);
  }
  EXPECT_EQ(steps, (std::vector<int>{11, 12, 12, 12}));
  EXPECT_EQ(ds_byte(r0 + PLATFORM_SPEED), 0xC0);
}

// A falling platform's fall in the map's last rows: it stops 3 rows below the last one.
TEST_F(PlatformsTest, AFallingPlatformStopsThreeRowsBelowTheMap) {
  const uint16_t r0 = record(0);
  place_platform(0, 100, MAP_ROWS_TEST * 16 - 8, 8, 0xC0);
  set_ds_byte(r0 + 10, 1);  // falling
  for (int f = 0; f < 20 && ds_byte(r0 + 10) == 1; ++f) ASSERT_TRUE(call(UPDATE_PLATFORMS));
  EXPECT_EQ(ds_byte(r0 + 10), 2);
  EXPECT_EQ(y_of(0) >> 4, MAP_ROWS_TEST - 1 + 3);
}

// A moving platform (direction 2, target speed 2, travel length 10, moving alone): it steps
// 1, 2, 2, ... (ten frames at full speed), brakes through 0 to -2 and comes back, its rider
// with it.
TEST_F(PlatformsTest, AMovingPlatformTurnsAfterItsTravelAtFullSpeed) {
  const uint16_t r1 = record(1);
  place_platform(1, 100, 150, 0x82, 2);
  set_ds_word(r1 + 10, 10);
  set_ds_word(r1 + 12, 0);
  set_ds_byte(r1 + 14, 0);
  stand_on(1);
  std::vector<int> steps, rider;
  for (int f = 0; f < 20; ++f) {
    const int before = x_of(1), player_before = player_x();
    frame();
    steps.push_back(x_of(1) - before);
    rider.push_back(player_x() - player_before);
    EXPECT_EQ(y_of(1), 150);
  }
  const std::vector<int> expected = {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -2};
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(rider, expected);
  EXPECT_EQ(int16_t(ds_word(r1 + PLATFORM_SPEED)), -2);
}

// While the player rises at a pixel a frame or faster no platform catches him; a platform
// outside the window is moved but not shown; the display records not used are freed.
TEST_F(PlatformsTest, NoCatchWhileRisingAndOnlyThePlatformsInTheWindowShown) {
  for (int r : {0, 1}) place_platform(r, r ? 1000 : 100, 150, 0x40, 0);  // moving ones, standing
  for (int s = 0; s < PLATFORM_OBJECT_COUNT; ++s) set_ds_word(slot(s) + SPRITE_OBJECT_SPRITE_WORD, 0x1234);
  stand_on(0);
  set_ds_word(PLAYER_VY, uint16_t(-16));
  ASSERT_TRUE(call(UPDATE_PLATFORMS));
  EXPECT_EQ(ds_byte(ON_PLATFORM), 0);
  EXPECT_EQ(ds_byte(record(0) + PLATFORM_FLAGS) & 0x40, 0);
  EXPECT_EQ(ds_word(slot(0) + 2), 148);
  EXPECT_EQ(ds_word(slot(0) + 9), record(0));
  for (int s = 1; s < PLATFORM_OBJECT_COUNT; ++s) EXPECT_EQ(ds_word(slot(s) + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
  EXPECT_EQ(ds_byte(record(1) + PLATFORM_FLAGS) & 0x40, 0x40) << "not shown: its bit kept";
  set_ds_word(PLAYER_VY, uint16_t(-15));
  ASSERT_TRUE(call(UPDATE_PLATFORMS));
  EXPECT_EQ(ds_byte(ON_PLATFORM), 1);
}

// land_player_on_platform on its own: the player's box tested as sprite 7 with his sprite word
// put back, AX, BX and SI kept, CF for a landing; the feet sunk into the platform lifted to a
// line above its top.
TEST_F(PlatformsTest, LandingTestsTheBoxOfSpriteSeven) {
  place_platform(0, 100, 150, 0, 0);
  set_ds_word(slot(0), 100);
  set_ds_word(slot(0) + 2, 150);
  set_ds_word(slot(0) + SPRITE_OBJECT_SPRITE_WORD, PLATFORM_SPRITE_TEST);
  set_ds_word(PLAYER_FRAME, 0x8005);
  set_ds_word(PLATFORM_DX, 3);
  set_ds_word(PLATFORM_DY, 0);
  // A slow rise (FFF1h-FFFFh passes the landing gate) sunk into the platform: the whole
  // speed word becomes 1, not only its low byte.
  struct Case {
    int player_y, vy_before, on_platform, lands, y_after, vy_after;
  } cases[] = {{134, 5, 0, 1, 134, 0},  {140, 5, 0, 1, 133, 1}, {140, -8, 0, 1, 133, 1},
               {150, 5, 0, 0, 150, 5},  {134, 5, 1, 0, 134, 5}, {150, -8, 0, 0, 150, -8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.player_y << ", vy " << c.vy_before);
    tested_sprites.clear();
    set_ds_word(PLAYER_X, 100);
    set_ds_word(PLAYER_Y, uint16_t(c.player_y));
    set_ds_word(PLAYER_VY, uint16_t(c.vy_before));
    set_ds_byte(ON_PLATFORM, uint8_t(c.on_platform));
    cpu.si = record(0);
    cpu.di = slot(0);
    ASSERT_TRUE(call(LAND_PLAYER_ON_PLATFORM));
    EXPECT_EQ((returned.flags & FLAG_CF) ? 1 : 0, c.lands);
    EXPECT_EQ(returned.ax, called.ax);
    EXPECT_EQ(returned.bx, called.bx);
    EXPECT_EQ(returned.si, record(0));
    EXPECT_EQ(player_y(), c.y_after);
    EXPECT_EQ(int16_t(ds_word(PLAYER_VY)), c.vy_after);
    EXPECT_EQ(ds_word(PLAYER_FRAME), 0x8005);
    if (!tested_sprites.empty()) {
      EXPECT_EQ(tested_sprites[0], 7);
    }
    EXPECT_EQ(player_x(), c.lands ? 103 : 100);
  }
}

// The eight directions: one frame at speed 3 (already at its target) moves by (0, -3),
// (3, -3), (3, 0), (3, 3), (0, 3), (-3, 3), (-3, 0), (-3, -3).
TEST_F(PlatformsTest, TheEightDirections) {
  const int steps[8][2] = {{0, -3}, {3, -3}, {3, 0}, {3, 3}, {0, 3}, {-3, 3}, {-3, 0}, {-3, -3}};
  for (int d = 0; d < 8; ++d) {
    place_platform(2, 500, 100, uint8_t(0x80 | d), 3);
    set_ds_byte(record(2) + 14, 3);
    set_ds_word(record(2) + 10, 100);
    ASSERT_TRUE(call(UPDATE_PLATFORMS));
    EXPECT_EQ(x_of(2) - 500, steps[d][0]) << "direction " << d;
    EXPECT_EQ(y_of(2) - 100, steps[d][1]) << "direction " << d;
    EXPECT_EQ(int16_t(ds_word(PLATFORM_DX)), steps[d][0]);
    EXPECT_EQ(int16_t(ds_word(PLATFORM_DY)), steps[d][1]);
  }
}

}  // namespace
