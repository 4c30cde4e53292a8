// load_level on synthetic levels made by tools/level_maker, read through the real DOS
// services and the game's own file loader: the tile map, the tile cache and the backdrop
// read back through the emulated VGA, the level block and its pristine copy, the tables
// of animation groups and tile masks, the completion counters and the heap afterwards.
// load_resource (the common tile file, resource 7) and compute_level_code stand in as
// stubs doing what those routines do.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/level/entry_points.h"
#include "game/level/level_file.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/ports.h"
#include "tests/game_level/common_tiles_stub.h"
#include "tests/game_video/video_test_support.h"
#include "tools/level_maker/level_maker.h"

namespace {

constexpr uint16_t HEAP_TEST_SEGMENT = 0x3000;
constexpr uint16_t MEMORY_TEST_TOP = 0x9000;
constexpr uint16_t LEVEL_CODE = 0x4C2E;
constexpr uint16_t RAIN_SCHEDULES = 0xA400;  // a word per level
constexpr uint16_t MARKED_DS = 0x1234;
constexpr uint16_t SPRITE_WORD_OFFSET = 4;
constexpr uint8_t PRISTINE_MARK = 0x5A;

// The description's file sprite numbers become game numbers: sprite - 200h + 35h in the
// first range, sprite - 300h + 138h in the second.

const std::string DESCRIPTION = R"(
rows 12
tile 0 own clear
tile 1 own solid 6
tile 2 own checker 12
tile 3 common 0
tile 4 common 1
tile 10 own solid 9
tile 11 own solid 10
tile 12 own solid 11
tile 20 index 1            # the graphic of tile 1 again: counts for the block's place
attribute 10 0x80
attribute 200 0x80
common 0 solid 2
common 1 stripes 4 14
map 11 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1
map 10 5 2 3 4 10 20
start 40 176
sprite-bases 0x200 0x300
bonus 0 100 150 0x205
bonus 1 120 150 0x240      # 75h: counted
bonus 2 130 150 0x241      # 76h: not counted
bonus 3 140 150 0x24B      # 80h: counted
bonus 10 300 40 0x2E6      # four code items (11Bh after rebasing)
bonus 11 240 40 0x2E6
bonus 12 280 40 0x2E6
bonus 13 260 40 0x2E6
platform 0 200 120 0x210
spawn 16 0x310
spawn 20 0x220
block 0 4 9 7
moving 0 8 12 2 2 3
)";

class LoadLevelTest : public VideoHarness {
 protected:
  LevelDescription level;
  std::vector<uint8_t> common_file;

