// update_moving_blocks: a block started from its trigger row, rising a row every fourth frame
// with the shake held, refilled from its map patch, and put back by a restart (the real
// init_level and apply_map_patches). The tile redraw stands in, recording the map offsets.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cpu/memory.h"
#include "game/level/entry_points.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tests/game_level_end/level_end_fixture.h"

namespace {

constexpr int BLOCK_ROW = 10, BLOCK_COLUMN = 20, BLOCK_WIDTH = 3, BLOCK_HEIGHT = 3, BLOCK_RISE = 2;
constexpr int TRIGGER_ROW = 12, TRIGGER_COLUMN = 16;
constexpr int PATCH_TOP = BLOCK_ROW - BLOCK_RISE;
constexpr int PATCH_ROW_COUNT = BLOCK_HEIGHT + BLOCK_RISE;

class MovingBlockTest : public LevelEndTest {
 protected:
  std::vector<uint16_t> redrawn;

  void SetUp() override {
    LevelEndTest::SetUp();
    stub(REDRAW_MAP_TILE_IF_VISIBLE, [this](StubContext& c) { redrawn.push_back(c.s.di); });
    for (int i = 0; i < 256 * 20; ++i) mem_write_byte(END_TEST_MAP_SEGMENT, uint16_t(i), 0);
    // The patch at load: two rows of sky above the block's three rows.
    mem_write_word(END_TEST_LOAD_SEGMENT, PATCH_MAP_OFFSET, uint16_t(PATCH_TOP << 8 | BLOCK_COLUMN));
    mem_write_byte(END_TEST_LOAD_SEGMENT, PATCH_ROWS, PATCH_ROW_COUNT);
    mem_write_byte(END_TEST_LOAD_SEGMENT, PATCH_COLUMNS, BLOCK_WIDTH);
    for (int r = 0; r < PATCH_ROW_COUNT; ++r) {
      for (int c = 0; c < BLOCK_WIDTH; ++c) {
        const uint8_t tile = load_tile(PATCH_TOP + r, c);
        mem_write_byte(END_TEST_LOAD_SEGMENT, uint16_t(PATCH_TILES + r * BLOCK_WIDTH + c), tile);
        set_map(PATCH_TOP + r, BLOCK_COLUMN + c, tile);
      }
    }
    mem_write_word(END_TEST_LOAD_SEGMENT, uint16_t(PATCH_TILES + PATCH_ROW_COUNT * BLOCK_WIDTH), NO_RECORD);
    for (int b = 0; b < MOVING_BLOCK_COUNT; ++b) {
      set_ds_word(uint16_t(record(b) + MOVING_BLOCK_TRIGGER), NO_RECORD);
      set_ds_word(pristine(uint16_t(record(b) + MOVING_BLOCK_TRIGGER)), NO_RECORD);
    }
    const uint16_t b0 = record(0);
    const std::vector<uint8_t> fields = {
        uint8_t(BLOCK_COLUMN), uint8_t(BLOCK_ROW), BLOCK_WIDTH, BLOCK_HEIGHT,
        uint8_t(TRIGGER_COLUMN), uint8_t(TRIGGER_ROW),
        uint8_t(PATCH_TILES + (PATCH_ROW_COUNT - 1) * BLOCK_WIDTH), 0, BLOCK_RISE, 0};
    set_ds_bytes(b0, fields);
    set_ds_bytes(pristine(b0), fields);
    stand(TRIGGER_ROW, TRIGGER_COLUMN + 4);
  }
  static uint16_t record(int b) { return uint16_t(MOVING_BLOCK_LIST + b * MOVING_BLOCK_RECORD_SIZE); }
  // The tile of map row r, block column c at load: 0 above the block, 10h * row + column in it.
  static uint8_t load_tile(int r, int c) { return r < BLOCK_ROW ? 0 : uint8_t(0x10 * (r - BLOCK_ROW + 3) + c + 1); }
  void set_map(int r, int c, uint8_t t) { mem_write_byte(END_TEST_MAP_SEGMENT, uint16_t(r << 8 | c), t); }
  uint8_t map(int r, int c) const { return mem_read_byte(END_TEST_MAP_SEGMENT, uint16_t(r << 8 | c)); }
  std::vector<uint8_t> column_tiles(int c) const {
    std::vector<uint8_t> t;
    for (int r = PATCH_TOP; r < BLOCK_ROW + BLOCK_HEIGHT; ++r) t.push_back(map(r, BLOCK_COLUMN + c));
    return t;
  }
  void stand(int row, int column) {
    set_ds_word(PLAYER_X, uint16_t(column * 16 + 8));
    set_ds_word(PLAYER_Y, uint16_t(row * 16 + 15));
  }
  uint16_t trigger() const { return ds_word(uint16_t(record(0) + MOVING_BLOCK_TRIGGER)); }
  void frame(uint16_t counter) {
    set_ds_word(FRAME_COUNTER, counter);
    set_ds_byte(SCREEN_SHAKE_COUNTER, 0);
    ASSERT_TRUE(call(UPDATE_MOVING_BLOCKS));
    EXPECT_EQ(returned.cx, 0);
    EXPECT_EQ(returned.dx, uint16_t((int16_t(ds_word(PLAYER_Y)) >> 4) << 8 | (int16_t(ds_word(PLAYER_X)) >> 4)));
  }
};

// Only the trigger's row, 0 to 8 columns right of the trigger tile, starts the block.
TEST_F(MovingBlockTest, TheTriggerRowStartsTheBlock) {
  struct Case {
    int row, column, starts;
  } cases[] = {{TRIGGER_ROW, TRIGGER_COLUMN - 1, 0}, {TRIGGER_ROW, TRIGGER_COLUMN, 1},
               {TRIGGER_ROW, TRIGGER_COLUMN + 8, 1}, {TRIGGER_ROW, TRIGGER_COLUMN + 9, 0},
               {TRIGGER_ROW - 1, TRIGGER_COLUMN + 2, 0}, {TRIGGER_ROW + 1, TRIGGER_COLUMN + 2, 0}};
  for (const Case& c : cases) {
    set_ds_word(uint16_t(record(0) + MOVING_BLOCK_TRIGGER), uint16_t(TRIGGER_ROW << 8 | TRIGGER_COLUMN));
    stand(c.row, c.column);
    frame(1);
    EXPECT_EQ(trigger(), c.starts ? 0xFFFE : (TRIGGER_ROW << 8 | TRIGGER_COLUMN)) << c.row << " " << c.column;
    EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), c.starts ? 7 : 0);
    EXPECT_TRUE(redrawn.empty());
  }
}

