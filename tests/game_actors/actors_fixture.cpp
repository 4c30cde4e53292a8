// The item tests' fixture (actors_fixture.h).
#include "tests/game_actors/actors_fixture.h"

#include <algorithm>

#include "cpu/memory.h"
#include "game/actors/item_records.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/level/level_file.h"
#include "game/memory_picture.h"
#include "pc/ports.h"
#include "pc/vga/vga.h"
#include "tests/game_sprites/sprite_fixture.h"
#include "tools/level_maker/level_maker.h"
#include "tools/sprite_bank/sprite_bank.h"

namespace {

constexpr int ITEM_SPRITE_SIZE = 8;
constexpr int TILE_PIXELS = 16;

}  // namespace

// Runs before each test and again from restart(). It ends by loading a level, so that a test that
// asks for none still has a map, a tile cache and a level block; a later use_level replaces them.
void ActorsTest::SetUp() {
  VideoHarness::SetUp();
  ASSERT_TRUE(set_mode());
  std::vector<SyntheticSprite> sprites;
  for (int n = 0; n < ITEM_SPRITES; ++n) {
    sprites.push_back(synthetic_sprite(ITEM_SPRITE_SIZE, ITEM_SPRITE_SIZE, ITEM_SPRITE_SIZE / 2,
                                       ITEM_SPRITE_SIZE, n));
  }
  install_synthetic_sprites(sprites);
  // thrown_items tells a record in use by its sprite word alone, so each record has to start free
  // or a leftover would be counted as a thrown item.
  for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) {
    set_ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot + SPRITE_OBJECT_SPRITE_WORD), SPRITE_WORD_FREE);
  }
  set_ds_word(DUST_PUFF_RING_PTR, DUST_PUFF_LAST);
  // The game's routines find the map through this word, while use_level and map_at address
  // ACTORS_MAP_SEGMENT directly: the two have to agree.
  set_ds_word(MAP_SEGMENT, ACTORS_MAP_SEGMENT);
  view(0, 0);
  use_level("");
}

// The ASSERT lines return from this function alone. After a description that does not parse, the
// failure is recorded, the level loaded before stays in place and the caller runs on.
void ActorsTest::use_level(const std::string& description) {
  LevelDescription level;
  std::string error;
  ASSERT_EQ(level_parse(description, &level, &error), 1) << error;
  set_ds_bytes(LEVEL_BLOCK, level.level_block);
  for (size_t i = 0; i < level.map.size(); ++i) mem_write_byte(ACTORS_MAP_SEGMENT, uint16_t(i), level.map[i]);
  set_ds_byte(MAP_ROWS, uint8_t(level.rows));
  // The tile cache as the level loader fills it: tile t's graphic at 32 * t, plane by plane.
  tile_graphics.assign(256, std::vector<uint8_t>(TILE_GRAPHIC_SIZE, 0));
  // A tile's index selects from two lists: below FIRST_COMMON_GRAPHIC it counts into the level's
  // own graphics, from there on into the common ones, so an index equal to FIRST_COMMON_GRAPHIC
  // means common graphic 0. An index past the end of its list leaves the tile all zero.
  for (int t = 0; t < 256; ++t) {
    const uint16_t v = level.tile_index[size_t(t)];
    if (v < FIRST_COMMON_GRAPHIC && v < level.own_graphics.size()) tile_graphics[size_t(t)] = level.own_graphics[v];
    if (v >= FIRST_COMMON_GRAPHIC && v - FIRST_COMMON_GRAPHIC < int(level.common_graphics.size())) {
      tile_graphics[size_t(t)] = level.common_graphics[v - FIRST_COMMON_GRAPHIC];
    }
    for (int plane = 0; plane < 4; ++plane) {
      std::copy_n(tile_graphics[size_t(t)].begin() + plane * TILE_GRAPHIC_PLANE_SIZE, TILE_GRAPHIC_PLANE_SIZE,
                  &vga.planes[plane][TILE_CACHE + TILE_CACHE_SLOT_SIZE * t]);
    }
  }
  // This has to come last: it puts the block tiles into the map, and the copy of level.map above
  // would overwrite them.
  ASSERT_TRUE(call(PLACE_ITEM_TILES));
}

void ActorsTest::view(int camera_x, int camera_y) {
  set_ds_word(CAMERA_X, uint16_t(camera_x));
  set_ds_word(CAMERA_Y, uint16_t(camera_y));
  set_ds_byte(FINE_SCROLL_Y, 0);
}

uint16_t ActorsTest::bouncing_item(int n) {
  return uint16_t(BOUNCING_ITEM_OBJECTS + SPRITE_OBJECT_SIZE * n);
}

