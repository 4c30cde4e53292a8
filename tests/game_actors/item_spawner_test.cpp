// The item spawner: the fan of pieces spawn_bouncing_items throws into the free
// bouncing-item records, the random bonus sprite and the four-item bonus burst.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/actors/item_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "tests/game_actors/actors_fixture.h"

namespace {

constexpr uint16_t SPAWN_X = 0x0345;
constexpr uint16_t SPAWN_Y = 0x0123;
constexpr uint16_t SPAWN_SPRITE = 0x2091;
// This must differ from each sprite a test spawns, since spawned() tells old records from new ones
// by this value alone.
constexpr uint16_t OCCUPIED = 0x0050;

class SpawnerTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    set_ds_word(ITEM_SPAWN_X, SPAWN_X);
    set_ds_word(ITEM_SPAWN_Y, SPAWN_Y);
    set_ds_word(ITEM_SPAWN_SPRITE, SPAWN_SPRITE);
  }
  void occupy(int n) {
    ThrownItem busy;
    busy.sprite = OCCUPIED;
    busy.timer = 3;
    put_item(n, busy);
  }
  // spawn_bouncing_items with count, vx and vy; DX as it came back.
  int16_t spawn(uint16_t count, int16_t vx, int16_t vy) {
    // The casts keep the two's complement bits, so a vy of -0x80 goes in as 0xFF80, and the cast
    // on the way back restores the sign.
    cpu.cx = count;
    cpu.ax = uint16_t(vx);
    cpu.dx = uint16_t(vy);
    // EXPECT is used because gtest's ASSERT macros return without a value and so do not compile in
    // a function that returns one.
    EXPECT_TRUE(call(SPAWN_BOUNCING_ITEMS));
    return int16_t(returned.dx);
  }
  std::vector<ThrownItem> spawned() const {
    std::vector<ThrownItem> items;
    for (const ThrownItem& item : thrown_items()) {
      if (item.sprite != OCCUPIED) items.push_back(item);
    }
    return items;
  }
};

TEST_F(SpawnerTest, PiecesComeInMirroredPairsEachPairNarrowerAndFasterUp) {
  // After each full pair both speeds drop by 0x10, and DX comes back as the vy the next pair would
  // have had. Five pieces from -0x70 complete two pairs, so DX is -0x90; the odd fifth piece uses
  // that value without stepping it. A negative starting vx moves away from zero, so those pairs
  // get wider: -0x30, -0x40, -0x50.
  const struct {
    uint16_t count;
    int16_t vx, vy;
    std::vector<int16_t> vxs, vys;
    int16_t dx_after;
  } cases[] = {
      {1, 0x30, -0x80, {0x30}, {-0x80}, -0x80},
      {2, 0x30, -0x80, {0x30, -0x30}, {-0x80, -0x80}, -0x90},
      {6, 0x30, -0x80, {0x30, -0x30, 0x20, -0x20, 0x10, -0x10},
       {-0x80, -0x80, -0x90, -0x90, -0xA0, -0xA0}, -0xB0},
      {5, -0x30, -0x70, {-0x30, 0x30, -0x40, 0x40, -0x50}, {-0x70, -0x70, -0x80, -0x80, -0x90}, -0x90},
      // From the fifteenth piece on, the pairs are -16 and 16.
      {16, 0x30, -0x80,
       {0x30, -0x30, 0x20, -0x20, 0x10, -0x10, 0, 0, -0x10, 0x10, -0x20, 0x20, -0x30, 0x30, -0x10, 0x10},
       {-0x80, -0x80, -0x90, -0x90, -0xA0, -0xA0, -0xB0, -0xB0, -0xC0, -0xC0, -0xD0, -0xD0, -0xE0, -0xE0,
        -0xF0, -0xF0},
       -0x100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " pieces");
    restart();
    EXPECT_EQ(spawn(c.count, c.vx, c.vy), c.dx_after);
    const std::vector<ThrownItem> items = thrown_items();
    // This has to be fatal: the loop below indexes the expected speeds by the number of items
    // found.
    ASSERT_EQ(items.size(), c.vxs.size());
    for (size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(items[i].vx, c.vxs[i]);
      EXPECT_EQ(items[i].vy, c.vys[i]);
      EXPECT_EQ(items[i].x, SPAWN_X);
      EXPECT_EQ(items[i].y, SPAWN_Y);
      EXPECT_EQ(items[i].sprite, SPAWN_SPRITE);
      EXPECT_EQ(items[i].timer, BOUNCING_ITEM_LIFE);
      EXPECT_EQ(items[i].placement, NO_RECORD);
      EXPECT_EQ(items[i].blink, 0);
    }
  }
}

