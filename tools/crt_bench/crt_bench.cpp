// Prints how long the CRT scan-line effect takes: building the tables once, a profile, and
// one frame of the nearest-pixel and smooth paths at common full-screen sizes.
//
//   gk-crt-bench [frames]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/logic/display_logic.h"

namespace {

double now_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

DisplayImage image;
ScanlineProfile profile;

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  // A busy 320 x 200 picture: few equal neighbours, so the per-pixel reuse helps little.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      image.pixels[y * 320 + x] = uint32_t((x * 7 + y * 3) & 0xFF) << 16 |
                                  uint32_t((x * 5) & 0xFF) << 8 | uint32_t((y * 11) & 0xFF);
    }
  }
  double start = now_ms();
  build_scanline_tables();
  std::printf("tables: %.1f ms (once per process)\n", now_ms() - start);

  struct Screen {
    int w, h;
  };
  const Screen screens[] = {{1280, 1024}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
  std::printf("%-10s %-10s %10s %12s %12s\n", "screen", "picture", "profile", "nearest",
              "smooth rows");
  for (const Screen& s : screens) {
    DisplayRect r = display_rect_for(320, 200, 1, 0, s.w, s.h);
    const int dw = r.right - r.left, dh = r.bottom - r.top;
    std::vector<uint32_t> dest(size_t(dw) * dh);
    start = now_ms();
    build_scanline_profile(&profile, dh, 400, dh);
    double profile_ms = now_ms() - start;

    start = now_ms();
    for (int i = 0; i < frames; ++i) render_crt_nearest(dest.data(), dw, dh, &image, &profile);
    double nearest_ms = (now_ms() - start) / frames;

    // The smooth path transforms every destination row of an already stretched picture.
    start = now_ms();
    for (int i = 0; i < frames; ++i) apply_scanline_profile(dest.data(), dw, dh, &profile);
    double smooth_ms = (now_ms() - start) / frames;

    char screen[32], picture[32];
    std::snprintf(screen, sizeof screen, "%dx%d", s.w, s.h);
    std::snprintf(picture, sizeof picture, "%dx%d", dw, dh);
    std::printf("%-10s %-10s %8.2f ms %9.2f ms %9.2f ms\n", screen, picture, profile_ms, nearest_ms,
                smooth_ms);
  }
  std::printf("one emulated frame lasts %.2f ms (70.086 Hz)\n", 1000.0 / 70.086);
  return 0;
}
