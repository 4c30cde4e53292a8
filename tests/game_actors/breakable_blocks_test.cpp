// The breakable blocks: a weapon against the block list (check_weapon_vs_blocks and
// hit_breakable_block, with remove_block_tile, block_spawn_position and the item spawner
// under them), on blocks of synthetic levels: the reach of a weapon, the three kinds of
// block, the spacing of counted hits, the flood fill over touching blocks, and the tile
// that comes back into the map and, through the emulated VGA, into the tile ring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/actors/entry_points.h"
#include "game/actors/item_records.h"
#include "game/actors/projectile_records.h"
#include "game/level/level_records.h"
#include "game/level/player_records.h"
#include "game/memory_picture.h"
#include "tests/game_actors/actors_fixture.h"

namespace {

constexpr uint16_t PROJECTILE = PROJECTILE_OBJECTS;  // slot 2
constexpr uint16_t HELD_WEAPON = HELD_WEAPON_X;      // slot 0
constexpr uint8_t STALE = 0x55;
constexpr int ROW = 5;
constexpr int COLUMN = 10;
constexpr uint16_t BLOCK_X = COLUMN * 16;
constexpr uint16_t BLOCK_Y = ROW * 16;
constexpr uint8_t TILE_UNDER = 0x22;

// The tiles blocks cover in these tests, each of its own look.
const std::string TILES = R"(
tile 0x21 own solid 3
tile 0x22 own checker 12
tile 0x23 own stripes 4 9
tile 0x24 own stripes 14 2
tile 0x31 own checker 5
tile 0x41 own stripes 7 1
tile 0x51 own solid 10
)";

// A plain block at (ROW, COLUMN) covering tile 22h, between two other tiles.
const std::string ONE_BLOCK = TILES + R"(
map 5 9 0x21 0x22 0x23
block 0 0x40 5 10 0
)";

uint16_t entry(int n) { return uint16_t(BLOCK_LIST + BLOCK_ENTRY_SIZE * n); }

class BlocksTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    fill_ring(STALE);
    set_ds_word(FRAME_COUNTER, 100);
    set_ds_word(LAST_BLOCK_HIT_FRAME, 0);
  }
  // The weapon record at `weapon` with its bottom line `y` and hotspot column `x`.
  void aim(uint16_t weapon, uint16_t x, uint16_t y, int16_t vx = 0x40) {
    set_ds_word(uint16_t(weapon + SPRITE_OBJECT_X), x);
    set_ds_word(uint16_t(weapon + SPRITE_OBJECT_Y), y);
    set_ds_word(uint16_t(weapon + SPRITE_OBJECT_SPRITE_WORD), 0x2010);
    if (weapon != HELD_WEAPON) set_ds_word(uint16_t(weapon + PROJECTILE_VX), uint16_t(vx));
  }
  // Aimed at the middle of block (row, column): its top 16 px above the weapon's line.
  void aim_at(uint16_t weapon, int row, int column, int16_t vx = 0x40) {
    aim(weapon, uint16_t(column * 16 + 8), uint16_t(row * 16 + 16), vx);
  }
  // check_weapon_vs_blocks with the weapon at SI: its CF.
  int hit(uint16_t weapon) {
    cpu.si = weapon;
    EXPECT_TRUE(call(CHECK_WEAPON_VS_BLOCKS));
    return returned.flags & FLAG_CF ? 1 : 0;
  }
  int frame_hit(uint16_t frame) {
    set_ds_word(FRAME_COUNTER, frame);
    aim_at(PROJECTILE, ROW, COLUMN);
    return hit(PROJECTILE);
  }
  uint16_t position(int n) const { return ds_word(uint16_t(entry(n) + BLOCK_MAP_OFFSET)); }
  uint8_t hits(int n) const { return ds_byte(uint16_t(entry(n) + BLOCK_HITS)); }
  // The dust puffs made since the ring pointer was at slot 10 (it runs down from there).
  int dust_puffs() const { return (DUST_PUFF_LAST - dust_puff_record()) / SPRITE_OBJECT_SIZE; }
  std::vector<uint8_t> stale_cell() const {
    std::vector<uint8_t> colours(TILE_LINES * TILE_LINES);
    for (int x = 0; x < TILE_LINES; ++x) {
      for (int y = 0; y < TILE_LINES; ++y) colours[size_t(y) * TILE_LINES + x] = x % 2 ? 15 : 0;
    }
    return colours;
  }
};

