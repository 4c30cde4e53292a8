// The level start on synthetic levels made by tools/level_maker: game_top_loop through its
// real blocks (the level loaded from the test's game folder, init_level, reset_sprite_objects,
// show_level_start with the forced camera, the status bar and the first picture) up to the
// frame loop's first call; init_level again after play, as a restart runs it; the map patch
// list's edge values; reset_sprite_objects. The level map screen, the music and the level
// code stand in as stubs; load_resource delivers the common tile file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/level/effect_records.h"
#include "game/level/entry_points.h"
#include "game/level/level_file.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "tests/game_level/common_tiles_stub.h"
#include "tests/game_video/video_test_support.h"
#include "tools/level_maker/level_maker.h"

namespace {

constexpr uint16_t HEAP_TEST_SEGMENT = 0x3000;
constexpr uint16_t MEMORY_TEST_TOP = 0x9000;
constexpr uint16_t RAIN_SCHEDULES = 0xA400;  // each level's schedule list, 6 bytes apart
constexpr int LEVEL_START_FRAMES = 400;
constexpr uint8_t JUNK = 0xA5;
constexpr uint16_t JUNK_WORD = 0xA5A5;
constexpr int MAP_ROWS_OF_LEVEL = 24;
// The start in the camera's resting band (no scroll at the start), and the far start.
constexpr uint16_t NEAR_START_X = 40, NEAR_START_Y = 144;
constexpr uint16_t FAR_START_X = 30 * 16 + 8, FAR_START_Y = 20 * 16 + 8;
// The bytes right after the lists the level start fills: no fill may reach them.
const uint16_t AFTER_THE_LISTS[] = {
    uint16_t(LEVEL_STATE_BLOCK + LEVEL_STATE_BLOCK_SIZE), SWARM_LIST_END,
    uint16_t(SPARK_LIST + SPARK_COUNT * SPARK_RECORD_SIZE),
    uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_COUNT * SPRITE_OBJECT_SIZE),
    uint16_t(LEVEL_BLOCK_PRISTINE + LEVEL_OBJECT_PART_SIZE)};
constexpr uint8_t GUARD = 0x5A;
// The two moving blocks' rectangles as the loader saves them: the block and the rows it
// rises into.
struct Rectangle {
  int row, column, rows, columns;
};
const Rectangle PATCHES[] = {{3, 12, 5, 2}, {11, 40, 3, 3}};

// A floor, columns of striped tiles, see-through tiles over the backdrop, two moving blocks.
std::string level_text() {
  std::string text =
      "rows 24\n"
      "tile 0 own clear\n"
      "tile 1 own solid 6\n"
      "tile 2 own checker 12\n"
      "tile 3 own stripes 4 14\n"
      "tile 4 common 0\n"
      "tile 5 own solid 9\n"
      "common 0 solid 2\n"
      "start 40 144\n"
      "top-row 2\n"
      "scroll-limit 200\n"
      "sprite-bases 0x200 0x300\n"
      "moving 0 6 12 2 2 3\n"
      "moving 1 12 40 3 2 1\n";
  for (int c = 0; c < 64; ++c) {
    text += "map 9 " + std::to_string(c) + " 1\n";
    text += "map 23 " + std::to_string(c) + " 4\n";
  }
  for (int r = 0; r < 24; r += 3) {
    for (int c = 2; c < 64; c += 7) text += "map " + std::to_string(r) + " " + std::to_string(c) + " 3\n";
  }
  // The blocks' tiles and the rows above them.
  text += "map 6 12 5 5\nmap 7 12 5 5\nmap 4 12 2 3\nmap 12 40 5 5 5\nmap 13 40 5 2 5\nmap 11 41 2\n";
  return text;
}

class LevelStartTest : public VideoHarness {
 protected:
  LevelDescription level;
  std::vector<uint8_t> common_file;

