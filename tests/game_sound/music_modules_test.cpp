// play_music through the game-routine harness: a synthetic module becomes the player's
// tables, its samples 6-bit and its notes note numbers; the player is reset and the chain
// started; the early exits change nothing.
#include <gtest/gtest.h>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/audio/sound_blaster.h"
#include "tests/game_sound/music_fixture.h"

namespace {

constexpr uint16_t UNKNOWN_PERIOD = 999;

class MusicModulesTest : public MusicHarness {
 protected:
  ModuleDesign design;

  void SetUp() override {
    MusicHarness::SetUp();
    ModuleSample first;
    first.data = {0, 127, -128, -1, 10, 20};
    first.volume = 40;
    ModuleSample empty;
    ModuleSample looped;
    looped.data.assign(32, 64);
    looped.repeat_start_words = 4;
    looped.repeat_length_words = 8;
    looped.finetune = 0;
    design.samples = {first, empty, looped};
    design.song_length = 2;
    design.orders = {0, 3, 5};  // entry 5 lies beyond the song
    design.patterns.resize(4);
    ModulePattern& p = design.patterns[0];
    p[0][0] = {1, TEST_PERIODS[12], 0x0C, 0x20};  // note 13
    p[0][1] = {0x11, UNKNOWN_PERIOD, 0x0A, 0x04};
    p[0][3] = {0, 0, 0x0C, 0x20};  // first word zero: kept
    p[1][2] = {0x10, 0, 0, 0};     // period 0 with the sample's high bits: note 36
    design.patterns[3][63][3] = {3, TEST_PERIODS[35], 0x0F, 0x03};
  }
  uint32_t pattern_start() const { return design.marked ? 1084 : 600; }
};

TEST_F(MusicModulesTest, MarkedModuleBecomesThePlayersTables) {
  module_bytes = build_module(design);
  set_ds_byte(uint16_t(RESOURCE_FLAGS + 5), 0x01);  // was in the buffer
  set_ds_byte(uint16_t(RESOURCE_FLAGS + 6), 0x09);  // on the heap: kept
  set_ds_word(LOAD_SEGMENT, 0x7000);
  set_cs_byte(SOUND_ENABLE_BITS, SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC);  // a module playing
  cpu.bx = 0x1111, cpu.si = 0x2222, cpu.bp = 0x3333, cpu.es = 0x4444;
  ASSERT_TRUE(play());
  EXPECT_EQ(enable_bits_at_load, SOUND_BIT_OUTPUT) << "the chain stopped while it loads";
  EXPECT_EQ(returned.ax, TEST_RESOURCE);
  EXPECT_EQ(returned.bx, called.bx);
  EXPECT_EQ(returned.si, called.si);
  EXPECT_EQ(returned.bp, called.bp);
  EXPECT_EQ(returned.es, called.es);
  EXPECT_EQ(returned.sp, HARNESS_STACK_TOP);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), 0x7000);
  EXPECT_EQ(calls(LOAD_RESOURCE).size(), 1u);
  EXPECT_EQ(calls(LOAD_RESOURCE)[0].regs.cx, TEST_RESOURCE);

  EXPECT_EQ(ds_byte(uint16_t(RESOURCE_FLAGS + TEST_RESOURCE)), 0x01);
  EXPECT_EQ(ds_byte(uint16_t(RESOURCE_FLAGS + 5)), 0x00);
  EXPECT_EQ(ds_byte(uint16_t(RESOURCE_FLAGS + 6)), 0x09);

  EXPECT_EQ(ds_byte(MUSIC_SAMPLE_COUNT), 31);
  EXPECT_EQ(ds_word(MUSIC_PATTERN_OFFSET), 1084);
  EXPECT_EQ(ds_byte(MUSIC_SONG_LENGTH), 2);
  EXPECT_EQ(ds_byte(MUSIC_PATTERN_COUNT), 4) << "order entry 5 is beyond the song";
  EXPECT_EQ(ds_byte(ORDER_TABLE + 1), 3);

  // Instrument records: lengths in bytes, the finetune/volume word, pointers normalised
  // from the first byte after pattern 3.
  const uint32_t data = uint32_t(TEST_MUSIC_SEGMENT) * 16 + pattern_start() + 4 * 1024;
  const uint32_t starts[3] = {data, data + 6, data + 6};
  for (int i = 0; i < 3; ++i) {
    const uint16_t r = uint16_t(INSTRUMENT_RECORDS + INSTRUMENT_RECORD_SIZE * i);
    EXPECT_EQ(ds_word(uint16_t(r + INSTRUMENT_LENGTH)), design.samples[i].data.size()) << i;
    EXPECT_EQ(ds_word(uint16_t(r + INSTRUMENT_VOLUME)), design.samples[i].volume) << i;
    EXPECT_EQ(ds_word(uint16_t(r + INSTRUMENT_REPEAT_START)),
              design.samples[i].repeat_start_words * 2)
        << i;
    EXPECT_EQ(ds_word(uint16_t(r + INSTRUMENT_REPEAT_LENGTH)),
              design.samples[i].repeat_length_words * 2)
        << i;
    EXPECT_EQ(ds_word(uint16_t(r + INSTRUMENT_DATA_OFFSET)), starts[i] & 0x0F) << i;
    EXPECT_EQ(ds_word(uint16_t(r + INSTRUMENT_DATA_SEGMENT)), starts[i] >> 4) << i;
  }
  // Samples converted: 00h -> 20h, 7Fh -> 3Fh, 80h -> 00h, FFh -> 1Fh.
  const uint8_t converted[6] = {0x20, 0x3F, 0x00, 0x1F, 0x22, 0x25};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(guest_memory[data + i], converted[i]) << i;
  EXPECT_EQ(guest_memory[data + 6], 0x30) << "the looped sample: 40h -> 30h";

  // Notes: the first word becomes the note number; bytes 2-3 stay.
  const uint32_t p0 = pattern_start();
  EXPECT_EQ(module_byte(p0 + 0), 13);
  EXPECT_EQ(module_byte(p0 + 1), 0);
  EXPECT_EQ(module_byte(p0 + 2), 0x1C);
  EXPECT_EQ(module_byte(p0 + 3), 0x20);
  EXPECT_EQ(module_byte(p0 + 4), 36) << "a period the table does not know";
  EXPECT_EQ(module_byte(p0 + 6), 0x1A);
  EXPECT_EQ(module_byte(p0 + 12), 0);
  EXPECT_EQ(module_byte(p0 + 14), 0x0C) << "a zero first word is left alone";
  EXPECT_EQ(module_byte(p0 + 16 + 8), 36) << "period 0 with the high sample bits";
  const uint32_t last = p0 + 3 * 1024 + 63 * 16 + 12;
  EXPECT_EQ(module_byte(last), 36);
  EXPECT_EQ(module_byte(last + 2), 0x3F);

  // The player from the start; the chain kicked and running.
  EXPECT_EQ(ds_byte(MUSIC_SPEED), 6);
  EXPECT_EQ(ds_byte(MUSIC_TICK_COUNTER), 1);
  EXPECT_EQ(ds_word(MUSIC_POSITION), 0);
  EXPECT_EQ(ds_word(MUSIC_ROW), 0);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(channel_word(CHANNEL_POSITION, c), 0xFFFF);
  for (uint16_t at = CHANNEL_END; at < INSTRUMENT_RECORDS; at += 2) EXPECT_EQ(ds_word(at), 0);
  EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC);
  EXPECT_EQ(sb.playing, 1u);
  EXPECT_NE(returned.flags & FLAG_IF, 0);
}

