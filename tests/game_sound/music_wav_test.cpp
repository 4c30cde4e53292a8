// Music through the emulated card: init_sound and play_music run on the real Sound
// Blaster, DMA controller and sample generation with a synthetic module; the sound is
// written to a WAV file (build/tests/game_sound/sound/) and its notes are measured from
// that file at the pitches and times the module gives them. The blocks follow each other
// without a gap; an effect is mixed over the music; F3 stops and restarts the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/audio/audio.h"
#include "pc/audio/sound_blaster.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "tests/game_sound/music_fixture.h"
#include "tests/support/audio_samples.h"
#include "tools/headless/headless_driver.h"
#include "tools/headless_host/headless_host.h"

namespace {

constexpr double SAMPLE_RATE_HZ = 1000000.0 / 119;  // time constant 89h
constexpr double BLOCK_S = 168 / SAMPLE_RATE_HZ;    // 19.99 ms
constexpr int TONE_BYTES = 32;                      // one period of the square wave
constexpr int SHORT_TONE_BYTES = 16;                // the second sample's period
// The mixer plays a looping sample's byte past its end too (the byte that ends it still
// counts), so each pass of the loop is one byte longer than the sample.
constexpr int LOOP_PASS_BYTES = TONE_BYTES + 1;
constexpr double LOW_HZ = SAMPLE_RATE_HZ / LOOP_PASS_BYTES;           // note 1: a byte a byte
constexpr double HIGH_HZ = SAMPLE_RATE_HZ * 1.5 / LOOP_PASS_BYTES;    // note 9: one and a half
constexpr double SHORT_HZ = SAMPLE_RATE_HZ / (SHORT_TONE_BYTES + 1);  // the short tone, note 1
// The song: pattern 0 (position 0) plays the tone, raises its pitch at row 16 and breaks at
// row 24 to position 1; pattern 1 starts the short tone and at row 8 jumps back to
// position 0. Speed 6: the row of tick t (the first tick reads row 0) sounds from the end
// of block t + 1.
constexpr int SPEED = 6;
constexpr int SECOND_NOTE_ROW = 16;
constexpr int BREAK_ROW = 24;
constexpr int JUMP_ROW = 8;
constexpr int SECOND_NOTE_TICK = 1 + SECOND_NOTE_ROW * SPEED;
constexpr int SHORT_TONE_TICK = 1 + (BREAK_ROW + 1) * SPEED;
constexpr int BACK_TO_START_TICK = SHORT_TONE_TICK + (JUMP_ROW + 1) * SPEED;
constexpr uint8_t SCAN_F3 = 0x3D;
// Effect 1: a square wave of 6 samples (1400.6 Hz, between the tone's 5th and 6th
// harmonics) for 10 blocks.
constexpr int EFFECT_PERIOD_BYTES = 6;
constexpr int EFFECT_BYTES = 10 * 168;
constexpr double EFFECT_HZ = SAMPLE_RATE_HZ / EFFECT_PERIOD_BYTES;
// Ticks of a 168-byte block at 8403 Hz, as the card times it.
constexpr uint64_t BLOCK_TICKS = (168ull * 1193182 + 8403 - 1) / 8403;

// The DSP blocks the card started: start tick, length and DMA address.
struct StartedBlock {
  uint64_t start_tick;
  uint32_t length;
  uint16_t address;
};
std::vector<StartedBlock>* started_blocks = nullptr;
BusObserver* recorder_below = nullptr;

void record_blocks(BusAccessKind kind, uint32_t address, uint8_t value) {
  if (recorder_below && recorder_below->after) recorder_below->after(kind, address, value);
  if (kind != BUS_PORT_OUT || address != 0x22C || !sb.playing) return;
  if (!started_blocks->empty() && started_blocks->back().start_tick == sb.block_start_tick) return;
  started_blocks->push_back({sb.block_start_tick, sb.block_len, dma1.base_address});
}
BusObserver block_recorder{nullptr, record_blocks};

// The pitch of a stretch of sound from the median spacing of its rising zero crossings
// (left channel): a sample that falls between two DMA blocks reads as the card's idle
// level and makes a lone spike, which the median leaves out.
double median_frequency_hz(const std::vector<int16_t>& stereo) {
  std::vector<size_t> spacings;
  size_t last = 0;
  for (size_t i = 1; i < stereo.size() / 2; ++i) {
    if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0) {
      if (last) spacings.push_back(i - last);
      last = i;
    }
  }
  if (spacings.size() < 3) return 0;
  std::nth_element(spacings.begin(), spacings.begin() + spacings.size() / 2, spacings.end());
  return AUDIO_RATE_HZ / double(spacings[spacings.size() / 2]);
}

