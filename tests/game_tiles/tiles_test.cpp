// Tile drawing: the three tile classes drawn from the tile cache and the backdrop, the
// ring origin, the see-through refresh and the foreground tiles over the sprites, checked
// by pixels through the emulated VGA.
#include <gtest/gtest.h>

#include <set>

#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "tests/game_sprites/sprite_fixture.h"
#include "tests/game_tiles/tile_test_support.h"
#include "tools/tile_fixture/tile_fixture.h"

namespace {

constexpr uint8_t OPAQUE_TILE = 0x21;
constexpr uint8_t DIAMOND_TILE = 0x3D;
constexpr uint8_t CHECKER_TILE = 0x4E;
constexpr uint8_t SEE_THROUGH_TILE = 0x5F;
constexpr uint8_t STALE = 0x55;

class TileDrawTest : public TileHarness {
 protected:
  // draw_tile of tile t at a video offset, the backdrop cursor at the cell behind
  // (backdrop line, byte column), registers marked.
  void draw(uint8_t t, uint16_t offset, int backdrop_line, int column) {
    set_ds_word(BACKDROP_CURSOR, uint16_t(BACKDROP_PICTURE + BYTES_PER_LINE * backdrop_line + column));
    mark_registers();
    cpu.ax = t;
    cpu.di = offset;
    cpu.ds = DATA_SEGMENT;
    call_routine(DRAW_TILE);
    EXPECT_EQ(returned.di, offset + 2);
    EXPECT_TRUE(kept("bx cx dx si es"));
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
  }
  void fill_ring(uint8_t value) {
    for (int plane = 0; plane < 4; ++plane) {
      std::fill(&vga.planes[plane][TILE_RING], &vga.planes[plane][TILE_RING_END], value);
    }
  }
};

// A cell of each class straight into the page on screen, at the backdrop cell behind it
// and, in the bottom row, with the fine offset 5: pixel for pixel the tile, its see-through
// pixels showing the backdrop.
TEST_F(TileDrawTest, EachClassDrawsTileOverBackdrop) {
  call_routine(SET_WRITE_MODE1);
  const uint8_t tiles[] = {OPAQUE_TILE, DIAMOND_TILE, CHECKER_TILE, SEE_THROUGH_TILE, 0x00, 0xFF};
  struct Placed {
    uint8_t t;
    int row, column, fine;
  };
  std::vector<Placed> placed;
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < 6; ++i) placed.push_back({tiles[i], 2 * row + 1, 3 * i + row, row == 2 ? 5 : 0});
  }
  for (const Placed& p : placed) {
    set_ds_byte(FINE_SCROLL_Y, uint8_t(p.fine));
    draw(p.t, uint16_t(PAGE_0 + RING_ROW_BYTES * p.row + 2 * p.column), 16 * p.row, 2 * p.column);
    if (tile_masks().classes[p.t] == TILE_CLASS_OPAQUE) {
      EXPECT_EQ(returned.ax, 32 * p.t);
      EXPECT_EQ(returned.bp, 38);
    }
  }
  EXPECT_EQ(vga.gc[GC_MODE] & 3, WRITE_MODE_1) << "write mode 1 left set";
  FrameImage image;
  const PlayArea seen = shown_play_area(&image);
  for (const Placed& p : placed) {
    const std::vector<uint8_t> want = expected_cell(p.t, 16 * p.row - p.fine, 2 * p.column);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(seen[size_t(16 * p.row + y) * PLAY_WIDTH + 16 * p.column + x], want[size_t(y) * 16 + x])
            << "tile " << int(p.t) << " at (" << x << ", " << y << ") of its cell";
      }
    }
  }
  write_tile_picture(image, "tiles");
}

