// VGA memory: write modes 0-3, latches, read modes 0 and 1, chain-4 and odd/even
// addressing, and the memory map windows.
#include <gtest/gtest.h>

#include "vga_test_support.h"

// Checks how bytes pass between processor addresses and the four VGA planes. Tests mostly put
// known bytes straight into vga.planes, program the registers with out_gc and out_seq, go through
// vga_mem_read and vga_mem_write, then compare planes and latches. In the planar modes a read
// fills the latches that a later write may combine with its value, so the order of the two
// matters. The adapter is one global record, so the fixture powers it on and sets mode 0Dh before
// each test.
class VgaMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    vga_test_power_on();
    vga_set_mode(0x0D);
  }
};

struct Planes {
  uint8_t p[4];
};

// Stores past the adapter, so the map mask and write mode in force play no part and the latches
// stay as they are.
static void set_planes(uint32_t offset, Planes v) {
  for (int p = 0; p < 4; p++) vga.planes[p][offset] = v.p[p];
}

static Planes get_planes(uint32_t offset) {
  return {
      {vga.planes[0][offset], vga.planes[1][offset], vga.planes[2][offset], vga.planes[3][offset]}};
}

// Every case loads the latches by a read of offset 5 and writes offset 9, whose planes
// hold 11h 22h 33h 44h beforehand (what a plane outside the map mask keeps).
struct WriteCase {
  const char* name;
  // rotate_op is the whole register value: the rotate count in bits 0-2, the function in bits 3-4
  // (AND 08h, OR 10h, XOR 18h). 1Ch is thus XOR after a rotate by 4: value 01h becomes 10h, and a
  // latch of FFh gives EFh.
  uint8_t write_mode, rotate_op, set_reset, enable_set_reset, bit_mask, map_mask;
  Planes latches;
  uint8_t value;
  Planes expected;
};