TEST_F(BlocksTest, APlainBlockGoesWithADustPuffAndOneBonusItemThrownBackTowardTheHit) {
  // The projectile flying right, flying left, and the held weapon with the player facing
  // right and left: the item's first piece flies back toward the side the hit came from.
  const struct {
    uint16_t weapon;
    int16_t vx;
    uint16_t direction;
    int16_t item_vx;
  } cases[] = {
      {PROJECTILE, 0x40, 1, -0x30},
      {PROJECTILE, -0x40, 1, 0x30},
      {HELD_WEAPON, 0, 1, -0x30},
      {HELD_WEAPON, 0, 0xFFFF, 0x30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << std::hex << c.weapon << " vx " << c.vx);
    restart();
    use_level(ONE_BLOCK);
    ASSERT_EQ(map_at(ROW, COLUMN), 0x40);
    set_ds_word(PLAYER_DIRECTION, c.direction);
    set_ds_word(BLOCKS_DESTROYED, 7);
    aim_at(c.weapon, ROW, COLUMN, c.vx);

    EXPECT_EQ(hit(c.weapon), 1);
    EXPECT_EQ(ds_word(uint16_t(c.weapon + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE) << "used up";
    // The dust puff at the block's centre column, near its bottom.
    EXPECT_EQ(dust_puffs(), 1);
    EXPECT_EQ(ds_word(uint16_t(DUST_PUFF_LAST + SPRITE_OBJECT_X)), BLOCK_X + 8);
    EXPECT_EQ(ds_word(uint16_t(DUST_PUFF_LAST + SPRITE_OBJECT_Y)), BLOCK_Y + 12);
    EXPECT_EQ(ds_word(uint16_t(DUST_PUFF_LAST + SPRITE_OBJECT_SPRITE_WORD)), DUST_PUFF_SPRITE);
    // One collectable bonus item from the block's corner, up and back.
    const std::vector<ThrownItem> items = thrown_items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].x, BLOCK_X);
    EXPECT_EQ(items[0].y, BLOCK_Y);
    EXPECT_GE(items[0].sprite, RANDOM_BONUS_BASE);
    EXPECT_LT(items[0].sprite, RANDOM_BONUS_BASE + RANDOM_BONUS_KINDS);
    EXPECT_EQ(items[0].vx, c.item_vx);
    EXPECT_EQ(items[0].vy, -0x70);
    EXPECT_EQ(items[0].timer, BOUNCING_ITEM_LIFE);
    EXPECT_EQ(items[0].placement, NO_RECORD);
    // The block is gone: its tile back in the map and in the ring, nothing else drawn.
    EXPECT_EQ(position(0), NO_RECORD);
    EXPECT_EQ(map_at(ROW, COLUMN), TILE_UNDER);
    EXPECT_EQ(ring_cell_through_vga(ROW, COLUMN), tile_colours(TILE_UNDER));
    EXPECT_EQ(ring_cell_through_vga(ROW, COLUMN - 1), stale_cell());
    EXPECT_EQ(ring_cell_through_vga(ROW, COLUMN + 1), stale_cell());
    EXPECT_EQ(ring_cell_through_vga(ROW + 1, COLUMN), stale_cell());
    EXPECT_EQ(ds_word(BLOCKS_DESTROYED), 8);
    EXPECT_EQ(ds_byte(ANIMATED_TILES_PRESENT), 1);
    EXPECT_EQ(ds_byte(TRANSPARENT_TILES_PRESENT), 1);
    EXPECT_EQ(ds_word(CAMERA_MEMO), CAMERA_MEMO_FORCE);
    EXPECT_EQ(ds_word(LAST_BLOCK_HIT_FRAME), 100);
    EXPECT_EQ(returned.es, DATA_SEGMENT) << "after the flood fill";
  }
}

