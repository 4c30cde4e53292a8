// VGA register file: port reads and writes, the attribute flip-flop, the DAC, mode sets
// and the input-status timing with the idle skip.
#include <gtest/gtest.h>

#include "vga_test_support.h"

class VgaRegs : public ::testing::Test {
 protected:
  void SetUp() override { vga_test_power_on(); }
};

TEST_F(VgaRegs, IndexedRegistersReadBackThroughMaskedIndices) {
  struct Case {
    uint16_t index_port, data_port;
    uint8_t index;
    const uint8_t* array;
    int slot;
  };
  const Case cases[] = {
      {0x3D4, 0x3D5, 0x2C, vga.crtc, 0x0C},  // CRTC index masked to 5 bits
      {0x3B4, 0x3B5, 0x0D, vga.crtc, 0x0D},  // monochrome pair answers too
      {0x3C4, 0x3C5, 0x0A, vga.seq, 2},      // sequencer index masked to 3 bits
      {0x3CE, 0x3CF, 0x18, vga.gc, 8},       // graphics index masked to 4 bits
  };
  uint8_t value = 0x40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index_port);
    vga_port_out(c.index_port, c.index);
    vga_port_out(c.data_port, value);
    EXPECT_EQ(c.array[c.slot], value);
    EXPECT_EQ(vga_port_in(c.index_port), c.index);
    EXPECT_EQ(vga_port_in(c.data_port), value);
    value++;
  }
}

TEST_F(VgaRegs, SingleRegistersAndUnlistedPorts) {
  vga_port_out(0x3C2, 0xE3);
  EXPECT_EQ(vga_port_in(0x3CC), 0xE3);  // miscellaneous output read back
  vga_port_out(0x3CC, 0x12);            // read-only port: ignored
  EXPECT_EQ(vga.misc_output, 0xE3);
  vga_port_out(0x3C6, 0x0F);
  EXPECT_EQ(vga_port_in(0x3C6), 0x0F);
  EXPECT_EQ(vga_port_in(0x3C2), 0x10);  // input status 0
  for (uint16_t port : {0x3B0, 0x3B3, 0x3BB, 0x3C3, 0x3CA, 0x3CD, 0x3D0, 0x3DB, 0x3DF}) {
    EXPECT_EQ(vga_port_in(port), 0xFF) << std::hex << port;
  }
}

TEST_F(VgaRegs, StatusReadResetsAttributeFlipFlop) {
  vga_port_out(0x3C0, 0x11);  // index
  vga_port_in(0x3DA);         // back to "index"
  vga_port_out(0x3C0, 0x05);  // so this is an index again
  EXPECT_EQ(vga.attr_index, 0x05);
  EXPECT_EQ(vga.attr[0x11], 0x00);
  vga_port_out(0x3C0, 0x3F);  // data
  EXPECT_EQ(vga.attr[0x05], 0x3F);
  EXPECT_EQ(vga.attr_flip_flop, 0);
  // The monochrome status port resets it as well.
  vga_port_out(0x3C0, 0x06);
  vga_port_in(0x3BA);
  vga_port_out(0x3C0, 0x07);
  EXPECT_EQ(vga.attr_index, 0x07);
}