  void SetUp() override {
    VideoHarness::SetUp();
    ASSERT_TRUE(set_mode());
    use_description(DESCRIPTION);
    for (int n = 0; n < LEVELS; ++n) {
      set_ds_byte(uint16_t(LEVEL_ROWS_TABLE + n), uint8_t(level.rows));
      set_ds_byte(uint16_t(BACKDROP_LETTER_TABLE + n), uint8_t('A' + n));
      set_ds_byte(uint16_t(SECRET_LEVEL_TABLE + n), n == 0 || n == 10 ? 11 : NO_SECRET_LEVEL);
      set_ds_word(uint16_t(RAIN_SCHEDULE_TABLE + 2 * n), uint16_t(RAIN_SCHEDULES + 6 * n));
    }
    set_ds_string(LEVEL_FILE_NAME, "LEVEL1.DAT");
    set_ds_string(BACKDROP_FILE_NAME, "BACKA.DAT");
    set_ds_word(LOAD_SEGMENT, HEAP_TEST_SEGMENT);
    set_cs_word(MEMORY_TOP, MEMORY_TEST_TOP);
    stub(LOAD_RESOURCE, deliver_common_tiles(&common_file));
    stub(COMPUTE_LEVEL_CODE, [](StubContext& c) { c.s.ax = LEVEL_CODE; });
  }
  void use_description(const std::string& text) {
    std::string error;
    ASSERT_EQ(level_parse(text, &level, &error), 1) << error;
    common_file = common_tile_file_bytes(level);
  }
  // The level's files in the game folder under the names of level `n`.
  void write_files(int n) {
    std::vector<uint8_t> packed;
    ASSERT_EQ(level_pack_file(level_file_bytes(level), 1, &packed), 1);
    const char level_char = char(n < 9 ? '1' + n : 'A' + (n - 9));
    folder.write(std::string("LEVEL") + level_char + ".DAT", packed);
    ASSERT_EQ(level_pack_file(backdrop_picture_bytes(), 0, &packed), 1);
    folder.write(std::string("BACK") + char('A' + n) + ".DAT", packed);
  }
  void load(int n) {
    write_files(n);
    cpu.ax = uint16_t(0xFF00 | n);
    cpu.ds = MARKED_DS;
    call_routine(LOAD_LEVEL, 300);
    EXPECT_EQ(returned.ds, MARKED_DS);
  }
  // A byte of video memory read through the VGA: read mode 0 with the plane's read map.
  static uint8_t vga_read(int plane, uint16_t offset) {
    io_port_out(VGA_GRAPHICS_INDEX, GC_MODE);
    io_port_out(VGA_GRAPHICS_INDEX + 1, WRITE_MODE_0);
    io_port_out(VGA_GRAPHICS_INDEX, GC_READ_MAP_SELECT);
    io_port_out(VGA_GRAPHICS_INDEX + 1, uint8_t(plane));
    return mem_read_byte(VIDEO_SEGMENT, offset);
  }
  std::vector<uint8_t> graphic_of_tile(int k) const {
    const uint16_t v = level.tile_index[size_t(k)];
    if (v >= FIRST_COMMON_GRAPHIC) return level.common_graphics[v - FIRST_COMMON_GRAPHIC];
    return level.own_graphics[v];
  }
  uint16_t block_word(uint16_t address) const {
    const size_t at = size_t(address - LEVEL_BLOCK);
    return uint16_t(level.level_block[at] | level.level_block[at + 1] << 8);
  }
};

TEST_F(LoadLevelTest, TheMapTheTileCacheAndTheBackdrop) {
  load(0);
  EXPECT_EQ(ds_word(MAP_SEGMENT), HEAP_TEST_SEGMENT) << "the level file where the heap was";
  EXPECT_EQ(ds_byte(MAP_ROWS), 12);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), HEAP_TEST_SEGMENT + 12 * 16) << "right after the map";
  int differences = 0;
  for (int row = 0; row < level.rows; ++row) {
    for (int column = 0; column < MAP_COLUMNS; ++column) {
      const int expected = row == 9 && column == 7 ? 4 : level.map[size_t(row * 256 + column)];
      differences += mem_read_byte(HEAP_TEST_SEGMENT, uint16_t(row * 256 + column)) != expected;
    }
  }
  EXPECT_EQ(differences, 0) << "the map, with breakable block 0's tile at row 9, column 7";
  for (int k = 0; k < TILE_INDEX_ENTRIES; ++k) {
    ASSERT_EQ(ds_word(uint16_t(TILE_INDEX_TABLE + 2 * k)), level.tile_index[size_t(k)]) << k;
  }
  for (int k = 0; k < TILE_INDEX_ENTRIES; ++k) {
    const std::vector<uint8_t> graphic = graphic_of_tile(k);
    for (int p = 0; p < 4; ++p) {
      for (int i = 0; i < TILE_CACHE_SLOT_SIZE; ++i) {
        ASSERT_EQ(vga_read(p, uint16_t(TILE_CACHE + TILE_CACHE_SLOT_SIZE * k + i)),
                  graphic[size_t(TILE_GRAPHIC_PLANE_SIZE * p + i)])
            << "tile " << k << ", plane " << p << ", byte " << i;
      }
    }
  }
  const std::vector<uint8_t> backdrop = backdrop_picture_bytes();
  int backdrop_differences = 0;
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < BACKDROP_PLANE_SIZE; ++i) {
      backdrop_differences += vga_read(p, uint16_t(BACKDROP_PICTURE + i)) !=
                              backdrop[size_t(p * BACKDROP_PLANE_SIZE + i)];
    }
  }
  EXPECT_EQ(backdrop_differences, 0);
  EXPECT_EQ(ds_byte(LEVEL_FILE_LEVEL_CHAR), '1');
  EXPECT_EQ(ds_byte(BACKDROP_FILE_LETTER), 'A');
}