// In write mode 3 the rotated value is ANDed with the bit mask and set/reset supplies the data.
// Value F0h with mask 3Ch gives 30h; latches of AAh keep 8Ah outside it, so planes 0 and 1
// (set/reset 03h) end as BAh and planes 2 and 3 as 8Ah.
static const WriteCase write_cases[] = {
    {"mode 0 replace", 0, 0x00, 0, 0, 0xFF, 0x0F, {{0, 0, 0, 0}}, 0x0F, {{0x0F, 0x0F, 0x0F, 0x0F}}},
    {"mode 0 rotate 4",
     0,
     0x04,
     0,
     0,
     0xFF,
     0x0F,
     {{0, 0, 0, 0}},
     0x0F,
     {{0xF0, 0xF0, 0xF0, 0xF0}}},
    {"mode 0 rotate 1",
     0,
     0x01,
     0,
     0,
     0xFF,
     0x0F,
     {{0, 0, 0, 0}},
     0x03,
     {{0x81, 0x81, 0x81, 0x81}}},
    {"mode 0 AND through mask 0Fh",
     0,
     0x08,
     0,
     0,
     0x0F,
     0x0F,
     {{0xAA, 0x55, 0xFF, 0x00}},
     0x00,
     {{0xA0, 0x50, 0xF0, 0x00}}},
    {"mode 0 OR",
     0,
     0x10,
     0,
     0,
     0xFF,
     0x0F,
     {{0x0F, 0x01, 0x80, 0x00}},
     0x30,
     {{0x3F, 0x31, 0xB0, 0x30}}},
    {"mode 0 XOR",
     0,
     0x18,
     0,
     0,
     0xFF,
     0x0F,
     {{0xAA, 0x55, 0xFF, 0x00}},
     0xFF,
     {{0x55, 0xAA, 0x00, 0xFF}}},
    {"mode 0 rotate then XOR",
     0,
     0x1C,
     0,
     0,
     0xFF,
     0x0F,
     {{0xFF, 0, 0, 0}},
     0x01,
     {{0xEF, 0x10, 0x10, 0x10}}},
    {"mode 0 bit mask keeps latch",
     0,
     0x00,
     0,
     0,
     0x81,
     0x0F,
     {{0x3C, 0x3C, 0x00, 0xFF}},
     0xFF,
     {{0xBD, 0xBD, 0x81, 0xFF}}},
    {"mode 0 set/reset on planes 0 and 1",
     0,
     0x00,
     0x05,
     0x03,
     0xFF,
     0x0F,
     {{0, 0, 0, 0}},
     0x3C,
     {{0xFF, 0x00, 0x3C, 0x3C}}},
    {"mode 0 set/reset with AND",
     0,
     0x08,
     0x0F,
     0x0F,
     0xFF,
     0x0F,
     {{0x12, 0x34, 0x56, 0x78}},
     0x00,
     {{0x12, 0x34, 0x56, 0x78}}},
    {"mode 0 map mask 0101b",
     0,
     0x00,
     0,
     0,
     0xFF,
     0x05,
     {{0, 0, 0, 0}},
     0xEE,
     {{0xEE, 0x22, 0xEE, 0x44}}},
    {"mode 0 map mask 0",
     0,
     0x00,
     0,
     0,
     0xFF,
     0x00,
     {{0, 0, 0, 0}},
     0xEE,
     {{0x11, 0x22, 0x33, 0x44}}},
    {"mode 1 latch copy",
     1,
     0x18,
     0x0F,
     0x0F,
     0x00,
     0x0F,
     {{0xA1, 0xB2, 0xC3, 0xD4}},
     0x77,
     {{0xA1, 0xB2, 0xC3, 0xD4}}},
    {"mode 1 latch copy map mask 1000b",
     1,
     0x00,
     0,
     0,
     0xFF,
     0x08,
     {{0xA1, 0xB2, 0xC3, 0xD4}},
     0x77,
     {{0x11, 0x22, 0x33, 0xD4}}},
    {"mode 2 colour 5 through mask F0h",
     2,
     0x00,
     0,
     0,
     0xF0,
     0x0F,
     {{0x0F, 0x0F, 0x0F, 0x0F}},
     0x05,
     {{0xFF, 0x0F, 0xFF, 0x0F}}},
    {"mode 2 ignores rotate and upper bits",
     2,
     0x03,
     0,
     0,
     0x01,
     0x0F,
     {{0, 0, 0, 0}},
     0xF9,
     {{0x01, 0x00, 0x00, 0x01}}},
    {"mode 2 OR",
     2,
     0x10,
     0,
     0,
     0xFF,
     0x0F,
     {{0x0F, 0x0F, 0x0F, 0x0F}},
     0x02,
     {{0x0F, 0xFF, 0x0F, 0x0F}}},
    {"mode 3 value masks set/reset",
     3,
     0x00,
     0x03,
     0x00,
     0x3C,
     0x0F,
     {{0xAA, 0xAA, 0xAA, 0xAA}},
     0xF0,
     {{0xBA, 0xBA, 0x8A, 0x8A}}},
    {"mode 3 rotated value",
     3,
     0x04,
     0x0F,
     0x00,
     0xFF,
     0x0F,
     {{0, 0, 0, 0}},
     0x0F,
     {{0xF0, 0xF0, 0xF0, 0xF0}}},
};

TEST_F(VgaMemory, WriteModes) {
  for (const WriteCase& c : write_cases) {
    SCOPED_TRACE(c.name);
    // Setting the mode in each round keeps one case's registers from reaching the next.
    vga_set_mode(0x0D);
    set_planes(5, c.latches);
    set_planes(9, {{0x11, 0x22, 0x33, 0x44}});
    out_gc(0, c.set_reset);
    out_gc(1, c.enable_set_reset);
    out_gc(3, c.rotate_op);
    out_gc(5, c.write_mode);
    out_gc(8, c.bit_mask);
    out_seq(2, c.map_mask);
    // Only the latch load is wanted here, so the value read is dropped. The write below needs
    // these latches for its function, its bit mask or the mode 1 copy.
    vga_mem_read(0xA0005);
    vga_mem_write(0xA0009, c.value);
    Planes got = get_planes(9);
    for (int p = 0; p < 4; p++) EXPECT_EQ(got.p[p], c.expected.p[p]) << "plane " << p;
    // Writes leave the latches alone.
    for (int p = 0; p < 4; p++) EXPECT_EQ(vga.latches[p], c.latches.p[p]) << "latch " << p;
  }
}