// A see-through cell drawn across the ring's vertical wrap: each line past the ring's end
// goes to the ring's top; in byte column 0 a line lands exactly on the ring's end (5D40h),
// which is past it too.
TEST_F(TileDrawTest, BackdropCopyWrapsAtRingEnd) {
  call_routine(SET_WRITE_MODE1);
  for (const int column : {0, 6}) {
    fill_ring(STALE);
    const uint16_t start = uint16_t(TILE_RING_END - 4 * BYTES_PER_LINE + column);  // 4 lines before
    draw(SEE_THROUGH_TILE, start, 0, column);
    for (int y = 0; y < 16; ++y) {
      const uint16_t at = uint16_t(y < 4 ? start + BYTES_PER_LINE * y : start + BYTES_PER_LINE * y - TILE_RING_SIZE);
      for (int plane = 0; plane < 4; ++plane) {
        ASSERT_EQ(vga.planes[plane][at], vga.planes[plane][BACKDROP_PICTURE + BYTES_PER_LINE * y + column])
            << "column " << column << " line " << y;
      }
    }
    EXPECT_EQ(vga.planes[1][uint16_t(start + 4 * BYTES_PER_LINE)], 0) << "nothing past the ring, column " << column;
  }
}

TEST_F(TileDrawTest, RingOriginFromRingRowAndColumn) {
  struct Case {
    uint16_t row, column, origin;
  };
  const Case cases[] = {{0, 0, 0x3F40}, {1, 7, 0x41CE}, {11, 19, 0x3F40 + 11 * 640 + 38}, {6, 10, 0x3F40 + 6 * 640 + 20}};
  for (const Case& c : cases) {
    set_ds_word(RING_ROW, c.row);
    cpu.ax = c.column;
    cpu.ds = DATA_SEGMENT;
    call_routine(COMPUTE_RING_ORIGIN);
    EXPECT_EQ(returned.ax, c.origin) << c.row << " " << c.column;
    EXPECT_EQ(ds_word(RING_ORIGIN), c.origin);
  }
}

// draw_tile_at_ring_offset: map tile (25, 47) is always kept in ring cell (1, 7).
TEST_F(TileDrawTest, RingOffsetEntryDrawsIntoRingCell) {
  call_routine(SET_WRITE_MODE1);
  fill_ring(STALE);
  cpu.ax = OPAQUE_TILE;
  cpu.di = uint16_t((25 % 12) * 640 + (47 % 20) * 2);
  call_routine(DRAW_TILE_AT_RING_OFFSET);
  EXPECT_EQ(returned.di, 0x41CE + 2);
  EXPECT_EQ(cell_colours(0x41CE), expected_cell(OPAQUE_TILE, 0, 0));
  EXPECT_EQ(vga.planes[0][0x41CE - 1], STALE);
  EXPECT_EQ(vga.planes[0][0x41CE + 2], STALE);
}

class RefreshTest : public TileDrawTest {
 protected:
  const ViewPlace view = {23, 14, 6, 0};
  void SetUp() override {
    TileDrawTest::SetUp();
    place_view(view);
    fill_ring(STALE);
    // Attribute bits: 01h for every tile, 40h for tile 4Eh (not in every view).
    std::vector<uint8_t> attributes(256, 0x01);
    attributes[CHECKER_TILE] = 0x41;
    set_ds_bytes(TILE_ATTRIBUTE_TABLE, attributes);
  }
  void refresh() {
    mark_registers();
    cpu.ds = 0x1234;
    call_routine(REFRESH_TRANSPARENT_TILES);
    EXPECT_TRUE(kept("ax bx cx dx si di bp es"));
    EXPECT_EQ(returned.ds, 0x1234);
  }
  // 1 when every cell of the view is still stale.
  bool ring_untouched() const {
    for (int i = TILE_RING; i < TILE_RING_END; ++i) {
      if (vga.planes[2][i] != STALE) return false;
    }
    return true;
  }
};