// Rising: the shake held at 7 every frame, a row up on frames with frame_counter AND 3 = 0,
// the uncovered bottom row refilled from the patch (the block's own load-time tiles while it
// has not left its rectangle: it grows upward); after its rows the trigger is FFFFh. A restart
// puts the block and the map back.
TEST_F(MovingBlockTest, ABlockRisesEveryFourthFrameAndARestartPutsItBack) {
  frame(1);
  ASSERT_EQ(trigger(), 0xFFFE);
  const std::vector<uint8_t> at_load = column_tiles(0);
  EXPECT_EQ(at_load, (std::vector<uint8_t>{0, 0, 0x31, 0x41, 0x51}));
  for (uint16_t counter : {2, 3, 5}) {
    frame(counter);
    EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 7);
    EXPECT_EQ(column_tiles(0), at_load) << "frame counter " << counter;
  }
  frame(4);
  EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 7);
  EXPECT_EQ(column_tiles(0), (std::vector<uint8_t>{0, 0x31, 0x41, 0x51, 0x51}));
  EXPECT_EQ(column_tiles(2), (std::vector<uint8_t>{0, 0x33, 0x43, 0x53, 0x53}));
  EXPECT_EQ(ds_word(record(0) + MOVING_BLOCK_MAP_OFFSET), uint16_t((BLOCK_ROW - 1) << 8 | BLOCK_COLUMN));
  EXPECT_EQ(ds_byte(record(0) + MOVING_BLOCK_RISE), 1);
  EXPECT_EQ(redrawn.size(), size_t(BLOCK_WIDTH * (BLOCK_HEIGHT + 1)));
  EXPECT_EQ(redrawn.front(), uint16_t((BLOCK_ROW - 1) << 8 | BLOCK_COLUMN));
  EXPECT_EQ(redrawn.back(), uint16_t((BLOCK_ROW + 2) << 8 | (BLOCK_COLUMN + 2)));
  frame(8);
  EXPECT_EQ(column_tiles(0), (std::vector<uint8_t>{0x31, 0x41, 0x51, 0x41, 0x51}));
  EXPECT_EQ(trigger(), NO_RECORD) << "arrived";
  frame(12);
  EXPECT_EQ(ds_byte(SCREEN_SHAKE_COUNTER), 0);
  EXPECT_EQ(column_tiles(0), (std::vector<uint8_t>{0x31, 0x41, 0x51, 0x41, 0x51}));
  // The restart's init_level: the map patch and the pristine record back.
  ASSERT_TRUE(call(INIT_LEVEL));
  EXPECT_EQ(column_tiles(0), at_load);
  EXPECT_EQ(trigger(), uint16_t(TRIGGER_ROW << 8 | TRIGGER_COLUMN));
  EXPECT_EQ(ds_word(record(0) + MOVING_BLOCK_MAP_OFFSET), uint16_t(BLOCK_ROW << 8 | BLOCK_COLUMN));
}

}  // namespace
