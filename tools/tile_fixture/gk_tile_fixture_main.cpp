// gk-tile-fixture: writes the synthetic level picture of the playfield tests as PNG files
// for a look by eye: the 256 tiles on a 16 x 16 grid (see-through pixels shown in the
// backdrop's colours), the backdrop, and the first 40 rows of the map as the tiles show
// it (without the backdrop behind).
//   gk-tile-fixture FOLDER
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/headless/headless_driver.h"
#include "tools/tile_fixture/tile_fixture.h"

namespace {

// The 16 EGA-like colours of the tests' level 0 palette, as 00RRGGBBh.
const uint32_t COLOURS[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int MAP_ROWS_SHOWN = 40;

int write(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height) {
  if (write_png(path.c_str(), pixels.data(), uint32_t(width), uint32_t(height)) != 1) {
    std::fprintf(stderr, "gk-tile-fixture: cannot write %s\n", path.c_str());
    return 0;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gk-tile-fixture FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int grid = 16 * TILE_SIZE;
  std::vector<uint32_t> tiles(size_t(grid) * grid);
  for (int t = 0; t < TILE_COUNT; ++t) {
    for (int y = 0; y < TILE_SIZE; ++y) {
      for (int x = 0; x < TILE_SIZE; ++x) {
        const int px = (t % 16) * TILE_SIZE + x, py = (t / 16) * TILE_SIZE + y;
        const uint8_t own = tile_pixel(t, x, y);
        tiles[size_t(py) * grid + px] = COLOURS[own ? own : backdrop_pixel(px, py)];
      }
    }
  }
  std::vector<uint32_t> backdrop(size_t(BACKDROP_WIDTH) * BACKDROP_HEIGHT);
  for (int line = 0; line < BACKDROP_HEIGHT; ++line) {
    for (int x = 0; x < BACKDROP_WIDTH; ++x) backdrop[size_t(line) * BACKDROP_WIDTH + x] = COLOURS[backdrop_pixel(x, line)];
  }
  const int map_width = FIXTURE_MAP_COLUMNS * TILE_SIZE / 4, map_height = MAP_ROWS_SHOWN * TILE_SIZE / 4;
  std::vector<uint32_t> map(size_t(map_width) * map_height);
  for (int y = 0; y < map_height; ++y) {
    for (int x = 0; x < map_width; ++x) {  // every fourth pixel
      const int wx = 4 * x, wy = 4 * y;
      map[size_t(y) * map_width + x] = COLOURS[tile_pixel(map_tile(wy / TILE_SIZE, wx / TILE_SIZE), wx % TILE_SIZE, wy % TILE_SIZE)];
    }
  }
  const int ok = write(folder + "/tiles.png", tiles, grid, grid) &&
                 write(folder + "/backdrop.png", backdrop, BACKDROP_WIDTH, BACKDROP_HEIGHT) &&
                 write(folder + "/map.png", map, map_width, map_height);
  return ok ? 0 : 1;
}
