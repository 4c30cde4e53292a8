// The module player and mixer through the game-routine harness: rows read at the speed,
// the five effect commands, the song's positions, and the mixer's resampling, one-shot
// fade-out and the looping sample's own arithmetic.
#include <gtest/gtest.h>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "tests/game_sound/music_fixture.h"

namespace {

// Checks the module player tick by tick and the mixer block by block. Player tests write notes
// into the design, then start() builds the module and plays it, and each tick() moves the player
// on once; notes changed after start() do not reach the module. The mixer tests need no song: they
// write one channel's and one instrument's words directly, run the mixer for a block and read
// buffer B. Both read their results from the driver's own variables in the data segment.
constexpr uint16_t SAMPLE_SEGMENT = 0x6000;

class ModulePlayerTest : public MusicHarness {
 protected:
  ModuleDesign design;

  void SetUp() override {
    MusicHarness::SetUp();
    ModuleSample tone;
    tone.data.assign(64, 0);
    tone.volume = 40;
    ModuleSample quiet = tone;
    quiet.volume = 10;
    // Patterns call these instruments 1 and 2, the driver's channel state 0 and 1. Their volumes
    // differ, so the volume shows which one was taken.
    design.samples = {tone, quiet};
    design.song_length = 3;
    // Four entries for a song length of 3, because the player also plays the position equal to the
    // length.
    design.orders = {0, 0, 0, 0};
    design.patterns.resize(1);
  }
  ModuleNote& note(int row, int channel) { return design.patterns[0][row][channel]; }
  testing::AssertionResult start() {
    module_bytes = build_module(design);
    return play();
  }
  uint16_t volume(int channel) { return channel_word(CHANNEL_VOLUME, channel); }
};

TEST_F(ModulePlayerTest, RowsAreReadEverySixthTick) {
  note(0, 0) = {1, TEST_PERIODS[0], 0, 0};
  note(1, 0) = {0, TEST_PERIODS[8], 0, 0};
  ASSERT_TRUE(start());
  ASSERT_TRUE(tick());
  // The stored note is the place in the period table counted from 1: TEST_PERIODS[0] is note 1,
  // TEST_PERIODS[8] note 9.
  EXPECT_EQ(channel_word(CHANNEL_NOTE, 0), 1) << "row 0 at the first tick";
  EXPECT_EQ(channel_word(CHANNEL_POSITION, 0), 0);
  EXPECT_EQ(channel_word(CHANNEL_INSTRUMENT, 0), 0);
  EXPECT_EQ(volume(0), 40);
  // Once a row is read, this already holds the next one.
  EXPECT_EQ(ds_word(MUSIC_ROW), 1);
  for (int i = 2; i <= 6; ++i) {
    ASSERT_TRUE(tick());
    EXPECT_EQ(channel_word(CHANNEL_NOTE, 0), 1) << i;
  }
  ASSERT_TRUE(tick());
  EXPECT_EQ(channel_word(CHANNEL_NOTE, 0), 9) << "row 1 at the seventh tick";
  EXPECT_EQ(channel_word(CHANNEL_STEP, 0), test_step(9));
  EXPECT_EQ(channel_word(CHANNEL_INSTRUMENT, 0), 0) << "a note alone changes only the pitch";
}

// An instrument without a note starts its sample again from the first byte (position and
// fraction 0) at its default volume, at the pitch the channel had.
TEST_F(ModulePlayerTest, InstrumentWithoutANoteRestartsTheSampleAtThePitchItHad) {
  note(0, 0) = {1, TEST_PERIODS[8], 0, 0};
  note(1, 0) = {2, 0, 0, 0};
  ASSERT_TRUE(start());
  ASSERT_TRUE(tick());
  // Without these values the zeros checked below could simply be left from the start of the song.
  set_ds_word(CHANNEL_POSITION, 0x20);  // as if mixed for a while
  set_ds_word(CHANNEL_FRACTION, 0x80);
  for (int i = 2; i <= 7; ++i) ASSERT_TRUE(tick());
  EXPECT_EQ(channel_word(CHANNEL_INSTRUMENT, 0), 1);
  EXPECT_EQ(channel_word(CHANNEL_POSITION, 0), 0);
  EXPECT_EQ(channel_word(CHANNEL_FRACTION, 0), 0);
  EXPECT_EQ(volume(0), 10);
  EXPECT_EQ(channel_word(CHANNEL_NOTE, 0), 9);
  EXPECT_EQ(channel_word(CHANNEL_STEP, 0), test_step(9));
}

TEST_F(ModulePlayerTest, VolumeSlidesEveryTickWithinTheRange) {
  note(0, 0) = {1, TEST_PERIODS[0], 0x0A, 0x23};  // up by 2 (the low nibble ignored)
  note(0, 1) = {2, TEST_PERIODS[0], 0x0A, 0x04};  // down by 4
  ASSERT_TRUE(start());
  // The first tick reads the row and sets the volume; sliding begins with the second. The seventh
  // still slides, from 50 to 52, although it reads the empty row that ends the slide. Downwards 2
  // - 4 stops at 0.
  const uint16_t up[7] = {40, 42, 44, 46, 48, 50, 52};
  const uint16_t down[7] = {10, 6, 2, 0, 0, 0, 0};
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(tick());
    EXPECT_EQ(volume(0), up[i]) << i;
    EXPECT_EQ(volume(1), down[i]) << i;
  }
  EXPECT_EQ(channel_word(CHANNEL_VOLUME_SLIDE, 0), 0) << "an empty row clears the slide";
  ASSERT_TRUE(tick());
  EXPECT_EQ(volume(0), 52);
  // The slide stops at 64.
  set_ds_word(CHANNEL_VOLUME, 63);
  // 63 + 2 would be 65.
  set_ds_word(CHANNEL_VOLUME_SLIDE, 2);
  ASSERT_TRUE(tick());
  EXPECT_EQ(volume(0), 64);
}

