// The level's bonus placements shown through the 20 bonus-item records
// (activate_bonus_placements), on placements of synthetic levels: the window around the
// view, the first 20 in list order, the bob on even frames and the records left over freed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/actors/item_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_actors/actors_fixture.h"

namespace {

constexpr int CAMERA_COLUMN = 10;
constexpr int CAMERA_ROW = 5;

uint16_t placement(int n) { return uint16_t(BONUS_PLACEMENT_LIST + BONUS_PLACEMENT_SIZE * n); }
uint16_t bonus_item(int n) { return uint16_t(BONUS_ITEM_OBJECTS + SPRITE_OBJECT_SIZE * n); }

// A description line placing bonus n at (x, y) with `sprite`.
std::string bonus(int n, int x, int y, int sprite = 0x2081) {
  return "bonus " + std::to_string(n) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
         std::to_string(sprite) + "\n";
}

class PlacementsTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    set_ds_word(CAMERA_X, CAMERA_COLUMN);
    set_ds_word(CAMERA_Y, CAMERA_ROW);
    set_ds_word(FRAME_COUNTER, 1);
    for (int n = 0; n < BONUS_ITEM_COUNT; ++n) {
      set_ds_word(uint16_t(bonus_item(n) + SPRITE_OBJECT_SPRITE_WORD), uint16_t(0x1000 + n));
    }
  }
  void activate() { ASSERT_TRUE(call(ACTIVATE_BONUS_PLACEMENTS)); }
  uint16_t item_word(int n, uint16_t offset) const { return ds_word(uint16_t(bonus_item(n) + offset)); }
  int shown() const {
    int count = 0;
    while (count < BONUS_ITEM_COUNT && item_word(count, SPRITE_OBJECT_SPRITE_WORD) != SPRITE_WORD_FREE) count += 1;
    return count;
  }
};

TEST_F(PlacementsTest, PlacementsInTheWindowAroundTheViewAreShown) {
  // The window: from the view's left column to 22 columns right of it, from its top row
  // to 43 rows below it, in tiles of the placement's x and y (arithmetic shifts).
  const struct {
    int x, y;
    int shown;
  } cases[] = {
      {CAMERA_COLUMN * 16, CAMERA_ROW * 16, 1},
      {CAMERA_COLUMN * 16 - 1, CAMERA_ROW * 16, 0},       // a column to the left: the borrow
      {(CAMERA_COLUMN + 22) * 16 + 15, CAMERA_ROW * 16, 1},
      {(CAMERA_COLUMN + 23) * 16, CAMERA_ROW * 16, 0},
      {CAMERA_COLUMN * 16, CAMERA_ROW * 16 - 1, 0},       // a row above
      {CAMERA_COLUMN * 16, (CAMERA_ROW + 43) * 16 + 15, 1},
      {CAMERA_COLUMN * 16, (CAMERA_ROW + 44) * 16, 0},
      {0xFFF0, CAMERA_ROW * 16, 1},  // x -16: column -1 lies below the view's column unsigned
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    restart();
    use_level(bonus(0, c.x, c.y));
    activate();
    EXPECT_EQ(shown(), c.shown);
    if (c.shown) {
      EXPECT_EQ(item_word(0, SPRITE_OBJECT_X), uint16_t(c.x));
      EXPECT_EQ(item_word(0, SPRITE_OBJECT_Y), uint16_t(c.y));
      EXPECT_EQ(item_word(0, SPRITE_OBJECT_SPRITE_WORD), 0x2081);
      EXPECT_EQ(item_word(0, BONUS_ITEM_PLACEMENT), placement(0));
    }
  }
}

TEST_F(PlacementsTest, TheFirstTwentyInListOrderAreShownAndTheRecordsLeftAreFreed) {
  // 25 placements in the window, two of them taken, one outside: the first 20 in the list
  // take the records in order; the others are neither shown nor bobbed this frame.
  std::string level;
  for (int n = 0; n < 28; ++n) level += bonus(n, CAMERA_COLUMN * 16 + 4 * n, CAMERA_ROW * 16 + 32, 0x2080 + n);
  level += bonus(3, CAMERA_COLUMN * 16, CAMERA_ROW * 16, 0xFFFF);   // taken
  level += bonus(9, CAMERA_COLUMN * 16, CAMERA_ROW * 16, 0xFFFF);
  level += bonus(11, 0, 0);                                          // outside
  use_level(level);
  set_ds_word(FRAME_COUNTER, 2);
  activate();
  std::vector<int> expected;
  for (int n = 0; n < 28 && expected.size() < 20; ++n) {
    if (n != 3 && n != 9 && n != 11) expected.push_back(n);
  }
  ASSERT_EQ(shown(), 20);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const int n = expected[size_t(i)];
    EXPECT_EQ(item_word(i, BONUS_ITEM_PLACEMENT), placement(n));
    EXPECT_EQ(item_word(i, SPRITE_OBJECT_SPRITE_WORD), 0x2080 + n);
    EXPECT_EQ(item_word(i, SPRITE_OBJECT_X), CAMERA_COLUMN * 16 + 4 * n);
    EXPECT_EQ(item_word(i, SPRITE_OBJECT_Y), CAMERA_ROW * 16 + 32 + 1) << "bobbed";
    EXPECT_EQ(int8_t(ds_byte(uint16_t(placement(n) + BONUS_BOB))), 1);
  }
  for (int n = expected.back() + 1; n < 28; ++n) {
    EXPECT_EQ(ds_word(uint16_t(placement(n) + BONUS_Y)), CAMERA_ROW * 16 + 32) << n;
    EXPECT_EQ(ds_byte(uint16_t(placement(n) + BONUS_BOB)), 0) << n;
  }

  // Fewer in the window: the records not needed are freed.
  restart();
  use_level(bonus(0, CAMERA_COLUMN * 16, CAMERA_ROW * 16) + bonus(69, CAMERA_COLUMN * 16 + 20, CAMERA_ROW * 16));
  activate();
  EXPECT_EQ(shown(), 2);
  EXPECT_EQ(item_word(1, BONUS_ITEM_PLACEMENT), placement(69));
  for (int n = 2; n < BONUS_ITEM_COUNT; ++n) EXPECT_EQ(item_word(n, SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE) << n;
}

TEST_F(PlacementsTest, APlacementBobsOnEvenFramesAndStandsStillOnOddOnes) {
  // From a counter of 0 the even frames move it by 1, 2, 3, -3, -2, -1, 0 and round again.
  const int y0 = CAMERA_ROW * 16 + 40;
  use_level(bonus(0, CAMERA_COLUMN * 16, y0));
  const int offsets[] = {1, 1, 3, 3, 6, 6, 3, 3, 1, 1, 0, 0, 0, 0, 1, 1, 3};
  const int counters[] = {1, 1, 2, 2, 3, 3, -3, -3, -2, -2, -1, -1, 0, 0, 1, 1, 2};
  for (int frame = 0; frame < 17; ++frame) {
    set_ds_word(FRAME_COUNTER, uint16_t(0x100 + frame));
    activate();
    EXPECT_EQ(ds_word(uint16_t(placement(0) + BONUS_Y)), y0 + offsets[frame]) << frame;
    EXPECT_EQ(item_word(0, SPRITE_OBJECT_Y), y0 + offsets[frame]) << frame;
    EXPECT_EQ(int8_t(ds_byte(uint16_t(placement(0) + BONUS_BOB))), counters[frame]) << frame;
  }
}

}  // namespace
