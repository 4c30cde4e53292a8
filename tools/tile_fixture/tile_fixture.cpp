// The synthetic level picture (tile_fixture.h).
#include "tools/tile_fixture/tile_fixture.h"

namespace {

// Computes the colours of tiles, backdrop, map and foreground graphics from coordinates alone,
// with no stored pictures or shared state. The pixel functions are the single source: plane_byte
// samples them to build the planar forms, and tile_masks reads the same tile_pixel, so masks and
// tile cache agree. A change to a pattern therefore reaches every form derived from it.
constexpr int SEE_THROUGH_TILE = 0x0F;
constexpr int DIAMOND_TILE = 0x0D;
constexpr int CHECKER_TILE = 0x0E;
constexpr int LOW_NIBBLE = 0x0F;
constexpr int PLANES = 4;
constexpr int BYTES_PER_LINE = 40;
constexpr int TILE_BYTES = 32;  // a plane of a tile: 16 lines of 2 bytes

int abs_of(int v) { return v < 0 ? -v : v; }

// Bits of the pixels of one 8-pixel byte of a colour picture, in plane p.
template <typename Pixel>
uint8_t plane_byte(Pixel pixel, int x0, int y, int plane) {
  uint8_t byte = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if ((pixel(x0 + bit, y) >> plane) & 1) byte = uint8_t(byte | (0x80 >> bit));
  }
  return byte;
}

}  // namespace

uint8_t tile_pixel(int t, int x, int y) {
  const int kind = t & LOW_NIBBLE;
  if (kind == SEE_THROUGH_TILE) return 0;
  // Clears the pixels less than 6 steps from (7, 8), counted along rows and columns. That spans x
  // 2-12 and y 3-13, so the bar code line stays whole.
  if (kind == DIAMOND_TILE && abs_of(x - 7) + abs_of(y - 8) < 6) return 0;
  if (kind == CHECKER_TILE && ((x / 4 + y / 4) & 1)) return 0;
  // The top line: the tile number as a bar code, bit k over pixels 2k and 2k + 1.
  const uint8_t own = uint8_t(1 + (t * 5 + t / 16) % 14);
  // Tile 12h has own colour 1 + 91 % 14 = 8, and its bits 1 and 4 turn pixels 2-3 and 8-9 to 15.
  // As own stays within 1-14, a set bar never blends into the fill.
  if (y == 0) return ((t >> (x / 2)) & 1) ? 15 : own;
  // A light border on the left and a diagonal, so that shifts by a line or a byte show.
  if (x == 0 || x == y) return uint8_t(15 - own);
  return own;
}

uint8_t backdrop_pixel(int x, int line) {
  // The result is 1-15, never the see-through 0. The product term bends the pattern, which would
  // otherwise repeat every 90 pixels across.
  return uint8_t(1 + ((x / 6 + line / 3 + (line * x) / 512) % 15));
}

uint8_t map_tile(int row, int column) {
  // A step right adds 5 and a step down adds 23, or 26 when crossing into a new group of 12 rows,
  // modulo 256.
  return uint8_t((row * 23 + column * 5 + (row / 12) * 3) & 0xFF);
}

std::vector<uint8_t> tile_map(int rows) {
  std::vector<uint8_t> map(size_t(rows) * FIXTURE_MAP_COLUMNS);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < FIXTURE_MAP_COLUMNS; ++c) map[size_t(r) * FIXTURE_MAP_COLUMNS + c] = map_tile(r, c);
  }
  return map;
}

uint8_t foreground_pixel(int g, int x, int y) {
  const int edge = x < 3 || x > 12 || y < 3 || y > 12;
  if (!edge || (x < 3 && y < 3)) return 0;
  return uint8_t(15 - g);
}

std::vector<uint8_t> foreground_graphic(int g) {
  std::vector<uint8_t> bytes;
  auto pixel = [g](int x, int y) { return foreground_pixel(g, x, y); };
  for (int plane = 0; plane < PLANES; ++plane) {
    for (int y = 0; y < TILE_SIZE; ++y) {
      // Two bytes a line over 16 lines make 32 bytes a plane, and a whole plane is written before
      // the next begins.
      bytes.push_back(plane_byte(pixel, 0, y, plane));
      bytes.push_back(plane_byte(pixel, 8, y, plane));
    }
  }
  return bytes;
}

std::vector<uint8_t> tile_cache_plane(int plane) {
  std::vector<uint8_t> bytes;
  for (int t = 0; t < TILE_COUNT; ++t) {
    auto pixel = [t](int x, int y) { return tile_pixel(t, x, y); };
    for (int y = 0; y < TILE_SIZE; ++y) {
      // Tile t starts at byte 32 * t of the plane.
      bytes.push_back(plane_byte(pixel, 0, y, plane));
      bytes.push_back(plane_byte(pixel, 8, y, plane));
    }
  }
  return bytes;
}

std::vector<uint8_t> backdrop_plane(int plane) {
  std::vector<uint8_t> bytes;
  for (int line = 0; line < BACKDROP_HEIGHT; ++line) {
    for (int b = 0; b < BYTES_PER_LINE; ++b) bytes.push_back(plane_byte(backdrop_pixel, 8 * b, line, plane));
  }
  return bytes;
}

TileMasks tile_masks() {
  TileMasks result;
  result.classes.assign(TILE_COUNT, 0);
  for (int t = 0; t < TILE_COUNT; ++t) {
    int clear = 0;
    std::vector<uint8_t> mask(TILE_BYTES, 0);
    for (int y = 0; y < TILE_SIZE; ++y) {
      for (int x = 0; x < TILE_SIZE; ++x) {
        if (tile_pixel(t, x, y) != 0) continue;
        ++clear;
        mask[size_t(2 * y + x / 8)] = uint8_t(mask[size_t(2 * y + x / 8)] | (0x80 >> (x % 8)));
      }
    }
    if (clear == 0) continue;
    if (clear == TILE_SIZE * TILE_SIZE) {
      result.classes[t] = 1;
      continue;
    }
    // Taken before the mask is appended, so the count of stored masks is this mask's own number.
    // Tile 0Dh finds none and gets class 2, 0Eh gets 3, 0Fh has already left with class 1, and 1Dh
    // gets 4.
    result.classes[t] = uint8_t(2 + result.masks.size() / TILE_BYTES);
    result.masks.insert(result.masks.end(), mask.begin(), mask.end());
  }
  return result;
}
