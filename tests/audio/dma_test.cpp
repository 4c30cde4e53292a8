// DMA channel 1: the shared flip-flop, the mask and mode rules, and the address and count
// moving during and after Sound Blaster blocks.
#include <gtest/gtest.h>

#include <vector>

#include "tests/audio/audio_test_util.h"

namespace {

class Dma : public ::testing::Test {
 protected:
  void SetUp() override { sound_test_reset(); }
};

// Plays one single-cycle block of `length` bytes from now to its end.
void play_block(uint32_t length) {
  dsp_write({0x14, int((length - 1) & 0xFF), int((length - 1) >> 8)});
  uint64_t end = sb_next_block_end();
  audio_generate(end);
  set_now_ticks(end);
}

struct BlockCase {
  const char* name;
  uint8_t mode;
  uint16_t count_minus_one;
  std::vector<uint32_t> blocks;
  uint16_t address_after, count_after;
};

TEST_F(Dma, AddressAndCountAfterBlocks) {
  const BlockCase cases[] = {
      {"single, one whole block", 0x49, 167, {168}, 0x10A8, 0xFFFF},
      {"auto-initialise, one whole period", 0x59, 167, {168}, 0x1000, 167},
      {"single, half a period", 0x49, 167, {84}, 0x1054, 83},
      {"single, two halves then stopped", 0x49, 167, {84, 84}, 0x10A8, 0xFFFF},
      {"single, past terminal count", 0x49, 167, {100, 100}, 0x10A8, 0xFFFF},
      {"auto-initialise, wraps inside the period", 0x59, 167, {100, 100}, 0x1020, 135},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    sound_test_reset();
    dsp_write({0xD1, 0x40, 0xA6});
    dma_program(c.mode, 0x31000, c.count_minus_one);
    for (uint32_t length : c.blocks) play_block(length);
    EXPECT_EQ(sb.playing, 0u);
    EXPECT_EQ(dma_read_address(), c.address_after);
    EXPECT_EQ(dma_read_count(), c.count_after);
    EXPECT_EQ(dma1.page, 0x03);
  }
}

TEST_F(Dma, AddressAndCountMoveDuringABlock) {
  dsp_write({0xD1, 0x40, 0xA6});
  dma_program(0x49, 0x1000, 167);
  set_now_ticks(7000);
  dsp_write({0x14, 0xA7, 0x00});
  // 9021 ticks at 11111 Hz are 84 bytes.
  set_now_ticks(7000 + 9021);
  EXPECT_EQ(dma_read_address(), 0x1000 + 84);
  EXPECT_EQ(dma_read_count(), 167 - 84);
  EXPECT_EQ(io_port_in(0x08), 0x00);  // running: no terminal count
  // Past the end but before the generator has finished the block: held at the end.
  set_now_ticks(7000 + 30000);
  EXPECT_EQ(dma_read_address(), 0x10A8);
  EXPECT_EQ(dma_read_count(), 0xFFFF);
}

TEST_F(Dma, OneFlipFlopServesAddressAndCountInBothDirections) {
  io_port_out(0x0C, 0);
  io_port_out(0x02, 0x34);  // address low
  io_port_out(0x03, 0x12);  // count high: the pointer moved on
  io_port_out(0x03, 0x78);  // count low
  io_port_out(0x02, 0x56);  // address high
  EXPECT_EQ(dma1.base_address, 0x5634);
  EXPECT_EQ(dma1.current_address, 0x5634);
  EXPECT_EQ(dma1.base_count, 0x1278);
  EXPECT_EQ(dma1.current_count, 0x1278);
  io_port_in(0x02);  // a read moves the pointer too: the next read is a high byte
  EXPECT_EQ(io_port_in(0x03), 0x12);
  io_port_out(0x0D, 0);  // master clear resets the pointer
  EXPECT_EQ(io_port_in(0x02), 0x34);
}

struct RegisterCase {
  const char* name;
  std::vector<std::pair<int, int>> writes;
  uint8_t mask, mode;
};

TEST_F(Dma, MaskAndModeWritesTouchOnlyChannel1) {
  const RegisterCase cases[] = {
      {"single mask clears channel 1", {{0x0A, 0x01}}, 0, 0},
      {"single mask sets channel 1", {{0x0A, 0x01}, {0x0A, 0x05}}, 1, 0},
      {"single mask of channel 2 ignored", {{0x0A, 0x02}}, 1, 0},
      {"single mask of channel 0 ignored", {{0x0A, 0x01}, {0x0A, 0x04}}, 0, 0},
      {"mode of channel 1", {{0x0B, 0x59}}, 1, 0x59},
      {"mode of channel 3 ignored", {{0x0B, 0x49}, {0x0B, 0x5B}}, 1, 0x49},
      {"all masks: bit 1 is channel 1", {{0x0F, 0x0D}}, 0, 0},
      {"all masks: set", {{0x0A, 0x01}, {0x0F, 0x02}}, 1, 0},
      {"master clear masks", {{0x0A, 0x01}, {0x0D, 0x00}}, 1, 0},
      {"page register", {{0x83, 0x07}}, 1, 0},
  };
  for (const RegisterCase& c : cases) {
    SCOPED_TRACE(c.name);
    sound_test_reset();
    for (auto [port, value] : c.writes) io_port_out(uint16_t(port), uint8_t(value));
    EXPECT_EQ(dma1.mask, c.mask);
    EXPECT_EQ(dma1.mode, c.mode);
  }
  EXPECT_EQ(dma1.page, 0x07);
}

TEST_F(Dma, UnlistedPortsReadFFh) {
  for (int port : {0x00, 0x01, 0x04, 0x0A, 0x0B, 0x0C, 0x0F, 0x10, 0x1F, 0x80, 0x83, 0x8F})
    EXPECT_EQ(io_port_in(uint16_t(port)), 0xFF) << port;
}

// A channel count of FFFFh is a 64 KB period. Taken in 16 bits the period would be 0: a
// division by zero for an auto-initialise block and silence for a single one.
TEST_F(Dma, CountFFFFhIsA64KPeriod) {
  guest_memory[0x40000] = 0xFF;
  guest_memory[0x4FFFF] = 0x00;
  for (uint8_t mode : {uint8_t(0x49), uint8_t(0x59)}) {
    SCOPED_TRACE(int(mode));
    sound_test_reset();
    dsp_write({0xD1, 0x40, 0xA6});
    dma_program(mode, 0x40000, 0xFFFF);
    if (mode == 0x59) {
      dsp_write({0x48, 0xFF, 0xFF, 0x1C});
    } else {
      dsp_write({0x14, 0xFF, 0xFF});
    }
    audio_generate(0);
    EXPECT_EQ(audio_gen.batch[0][0], 14605);  // the first byte is heard, not silence
    audio_generate(sb.block_end_tick);
    EXPECT_EQ(sb.irq_pending, 1u);
    EXPECT_EQ(dma1.current_address, 0x0000);
    EXPECT_EQ(dma1.current_count, 0xFFFF);
  }
}

}  // namespace