TEST_F(MusicModulesTest, ModuleWithoutTheMarkHasFifteenSamples) {
  design.marked = 0;
  module_bytes = build_module(design);
  ASSERT_TRUE(play());
  EXPECT_EQ(ds_byte(MUSIC_SAMPLE_COUNT), 15);
  EXPECT_EQ(ds_word(MUSIC_PATTERN_OFFSET), 600);
  EXPECT_EQ(ds_byte(MUSIC_SONG_LENGTH), 2);
  EXPECT_EQ(module_byte(600), 13);
  const uint32_t data = uint32_t(TEST_MUSIC_SEGMENT) * 16 + 600 + 4 * 1024;
  EXPECT_EQ(guest_memory[data + 1], 0x3F);
}

TEST_F(MusicModulesTest, EarlyExitsChangeNothing) {
  struct Case {
    const char* what;
    uint8_t blaster;
    uint8_t demo;
    uint8_t current;
  } cases[] = {
      {"no Sound Blaster", 0, 0, 0},
      {"the attract demo plays", 1, 1, 0},
      {"the module is already playing", 1, 0, 1},
  };
  module_bytes = build_module(design);
  for (const Case& c : cases) {
    set_cs_byte(BLASTER_MODE, c.blaster);
    set_ds_byte(DEMO_PLAYBACK, c.demo);
    set_ds_byte(uint16_t(RESOURCE_FLAGS + TEST_RESOURCE), c.current);
    set_ds_byte(MUSIC_SPEED, 0x55);
    set_ds_word(LOAD_SEGMENT, 0x7000);
    cpu.cx = 0xCCCC;
    ASSERT_TRUE(play()) << c.what;
    EXPECT_EQ(returned.cx, called.cx) << c.what;
    EXPECT_EQ(ds_word(LOAD_SEGMENT), 0x7000) << c.what;
    EXPECT_EQ(resource_loads, 0) << c.what;
    EXPECT_EQ(ds_byte(MUSIC_SPEED), 0x55) << c.what;
    EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT) << c.what;
  }
}