// A forced pass redraws exactly the see-through cells of the view, each over the backdrop
// behind its view cell as the fine offset shows it, and recomputes the view flags.
TEST_F(RefreshTest, PassRedrawsSeeThroughCellsOnly) {
  set_ds_word(CAMERA_MEMO, CAMERA_MEMO_FORCE);
  set_ds_byte(TRANSPARENT_TILES_PRESENT, 1);
  set_ds_byte(VERTICAL_SCROLL_FLAG, 0);
  set_ds_byte(VIEW_ATTRIBUTE_BITS, 0x80);
  refresh();
  uint8_t attributes = 0;
  for (int vr = 0; vr < 12; ++vr) {
    for (int vc = 0; vc < 20; ++vc) {
      const uint8_t t = map_tile(view.camera_y + vr, view.camera_x + vc);
      attributes |= t == CHECKER_TILE ? 0x41 : 0x01;
      const uint16_t cell = ring_cell((view.camera_y + vr) % 12, (view.camera_x + vc) % 20);
      std::vector<uint8_t> seen = cell_colours(cell);
      if (tile_masks().classes[t] == TILE_CLASS_OPAQUE) {
        EXPECT_EQ(vga.planes[1][cell], STALE) << "opaque cell " << vr << " " << vc << " left alone";
        continue;
      }
      std::vector<uint8_t> want = expected_cell(t, 16 * vr - view.fine, 2 * vc);
      if (vr == 0) {
        // The lines above the screen come from the bytes before the backdrop: never shown.
        std::fill(seen.begin(), seen.begin() + 16 * view.fine, 0);
        std::fill(want.begin(), want.begin() + 16 * view.fine, 0);
      }
      EXPECT_EQ(seen, want) << vr << " " << vc;
    }
  }
  EXPECT_EQ(ds_byte(VIEW_ATTRIBUTE_BITS), attributes);
  EXPECT_EQ(ds_byte(TRANSPARENT_TILES_PRESENT), 1);
  EXPECT_EQ(ds_word(CAMERA_MEMO), view.camera_x);
  EXPECT_EQ(ds_word(uint16_t(CAMERA_MEMO + 2)), 0) << "the memo's second word is not reached";
}

// When a pass is made: the fine offset moved (always), the camera moved (only with a
// see-through tile in view); the memo takes camera_x, and camera_y only when x was equal.
TEST_F(RefreshTest, PassOnlyWhenViewMoved) {
  struct Case {
    uint8_t vertical_flag;
    uint16_t memo_x, memo_y;
    uint8_t present;
    bool pass;
    uint16_t memo_y_after;
  };
  const Case cases[] = {
      {0, 23, 14, 1, false, 14},  // nothing moved
      {0, 23, 13, 1, true, 14},   // camera_y moved
      {0, 22, 13, 1, true, 13},   // camera_x moved: y not compared, not stored
      {0, 22, 13, 0, false, 13},  // moved, but no see-through tile in view
      {3, 23, 14, 0, true, 14},   // the fine offset moved: the memo not touched
  };
  for (const Case& c : cases) {
    fill_ring(STALE);
    set_ds_byte(VERTICAL_SCROLL_FLAG, c.vertical_flag);
    set_ds_word(CAMERA_MEMO, c.memo_x);
    set_ds_word(uint16_t(CAMERA_MEMO + 2), c.memo_y);
    set_ds_byte(TRANSPARENT_TILES_PRESENT, c.present);
    refresh();
    EXPECT_EQ(!ring_untouched(), c.pass) << int(c.vertical_flag) << " " << c.memo_x << " " << c.memo_y;
    EXPECT_EQ(ds_word(CAMERA_MEMO), c.vertical_flag ? c.memo_x : 23);
    EXPECT_EQ(ds_word(uint16_t(CAMERA_MEMO + 2)), c.memo_y_after);
    if (c.pass) {
      EXPECT_EQ(ds_byte(VERTICAL_SCROLL_FLAG), 0);
    }
  }
}

// A pass over a view without see-through tiles switches the refresh off: later camera moves
// only update the memo.
TEST_F(RefreshTest, NoSeeThroughTileInViewStopsRefresh) {
  set_ds_bytes(TILE_CLASS_TABLE, std::vector<uint8_t>(256, TILE_CLASS_OPAQUE));
  set_ds_word(CAMERA_MEMO, CAMERA_MEMO_FORCE);
  set_ds_byte(TRANSPARENT_TILES_PRESENT, 1);
  refresh();
  EXPECT_EQ(ds_byte(TRANSPARENT_TILES_PRESENT), 0);
  EXPECT_TRUE(ring_untouched());
  set_ds_bytes(TILE_CLASS_TABLE, tile_masks().classes);
  set_ds_word(CAMERA_X, 24);
  refresh();
  EXPECT_TRUE(ring_untouched());
  EXPECT_EQ(ds_word(CAMERA_MEMO), 24);
}

