// The sample generator: the PC's sound as 44100 Hz 16-bit stereo in step with emulated
// time. Output sample k belongs to PIT tick k x 1193182 / 44100. Each sample mixes the
// Sound Blaster (its DMA stream, or the direct-DAC level) with the PC speaker's square
// wave, then goes through a DC blocker (the card's output coupling capacitor) and a
// one-pole low-pass that takes the edge off the 8-bit steps. The filters run in single
// precision; both channels carry the same value.
//
// The generator also times the DSP's DMA blocks: a block ends when generation reaches
// its end tick, so the interrupt comes before the first sample after the block's end.
#include "pc/audio/audio.h"

#include "cpu/memory.h"
#include "pc/audio/sound_blaster.h"
#include "pc/clock.h"
#include "pc/host_services.h"
#include "pc/ports.h"

AudioGenerator audio_gen;

constexpr int32_t AUDIO_BATCH_FRAMES = 2048;
constexpr int32_t AUDIO_MIN_BATCH_FRAMES = 256;
constexpr float AUDIO_DC_BLOCK_POLE = 0.99715f;
constexpr float AUDIO_LOWPASS_GAIN = 0.575f;
constexpr int32_t AUDIO_SPEAKER_LEVEL = 3000;
// Above about 29.8 kHz the speaker cone cannot follow: such divisors are silent.
constexpr uint32_t AUDIO_SPEAKER_MIN_DIVISOR = 40;

// PIT tick of output sample k (truncating).
static uint64_t audio_sample_tick(uint64_t k) { return rescale(k, AUDIO_RATE_HZ, PIT_CLOCK_HZ); }

// The Sound Blaster's level at tick t: the DMA byte the running block has reached, else
// the direct DAC.
static int32_t audio_card_level(uint64_t t) {
  if (sb.playing && t >= sb.block_start_tick && dma1.mask == 0 && sb.speaker_on) {
    uint64_t n = sb_bytes_in_ticks(t - sb.block_start_tick);
    if (n >= sb.block_len) return 0;
    uint32_t o = dma_offset_after(uint32_t(n));
    uint32_t b = 0x80;  // past terminal count the card sees silence
    if (o <= dma1.base_count) {
      uint32_t address = (uint32_t(dma1.page) << 16) + uint16_t(dma1.base_address + o);
      b = guest_memory[address & 0xFFFFF];
    }
    return int32_t(b) * 200 - 25600;
  }
  if (sb.dac_level != 0x80 && sb.speaker_on) return int32_t(sb.dac_level) * 160 - 20480;
  return 0;
}

// The PC speaker at tick t: a square wave whose phase runs from tick 0.
static int32_t audio_speaker_level(uint64_t t) {
  if (!speaker_gate || speaker_divisor <= AUDIO_SPEAKER_MIN_DIVISOR) return 0;
  uint64_t half = (t % speaker_divisor) * 2 / speaker_divisor;
  return half == 0 ? -AUDIO_SPEAKER_LEVEL : AUDIO_SPEAKER_LEVEL;
}

static int16_t audio_filter(int32_t x) {
  float input = float(x);
  float h = (input - audio_gen.dc_prev_input) + AUDIO_DC_BLOCK_POLE * audio_gen.dc_state;
  audio_gen.dc_prev_input = input;
  audio_gen.dc_state = h;
  audio_gen.lowpass_state =
      audio_gen.lowpass_state + (h - audio_gen.lowpass_state) * AUDIO_LOWPASS_GAIN;
  float y = audio_gen.lowpass_state;
  if (y >= 32767.0f) return 32767;
  if (y <= -32768.0f) return -32768;
  return int16_t(y);  // truncates toward zero
}

void audio_generate(uint64_t target_tick) {
  for (;;) {
    uint64_t t = audio_sample_tick(audio_gen.sample_count);
    // A block that ends before or at the next sample (and by the target) is finished
    // first, its interrupt raised; an auto-initialising block moves to its next period.
    if (sb.playing && sb.block_end_tick <= target_tick && sb.block_end_tick <= t) {
      sb_dma_block_done();
      continue;
    }
    if (t > target_tick) break;
    int16_t y = audio_filter(audio_card_level(t) + audio_speaker_level(t));
    audio_gen.batch[audio_gen.batch_fill][0] = y;
    audio_gen.batch[audio_gen.batch_fill][1] = y;
    audio_gen.batch_fill += 1;
    if (audio_gen.batch_fill == AUDIO_BATCH_FRAMES) {
      audio_push(&audio_gen.batch[0][0], audio_gen.batch_fill);
      audio_gen.batch_fill = 0;
    }
    audio_gen.sample_count += 1;
  }
  // A small remainder waits for the next call, so that batches stay 256-2048 frames.
  if (audio_gen.batch_fill >= AUDIO_MIN_BATCH_FRAMES) {
    audio_push(&audio_gen.batch[0][0], audio_gen.batch_fill);
    audio_gen.batch_fill = 0;
  }
}