TEST_F(MusicModulesTest, WithMusicOffOnlyTheChainStarts) {
  set_cs_word(SWITCH_FLAGS, uint16_t(cs_word(SWITCH_FLAGS) | SWITCH_NO_MUSIC));
  ASSERT_TRUE(play());
  EXPECT_EQ(resource_loads, 0);
  EXPECT_EQ(ds_byte(uint16_t(RESOURCE_FLAGS + TEST_RESOURCE)), 0);
  EXPECT_EQ(cs_byte(SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC);
  EXPECT_EQ(sb.playing, 1u);
}

// With music off no module is ever marked as current, so every call goes on to the kick:
// the block being played starts again from its first byte. Called once a frame (14.3 ms,
// shorter than a 20 ms block), the card never reaches a block end, no interrupt comes and
// an effect stands still; called once, the chain runs on.
TEST_F(MusicModulesTest, WithMusicOffEveryCallStartsThePlayedBlockAgain) {
  constexpr int IRQ7_VECTOR = 0x0F;
  constexpr uint8_t IRQ7_BIT = 0x80;
  constexpr uint16_t EFFECT_BYTES = 400;
  set_vector(IRQ7_VECTOR, CODE_SEGMENT, SB_INTERRUPT_HANDLER);
  io_port_out(0x21, uint8_t(pic.imr & ~IRQ7_BIT));
  set_cs_word(SWITCH_FLAGS, uint16_t(cs_word(SWITCH_FLAGS) | SWITCH_NO_MUSIC));
  set_ds_word(EFFECTS_SEGMENT, 0x3000);
  set_ds_word(EFFECT_POSITION, 0);
  set_ds_word(EFFECT_BYTES_LEFT, EFFECT_BYTES);
  ASSERT_TRUE(play());
  const uint8_t interrupts = ds_byte(SB_IRQ_COUNT);
  for (int frame = 0; frame < 20; ++frame) {
    const uint64_t started = sb.block_start_tick;
    ASSERT_TRUE(run_idle_frames(1));
    bus.clear();
    ASSERT_TRUE(play()) << frame;
    EXPECT_GT(sb.block_start_tick, started) << frame;
    EXPECT_EQ(port_log().back(), "out 22c 00") << frame << ": the kick's last DSP byte";
  }
  EXPECT_EQ(ds_byte(SB_IRQ_COUNT), interrupts) << "no block ever ended";
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), EFFECT_BYTES) << "the effect stands still";
  EXPECT_EQ(resource_loads, 0);
  ASSERT_TRUE(run_idle_frames(5));
  EXPECT_NE(ds_byte(SB_IRQ_COUNT), interrupts);
  EXPECT_LT(ds_word(EFFECT_BYTES_LEFT), EFFECT_BYTES);
}

TEST_F(MusicModulesTest, SoundEffectsAskedForByNumber) {
  place_effect_lengths({4, 10, 0, 20, 5, 5, 5, 5, 5, 3, 2});
  uint16_t sum = 0;
  for (uint16_t n = 0; n < SOUND_EFFECT_COUNT; ++n) {
    set_ds_word(uint16_t(SOUND_EFFECT_TABLE + 4 * n), sum);
    sum = uint16_t(sum + effect_lengths[n]);
  }
  // Sound Blaster (and AdLib): position, then count; the second effect of a frame wins.
  for (uint16_t n : {uint16_t(0), uint16_t(3), uint16_t(10)}) {
    cpu.dx = n;
    cpu.ax = 0xAAAA, cpu.bx = 0xBBBB, cpu.ds = 0xDDDD;
    ASSERT_TRUE(call(PLAY_SOUND_EFFECT));
    EXPECT_EQ(returned.ax, called.ax);
    EXPECT_EQ(returned.bx, called.bx);
    EXPECT_EQ(returned.ds, 0xDDDD);
  }
  EXPECT_EQ(ds_word(EFFECT_POSITION), sum - 2);
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 2);
  set_cs_byte(BLASTER_MODE, 0);
  set_cs_byte(ADLIB_MODE, 1);
  cpu.dx = 0;
  ASSERT_TRUE(call(PLAY_SOUND_EFFECT));
  EXPECT_EQ(ds_word(EFFECT_POSITION), 0);
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 4);
  // The speaker: record 10 at DS:109B.
  set_cs_byte(ADLIB_MODE, 0);
  set_ds_word(SPEAKER_EFFECT_PTR, 0xFFFF);
  cpu.dx = 10;
  ASSERT_TRUE(call(PLAY_SOUND_EFFECT));
  EXPECT_EQ(ds_word(SPEAKER_EFFECT_PTR), 0x109B);
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 4) << "the digitised effect is not touched";
}

}  // namespace