TEST_F(VgaRegs, AttributeDataWritesAboveIndex14hAreDropped) {
  vga_set_mode(0x0D);
  struct Case {
    uint8_t index;
    int slot;  // register that changes, or -1
  };
  const Case cases[] = {
      {0x00, 0x00}, {0x14, 0x14}, {0x33, 0x13},  // bit 5 (palette source) ignored for the slot
      {0x15, -1},   {0x1F, -1},   {0x35, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    uint8_t before[32];
    std::copy(std::begin(vga.attr), std::end(vga.attr), before);
    out_attr(c.index, 0x2A);
    EXPECT_EQ(vga_port_in(0x3C0), c.index);  // accepted as an index
    for (int i = 0; i < 32; i++) {
      EXPECT_EQ(vga.attr[i], i == c.slot ? 0x2A : before[i]) << "register " << i;
    }
    if (c.slot >= 0) {
      EXPECT_EQ(vga_port_in(0x3C1), 0x2A);
    }
  }
}

TEST_F(VgaRegs, DacWriteAndReadIndices) {
  out_dac(0x10, 0x01, 0x02, 0x43);  // 43h keeps its low 6 bits
  EXPECT_EQ(vga.dac[48], 0x01);
  EXPECT_EQ(vga.dac[49], 0x02);
  EXPECT_EQ(vga.dac[50], 0x03);
  EXPECT_EQ(vga_port_in(0x3C8), 0x11);  // moved on to entry 17
  EXPECT_EQ(vga_port_in(0x3C7), 3);     // write state
  vga_port_out(0x3C7, 0x10);
  EXPECT_EQ(vga_port_in(0x3C7), 0);  // read state
  EXPECT_EQ(vga_port_in(0x3C9), 0x01);
  EXPECT_EQ(vga_port_in(0x3C9), 0x02);
  EXPECT_EQ(vga_port_in(0x3C9), 0x03);
  EXPECT_EQ(vga.dac_read_index, 0x11);

  // Both indices wrap from 255 to 0.
  out_dac(0xFF, 10, 20, 30);
  vga_port_out(0x3C9, 40);
  EXPECT_EQ(vga.dac[765], 10);
  EXPECT_EQ(vga.dac[0], 40);
  EXPECT_EQ(vga.dac_write_index, 0);
  vga_port_out(0x3C7, 0xFF);
  for (int i = 0; i < 4; i++) vga_port_in(0x3C9);
  EXPECT_EQ(vga.dac_read_index, 0);
  EXPECT_EQ(vga.dac_read_component, 1);
}

TEST_F(VgaRegs, ModeSetPalette) {
  struct Case {
    int mode, entry;
    uint8_t red, green, blue;
  };
  const Case cases[] = {
      {0x13, 16, 3, 3, 3},    {0x13, 17, 7, 7, 7},   {0x13, 31, 63, 63, 63}, {0x13, 32, 21, 0, 0},
      {0x13, 64, 0, 0, 0},    {0x0D, 7, 42, 42, 42}, {0x0D, 56, 21, 21, 21}, {0x0D, 16, 0, 21, 0},
      {0x0D, 63, 63, 63, 63}, {0x12, 20, 42, 21, 0}, {0x03, 255, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " entry " << c.entry);
    std::fill(std::begin(vga.dac), std::end(vga.dac), uint8_t(0x3F));
    vga_set_mode(c.mode);
    EXPECT_EQ(vga.dac[3 * c.entry + 0], c.red);
    EXPECT_EQ(vga.dac[3 * c.entry + 1], c.green);
    EXPECT_EQ(vga.dac[3 * c.entry + 2], c.blue);
  }
}

TEST_F(VgaRegs, ModeSetLoadsTablesClearsMemoryAndKeepsIndices) {
  out_crtc(0x0C, 0x20);
  vga_latch_start_address();
  vga_port_out(0x3C6, 0x0F);
  vga.planes[3][0xFFFF] = 0x55;
  vga.latches[2] = 0x66;
  vga.crtc[0x1F] = 0x77;
  vga_port_out(0x3C0, 0x12);  // attribute flip-flop now "data"
  vga_port_out(0x3C4, 0x02);
  vga_port_out(0x3CE, 0x05);
  vga_port_out(0x3C8, 0x21);

  vga_set_mode(0x12);
  EXPECT_EQ(vga.misc_output, 0xE3);
  EXPECT_EQ(vga.seq[4], 0x06);
  EXPECT_EQ(vga.crtc[0x12], 0xDF);
  EXPECT_EQ(vga.crtc[0x1F], 0x00);  // beyond the table: cleared
  EXPECT_EQ(vga.gc[6], 0x05);
  EXPECT_EQ(vga.attr[0x10], 0x01);
  EXPECT_EQ(vga.attr_index, 0x20);
  EXPECT_EQ(vga.attr_flip_flop, 0);
  EXPECT_EQ(vga.planes[3][0xFFFF], 0x00);
  EXPECT_EQ(vga.pel_mask, 0xFF);
  EXPECT_EQ(vga.start_address_latched, 0);
  // Not touched by a mode set.
  EXPECT_EQ(vga.latches[2], 0x66);
  EXPECT_EQ(vga.seq_index, 0x02);
  EXPECT_EQ(vga.gc_index, 0x05);
  EXPECT_EQ(vga.dac_write_index, 0x21);

  // Mode numbers without a table of their own get the text-mode set.
  vga_set_mode(0x07);
  EXPECT_EQ(vga.misc_output, 0x67);
  EXPECT_EQ(vga.attr[0x10], 0x0C);
}

TEST_F(VgaRegs, StartAddressTakesEffectOnlyWhenLatched) {
  out_crtc(0x0C, 0x12);
  out_crtc(0x0D, 0x34);
  EXPECT_EQ(vga.start_address_latched, 0);
  vga_latch_start_address();
  EXPECT_EQ(vga.start_address_latched, 0x1234);
}

// Frame 0 spans ticks [0, 17024): 37-tick lines, lines 400 and up blanked, the last fifth
// of every line (29 ticks and later) blanked, retrace in [15621, 15696).
TEST_F(VgaRegs, InputStatusBitsFollowTheFrameClock) {
  struct Case {
    uint64_t frame, tick;
    uint8_t status;
  };
  const Case cases[] = {
      {0, 0, 0x00},
      {0, 28, 0x00},
      {0, 29, 0x01},
      {0, 36, 0x01},
      {0, 37, 0x00},
      {0, 14790, 0x00},
      {0, 14800, 0x01},
      {0, 15620, 0x01},
      {0, 15621, 0x09},
      {0, 15695, 0x09},
      {0, 15696, 0x01},
      {0, 17023, 0x01},
      // Frame 1 starts at tick 17024: its lines count from there.
      {1, 17024 + 28, 0x00},
      {1, 17024 + 29, 0x01},
      {1, 17024 + 15622, 0x09},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "frame " << c.frame << " tick " << c.tick);
    frame_clock.emulated_frame_count = c.frame;
    frame_clock_begin(c.frame);
    set_now_ticks(c.tick);
    EXPECT_EQ(vga_port_in(0x3DA), c.status);
    EXPECT_EQ(vga_port_in(0x3BA), c.status);
  }
}