TEST_F(SpawnerTest, PiecesTakeTheFreeRecordsInSlotOrderAndTheRestAreDropped) {
  occupy(0);
  occupy(2);
  put_item(3, {0, 0, SPRITE_WORD_FREE, 0, 0, 0, 0, 9});  // a free record keeps nothing
  // Slots 0 and 2 are taken, so the three pieces land in 1, 3 and 4, and slot 5 stays free. Only
  // one pair is complete, hence a single step from -0x40 to -0x50.
  EXPECT_EQ(spawn(3, 0x10, -0x40), -0x50);
  EXPECT_EQ(ds_word(uint16_t(bouncing_item(1) + SPRITE_OBJECT_SPRITE_WORD)), SPAWN_SPRITE);
  EXPECT_EQ(ds_word(uint16_t(bouncing_item(3) + SPRITE_OBJECT_SPRITE_WORD)), SPAWN_SPRITE);
  EXPECT_EQ(ds_byte(uint16_t(bouncing_item(3) + SPRITE_OBJECT_BLINK)), 0);
  EXPECT_EQ(ds_word(uint16_t(bouncing_item(4) + SPRITE_OBJECT_SPRITE_WORD)), SPAWN_SPRITE);
  EXPECT_EQ(ds_word(uint16_t(bouncing_item(5) + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);

  // Two records left for four pieces: two are thrown, one pair is complete.
  restart();
  for (int n = 0; n < BOUNCING_ITEM_COUNT - 2; ++n) occupy(n);
  // Dropped pieces do not step the speed: four thrown pieces would have returned -0x60.
  EXPECT_EQ(spawn(4, 0x10, -0x40), -0x50);
  EXPECT_EQ(spawned().size(), 2u);
  EXPECT_EQ(ds_word(uint16_t(bouncing_item(31) + SPRITE_OBJECT_SPRITE_WORD)), SPAWN_SPRITE);
}

TEST_F(SpawnerTest, ACountOfZeroFillsEveryFreeRecordAndStopsAtTheBonusItems) {
  // The bonus record is marked free so that a search running past the bouncing items would take it
  // and show up in the checks below. A count of zero does not mean no pieces; here only the end of
  // the records stops the throwing.
  set_ds_word(uint16_t(BONUS_ITEM_OBJECTS + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
  occupy(7);
  spawn(0, 0x10, -0x40);
  EXPECT_EQ(spawned().size(), size_t(BOUNCING_ITEM_COUNT - 1));
  EXPECT_EQ(ds_word(uint16_t(BONUS_ITEM_OBJECTS + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);
  EXPECT_EQ(ds_word(uint16_t(BONUS_ITEM_OBJECTS + SPRITE_OBJECT_X)), 0);
}

TEST_F(SpawnerTest, ARandomBonusSpriteIsDrawnAgainUntilItsLowSevenBitsAreBelow95) {
  // Bit 7 of a draw is ignored and 0x5F, which is 95, is the first value refused. In the fourth
  // case 0x5F, 0xE0, 0x7F and 0xDF reduce to 0x5F, 0x60, 0x7F and 0x5F, all refused; 0x5E then
  // passes and gives 0x2080 + 0x5E = 0x20DE.
  const struct {
    std::vector<uint16_t> draws;
    uint16_t sprite;
  } cases[] = {
      {{0x00}, 0x2080},
      {{0x80}, 0x2080},
      {{0xDE}, 0x20DE},
      {{0x5F, 0xE0, 0x7F, 0xDF, 0x5E}, 0x20DE},
      {{0xFF, 0x21}, 0x20A1},
  };
  for (const auto& c : cases) {
    restart();
    size_t next = 0;
    // The index wraps so that a surplus draw stays inside the vector; the count in next is what
    // exposes one draw too many or too few.
    stub(GET_RANDOM_BYTE, [&](StubContext& s) { s.s.ax = c.draws[next++ % c.draws.size()]; });
    ASSERT_TRUE(call(RANDOM_BONUS_SPRITE));
    EXPECT_EQ(returned.ax, c.sprite);
    EXPECT_EQ(next, c.draws.size());
  }
  // With the game's generator: always a collectable bonus item.
  restart();
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(call(RANDOM_BONUS_SPRITE));
    ASSERT_GE(returned.ax, RANDOM_BONUS_BASE);
    ASSERT_LT(returned.ax, RANDOM_BONUS_BASE + RANDOM_BONUS_KINDS);
  }
}

TEST_F(SpawnerTest, ABonusBurstThrowsFourRandomBonusItemsInTwoPairs) {
  // All four values are below 95, so each piece uses exactly one draw and draws[i] belongs to item
  // i. 0x5E is the highest value accepted.
  const uint16_t draws[] = {0x03, 0x44, 0x15, 0x5E};
  size_t next = 0;
  stub(GET_RANDOM_BYTE, [&](StubContext& s) { s.s.ax = draws[next++ % 4]; });
  ASSERT_TRUE(call(SPAWN_BONUS_BURST));
  const std::vector<ThrownItem> items = thrown_items();
  ASSERT_EQ(items.size(), 4u);
  const int16_t vx[] = {0x20, -0x20, 0x10, -0x10};
  const int16_t vy[] = {-0xA0, -0xA0, -0xB0, -0xB0};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].sprite, RANDOM_BONUS_BASE + draws[i]);
    EXPECT_EQ(items[i].vx, vx[i]);
    EXPECT_EQ(items[i].vy, vy[i]);
    EXPECT_EQ(items[i].x, SPAWN_X);
    EXPECT_EQ(items[i].y, SPAWN_Y);
  }
  // The burst overwrites the spawn sprite set in SetUp for each piece and leaves the last one
  // behind, so a later spawn must set its own sprite first.
  EXPECT_EQ(ds_word(ITEM_SPAWN_SPRITE), RANDOM_BONUS_BASE + draws[3]);
}

}  // namespace