TEST_F(LoadLevelTest, TheLevelBlockItsObjectsAndThePristineCopy) {
  set_ds_word(SPRITE_OBJECTS + SPRITE_WORD_OFFSET, 0x0123);  // slot 0, the held weapon
  // A mark over the pristine copy and the byte after it: the copy takes the whole object
  // part and no more.
  set_ds_bytes(LEVEL_BLOCK_PRISTINE, std::vector<uint8_t>(LEVEL_OBJECT_PART_SIZE + 1, PRISTINE_MARK));
  load(0);
  // The tile tables as the file has them.
  for (uint16_t at = LEVEL_BLOCK; at < LEVEL_OBJECT_PART; ++at) {
    ASSERT_EQ(ds_byte(at), level.level_block[at - LEVEL_BLOCK]) << std::hex << at;
  }
  EXPECT_EQ(ds_word(LEVEL_START_X), 40);
  EXPECT_EQ(ds_word(CHECKPOINT_X), 40);
  EXPECT_EQ(ds_word(CHECKPOINT_Y), 176);
  EXPECT_EQ(ds_word(LEVEL_SPRITE_BASES), FIRST_RANGE_SPRITE);
  EXPECT_EQ(ds_word(LEVEL_SPRITE_BASES + 2), SECOND_RANGE_SPRITE);
  const auto bonus_sprite = [this](int n) {
    return ds_word(uint16_t(BONUS_PLACEMENT_LIST + BONUS_PLACEMENT_SIZE * n + BONUS_SPRITE));
  };
  EXPECT_EQ(bonus_sprite(0), 0x003A);
  EXPECT_EQ(bonus_sprite(1), 0x0075);
  EXPECT_EQ(bonus_sprite(3), 0x0080);
  // The code items by x (240, 260, 280, 300) show 4, C, 2, E.
  EXPECT_EQ(bonus_sprite(11), CODE_DIGIT_SPRITE + 0x4);
  EXPECT_EQ(bonus_sprite(13), CODE_DIGIT_SPRITE + 0xC);
  EXPECT_EQ(bonus_sprite(12), CODE_DIGIT_SPRITE + 0x2);
  EXPECT_EQ(bonus_sprite(10), CODE_DIGIT_SPRITE + 0xE);
  EXPECT_EQ(ds_word(PLATFORM_LIST + PLATFORM_SPRITE), 0x0045);
  EXPECT_EQ(ds_word(SPAWN_LIST + SPAWN_SPRITE), 0x0148);
  EXPECT_EQ(ds_word(SPAWN_LIST + 16 + SPAWN_SPRITE), 0x0055);
  EXPECT_EQ(ds_byte(BLOCK_LIST + BLOCK_TILE_UNDER), 0) << "the map tile under the block";
  // The pristine copy is the object part as it was before the patch list was built, which
  // wrote only the moving block's patch row.
  const uint16_t patch_row = MOVING_BLOCK_LIST + MOVING_BLOCK_PATCH_ROW;
  for (uint16_t i = 0; i < LEVEL_OBJECT_PART_SIZE; ++i) {
    const uint16_t at = uint16_t(LEVEL_OBJECT_PART + i);
    if (at == patch_row || at == patch_row + 1) continue;
    ASSERT_EQ(ds_byte(uint16_t(LEVEL_BLOCK_PRISTINE + i)), ds_byte(at)) << std::hex << at;
  }
  EXPECT_EQ(ds_word(uint16_t(LEVEL_BLOCK_PRISTINE + patch_row - LEVEL_OBJECT_PART)), 0);
  EXPECT_EQ(ds_byte(uint16_t(LEVEL_BLOCK_PRISTINE + LEVEL_OBJECT_PART_SIZE)), PRISTINE_MARK);
  EXPECT_EQ(ds_word(patch_row), PATCH_TILES + 4 * 2);
  // The patch list after the map: rows 5-9 of columns 12-13.
  const uint16_t patches = ds_word(LOAD_SEGMENT);
  EXPECT_EQ(mem_read_word(patches, PATCH_MAP_OFFSET), 5 * 256 + 12);
  EXPECT_EQ(mem_read_byte(patches, PATCH_ROWS), 5);
  EXPECT_EQ(mem_read_byte(patches, PATCH_COLUMNS), 2);
  EXPECT_EQ(mem_read_word(patches, PATCH_TILES + 10), NO_RECORD);
  // The sprite slots after the held weapon are free; the rain schedule starts.
  EXPECT_EQ(ds_word(SPRITE_OBJECTS + SPRITE_WORD_OFFSET), 0x0123);
  for (int slot = 1; slot < SPRITE_OBJECT_COUNT; ++slot) {
    ASSERT_EQ(ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot + SPRITE_WORD_OFFSET)),
              0xFFFF)
        << slot;
  }
  EXPECT_EQ(ds_word(RAIN_SCHEDULE_PTR), RAIN_SCHEDULES);
  EXPECT_EQ(ds_word(RAIN_TIMER), 0);
}