// A program polling the status port for a retrace edge: after the 33rd read without a
// change the slice ends and time jumps to the slice target.
TEST_F(VgaRegs, IdlePollingSkipsToTheSliceTarget) {
  set_now_ticks(100);
  uint64_t start_cycles = cpu.cycles;
  frame_clock.slice_target = start_cycles + 5000;
  for (int i = 1; i <= IDLE_POLL_LIMIT; i++) {
    vga_port_in(0x3DA);
    EXPECT_EQ(vga.idle_poll_count, i);
  }
  EXPECT_EQ(cpu.cycles, start_cycles);
  vga_port_in(0x3DA);  // the 33rd
  EXPECT_EQ(vga.idle_poll_count, 0);
  EXPECT_EQ(cpu.cycles, frame_clock.slice_target);
}

TEST_F(VgaRegs, IdleCountRestartsOnRetraceChangeAndOnPortWrites) {
  set_now_ticks(100);
  for (int i = 0; i < 20; i++) vga_port_in(0x3DA);
  EXPECT_EQ(vga.idle_poll_count, 20);
  set_now_ticks(15650);  // into the retrace: the bit changes
  EXPECT_EQ(vga_port_in(0x3DA), 0x09);
  EXPECT_EQ(vga.idle_poll_count, 0);
  for (int i = 0; i < 20; i++) vga_port_in(0x3DA);
  EXPECT_EQ(vga.idle_poll_count, 20);
  vga_port_out(0x3C8, 0);  // any adapter port write
  EXPECT_EQ(vga.idle_poll_count, 0);
  // The read that skips returns the bits seen before the skip (still in the retrace,
  // though the skip lands after its end).
  frame_clock.slice_target = ticks_to_cycles_ceil(15700);
  for (int i = 0; i < IDLE_POLL_LIMIT; i++) vga_port_in(0x3DA);
  EXPECT_EQ(vga_port_in(0x3DA), 0x09);
  EXPECT_EQ(vga.idle_poll_count, 0);
  EXPECT_EQ(cpu.cycles, frame_clock.slice_target);
  EXPECT_EQ(vga_port_in(0x3DA), 0x01);
}
