// Where the picture goes in the client area, and the copy of the frame.
#include <gtest/gtest.h>

#include <vector>

#include "host/logic/display_logic.h"

namespace {

struct RectCase {
  const char* what;
  // The picture's size comes first, then the aspect and integer-scale switches, then the client
  // area as cw by ch.
  int32_t width, height, aspect, integer, cw, ch;
  DisplayRect expected;
};

TEST(DisplayRect, PlacesThePictureInTheClientArea) {
  // With aspect on, 320x200 counts as 320x240. A client height of 959 is one short of 4 x 240 =
  // 960, so the scale stays at 3 and gives 960x720. Integer scale never drops below 1: in a
  // 300x200 client the picture keeps its 320x240 and gets negative left and top edges. Without
  // aspect, 3x gives 960x600 and leaves bands of 60 above and below.
  const RectCase cases[] = {
      {"integer 3x fills 960x720 at 4:3", 320, 200, 1, 1, 960, 720, {0, 0, 960, 720}},
      {"integer 3x without aspect leaves bands", 320, 200, 0, 1, 960, 720, {0, 60, 960, 660}},
      {"free scale limited by height", 320, 200, 1, 0, 1000, 700, {33, 0, 966, 700}},
      {"integer scale 1 overflows a small client", 320, 200, 1, 1, 300, 200, {-9, -19, 311, 221}},
      {"640x480 is already 4:3", 640, 480, 1, 0, 1280, 960, {0, 0, 1280, 960}},
      {"free scale limited by width", 320, 200, 1, 0, 640, 1000, {0, 260, 640, 740}},
      {"integer stops where the next height would not fit",
       320,
       200,
       1,
       1,
       1280,
       959,
       {160, 120, 1120, 840}},
      {"mode 12h picture, integer 2x", 640, 480, 0, 1, 1920, 1080, {320, 60, 1600, 1020}},
      {"empty client area", 320, 200, 1, 0, 0, 0, {0, 0, 0, 0}},
  };
  for (const RectCase& c : cases) {
    DisplayRect r = display_rect_for(c.width, c.height, c.aspect, c.integer, c.cw, c.ch);
    EXPECT_EQ(r.left, c.expected.left) << c.what;
    EXPECT_EQ(r.top, c.expected.top) << c.what;
    EXPECT_EQ(r.right, c.expected.right) << c.what;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
  }
}

TEST(DisplayImage, StartsBlackAt320x200AndShowsAt4To3) {
  // Static because the pixels take over a megabyte (640 * 480 * 4 bytes), a lot for a stack.
  static DisplayImage image;
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  for (uint32_t p : image.pixels) ASSERT_EQ(p, 0u);
  // The stored size stays 320x200; only the placement stretches it to 320x240, doubled here to
  // 640x480.
  DisplayRect r = display_rect_for(image.width, image.height, 1, 0, 640, 480);
  EXPECT_EQ(r.right - r.left, 640);
  EXPECT_EQ(r.bottom - r.top, 480);
}

TEST(DisplayImage, CopiesFramesAndRefusesOversizedOnes) {
  static DisplayImage image;
  std::vector<uint32_t> small(320 * 200, 0x123456u);
  ASSERT_EQ(display_image_store(&image, 320, 200, small.data()), 1);
  small[0] = 0;  // the copy does not follow the source
  EXPECT_EQ(image.pixels[0], 0x123456u);

  // Large enough for the biggest size passed below, so the refusals depend on the dimensions and
  // not on a short source.
  std::vector<uint32_t> big(641 * 481, 0xFFFFFFu);
  // One thing is wrong in each call: width over 640, height over 480, zero width, no pixels.
  EXPECT_EQ(display_image_store(&image, 641, 200, big.data()), 0);
  EXPECT_EQ(display_image_store(&image, 320, 481, big.data()), 0);
  EXPECT_EQ(display_image_store(&image, 0, 200, big.data()), 0);
  EXPECT_EQ(display_image_store(&image, 320, 200, nullptr), 0);
  // A refused frame must leave the earlier size and pixels as they were.
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(image.pixels[1], 0x123456u);

  // Exactly 640x480 is still accepted, and the last pixel shows that the copy reaches the end of
  // the frame.
  ASSERT_EQ(display_image_store(&image, 640, 480, big.data()), 1);
  EXPECT_EQ(image.pixels[640 * 480 - 1], 0xFFFFFFu);
}

}  // namespace
