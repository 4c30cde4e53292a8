// The sample generator: levels of each source through the filters, the speaker's square
// wave, batching and the sample clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "tests/audio/audio_test_util.h"

namespace {

class AudioGenerate : public ::testing::Test {
 protected:
  void SetUp() override { sound_test_reset(); }
};

// A block of `length` bytes of `value` at 2000h, started at tick 0, channel unmasked.
void start_dma_block(uint8_t mode, uint8_t value, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) guest_memory[0x2000 + i] = value;
  dma_program(mode, 0x2000, uint16_t(length - 1));
  dsp_write({0x40, 0xA6, 0x14, int((length - 1) & 0xFF), int((length - 1) >> 8)});
}

struct FirstSampleCase {
  const char* name;
  std::function<void()> setup;
  int16_t first_sample;
};

// Filters at rest: the DC blocker passes the first step unchanged and the low-pass takes
// 0.575 of it, in single precision (25400 x 0.575f is 14605 after truncation, where double
// precision would give 14604).
TEST_F(AudioGenerate, FirstSampleOfEachSourceIsBitExact) {
  const FirstSampleCase cases[] = {
      {"DMA byte FFh",
       [] {
         dsp_write({0xD1});
         start_dma_block(0x49, 0xFF, 1);
       },
       14605},
      {"DMA byte 00h",
       [] {
         dsp_write({0xD1});
         start_dma_block(0x49, 0x00, 1);
       },
       -14720},
      {"DMA byte 80h",
       [] {
         dsp_write({0xD1});
         start_dma_block(0x49, 0x80, 1);
       },
       0},
      {"direct DAC FFh",
       [] {
         dsp_write({0xD1, 0x10, 0xFF});
       },
       11684},
      {"direct DAC with speaker off",
       [] {
         dsp_write({0x10, 0xFF});
       },
       0},
      {"DMA with speaker off", [] { start_dma_block(0x49, 0xFF, 1); }, 0},
      {"DMA with channel masked",
       [] {
         dsp_write({0xD1});
         start_dma_block(0x49, 0xFF, 1);
         io_port_out(0x0A, 0x05);
       },
       0},
      {"speaker low half", [] { speaker_program(1193, 1); }, -1725},
  };
  for (const FirstSampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    sound_test_reset();
    c.setup();
    audio_generate(0);
    EXPECT_EQ(audio_gen.sample_count, 1u);
    EXPECT_EQ(audio_gen.batch_fill, 1);
    EXPECT_EQ(audio_gen.batch[0][0], c.first_sample);
    EXPECT_EQ(audio_gen.batch[0][1], c.first_sample);
  }
}

TEST_F(AudioGenerate, NothingPlayingIsSilence) {
  audio_generate(frame_start(3));
  ASSERT_GT(headless.audio.size(), 0u);
  for (int16_t s : headless.audio) ASSERT_EQ(s, 0);
}

TEST_F(AudioGenerate, HeldLevelDecaysThroughTheDcBlocker) {
  dsp_write({0xD1, 0x10, 0xFF});
  audio_generate(PIT_CLOCK_HZ);
  ASSERT_GE(headless.audio.size(), 44000u);
  EXPECT_GT(headless.audio[2], 10000);
  EXPECT_EQ(headless.audio.back(), 0);
}

struct SpeakerCase {
  uint32_t divisor;
  double frequency_hz;  // 0: silent
};

TEST_F(AudioGenerate, SpeakerSquareWaveFrequency) {
  const SpeakerCase cases[] = {
      {1193, 1193182.0 / 1193}, {2386, 1193182.0 / 2386}, {100, 1193182.0 / 100}, {40, 0}};
  for (const SpeakerCase& c : cases) {
    SCOPED_TRACE(c.divisor);
    sound_test_reset();
    speaker_program(c.divisor, 1);
    audio_generate(PIT_CLOCK_HZ);  // one second
    if (c.frequency_hz == 0) {
      for (int16_t s : headless.audio) ASSERT_EQ(s, 0);
    } else {
      EXPECT_NEAR(measure_frequency_hz(headless.audio, 441), c.frequency_hz,
                  c.frequency_hz * 0.005);
    }
  }
}

TEST_F(AudioGenerate, SpeakerDivisor41IsHeardAndGateOffIsSilent) {
  speaker_program(41, 1);
  audio_generate(10000);
  bool heard = false;
  for (int16_t s : headless.audio) heard |= s != 0;
  EXPECT_TRUE(heard);

  sound_test_reset();
  speaker_program(1193, 0);
  audio_generate(10000);
  for (int16_t s : headless.audio) ASSERT_EQ(s, 0);
}

TEST_F(AudioGenerate, SampleClockFollowsEmulatedTime) {
  // Sample k belongs to tick k x 1193182 / 44100: one second ends on sample 44100.
  audio_generate(PIT_CLOCK_HZ - 1);
  EXPECT_EQ(audio_gen.sample_count, 44100u);
  audio_generate(PIT_CLOCK_HZ);
  EXPECT_EQ(audio_gen.sample_count, 44101u);
  // An earlier target makes nothing.
  audio_generate(1000);
  EXPECT_EQ(audio_gen.sample_count, 44101u);
}

TEST_F(AudioGenerate, BatchesHold256To2048Frames) {
  const uint64_t steps[] = {1, 5, 27, 100, 1000, 6000, 17024, 17025, 90000, 250000, 3, 7};
  uint64_t target = 0;
  for (int round = 0; round < 40; ++round) {
    for (uint64_t step : steps) {
      target += step;
      size_t batches_before = headless.audio_batch_sizes.size();
      uint64_t samples_before = audio_gen.sample_count;
      audio_generate(target);
      // A call that makes no sample pushes nothing: fewer than 256 frames were waiting.
      if (audio_gen.sample_count == samples_before) {
        EXPECT_EQ(headless.audio_batch_sizes.size(), batches_before);
      }
    }
  }
  uint64_t pushed = 0;
  for (int n : headless.audio_batch_sizes) {
    EXPECT_GE(n, 256);
    EXPECT_LE(n, 2048);
    pushed += uint64_t(n);
  }
  EXPECT_EQ(pushed + uint64_t(audio_gen.batch_fill), audio_gen.sample_count);
  EXPECT_EQ(headless.audio.size(), 2 * pushed);
}

}  // namespace