  void SetUp() override {
    VideoHarness::SetUp();
    use_description(level_text());
    for (int n = 0; n < LEVELS; ++n) {
      set_ds_byte(uint16_t(LEVEL_ROWS_TABLE + n), uint8_t(MAP_ROWS_OF_LEVEL));
      set_ds_byte(uint16_t(BACKDROP_LETTER_TABLE + n), uint8_t('A' + n));
      set_ds_word(uint16_t(RAIN_SCHEDULE_TABLE + 2 * n), uint16_t(RAIN_SCHEDULES + RAIN_ENTRY_SIZE * n));
      set_ds_word(uint16_t(RAIN_SCHEDULES + RAIN_ENTRY_SIZE * n), RAIN_SCHEDULE_END);
    }
    // The main levels have no secret level (the palette table follows theirs).
    for (int n = 0; n < MAIN_LEVELS; ++n) set_ds_byte(uint16_t(SECRET_LEVEL_TABLE + n), NO_SECRET_LEVEL);
    set_ds_string(LEVEL_FILE_NAME, "LEVEL1.DAT");
    set_ds_string(BACKDROP_FILE_NAME, "BACKA.DAT");
    set_ds_word(HEAP_MARK, HEAP_TEST_SEGMENT);
    set_ds_word(LOAD_SEGMENT, HEAP_TEST_SEGMENT);
    set_cs_word(MEMORY_TOP, MEMORY_TEST_TOP);
    stub(LOAD_RESOURCE, deliver_common_tiles(&common_file));
    stub(COMPUTE_LEVEL_CODE, [](StubContext& c) { c.s.ax = 0x1234; });
    stub(SHOW_LEVEL_MAP, [](StubContext& c) { c.s.ds = DATA_SEGMENT; });
    stub(PLAY_MUSIC);
    stub_pacing_timer();
  }

  void use_description(const std::string& text) {
    std::string error;
    ASSERT_EQ(level_parse(text, &level, &error), 1) << error;
    common_file = common_tile_file_bytes(level);
    std::vector<uint8_t> packed;
    ASSERT_EQ(level_pack_file(level_file_bytes(level), 1, &packed), 1);
    folder.write("LEVEL1.DAT", packed);
    ASSERT_EQ(level_pack_file(backdrop_picture_bytes(), 0, &packed), 1);
    folder.write("BACKA.DAT", packed);
  }

  // game_top_loop for the level in `level_number` (AX = 0), up to the frame loop's first
  // call (update_dust_puffs, which ends the run).
  void start_level() {
    stub(UPDATE_DUST_PUFFS, [](StubContext& c) {
      c.s.ip = HARNESS_RETURN_IP;
      c.handled = 1;
    });
    set_ds_byte(LEVEL_NUMBER, 0);
    cpu.ax = 0;
    ASSERT_TRUE(run_from(GAME_TOP_LOOP, LEVEL_START_FRAMES));
  }

  // Everything the level start resets, filled with other values first.
  void dirty_the_level_state() {
    for (uint16_t at = SPRITE_OBJECTS; at < SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * SPRITE_OBJECT_COUNT; ++at) {
      set_ds_byte(at, JUNK);
    }
    set_ds_bytes(LEVEL_STATE_BLOCK, std::vector<uint8_t>(LEVEL_STATE_BLOCK_SIZE, JUNK));
    set_ds_bytes(SWARM_LIST, std::vector<uint8_t>(SWARM_COUNT * SWARM_RECORD_SIZE, JUNK));
    set_ds_bytes(SPARK_LIST, std::vector<uint8_t>(SPARK_COUNT * SPARK_RECORD_SIZE, JUNK));
    set_ds_bytes(MINION_LIST, std::vector<uint8_t>(MINION_LIST_SIZE, JUNK));
    set_ds_bytes(RAIN_PARTICLES, std::vector<uint8_t>(2 * RAIN_PARTICLE_COUNT, JUNK));
    set_ds_byte(ENERGY_HEARTS, 1);
    set_ds_word(BOSS9_SCRIPT_POS, JUNK_WORD);
    set_ds_word(DUST_PUFF_RING_PTR, JUNK_WORD);
    set_ds_word(RAIN_TIMER, JUNK_WORD);
    set_ds_word(RAIN_SCHEDULE_PTR, JUNK_WORD);
  }

