// The level loader's work on the object lists: the sprite rebasing of placements,
// platforms and spawn entries, the breakable blocks put into the map, the level-code
// digits given to the code items (compute_level_code a stub) and the map patch list of
// the moving blocks, each through the game-routine harness on a small synthetic map.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "tests/support/game_harness.h"

namespace {

constexpr uint16_t MAP_TEST_SEGMENT = 0x3000;
constexpr int MAP_TEST_ROWS = 32;
constexpr uint16_t PATCH_TEST_SEGMENT = MAP_TEST_SEGMENT + MAP_TEST_ROWS * 16;

uint16_t placement(int n) { return uint16_t(BONUS_PLACEMENT_LIST + BONUS_PLACEMENT_SIZE * n); }
uint16_t platform(int n) { return uint16_t(PLATFORM_LIST + PLATFORM_RECORD_SIZE * n); }
uint16_t block_entry(int n) { return uint16_t(BLOCK_LIST + BLOCK_ENTRY_SIZE * n); }
uint16_t moving_block(int n) { return uint16_t(MOVING_BLOCK_LIST + MOVING_BLOCK_RECORD_SIZE * n); }
uint8_t map_tile(int row, int column) { return uint8_t(row * 7 + column); }

class LevelObjectsTest : public GameHarness {
 protected:
  void SetUp() override {
    GameHarness::SetUp();
    // Empty lists, as a level file without objects has them.
    for (int n = 0; n < BONUS_PLACEMENT_COUNT; ++n)
      set_ds_word(uint16_t(placement(n) + BONUS_SPRITE), NO_RECORD);
    for (int n = 0; n < PLATFORM_COUNT; ++n)
      set_ds_word(uint16_t(platform(n) + PLATFORM_SPRITE), NO_RECORD);
    for (int n = 0; n < BLOCK_COUNT; ++n)
      set_ds_word(uint16_t(block_entry(n) + BLOCK_MAP_OFFSET), NO_RECORD);
    for (int n = 0; n < MOVING_BLOCK_COUNT; ++n)
      set_ds_word(uint16_t(moving_block(n) + MOVING_BLOCK_MAP_OFFSET), NO_RECORD);
    set_ds_byte(SPAWN_LIST, 0xFF);
    for (int row = 0; row < MAP_TEST_ROWS; ++row) {
      for (int column = 0; column < 256; ++column) {
        mem_write_byte(MAP_TEST_SEGMENT, uint16_t(row * 256 + column), map_tile(row, column));
      }
    }
    set_ds_word(MAP_SEGMENT, MAP_TEST_SEGMENT);
    set_ds_word(LOAD_SEGMENT, PATCH_TEST_SEGMENT);
  }
  // DS is kept by all five routines, ES by all but build_block_patch_list, which leaves it
  // at the patch list's segment.
  void run(uint16_t ip) {
    cpu.ds = DATA_SEGMENT;
    cpu.es = 0x1357;
    ASSERT_TRUE(call(ip)) << std::hex << ip;
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
    if (ip != BUILD_BLOCK_PATCH_LIST) {
      EXPECT_EQ(returned.es, called.es);
    }
  }
  void spawn_entry(uint16_t at, uint8_t length, uint16_t sprite) {
    set_ds_byte(at, length);
    set_ds_word(uint16_t(at + SPAWN_SPRITE), sprite);
  }
  void code_item(int n, uint16_t x, uint16_t sprite) {
    set_ds_word(uint16_t(placement(n) + BONUS_X), x);
    set_ds_word(uint16_t(placement(n) + BONUS_SPRITE), sprite);
  }
  uint16_t sprite_of(int n) { return ds_word(uint16_t(placement(n) + BONUS_SPRITE)); }
  uint8_t patch_byte(uint16_t offset) { return mem_read_byte(PATCH_TEST_SEGMENT, offset); }
  uint16_t patch_word(uint16_t offset) { return mem_read_word(PATCH_TEST_SEGMENT, offset); }
};

TEST_F(LevelObjectsTest, PlacementAndPlatformSpritesMoveFromTheFilesFirstRange) {
  struct Case {
    uint16_t base, sprite, expected;
  };
  const Case cases[] = {
      {0x0200, 0x0205, 0x003A},
      {0x0200, 0x0100, 0xFF35},  // below the base: no range check, 16-bit wrap
      {0x0200, NO_RECORD, NO_RECORD},
      {0xFFFF, 0x0010, 0x0046},  // a base of FFFFh adds 36h
  };
  for (const Case& c : cases) {
    set_ds_word(LEVEL_SPRITE_BASES, c.base);
    set_ds_word(uint16_t(placement(69) + BONUS_SPRITE), c.sprite);
    set_ds_word(uint16_t(platform(15) + PLATFORM_SPRITE), c.sprite);
    run(REBASE_RECORD_SPRITES);
    EXPECT_EQ(ds_word(uint16_t(placement(69) + BONUS_SPRITE)), c.expected) << std::hex << c.sprite;
    EXPECT_EQ(ds_word(uint16_t(platform(15) + PLATFORM_SPRITE)), c.expected)
        << std::hex << c.sprite;
    EXPECT_EQ(ds_word(uint16_t(placement(0) + BONUS_SPRITE)), NO_RECORD);
    EXPECT_EQ(ds_word(LEVEL_SPRITE_BASES), c.base) << "the bases are the script rebasing's";
  }
}

TEST_F(LevelObjectsTest, SpawnSpritesMoveIntoTheGamesTwoRangesUntilALengthAbove32h) {
  set_ds_word(LEVEL_SPRITE_BASES, 0x0100);
  set_ds_word(LEVEL_SPRITE_BASES + 2, 0x0300);
  const uint16_t e0 = SPAWN_LIST, e1 = e0 + 0x10, e2 = e1 + 0x20, e3 = e2 + 0x32, e4 = e3 + 0x0E,
                 e5 = e4 + 0x10, e6 = e5 + 0x33;
  spawn_entry(e0, 0x10, 0x0310);     // second range
  spawn_entry(e1, 0x20, 0x0150);     // first range
  spawn_entry(e2, 0x32, 0x0050);     // below both: kept; length 32h still walked on
  spawn_entry(e3, 0x0E, NO_RECORD);  // used up
  spawn_entry(e4, 0x10, 0x0300);     // the second base itself
  spawn_entry(e5, 0x33, 0x0310);     // ends the walk
  spawn_entry(e6, 0x10, 0x0310);
  run(REBASE_SCRIPT_SPRITES);
  EXPECT_EQ(ds_word(e0 + SPAWN_SPRITE), 0x0148);
  EXPECT_EQ(ds_word(e1 + SPAWN_SPRITE), 0x0085);
  EXPECT_EQ(ds_word(e2 + SPAWN_SPRITE), 0x0050);
  EXPECT_EQ(ds_word(e3 + SPAWN_SPRITE), NO_RECORD);
  EXPECT_EQ(ds_word(e4 + SPAWN_SPRITE), 0x0138);
  EXPECT_EQ(ds_word(e5 + SPAWN_SPRITE), 0x0310);
  EXPECT_EQ(ds_word(e6 + SPAWN_SPRITE), 0x0310);
  EXPECT_EQ(ds_word(LEVEL_SPRITE_BASES), FIRST_RANGE_SPRITE);
  EXPECT_EQ(ds_word(LEVEL_SPRITE_BASES + 2), SECOND_RANGE_SPRITE);
}

TEST_F(LevelObjectsTest, AFirstBaseOfFFFFhLeavesTheSpawnListButSetsTheBases) {
  set_ds_word(LEVEL_SPRITE_BASES, 0xFFFF);
  set_ds_word(LEVEL_SPRITE_BASES + 2, 0x0300);
  spawn_entry(SPAWN_LIST, 0x10, 0x0310);
  spawn_entry(SPAWN_LIST + 0x10, 0x40, 0);
  run(REBASE_SCRIPT_SPRITES);
  EXPECT_EQ(ds_word(SPAWN_LIST + SPAWN_SPRITE), 0x0310);
  EXPECT_EQ(ds_word(LEVEL_SPRITE_BASES), FIRST_RANGE_SPRITE);
  EXPECT_EQ(ds_word(LEVEL_SPRITE_BASES + 2), SECOND_RANGE_SPRITE);
}

TEST_F(LevelObjectsTest, ALengthByteOfZeroHoldsTheGameButNotTheHost) {
  // The walk never moves on: the routine does not return, frames go on being run (and
  // interrupts served) one entry a block call.
  set_ds_word(LEVEL_SPRITE_BASES, 0x0100);
  set_ds_word(LEVEL_SPRITE_BASES + 2, 0x0300);
  spawn_entry(SPAWN_LIST, 0, 0x0150);
  cpu.ds = DATA_SEGMENT;
  EXPECT_FALSE(call(REBASE_SCRIPT_SPRITES, 3));
  EXPECT_EQ(ds_word(SPAWN_LIST + SPAWN_SPRITE), 0x0085) << "rebased once, then kept";
}

TEST_F(LevelObjectsTest, BreakableBlocksGoIntoTheMapKeepingTheTileTheyCover) {
  set_ds_word(BLOCKS_PLACED, 5);
  const struct {
    int n, row, column;
    uint8_t tile;
  } blocks[] = {{0, 3, 4, 0xB0}, {7, 10, 200, 0xB1}, {79, 31, 255, 0xB2}};
  for (const auto& b : blocks) {
    set_ds_byte(block_entry(b.n), b.tile);
    set_ds_word(uint16_t(block_entry(b.n) + BLOCK_MAP_OFFSET), uint16_t(b.row * 256 + b.column));
  }
  run(PLACE_ITEM_TILES);
  for (const auto& b : blocks) {
    EXPECT_EQ(mem_read_byte(MAP_TEST_SEGMENT, uint16_t(b.row * 256 + b.column)), b.tile) << b.n;
    EXPECT_EQ(ds_byte(uint16_t(block_entry(b.n) + BLOCK_TILE_UNDER)), map_tile(b.row, b.column))
        << b.n;
  }
  EXPECT_EQ(ds_word(BLOCKS_PLACED), 5 + 3);
  EXPECT_EQ(mem_read_byte(MAP_TEST_SEGMENT, 3 * 256 + 5), map_tile(3, 5)) << "nothing else";
}

TEST_F(LevelObjectsTest, CodeItemsShowTheLevelCodeLeftToRightInGroupsOfFour) {
  uint16_t asked = 0;
  stub(COMPUTE_LEVEL_CODE, [&asked](StubContext& c) {
    asked = c.s.ax;
    c.s.ax = 0x1A2F;
  });
  set_ds_byte(LEVEL_NUMBER, 3);
  set_ds_byte(ACTIVE_GAME_MODE, 1);
  // Eight items: x 40 and 40 keep their list order; flag bits do not hide a digit sprite;
  // the first and the last digit sprites (11Bh, 12Ah) are both digits.
  const uint16_t xs[8] = {300, 40, 120, 40, 500, 80, 460, 420};
  const int slots[8] = {2, 5, 9, 11, 20, 33, 47, 69};
  for (int i = 0; i < 8; ++i)
    code_item(slots[i], xs[i], uint16_t((i == 2 ? 0xA000 : 0) + (i == 7 ? 0x12A : 0x11B + i)));
  code_item(0, 10, 0x011A);  // just below the digit sprites
  code_item(1, 10, 0x012B);  // just above
  run(PLACE_CODE_ITEMS);
  EXPECT_EQ(asked, 13) << "level 3 plus 10 in game mode 1";
  // By x: slot 5 (40), 11 (40), 33 (80), 9 (120) | 2 (300), 69 (420), 47 (460), 20 (500).
  const int order[8] = {5, 11, 33, 9, 2, 69, 47, 20};
  const uint16_t digits[4] = {0x1, 0xA, 0x2, 0xF};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(sprite_of(order[i]), 0x11B + digits[i % 4]) << "slot " << order[i];
  }
  EXPECT_EQ(sprite_of(0), 0x011A);
  EXPECT_EQ(sprite_of(1), 0x012B);
}

