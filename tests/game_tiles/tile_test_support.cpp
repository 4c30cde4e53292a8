// The playfield tests' fixture and reference (tile_test_support.h).
#include "tests/game_tiles/tile_test_support.h"

#include <cstdio>
#include <filesystem>

#include "cpu/memory.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "tools/headless/headless_driver.h"
#include "tools/tile_fixture/tile_fixture.h"

// Builds a known level in emulated video memory and data, reads back what the routines under test
// draw, and compares it with colours worked out independently. The set-up installs tiles,
// backdrop, map and foreground graphics; a test then places a view, runs a routine and reads the
// picture or one cell. Expected colours come from the fixture's tile and backdrop functions, never
// from the emulated planes, so a drawing error cannot hide in both sides.
uint8_t reference_pixel(const ViewPlace& view, int x, int line) {
  if (line < view.shake) return 0;
  const int world_y = view.camera_y * TILE_SIZE + view.fine + line - view.shake;
  const int world_x = view.camera_x * TILE_SIZE + x;
  const uint8_t t = map_tile(world_y / TILE_SIZE, world_x / TILE_SIZE);
  const uint8_t colour = tile_pixel(t, world_x % TILE_SIZE, world_y % TILE_SIZE);
  return colour != 0 ? colour : backdrop_pixel(x, line - view.shake);
}

PlayArea reference_play_area(const ViewPlace& view) {
  PlayArea area(size_t(PLAY_WIDTH) * PLAY_LINES);
  for (int line = 0; line < PLAY_LINES; ++line) {
    for (int x = 0; x < PLAY_WIDTH; ++x) area[size_t(line) * PLAY_WIDTH + x] = reference_pixel(view, x, line);
  }
  return area;
}

void TileHarness::SetUp() {
  VideoHarness::SetUp();
  ASSERT_TRUE(set_mode());
  for (int plane = 0; plane < 4; ++plane) {
    const std::vector<uint8_t> cache = tile_cache_plane(plane);
    std::copy(cache.begin(), cache.end(), &vga.planes[plane][TILE_CACHE]);
    const std::vector<uint8_t> backdrop = backdrop_plane(plane);
    std::copy(backdrop.begin(), backdrop.end(), &vga.planes[plane][BACKDROP_PICTURE]);
  }
  const TileMasks masks = tile_masks();
  set_ds_bytes(TILE_CLASS_TABLE, masks.classes);
  set_ds_bytes(TILE_MASK_TABLE, masks.masks);
  const std::vector<uint8_t> map = tile_map(MAP_TEST_ROWS);
  // Offsets are 16 bits wide, and the foreground graphics start A00h paragraphs higher, so a map
  // over 40960 bytes would be overwritten by them.
  for (size_t i = 0; i < map.size(); ++i) mem_write_byte(MAP_TEST_SEGMENT, uint16_t(i), map[i]);
  set_ds_word(MAP_SEGMENT, MAP_TEST_SEGMENT);
  set_ds_byte(MAP_ROWS, MAP_TEST_ROWS);
  for (int g = 0; g < FOREGROUND_GRAPHICS; ++g) {
    const std::vector<uint8_t> graphic = foreground_graphic(g);
    for (size_t i = 0; i < graphic.size(); ++i) {
      mem_write_byte(FOREGROUND_TEST_SEGMENT, uint16_t(128 * g + i), graphic[i]);
    }
  }
  set_ds_word(FOREGROUND_GRAPHICS_SEGMENT, FOREGROUND_TEST_SEGMENT);
  for (int t = 0; t < TILE_COUNT; ++t) {
    // ForegroundTest::expected picks its graphic with the same modulo, so the two must change
    // together.
    set_ds_word(uint16_t(FOREGROUND_GRAPHIC_TABLE + 2 * t), uint16_t(t % FOREGROUND_GRAPHICS));
  }
  for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) {
    // FFFFh marks a slot free, so only sprites a test places can draw foreground tiles around
    // them.
    set_ds_word(uint16_t(SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * slot + 4), 0xFFFF);
  }
}

uint16_t TileHarness::ring_cell(int r, int c) {
  // Nothing is wrapped here: callers reduce r to 0-11 and c to 0-19 first. Cell (1, 7) is 3F40h +
  // 640 + 14 = 41CEh.
  return uint16_t(TILE_RING + RING_ROW_BYTES * r + 2 * c);
}