  // What init_level leaves, whoever called it.
  void expect_the_level_state_reset(int level_number = 0) {
    for (uint16_t i = 0; i < LEVEL_STATE_BLOCK_SIZE; ++i) {
      ASSERT_EQ(ds_byte(uint16_t(LEVEL_STATE_BLOCK + i)), 0) << std::hex << LEVEL_STATE_BLOCK + i;
    }
    EXPECT_EQ(ds_byte(SPAWN_SIDE_TOGGLE), 0);
    EXPECT_EQ(ds_byte(ENERGY_HEARTS), 3);
    EXPECT_EQ(ds_word(BOSS9_SCRIPT_POS), 0xFFFF);
    EXPECT_EQ(ds_byte(PLAYER_ANIM_ID), 0);
    EXPECT_EQ(ds_word(DUST_PUFF_RING_PTR), DUST_PUFF_OBJECTS);
    EXPECT_EQ(ds_word(RAIN_SCHEDULE_PTR), RAIN_SCHEDULES + RAIN_ENTRY_SIZE * level_number)
        << "the level's schedule";
    EXPECT_EQ(ds_word(RAIN_TIMER), 0);
    for (int i = 0; i < SWARM_COUNT * SWARM_RECORD_SIZE / 2; ++i) {
      ASSERT_EQ(ds_word(uint16_t(SWARM_LIST + 2 * i)), SWARM_FREE) << i;
    }
    for (int i = 0; i < SPARK_COUNT * SPARK_RECORD_SIZE; ++i) ASSERT_EQ(ds_byte(uint16_t(SPARK_LIST + i)), 0xFF) << i;
    for (int i = 0; i < MINION_LIST_SIZE; ++i) ASSERT_EQ(ds_byte(uint16_t(MINION_LIST + i)), 0xFF) << i;
    for (int i = 0; i < RAIN_PARTICLE_COUNT; ++i) {
      const uint16_t word = ds_word(uint16_t(RAIN_PARTICLES + 2 * i));
      ASSERT_EQ(word >> 8, word & 0xFF) << "rain word " << i;
    }
    for (uint16_t i = 0; i < LEVEL_OBJECT_PART_SIZE; ++i) {
      ASSERT_EQ(ds_byte(uint16_t(LEVEL_OBJECT_PART + i)), ds_byte(uint16_t(LEVEL_BLOCK_PRISTINE + i)))
          << std::hex << LEVEL_OBJECT_PART + i;
    }
  }

  void expect_free_display_list() {
    for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) {
      const uint16_t record = uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot);
      ASSERT_EQ(ds_word(uint16_t(record + SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE) << slot;
      ASSERT_EQ(ds_byte(uint16_t(record + SPRITE_OBJECT_BLINK)), 0) << slot;
    }
    EXPECT_EQ(ds_word(PLAYER_X), ds_word(LEVEL_START_X));
    EXPECT_EQ(ds_word(PLAYER_Y), ds_word(LEVEL_START_Y));
  }

  // The map in the level's map segment against the level file's.
  testing::AssertionResult map_as_in_the_file() const {
    const uint16_t map = ds_word(MAP_SEGMENT);
    for (int row = 0; row < level.rows; ++row) {
      for (int column = 0; column < MAP_COLUMNS; ++column) {
        const uint8_t seen = mem_read_byte(map, uint16_t(row * MAP_COLUMNS + column));
        if (seen != level.map[size_t(row * MAP_COLUMNS + column)]) {
          return testing::AssertionFailure() << "map row " << row << ", column " << column << " holds "
                                             << int(seen);
        }
      }
    }
    return testing::AssertionSuccess();
  }