// The power of one frequency in a stretch of sound (left channel, Goertzel), independent
// of the stretch's length.
double tone_power(const std::vector<int16_t>& stereo, double hz) {
  const size_t n = stereo.size() / 2;
  const double k = 2 * std::cos(2 * M_PI * hz / AUDIO_RATE_HZ);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double s0 = stereo[2 * i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return n ? (s1 * s1 + s2 * s2 - k * s1 * s2) / double(n * n) : 0;
}

class MusicWavTest : public MusicHarness {
 protected:
  std::vector<StartedBlock> blocks;
  uint64_t capture_base = 0;  // sample index of the first captured frame

  void SetUp() override {
    MusicHarness::SetUp();
    started_blocks = &blocks;
    recorder_below = bus_observer;
    bus_observer = &block_recorder;
    // The game's own timer and keyboard handlers, and the sound set-up on the card.
    ASSERT_TRUE(call(SWAP_GAME_INTERRUPT_VECTORS));
    // The effects file: effect 0 of four bytes, effect 1 a tone of its own.
    effects_data = {0x00, 0x7F, 0x80, 0xFF};
    for (int i = 0; i < EFFECT_BYTES; ++i)
      effects_data.push_back(
          uint8_t(i % EFFECT_PERIOD_BYTES < EFFECT_PERIOD_BYTES / 2 ? 100 : -100));
    place_effect_lengths({4, EFFECT_BYTES});
    ASSERT_TRUE(call(INIT_SOUND, 60));
    ASSERT_EQ(cs_byte(BLASTER_MODE), 1);
    headless.audio.clear();
    headless.capture_audio = true;
    capture_base = audio_gen.sample_count - uint64_t(audio_gen.batch_fill);

    ModuleDesign design;
    design.marked = 0;
    ModuleSample pad;  // 8 bytes: the tone's data then starts at a paragraph
    pad.data.assign(8, 0);
    // Square waves that loop whole; each is a whole number of paragraphs long, so the
    // next one starts at a paragraph too (the loop restarts at the repeat start of the
    // data's segment).
    const auto square = [](int bytes) {
      ModuleSample tone;
      for (int i = 0; i < bytes; ++i) tone.data.push_back(int8_t(i < bytes / 2 ? 100 : -100));
      tone.repeat_start_words = 0;
      tone.repeat_length_words = uint16_t(bytes / 2);
      return tone;
    };
    design.samples = {pad, square(TONE_BYTES), square(SHORT_TONE_BYTES)};
    design.song_length = 2;  // positions 0, 1 and 2 are played
    design.orders = {0, 1, 0};
    design.patterns.resize(2);
    ModulePattern& p = design.patterns[0];
    p[0][0] = {2, TEST_PERIODS[0], 0x0C, 0x40};          // note 1, volume 64
    p[0][1] = {0, 0, 0x0F, SPEED};                       // speed 6
    p[0][2] = {0, 0, 0x0A, 0x00};                        // a slide of 0
    p[SECOND_NOTE_ROW][0] = {0, TEST_PERIODS[8], 0, 0};  // note 9, the pitch only
    p[BREAK_ROW][3] = {0, 0, 0x0D, 0x00};                // break: position 1, row 0
    p[BREAK_ROW + 2][3] = {0, 0, 0x0B, 0x00};            // never reached
    ModulePattern& q = design.patterns[1];
    q[0][0] = {3, TEST_PERIODS[0], 0, 0};  // the short tone, note 1
    q[JUMP_ROW][3] = {0, 0, 0x0B, 0x00};   // jump: position 0, row 0
    module_bytes = build_module(design);
  }
  void TearDown() override {
    headless.capture_audio = false;
    MusicHarness::TearDown();
  }
  // Frame index in the captured sound of the sample being made now.
  size_t now_frame() const { return size_t(audio_gen.sample_count - capture_base); }
  static size_t frames(double seconds) { return size_t(seconds * AUDIO_RATE_HZ); }
  // The captured sound, through the WAV file it is written to.
  std::vector<int16_t> wav(const char* name) {
    const std::string path = std::string(GK_SOUND_DIR) + "/" + name;
    EXPECT_TRUE(write_wav(path.c_str(), headless.audio.data(), headless.audio.size() / 2));
    std::vector<int16_t> stereo;
    EXPECT_TRUE(read_wav_samples(path, &stereo));
    return stereo;
  }
  static std::vector<int16_t> window(const std::vector<int16_t>& stereo, size_t from, size_t to) {
    if (to * 2 > stereo.size()) to = stereo.size() / 2;
    if (from > to) from = to;
    return std::vector<int16_t>(stereo.begin() + 2 * from, stereo.begin() + 2 * to);
  }
  // Where the pitch changes (seconds after `start`): the middle of the first 40 ms stretch
  // from `from_s` on whose pitch is on the far side of `threshold_hz`; 0 if none.
  static double change_s(const std::vector<int16_t>& sound, size_t start, double from_s,
                         double to_s, double threshold_hz, int rising) {
    for (double t = from_s; t < to_s; t += 0.005) {
      const double f =
          median_frequency_hz(window(sound, start + frames(t), start + frames(t + 0.04)));
      if (f != 0 && (rising ? f > threshold_hz : f < threshold_hz)) return t + 0.02;
    }
    return 0;
  }
};

TEST_F(MusicWavTest, NotesAtTheirPitchesAndTimesInBlocksWithoutAGap) {
  ASSERT_TRUE(play());
  const size_t start = now_frame();
  ASSERT_TRUE(run_idle_frames(int(5.0 * 70.086)));
  const std::vector<int16_t> sound = wav("music.wav");

  // The notes at their pitches: the tone (1.96 s), raised (1.08 s), the short tone of
  // pattern 1 (1.08 s), the tone again after the jump.
  const double second_at_s = (SECOND_NOTE_TICK + 1) * BLOCK_S;
  const double short_at_s = (SHORT_TONE_TICK + 1) * BLOCK_S;
  const double back_at_s = (BACK_TO_START_TICK + 1) * BLOCK_S;
  const auto pitch = [&](double from_s, double to_s) {
    return median_frequency_hz(window(sound, start + frames(from_s), start + frames(to_s)));
  };
  EXPECT_NEAR(pitch(0.1, second_at_s - 0.1), LOW_HZ, LOW_HZ * 0.01);
  EXPECT_NEAR(pitch(second_at_s + 0.1, short_at_s - 0.1), HIGH_HZ, HIGH_HZ * 0.01);
  EXPECT_NEAR(pitch(short_at_s + 0.1, back_at_s - 0.1), SHORT_HZ, SHORT_HZ * 0.01);
  EXPECT_NEAR(pitch(back_at_s + 0.1, 4.9), LOW_HZ, LOW_HZ * 0.01);
  // Where each note begins: the first 40 ms stretch at its pitch, to less than a block.
  constexpr double WHEN_S = 0.015;
  EXPECT_NEAR(change_s(sound, start, 1.5, 2.5, (LOW_HZ + HIGH_HZ) / 2, 1), second_at_s, WHEN_S);
  EXPECT_NEAR(change_s(sound, start, 2.6, 3.5, (HIGH_HZ + SHORT_HZ) / 2, 1), short_at_s, WHEN_S);
  EXPECT_NEAR(change_s(sound, start, 3.7, 4.6, (LOW_HZ + HIGH_HZ) / 2, 0), back_at_s, WHEN_S);
  // No tone before the first note.
  EXPECT_EQ(median_frequency_hz(window(sound, start, start + frames(BLOCK_S))), 0);

  // 168-byte blocks from the two buffers in turn, each started where the last one ended.
  ASSERT_GT(blocks.size(), 150u);
  for (size_t i = 2; i < blocks.size(); ++i) {  // block 0 is the set-up's test transfer
    EXPECT_EQ(blocks[i].length, 168u) << i;
    EXPECT_NE(blocks[i].address, blocks[i - 1].address) << i;
    const uint64_t end = blocks[i - 1].start_tick + BLOCK_TICKS;
    ASSERT_GE(blocks[i].start_tick, end) << i;
    EXPECT_LT(blocks[i].start_tick - end, 27u) << "a gap of an output sample or more at " << i;
  }
}

TEST_F(MusicWavTest, EffectOverTheMusicAndF3) {
  ASSERT_TRUE(play());
  ASSERT_TRUE(run_idle_frames(30));

  // An effect: its bytes and channel 0's square wave (7 or 57, 0 the byte past its end).
  const uint8_t effect[4] = {0x20, 0x3F, 0x00, 0x1F};  // effect 0, converted by init_sound
  cpu.dx = 0;
  ASSERT_TRUE(call(PLAY_SOUND_EFFECT));
  const uint8_t count = ds_byte(SB_IRQ_COUNT);
  ASSERT_TRUE(run_until([&] { return ds_byte(SB_IRQ_COUNT) != count; }, 2));
  const uint16_t filled = ds_word(FILL_BUFFER_PTR);
  for (int i = 0; i < 4; ++i) {
    const int music = ds_byte(uint16_t(filled + i)) - effect[i];
    EXPECT_TRUE(music == 0 || music == 7 || music == 57) << i << ": " << music;
  }
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 0);

  // Effect 1, heard over the music: its tone comes in and the music's goes on.
  ASSERT_TRUE(run_idle_frames(10));
  const size_t before_effect = now_frame();
  cpu.dx = 1;
  ASSERT_TRUE(call(PLAY_SOUND_EFFECT));
  const size_t effect_from = now_frame();
  ASSERT_TRUE(run_idle_frames(20));
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 0);

  // F3: output off; the chain stops at its next interrupt and the card falls silent.
  kbd_enqueue_scancode(SCAN_F3, 1, 0);
  ASSERT_TRUE(run_idle_frames(3));
  kbd_enqueue_scancode(SCAN_F3, 0, 0);
  ASSERT_TRUE(run_idle_frames(3));
  EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS) & SOUND_BIT_OUTPUT, 0);
  EXPECT_EQ(sb.playing, 0u);
  const uint8_t stopped_count = ds_byte(SB_IRQ_COUNT);
  const size_t quiet_from = now_frame();
  ASSERT_TRUE(run_idle_frames(20));
  EXPECT_EQ(ds_byte(SB_IRQ_COUNT), stopped_count);
  const size_t quiet_to = now_frame();

  // F3 again: the kick starts the chain and the tone comes back.
  kbd_enqueue_scancode(SCAN_F3, 1, 0);
  ASSERT_TRUE(run_idle_frames(3));
  EXPECT_NE(cs_byte(SOUND_ENABLE_BITS) & SOUND_BIT_OUTPUT, 0);
  const size_t back_from = now_frame();
  ASSERT_TRUE(run_idle_frames(40));
  EXPECT_NE(ds_byte(SB_IRQ_COUNT), stopped_count);

  const std::vector<int16_t> sound = wav("music_f3.wav");
  const std::vector<int16_t> quiet = window(sound, quiet_from + frames(0.1), quiet_to);
  int peak = 0;
  for (size_t i = 0; i < quiet.size(); i += 2) peak = std::max(peak, std::abs(int(quiet[i])));
  EXPECT_LT(peak, 200) << "silent while output is off";
  const double again = median_frequency_hz(window(sound, back_from + frames(0.1), now_frame()));
  EXPECT_NEAR(again, LOW_HZ, LOW_HZ * 0.02);

  const std::vector<int16_t> music = window(sound, before_effect - frames(0.1), before_effect);
  const std::vector<int16_t> mixed =
      window(sound, effect_from + frames(0.05), effect_from + frames(0.15));
  EXPECT_GT(tone_power(mixed, EFFECT_HZ), 100 * tone_power(music, EFFECT_HZ)) << "the effect";
  EXPECT_GT(tone_power(mixed, LOW_HZ), tone_power(music, LOW_HZ) / 2) << "the music under it";
}

}  // namespace
