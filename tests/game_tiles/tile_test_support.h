// The fixture of the playfield routine tests: the video harness in mode 0Dh with the
// synthetic level picture of tools/tile_fixture installed where level loading puts it (the
// tile cache and the backdrop in video memory, the tile classes and masks, the map in a
// segment of its own, the foreground graphics), and the reference the tests hold the
// pictures to: what the play area must show for a camera position, built from the map,
// the tiles and the backdrop alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/game_video/video_test_support.h"

constexpr uint16_t MAP_TEST_SEGMENT = 0x2000;
constexpr uint16_t FOREGROUND_TEST_SEGMENT = 0x2A00;
constexpr int MAP_TEST_ROWS = 40;
constexpr int PLAY_WIDTH = 320;
constexpr int PLAY_LINES = 176;

// The camera and the screen shake a picture is made for.
struct ViewPlace {
  int camera_x = 0;
  int camera_y = 0;
  int fine = 0;
  int shake = 0;
};

// Colour numbers of a play area, line after line (320 x 176).
using PlayArea = std::vector<uint8_t>;

// What play-area pixel (x, line) shows: the map's tile there, its see-through pixels
// showing the backdrop line of the same screen line; black above the shaken picture.
uint8_t reference_pixel(const ViewPlace& view, int x, int line);
PlayArea reference_play_area(const ViewPlace& view);

class TileHarness : public VideoHarness {
 protected:
  void SetUp() override;

  // The camera and ring variables of a view (ring_col and ring_row by the congruences,
  // ring_origin from them), nothing drawn.
  void place_view(const ViewPlace& view);
  // The 16 x 16 colours of a ring cell (or of any cell at a video offset), from the planes.
  std::vector<uint8_t> cell_colours(uint16_t offset) const;
  // The colours a cell must hold for tile t drawn with the backdrop at `backdrop_line`
  // (the backdrop's line for the cell's first line) and byte column `column`.
  std::vector<uint8_t> expected_cell(int t, int backdrop_line, int column) const;
  // The picture on screen: the play area's colour numbers.
  PlayArea shown_play_area(FrameImage* image = nullptr);
  // Every pixel of the play area as the reference has it (the first differences named).
  testing::AssertionResult same_play_area(const PlayArea& seen, const PlayArea& expected);
  // Video offset of ring cell (r, c).
  static uint16_t ring_cell(int r, int c);
};

// Writes the picture as pictures/<name>.png in this test folder's build folder.
void write_tile_picture(const FrameImage& image, const std::string& name);
