// VGA frame rendering: geometry from the CRT controller, the attribute and DAC colour
// path, the start address latch, line compare, panning and the address wrap.
#include <gtest/gtest.h>

#include <vector>

#include "vga_test_support.h"

class VgaRender : public ::testing::Test {
 protected:
  void SetUp() override { vga_test_power_on(); }

  FrameImage render() {
    FrameImage image;
    vga_render_frame(&image);
    return image;
  }
};

static uint32_t pixel(const FrameImage& image, uint32_t x, uint32_t y) {
  return image.pixels[y * image.width + x];
}

// 16-colour modes: attribute register c := c and DAC entry c := {c, c, c}, so the red
// byte of a pixel is 4 x its colour number.
static void identity_palette_16() {
  for (uint8_t c = 0; c < 16; c++) {
    out_attr(c, c);
    out_dac(c, c, c, c);
  }
}

static int colour_number(uint32_t px) { return int(px >> 16) / 4; }

// Fills planar memory so that the four plane bytes name their address: plane 0 the low
// byte, plane 1 the high byte, planes 2 and 3 their complements.
static void fill_address_pattern() {
  for (uint32_t a = 0; a < 65536; a++) {
    vga.planes[0][a] = uint8_t(a);
    vga.planes[1][a] = uint8_t(a >> 8);
    vga.planes[2][a] = uint8_t(~a);
    vga.planes[3][a] = uint8_t(~a >> 8);
  }
}

// The video address shown by the eight 16-colour pixels from (x, y) on, decoded from the
// address pattern; -1 when the pixels do not form one pattern byte.
static int32_t address_at(const FrameImage& image, uint32_t x, uint32_t y) {
  uint8_t bytes[4] = {0, 0, 0, 0};
  for (uint32_t i = 0; i < 8; i++) {
    int c = colour_number(pixel(image, x + i, y));
    for (int p = 0; p < 4; p++) bytes[p] |= uint8_t(((c >> p) & 1) << (7 - i));
  }
  if (uint8_t(~bytes[0]) != bytes[2] || uint8_t(~bytes[1]) != bytes[3]) return -1;
  return bytes[0] | bytes[1] << 8;
}

static void latch_start_address(uint16_t address) {
  out_crtc(0x0C, uint8_t(address >> 8));
  out_crtc(0x0D, uint8_t(address));
  vga_latch_start_address();
}

TEST_F(VgaRender, PowerOnIsABlack320x200Image) {
  std::fill(std::begin(vga.dac), std::end(vga.dac), uint8_t(0x3F));
  vga.planes[0][0] = 0xFF;
  FrameImage image = render();
  ASSERT_EQ(image.width, 320u);
  ASSERT_EQ(image.height, 200u);
  for (uint32_t i = 0; i < 320 * 200; i++) ASSERT_EQ(image.pixels[i], 0u) << i;
}

TEST_F(VgaRender, Geometry) {
  struct CrtcWrite {
    uint8_t index, value;
  };
  struct Case {
    const char* name;
    int mode;
    std::vector<CrtcWrite> crtc;  // changed after the mode set
    uint32_t width, height;
  };
  const Case cases[] = {
      {"0Dh", 0x0D, {}, 320, 200},
      {"12h", 0x12, {}, 640, 480},
      {"13h", 0x13, {}, 320, 200},
      {"0Dh with 39 character clocks", 0x0D, {{0x01, 0x26}}, 312, 200},
      {"0Dh with 160 character clocks", 0x0D, {{0x01, 0x9F}}, 640, 200},
      {"12h with display end bit 9", 0x12, {{0x07, 0x7E}}, 640, 480},
      {"12h with no whole row", 0x12, {{0x09, 0x01}, {0x07, 0x00}, {0x12, 0x00}}, 320, 200},
      {"text mode", 0x03, {}, 320, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vga_set_mode(c.mode);
    for (const CrtcWrite& w : c.crtc) out_crtc(w.index, w.value);
    FrameImage image = render();
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.height);
  }
}

TEST_F(VgaRender, ScreenOffIsBlack) {
  vga_set_mode(0x0D);
  out_dac(0, 63, 63, 63);
  out_seq(1, 0x29);
  FrameImage image = render();
  EXPECT_EQ(image.width, 320u);
  EXPECT_EQ(pixel(image, 100, 100), 0u);
}

TEST_F(VgaRender, Mode0DEmptyPlanesShowDacEntry0) {
  vga_set_mode(0x0D);
  out_dac(0, 63, 0, 0);
  FrameImage image = render();
  for (uint32_t i = 0; i < 320 * 200; i++) ASSERT_EQ(image.pixels[i], 0x00FF0000u) << i;
}