// The tile blit: read a source byte, write it elsewhere in write mode 1; repeated copies
// move the whole run of four-plane bytes.
TEST_F(VgaMemory, LatchCopyMovesAllPlanes) {
  // The four patterns differ so that a mix-up of planes shows: at i = 1 the planes hold 01h, 03h,
  // FEh and 5Bh.
  for (uint32_t i = 0; i < 40; i++)
    set_planes(0x100 + i, {{uint8_t(i), uint8_t(i * 3), uint8_t(0xFF - i), uint8_t(i ^ 0x5A)}});
  out_gc(5, 0x01);
  for (uint32_t i = 0; i < 40; i++) {
    vga_mem_read(0xA0100 + i);
    // The value written is ignored in write mode 1; the data comes from the read just before, so
    // each read must stay paired with its write.
    vga_mem_write(0xA2000 + i, 0);
  }
  for (uint32_t i = 0; i < 40; i++) {
    for (int p = 0; p < 4; p++) ASSERT_EQ(vga.planes[p][0x2000 + i], vga.planes[p][0x100 + i]);
  }
}

TEST_F(VgaMemory, ReadMode0UsesReadMapSelectAndLoadsLatches) {
  set_planes(0x1234, {{0x10, 0x20, 0x30, 0x40}});
  for (uint8_t plane = 0; plane < 4; plane++) {
    out_gc(4, uint8_t(plane | 0x04));  // bits above 0-1 play no part
    // Plane 2, for example, is selected by writing 06h and must read 10h * 3 = 30h.
    EXPECT_EQ(vga_mem_read(0xA1234), 0x10 * (plane + 1));
  }
  // The last read selected plane 3, yet latch 0 is filled too: the select chooses the byte
  // returned, not the latches loaded.
  EXPECT_EQ(vga.latches[0], 0x10);
  EXPECT_EQ(vga.latches[3], 0x40);
}

TEST_F(VgaMemory, ReadMode1ColourCompare) {
  struct Case {
    // A 1 bit in dont_care makes its plane take part in the comparison; a 0 bit leaves it out.
    // Compare 0Fh with 06h checks planes 1 and 2 alone: 33h AND 55h = 11h.
    uint8_t compare, dont_care, expected;
  };
  // Planes 0Fh 33h 55h 00h hold the colours 0 4 2 6 1 5 3 7, bit 7 to bit 0.
  const Case cases[] = {
      {0x00, 0x0F, 0x80},  // bits 0 in all four planes
      {0x07, 0x0F, 0x01},  // colour 7
      {0x0F, 0x0F, 0x00},  // no pixel has plane 3 set
      {0x00, 0x01, 0xF0},  // only plane 0 compared
      {0x0F, 0x06, 0x11},  // planes 1 and 2 set
      {0x05, 0x00, 0xFF},  // no plane compared: every bit matches
  };
  set_planes(0x20, {{0x0F, 0x33, 0x55, 0x00}});
  out_gc(5, 0x08);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "compare " << int(c.compare) << " care " << int(c.dont_care));
    out_gc(2, c.compare);
    out_gc(7, c.dont_care);
    EXPECT_EQ(vga_mem_read(0xA0020), c.expected);
  }
  // The latch gets the plane's own byte, not the comparison result.
  EXPECT_EQ(vga.latches[1], 0x33);
}

// In chain-4 the low two address bits choose the plane and are cleared in the offset: A0005h is
// plane 1 at offset 4, AFFFFh plane 3 at FFFCh.
TEST_F(VgaMemory, Chain4Addressing) {
  vga_set_mode(0x13);
  vga.latches[0] = 0x99;
  vga_mem_write(0xA0005, 0xAB);
  EXPECT_EQ(vga.planes[1][4], 0xAB);
  EXPECT_EQ(vga_mem_read(0xA0005), 0xAB);
  EXPECT_EQ(vga.latches[0], 0x99);  // chain-4 reads do not load the latches
  out_seq(2, 0x0D);                 // plane 1 masked off
  vga_mem_write(0xA0005, 0xCD);
  EXPECT_EQ(vga.planes[1][4], 0xAB);
  vga_mem_write(0xAFFFF, 0xEF);
  EXPECT_EQ(vga.planes[3][0xFFFC], 0xEF);
}

