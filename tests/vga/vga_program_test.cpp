// End to end: nasm programs of our own draw through the emulated processor, the BIOS mode
// set and the adapter; every frame the scheduler presents is captured and probed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc/vga/vga.h"
#include "tests/support/driver_run.h"
#include "tests/support/game_run.h"
#include "tests/support/image_checksum.h"
#include "tests/support/png_read.h"
#include "tools/headless_host/headless_host.h"

namespace {

struct CapturedFrame {
  uint8_t start_high = 0;  // CRTC 0Ch at the end of the frame (what the program wrote)
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;

  uint32_t at(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};

std::vector<CapturedFrame> captured;

void capture_frame(void*) {
  CapturedFrame f;
  f.start_high = vga.crtc[0x0C];
  f.width = headless.frame_width;
  f.height = headless.frame_height;
  f.pixels = headless.frame_pixels;
  captured.push_back(std::move(f));
}

// Boots the folder and runs `frames` frames, capturing each presented image.
void run_program(const char* dir, int frames) {
  ASSERT_TRUE(boot_test_game(dir));
  headless.on_frame = capture_frame;
  captured.clear();
  ASSERT_TRUE(run_frames(frames));
  ASSERT_EQ(captured.size(), size_t(frames));
}

uint64_t image_checksum(const CapturedFrame& f) {
  return ::image_checksum(f.width, f.height, f.pixels.data());
}

// The checksum is printed too, so that a deliberate change of the picture can take it over.
void expect_image_checksum(const CapturedFrame& f, const char* name, uint64_t golden) {
  uint64_t sum = image_checksum(f);
  std::printf("%s final image checksum %016llX\n", name, static_cast<unsigned long long>(sum));
  EXPECT_EQ(sum, golden);
}

// The mode 0Dh program's last picture, run in this process and by the driver.
constexpr uint64_t MODE0D_CHECKSUM = 0xE2BB45F8624A6AE2ull;

struct Probe {
  uint32_t x, y, colour;
};

void expect_probes(const CapturedFrame& f, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes) {
    EXPECT_EQ(f.at(p.x, p.y), p.colour) << "pixel " << p.x << "," << p.y;
  }
}

// Page 0 of the mode 0Dh program is colour 2 everywhere; page 1 is black from row 100 on.
constexpr uint32_t GREEN = 0x00AA00;
bool shows_page_1(const CapturedFrame& f) { return f.at(0, 150) == 0; }
bool shows_page_0(const CapturedFrame& f) { return f.at(0, 150) == GREEN && f.at(0, 0) == GREEN; }

TEST(VgaProgram, Mode0DWriteModesDacAndPageFlips) {
  run_program(GK_TEST_GAME_VGA_MODE0D_DIR, 24);

  // Before the first flip the mode 0Dh picture shows page 0.
  ASSERT_EQ(captured[0].width, 320u);
  ASSERT_EQ(captured[0].height, 200u);
  EXPECT_TRUE(shows_page_0(captured[0]));

  // Start address 2000h written early in a frame, before its retrace: in that frame's
  // image already.
  size_t first = 0;
  while (first < captured.size() && captured[first].start_high != 0x20) first++;
  ASSERT_LT(first, captured.size());
  EXPECT_TRUE(shows_page_0(captured[first - 1]));
  EXPECT_TRUE(shows_page_1(captured[first]));

  // Start address 0 written just after a retrace: one frame later.
  size_t back = first;
  while (back < captured.size() && captured[back].start_high != 0x00) back++;
  ASSERT_LT(back + 1, captured.size());
  EXPECT_TRUE(shows_page_1(captured[back]));
  EXPECT_TRUE(shows_page_0(captured[back + 1]));

  const CapturedFrame& last = captured.back();
  ASSERT_EQ(last.start_high, 0x20);
  ASSERT_TRUE(shows_page_1(last));
  expect_probes(last, {
                          {3 * 8 + 1, 5, 0x00AAAA},  // write mode 2: colour 3
                          {12 * 8, 19, 0xAA5500},    // colour 12 -> palette register 14h
                          {0, 25, 0xFF8200},  // write mode 0 into plane 2: colour 4, DAC changed
                          {1, 25, 0x000000},
                          {0, 45, 0x0000AA},          // set/reset colour 1
                          {4, 45, GREEN},             // XOR with 3 through bit mask 0Fh: colour 2
                          {3 * 8 + 2, 65, 0x00AAAA},  // latch copy of the bars
                          {12 * 8 + 7, 79, 0xAA5500},
                          {5 * 8, 85, 0xAAFFAA},  // read mode 1 found colour 5: colour 15
                          {21 * 8 + 3, 99, 0xAAFFAA},
                          {6 * 8, 85, 0x000000},
                          {319, 199, 0x000000},
                      });
  expect_image_checksum(last, "mode 0Dh", MODE0D_CHECKSUM);
}

TEST(VgaProgram, Mode13ChainedPixelsAndDac) {
  run_program(GK_TEST_GAME_VGA_MODE13_DIR, 4);
  const CapturedFrame& last = captured.back();
  ASSERT_EQ(last.width, 320u);
  ASSERT_EQ(last.height, 200u);
  // Pixel (x, y) holds (x + y) AND FFh.
  expect_probes(last, {
                          {0, 0, 0x000000},
                          {5, 0, 0xAA00AA},      // EGA colour 5
                          {20, 0, 0x4D4D4D},     // grey ramp entry 20: level 19
                          {31, 0, 0xFFFFFF},     // grey ramp entry 31: level 63
                          {70, 10, 0x410000},    // red ramp entry 80: red 16
                          {100, 100, 0x00FFFF},  // entry 200
                          {319, 199, 0xAAAA00},  // 518 AND FFh = 6
                      });
  expect_image_checksum(last, "mode 13h", 0x5214539F3AB184DCull);
}

TEST(VgaProgram, Mode12At640x480) {
  run_program(GK_TEST_GAME_VGA_MODE12_DIR, 4);
  const CapturedFrame& last = captured.back();
  ASSERT_EQ(last.width, 640u);
  ASSERT_EQ(last.height, 480u);
  expect_probes(last, {
                          {0, 0, 0x000000},
                          {40, 100, 0x0000AA},      // colour 1
                          {6 * 40, 478, 0xAA5500},  // colour 6 -> palette register 14h
                          {560, 200, 0xFFFF55},     // colour 14 -> palette register 3Eh
                          {639, 478, 0xFFFFFF},     // colour 15
                          {0, 479, 0xFFFFFF},       // bottom row by set/reset
                          {6 * 40, 479, 0xFFFFFF},
                      });
  expect_image_checksum(last, "mode 12h", 0x3F63E900C89AB534ull);
}

// The headless driver writes the same picture: its PNG of the mode 0Dh program's last
// frame has the golden checksum of the in-process run.
TEST(VgaProgram, DriverPngHasTheGoldenPicture) {
  std::string png = ::testing::TempDir() + "vga_mode0d.png";
  DriverRun run = run_driver(GK_TEST_GAME_VGA_MODE0D_DIR " --frames 24 --png " + png);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  CapturedFrame f;
  ASSERT_TRUE(read_png(png, &f.width, &f.height, &f.pixels)) << png;
  EXPECT_EQ(image_checksum(f), MODE0D_CHECKSUM);
  std::remove(png.c_str());
}

}  // namespace