class ForegroundTest : public TileHarness {
 protected:
  int camera_column = 0;  // camera_x of the view the cells are expected in

  void SetUp() override {
    TileHarness::SetUp();
    set_cs_word(SWITCH_FLAGS, SWITCH_FOREGROUND_TILES);
    set_ds_byte(VIEW_ATTRIBUTE_BITS, TILE_ATTRIBUTE_FOREGROUND);
    place_view({0, 0, 0, 0});
    // The composed picture the sprites were drawn over: the backdrop's pattern.
    for (int plane = 0; plane < 4; ++plane) {
      std::copy(&vga.planes[plane][BACKDROP_PICTURE], &vga.planes[plane][BACKDROP_PICTURE + 7040],
                &vga.planes[plane][PAGE_0]);
    }
    set_ds_word(DRAW_PAGE, PAGE_0);
  }
  void sprite(int slot, uint16_t x, uint16_t y, uint16_t word) {
    const uint16_t record = uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot);
    set_ds_word(record, x);
    set_ds_word(uint16_t(record + 2), y);
    set_ds_word(uint16_t(record + 4), word);
  }
  void foreground_tiles(uint8_t attribute) {
    set_ds_bytes(TILE_ATTRIBUTE_TABLE, std::vector<uint8_t>(256, attribute));
  }
  void overlay() {
    cpu.ds = DATA_SEGMENT;
    mark_registers();
    call_routine(OVERLAY_FOREGROUND_TILES);
    EXPECT_TRUE(kept("bp"));
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
  }
  // The backdrop's pattern the page starts with.
  static PlayArea backdrop_area() {
    PlayArea area(size_t(PLAY_WIDTH) * PLAY_LINES);
    for (int line = 0; line < PLAY_LINES; ++line) {
      for (int x = 0; x < PLAY_WIDTH; ++x) area[size_t(line) * PLAY_WIDTH + x] = backdrop_pixel(x, line);
    }
    return area;
  }
  // The page with the foreground graphics of the given cells (view row, view column) drawn
  // over `under` (the backdrop's pattern when empty).
  PlayArea expected(const std::vector<std::pair<int, int>>& cells, int extra_line = 0, PlayArea under = {}) {
    PlayArea area = under.empty() ? backdrop_area() : under;
    for (const auto& [vr, vc] : cells) {
      const int g = map_tile(vr, camera_column + vc) % FOREGROUND_GRAPHICS;
      // A view column of 20 is one page line down at byte column 0.
      const int x0 = vc == 20 ? 0 : 16 * vc;
      const int y0 = 16 * vr + (vc == 20 ? 1 + extra_line : 0);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          const uint8_t colour = foreground_pixel(g, x, y);
          if (colour) area[size_t(y0 + y) * PLAY_WIDTH + x0 + x] = colour;
        }
      }
    }
    return area;
  }
};

// Sprites drawn this frame get the foreground tiles of the four columns around them, three
// tile rows up from their feet, or four when the feet are inside a tile row; a free slot,
// a slot not drawn this frame and a sprite whose lowest row is view row 11 get none.
TEST_F(ForegroundTest, TilesAroundDrawnSpritesOverThem) {
  foreground_tiles(TILE_ATTRIBUTE_FOREGROUND);
  sprite(1, 100, 80, 0x2005);   // feet on a row boundary: rows 2-4, columns 4-7
  sprite(3, 200, 161, 0x2006);  // rows 7-10, columns 10-13
  sprite(5, 40, 185, 0x2007);   // lowest row 11: nothing
  sprite(7, 260, 40, 0x0005);   // not drawn this frame
  overlay();
  std::vector<std::pair<int, int>> cells;
  for (int r = 2; r <= 4; ++r) {
    for (int c = 4; c <= 7; ++c) cells.push_back({r, c});
  }
  for (int r = 7; r <= 9; ++r) {  // row 10 starts on page line 160: never drawn
    for (int c = 10; c <= 13; ++c) cells.push_back({r, c});
  }
  FrameImage image;
  EXPECT_TRUE(same_play_area(shown_play_area(&image), expected(cells)));
  write_tile_picture(image, "foreground");
  EXPECT_EQ(vga.gc[GC_MODE] & 3, WRITE_MODE_0);
  EXPECT_EQ(vga.gc[GC_DATA_ROTATE], ROTATE_NONE_REPLACE);
}

