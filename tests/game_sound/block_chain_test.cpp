// The Sound Blaster block chain through the game-routine harness on the real card and DMA
// controller: the interrupt handler's buffer swap, DMA and DSP programming, the effect
// copy into the block (with its quirks), the mixing calls, and the kick.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "pc/audio/sound_blaster.h"
#include "tests/game_sound/sound_fixture.h"

namespace {

// Runs the Sound Blaster driver's interrupt handler and its kick routine on the modelled card and
// DMA controller, then checks ports, pointers and buffer bytes. Set-up stubs the music tick and
// the channel mixer to record their calls, so the prepared buffer gets nothing but effect bytes
// and zeros. interrupt() clears the records first, so the port log and the channel list describe
// the latest interrupt alone. A started interrupt swaps the play and fill pointers before it
// prepares a block, so the tests read the result through the fill pointer.
constexpr uint16_t EFFECTS_AT = 0x3000;
// Effect bytes stay within 0 to 3Fh, so an EEh found after an interrupt is a byte the handler did
// not write.
constexpr uint8_t STALE = 0xEE;

class BlockChainTest : public SoundHarness {
 protected:
  std::vector<uint16_t> mixed;  // BX of each mix_music_channel call
  int ticks = 0;

  void SetUp() override {
    SoundHarness::SetUp();
    place_chain_state();
    // Both bits are needed: with either one alone the handler acknowledges the interrupt and
    // starts nothing.
    set_cs_byte(SOUND_ENABLE_BITS, SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC);
    set_ds_word(EFFECTS_SEGMENT, EFFECTS_AT);
    // The pattern repeats after 64 bytes, and 168 is no multiple of that: the second block must
    // begin with 168 & 3Fh = 40, so a copy from a wrong position shows.
    for (uint16_t i = 0; i < 1024; ++i) guest_memory[mem_linear(EFFECTS_AT, i)] = uint8_t(i & 0x3F);
    stub(MUSIC_TICK, [this](StubContext&) { ticks += 1; });
    stub(MIX_MUSIC_CHANNEL, [this](StubContext& c) { mixed.push_back(c.s.bx); });
  }
  // One interrupt of the card, taken as the processor takes it.
  testing::AssertionResult interrupt() {
    mixed.clear();
    bus.clear();
    // Four different values, so that registers restored in the wrong order are noticed as well as
    // lost ones.
    cpu.bx = 0x1111, cpu.bp = 0x2222, cpu.ds = 0x3333, cpu.es = 0x4444;
    enter_interrupt_frame();
    testing::AssertionResult result = run_from(SB_INTERRUPT_HANDLER);
    // A run that failed keeps its own message; the registers are compared only after a good one.
    // SP back at the top shows that the interrupt frame was popped too.
    if (result && (returned.bx != 0x1111 || returned.bp != 0x2222 || returned.ds != 0x3333 ||
                   returned.es != 0x4444 || returned.sp != HARNESS_STACK_TOP)) {
      return testing::AssertionFailure() << "registers not restored";
    }
    return result;
  }
  // Looks the pointer up at each call, so after a swap it reads the buffer just prepared, A or B.
  uint8_t fill_byte(int i) { return ds_byte(uint16_t(ds_word(FILL_BUFFER_PTR) + i)); }
  void fill_buffers_with(uint8_t value) {
    // Both buffers are filled because the handler swaps first: the one it will write is still the
    // play buffer here.
    for (int i = 0; i < MIX_BLOCK_BYTES; ++i) {
      set_ds_byte(uint16_t(MIX_BUFFER_A + i), value);
      set_ds_byte(uint16_t(MIX_BUFFER_B + i), value);
    }
  }
};

TEST_F(BlockChainTest, InterruptWithTheChainOffIsCountedAndStartsNothing) {
  for (uint8_t bits : {uint8_t(0), SOUND_BIT_OUTPUT, SOUND_BIT_MUSIC}) {
    set_cs_byte(SOUND_ENABLE_BITS, bits);
    // One more than FFh wraps to 0 in the byte, which shows exactly one count.
    set_ds_byte(SB_IRQ_COUNT, 0xFF);
    ASSERT_TRUE(interrupt());
    EXPECT_EQ(ds_byte(SB_IRQ_COUNT), 0) << int(bits);
    // The read of 22Eh acknowledges the card and the write to port 20h ends the interrupt at the
    // controller. Both are due even when no block starts, or later interrupts would stay blocked.
    const std::vector<std::string> expected = {"in 22e 7f", "out 20 20"};
    EXPECT_EQ(port_log(), expected) << int(bits);
    EXPECT_EQ(ds_word(PLAY_BUFFER_PTR), MIX_BUFFER_A);
    EXPECT_EQ(sb.playing, 0u);
    EXPECT_EQ(ticks, 0);
  }
}

TEST_F(BlockChainTest, InterruptStartsThePreparedBlockAndPreparesTheOther) {
  dma1.mode = 0x49;  // from the set-up's test transfer
  ASSERT_TRUE(interrupt());
  // The buffers swapped: B (prepared last time) plays, A is prepared.
  EXPECT_EQ(ds_word(PLAY_BUFFER_PTR), MIX_BUFFER_B);
  EXPECT_EQ(ds_word(PLAY_DESCRIPTOR_PTR), DMA_DESCRIPTOR_B);
  EXPECT_EQ(ds_word(FILL_BUFFER_PTR), MIX_BUFFER_A);
  EXPECT_EQ(ds_word(FILL_DESCRIPTOR_PTR), DMA_DESCRIPTOR_A);
  // Channel 1 is masked while it is programmed, and the write to port 0Ch resets the byte order so
  // that low bytes go first. Address C261h goes out as 61, C2 with page 00; the count is 168 - 1 =
  // 00A7h, as A7, 00. Each DSP byte follows a status read of 22Ch with bit 7 clear.
  const std::vector<std::string> expected = {"in 22e 7f",  "out a 05",  "out c 00",   "out 2 61",
                                             "out 2 c2",   "out 83 00", "out 3 a7",   "out 3 00",
                                             "out a 01",   "in 22c 7f", "out 22c 14", "in 22c 7f",
                                             "out 22c a7", "in 22c 7f", "out 22c 00", "out 20 20"};
  EXPECT_EQ(port_log(), expected);
  EXPECT_EQ(sb.playing, 1u);
  EXPECT_EQ(sb.block_len, uint32_t(MIX_BLOCK_BYTES));
  EXPECT_EQ(dma1.base_address, 0xC261);
  EXPECT_EQ(dma1.base_count, MIX_BLOCK_BYTES - 1);
  EXPECT_EQ(dma1.mode, 0x49) << "the mode register is not written";
  EXPECT_EQ(ticks, 1);
  const std::vector<uint16_t> all_channels = {0, 2, 4, 6};
  EXPECT_EQ(mixed, all_channels);
  ASSERT_TRUE(interrupt());
  EXPECT_EQ(ds_word(PLAY_BUFFER_PTR), MIX_BUFFER_A);
  // Buffer A lies directly below B: C1B9h + A8h (168) = C261h.
  EXPECT_EQ(dma1.base_address, 0xC1B9);
}

TEST_F(BlockChainTest, EffectOf400BytesTakesThreeBlocksAndChannelThree) {
  set_ds_word(EFFECT_POSITION, 0);
  set_ds_word(EFFECT_BYTES_LEFT, 400);
  // 400 = 168 + 168 + 64, so the last block ends with 104 zeros.
  const int effect_bytes[3] = {168, 168, 64};
  // BX is twice the channel number. The effect takes the place of the fourth channel (BX 6), which
  // is mixed again in the block that gets the effect's last bytes.
  const std::vector<uint16_t> first_channels = {0, 2, 4};
  const std::vector<uint16_t> all_channels = {0, 2, 4, 6};
  int played = 0;
  for (int block = 0; block < 3; ++block) {
    // Stale bytes before each block prove that the zeros after the effect were written and not
    // left over.
    fill_buffers_with(STALE);
    ASSERT_TRUE(interrupt()) << block;
    for (int i = 0; i < MIX_BLOCK_BYTES; ++i) {
      const uint8_t expected = i < effect_bytes[block] ? uint8_t((played + i) & 0x3F) : 0;
      ASSERT_EQ(fill_byte(i), expected) << "block " << block << " byte " << i;
    }
    played += effect_bytes[block];
    EXPECT_EQ(ds_word(EFFECT_POSITION), played) << block;
    EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 400 - played) << block;
    EXPECT_EQ(mixed, block < 2 ? first_channels : all_channels) << block;
  }
}

