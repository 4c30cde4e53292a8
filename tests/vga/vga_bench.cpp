// Throughput of the adapter's hot paths: planar writes in write modes 0 and 1 (the game's
// blitters), the planar read, and the frame conversion. Prints figures; no pass or fail.
#include <chrono>
#include <cstdio>

#include "pc/vga/vga.h"
#include "tests/vga/vga_test_support.h"

static double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int main() {
  const int rounds = 400;
  vga_reset();
  vga_set_mode(0x0D);
  uint32_t checksum = 0;

  // Write mode 0 with the OR function through a bit mask: sprite drawing.
  out_gc(3, 0x10);
  out_gc(8, 0x3C);
  auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; r++) {
    for (uint32_t i = 0; i < 65536; i++) vga_mem_write(0xA0000 + i, uint8_t(i + r));
  }
  double t = seconds_since(start);
  std::printf("planar write mode 0 (OR, mask): %.1f M bytes/s\n", rounds * 65536.0 / t / 1e6);

  // Read then write in write mode 1: the latch copy of tile blits.
  out_gc(3, 0x00);
  out_gc(5, 0x01);
  start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; r++) {
    for (uint32_t i = 0; i < 32768; i++) {
      checksum += vga_mem_read(0xA0000 + i);
      vga_mem_write(0xA8000 + i, 0);
    }
  }
  t = seconds_since(start);
  std::printf("latch copy (read + write mode 1): %.1f M bytes/s\n", rounds * 32768.0 / t / 1e6);

  // Read mode 1 colour compare.
  out_gc(5, 0x08);
  out_gc(7, 0x0F);
  start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; r++) {
    for (uint32_t i = 0; i < 65536; i++) checksum += vga_mem_read(0xA0000 + i);
  }
  t = seconds_since(start);
  std::printf("planar read mode 1: %.1f M bytes/s\n", rounds * 65536.0 / t / 1e6);

  const int frames = 300;
  const int modes[] = {0x0D, 0x12, 0x13};
  for (int mode : modes) {
    vga_set_mode(mode);
    for (int p = 0; p < 4; p++) {
      for (uint32_t i = 0; i < 65536; i++) vga.planes[p][i] = uint8_t(i * (p + 3));
    }
    FrameImage image;
    start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; f++) {
      vga_render_frame(&image);
      checksum += image.pixels[f];
    }
    t = seconds_since(start);
    std::printf("render mode %02Xh (%ux%u): %.3f ms per frame\n", mode, image.width, image.height,
                t / frames * 1000.0);
  }
  std::printf("(checksum %08X)\n", checksum);
  return 0;
}