// A frame's end: draw_objects draws the sprites over the composed picture and marks the
// slots it drew, then the foreground tiles around those sprites go over them: a coloured
// foreground pixel covers the sprite, the sprite shows through the see-through ones.
TEST_F(ForegroundTest, ForegroundTilesCoverSpritesDrawObjectsDrew) {
  const std::vector<SyntheticSprite> set = synthetic_sprite_set();
  install_synthetic_sprites(set);
  foreground_tiles(TILE_ATTRIBUTE_FOREGROUND);
  struct Placed {
    int slot, sprite, left, top;
  };
  // A 32x20 sprite with its feet at (88, 64): tile rows 1-3, columns 3-6; a 24x16 one at
  // (202, 128): rows 5-7, columns 10-13.
  const Placed placed[] = {{1, 4, 72, 44}, {3, 2, 190, 112}};
  // A black page, so that the picture shows the sprites plainly.
  for (int plane = 0; plane < 4; ++plane) std::fill(&vga.planes[plane][PAGE_0], &vga.planes[plane][PAGE_0 + PLAY_LINES * BYTES_PER_LINE], 0);
  const PlayArea page(size_t(PLAY_WIDTH) * PLAY_LINES, 0);
  PlayArea under = page;
  for (const Placed& p : placed) {
    const SyntheticSprite& shape = set[size_t(p.sprite)];
    sprite(p.slot, uint16_t(p.left + shape.x_hotspot), uint16_t(p.top + shape.y_hotspot), uint16_t(p.sprite));
    set_ds_byte(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * p.slot + SPRITE_OBJECT_BLINK), 0);
    for (int y = 0; y < shape.height; ++y) {
      for (int x = 0; x < shape.width; ++x) {
        if (shape.at(x, y)) under[size_t(p.top + y) * PLAY_WIDTH + p.left + x] = shape.at(x, y);
      }
    }
  }
  cpu.ds = DATA_SEGMENT;
  call_routine(DRAW_OBJECTS);
  for (const Placed& p : placed) {
    EXPECT_TRUE(ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * p.slot + 4)) & SPRITE_WORD_DRAWN) << p.slot;
  }
  EXPECT_TRUE(same_play_area(shown_play_area(), under)) << "the sprites before the overlay";
  overlay();
  std::vector<std::pair<int, int>> cells;
  for (int r = 1; r <= 3; ++r) {
    for (int c = 3; c <= 6; ++c) cells.push_back({r, c});
  }
  for (int r = 5; r <= 7; ++r) {
    for (int c = 10; c <= 13; ++c) cells.push_back({r, c});
  }
  const PlayArea want = expected(cells, 0, under);
  FrameImage image;
  EXPECT_TRUE(same_play_area(shown_play_area(&image), want));
  write_tile_picture(image, "foreground_sprites");
  // Both sides are seen: sprite pixels covered by the foreground, and sprite pixels that
  // show through it.
  const PlayArea plain = expected(cells, 0, page);
  int covered = 0, showing = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    if (under[i] == 0) continue;  // no sprite pixel here
    if (want[i] != under[i]) ++covered;
    if (want[i] == under[i] && plain[i] == 0) ++showing;
  }
  EXPECT_GT(covered, 0);
  EXPECT_GT(showing, 0);
}