TEST_F(ModulePlayerTest, SetVolumeAndSpeed) {
  // 50h is 80 and is cut to 64; 20h is 32.
  note(0, 0) = {1, TEST_PERIODS[0], 0x0C, 0x50};
  note(0, 1) = {1, TEST_PERIODS[0], 0x0C, 0x20};
  note(0, 2) = {0, 0, 0x0F, 0x03};
  note(1, 0) = {0, TEST_PERIODS[4], 0, 0};
  ASSERT_TRUE(start());
  ASSERT_TRUE(tick());
  EXPECT_EQ(volume(0), 64);
  EXPECT_EQ(volume(1), 32);
  EXPECT_EQ(ds_byte(MUSIC_SPEED), 3);
  // The speed is stored at once, but the count of 6 loaded with row 0 runs out first. Row 1
  // therefore comes at tick 7, and row 2 three ticks later, at tick 10.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(tick());
  EXPECT_EQ(channel_word(CHANNEL_NOTE, 0), 1) << "row 1 still six ticks after row 0";
  ASSERT_TRUE(tick());
  EXPECT_EQ(channel_word(CHANNEL_NOTE, 0), 5);
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(tick());
  EXPECT_EQ(ds_word(MUSIC_ROW), 2);
  ASSERT_TRUE(tick());
  EXPECT_EQ(ds_word(MUSIC_ROW), 3) << "the new speed from the next reload";
}

// The parameter is sign-extended and compared unsigned: everything above 64 is 64, the
// values from 80h on too.
TEST_F(ModulePlayerTest, SetVolumeAboveSixtyFourIsSixtyFour) {
  // 80h becomes FF80h, which is 65408 when compared unsigned and so is above 64.
  struct Case {
    uint8_t parameter;
    uint16_t volume;
  } cases[] = {{0x00, 0}, {0x3F, 63}, {0x40, 64}, {0x41, 64}, {0x7F, 64},
               {0x80, 64}, {0xC0, 64}, {0xFF, 64}};
  for (const Case& c : cases) {
    // Each further case needs a fresh machine and song; the first uses the one the test framework
    // set up. The design's pattern keeps its notes through SetUp, so the cases must write the same
    // cell.
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    note(0, 0) = {1, TEST_PERIODS[0], 0x0C, c.parameter};
    ASSERT_TRUE(start());
    ASSERT_TRUE(tick());
    EXPECT_EQ(volume(0), c.volume) << int(c.parameter);
  }
}

// The command acts in the tick that reads its row, so one tick is enough. The break's parameter is
// a plain binary row: 10h is row 16. 40h is one past the last row, so position 1 is passed over
// and position 2 starts at row 0.
TEST_F(ModulePlayerTest, PatternBreakAndPositionJump) {
  struct Case {
    uint8_t command, parameter;
    uint16_t position, row;
  } cases[] = {
      {0x0D, 0x10, 1, 16},
      {0x0D, 0x00, 1, 0},
      {0x0D, 0x40, 2, 0},  // a break to row 64 moves on once more
      {0x0B, 0x02, 2, 0},
  };
  for (const Case& c : cases) {
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    note(0, 3) = {0, 0, c.command, c.parameter};
    ASSERT_TRUE(start());
    ASSERT_TRUE(tick());
    EXPECT_EQ(ds_word(MUSIC_POSITION), c.position) << int(c.command) << " " << int(c.parameter);
    EXPECT_EQ(ds_word(MUSIC_ROW), c.row) << int(c.command) << " " << int(c.parameter);
  }
}

