// redraw_map_tile_if_visible on the playfield fixture of tests/game_tiles (mode 0Dh, the
// synthetic tile cache): a map tile in the 20 x 12 view is drawn into its ring cell, one
// outside is not; the change of a step-on tile's look reaches it through
// redraw_changed_tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/level/entry_points.h"
#include "game/level/level_file.h"
#include "game/memory_picture.h"
#include "tests/game_tiles/tile_test_support.h"

namespace {

constexpr uint8_t OPAQUE_TILE = 0x21;
constexpr uint8_t SEE_THROUGH_TILE = 0x5F;
constexpr uint8_t STALE = 0x55;
constexpr int RING_LINE_BYTES = 40;
constexpr uint8_t EGA_LAYOUT_ADAPTER = DISPLAY_ADAPTER_FORCED;

class TileRedrawTest : public TileHarness {
 protected:
  void SetUp() override {
    TileHarness::SetUp();
    set_cs_byte(DISPLAY_ADAPTER, DISPLAY_ADAPTER_VGA);
    stale_ring();
  }
  void stale_ring() {
    for (int plane = 0; plane < 4; ++plane) {
      std::fill(&vga.planes[plane][TILE_RING], &vga.planes[plane][TILE_RING_END], STALE);
    }
  }
  int ring_untouched_but(int offset) const {
    for (int plane = 0; plane < 4; ++plane) {
      for (int a = TILE_RING; a < TILE_RING_END; ++a) {
        const int in_cell = a >= offset && (a - offset) % RING_LINE_BYTES < 2 &&
                            (a - offset) / RING_LINE_BYTES < TILE_LINES;
        if (!in_cell && vga.planes[plane][a] != STALE) return 0;
      }
    }
    return 1;
  }
  testing::AssertionResult redraw(uint8_t tile, int row, int column) {
    cpu.ax = uint16_t(0x7700 | tile);
    cpu.di = uint16_t(row * MAP_COLUMNS + column);
    return call(REDRAW_MAP_TILE_IF_VISIBLE);
  }
};

struct RedrawCase {
  const char* what;
  int camera_x, camera_y;
  int row, column;
  int drawn;
};

// The view's last column and row are drawn into ring cell (row mod 12, column mod 20) at
// r * 640 + c * 2; one further, or left of or above the view (a negative difference is a
// large unsigned byte), nothing is drawn. Only the low bytes of the camera count.
TEST_F(TileRedrawTest, ATileInViewIsDrawnIntoItsRingCell) {
  const RedrawCase cases[] = {
      {"view column 19, row 11", 10, 5, 16, 29, 1},
      {"view column 0, row 0", 10, 5, 5, 10, 1},
      {"view column 20", 10, 5, 16, 30, 0},
      {"view row 12", 10, 5, 17, 29, 0},
      {"left of the view", 10, 5, 8, 9, 0},
      {"above the view", 10, 5, 4, 12, 0},
      {"camera column 250: map column 4 is view column 10", 250, 3, 6, 4, 1},
      {"camera column 105h: its low byte", 0x105, 0x102, 3, 7, 1},
  };
  for (const RedrawCase& c : cases) {
    SCOPED_TRACE(c.what);
    stale_ring();
    set_ds_word(CAMERA_X, uint16_t(c.camera_x));
    set_ds_word(CAMERA_Y, uint16_t(c.camera_y));
    set_ds_byte(ANIMATED_TILES_PRESENT, 0);
    ASSERT_TRUE(redraw(OPAQUE_TILE, c.row, c.column));  // every register kept
    EXPECT_EQ((returned.flags & FLAG_CF) == 0, c.drawn != 0);
    EXPECT_EQ(ds_byte(ANIMATED_TILES_PRESENT), c.drawn ? 1 : 0);
    const uint16_t cell = ring_cell(c.row % 12, c.column % 20);
    EXPECT_EQ(cell, TILE_RING + (c.row % 12) * 640 + (c.column % 20) * 2);
    if (c.drawn) {
      EXPECT_EQ(cell_colours(cell), expected_cell(OPAQUE_TILE, 0, 0));
      EXPECT_TRUE(ring_untouched_but(cell));
    } else {
      EXPECT_TRUE(ring_untouched_but(0x10000));
    }
  }
}

// Below the VGA the ring is laid out with 80 bytes a line: the cell at r * 1280 + c * 4,
// and the write mode left as it is.
TEST_F(TileRedrawTest, TheOtherRingLayout) {
  set_cs_byte(DISPLAY_ADAPTER, EGA_LAYOUT_ADAPTER);
  set_ds_word(CAMERA_X, 0);
  set_ds_word(CAMERA_Y, 0);
  record_vga = 1;
  bus.clear();
  ASSERT_TRUE(redraw(OPAQUE_TILE, 1, 2));
  EXPECT_EQ(returned.flags & FLAG_CF, 0);
  const uint32_t cell = 0xA0000 + TILE_RING + 1 * 1280 + 2 * 4;
  int writes = 0;
  for (const BusRecord& r : bus) {
    if (r.kind != BUS_VGA_WRITE) continue;
    writes += 1;
    EXPECT_GE(r.address, cell);
    EXPECT_LT(r.address, cell + TILE_LINES * RING_LINE_BYTES);
  }
  EXPECT_EQ(writes, 2 * TILE_LINES);
  for (const std::string& line : port_log()) {
    EXPECT_EQ(line.find("out 3ce 5"), std::string::npos) << "no write mode set: " << line;
  }
}

// redraw_changed_tile: an opaque tile is drawn when in view; a see-through one asks the
// see-through refresh for the whole view instead.
TEST_F(TileRedrawTest, AChangedTileIsRedrawnOrTheViewRefreshed) {
  set_ds_word(CAMERA_X, 10);
  set_ds_word(CAMERA_Y, 5);
  for (uint8_t tile : {OPAQUE_TILE, SEE_THROUGH_TILE}) {
    SCOPED_TRACE(int(tile));
    stale_ring();
    set_ds_word(CAMERA_X, 10);
    set_ds_word(CAMERA_Y, 5);
    set_ds_byte(TRANSPARENT_TILES_PRESENT, 0);
    set_ds_word(CAMERA_MEMO, 0x0A05);
    cpu.ax = tile;
    cpu.bx = tile;
    cpu.di = uint16_t(7 * MAP_COLUMNS + 13);
    ASSERT_TRUE(call(REDRAW_CHANGED_TILE));
    const uint16_t cell = ring_cell(7, 13);
    if (tile == OPAQUE_TILE) {
      EXPECT_EQ(cell_colours(cell), expected_cell(OPAQUE_TILE, 0, 0));
      EXPECT_EQ(ds_byte(TRANSPARENT_TILES_PRESENT), 0);
      EXPECT_EQ(ds_word(CAMERA_MEMO), 0x0A05);
    } else {
      EXPECT_TRUE(ring_untouched_but(0x10000));
      EXPECT_EQ(ds_byte(TRANSPARENT_TILES_PRESENT), 1);
      EXPECT_EQ(ds_word(CAMERA_MEMO), CAMERA_MEMO_FORCE);
    }
  }
}

}  // namespace