// The right edge: a sprite in view column 21 has view columns 19 and 20 examined; a tile
// at column 20 lands at byte column 0, one page line below its row's first line.
TEST_F(ForegroundTest, ColumnPastViewLandsOneLineDown) {
  foreground_tiles(TILE_ATTRIBUTE_FOREGROUND);
  sprite(2, 21 * 16 + 5, 64, 0x2001);  // rows 1-3
  overlay();
  std::vector<std::pair<int, int>> cells;
  for (int r = 1; r <= 3; ++r) {
    cells.push_back({r, 19});
    cells.push_back({r, 20});
  }
  EXPECT_TRUE(same_play_area(shown_play_area(), expected(cells)));
}

// The left edge: a sprite in view column -1 (camera_x 10, the sprite in map column 9) has
// only the tile right of it examined (view column 0); the columns left of it (CL is -1,
// compared signed) are not.
TEST_F(ForegroundTest, SpriteLeftOfViewGetsOnlyTheTileRightOfIt) {
  foreground_tiles(TILE_ATTRIBUTE_FOREGROUND);
  camera_column = 10;
  place_view({camera_column, 0, 0, 0});
  sprite(2, 9 * 16 + 5, 64, 0x2001);  // rows 1-3
  overlay();
  EXPECT_TRUE(same_play_area(shown_play_area(), expected({{1, 0}, {2, 0}, {3, 0}})));
}

// Above the view: a sprite whose rows lie above the view's top (camera_y 4, its lowest
// line in map row 2) has none of its rows examined (the row test is unsigned).
TEST_F(ForegroundTest, SpriteAboveViewGetsNoTileExamined) {
  foreground_tiles(TILE_ATTRIBUTE_FOREGROUND);
  place_view({0, 4, 0, 0});
  sprite(2, 100, 40, 0x2001);
  int drawn = 0;
  stub(DRAW_FOREGROUND_TILE, [&drawn](StubContext&) { ++drawn; });
  overlay();
  EXPECT_EQ(drawn, 0);
}

// Nothing without the foreground file, or without a foreground tile in view.
TEST_F(ForegroundTest, NothingWithoutForegroundTiles) {
  foreground_tiles(TILE_ATTRIBUTE_FOREGROUND);
  sprite(1, 100, 80, 0x2005);
  set_cs_word(SWITCH_FLAGS, 0);
  overlay();
  set_cs_word(SWITCH_FLAGS, SWITCH_FOREGROUND_TILES);
  set_ds_byte(VIEW_ATTRIBUTE_BITS, 0xBF);
  overlay();
  EXPECT_TRUE(same_play_area(shown_play_area(), expected({})));
}

}  // namespace

namespace {

// draw_foreground_tile draws a cell only when its first byte lies in page lines 0-159: not
// a cell cut by the top edge, not one starting on line 160 or lower.
TEST_F(ForegroundTest, CellDrawnOnlyFromPageLinesZeroTo159) {
  struct Case {
    int view_row, fine;
    bool drawn;
  };
  const Case cases[] = {{0, 0, true}, {0, 3, false}, {9, 0, true}, {10, 0, false}, {10, 1, true}, {11, 15, false}};
  for (const Case& c : cases) {
    place_view({0, 0, c.fine, 0});
    auto page = [] {
      std::vector<uint8_t> bytes;
      for (int plane = 0; plane < 4; ++plane) bytes.insert(bytes.end(), vga.planes[plane], vga.planes[plane] + 0x2000);
      return bytes;
    };
    const std::vector<uint8_t> before = page();
    cpu.ds = DATA_SEGMENT;
    mark_registers();
    cpu.ax = uint16_t(c.view_row << 8 | 4);
    cpu.bx = map_tile(c.view_row, 4);
    call_routine(DRAW_FOREGROUND_TILE);
    EXPECT_TRUE(kept("cx dx si di bp es"));
    EXPECT_EQ(returned.ax, uint16_t(c.view_row << 8 | 4));
    const bool changed = page() != before;
    EXPECT_EQ(changed, c.drawn) << "view row " << c.view_row << " fine " << c.fine;
  }
}

}  // namespace
