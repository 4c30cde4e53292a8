// The DSP seen through its ports: reset, command parameters, the read queue, the time
// constant, block timing and the interrupt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/audio/audio_test_util.h"

namespace {

// Drives the sound card by writing command bytes to port 22Ch, then checks replies at the ports
// and state in the shared globals sb, pic and cpu. The fixture resets those globals before each
// test, so a test starts at tick 0 with the log off. Time moves in two ways: set_now_ticks sets
// the moment at which a command takes effect, and audio_generate runs the card up to a tick and
// finishes a block that ends by then.
class SbDsp : public ::testing::Test {
 protected:
  void SetUp() override { sound_test_reset(); }
};

// Bit 7 of 22Eh says a byte is waiting, and each read of 22Ah removes one, which ends the loop.
// Reading 22Eh also acknowledges a pending interrupt, so check irq_pending before calling this.
std::vector<int> drain_read_queue() {
  std::vector<int> out;
  while (io_port_in(0x22E) & 0x80) out.push_back(io_port_in(0x22A));
  return out;
}

TEST_F(SbDsp, ResetQueuesAAhOnTheFallingWriteOnly) {
  io_port_out(0x226, 0);  // not armed: nothing happens
  EXPECT_EQ(io_port_in(0x22E), 0x7F);
  io_port_out(0x226, 1);
  EXPECT_EQ(io_port_in(0x22E), 0x7F);  // armed, not yet reset
  io_port_out(0x226, 0);
  EXPECT_EQ(io_port_in(0x22E), 0xFF);
  EXPECT_EQ(io_port_in(0x22A), 0xAA);
  EXPECT_EQ(io_port_in(0x22E), 0x7F);
  EXPECT_EQ(io_port_in(0x22A), 0xFF);
  EXPECT_EQ(io_port_in(0x22C), 0x7F);  // write status: always ready
  EXPECT_EQ(io_port_in(0x226), 0xFF);
  EXPECT_EQ(io_port_in(0x224), 0xFF);  // not decoded
}

// The block is 00A7h + 1 = 168 bytes. If reset left command 10h waiting, E1h would become the DAC
// level; instead it is answered with the version, queued behind the reset's AAh.
TEST_F(SbDsp, ResetStopsABlockAndAbortsAHalfWrittenCommandButKeepsSettings) {
  dsp_write({0x40, 0xA6, 0xD1, 0x14, 0xA7, 0x00});
  ASSERT_EQ(sb.playing, 1u);
  dsp_write({0x10});  // direct DAC, its parameter never comes
  io_port_out(0x226, 1);
  io_port_out(0x226, 0);
  EXPECT_EQ(sb.playing, 0u);
  EXPECT_EQ(sb.rate, 11111u);
  EXPECT_EQ(sb.speaker_on, 1u);
  dsp_write({0xE1});  // a command again, not the DAC parameter
  EXPECT_EQ(drain_read_queue(), (std::vector<int>{0xAA, 0x02, 0x01}));
  EXPECT_EQ(sb.dac_level, 0x80);
}

// Each script is written to 22Ch; the bytes then waiting at 22Ah are listed.
struct DspScript {
  const char* name;
  std::vector<int> bytes;
  std::vector<int> reads;
};

// A trailing E1h shows where parameters end: its reply 2, 1 appears only if it was read as a
// command. In the last script eight versions fill the queue with 16 bytes, so the reply to E0h is
// lost.
TEST_F(SbDsp, CommandScriptsAndTheirReplies) {
  const DspScript scripts[] = {
      {"version", {0xE1}, {0x02, 0x01}},
      {"identification", {0xE0, 0x5A}, {0xA5}},
      {"speaker status off", {0xD8}, {0x00}},
      {"speaker status on", {0xD1, 0xD8}, {0xFF}},
      {"speaker off again", {0xD1, 0xD3, 0xD8}, {0x00}},
      // The parameter bytes are taken as parameters, not as commands.
      {"direct DAC takes one byte", {0x10, 0xE1}, {}},
      {"16h takes two bytes", {0x16, 0xE1, 0xE1, 0xE1}, {0x02, 0x01}},
      {"24h takes two bytes", {0x24, 0xE1, 0xE1}, {}},
      {"74h takes two bytes", {0x74, 0xE1, 0xE1, 0xE1}, {0x02, 0x01}},
      {"48h takes two bytes", {0x48, 0xE1, 0xE1, 0xE1}, {0x02, 0x01}},
      {"unknown command takes none", {0x99, 0xE1}, {0x02, 0x01}},
      {"full queue drops",
       {0xE1, 0xE1, 0xE1, 0xE1, 0xE1, 0xE1, 0xE1, 0xE1, 0xE0, 0x00},
       {2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1}},
  };
  for (const DspScript& s : scripts) {
    SCOPED_TRACE(s.name);
    // SetUp runs once for the whole test, so each script needs its own reset.
    sound_test_reset();
    for (int b : s.bytes) io_port_out(0x22C, uint8_t(b));
    EXPECT_EQ(drain_read_queue(), s.reads);
  }
}

TEST_F(SbDsp, SettingsCommands) {
  // A6h is 166, and 1000000 / (256 - 166) = 11111 Hz after truncation.
  dsp_write({0x40, 0xA6});
  EXPECT_EQ(sb.rate, 11111u);
  dsp_write({0x40, 0x83});  // 1000000 / 125
  EXPECT_EQ(sb.rate, 8000u);
  dsp_write({0x10, 0x9C});
  EXPECT_EQ(sb.dac_level, 0x9C);
  // The low byte comes first. The value is kept as sent, without the added 1, and no block starts.
  dsp_write({0x48, 0x34, 0x12});
  EXPECT_EQ(sb.block_size, 0x1234);
  EXPECT_EQ(sb.playing, 0u);
}

TEST_F(SbDsp, BlockOf168BytesAt11111HzLasts18042TicksAndRaisesIrq7Once) {
  set_now_ticks(5000);
  dsp_write({0xD1, 0x40, 0xA6, 0x14, 0xA7, 0x00});
  EXPECT_EQ(sb.block_len, 168u);
  EXPECT_EQ(sb.block_start_tick, 5000u);
  // 168 * 1193182 / 11111 is about 18041.09, so the first whole tick past the end is 18042.
  EXPECT_EQ(sb_next_block_end(), 5000u + 18042u);

  audio_generate(5000 + 18041);
  EXPECT_EQ(sb.irq_pending, 0u);
  EXPECT_EQ(pic.irr, 0);
  EXPECT_EQ(sb_next_block_end(), 5000u + 18042u);

  // The end tick lies between two sample ticks: reaching it finishes the block although
  // no sample is due.
  audio_generate(5000 + 18042);
  EXPECT_EQ(sb.irq_pending, 1u);
  EXPECT_EQ(pic.irr, 0x80);
  EXPECT_EQ(cpu.irq_check, 1u);
  EXPECT_EQ(sb.playing, 0u);
  EXPECT_EQ(sb_next_block_end(), NO_EVENT);
  EXPECT_EQ(io_port_in(0x08), 0x02);  // terminal count

  audio_generate(5000 + 40000);  // no second interrupt from a finished block
  EXPECT_EQ(sb.irq_pending, 1u);
  EXPECT_EQ(io_port_in(0x22E), 0x7F);  // acknowledges
  EXPECT_EQ(sb.irq_pending, 0u);
  EXPECT_EQ(pic.irr, 0);
  // With nothing pending the status read leaves the interrupt controller alone.
  pic_raise_request(7);
  io_port_in(0x22E);
  EXPECT_EQ(pic.irr, 0x80);
}

TEST_F(SbDsp, AutoInitialiseBlocksFollowWithoutGapUntilExitCommand) {
  dsp_write({0xD1, 0x40, 0xA6, 0x48, 0xA7, 0x00, 0x1C});
  EXPECT_EQ(sb.auto_init, 1u);
  EXPECT_EQ(sb_next_block_end(), 18042u);
  audio_generate(18042);
  EXPECT_EQ(sb.irq_pending, 1u);
  EXPECT_EQ(sb.block_start_tick, 18042u);
  EXPECT_EQ(sb_next_block_end(), 2u * 18042u);
  // Acknowledged here so that the later irq_pending check can only be met by the second block.
  io_port_in(0x22E);
  dsp_write({0xDA});  // this block is the last
  audio_generate(2 * 18042);
  EXPECT_EQ(sb.irq_pending, 1u);
  EXPECT_EQ(sb.playing, 0u);
}

TEST_F(SbDsp, PauseAndContinueRetimeTheWholeBlock) {
  dsp_write({0x40, 0xA6, 0x14, 0xA7, 0x00});
  set_now_ticks(1000);
  dsp_write({0xD0});
  EXPECT_EQ(sb_next_block_end(), NO_EVENT);
  // Runs past tick 18042, where the block would have ended without the pause.
  audio_generate(30000);
  EXPECT_EQ(sb.irq_pending, 0u);
  set_now_ticks(30000);
  dsp_write({0xD4});
  EXPECT_EQ(sb_next_block_end(), 30000u + 168u * 1193182u / 11111u);
}

TEST_F(SbDsp, HighSpeedSingleCycleUsesTheBlockSizeBytes) {
  // 01FFh + 1 = 200h bytes: 91h takes its length from the earlier 48h.
  dsp_write({0x48, 0xFF, 0x01, 0x91});
  EXPECT_EQ(sb.block_len, 0x200u);
  EXPECT_EQ(sb.auto_init, 0u);
}

TEST_F(SbDsp, InterruptRequestCommandAndAcknowledge) {
  dsp_write({0xF2});
  EXPECT_EQ(sb.irq_pending, 1u);
  EXPECT_EQ(pic.irr, 0x80);
  EXPECT_EQ(io_port_in(0x22E), 0x7F);
  EXPECT_EQ(sb.irq_pending, 0u);
  EXPECT_EQ(pic.irr, 0);
}

TEST_F(SbDsp, SbLogDescribesEachBlock) {
  for (int i = 0; i < 4; ++i) guest_memory[0x21000 + i] = uint8_t(0x10 * (i + 1));
  dma_program(0x49, 0x21000, 3);
  sb.sblog_state = 1;
  ::testing::internal::CaptureStderr();
  dsp_write({0x40, 0xA6, 0x14, 0x03, 0x00});
  std::string log = ::testing::internal::GetCapturedStderr();
  // The bytes 10h to 40h add up to A0h; divided by 4 that is 28h, printed in decimal as 40.
  EXPECT_EQ(log,
            "sb block len 4 auto 0 rate 11111 dma 21000 base 1000 count 0003 mode 49 mask 0 "
            "avg 40\n");
}

TEST_F(SbDsp, SbLogIsOnWhenTheVariableExistsEvenEmpty) {
  setenv("GK_SBLOG", "", 1);
  // -1 means undecided: the next block start looks up the variable and stores 1 or 0, so it must
  // be set again before the second half.
  sb.sblog_state = -1;
  ::testing::internal::CaptureStderr();
  dsp_write({0x14, 0x00, 0x00});
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(sb.sblog_state, 1);
  EXPECT_EQ(log.rfind("sb block len 1 auto 0 ", 0), 0u);

  unsetenv("GK_SBLOG");
  sb.sblog_state = -1;
  dsp_write({0x14, 0x00, 0x00});
  EXPECT_EQ(sb.sblog_state, 0);
}

}  // namespace
