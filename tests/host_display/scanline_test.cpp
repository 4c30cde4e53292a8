// The CRT tables, scan-line profiles and the row transform.
#include <gtest/gtest.h>

#include <vector>

#include "host/logic/display_logic.h"

namespace {

// Pins the numbers of the CRT effect from the bottom up: the lookup tables, the level of each
// drawn row, the transform of a row of pixels and finally a whole rendered picture. A profile
// built from row counts supplies the beam level that the row transform takes, and the render test
// joins the two, using the row transform as its reference. Gains are fixed point with 65536 as
// 1.0; beam 0 gives black and 255 is the full beam.
TEST(ScanlineTables, FollowThePowerCurveWithoutALinearToe) {
  build_scanline_tables();
  EXPECT_EQ(scanline_tables.srgb_to_linear[0], 55);
  EXPECT_EQ(scanline_tables.srgb_to_linear[128], 14146);
  EXPECT_EQ(scanline_tables.srgb_to_linear[255], 65535);
  EXPECT_EQ(scanline_tables.linear_to_srgb[0], 0);
  EXPECT_EQ(scanline_tables.linear_to_srgb[65535], 255);
  EXPECT_EQ(scanline_tables.beam_gain[255][255], 65536u);  // full-beam white keeps 1.0
  EXPECT_EQ(scanline_tables.beam_gain[0][128], 0u);
  // Dark colours at full beam are lifted by almost 82/67.
  EXPECT_NEAR(scanline_tables.beam_gain[255][0] / 65536.0, 82.0 / 67.0, 1e-3);
}

struct ProfileCase {
  const char* what;
  // The line pitch is ref / src, not rows / src: 300 rows with src 400 and ref 1200 have pitch 3.
  int32_t rows, src, ref;
  std::vector<int> expected_start;
};

TEST(ScanlineProfile, LevelsForTheLinePitch) {
  const ProfileCase cases[] = {
      {"ratio 1 alternates", 400, 400, 400, {255, 139, 255, 139, 255, 139}},
      {"ratio 1.5 is positional", 600, 400, 600, {227, 139, 227, 227, 139, 227}},
      {"ratio 3 is positional", 1200, 400, 1200, {165, 255, 165, 165, 255, 165}},
      {"ratio 2 alternates", 800, 400, 800, {255, 139, 255, 139}},
      {"a window keeps the full-screen pitch", 300, 400, 1200, {165, 255, 165, 165, 255, 165}},
      {"reference below 1 means the rows", 400, 400, 0, {255, 139, 255, 139}},
  };
  for (const ProfileCase& c : cases) {
    static ScanlineProfile profile;
    build_scanline_profile(&profile, c.rows, c.src, c.ref);
    // The listed rows are enough to show the repeat: at pitch 1.5 three rows cover two source
    // lines, so 227, 139, 227 starts again at row 3.
    for (size_t y = 0; y < c.expected_start.size(); ++y) {
      EXPECT_EQ(profile.level[y], c.expected_start[y]) << c.what << " row " << y;
    }
  }
}

TEST(ScanlineProfile, RatioBoundsBetweenAlternatingAndPositional) {
  // Alternating below 1.4 and from 1.75 up to 2.25; positional otherwise. Row 1 tells them
  // apart here: alternating gives 139, positional a level from the row's position.
  struct Bound {
    int32_t ref;
    bool alternating;
  };
  const Bound bounds[] = {{559, true}, {560, false}, {699, false},
                          {700, true}, {899, true},  {900, false}};
  // Each bound is tried from both sides: 559 / 400 = 1.3975 still alternates, 560 / 400 = 1.4 does
  // not.
  for (const Bound& b : bounds) {
    static ScanlineProfile profile;
    build_scanline_profile(&profile, 64, 400, b.ref);
    bool all_alternate = true;
    for (int y = 0; y < 64; ++y) all_alternate &= profile.level[y] == ((y & 1) ? 139 : 255);
    EXPECT_EQ(all_alternate, b.alternating) << "ref " << b.ref;
  }
}

TEST(ScanlineProfile, NeverWritesPastItsRows) {
  // Static storage starts out zeroed, so a level above 0 in the last row proves that the build
  // filled the profile right up to its limit.
  static ScanlineProfile profile;
  build_scanline_profile(&profile, 9000, 400, 9000);  // clamped to the profile's size
  EXPECT_GT(profile.level[CRT_MAX_ROWS - 1], 0);
}

TEST(ScanlineRow, TransformsPixelsInLinearLight) {
  struct PixelCase {
    int beam;
    uint32_t in, out;
  };
  // Black at full beam becomes 01 because srgb_to_linear[0] is 55, not 0. The last case shows that
  // the top byte is dropped.
  const PixelCase cases[] = {
      {255, 0xFFFFFF, 0xFFFFFF}, {255, 0xFF0000, 0xFF0000}, {255, 0x000000, 0x010101},
      {255, 0x808080, 0x898989}, {139, 0xFFFFFF, 0xCBCBCB}, {139, 0x808080, 0x696969},
      {0, 0xFFFFFF, 0x000000},   {0, 0x808080, 0x000000},   {255, 0xAB808080, 0x898989},
  };
  for (const PixelCase& c : cases) {
    uint32_t pixel = c.in;
    apply_scanline_row(&pixel, 1, c.beam);
    EXPECT_EQ(pixel, c.out) << std::hex << "beam " << c.beam << " pixel " << c.in;
  }
}

TEST(ScanlineRow, RepeatedPixelsGetTheSameResult) {
  // The first pixel is always computed, also when it equals the "previous" start value 0.
  uint32_t row[6] = {0x000000, 0x000000, 0x808080, 0x808080, 0xFFFFFF, 0x000000};
  apply_scanline_row(row, 6, 139);
  // Calls with a single pixel have no earlier neighbour to reuse, so they serve as the reference.
  // The black after white in the row must be worked out afresh.
  uint32_t one_black = 0, one_grey = 0x808080, one_white = 0xFFFFFF;
  apply_scanline_row(&one_black, 1, 139);
  apply_scanline_row(&one_grey, 1, 139);
  apply_scanline_row(&one_white, 1, 139);
  const uint32_t expected[6] = {one_black, one_black, one_grey, one_grey, one_white, one_black};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(row[i], expected[i]) << i;
}

TEST(ScanlineRender, NearestPathMatchesPerRowTransform) {
  // A 320 x 200 picture with distinct rows and columns, drawn 3x with a positional profile.
  static DisplayImage image;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x)
      image.pixels[y * 320 + x] = uint32_t(y << 16 | (x & 0xFF) << 8 | 0x40);
  }
  const int dw = 960, dh = 720;
  static ScanlineProfile profile;
  // 720 / 400 = 1.8 lies between 1.75 and 2.25, so these levels alternate between 255 and 139. The
  // picture itself grows 3 times across and 3.6 times down.
  build_scanline_profile(&profile, dh, 400, dh);
  // The transform clears the top byte, so a pixel left at this fill value can't pass for a drawn
  // one.
  std::vector<uint32_t> dest(size_t(dw) * dh, 0xDEADBEEF);
  render_crt_nearest(dest.data(), dw, dh, &image, &profile);
  // The odd step reaches both even and odd rows, and 13, not being a multiple of 3, reaches all
  // three copies of a source column.
  for (int y = 0; y < dh; y += 7) {
    for (int x = 0; x < dw; x += 13) {
      // The source row must be truncated before it is multiplied by 320: y = 7 gives 1400 / 720 =
      // 1, so reading starts at pixel 320.
      uint32_t expected = image.pixels[(y * 200 / dh) * 320 + x * 320 / dw];
      apply_scanline_row(&expected, 1, profile.level[y]);
      ASSERT_EQ(dest[size_t(y) * dw + x], expected) << "x " << x << " y " << y;
    }
  }
}

}  // namespace