// Here address bit 0 picks the even or odd plane and is cleared in the offset, so A0002h and
// A0003h both reach offset 2, in planes 0 and 1.
TEST_F(VgaMemory, OddEvenAddressing) {
  out_seq(4, 0x02);  // sequential addressing off, chain-4 off
  out_gc(4, 0x00);
  vga_mem_write(0xA0002, 0x21);
  vga_mem_write(0xA0003, 0x43);
  EXPECT_EQ(vga.planes[0][2], 0x21);
  EXPECT_EQ(vga.planes[1][2], 0x43);
  EXPECT_EQ(vga_mem_read(0xA0003), 0x43);
  // Bytes unlike the 21h and 43h in planes 0 and 1 show which pair the reads below come from.
  vga.planes[2][2] = 0x65;
  vga.planes[3][2] = 0x87;
  out_gc(4, 0x02);  // read map select bit 1 picks planes 2 and 3
  EXPECT_EQ(vga_mem_read(0xA0002), 0x65);
  EXPECT_EQ(vga_mem_read(0xA0003), 0x87);
  vga_mem_write(0xA0003, 0x99);  // writes still go to plane 1
  EXPECT_EQ(vga.planes[1][2], 0x99);
  out_seq(2, 0x01);
  vga_mem_write(0xA0003, 0xAA);  // plane 1 masked off
  EXPECT_EQ(vga.planes[1][2], 0x99);
}

TEST_F(VgaMemory, MemoryMapWindows) {
  struct Case {
    uint8_t map;
    uint32_t linear;
    int offset;  // plane offset, or -1 outside the window
  };
  // Map 0 spans 128 KB over planes of 64 KB, so B0000h comes round to offset 0 again.
  const Case cases[] = {
      {0, 0xA0000, 0x0000}, {0, 0xAFFFF, 0xFFFF}, {0, 0xB0000, 0x0000}, {0, 0xBFFFF, 0xFFFF},
      {1, 0xA0001, 0x0001}, {1, 0xAFFFF, 0xFFFF}, {1, 0xB0000, -1},     {1, 0xBFFFF, -1},
      {2, 0xAFFFF, -1},     {2, 0xB0000, 0x0000}, {2, 0xB7FFF, 0x7FFF}, {2, 0xB8000, -1},
      {3, 0xB7FFF, -1},     {3, 0xB8000, 0x0000}, {3, 0xBFFFF, 0x7FFF}, {3, 0xA0000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "map " << int(c.map) << " at " << std::hex << c.linear);
    vga_set_mode(0x0D);
    // An earlier case's read may have left 5Ah in latch 0, which would spoil the check that a read
    // outside the window loads nothing.
    std::fill(std::begin(vga.latches), std::end(vga.latches), uint8_t(0));
    // The map goes in bits 2-3 with bit 0 set for graphics: map 2 is written as 09h.
    out_gc(6, uint8_t(c.map << 2 | 0x01));
    vga_mem_write(c.linear, 0x5A);
    if (c.offset >= 0) {
      EXPECT_EQ(vga.planes[0][c.offset], 0x5A);
      EXPECT_EQ(vga_mem_read(c.linear), 0x5A);
    } else {
      // Counting zeros over whole planes catches a stray write at any offset. It relies on the
      // mode set above having cleared the 5Ah of earlier cases.
      for (int p = 0; p < 4; p++) {
        EXPECT_EQ(std::count(vga.planes[p], vga.planes[p] + 65536, 0), 65536);
      }
      EXPECT_EQ(vga_mem_read(c.linear), 0xFF);
      EXPECT_EQ(vga.latches[0], 0x00);  // no latch load outside the window
    }
  }
}