TEST_F(LoadLevelTest, AnimationGroupsAndTileMasks) {
  set_ds_byte(TRANSPARENT_TILES_PRESENT, 0);
  load(0);
  for (int t = 0; t < 256; ++t) {
    const int in_group = t >= 10 && t <= 12 ? t - 10 : t >= 200 && t <= 202 ? t - 200 : -1;
    const int first = in_group < 0 ? t : t - in_group;
    for (int phase = 0; phase < 3; ++phase) {
      const int shown = in_group < 0 ? t : first + (in_group + phase) % 3;
      ASSERT_EQ(ds_byte(uint16_t(TILE_FRAME_TABLES + TILE_FRAME_TABLE_SIZE * phase + t)), shown)
          << "tile " << t << ", phase " << phase;
    }
    ASSERT_EQ(ds_byte(uint16_t(ANIMATED_TILE_FLAGS + t)), in_group < 0 ? 0 : 1) << t;
  }
  EXPECT_EQ(ds_byte(ANIMATED_TILES_PRESENT), 1);
  // Tile 0 is all colour 0, tile 2 a checker of colour 12 and 0: the first masked tile.
  EXPECT_EQ(ds_byte(TILE_CLASS_TABLE + 0), TILE_CLASS_SEE_THROUGH);
  EXPECT_EQ(ds_byte(TILE_CLASS_TABLE + 1), TILE_CLASS_OPAQUE);
  EXPECT_EQ(ds_byte(TILE_CLASS_TABLE + 2), TILE_CLASS_FIRST_MASKED);
  for (int t = 3; t < 256; ++t) ASSERT_EQ(ds_byte(uint16_t(TILE_CLASS_TABLE + t)), 0) << t;
  for (int line = 0; line < 16; ++line) {
    const uint8_t even = line % 2 ? 0xAA : 0x55;  // the pixels of colour 0 are 1 bits
    EXPECT_EQ(ds_byte(uint16_t(TILE_MASK_TABLE + 2 * line)), even) << line;
    EXPECT_EQ(ds_byte(uint16_t(TILE_MASK_TABLE + 2 * line + 1)), even) << line;
  }
  EXPECT_EQ(ds_byte(MASK_CLASS_COUNTER), 2);
  EXPECT_EQ(ds_byte(TRANSPARENT_TILES_PRESENT), 1);
  EXPECT_EQ(ds_word(CAMERA_MEMO), CAMERA_MEMO_FORCE_OTHER);
}

