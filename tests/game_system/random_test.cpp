// The game's two random generators against a model of their arithmetic written here.
#include <gtest/gtest.h>

#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "tests/game_system/random_model.h"
#include "tests/support/game_harness.h"

namespace {

// Runs the game's byte and word generators and compares results and stored state with fixed
// sequences and with the C++ model. State lives in the data segment, so a test writes it before
// the first call and each call goes on from the last. Registers and the carry flag are checked
// too.
class RandomTest : public GameHarness {
 protected:
  void seed_level_start() {
    set_ds_byte(RANDOM_S0, 0x05);
    set_ds_byte(RANDOM_S1, 0x22);
    set_ds_byte(RANDOM_S2, 0x86);
    set_ds_word(RANDOM_W, 0xE58D);
  }
};

TEST_F(RandomTest, ByteSequenceAfterTheLevelStartSeed) {
  seed_level_start();
  const uint8_t expected[] = {0x3D, 0xFC, 0xB0, 0x23, 0xE4, 0x36, 0x5E, 0xFB};
  for (size_t i = 0; i < sizeof expected; ++i) {
    ASSERT_TRUE(call(GET_RANDOM_BYTE));
    // The first result, worked through: w = E58Dh + 05h = E592h, s0 = 05h + 3 + E5h = EDh, s1 = 2
    // * A8h + EDh = 3Dh in a byte, s2 = 86h ^ EDh ^ 3Dh = 56h.
    EXPECT_EQ(returned.ax, expected[i]) << "result " << i;
    if (i == 0) {
      EXPECT_EQ(ds_byte(RANDOM_S0), 0xED);
      EXPECT_EQ(ds_byte(RANDOM_S1), 0x3D);
      EXPECT_EQ(ds_byte(RANDOM_S2), 0x56);
      EXPECT_EQ(ds_word(RANDOM_W), 0xE592);
    }
  }
}

TEST_F(RandomTest, ByteGeneratorFollowsTheModelAndKeepsRegisters) {
  ByteGenerator model{0x91, 0x07, 0xFE, 0x1234};
  set_ds_byte(RANDOM_S0, model.s0);
  set_ds_byte(RANDOM_S1, model.s1);
  set_ds_byte(RANDOM_S2, model.s2);
  set_ds_word(RANDOM_W, model.w);
  cpu.bx = 0x1111;
  cpu.cx = 0x2222;
  cpu.dx = 0x3333;
  cpu.ds = 0x4444;  // any DS
  for (int i = 0; i < 300; ++i) {
    // Comparing all of AX with a byte also demands a zero AH, which this FFFFh would otherwise
    // spoil.
    cpu.ax = 0xFFFF;
    ASSERT_TRUE(call(GET_RANDOM_BYTE));
    ASSERT_EQ(returned.ax, model.next()) << "call " << i;
    ASSERT_EQ(returned.bx, called.bx);
    ASSERT_EQ(returned.cx, called.cx);
    ASSERT_EQ(returned.dx, called.dx);
    ASSERT_EQ(returned.ds, 0x4444);
    ASSERT_EQ(returned.sp, HARNESS_STACK_TOP);
  }
  EXPECT_EQ(ds_byte(RANDOM_S0), model.s0);
  EXPECT_EQ(ds_byte(RANDOM_S2), model.s2);
  EXPECT_EQ(ds_word(RANDOM_W), model.w);
}

TEST_F(RandomTest, WordSequenceFromSeedZero) {
  set_ds_word(RANDOM_SEED, 0);
  const uint16_t expected[] = {0x1249, 0x3492, 0x58DB, 0x7D64, 0x81F5};
  uint16_t seed = 0;
  for (uint16_t value : expected) {
    ASSERT_TRUE(call(GET_RANDOM_WORD));
    // From 1249h: the sum is A491h, and turning it right by three gives 3492h.
    seed = next_random_word(seed);
    EXPECT_EQ(returned.ax, value);
    EXPECT_EQ(seed, value);
    EXPECT_EQ(ds_word(RANDOM_SEED), value);
  }
}

TEST_F(RandomTest, WordGeneratorLeavesTheLastRotationsCarry) {
  // ROR by one moves the bit shifted out into CF: bit 2 of seed + 9248h.
  for (uint16_t seed : {0x0000, 0x0004, 0x6DB7, 0xFFFF}) {
    set_ds_word(RANDOM_SEED, seed);
    ASSERT_TRUE(call(GET_RANDOM_WORD));
    EXPECT_EQ(returned.ax, next_random_word(seed));
    // Seed 0 gives 9248h with bit 2 clear; the other three give 924Ch, FFFFh and 9247h, with it
    // set.
    EXPECT_EQ((returned.flags & FLAG_CF) != 0, (uint16_t(seed + 0x9248) & 4) != 0) << seed;
  }
}

}  // namespace