TEST_F(BlocksTest, BlocksTouchingTheHitOneGoAlongWithoutItemsAndOthersStay) {
  // A chain touching only at its corners goes; a block two columns from the chain's end
  // and one two rows above the hit block stay.
  use_level(TILES + R"(
map 5 10 0x21
map 6 11 0x31
map 7 12 0x41
map 8 13 0x51
block 0 0x60 5 10 0
block 1 0x61 6 11 0x3F
block 2 0x62 7 12 0x41
block 3 0x63 8 13 0x82
block 4 0x64 8 15 0
block 5 0x65 3 10 0
)");
  aim_at(PROJECTILE, 5, 10);
  EXPECT_EQ(hit(PROJECTILE), 1);
  EXPECT_EQ(thrown_items().size(), 1u) << "the hit block's item alone";
  const struct {
    int row, column;
    uint8_t tile;
  } gone[] = {{5, 10, 0x21}, {6, 11, 0x31}, {7, 12, 0x41}, {8, 13, 0x51}};
  for (int n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(position(n), NO_RECORD);
    EXPECT_EQ(map_at(gone[n].row, gone[n].column), gone[n].tile);
    EXPECT_EQ(ring_cell_through_vga(gone[n].row, gone[n].column), tile_colours(gone[n].tile));
  }
  EXPECT_EQ(position(4), 8 * 256 + 15);
  EXPECT_EQ(map_at(8, 15), 0x64);
  EXPECT_EQ(ring_cell_through_vga(8, 15), stale_cell());
  EXPECT_EQ(position(5), 3 * 256 + 10);
  EXPECT_EQ(ds_word(BLOCKS_DESTROYED), 4);
  // The flood fill's marks: one for each block it took.
  EXPECT_EQ(ds_byte(BLOCK_SCRATCH_FLAGS + 0), 0) << "the hit block goes by its own hit";
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(ds_byte(uint16_t(BLOCK_SCRATCH_FLAGS + n)), 1) << n;
  EXPECT_EQ(ds_byte(BLOCK_SCRATCH_FLAGS + 4), 0);
}

TEST_F(BlocksTest, AFieldOfEightyTouchingBlocksGoesWithAWorkListOnTheGuestStack) {
  // 80 blocks in 8 rows of 10: the hit takes the other 79 along. The positions wait on the
  // guest stack, never more than 79 of them.
  std::string field;
  for (int n = 0; n < BLOCK_COUNT; ++n) {
    field += "block " + std::to_string(n) + " 0x70 " + std::to_string(2 + n / 10) + " " +
             std::to_string(4 + n % 10) + " 0\n";
  }
  use_level(field);
  const uint32_t stack_top = HARNESS_STACK_SEGMENT * 16 + HARNESS_STACK_TOP;
  constexpr uint32_t MARKED = 0x600;
  for (uint32_t a = stack_top - MARKED; a < stack_top - 16; ++a) mem_write_byte(0, uint16_t(a), 0xA5);
  aim_at(PROJECTILE, 2, 4);
  EXPECT_EQ(hit(PROJECTILE), 1);
  EXPECT_EQ(returned.sp, called.sp);
  EXPECT_EQ(ds_word(BLOCKS_DESTROYED), BLOCK_COUNT);
  for (int n = 0; n < BLOCK_COUNT; ++n) EXPECT_EQ(position(n), NO_RECORD) << n;
  EXPECT_EQ(thrown_items().size(), 1u);
  // The deepest word written lies within 79 positions and a few calls' frames of the call.
  uint32_t deepest = stack_top;
  for (uint32_t a = stack_top - MARKED; a < stack_top - 16; ++a) {
    if (mem_read_byte(0, uint16_t(a)) != 0xA5) deepest = std::min(deepest, a);
  }
  EXPECT_GE(deepest, stack_top - 2 * 79 - 96);
  // Positions of the field are among the words left there.
  int positions_seen = 0;
  for (uint32_t a = deepest; a + 1 < stack_top; a += 2) {
    const uint16_t w = uint16_t(mem_read_byte(0, uint16_t(a)) | mem_read_byte(0, uint16_t(a + 1)) << 8);
    if ((w >> 8) >= 2 && (w >> 8) <= 9 && (w & 0xFF) >= 4 && (w & 0xFF) <= 13) positions_seen += 1;
  }
  EXPECT_GE(positions_seen, 8);
}

TEST_F(BlocksTest, ColumnsAndRowsAreComparedInEightBitsWithoutSign) {
  // A difference of 128 columns or rows is 80h in 8 bits: far, not next door.
  use_level(TILES + R"(
rows 140
block 0 0x40 5 10 0
block 1 0x41 5 138 0
block 2 0x42 133 10 0
block 3 0x43 133 138 0
)");
  aim_at(PROJECTILE, 5, 10);
  EXPECT_EQ(hit(PROJECTILE), 1);
  EXPECT_EQ(position(0), NO_RECORD);
  EXPECT_EQ(position(1), 5 * 256 + 138);
  EXPECT_EQ(position(2), 133 * 256 + 10);
  EXPECT_EQ(position(3), 133 * 256 + 138);
  // A weapon 128 columns to the right of a block does not reach it.
  restart();
  use_level(ONE_BLOCK);
  aim(PROJECTILE, uint16_t(BLOCK_X + 16 * 128 + 8), uint16_t(BLOCK_Y + 16));
  EXPECT_EQ(hit(PROJECTILE), 0);
  EXPECT_EQ(position(0), ROW * 256 + COLUMN);
}