TEST_F(BlockChainTest, OddEffectLeavesItsLastByteAndTwoStaleBytes) {
  set_ds_word(EFFECT_POSITION, 0x10);
  // Of 5 bytes, 5 AND FFFEh = 4 are copied. The zeros number 168 - 5 = 163, rounded down to 162,
  // and end at byte 165, so bytes 166 and 167 keep their old value.
  set_ds_word(EFFECT_BYTES_LEFT, 5);
  fill_buffers_with(STALE);
  ASSERT_TRUE(interrupt());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fill_byte(i), 0x10 + i);
  for (int i = 4; i < MIX_BLOCK_BYTES - 2; ++i) ASSERT_EQ(fill_byte(i), 0) << i;
  EXPECT_EQ(fill_byte(MIX_BLOCK_BYTES - 2), STALE);
  EXPECT_EQ(fill_byte(MIX_BLOCK_BYTES - 1), STALE);
  EXPECT_EQ(ds_word(EFFECT_POSITION), 0x14) << "count AND FFFEh bytes further";
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 0);
}

TEST_F(BlockChainTest, WithoutMusicOnlyTheEffectIsStreamed) {
  // The music bit among the enable bits stays set, so the block still starts; this switch leaves
  // out just the tick and the mixing.
  set_cs_word(SWITCH_FLAGS, uint16_t(cs_word(SWITCH_FLAGS) | SWITCH_NO_MUSIC));
  set_ds_word(EFFECT_POSITION, 0);
  set_ds_word(EFFECT_BYTES_LEFT, 10);
  ASSERT_TRUE(interrupt());
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(mixed.empty());
  EXPECT_EQ(fill_byte(9), 9);
  EXPECT_EQ(fill_byte(10), 0);
  EXPECT_EQ(sb.playing, 1u);
}

