// The sample generator: Sound Blaster DMA stream or direct DAC plus the PC speaker,
// through a DC blocker and a one-pole low-pass, as 44100 Hz 16-bit stereo in step with
// emulated time.
//
//   audio.cpp  audio_generate
#pragma once

#include <cstdint>

constexpr uint32_t AUDIO_RATE_HZ = 44100;

struct AudioGenerator {
  uint64_t sample_count = 0;
  int16_t batch[2048][2] = {};
  int32_t batch_fill = 0;
  float dc_prev_input = 0.0f;
  float dc_state = 0.0f;
  float lowpass_state = 0.0f;
};

extern AudioGenerator audio_gen;

void audio_generate(uint64_t target_tick);
