// Where the synthetic game puts its data: the image's own tables (the level palettes, the
// rain schedules, the slow step table) and its stack lie in free room of the data segment,
// off every area the game's routines own; the front end's texts, palettes, scripts and
// tables lie at their places without running into one another or into the image's own, and
// so do the player's, the enemies' and the levels' tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/memory_picture.h"
#include "tools/game_image/front_end_files.h"
#include "tools/game_image/game_data.h"
#include "tools/game_image/game_image.h"

namespace {

constexpr uint16_t LEVELS = 16;
constexpr uint16_t DAC_PALETTE16_BYTES = 48;
constexpr uint16_t SPRITE_POINTER_ENTRIES = 464;
constexpr uint16_t ENEMY_AND_BOSS_SCRATCH = 0xA30E, ENEMY_AND_BOSS_SCRATCH_END = 0xA51B;
constexpr uint16_t LEVEL_BLOCK_PRISTINE_END = 0xA2A8;

struct Area {
  std::string name;
  uint32_t from = 0, to = 0;  // [from, to)
};

Area area(const std::string& name, uint32_t from, uint32_t size) { return Area{name, from, from + size}; }

int overlap(const Area& a, const Area& b) { return a.from < b.to && b.from < a.to; }

std::vector<Area> image_tables() {
  return {area("level palettes", GAME_IMAGE_LEVEL_PALETTES, LEVELS * DAC_PALETTE16_BYTES),
          area("rain schedules", GAME_IMAGE_RAIN_SCHEDULES, LEVELS * RAIN_ENTRY_SIZE),
          area("slow step table", GAME_IMAGE_SLOW_SCROLL_TABLE, GAME_IMAGE_SCROLL_STEPS),
          area("stack", GAME_IMAGE_STACK_BOTTOM, GAME_IMAGE_STACK_TOP - GAME_IMAGE_STACK_BOTTOM)};
}

std::vector<Area> game_areas() {
  return {area("sprite objects", SPRITE_OBJECTS, SPRITE_OBJECT_COUNT * SPRITE_OBJECT_SIZE),
          area("sprite offsets", SPRITE_DATA_OFFSET_TABLE, 2 * SPRITE_POINTER_ENTRIES),
          area("sprite segments", SPRITE_DATA_SEGMENT_TABLE, 2 * SPRITE_POINTER_ENTRIES),
          area("tile frame tables", TILE_FRAME_TABLES, TILE_FRAME_TABLES_END - TILE_FRAME_TABLES),
          area("level block and its pristine copy", LEVEL_BLOCK, LEVEL_BLOCK_PRISTINE_END - LEVEL_BLOCK),
          area("enemy and boss state", ENEMY_AND_BOSS_SCRATCH, ENEMY_AND_BOSS_SCRATCH_END - ENEMY_AND_BOSS_SCRATCH),
          area("enemy frame and animation tables (to the companion's script)", SUBSTITUTE_FRAME_TABLE, COMPANION_SCRIPT - SUBSTITUTE_FRAME_TABLE),
          area("menu and password state", PASSWORD_FIELD, DATA_SEGMENT_SIZE - PASSWORD_FIELD)};
}

TEST(ImageLayout, TheImagesOwnTablesAndStackLieInFreeRoom) {
  const std::vector<Area> own = image_tables();
  for (size_t i = 0; i < own.size(); ++i) {
    for (const Area& game : game_areas()) EXPECT_FALSE(overlap(own[i], game)) << own[i].name << " on " << game.name;
    for (size_t j = i + 1; j < own.size(); ++j) EXPECT_FALSE(overlap(own[i], own[j])) << own[i].name << " on " << own[j].name;
  }
}

TEST(ImageLayout, TheFrontEndsDataLiesApart) {
  const std::vector<DataSegmentBytes> parts = game_image_front_end_data();
  std::vector<Area> areas;
  for (const DataSegmentBytes& part : parts) areas.push_back(area(std::to_string(part.offset), part.offset, uint32_t(part.bytes.size())));
  for (size_t i = 0; i < areas.size(); ++i) {
    EXPECT_LE(areas[i].to, DATA_SEGMENT_SIZE) << "the part at " << areas[i].name;
    for (const Area& own : image_tables()) EXPECT_FALSE(overlap(areas[i], own)) << "the part at " << areas[i].name << " on " << own.name;
    for (size_t j = i + 1; j < areas.size(); ++j) {
      EXPECT_FALSE(overlap(areas[i], areas[j])) << "the parts at " << areas[i].name << " and " << areas[j].name;
    }
  }
}

// The player's and the enemies' tables and scripts lie apart from one another, from the
// front end's data and from the image's own tables.
TEST(ImageLayout, ThePlayersAndTheEnemiesTablesLieApart) {
  std::vector<Area> areas;
  for (const GameImageDataPatch& part : game_image_game_data()) {
    areas.push_back(area(std::to_string(part.offset), part.offset, uint32_t(part.bytes.size())));
  }
  for (size_t i = 0; i < areas.size(); ++i) {
    EXPECT_LE(areas[i].to, DATA_SEGMENT_SIZE) << "the table at " << areas[i].name;
    for (const Area& own : image_tables()) EXPECT_FALSE(overlap(areas[i], own)) << "the table at " << areas[i].name << " on " << own.name;
    for (const DataSegmentBytes& part : game_image_front_end_data()) {
      EXPECT_FALSE(overlap(areas[i], area("", part.offset, uint32_t(part.bytes.size()))))
          << "the table at " << areas[i].name << " on the front end's part at " << part.offset;
    }
    for (size_t j = i + 1; j < areas.size(); ++j) {
      EXPECT_FALSE(overlap(areas[i], areas[j])) << "the tables at " << areas[i].name << " and " << areas[j].name;
    }
  }
}

// The levels' own tables (the bosses' key frames, scripts and body, the secret levels) lie
// apart from one another, from the image's own tables, the front end's data and the player's
// and the enemies' tables.
TEST(ImageLayout, TheLevelsTablesLieApart) {
  std::vector<Area> others = image_tables();
  for (const DataSegmentBytes& part : game_image_front_end_data()) {
    others.push_back(area("the front end's part at " + std::to_string(part.offset), part.offset, uint32_t(part.bytes.size())));
  }
  for (const GameImageDataPatch& part : game_image_game_data()) {
    others.push_back(area("the game's table at " + std::to_string(part.offset), part.offset, uint32_t(part.bytes.size())));
  }
  std::vector<Area> areas;
  for (const GameImageDataPatch& part : game_image_levels_data()) {
    areas.push_back(area(std::to_string(part.offset), part.offset, uint32_t(part.bytes.size())));
  }
  ASSERT_FALSE(areas.empty());
  for (size_t i = 0; i < areas.size(); ++i) {
    EXPECT_LE(areas[i].to, DATA_SEGMENT_SIZE) << "the table at " << areas[i].name;
    for (const Area& other : others) EXPECT_FALSE(overlap(areas[i], other)) << "the table at " << areas[i].name << " on " << other.name;
    for (size_t j = i + 1; j < areas.size(); ++j) {
      EXPECT_FALSE(overlap(areas[i], areas[j])) << "the tables at " << areas[i].name << " and " << areas[j].name;
    }
  }
}

}  // namespace
