// The bosses on a synthetic level, through the emulated VGA: the level-9 face painted into
// the tile ring (read back from the planes), and one picture of each boss composed by its
// own routines over the synthetic level, drawn by draw_objects, written as PNG files beside
// the playfield pictures (build/tests/game_tiles/pictures/boss_*.png).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "tests/game_bosses/boss_fixture.h"
#include "tests/game_sprites/sprite_install.h"
#include "tests/game_tiles/tile_test_support.h"
#include "tools/sprite_bank/sprite_bank.h"
#include "tools/tile_fixture/tile_fixture.h"

namespace {

// Runs the boss routines against emulated VGA planes and checks or saves what they paint. The two
// level-9 tests compare tile-ring cells with the map's tiles. The roaming and level-5 tests
// install synthetic sprites, paint a reference level on a page and let the boss routines fill the
// sprite slots. Sprites, level and slots must all be in place before draw_and_write, which draws
// the objects, reads back the shown play area and writes the picture.
constexpr int FACE_ROWS = 7;
constexpr int FACE_COLUMNS = 6;
constexpr int FACE_RING_COLUMN = 12;
// Faces lie side by side in the map, six columns each: face 0 starts at column 20, face 2 at 32
// and face 3 at 38.
constexpr int FACE_FIRST_MAP_COLUMN = 0x14;
constexpr int LINE_BYTES = 40;

class BossPictureTest : public TileHarness {
 protected:
  void SetUp() override {
    TileHarness::SetUp();
    place_view({0, 0, 0, 0});
    stub(PLAY_MUSIC);
    stub(PLAY_SOUND_EFFECT);
  }
  // The synthetic level of the view at (0, 0) on the page on screen.
  void paint_level() {
    const PlayArea level = reference_play_area({0, 0, 0, 0});
    for (int plane = 0; plane < 4; ++plane) {
      for (int line = 0; line < PLAY_LINES; ++line) {
        for (int byte = 0; byte < LINE_BYTES; ++byte) {
          uint8_t bits = 0;
          for (int x = 0; x < 8; ++x) {
            // Turns one colour number per pixel into four bit planes, leftmost pixel in bit 7: a
            // pixel of colour 5 at x 0 sets 0x80 in planes 0 and 2.
            if (level[size_t(line) * PLAY_WIDTH + 8 * byte + x] & (1 << plane)) bits = uint8_t(bits | (0x80 >> x));
          }
          vga.planes[plane][PAGE_0 + LINE_BYTES * line + byte] = bits;
        }
      }
    }
    set_ds_word(DRAW_PAGE, PAGE_0);
  }
  // Sprites of our own for the numbers the bosses show.
  void boss_sprites(const std::vector<int>& numbers) {
    std::vector<NumberedSprite> sprites;
    int seed = 1;
    // Each sprite gets its own seed; the bar sprite is appended for every caller, with the next
    // one.
    for (const int n : numbers) sprites.push_back({n, synthetic_sprite(24, 20, 12, 20, seed++)});
    sprites.push_back({BOSS_BAR_SPRITE, synthetic_sprite(4, 8, 0, 8, seed)});
    install_numbered_sprites(sprites, SPRITE_TEST_SEGMENT);
  }
  void draw_and_write(const char* name) {
    cpu.ds = DATA_SEGMENT;
    call_routine(DRAW_OBJECTS);
    FrameImage image;
    shown_play_area(&image);
    write_tile_picture(image, name);
  }
  std::vector<uint8_t> tile_colours(int t) const {
    std::vector<uint8_t> colours(TILE_SIZE * TILE_SIZE);
    for (int y = 0; y < TILE_SIZE; ++y) {
      for (int x = 0; x < TILE_SIZE; ++x) colours[size_t(y) * TILE_SIZE + x] = tile_pixel(t, x, y);
    }
    return colours;
  }
};

TEST_F(BossPictureTest, TheLevel9FaceIsCopiedFromTheMapsTilesIntoRingRows0To6Columns12To17) {
  for (const int face : {0, 2, 3}) {
    SCOPED_TRACE(face);
    std::vector<uint8_t> before[4];
    for (int plane = 0; plane < 4; ++plane) {
      // Taken anew for each face, because the ring still holds the face painted before.
      before[plane].assign(&vga.planes[plane][TILE_RING], &vga.planes[plane][TILE_RING_END]);
    }
    cpu.ax = uint16_t(face);
    cpu.es = VIDEO_SEGMENT;
    call_routine(DRAW_LEVEL9_BOSS_FACE);
    EXPECT_EQ(vga.gc[GC_MODE] & 3, WRITE_MODE_1);
    for (int r = 0; r < FACE_ROWS; ++r) {
      for (int c = 0; c < FACE_COLUMNS; ++c) {
        const int t = map_tile(r, FACE_FIRST_MAP_COLUMN + FACE_COLUMNS * face + c);
        ASSERT_EQ(cell_colours(ring_cell(r, FACE_RING_COLUMN + c)), tile_colours(t)) << "cell " << r << ", " << c;
      }
    }
    // nothing else of the ring changed
    for (int plane = 0; plane < 4; ++plane) {
      for (int i = 0; i < TILE_RING_SIZE; ++i) {
        const int row = i / RING_ROW_BYTES;
        // A tile is two bytes wide on a 40-byte line: byte 23 of a line is column 11 and must be
        // unchanged, byte 24 is column 12 and, in the first seven rows, belongs to the face.
        const int column = (i % LINE_BYTES) / 2;
        if (row < FACE_ROWS && column >= FACE_RING_COLUMN && column < FACE_RING_COLUMN + FACE_COLUMNS) continue;
        ASSERT_EQ(vga.planes[plane][TILE_RING + i], before[plane][size_t(i)]) << "ring byte " << i;
      }
    }
  }
}

TEST_F(BossPictureTest, TheBeatenLevel9BossShowsFaceTwo) {
  // the whole ring from the map, then the boss's frame and the composition of the view
  call_routine(SET_WRITE_MODE1);
  for (int r = 0; r < RING_ROWS; ++r) {
    for (int c = 0; c < RING_COLUMNS; ++c) {
      cpu.ax = map_tile(r, c);
      cpu.di = uint16_t(RING_ROW_BYTES * r + 2 * c);
      cpu.ds = DATA_SEGMENT;
      call_routine(DRAW_TILE_AT_RING_OFFSET);
    }
  }
  set_ds_word(BOSS9_SCRIPT_POS, 0);
  // With no hit points left the update must choose face 2, whose map columns start at 0x14 + 12 =
  // 0x20.
  set_ds_word(BOSS9_HP, 0);
  cpu.ds = DATA_SEGMENT;
  call_routine(UPDATE_LEVEL9_BOSS);
  for (int r = 0; r < FACE_ROWS; ++r) {
    for (int c = 0; c < FACE_COLUMNS; ++c) {
      const int t = map_tile(r, FACE_FIRST_MAP_COLUMN + FACE_COLUMNS * 2 + c);
      ASSERT_EQ(cell_colours(ring_cell(r, FACE_RING_COLUMN + c)), tile_colours(t)) << "cell " << r << ", " << c;
    }
  }
  cpu.ds = DATA_SEGMENT;
  // The face check reads the ring itself; for the picture the view has to be composed and the
  // pages flipped before the shown area is read.
  call_routine(COMPOSE_PLAYFIELD);
  call_routine(FLIP_PAGES);
  FrameImage image;
  shown_play_area(&image);
  write_tile_picture(image, "boss_level9");
}

TEST_F(BossPictureTest, TheRoamingBossComposedOnTheLevel) {
  write_boss_body([this](uint16_t at, uint16_t value) { set_ds_word(at, value); },
                  [this](uint16_t at, uint8_t value) { set_ds_byte(at, value); });
  boss_sprites({BODY_SPRITE, PART_SPRITE + 1, PART_SPRITE + 2, PART_SPRITE + 3, PART_SPRITE + 4});
  paint_level();
  set_ds_byte(ROAMING_BOSS_FACING, 1);
  set_ds_byte(ROAMING_BOSS_SCRIPT_BYTE, 0x40);
  // Part 0 stands at (150, 140); facing right with the bob, part 1 comes out at (140, 122).
  set_ds_word(BOSS_PART_TRIPLES, 150);
  set_ds_word(BOSS_PART_TRIPLES + 2, 140);
  cpu.si = BOSS_FRAME_TABLE;
  call_routine(COMPOSE_BOSS_FRAME);
  cpu.cx = 6;
  call_routine(SHOW_BOSS_HEALTH_BAR);
  for (int n = 103; n <= 107; ++n) set_ds_byte(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * n + SPRITE_OBJECT_BLINK), 0);
  draw_and_write("boss_roaming");
  EXPECT_TRUE(ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * 103 + 4)) & SPRITE_WORD_DRAWN);
}