  // The play area as the map, the tiles and the backdrop make it for the camera now.
  testing::AssertionResult play_area_shows_the_map(const FrameImage& image) const {
    const int camera_x = ds_word(CAMERA_X), camera_y = ds_word(CAMERA_Y);
    for (int line = 0; line < PLAY_AREA_LINES; ++line) {
      for (int x = 0; x < 320; ++x) {
        const int tile = level.map[size_t((camera_y + line / 16) * MAP_COLUMNS + camera_x + x / 16)];
        const uint16_t index = level.tile_index[size_t(tile)];
        const std::vector<uint8_t>& graphic = index < FIRST_COMMON_GRAPHIC
                                                  ? level.own_graphics[index]
                                                  : level.common_graphics[index - FIRST_COMMON_GRAPHIC];
        const int own = level_tile_pixel(graphic, x % 16, line % 16);
        const int expected = own != 0 ? own : backdrop_pixel(x, line);
        if (colour_at(image, x, line) != expected) {
          return testing::AssertionFailure() << "(" << x << ", " << line << ") shows "
                                             << colour_at(image, x, line) << ", not " << expected
                                             << " (camera " << camera_x << ", " << camera_y << ")";
        }
      }
    }
    return testing::AssertionSuccess();
  }
};

// The level start through game_top_loop, up to the frame loop: the display list empty but
// for the player at the level's start point, the per-level block zero, the effect lists
// empty, the rain particles drawn, the level block as the file has it and the map too (its
// block rectangles in place), and the first picture of the level on screen.
TEST_F(LevelStartTest, TheTopLoopStartsTheLevel) {
  dirty_the_level_state();
  start_level();
  expect_free_display_list();
  EXPECT_EQ(ds_word(PLAYER_X), NEAR_START_X);
  EXPECT_EQ(ds_word(PLAYER_Y), NEAR_START_Y);
  expect_the_level_state_reset();
  EXPECT_TRUE(map_as_in_the_file());
  // The start lies in the camera's resting band: the view stays at the map's corner.
  EXPECT_EQ(ds_word(CAMERA_X), 0);
  EXPECT_EQ(ds_word(CAMERA_Y), 0);
  EXPECT_EQ(cs_byte(CAMERA_JUMP_MODE), 0);
  const FrameImage image = shown_picture();
  EXPECT_TRUE(play_area_shows_the_map(image));
  write_picture(image, "level_start");
}

// A start far from the map's corner: the forced camera follows the feet down to view row 9
// and the player's column to view column 19 in whole tiles, and the level start's ten
// scrolls to the right add the look-ahead: camera_x 21, camera_y 11.
TEST_F(LevelStartTest, TheForcedCameraBringsTheViewToAFarStart) {
  use_description(level_text() + "start " + std::to_string(FAR_START_X) + " " +
                  std::to_string(FAR_START_Y) + "\n");
  start_level();
  EXPECT_EQ(ds_word(PLAYER_X), FAR_START_X);
  EXPECT_EQ(ds_word(CAMERA_X), 21);
  EXPECT_EQ(ds_word(CAMERA_Y), 11);
  EXPECT_EQ(ds_byte(FINE_SCROLL_Y), 0);
  EXPECT_EQ(ds_byte(CAMERA_H_SCROLL_STATE), 0);
  EXPECT_EQ(ds_byte(CAMERA_V_SCROLLING), 0);
  EXPECT_EQ(ds_word(CAMERA_TARGET_ROW), 9) << "the resting row the forced camera chose";
  EXPECT_EQ(cs_byte(CAMERA_JUMP_MODE), 0);
  const FrameImage image = shown_picture();
  EXPECT_TRUE(play_area_shows_the_map(image));
  write_picture(image, "level_start_far");
}