// Speeds and timer lie in memory as plain words and are read back as signed: FFD0h becomes -30h. A
// free record is read like any other.
ThrownItem ActorsTest::item_at(int n) const {
  const uint16_t at = bouncing_item(n);
  ThrownItem item;
  item.x = ds_word(uint16_t(at + SPRITE_OBJECT_X));
  item.y = ds_word(uint16_t(at + SPRITE_OBJECT_Y));
  item.sprite = ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD));
  item.vx = int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VX)));
  item.vy = int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_VY)));
  item.timer = int16_t(ds_word(uint16_t(at + BOUNCING_ITEM_TIMER)));
  item.placement = ds_word(uint16_t(at + BOUNCING_ITEM_PLACEMENT));
  item.blink = ds_byte(uint16_t(at + SPRITE_OBJECT_BLINK));
  return item;
}

// The result is packed, so an index into it is not a record number: with records 0 and 31 in use,
// items[1] is record 31.
std::vector<ThrownItem> ActorsTest::thrown_items() const {
  std::vector<ThrownItem> items;
  for (int n = 0; n < BOUNCING_ITEM_COUNT; ++n) {
    if (item_at(n).sprite != SPRITE_WORD_FREE) items.push_back(item_at(n));
  }
  return items;
}

void ActorsTest::put_item(int n, const ThrownItem& item) {
  const uint16_t at = bouncing_item(n);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_X), item.x);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_Y), item.y);
  set_ds_word(uint16_t(at + SPRITE_OBJECT_SPRITE_WORD), item.sprite);
  set_ds_word(uint16_t(at + BOUNCING_ITEM_VX), uint16_t(item.vx));
  set_ds_word(uint16_t(at + BOUNCING_ITEM_VY), uint16_t(item.vy));
  set_ds_word(uint16_t(at + BOUNCING_ITEM_TIMER), uint16_t(item.timer));
  set_ds_word(uint16_t(at + BOUNCING_ITEM_PLACEMENT), item.placement);
  set_ds_byte(uint16_t(at + SPRITE_OBJECT_BLINK), item.blink);
}

void ActorsTest::draw() { ASSERT_TRUE(call(DRAW_OBJECTS)); }

uint8_t ActorsTest::map_at(int row, int column) {
  return mem_read_byte(ACTORS_MAP_SEGMENT, uint16_t(row * MAP_COLUMNS + column));
}

uint16_t ActorsTest::dust_puff_record() const { return ds_word(DUST_PUFF_RING_PTR); }

// Writes the planes directly, whatever the VGA's registers hold. With 55h each odd pixel reads as
// colour 15 and each even one as 0, which shows the cells that a routine left undrawn.
void ActorsTest::fill_ring(uint8_t value) {
  for (int plane = 0; plane < 4; ++plane) {
    std::fill(&vga.planes[plane][TILE_RING], &vga.planes[plane][TILE_RING_END], value);
  }
}

// r and c count cells of the ring, not of the map: a caller reduces map cell (5, 30) to (5 % 12,
// 30 % 20) = (5, 10). The graphics mode and the read plane are left changed, with plane 3 selected
// at the end.
std::vector<uint8_t> ActorsTest::ring_cell_through_vga(int r, int c) {
  std::vector<uint8_t> colours(TILE_PIXELS * TILE_PIXELS, 0);
  const uint16_t cell = uint16_t(TILE_RING + RING_ROW_BYTES * r + 2 * c);
  io_port_out(VGA_GRAPHICS_INDEX, GC_MODE);
  io_port_out(VGA_GRAPHICS_INDEX + 1, WRITE_MODE_0);
  for (int plane = 0; plane < 4; ++plane) {
    io_port_out(VGA_GRAPHICS_INDEX, GC_READ_MAP_SELECT);
    io_port_out(VGA_GRAPHICS_INDEX + 1, uint8_t(plane));
    for (int y = 0; y < TILE_PIXELS; ++y) {
      for (int x = 0; x < TILE_PIXELS; ++x) {
        const uint8_t byte = mem_read_byte(VIDEO_SEGMENT, uint16_t(cell + BYTES_PER_LINE * y + x / 8));
        // Bit 7 is the leftmost of a byte's 8 pixels, so x = 9 is mask 40h of the second byte.
        // Plane p supplies bit p of the colour: a pixel set in planes 0 and 2 has colour 5.
        if (byte & (0x80 >> (x % 8))) colours[size_t(y) * TILE_PIXELS + x] |= uint8_t(1 << plane);
      }
    }
  }
  return colours;
}

// Taken from the copy that use_level kept, not from video memory, so that comparing it with
// ring_cell_through_vga also checks the tile cache and the drawing.
std::vector<uint8_t> ActorsTest::tile_colours(int t) const {
  std::vector<uint8_t> colours(TILE_PIXELS * TILE_PIXELS, 0);
  for (int y = 0; y < TILE_PIXELS; ++y) {
    for (int x = 0; x < TILE_PIXELS; ++x) {
      colours[size_t(y) * TILE_PIXELS + x] = uint8_t(level_tile_pixel(tile_graphics[size_t(t)], x, y));
    }
  }
  return colours;
}