TEST_F(LevelObjectsTest, CodeItemsNotAMultipleOfFourKeepTheirSprites) {
  stub(COMPUTE_LEVEL_CODE, [](StubContext& c) { c.s.ax = 0xFFFF; });
  for (int i = 0; i < 6; ++i) code_item(i, uint16_t(100 - i), uint16_t(0x11B + i));
  run(PLACE_CODE_ITEMS);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sprite_of(i), 0x11B + i);
  EXPECT_TRUE(calls(COMPUTE_LEVEL_CODE).empty());
  // None at all: the same.
  for (int i = 0; i < 6; ++i) code_item(i, 0, NO_RECORD);
  run(PLACE_CODE_ITEMS);
  EXPECT_TRUE(calls(COMPUTE_LEVEL_CODE).empty());
  // Game mode 0 asks for the level's own code, sign-extended from the byte.
  stub(COMPUTE_LEVEL_CODE, [](StubContext& c) { c.s.ax = 0x0000; });
  set_ds_byte(LEVEL_NUMBER, 0x85);
  set_ds_byte(ACTIVE_GAME_MODE, 0);
  for (int i = 0; i < 4; ++i) code_item(i, uint16_t(i), 0x0120);
  run(PLACE_CODE_ITEMS);
  ASSERT_EQ(calls(COMPUTE_LEVEL_CODE).size(), 1u);
  EXPECT_EQ(calls(COMPUTE_LEVEL_CODE)[0].regs.ax, 0xFF85);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sprite_of(i), 0x011B);
}