TEST_F(BlocksTest, AWeaponReachesBlocksInItsColumnAndTheNextOnesWithin15PxOfItsLineLess16) {
  const struct {
    int column_offset;  // the weapon's column minus the block's
    int line_offset;    // the weapon's bottom line minus (the block's top + 16)
    int reached;
  } cases[] = {
      {0, 0, 1},   {-1, 0, 1},  {1, 0, 1},   {-2, 0, 0},  {2, 0, 0},
      {0, 15, 1},  {0, 16, 0},  {0, -15, 1}, {0, -16, 0}, {1, -15, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column_offset << " line " << c.line_offset);
    restart();
    use_level(ONE_BLOCK);
    aim(PROJECTILE, uint16_t(BLOCK_X + 16 * c.column_offset + 15), uint16_t(BLOCK_Y + 16 + c.line_offset));
    EXPECT_EQ(hit(PROJECTILE), c.reached);
    EXPECT_EQ(ds_word(uint16_t(PROJECTILE + SPRITE_OBJECT_SPRITE_WORD)), c.reached ? SPRITE_WORD_FREE : 0x2010);
    EXPECT_EQ(position(0), c.reached ? NO_RECORD : ROW * 256 + COLUMN);
    EXPECT_EQ(dust_puffs(), c.reached);
  }
}

TEST_F(BlocksTest, ABlockOutOfViewGoesFromTheMapAloneAndTheRingStays) {
  // The block at (5, 30); the view's 20 x 12 cells from the camera's column and row.
  const struct {
    int camera_x, camera_y;
    int in_view;
  } cases[] = {
      {11, 0, 1}, {30, 0, 1}, {10, 0, 0}, {31, 0, 0},  // 19, 0, 20 columns in; one left of it
      {11, 5, 1}, {11, 6, 0},                         // the block's row at the view's top, above it
  };
  const std::string description = TILES + R"(
map 5 30 0x24
block 0 0x40 5 30 0
)";
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "camera " << c.camera_x << ", " << c.camera_y);
    restart();
    view(c.camera_x, c.camera_y);
    use_level(description);
    aim_at(PROJECTILE, 5, 30);
    EXPECT_EQ(hit(PROJECTILE), 1);
    EXPECT_EQ(map_at(5, 30), 0x24);
    EXPECT_EQ(ring_cell_through_vga(5 % 12, 30 % 20), c.in_view ? tile_colours(0x24) : stale_cell());
    EXPECT_EQ(ds_byte(ANIMATED_TILES_PRESENT), c.in_view);
    EXPECT_EQ(ds_word(BLOCKS_DESTROYED), 1);
  }
  // The block 12 rows below the view's top row lies under the view.
  restart();
  view(11, 0);
  use_level(TILES + "rows 16\nmap 12 30 0x24\nblock 0 0x40 12 30 0\n");
  aim_at(PROJECTILE, 12, 30);
  EXPECT_EQ(hit(PROJECTILE), 1);
  EXPECT_EQ(map_at(12, 30), 0x24);
  EXPECT_EQ(ring_cell_through_vga(0, 10), stale_cell());
  EXPECT_EQ(ds_byte(ANIMATED_TILES_PRESENT), 0);
}