TEST_F(BossPictureTest, TheLevel5BossComposedOnTheLevel) {
  // key frames of our own: the five parts in a row over the level's floor, a minion above
  for (int f = 0; f < 4; ++f) {
    auto triple = [this](uint16_t at, int part) {
      // The parts run from left to right at x 60, 110, 160, 210 and 260, the odd ones 20 lines
      // lower.
      set_ds_word(at, uint16_t(60 + 50 * part));
      set_ds_word(uint16_t(at + 2), uint16_t(part % 2 ? 150 : 130));
      set_ds_word(uint16_t(at + 4), uint16_t(BODY_SPRITE + part));
    };
    // Group 0 has three frames of one triple, the other groups four frames of two, with the higher
    // part number stored first.
    if (f < 3) triple(uint16_t(BOSS5_GROUP0_FRAMES + 6 * f), 0);
    triple(uint16_t(BOSS5_GROUP1_FRAMES + 12 * f), 2);
    triple(uint16_t(BOSS5_GROUP1_FRAMES + 12 * f + 6), 1);
    triple(uint16_t(BOSS5_GROUP2_FRAMES + 12 * f), 4);
    triple(uint16_t(BOSS5_GROUP2_FRAMES + 12 * f + 6), 3);
  }
  // The minion needs two sprites: its sideways speed grows from 0x10 to 0x14 in the update, and a
  // step to the right shows 0x1B4 instead of 0x1B3.
  boss_sprites({BODY_SPRITE, BODY_SPRITE + 1, BODY_SPRITE + 2, BODY_SPRITE + 3, BODY_SPRITE + 4, 0x1B3, 0x1B4});
  paint_level();
  for (int i = 0; i < MINION_LIST_SIZE; ++i) set_ds_byte(uint16_t(MINION_LIST + i), 0xFF);
  const uint16_t minion[] = {200, 40, 0x1B3, 0x10, 0x10, 4};
  // Five words and a byte fill the 11-byte record; the 0xFF fill above leaves the other records
  // free.
  for (int i = 0; i < 5; ++i) set_ds_word(uint16_t(MINION_LIST + 2 * i), minion[i]);
  set_ds_byte(uint16_t(MINION_LIST + 10), uint8_t(minion[5]));
  set_ds_word(BOSS5_PHASE, 0);
  set_ds_byte(BOSS5_FLASH_TIMER, 0);
  set_ds_byte(BOSS5_DROP_TIMER, 0x50);
  set_ds_bytes(BOSS5_PART_FRAMES, {0, 1, 2});
  set_ds_word(PLAYER_X, 20);
  set_ds_word(PLAYER_Y, 100);
  // Not a multiple of four, so group 0 keeps its frame.
  set_ds_word(FRAME_COUNTER, 1);
  set_ds_byte(DEATH_COUNTDOWN, 0);
  cpu.ds = DATA_SEGMENT;
  call_routine(UPDATE_LEVEL5_BOSS);
  // Slots 98-102 are the minions, 103-107 the parts and 108-115 the health bar.
  for (int n = 98; n <= 115; ++n) set_ds_byte(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * n + SPRITE_OBJECT_BLINK), 0);
  draw_and_write("boss_level5");
  for (int n = 103; n <= 107; ++n) {
    EXPECT_TRUE(ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * n + 4)) & SPRITE_WORD_DRAWN) << n;
  }
}

}  // namespace