// init_level as a restart after play runs it: the moved map rectangles back from the patch
// list, the object part from the pristine copy, the per-level block and the lists reset,
// every register kept. Each rain word holds the second of two random bytes in both halves.
TEST_F(LevelStartTest, ARestartPutsTheLevelBack) {
  ASSERT_TRUE(set_mode());
  cpu.ax = 0xFF00;
  call_routine(LOAD_LEVEL, 300);
  ASSERT_TRUE(map_as_in_the_file());
  // Play: the blocks moved (their rectangles hold other tiles), the level's objects and
  // flags changed, every variable used.
  const uint16_t map = ds_word(MAP_SEGMENT);
  for (const Rectangle& r : PATCHES) {
    for (int row = r.row; row < r.row + r.rows; ++row) {
      for (int column = r.column; column < r.column + r.columns; ++column) {
        mem_write_byte(map, uint16_t(row * MAP_COLUMNS + column), 0x77);
      }
    }
  }
  set_ds_word(RIGHT_SCROLL_LIMIT, 236);
  set_ds_byte(LEVEL_FLAGS, LEVEL_FLAG_AUTO_SCROLL);
  set_ds_word(PLATFORM_LIST + PLATFORM_X, 999);
  set_ds_byte(LEVEL_OBJECT_PART, JUNK);
  set_ds_byte(uint16_t(LEVEL_OBJECT_PART + LEVEL_OBJECT_PART_SIZE - 1), JUNK);
  dirty_the_level_state();
  for (uint16_t at : AFTER_THE_LISTS) set_ds_byte(at, GUARD);
  set_ds_byte(LEVEL_NUMBER, 3);  // the rain schedule of level 3
  const std::vector<uint8_t> random_state = {ds_byte(RANDOM_S0), ds_byte(RANDOM_S1),
                                             ds_byte(RANDOM_S2), ds_byte(RANDOM_W),
                                             ds_byte(RANDOM_W + 1)};
  mark_registers();
  cpu.ds = 0x2468;
  call_routine(INIT_LEVEL, 40);
  EXPECT_TRUE(kept("ax bx cx dx si di bp es"));
  EXPECT_EQ(returned.ds, 0x2468);
  EXPECT_TRUE(map_as_in_the_file()) << "the moved rectangles back in the map";
  expect_the_level_state_reset(3);
  for (uint16_t at : AFTER_THE_LISTS) EXPECT_EQ(ds_byte(at), GUARD) << std::hex << at;
  expect_free_display_list();
  EXPECT_EQ(ds_word(RIGHT_SCROLL_LIMIT), 200);
  EXPECT_EQ(ds_byte(LEVEL_FLAGS), 0);
  EXPECT_EQ(ds_word(CAMERA_MEMO), CAMERA_MEMO_FORCE);
  // The rain from the generator's own sequence: the second byte of each pair.
  const std::vector<uint16_t> rain = [this] {
    std::vector<uint16_t> words;
    for (int i = 0; i < RAIN_PARTICLE_COUNT; ++i) words.push_back(ds_word(uint16_t(RAIN_PARTICLES + 2 * i)));
    return words;
  }();
  set_ds_bytes(RANDOM_S0, random_state);
  for (int i = 0; i < RAIN_PARTICLE_COUNT; ++i) {
    ASSERT_TRUE(call(GET_RANDOM_BYTE));
    ASSERT_TRUE(call(GET_RANDOM_BYTE));
    ASSERT_EQ(rain[size_t(i)], returned.ax * 0x0101) << "rain word " << i;
  }
}

