// The synthetic pictures the probe shows, shared with the tests that check the screen.
#pragma once

#include <cstdint>
#include <cstring>

// grey: all 808080h. white: all FFFFFFh. bars: four vertical bars (red, green, blue, white)
// over the top half, a grey bottom half, and a one-pixel yellow frame around the picture.
inline uint32_t pattern_pixel(const char* pattern, int x, int y, int w, int h) {
  if (std::strcmp(pattern, "grey") == 0) return 0x808080;
  if (std::strcmp(pattern, "white") == 0) return 0xFFFFFF;
  if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return 0xFFFF00;
  if (y >= h / 2) return 0x808080;
  static const uint32_t bars[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  return bars[(x * 4) / w];
}