// A level without animation groups and without see-through tiles: the frame tables become
// the identity, animated_tiles_present is cleared, and transparent_tiles_present is left as
// it was (the loader only ever sets it).
TEST_F(LoadLevelTest, NoAnimationGroupAndNoSeeThroughTile) {
  use_description("rows 12\ncommon 0 solid 5\nstart 11 22\n");
  for (uint8_t before : {0, 1}) {
    set_ds_bytes(TILE_FRAME_TABLES, std::vector<uint8_t>(3 * TILE_FRAME_TABLE_SIZE, 0xEE));
    set_ds_bytes(ANIMATED_TILE_FLAGS, std::vector<uint8_t>(256, 0xEE));
    set_ds_byte(ANIMATED_TILES_PRESENT, 1);
    set_ds_byte(TRANSPARENT_TILES_PRESENT, before);
    set_ds_word(LOAD_SEGMENT, HEAP_TEST_SEGMENT);
    load(0);
    EXPECT_EQ(ds_byte(ANIMATED_TILES_PRESENT), 0);
    EXPECT_EQ(ds_byte(TRANSPARENT_TILES_PRESENT), before);
    for (int t = 0; t < 256; ++t) {
      for (int phase = 0; phase < 3; ++phase) {
        ASSERT_EQ(ds_byte(uint16_t(TILE_FRAME_TABLES + TILE_FRAME_TABLE_SIZE * phase + t)), t) << phase;
      }
      ASSERT_EQ(ds_byte(uint16_t(ANIMATED_TILE_FLAGS + t)), 0) << t;
      ASSERT_EQ(ds_byte(uint16_t(TILE_CLASS_TABLE + t)), TILE_CLASS_OPAQUE) << t;
    }
  }
}

TEST_F(LoadLevelTest, CompletionCountersByLevel) {
  struct Case {
    int level;
    char level_char;
    uint16_t blocks_placed, blocks_destroyed, bonuses_placed, bonuses_collected;
  };
  // Each level has one breakable block and two counted placements; level 0 has a secret
  // level (both placed counts doubled), level 10's table entry names one too, but only the
  // levels below 10 double; levels 11 and on halve what the counts were.
  const Case cases[] = {
      {0, '1', 2, 0, 4, 0},
      {9, 'A', 1, 0, 2, 0},
      {10, 'B', 1, 0, 2, 0},
      {11, 'C', 10 / 2 + 1, 3, 8 / 2 + 2, 5},
  };
  for (const Case& c : cases) {
    set_ds_word(BLOCKS_PLACED, 10);
    set_ds_word(BLOCKS_DESTROYED, 3);
    set_ds_word(BONUSES_PLACED, 8);
    set_ds_word(BONUSES_COLLECTED, 5);
    set_ds_word(LOAD_SEGMENT, HEAP_TEST_SEGMENT);
    load(c.level);
    EXPECT_EQ(ds_byte(LEVEL_NUMBER), c.level);
    EXPECT_EQ(ds_byte(LEVEL_FILE_LEVEL_CHAR), c.level_char) << c.level;
    EXPECT_EQ(ds_byte(BACKDROP_FILE_LETTER), 'A' + c.level) << c.level;
    EXPECT_EQ(ds_word(BLOCKS_PLACED), c.blocks_placed) << c.level;
    EXPECT_EQ(ds_word(BLOCKS_DESTROYED), c.blocks_destroyed) << c.level;
    EXPECT_EQ(ds_word(BONUSES_PLACED), c.bonuses_placed) << c.level;
    EXPECT_EQ(ds_word(BONUSES_COLLECTED), c.bonuses_collected) << c.level;
  }
}