void TileHarness::place_view(const ViewPlace& view) {
  set_ds_word(CAMERA_X, uint16_t(view.camera_x));
  set_ds_word(CAMERA_Y, uint16_t(view.camera_y));
  set_ds_byte(FINE_SCROLL_Y, uint8_t(view.fine));
  set_ds_word(SHAKE_OFFSET, uint16_t(view.shake));
  // The remainders need a camera that is not negative. Camera (23, 14) gives ring column 3 and row
  // 2, origin 4446h.
  set_ds_word(RING_COL, uint16_t(view.camera_x % RING_COLUMNS));
  set_ds_word(RING_ROW, uint16_t(view.camera_y % RING_ROWS));
  set_ds_word(RING_ORIGIN, ring_cell(view.camera_y % RING_ROWS, view.camera_x % RING_COLUMNS));
}

std::vector<uint8_t> TileHarness::cell_colours(uint16_t offset) const {
  std::vector<uint8_t> colours(TILE_SIZE * TILE_SIZE);
  for (int y = 0; y < TILE_SIZE; ++y) {
    for (int x = 0; x < TILE_SIZE; ++x) {
      const uint16_t at = uint16_t(offset + BYTES_PER_LINE * y + x / 8);
      uint8_t colour = 0;
      for (int plane = 0; plane < 4; ++plane) {
        // The leftmost pixel is the byte's top bit, and each plane supplies one colour bit: x = 10
        // tests 20h in the second byte, and bits set in planes 0 and 2 make colour 5.
        if (vga.planes[plane][at] & (0x80 >> (x % 8))) colour = uint8_t(colour | (1 << plane));
      }
      colours[size_t(y) * TILE_SIZE + x] = colour;
    }
  }
  return colours;
}

std::vector<uint8_t> TileHarness::expected_cell(int t, int backdrop_line, int column) const {
  std::vector<uint8_t> colours(TILE_SIZE * TILE_SIZE);
  for (int y = 0; y < TILE_SIZE; ++y) {
    for (int x = 0; x < TILE_SIZE; ++x) {
      const uint8_t own = tile_pixel(t, x, y);
      // The backdrop line can be negative for a top row cut by the fine offset; RefreshTest blanks
      // those lines on both sides before comparing.
      colours[size_t(y) * TILE_SIZE + x] = own != 0 ? own : backdrop_pixel(8 * column + x, backdrop_line + y);
    }
  }
  return colours;
}

PlayArea TileHarness::shown_play_area(FrameImage* image) {
  FrameImage picture = shown_picture();
  PlayArea area(size_t(PLAY_WIDTH) * PLAY_LINES);
  for (int line = 0; line < PLAY_LINES; ++line) {
    for (int x = 0; x < PLAY_WIDTH; ++x) area[size_t(line) * PLAY_WIDTH + x] = uint8_t(colour_at(picture, x, line));
  }
  if (image) *image = picture;
  return area;
}

testing::AssertionResult TileHarness::same_play_area(const PlayArea& seen, const PlayArea& expected) {
  int differences = 0;
  std::string first;
  for (int line = 0; line < PLAY_LINES; ++line) {
    for (int x = 0; x < PLAY_WIDTH; ++x) {
      const size_t i = size_t(line) * PLAY_WIDTH + x;
      if (seen[i] == expected[i]) continue;
      // Every difference is counted, but only the first four are described, which keeps a wholly
      // wrong picture's message short.
      if (differences++ < 4) {
        first += " (" + std::to_string(x) + ", " + std::to_string(line) + ") shows " +
                 std::to_string(seen[i]) + ", not " + std::to_string(expected[i]) + ";";
      }
    }
  }
  if (differences == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differences << " pixels differ:" << first;
}

void write_tile_picture(const FrameImage& image, const std::string& name) {
  std::filesystem::create_directories(GK_TILE_PICTURE_DIR);
  const std::string path = std::string(GK_TILE_PICTURE_DIR) + "/" + name + ".png";
  EXPECT_EQ(write_png(path.c_str(), image.pixels, image.width, image.height), 1) << path;
}
