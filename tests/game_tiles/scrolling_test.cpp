// Scrolling and composition: the composed play area against the reference built from the
// map, the tiles and the backdrop alone, at camera positions that wrap the ring both ways
// and at every fine offset; the cells a one-tile scroll draws; the scroll limits; the
// level-start view. Pictures through the emulated VGA.
#include <gtest/gtest.h>

#include <set>

#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"
#include "tests/game_tiles/tile_test_support.h"
#include "tools/tile_fixture/tile_fixture.h"

namespace {

class ScrollTest : public TileHarness {
 protected:
  int camera_settle_calls = 0;

  void SetUp() override {
    TileHarness::SetUp();
    // The transitions and the camera stand in as stubs: the wipes only as far as the view
    // needs them, the camera settling after its third call.
    stub(WIPE_CLOSE_BANDS, [this](StubContext&) { set_ds_byte(FINE_SCROLL_Y, 0); });
    stub(WIPE_OPEN_FROM_CENTRE, [](StubContext& c) { c.s.ds = DATA_SEGMENT; });
    stub(SCROLL_CAMERA_FORCED, [this](StubContext&) {
      ++camera_settle_calls;
      set_ds_byte(CAMERA_H_SCROLL_STATE, camera_settle_calls < 3);
      set_ds_byte(CAMERA_V_SCROLLING, camera_settle_calls < 2);
    });
    set_ds_word(RIGHT_SCROLL_LIMIT, 200);
    set_ds_word(PLAYER_X, 0);
    set_ds_byte(LEVEL_FLAGS, 0);
  }
  void start_level() {
    cpu.ds = 0x1234;
    cpu.es = 0x1357;
    call_routine(SHOW_LEVEL_START);
    EXPECT_EQ(returned.ds, 0x1234);
    EXPECT_EQ(returned.es, called.es);
  }
  // A scroll routine; 1 when it moved (CF clear).
  int scroll(uint16_t routine, uint8_t lines = 0) {
    cpu.dx = lines;
    cpu.ds = DATA_SEGMENT;
    mark_registers();
    cpu.dx = lines;
    call_routine(routine);
    EXPECT_TRUE(kept("ax cx di"));
    EXPECT_EQ(returned.dx, called.dx);
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
    return (returned.flags & FLAG_CF) == 0;
  }
  // The frame's playfield steps: the see-through refresh, the composition, the page flip.
  void frame() {
    call_routine(REFRESH_TRANSPARENT_TILES);
    mark_registers();
    call_routine(COMPOSE_PLAYFIELD);
    EXPECT_TRUE(kept("bx si di es"));
    call_routine(FLIP_PAGES);
  }
  ViewPlace view() const {
    return {ds_word(CAMERA_X), ds_word(CAMERA_Y), ds_byte(FINE_SCROLL_Y), ds_word(SHAKE_OFFSET)};
  }
  // The ring variables agree with the camera, and the picture with the reference.
  void expect_picture(const char* png = nullptr) {
    const ViewPlace v = view();
    EXPECT_EQ(ds_word(RING_COL), v.camera_x % 20);
    EXPECT_EQ(ds_word(RING_ROW), v.camera_y % 12);
    FrameImage image;
    EXPECT_TRUE(same_play_area(shown_play_area(&image), reference_play_area(v)))
        << "camera " << v.camera_x << ", " << v.camera_y << " fine " << v.fine << " shake " << v.shake;
    if (png) write_tile_picture(image, png);
  }
};

// The level start, then a walk that takes the ring's seams both ways: right past ring
// column 19, down past ring row 11 line by line (every fine offset), left back over the
// horizontal seam, up back over the vertical one; every frame equals the reference.
TEST_F(ScrollTest, ComposedPlayfieldEqualsReferenceAlongWalk) {
  start_level();
  EXPECT_EQ(camera_settle_calls, 3);
  call_routine(FLIP_PAGES);  // the page show_level_start composed (the opening wipe a stub)
  expect_picture("playfield");
  for (int step = 0; step < 23; ++step) {
    ASSERT_TRUE(scroll(SCROLL_RIGHT_TILE));
    frame();
    expect_picture();
  }
  // To ring row 1, so that every fine offset below is seen with the vertical seam in view.
  for (int step = 0; step < 13; ++step) ASSERT_TRUE(scroll(SCROLL_DOWN_PIXELS, 16));
  for (int line = 0; line < 20; ++line) {  // fine offsets 0-15 and on across a ring row
    ASSERT_TRUE(scroll(SCROLL_DOWN_PIXELS, 1));
    frame();
    expect_picture();
  }
  for (int step = 0; step < 10; ++step) {
    ASSERT_TRUE(scroll(SCROLL_LEFT_TILE));
    frame();
    expect_picture();
  }
  for (int step = 0; step < 8; ++step) {
    ASSERT_TRUE(scroll(SCROLL_UP_PIXELS, 7));
    frame();
    expect_picture(step == 7 ? "scrolled" : nullptr);
  }
  EXPECT_EQ(view().camera_x, 13);
  EXPECT_EQ(view().camera_y, 10);
}

// The screen shake pushes the picture down and blacks the lines above it; with ring row
// 11 and fine offset 8 the seam comes after 8 lines.
TEST_F(ScrollTest, ShakeMovesPictureDown) {
  start_level();
  for (int step = 0; step < 23; ++step) ASSERT_TRUE(scroll(SCROLL_DOWN_PIXELS, 8));  // 11.5 rows
  ASSERT_EQ(ds_word(RING_ROW), 11);
  ASSERT_EQ(ds_byte(FINE_SCROLL_Y), 8);
  for (uint16_t shake : {0, 4, 170}) {
    set_ds_word(SHAKE_OFFSET, shake);
    frame();
    expect_picture(shake == 4 ? "shaken" : nullptr);
    EXPECT_EQ(vga.gc[GC_MODE] & 3, shake ? WRITE_MODE_0 : WRITE_MODE_1);
  }
}

class ScrollCellsTest : public ScrollTest {
 protected:
  // The ring cells (ring row, ring column) a scroll wrote into, and whether anything
  // outside the ring was written.
  std::set<std::pair<int, int>> cells_drawn(uint16_t routine, uint8_t lines, int* outside) {
    bus.clear();
    record_vga = 1;
    EXPECT_TRUE(scroll(routine, lines));
    record_vga = 0;
    std::set<std::pair<int, int>> cells;
    *outside = 0;
    for (const BusRecord& r : bus) {
      if (r.kind != BUS_VGA_WRITE) continue;
      const uint32_t offset = r.address - 0xA0000;
      if (offset < TILE_RING || offset >= TILE_RING_END) {
        ++*outside;
        continue;
      }
      const uint32_t in_ring = offset - TILE_RING;
      cells.insert({int(in_ring / RING_ROW_BYTES), int(in_ring % BYTES_PER_LINE / 2)});
    }
    return cells;
  }
};

// A scroll by one tile draws the entering column (12 cells of one ring column) or row
// (20 cells of one ring row) and nothing else; a fine scroll inside a row draws nothing.
TEST_F(ScrollCellsTest, OneTileScrollDrawsOnlyEnteringCells) {
  start_level();
  int outside = 0;
  struct Case {
    uint16_t routine;
    uint8_t lines;
    size_t cells;
    int ring_row, ring_column;  // -1: any
  };
  const Case cases[] = {
      {SCROLL_RIGHT_TILE, 0, 12, -1, 0},   // camera_x 1: map column 20 into ring column 0
      {SCROLL_DOWN_PIXELS, 16, 20, 0, -1},  // camera_y 1: map row 12 into ring row 0
      {SCROLL_DOWN_PIXELS, 5, 0, -1, -1},
      {SCROLL_LEFT_TILE, 0, 12, -1, 0},    // back to camera_x 0: map column 0, ring column 0
      {SCROLL_LEFT_TILE, 0, 0, -1, -1},    // refused at column 0 (scroll() says so below)
  };
  for (const Case& c : cases) {
    if (c.cells == 0 && c.routine == SCROLL_LEFT_TILE) {
      EXPECT_FALSE(scroll(c.routine));
      continue;
    }
    const auto cells = cells_drawn(c.routine, c.lines, &outside);
    EXPECT_EQ(cells.size(), c.cells);
    EXPECT_EQ(outside, 0);
    for (const auto& [r, col] : cells) {
      if (c.ring_row >= 0) {
        EXPECT_EQ(r, c.ring_row);
      }
      if (c.ring_column >= 0) {
        EXPECT_EQ(col, c.ring_column);
      }
    }
  }
  // From ring column 0 the left scroll's new column goes into ring column 19.
  place_view({20, 1, 5, 0});
  const auto cells = cells_drawn(SCROLL_LEFT_TILE, 0, &outside);
  EXPECT_EQ(cells.size(), 12u);
  for (const auto& cell : cells) EXPECT_EQ(cell.second, 19);
  EXPECT_EQ(ds_word(RING_COL), 19);
}

// The ring drawers OR each entering tile's entries of the three tile tables into the view
// flags: animated_tile_flags into animated_tiles_present, tile_attribute_table into
// view_attribute_bits, tile_class_table into transparent_tiles_present; the row drawer keeps
// every register but BX.
TEST_F(ScrollTest, RingDrawersOrTheTileTablesIntoTheViewFlags) {
  std::vector<uint8_t> animated(256), attributes(256);
  for (int t = 0; t < 256; ++t) {
    animated[size_t(t)] = t % 5 == 0;
    attributes[size_t(t)] = uint8_t(1 << (t % 8));
  }
  set_ds_bytes(ANIMATED_TILE_FLAGS, animated);
  set_ds_bytes(TILE_ATTRIBUTE_TABLE, attributes);
  const std::vector<uint8_t> classes = tile_masks().classes;
  struct Case {
    const char* what;
    ViewPlace before;
    int map_row, map_column;  // the entering tiles' first map position
    int rows, columns;
  };
  const Case cases[] = {
      {"row drawer: map row 14", {6, 3, 0, 0}, 3 + 11, 6, 1, 20},
      {"column drawer: map column 26", {6, 3, 0, 0}, 3, 6 + 20, 12, 1},
  };
  for (const Case& c : cases) {
    place_view(c.before);
    uint8_t want_animated = 0, want_attributes = 0, want_classes = 0;
    for (int r = 0; r < c.rows; ++r) {
      for (int col = 0; col < c.columns; ++col) {
        const uint8_t t = map_tile(c.map_row + r, c.map_column + col);
        want_animated |= animated[t];
        want_attributes |= attributes[t];
        want_classes |= classes[t];
      }
    }
    set_ds_byte(ANIMATED_TILES_PRESENT, 0);
    set_ds_byte(VIEW_ATTRIBUTE_BITS, 0);
    set_ds_byte(TRANSPARENT_TILES_PRESENT, 0);
    if (c.rows == 1) {
      call_routine(SET_WRITE_MODE1);
      mark_registers();
      cpu.ax = uint16_t(c.map_row << 8 | c.map_column);
      cpu.di = 11 * RING_ROW_BYTES;
      cpu.ds = DATA_SEGMENT;
      call_routine(DRAW_RING_TILE_ROW);
      EXPECT_EQ(returned.ax, uint16_t(c.map_row << 8 | c.map_column));
      EXPECT_EQ(returned.di, 11 * RING_ROW_BYTES);
      EXPECT_TRUE(kept("cx dx si bp es"));
      EXPECT_EQ(returned.ds, DATA_SEGMENT);
    } else {
      ASSERT_TRUE(scroll(SCROLL_RIGHT_TILE));
    }
    EXPECT_EQ(ds_byte(ANIMATED_TILES_PRESENT), want_animated) << c.what;
    EXPECT_EQ(ds_byte(VIEW_ATTRIBUTE_BITS), want_attributes) << c.what;
    EXPECT_EQ(ds_byte(TRANSPARENT_TILES_PRESENT), want_classes) << c.what;
  }
}

// The limits: a refused scroll changes nothing, not even the vertical scroll count.
TEST_F(ScrollTest, ScrollLimits) {
  place_view({0, 0, 5, 0});
  set_ds_byte(VERTICAL_SCROLL_FLAG, 7);
  EXPECT_FALSE(scroll(SCROLL_UP_PIXELS, 3));
  EXPECT_EQ(ds_byte(FINE_SCROLL_Y), 5);
  EXPECT_EQ(ds_byte(VERTICAL_SCROLL_FLAG), 7);

  // Down 16 from fine 10: one row more, the same fine offset.
  place_view({0, 3, 10, 0});
  EXPECT_TRUE(scroll(SCROLL_DOWN_PIXELS, 16));
  EXPECT_EQ(ds_word(CAMERA_Y), 4);
  EXPECT_EQ(ds_byte(FINE_SCROLL_Y), 10);
  EXPECT_EQ(ds_byte(VERTICAL_SCROLL_FLAG), 8);

  // Reaching map rows - 11 the view stops on the last rows; the next scroll is refused.
  place_view({0, MAP_TEST_ROWS - 12, 12, 0});
  EXPECT_TRUE(scroll(SCROLL_DOWN_PIXELS, 6));
  EXPECT_EQ(ds_word(CAMERA_Y), MAP_TEST_ROWS - 11);
  EXPECT_EQ(ds_byte(FINE_SCROLL_Y), 0);
  EXPECT_FALSE(scroll(SCROLL_DOWN_PIXELS, 1));
  EXPECT_EQ(ds_byte(FINE_SCROLL_Y), 0);

  // The right limit is right_scroll_limit, or 236 once the player stands more than 20
  // columns past it (compared signed: a player within 20 columns of the map's left edge
  // keeps the level's limit).
  set_ds_word(RIGHT_SCROLL_LIMIT, 100);
  struct Case {
    uint16_t player_column;
    bool moves;
  };
  for (const Case& c : {Case{120, false}, Case{121, true}, Case{5, false}}) {
    place_view({100, 0, 0, 0});
    set_ds_word(PLAYER_X, uint16_t(16 * c.player_column + 3));
    EXPECT_EQ(scroll(SCROLL_RIGHT_TILE) == 1, c.moves) << c.player_column;
    EXPECT_EQ(ds_word(CAMERA_X), c.moves ? 101 : 100);
  }
}

// The cells a scroll draws hold the entering tiles, their see-through pixels showing the
// backdrop from the cursor the drawer keeps (less the fine offset's lines): the row
// drawer's cursor starts at the backdrop cell behind the row's first cell and steps a cell
// (2 bytes); the column drawer's starts at the backdrop's start plus the view column itself
// (19 for the right-hand column, not 38) and steps 40h bytes a cell, not a cell row (280h),
// so until the next see-through refresh those cells show other parts of the backdrop.
TEST_F(ScrollTest, EnteringCellsShowBackdropFromDrawersCursor) {
  struct Case {
    const char* what;
    ViewPlace before;
    uint16_t routine;
    uint8_t lines;
    bool column;      // a column of 12 cells, else a row of 20
    int view_index;   // the view column or view row drawn
    int cursor;       // the first cell's cursor, bytes from the backdrop's start
    int cursor_step;  // bytes per cell
  };
  const Case cases[] = {
      {"right: view column 19", {4, 3, 0, 0}, SCROLL_RIGHT_TILE, 0, true, 19, 19, 0x40},
      {"left: view column 0", {9, 3, 0, 0}, SCROLL_LEFT_TILE, 0, true, 0, 0, 0x40},
      {"down: view row 11, fine 5", {4, 3, 5, 0}, SCROLL_DOWN_PIXELS, 16, false, 11, 11 * RING_ROW_BYTES, 2},
      {"up: view row 0", {4, 3, 0, 0}, SCROLL_UP_PIXELS, 16, false, 0, 0, 2},
  };
  const TileMasks masks = tile_masks();
  // Tile t over the backdrop bytes from `source` on, a line of the cell 40 bytes further.
  const auto cell_over_backdrop = [](uint8_t t, int source) {
    std::vector<uint8_t> colours(TILE_SIZE * TILE_SIZE);
    for (int y = 0; y < TILE_SIZE; ++y) {
      for (int x = 0; x < TILE_SIZE; ++x) {
        const int byte = source + BYTES_PER_LINE * y + x / 8;
        const uint8_t own = tile_pixel(t, x, y);
        colours[size_t(y) * TILE_SIZE + x] =
            own != 0 ? own : backdrop_pixel(8 * (byte % BYTES_PER_LINE) + x % 8, byte / BYTES_PER_LINE);
      }
    }
    return colours;
  };
  for (const Case& c : cases) {
    place_view(c.before);
    ASSERT_TRUE(scroll(c.routine, c.lines)) << c.what;
    const ViewPlace v = view();
    int see_through = 0;
    for (int k = 0; k < (c.column ? 12 : 20); ++k) {
      const int vr = c.column ? k : c.view_index;
      const int vc = c.column ? c.view_index : k;
      const uint8_t t = map_tile(v.camera_y + vr, v.camera_x + vc);
      see_through += masks.classes[t] != TILE_CLASS_OPAQUE;
      const int source = c.cursor + c.cursor_step * k - BYTES_PER_LINE * v.fine;
      EXPECT_EQ(cell_colours(ring_cell((v.camera_y + vr) % 12, (v.camera_x + vc) % 20)), cell_over_backdrop(t, source))
          << c.what << ", cell " << k << ", tile " << int(t);
    }
    EXPECT_GT(see_through, 0) << c.what << ": no see-through tile to show the backdrop";
  }
}

// The level start looks ten columns ahead when the player stands 12 or more columns right
// of the settled camera, unless the level's flag forbids it.
TEST_F(ScrollTest, LevelStartLooksAhead) {
  set_ds_word(PLAYER_X, 16 * 12);
  start_level();
  EXPECT_EQ(ds_word(CAMERA_X), 10);
  call_routine(FLIP_PAGES);
  expect_picture();
  camera_settle_calls = 0;
  set_ds_byte(LEVEL_FLAGS, LEVEL_FLAG_NO_START_LOOKAHEAD);
  start_level();
  EXPECT_EQ(ds_word(CAMERA_X), 0);
  camera_settle_calls = 0;
  set_ds_byte(LEVEL_FLAGS, 0);
  set_ds_word(PLAYER_X, 16 * 12 - 1);
  start_level();
  EXPECT_EQ(ds_word(CAMERA_X), 0);
}

}  // namespace