TEST_F(LoadLevelTest, ALevelStartAfterPlayRestoresTheObjectPart) {
  // init_level's copy of the pristine object part at every level start and restart.
  stub(INIT_LEVEL, [this](StubContext&) {
    for (uint16_t i = 0; i < LEVEL_OBJECT_PART_SIZE; ++i) {
      set_ds_byte(uint16_t(LEVEL_OBJECT_PART + i), ds_byte(uint16_t(LEVEL_BLOCK_PRISTINE + i)));
    }
  });
  load(0);
  std::vector<uint8_t> loaded;
  for (uint16_t i = 0; i < LEVEL_OBJECT_PART_SIZE; ++i) {
    loaded.push_back(ds_byte(uint16_t(LEVEL_OBJECT_PART + i)));
  }
  // Play: a bonus taken, the block destroyed, an enemy used up; a tile table changed.
  set_ds_word(BONUS_PLACEMENT_LIST + BONUS_SPRITE, NO_RECORD);
  set_ds_word(BLOCK_LIST + BLOCK_MAP_OFFSET, NO_RECORD);
  set_ds_word(SPAWN_LIST + SPAWN_SPRITE, NO_RECORD);
  set_ds_byte(TILE_ATTRIBUTE_TABLE + 5, 0x3F);
  cpu.ds = DATA_SEGMENT;
  call_routine(INIT_LEVEL);
  for (uint16_t i = 0; i < LEVEL_OBJECT_PART_SIZE; ++i) {
    const uint16_t at = uint16_t(LEVEL_OBJECT_PART + i);
    const uint16_t patch_row = MOVING_BLOCK_LIST + MOVING_BLOCK_PATCH_ROW;
    if (at == patch_row || at == patch_row + 1) continue;  // written after the copy
    ASSERT_EQ(ds_byte(at), loaded[i]) << std::hex << at;
  }
  EXPECT_EQ(ds_byte(TILE_ATTRIBUTE_TABLE + 5), 0x3F) << "the tile tables are not restored";
  // The next level start loads the level afresh: the whole object part as the first load
  // left it, the tile tables too.
  set_ds_word(BONUS_PLACEMENT_LIST + BONUS_SPRITE, NO_RECORD);
  set_ds_word(LOAD_SEGMENT, HEAP_TEST_SEGMENT);
  load(0);
  for (uint16_t i = 0; i < LEVEL_OBJECT_PART_SIZE; ++i) {
    ASSERT_EQ(ds_byte(uint16_t(LEVEL_OBJECT_PART + i)), loaded[i]) << std::hex << LEVEL_OBJECT_PART + i;
  }
  EXPECT_EQ(ds_word(BONUS_PLACEMENT_LIST + BONUS_SPRITE), 0x003A);
  EXPECT_EQ(ds_byte(TILE_ATTRIBUTE_TABLE + 5), 0);
}

TEST_F(LoadLevelTest, EveryTileFromTheCommonFileAndRepeatedIndexValues) {
  struct Case {
    const char* what;
    std::string description;
  };
  const Case cases[] = {
      {"no entry below 100h: the block right after the index table",
       "rows 3\ncommon 0 solid 5\ncommon 1 checker 7\ntile 9 common 1\nstart 11 22\n"},
      {"three entries of one graphic: three graphics' room before the block",
       "rows 3\ncommon 0 solid 5\ntile 0 own solid 3\ntile 1 index 0\ntile 2 index 0\n"
       "start 11 22\n"},
  };
  for (const Case& c : cases) {
    use_description(c.description);
    for (int n = 0; n < LEVELS; ++n) set_ds_byte(uint16_t(LEVEL_ROWS_TABLE + n), 3);
    set_ds_word(LOAD_SEGMENT, HEAP_TEST_SEGMENT);
    load(1);
    EXPECT_EQ(ds_word(LEVEL_START_X), 11) << c.what;
    EXPECT_EQ(ds_word(LEVEL_START_Y), 22) << c.what;
    for (int k = 0; k < 16; ++k) {
      const std::vector<uint8_t> graphic = graphic_of_tile(k);
      for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(vga_read(p, uint16_t(TILE_CACHE + TILE_CACHE_SLOT_SIZE * k)),
                  graphic[size_t(TILE_GRAPHIC_PLANE_SIZE * p)])
            << c.what << ": tile " << k << ", plane " << p;
      }
    }
  }
}

}  // namespace
