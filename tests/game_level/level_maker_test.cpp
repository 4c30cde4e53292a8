// The synthetic level maker: the example description parses into the files the loader
// reads, and a faulty description is refused with its line.
#include "tools/level_maker/level_maker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/level/level_file.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"

namespace {

TEST(LevelMaker, TheExampleMakesTheFilesTheLoaderReads) {
  std::ifstream in(GK_EXAMPLE_LEVEL);
  // Stops here when the file cannot be opened; otherwise the parser would be handed empty text and
  // the size checks below would fail for a misleading reason.
  ASSERT_TRUE(in) << GK_EXAMPLE_LEVEL;
  std::stringstream text;
  text << in.rdbuf();
  LevelDescription level;
  std::string error;
  ASSERT_EQ(level_parse(text.str(), &level, &error), 1) << error;
  // 12 rows, the index table, six own graphics (tiles 0, 1, 2, 10, 11, 12), the block.
  EXPECT_EQ(level_file_bytes(level).size(),
            12u * MAP_COLUMNS + TILE_INDEX_SIZE + 6u * TILE_GRAPHIC_SIZE + LEVEL_BLOCK_SIZE);
  EXPECT_EQ(common_tile_file_bytes(level).size(), 2u * TILE_GRAPHIC_SIZE);
  // The index counts own graphics, not tiles: the two agree here because tiles 0, 1 and 2 are the
  // first three of the six.
  EXPECT_EQ(level_tile_pixel(level.own_graphics[2], 0, 0), 12) << "tile 2: a checker";
  EXPECT_EQ(level_tile_pixel(level.own_graphics[2], 1, 0), 0);
  std::vector<uint8_t> packed;
  EXPECT_EQ(level_pack_file(level_file_bytes(level), 1, &packed), 1);
}

// The camera's fields of the level block by name: the reference row, the right scroll
// limit and the level flags.
TEST(LevelMaker, TheCameraFields) {
  LevelDescription level;
  std::string error;
  ASSERT_EQ(level_parse("top-row 7\nscroll-limit 0x1F4\nflags 5\n", &level, &error), 1) << error;
  // The block is a byte array that starts at LEVEL_BLOCK in the data segment, so an address
  // becomes an index by subtraction. Words lie low byte first: F4h, 01h reads back as 1F4h.
  const auto word = [&level](uint16_t address) {
    const size_t at = size_t(address - LEVEL_BLOCK);
    return level.level_block[at] | level.level_block[at + 1] << 8;
  };
  EXPECT_EQ(word(CAMERA_TOP_ROW), 7);
  EXPECT_EQ(word(RIGHT_SCROLL_LIMIT), 0x1F4);
  EXPECT_EQ(level.level_block[size_t(LEVEL_FLAGS - LEVEL_BLOCK)], 5);
  // The flags fill one byte, so 256 is the first value that must be refused rather than cut down
  // to 0.
  EXPECT_EQ(level_parse("flags 256\n", &level, &error), 0);
}

// Whole spawn entries follow each other, the list ends with FFh, and the tile tables of the
// enemy code take their values.
TEST(LevelMaker, EnemyEntriesAndTileTablesGoIntoTheLevelBlock) {
  LevelDescription level;
  std::string error;
  ASSERT_EQ(level_parse("enemy 3 0x150 0x17 2 4 100 160 9 8\n"
                        "spawn 5 0x151\n"
                        "side 7 1\nground 8 2\nslope 9 0x23\n",
                        &level, &error),
            1)
      << error;
  const auto block = [&](uint16_t address) { return level.level_block[size_t(address - LEVEL_BLOCK)]; };
  // The length byte 0Fh counts itself. The sprite 150h, 100 and 160 are words, low byte first; the
  // two bytes after the 4 are zero without being given in the description.
  const std::vector<uint8_t> first = {0x0F, 3, 0x50, 0x01, 0x17, 2, 4, 0, 0, 100, 0, 160, 0, 9, 8};
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(block(uint16_t(SPAWN_LIST + i)), first[i]) << i;
  EXPECT_EQ(block(uint16_t(SPAWN_LIST + 0x0F)), 5) << "the next entry";
  EXPECT_EQ(block(uint16_t(SPAWN_LIST + 0x0F + SPAWN_SPRITE)), 0x51);
  // 14h is the first entry's 0Fh bytes plus the 5 of the short one.
  EXPECT_EQ(block(uint16_t(SPAWN_LIST + 0x14)), 0xFF) << "the end";
  EXPECT_EQ(block(TILE_SIDE_CLASS_TABLE + 7), 1);
  EXPECT_EQ(block(TILE_GROUND_CLASS_TABLE + 8), 2);
  EXPECT_EQ(block(TILE_SLOPE_TABLE + 9), 0x23);
}

TEST(LevelMaker, BlocksCarryTheirHitByte) {
  LevelDescription level;
  std::string error;
  ASSERT_EQ(level_parse("block 2 0x40 5 10 0x82\nblock 3 0x41 6 11\n", &level,
                        &error),
            1)
      << error;
  const auto byte = [&](uint16_t address) { return level.level_block[size_t(address - LEVEL_BLOCK)]; };
  const uint16_t block2 = BLOCK_LIST + 2 * BLOCK_ENTRY_SIZE;
  const uint16_t block3 = BLOCK_LIST + 3 * BLOCK_ENTRY_SIZE;
  EXPECT_EQ(byte(block2 + BLOCK_TILE), 0x40);
  EXPECT_EQ(byte(block2 + BLOCK_HITS), 0x82);
  // The map offset is row * 256 + column, so row 5, column 10 gives 050Ah: the column is the low
  // byte, the row the high one.
  EXPECT_EQ(byte(block2 + BLOCK_MAP_OFFSET), 10);
  EXPECT_EQ(byte(block2 + BLOCK_MAP_OFFSET + 1), 5);
  EXPECT_EQ(byte(block3 + BLOCK_HITS), 0) << "a plain block of one hit unless told";
}

TEST(LevelMaker, AFaultyDescriptionIsRefusedWithItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"rows 4\nfloor 1 2\n", "line 2: unknown or incomplete command \"floor\""},
      {"tile 3 own dots 4\n", "line 1: unknown pattern"},
      {"rows 2\nmap 2 0 1\n", "line 2: outside the map"},
      {"start forty 2\n", "line 1: a number was expected"},
  };
  // Each case gets a fresh level and error text, so a message cannot carry over from the case
  // before. Lines count from 1, and the whole message is compared, its newline included. With two
  // rows the valid ones are 0 and 1, which makes row 2 the first outside the map.
  for (const auto& c : cases) {
    LevelDescription level;
    std::string error;
    EXPECT_EQ(level_parse(c.text, &level, &error), 0) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
