// FNV-1a over a 32-bit image (its width, its height, then every pixel, low byte first):
// the golden figure of a whole picture in the picture tests.
#pragma once

#include <cstddef>
#include <cstdint>

inline uint64_t image_checksum(uint32_t width, uint32_t height, const uint32_t* pixels) {
  uint64_t h = 0xCBF29CE484222325ull;
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; i++) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 0x100000001B3ull;
    }
  };
  mix(width);
  mix(height);
  for (size_t i = 0; i < size_t(width) * height; i++) mix(pixels[i]);
  return h;
}
