// The fixture of the video routine tests: the game-routine harness with the tables the
// routines read (palettes, the palette registers, the powers of ten, the item box places,
// labels) and the synthetic status graphics and letter sprites on the heap; and the
// picture helpers: the emulated VGA's frame, the colour number at a pixel, a bitmap
// expected at a place, the golden checksum and one PNG per feature in the build folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pc/vga/vga.h"
#include "tests/game_video/status_graphics.h"
#include "tests/support/game_harness.h"

// Where the synthetic data lie.
constexpr uint16_t STATUS_GRAPHICS_TEST_SEGMENT = 0x162B;  // the heap's start
constexpr uint16_t FONT_SPRITES_TEST_SEGMENT = 0x1900;
constexpr uint16_t LEVEL_PALETTES_TEST_OFFSET = 0x5740;    // 16 palettes of 48 bytes
constexpr int LEVELS = 16;

// The test palette of level n (6-bit values): level 0 has sixteen distinct colours, every
// other level the same colours in another order.
std::vector<uint8_t> level_palette(int level);

class VideoHarness : public GameHarness {
 protected:
  void SetUp() override;

  // set_video_mode, with the routine's own checks left to the tests.
  testing::AssertionResult set_mode();
  // A call that must return: the harness call with a clear message on failure.
  void call_routine(uint16_t ip, int max_frames = 20);
  // Distinct values in AX, BX, CX, DX, SI, DI, BP and ES, to see which ones a routine keeps.
  void mark_registers();
  // The registers named (of "ax bx cx dx si di bp es") came back with their marked values.
  testing::AssertionResult kept(const std::string& names) const;
  // The rest of this frame and one whole frame idle (so the start address written last has
  // been latched at a retrace), then the emulated VGA's picture of the page on screen.
  FrameImage shown_picture();
};

// The colour number (0-15) whose DAC colour the pixel shows, or -1.
int colour_at(const FrameImage& image, int x, int y);
// The bitmap's colours at (x, y) of the picture, pixel by pixel.
testing::AssertionResult shows_bitmap(const FrameImage& image, int x, int y,
                                      const ColourBitmap& bitmap);
// Every pixel of the rectangle shows `colour`.
testing::AssertionResult shows_colour(const FrameImage& image, int x, int y, int width,
                                      int height, int colour);
// `expected` (colour numbers, `width` a line) against the colour `seen` gives at each pixel
// of its first `lines` lines: the first pixel that differs and how many do.
testing::AssertionResult colours_match(int width, int lines, const std::vector<uint8_t>& expected,
                                       const std::function<int(int x, int y)>& seen);
// The cells of `text` in the 8x12 font of draw_string, from the 8-pixel column `column` at
// pixel line `line`; a space is a cell of colour 0.
testing::AssertionResult shows_text(const FrameImage& image, int column, int line,
                                    const std::string& text);
// The golden checksum, printed too so that a deliberate change can take it over.
void expect_picture_checksum(const FrameImage& image, const char* name, uint64_t golden);
// Writes the picture as pictures/<name>.png in the test's build folder.
void write_picture(const FrameImage& image, const std::string& name);
// A copy of the picture's pixels (the renderer's buffer is overwritten by the next frame).
std::vector<uint32_t> pixels_of(const FrameImage& image);