TEST_F(LevelObjectsTest, MovingBlocksSaveTheirRectanglesIntoThePatchList) {
  // Block 0: 2 columns x 3 rows at row 10, column 5, rising 2 rows: rows 8-12 saved.
  set_ds_word(moving_block(0) + MOVING_BLOCK_MAP_OFFSET, 10 * 256 + 5);
  set_ds_byte(moving_block(0) + MOVING_BLOCK_WIDTH, 2);
  set_ds_byte(moving_block(0) + MOVING_BLOCK_HEIGHT, 3);
  set_ds_byte(moving_block(0) + MOVING_BLOCK_RISE, 2);
  // Block 3 (1 and 2 empty): 3 x 1 at row 20, column 100, not rising.
  set_ds_word(moving_block(3) + MOVING_BLOCK_MAP_OFFSET, 20 * 256 + 100);
  set_ds_byte(moving_block(3) + MOVING_BLOCK_WIDTH, 3);
  set_ds_byte(moving_block(3) + MOVING_BLOCK_HEIGHT, 1);
  set_ds_byte(moving_block(3) + MOVING_BLOCK_RISE, 0);
  run(BUILD_BLOCK_PATCH_LIST);

  EXPECT_EQ(patch_word(PATCH_MAP_OFFSET), 8 * 256 + 5);
  EXPECT_EQ(patch_byte(PATCH_ROWS), 5);
  EXPECT_EQ(patch_byte(PATCH_COLUMNS), 2);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(patch_byte(uint16_t(PATCH_TILES + r * 2 + c)), map_tile(8 + r, 5 + c)) << r << c;
    }
  }
  EXPECT_EQ(ds_word(moving_block(0) + MOVING_BLOCK_PATCH_ROW), PATCH_TILES + 4 * 2);
  const uint16_t second = PATCH_TILES + 10;
  EXPECT_EQ(patch_word(second + PATCH_MAP_OFFSET), 20 * 256 + 100);
  EXPECT_EQ(patch_byte(second + PATCH_ROWS), 1);
  EXPECT_EQ(patch_byte(second + PATCH_COLUMNS), 3);
  for (int c = 0; c < 3; ++c)
    EXPECT_EQ(patch_byte(uint16_t(second + PATCH_TILES + c)), map_tile(20, 100 + c));
  EXPECT_EQ(ds_word(moving_block(3) + MOVING_BLOCK_PATCH_ROW), second + PATCH_TILES);
  EXPECT_EQ(patch_word(second + PATCH_TILES + 3), NO_RECORD) << "the end of the list";
}

TEST_F(LevelObjectsTest, NoMovingBlocksLeaveTheListAsItsEndMark) {
  mem_write_word(PATCH_TEST_SEGMENT, 0, 0x1234);
  mem_write_word(PATCH_TEST_SEGMENT, 2, 0x5678);
  run(BUILD_BLOCK_PATCH_LIST);
  EXPECT_EQ(patch_word(0), NO_RECORD);
  EXPECT_EQ(patch_word(2), 0x5678);
}

}  // namespace