TEST_F(BlocksTest, ARubbleBlockThrowsRubbleThenTheShowerAtItsSecondCountedHit) {
  // Block 41h: the first hit 4 rubble pieces, byte 40h; a hit 3 frames later only dust;
  // 6 frames after the first, 2 rubble pieces and 4 pieces of E5h (2 of 136h in level 8)
  // and the block goes.
  const struct {
    uint8_t level;
    uint16_t rubble;
    uint16_t shower;
    int shower_pieces;
  } cases[] = {
      {0, 0x134, 0xE5, 4}, {3, 0x132, 0xE5, 4}, {6, 0x12C, 0xE5, 4},
      {7, 0x12C, 0xE5, 4}, {8, 0x134, 0x136, 2}, {9, 0x134, 0xE5, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << int(c.level));
    restart();
    set_ds_byte(LEVEL_NUMBER, c.level);
    use_level(TILES + "map 5 10 0x22\nblock 0 0x40 5 10 0x41\n");

    EXPECT_EQ(frame_hit(100), 0) << "the block stays";
    std::vector<ThrownItem> items = thrown_items();
    const int16_t first_vx[] = {0x30, -0x30, 0x20, -0x20};
    const int16_t first_vy[] = {-0x60, -0x60, -0x70, -0x70};
    ASSERT_EQ(items.size(), 4u);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(items[size_t(i)].sprite, c.rubble) << i;
      EXPECT_EQ(items[size_t(i)].vx, first_vx[i]) << i;
      EXPECT_EQ(items[size_t(i)].vy, first_vy[i]) << i;
    }
    EXPECT_EQ(hits(0), 0x40);
    EXPECT_EQ(position(0), ROW * 256 + COLUMN);
    EXPECT_EQ(map_at(ROW, COLUMN), 0x40);

    EXPECT_EQ(frame_hit(103), 0);
    EXPECT_EQ(thrown_items().size(), 4u) << "only dust";
    EXPECT_EQ(dust_puffs(), 2);
    EXPECT_EQ(hits(0), 0x40);
    EXPECT_EQ(ds_word(LAST_BLOCK_HIT_FRAME), 100);

    EXPECT_EQ(frame_hit(106), 1);
    items = thrown_items();
    ASSERT_EQ(items.size(), size_t(4 + 2 + c.shower_pieces));
    EXPECT_EQ(items[4].sprite, c.rubble);
    EXPECT_EQ(items[4].vx, 0x20);
    EXPECT_EQ(items[4].vy, -0x30);
    EXPECT_EQ(items[5].vx, -0x20);
    // The shower flies back from the hit of a projectile moving right.
    const int16_t shower_vx[] = {-0x30, 0x30, -0x40, 0x40};
    const int16_t shower_vy[] = {-0x70, -0x70, -0x80, -0x80};
    for (int i = 0; i < c.shower_pieces; ++i) {
      EXPECT_EQ(items[size_t(6 + i)].sprite, c.shower) << i;
      EXPECT_EQ(items[size_t(6 + i)].vx, shower_vx[i]) << i;
      EXPECT_EQ(items[size_t(6 + i)].vy, shower_vy[i]) << i;
    }
    EXPECT_EQ(position(0), NO_RECORD);
    EXPECT_EQ(map_at(ROW, COLUMN), 0x22);
    EXPECT_EQ(ds_word(BLOCKS_DESTROYED), 1);
  }
}

TEST_F(BlocksTest, CountedHitsOnAnyBlocksLieAtLeastSixFramesApart) {
  // A plain block 01h (two hits): a counted hit throws its item and lowers the byte.
  const struct {
    uint16_t last, now;
    int counted;
  } cases[] = {
      {100, 105, 0}, {100, 106, 1}, {105, 100, 0}, {106, 100, 1},
      {0xFFFE, 0x0003, 0}, {0xFFFE, 0x0004, 1}, {100, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.last << " then " << c.now);
    restart();
    use_level("block 0 0x40 5 10 1\n");
    set_ds_word(LAST_BLOCK_HIT_FRAME, c.last);
    EXPECT_EQ(frame_hit(c.now), 0);
    EXPECT_EQ(thrown_items().size(), size_t(c.counted));
    EXPECT_EQ(hits(0), c.counted ? 0 : 1);
    EXPECT_EQ(ds_word(LAST_BLOCK_HIT_FRAME), c.counted ? c.now : c.last);
    EXPECT_EQ(dust_puffs(), 1);
  }
}

TEST_F(BlocksTest, AWeaponGoesOnToTheNextBlockInReachWhenItsHitDoesNotCount) {
  // Two rubble blocks side by side: the first counts (and stays), so the second is hit in
  // the same call and, within the spacing, makes dust alone.
  use_level("block 0 0x40 5 10 0x45\nblock 1 0x41 5 11 0x45\n");
  aim(PROJECTILE, BLOCK_X + 15, BLOCK_Y + 16);
  EXPECT_EQ(hit(PROJECTILE), 0);
  EXPECT_EQ(thrown_items().size(), 4u);
  EXPECT_EQ(dust_puffs(), 2);
  EXPECT_EQ(hits(0), 0x44);
  EXPECT_EQ(hits(1), 0x45);
}