TEST_F(BlockChainTest, KickStartsThePlayBufferAgainWithoutSwapping) {
  // The reverse of the set-up's pointers: the address C261h below then shows that the kick follows
  // the play pointer and does not use a fixed buffer.
  set_ds_word(PLAY_BUFFER_PTR, MIX_BUFFER_B);
  set_ds_word(PLAY_DESCRIPTOR_PTR, DMA_DESCRIPTOR_B);
  set_ds_word(FILL_BUFFER_PTR, MIX_BUFFER_A);
  set_ds_word(FILL_DESCRIPTOR_PTR, DMA_DESCRIPTOR_A);
  cpu.ax = 0xA1A1, cpu.bx = 0xB2B2, cpu.dx = 0xD3D3;
  cpu.flags &= uint16_t(~FLAG_IF);
  ASSERT_TRUE(call(SB_KICK_PLAYBACK));
  EXPECT_EQ(returned.ax, called.ax);
  EXPECT_EQ(returned.bx, called.bx);
  EXPECT_EQ(returned.dx, called.dx);
  EXPECT_EQ(ds_word(PLAY_BUFFER_PTR), MIX_BUFFER_B);
  EXPECT_EQ(ds_word(FILL_BUFFER_PTR), MIX_BUFFER_A);
  EXPECT_EQ(dma1.base_address, 0xC261);
  EXPECT_EQ(dma1.base_count, MIX_BLOCK_BYTES - 1);
  EXPECT_EQ(dma1.mask, 0);
  EXPECT_EQ(sb.playing, 1u);
  EXPECT_EQ(sb.block_len, uint32_t(MIX_BLOCK_BYTES));
  EXPECT_EQ(ticks, 0);
}

}  // namespace