TEST_F(ModulePlayerTest, PositionsRunToTheSongLengthInclusive) {
  ASSERT_TRUE(start());
  // At speed 1 each further tick reads a row, and putting the row at 63 makes each of them finish
  // a pattern.
  set_ds_byte(MUSIC_SPEED, 1);
  // With length 3 the positions 0 to 3 are played before the song returns to 0.
  for (uint16_t expected : {1, 2, 3, 0, 1}) {
    set_ds_word(MUSIC_ROW, 63);
    ASSERT_TRUE(tick());
    EXPECT_EQ(ds_word(MUSIC_POSITION), expected);
    EXPECT_EQ(ds_word(MUSIC_ROW), 0);
  }
}

// A channel's state set directly: instrument record i with its data at SAMPLE_SEGMENT.
struct MixSetup {
  int channel = 0;
  int instrument = 0;
  // Bytes here, not words as in the module; the repeat length of 2 is the module's one word,
  // meaning no loop.
  uint16_t length = 0, repeat_start = 0, repeat_length = 2, data_offset = 0;
  // Step 0 moves one sample byte per output byte, as note 1 does.
  uint16_t step = 0, volume = 64;
};

class MixerTest : public ModulePlayerTest {
 protected:
  void set_up_channel(const MixSetup& m) {
    const uint16_t r = uint16_t(INSTRUMENT_RECORDS + INSTRUMENT_RECORD_SIZE * m.instrument);
    set_ds_word(uint16_t(r + INSTRUMENT_LENGTH), m.length);
    set_ds_word(uint16_t(r + INSTRUMENT_REPEAT_START), m.repeat_start);
    set_ds_word(uint16_t(r + INSTRUMENT_REPEAT_LENGTH), m.repeat_length);
    set_ds_word(uint16_t(r + INSTRUMENT_DATA_OFFSET), m.data_offset);
    set_ds_word(uint16_t(r + INSTRUMENT_DATA_SEGMENT), SAMPLE_SEGMENT);
    const uint16_t c2 = uint16_t(2 * m.channel);
    set_ds_word(uint16_t(CHANNEL_INSTRUMENT + c2), uint16_t(m.instrument));
    set_ds_word(uint16_t(CHANNEL_POSITION + c2), 0);
    set_ds_word(uint16_t(CHANNEL_END + c2), m.length);
    set_ds_word(uint16_t(CHANNEL_STEP + c2), m.step);
    set_ds_word(uint16_t(CHANNEL_VOLUME + c2), m.volume);
    set_ds_word(uint16_t(CHANNEL_FRACTION + c2), 0);
    // The set-up leaves the fill pointer at buffer B and no interrupt swaps it here. The mixer
    // adds to what it finds, so the buffer has to start at zero.
    for (int i = 0; i < MIX_BLOCK_BYTES; ++i) set_ds_byte(uint16_t(MIX_BUFFER_B + i), 0);
  }
  // The plain function pointer takes lambdas without captures; the values can depend on the offset
  // alone.
  void set_sample_bytes(uint16_t count, uint8_t (*value)(uint16_t)) {
    for (uint16_t i = 0; i < count; ++i) guest_memory[mem_linear(SAMPLE_SEGMENT, i)] = value(i);
  }
  uint8_t out(int i) { return ds_byte(uint16_t(MIX_BUFFER_B + i)); }
};

TEST_F(MixerTest, OneShotSampleEndsWithAFadeOut) {
  // From offset 100 on the bytes are 5, outside the sample, so reading past its end can be told
  // from the sample itself.
  set_sample_bytes(200, [](uint16_t i) { return uint8_t(i < 100 ? 1 + i % 50 : 5); });
  MixSetup m;
  m.length = 100;
  m.volume = 32;  // half: row 32 is s >> 1
  set_up_channel(m);
  ASSERT_TRUE(mix(0));
  EXPECT_EQ(returned.sp, HARNESS_STACK_TOP);
  EXPECT_EQ(returned.es, DATA_SEGMENT);
  EXPECT_EQ(returned.ds, DATA_SEGMENT);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(out(i), (1 + i % 50) >> 1) << i;
  // The byte at offset 100 is still played, 5 >> 1 = 2; the output then runs down through 2 and 1
  // to 0.
  EXPECT_EQ(out(100), 2) << "the byte past the end is the 101st of the block";
  EXPECT_EQ(out(101), 2);
  EXPECT_EQ(out(102), 1);
  EXPECT_EQ(out(103), 0);
  // FFFFh marks a channel as silent; the mixer adds nothing for it until a new position is set.
  EXPECT_EQ(channel_word(CHANNEL_POSITION, 0), 0xFFFF);
}