TEST_F(VgaRender, DacComponentsWidenTo8Bits) {
  vga_set_mode(0x0D);
  out_dac(0, 63, 32, 1);
  EXPECT_EQ(pixel(render(), 0, 0), 0x00FF8204u);
}

// Colour number -> colour plane enable -> attribute palette -> DAC index with the colour
// select bits.
TEST_F(VgaRender, Mode0DColourPath) {
  struct Case {
    const char* name;
    uint8_t colour;        // drawn at (13, 7)
    uint8_t plane_enable;  // attribute 12h
    uint8_t attr_index, attr_value;
    uint8_t mode_control;   // attribute 10h
    uint8_t colour_select;  // attribute 14h
    uint8_t dac_index;      // entry that must show
  };
  const Case cases[] = {
      {"palette register", 5, 0x0F, 5, 0x2B, 0x01, 0x00, 0x2B},
      {"upper colours", 12, 0x0F, 12, 0x3E, 0x01, 0x00, 0x3E},
      {"plane enable drops plane 3", 12, 0x07, 4, 0x09, 0x01, 0x00, 0x09},
      {"colour select bits 2-3", 5, 0x0F, 5, 0x2B, 0x01, 0x0C, 0xEB},
      {"colour select bits 0-3 with 10h bit 7", 5, 0x0F, 5, 0x2B, 0x81, 0x05, 0x5B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vga_set_mode(0x0D);
    out_attr(0x12, c.plane_enable);
    out_attr(c.attr_index, c.attr_value);
    out_attr(0x10, c.mode_control);
    out_attr(0x14, c.colour_select);
    out_dac(c.dac_index, 1, 2, 3);
    // Draw one pixel with write mode 2: colour in the value, position in the bit mask.
    out_gc(5, 0x02);
    out_gc(8, 0x80 >> (13 & 7));
    vga_mem_read(0xA0000 + 7 * 40 + 13 / 8);
    vga_mem_write(0xA0000 + 7 * 40 + 13 / 8, c.colour);
    FrameImage image = render();
    EXPECT_EQ(pixel(image, 13, 7), 0x0004080Cu);
    EXPECT_NE(pixel(image, 12, 7), 0x0004080Cu);
  }
}

TEST_F(VgaRender, PelMaskSelectsDacEntries) {
  vga_set_mode(0x13);
  vga_mem_write(0xA0000, 0x1F);
  out_dac(0x0F, 63, 63, 0);
  out_dac(0x1F, 0, 0, 63);
  EXPECT_EQ(pixel(render(), 0, 0), 0x000000FFu);
  vga_port_out(0x3C6, 0x0F);
  EXPECT_EQ(pixel(render(), 0, 0), 0x00FFFF00u);
}

TEST_F(VgaRender, Mode0DAddressesRowsAndStartAddress) {
  vga_set_mode(0x0D);
  identity_palette_16();
  fill_address_pattern();
  FrameImage image = render();
  EXPECT_EQ(address_at(image, 0, 0), 0);
  EXPECT_EQ(address_at(image, 312, 0), 39);
  EXPECT_EQ(address_at(image, 0, 1), 40);
  EXPECT_EQ(address_at(image, 160, 199), 199 * 40 + 20);
  latch_start_address(0x2000);
  image = render();
  EXPECT_EQ(address_at(image, 0, 0), 0x2000);
  EXPECT_EQ(address_at(image, 8, 10), 0x2000 + 401);
}

// The start address reaches the picture only through the latch taken at vertical retrace.
TEST_F(VgaRender, StartAddressWaitsForTheLatch) {
  vga_set_mode(0x0D);
  identity_palette_16();
  fill_address_pattern();
  out_crtc(0x0C, 0x20);
  EXPECT_EQ(address_at(render(), 0, 0), 0);  // written, not latched yet
  vga_latch_start_address();
  EXPECT_EQ(address_at(render(), 0, 0), 0x2000);
  out_crtc(0x0C, 0x00);
  EXPECT_EQ(address_at(render(), 0, 0), 0x2000);
  vga_latch_start_address();
  EXPECT_EQ(address_at(render(), 0, 0), 0);
}

// CRTC 17h = E2h (as the game's front-end screens set it): address bit 13 is dropped.
TEST_F(VgaRender, Crtc17BitZeroClearWrapsAt8K) {
  vga_set_mode(0x0D);
  identity_palette_16();
  fill_address_pattern();
  out_crtc(0x17, 0xE2);
  latch_start_address(0x2000);
  FrameImage image = render();
  EXPECT_EQ(address_at(image, 0, 0), 0x0000);
  EXPECT_EQ(address_at(image, 0, 199), 199 * 40);
  latch_start_address(0x1FF8);
  EXPECT_EQ(address_at(render(), 8 * 8, 0), 0x0000);  // 1FF8h + 8 = 2000h
}

TEST_F(VgaRender, LineCompare99SplitsAtRow50) {
  vga_set_mode(0x0D);
  identity_palette_16();
  fill_address_pattern();
  out_crtc(0x18, 0x63);
  out_crtc(0x07, 0x0F);  // line compare bit 8 clear
  out_crtc(0x09, 0x80);  // line compare bit 9 clear, double scan kept
  latch_start_address(0x1000);
  FrameImage image = render();
  EXPECT_EQ(image.height, 200u);
  EXPECT_EQ(address_at(image, 0, 0), 0x1000);
  EXPECT_EQ(address_at(image, 0, 49), 0x1000 + 49 * 40);
  EXPECT_EQ(address_at(image, 0, 50), 0);
  EXPECT_EQ(address_at(image, 8, 51), 41);
  EXPECT_EQ(address_at(image, 0, 199), 149 * 40);
}

// Panning shifts the picture left by whole pixels (half the value in 256-colour mode).
// Rows of these modes follow each other in memory, so a panned row continues into the
// next row's first pixels.
TEST_F(VgaRender, Panning) {
  struct Case {
    int mode;
    uint8_t panning;
    uint32_t shift;
  };
  const Case cases[] = {{0x0D, 3, 3}, {0x0D, 7, 7}, {0x0D, 0x0B, 3},
                        {0x12, 5, 5}, {0x13, 2, 1}, {0x13, 7, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " panning " << int(c.panning));
    vga_set_mode(c.mode);
    for (int i = 0; i < 256; i++) out_dac(uint8_t(i), uint8_t(i & 63), uint8_t(i >> 2), 7);
    fill_address_pattern();
    FrameImage image = render();
    std::vector<uint32_t> still(image.pixels, image.pixels + image.width * image.height);
    out_attr(0x33, c.panning);
    image = render();
    uint32_t count = image.width * image.height - c.shift;
    for (uint32_t i = 0; i < count; i++) ASSERT_EQ(image.pixels[i], still[i + c.shift]) << i;
  }
}

TEST_F(VgaRender, PixelPanningModeKeepsTheLowerPartStill) {
  vga_set_mode(0x0D);
  identity_palette_16();
  fill_address_pattern();
  out_crtc(0x18, 0x63);
  out_crtc(0x07, 0x0F);
  out_crtc(0x09, 0x80);
  out_attr(0x13, 4);
  FrameImage image = render();
  EXPECT_EQ(address_at(image, 4, 0), 1);   // upper part panned by 4
  EXPECT_EQ(address_at(image, 4, 50), 1);  // lower part panned as well
  out_attr(0x10, 0x21);
  image = render();
  EXPECT_EQ(address_at(image, 4, 0), 1);
  EXPECT_EQ(address_at(image, 0, 50), 0);  // lower part not panned
}

TEST_F(VgaRender, Mode12RowsAre80Bytes) {
  vga_set_mode(0x12);
  identity_palette_16();
  fill_address_pattern();
  FrameImage image = render();
  ASSERT_EQ(image.width, 640u);
  ASSERT_EQ(image.height, 480u);
  EXPECT_EQ(address_at(image, 8, 1), 81);
  EXPECT_EQ(address_at(image, 632, 479), 80 * 479 + 79);
}

// Mode 13h: pixel (x, y) with start address A is the byte of plane x AND 3 at
// (4 x (A + 80y) + (x AND NOT 3)) AND FFFFh, which chain-4 writes at that offset.
TEST_F(VgaRender, Mode13Addressing) {
  vga_set_mode(0x13);
  for (int i = 0; i < 256; i++) out_dac(uint8_t(i), uint8_t(i & 63), uint8_t(i >> 6), 0);
  for (uint32_t offset = 0; offset < 65536; offset++) {
    vga_mem_write(0xA0000 + offset, uint8_t(offset * 7 + (offset >> 8)));
  }
  auto value_at = [](const FrameImage& image, uint32_t x, uint32_t y) {
    uint32_t px = pixel(image, x, y);
    return ((px >> 16) >> 2) | ((px >> 8 & 0xFF) >> 2) << 6;
  };
  auto byte_at = [](uint32_t offset) { return uint8_t(offset * 7 + (offset >> 8)); };
  struct Case {
    uint16_t start;
    uint32_t x, y, offset;
  };
  const Case cases[] = {
      {0x0000, 0, 0, 0},      {0x0000, 5, 2, 645},          {0x0000, 319, 199, 63999},
      {0x0010, 0, 0, 64},     {0x0010, 3, 1, 64 + 320 + 3}, {0x0F00, 0, 199, 13504},
      {0x3FFF, 4, 0, 0x0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " at " << c.x << "," << c.y);
    latch_start_address(c.start);
    FrameImage image = render();
    EXPECT_EQ(value_at(image, c.x, c.y), byte_at(c.offset));
  }
}