// The patch list's edge values, which the loader never builds: a rows byte of 0 copies 256
// rows (the count is lowered before it is tested), all inside the map segment; a columns
// byte of 0 copies nothing while the rows still step.
TEST_F(LevelStartTest, PatchesOfNoRowsAndNoColumns) {
  constexpr uint16_t MAP = 0x4000, PATCHES_AT = 0x5000;
  for (uint32_t i = 0; i < 0x10000; ++i) mem_write_byte(MAP, uint16_t(i), 0x11);
  // 256 rows of column 5, the tiles 0-255 from the top; then 3 rows of no column at
  // row 2, column 9; then the end.
  std::vector<uint8_t> list = {0x05, 0x00, 0, 1};
  for (int i = 0; i < 256; ++i) list.push_back(uint8_t(i));
  list.insert(list.end(), {0x09, 0x02, 3, 0, 0xFF, 0xFF});
  for (size_t i = 0; i < list.size(); ++i) mem_write_byte(PATCHES_AT, uint16_t(i), list[i]);
  set_ds_word(MAP_SEGMENT, MAP);
  set_ds_word(LOAD_SEGMENT, PATCHES_AT);
  cpu.cx = 0;  // CH = 0, as the fill before the call leaves it
  call_routine(APPLY_MAP_PATCHES);
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  EXPECT_EQ(returned.es, called.es);
  EXPECT_EQ(returned.si, list.size() - 2) << "SI at the end word";
  int differences = 0;
  for (uint32_t i = 0; i < 0x10000; ++i) {
    const uint8_t expected = (i & 0xFF) == 5 ? uint8_t(i >> 8) : 0x11;
    differences += mem_read_byte(MAP, uint16_t(i)) != expected;
  }
  EXPECT_EQ(differences, 0);
}

// reset_sprite_objects alone: slots 1-115 cleared to zero, every sprite word free and every
// blink counter 0; slot 0 keeps its position and list fields; the player at the start point.
TEST_F(LevelStartTest, TheDisplayListEmptied) {
  for (uint16_t i = 0; i < SPRITE_OBJECT_SIZE * SPRITE_OBJECT_COUNT; ++i) {
    set_ds_byte(uint16_t(SPRITE_OBJECTS + i), uint8_t(i * 7 + 1));
  }
  set_ds_word(LEVEL_START_X, 1234);
  set_ds_word(LEVEL_START_Y, 567);
  const uint16_t after = uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * SPRITE_OBJECT_COUNT);
  set_ds_bytes(after, std::vector<uint8_t>(SPRITE_OBJECT_SIZE, GUARD));
  mark_registers();
  cpu.ds = 0x2468;
  call_routine(RESET_SPRITE_OBJECTS);
  EXPECT_TRUE(kept("bx si di"));
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  EXPECT_EQ(returned.es, DATA_SEGMENT);
  EXPECT_EQ(returned.ax, 567);
  EXPECT_EQ(returned.cx, 0);
  for (uint16_t i = 0; i < SPRITE_OBJECT_SIZE; ++i) {
    const bool freed = i == SPRITE_OBJECT_SPRITE_WORD || i == SPRITE_OBJECT_SPRITE_WORD + 1 ||
                       i == SPRITE_OBJECT_BLINK;
    if (!freed) {
      EXPECT_EQ(ds_byte(uint16_t(SPRITE_OBJECTS + i)), uint8_t(i * 7 + 1)) << "slot 0, byte " << i;
    }
  }
  expect_free_display_list();
  for (int slot = 1; slot < SPRITE_OBJECT_COUNT; ++slot) {
    for (uint16_t i = 0; i < SPRITE_OBJECT_SIZE; ++i) {
      const uint16_t at = uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot + i);
      if (i == SPRITE_OBJECT_SPRITE_WORD || i == SPRITE_OBJECT_SPRITE_WORD + 1) continue;
      if (slot == 1 && i < 4) continue;  // the player's position
      ASSERT_EQ(ds_byte(at), 0) << "slot " << slot << ", byte " << i;
    }
  }
  EXPECT_EQ(ds_word(PLAYER_X), 1234);
  for (uint16_t i = 0; i < SPRITE_OBJECT_SIZE; ++i) {
    EXPECT_EQ(ds_byte(uint16_t(after + i)), GUARD) << "the record after the list, byte " << i;
  }
}

}  // namespace