TEST_F(MixerTest, StepResamplesAndTheVolumeScales) {
  set_sample_bytes(600, [](uint16_t i) { return uint8_t(i & 0x3F); });
  MixSetup m;
  m.channel = 2;
  m.instrument = 1;
  m.length = 600;
  m.step = test_step(9);  // 128: one and a half bytes per output byte
  set_up_channel(m);
  // The first sample byte is 0, so the 7 must survive.
  set_ds_byte(MIX_BUFFER_B, 7);  // added to, not replaced
  ASSERT_TRUE(mix(2));
  // The positions are 0, 1.5, 3 and 4.5, and the fraction is dropped when a byte is fetched.
  EXPECT_EQ(out(0), 7);
  EXPECT_EQ(out(1), 1);
  EXPECT_EQ(out(2), 3);
  EXPECT_EQ(out(3), 4);
  EXPECT_EQ(channel_word(CHANNEL_POSITION, 2), 252);  // 168 x 1.5
  EXPECT_EQ(channel_word(CHANNEL_FRACTION, 2), 0);
}

TEST_F(MixerTest, LoopingSampleUsesTheGamesAddresses) {
  set_sample_bytes(64, [](uint16_t i) { return uint8_t(i); });
  MixSetup m;
  m.channel = 1;
  m.instrument = 2;
  m.length = 20;
  m.repeat_start = 4;
  m.repeat_length = 8;
  m.data_offset = 3;
  set_up_channel(m);
  // The mixer stores the new end, 4 + 8 = 12, at an address made from the instrument instead of
  // the channel. A known value there shows the write. Channel 1 keeps its end of 20, so the loop
  // runs to offset 3 + 20 = 23 and not for the 8 bytes of the repeat length.
  set_ds_word(uint16_t(CHANNEL_END + 16 * 2), 0x5555);
  ASSERT_TRUE(mix(1));
  // Offsets 3 to 23: 21 bytes, the one at the end included.
  for (int i = 0; i <= 20; ++i) ASSERT_EQ(out(i), 3 + i) << i;
  EXPECT_EQ(out(21), 4) << "from the repeat start of the data's segment, not of the sample";
  EXPECT_EQ(out(22), 5);
  EXPECT_EQ(ds_word(uint16_t(CHANNEL_END + 16 * 2)), 12) << "DS:0B92 + 16 x instrument";
  // Loops of 20 bytes (offsets 4 to 23 of the segment) fill the block; it ends at offset 11.
  EXPECT_EQ(out(40), 23);
  EXPECT_EQ(out(41), 4);
  EXPECT_EQ(channel_word(CHANNEL_END, 1), 20) << "the channel's own end is not written";
  // After 21 bytes, 147 remain: seven loops of 20 and 7 more, from offset 4 to 10. The pointer
  // stands at 11, and 11 - 3 = 8.
  EXPECT_EQ(channel_word(CHANNEL_POSITION, 1), 8) << "the pointer less the data offset";
}

TEST_F(MixerTest, LoopingSampleEndingWithTheBlockStartsAgainAtItsRepeat) {
  set_sample_bytes(200, [](uint16_t i) { return uint8_t(i & 0x3F); });
  MixSetup m;
  m.length = MIX_BLOCK_BYTES;  // the last byte of the block is the sample's last
  m.repeat_start = 10;
  m.repeat_length = 20;
  set_up_channel(m);
  ASSERT_TRUE(mix(0));
  EXPECT_EQ(out(MIX_BLOCK_BYTES - 1), (MIX_BLOCK_BYTES - 1) & 0x3F);
  // For instrument 0 the address made from the instrument is channel 0's own end, so here the new
  // end, 10 + 20, does reach the channel.
  EXPECT_EQ(channel_word(CHANNEL_END, 0), 30);
  // The repeat is taken when the block finishes, without waiting for the next call.
  EXPECT_EQ(channel_word(CHANNEL_POSITION, 0), 10);
}

TEST_F(MixerTest, SilentChannelAddsNothing) {
  MixSetup m;
  set_up_channel(m);
  // The volume is 64 and the instrument is set, so the silence comes from this position alone.
  set_ds_word(CHANNEL_POSITION, 0xFFFF);
  ASSERT_TRUE(mix(0));
  for (int i = 0; i < MIX_BLOCK_BYTES; ++i) ASSERT_EQ(out(i), 0);
}

}  // namespace
