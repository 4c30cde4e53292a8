// End to end: our own program (programs/sb_square.asm) plays a 500 Hz square wave at
// 8000 Hz through chained single-cycle DMA blocks, restarted from its IRQ 7 handler. The
// frame scheduler, the processor, the interrupt controller and the card work together;
// the sound is taken from the headless host's captured batches and from the driver's WAV.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/audio/audio_test_util.h"
#include "tests/support/driver_run.h"
#include "tests/support/game_run.h"

namespace {

constexpr int RUN_FRAMES = 150;
constexpr int WARM_UP_FRAMES = 10;  // the program sets the card up; then 140 frames are judged
constexpr size_t SAMPLES_PER_FRAME = 629;

// Distances in frames between successive rising zero crossings, from `skip` on.
std::vector<size_t> crossing_intervals(const std::vector<int16_t>& stereo, size_t skip) {
  std::vector<size_t> intervals;
  size_t last = 0;
  for (size_t i = skip + 1; i < stereo.size() / 2; ++i) {
    if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0) {
      if (last != 0) intervals.push_back(i - last);
      last = i;
    }
  }
  return intervals;
}

void expect_500_hz_without_gaps(const std::vector<int16_t>& stereo) {
  size_t skip = WARM_UP_FRAMES * SAMPLES_PER_FRAME;
  ASSERT_GT(stereo.size() / 2, skip + (RUN_FRAMES - WARM_UP_FRAMES - 1) * SAMPLES_PER_FRAME);
  EXPECT_NEAR(measure_frequency_hz(stereo, skip), 500.0, 5.0);
  // A period is 88.2 output frames, so successive crossings are 88 or 89 frames apart. A
  // block restarted late by a few samples stretches one period beyond that; a missing
  // block leaves 20 ms without any crossing.
  std::vector<size_t> intervals = crossing_intervals(stereo, skip);
  ASSERT_GT(intervals.size(), 900u);  // 140 frames are 2 s: 1000 periods
  for (size_t k = 0; k < intervals.size(); ++k) {
    ASSERT_GE(intervals[k], 87u) << "period " << k;
    ASSERT_LE(intervals[k], 90u) << "period " << k;
  }
}

TEST(SbProgram, ChainedBlocksPlay500HzInBatchesOf256To2048Frames) {
  ASSERT_TRUE(boot_test_game(GK_TEST_GAME_AUDIO_SB_SQUARE_DIR));
  headless.capture_audio = true;
  ASSERT_TRUE(run_frames(RUN_FRAMES));

  expect_500_hz_without_gaps(headless.audio);
  ASSERT_FALSE(headless.audio_batch_sizes.empty());
  for (int n : headless.audio_batch_sizes) {
    EXPECT_GE(n, 256);
    EXPECT_LE(n, 2048);
  }
  // One block of 160 bytes at 8000 Hz is 20 ms: about 150 blocks in 150 frames.
  EXPECT_EQ(sb.rate, 8000u);
  EXPECT_EQ(dma1.base_count, 159);
  EXPECT_EQ(sb.playing, 1u);
}

TEST(SbProgram, DriverWavHolds500Hz) {
  std::string wav = ::testing::TempDir() + "audio_sb_square.wav";
  DriverRun run = run_driver(GK_TEST_GAME_AUDIO_SB_SQUARE_DIR " --frames " +
                             std::to_string(RUN_FRAMES) + " --wav " + wav);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  std::vector<int16_t> stereo;
  ASSERT_EQ(read_wav_samples(wav, &stereo), 1);
  expect_500_hz_without_gaps(stereo);
  std::remove(wav.c_str());
}

}  // namespace

// A block started while the processor then halts must raise IRQ 7 at the block's end:
// the slice it was started in is cut short there instead of sleeping past it.
TEST(SbProgram, AShortBlockInterruptsAtItsEndNotAtTheSliceEnd) {
  ASSERT_TRUE(boot_test_game(GK_TEST_GAME_AUDIO_SB_SHORT_BLOCK_DIR));
  ASSERT_EQ(run_frame(), 1);
  uint16_t count = array_word(0x500);
  ASSERT_NE(count, 0) << "no IRQ 7 in the first frame";
  // Channel 0 counts down from 65536 since tick 0; 16 bytes at 8000 Hz last 2387 ticks.
  uint32_t tick = 65536 - count;
  EXPECT_GE(tick, 2387u);
  EXPECT_LT(tick, 2387u + 200u);
}