TEST_F(BlocksTest, ABonusBlockCountsItsHitsAndDropsOneRewardFrom112PxAbove) {
  // 82h: hits 1 and 2 (in the same frame: no spacing) only count (CF = 1: the flood fill
  // runs and finds nothing touching); hit 3 drops a reward 6Fh-75h straight down from 112
  // px above and the block goes.
  use_level(TILES + "map 5 10 0x22\nblock 0 0x40 5 10 0x82\nblock 1 0x41 7 10 0\n");
  EXPECT_EQ(frame_hit(100), 1);
  EXPECT_EQ(hits(0), 0x81);
  EXPECT_EQ(position(0), ROW * 256 + COLUMN);
  EXPECT_TRUE(thrown_items().empty());

  EXPECT_EQ(frame_hit(100), 1);
  EXPECT_EQ(hits(0), 0x80);
  EXPECT_TRUE(thrown_items().empty());
  EXPECT_EQ(map_at(ROW, COLUMN), 0x40);

  EXPECT_EQ(frame_hit(100), 1);
  const std::vector<ThrownItem> items = thrown_items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_GE(items[0].sprite, 0x6F);
  EXPECT_LE(items[0].sprite, 0x75);
  EXPECT_EQ(items[0].x, BLOCK_X);
  EXPECT_EQ(items[0].y, uint16_t(BLOCK_Y - 0x70));
  EXPECT_EQ(items[0].vx, 0);
  EXPECT_EQ(items[0].vy, 0);
  EXPECT_EQ(position(0), NO_RECORD);
  EXPECT_EQ(position(1), 7 * 256 + 10) << "two rows away";
  EXPECT_EQ(map_at(ROW, COLUMN), 0x22);
  EXPECT_EQ(ring_cell_through_vga(ROW, COLUMN), tile_colours(0x22));
  EXPECT_EQ(ds_word(BLOCKS_DESTROYED), 1);
  EXPECT_EQ(dust_puffs(), 3);
  EXPECT_EQ(ds_word(LAST_BLOCK_HIT_FRAME), 0) << "bonus hits are not counted hits";
}

TEST_F(BlocksTest, ABonusBlocksFirstHitTakesItsNeighboursAndThroughThemTheBonusBlock) {
  // The flood fill starts at the hit block's position, takes the touching blocks, and
  // from each of them every block touching that one: the bonus block too, which goes
  // without its reward.
  use_level(TILES + R"(
map 5 10 0x22
block 0 0x40 5 10 0x82
block 1 0x41 5 11 0
block 2 0x42 6 9 0x45
block 3 0x43 8 10 0
)");
  EXPECT_EQ(frame_hit(100), 1);
  EXPECT_EQ(position(1), NO_RECORD);
  EXPECT_EQ(position(2), NO_RECORD);
  EXPECT_EQ(position(0), NO_RECORD);
  EXPECT_EQ(hits(0), 0x81);
  EXPECT_EQ(map_at(ROW, COLUMN), 0x22);
  EXPECT_EQ(position(3), 8 * 256 + 10);
  EXPECT_TRUE(thrown_items().empty());
  EXPECT_EQ(ds_word(BLOCKS_DESTROYED), 3);
}

TEST_F(BlocksTest, HitBreakableBlockKeepsEveryRegisterAndTellsWhetherTheBlockWentOrTookIt) {
  // Called on its own, as the weapon check calls it: CF and the registers.
  const struct {
    uint8_t hits;
    uint16_t last;
    int carry;
    uint16_t left;
  } cases[] = {
      {0x00, 0, 1, NO_RECORD},       // plain, last hit: gone
      {0x05, 0, 0, 5 * 256 + 10},    // plain, hits left: stays
      {0x05, 98, 0, 5 * 256 + 10},   // ignored
      {0x83, 98, 1, 5 * 256 + 10},   // bonus: took the hit
      {0x80, 98, 1, NO_RECORD},      // bonus, last hit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.hits));
    restart();
    use_level("block 0 0x40 5 10 " + std::to_string(c.hits) + "\n");
    set_ds_word(LAST_BLOCK_HIT_FRAME, c.last);
    aim_at(PROJECTILE, ROW, COLUMN);
    cpu.si = PROJECTILE;
    cpu.di = entry(0);
    cpu.dx = ROW * 256 + COLUMN;
    ASSERT_TRUE(call(HIT_BREAKABLE_BLOCK));
    EXPECT_EQ(returned.flags & FLAG_CF ? 1 : 0, c.carry);
    EXPECT_EQ(position(0), c.left);
    EXPECT_EQ(returned.es, called.es);
    EXPECT_EQ(returned.ds, called.ds);
  }
}

}  // namespace
