// The level codes: the key from the top of the BIOS ROM and the option ROMs (made once a
// run), our code mask and substitute key, the rotation by the processor class. The ROM
// area is read-only for the processor; the tests write it as a machine's ROMs would be.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/screens/level_codes.h"
#include "tests/support/game_harness.h"

namespace {

constexpr int CODE_INDICES = 20;
constexpr uint32_t OPTION_ROM_AREA_START = uint32_t(OPTION_ROM_AREA) << 4;
constexpr uint32_t OPTION_ROM_AREA_LIMIT = uint32_t(BIOS_ROM_SEGMENT) << 4;
constexpr uint32_t ROM_UNIT = 512;
constexpr uint32_t PARAGRAPHS_PER_UNIT = 32;

uint32_t bios_tail(int i) { return (uint32_t(BIOS_ROM_SEGMENT) << 4) + BIOS_ROM_TAIL + uint32_t(i); }

uint16_t rol16(uint16_t v, int n) {
  n &= 15;
  return n == 0 ? v : uint16_t((v << n) | (v >> (16 - n)));
}

// An option ROM at `segment`: the signature, its length in 512-byte units, then bytes of
// its own.
void place_option_rom(uint16_t segment, uint8_t units, uint8_t seed) {
  const uint32_t at = uint32_t(segment) << 4;
  guest_memory[at] = uint8_t(OPTION_ROM_SIGNATURE);
  guest_memory[at + 1] = uint8_t(OPTION_ROM_SIGNATURE >> 8);
  guest_memory[at + OPTION_ROM_LENGTH] = units;
  for (uint32_t i = 3; i < uint32_t(units) * ROM_UNIT; ++i) guest_memory[at + i] = uint8_t(seed + i * 7);
}

// The key as the description of the game's code makes it: the BIOS bytes added into the
// low byte and subtracted with the borrow from the high byte, then each option ROM's first
// 128 bytes added into the low and XORed into the high byte; a zero sum is replaced.
uint16_t expected_key(const std::vector<uint16_t>& rom_segments) {
  uint8_t low = 0, high = 0;
  for (int i = 0; i < 16; ++i) {
    const uint8_t b = guest_memory[bios_tail(i)];
    const int carry = low + b > 0xFF;
    low = uint8_t(low + b);
    high = uint8_t(high - b - carry);
  }
  for (uint16_t segment : rom_segments) {
    for (uint32_t i = 0; i < OPTION_ROM_SUMMED_BYTES; ++i) {
      const uint8_t b = guest_memory[(uint32_t(segment) << 4) + i];
      low = uint8_t(low + b);
      high = uint8_t(high ^ b);
    }
  }
  const uint16_t key = uint16_t(high << 8 | low);
  return key != 0 ? key : LEVEL_CODE_SUBSTITUTE_KEY;
}

uint16_t expected_code(int index, uint16_t key, int cpu_class) {
  return rol16(uint16_t((index ^ LEVEL_CODE_MASK) * key), cpu_class);
}

class LevelCodesTest : public GameHarness {
 protected:
  uint16_t code(int index) {
    cpu.ax = uint16_t(index);
    EXPECT_TRUE(call(COMPUTE_LEVEL_CODE));
    return returned.ax;
  }
};

// The emulated PC has no option ROM at all (so none whose length byte is 0): its key comes
// from the 16 bytes at F000:FFF0 alone. The codes of indices 0-19 differ, each call of the
// run gives the same code, and the key is made once.
TEST_F(LevelCodesTest, OurKeyFromTheBiosRomGivesTwentyDistinctStableCodes) {
  for (uint32_t at = OPTION_ROM_AREA_START; at < OPTION_ROM_AREA_LIMIT; at += ROM_UNIT) {
    ASSERT_FALSE(guest_memory[at] == 0x55 && guest_memory[at + 1] == 0xAA) << std::hex << at;
  }
  const uint16_t key = expected_key({});
  std::set<uint16_t> codes;
  for (int index = 0; index < CODE_INDICES; ++index) {
    const uint16_t c = code(index);
    EXPECT_EQ(c, expected_code(index, key, 0)) << index;
    codes.insert(c);
  }
  EXPECT_EQ(codes.size(), size_t(CODE_INDICES));
  EXPECT_EQ(ds_byte(LEVEL_CODE_KEY_READY), 1);
  EXPECT_EQ(ds_word(LEVEL_CODE_KEY), key);

  // Once made, the key stays, whatever the ROM reads later.
  const uint16_t first = code(12);
  guest_memory[bios_tail(3)] ^= 0x5A;
  EXPECT_EQ(code(12), first);
}

TEST_F(LevelCodesTest, WithoutAnOptionRomTheKeyDependsOnlyOnTheBiosTail) {
  // Bytes in the option ROM area without the signature at a probed place are not read.
  guest_memory[OPTION_ROM_AREA_START] = 0xAA;  // the signature's bytes the other way round
  guest_memory[OPTION_ROM_AREA_START + 1] = 0x55;
  guest_memory[OPTION_ROM_AREA_START + 0x4000 + 1] = 0x55;  // AA55h one byte off
  guest_memory[OPTION_ROM_AREA_START + 0x4000 + 2] = 0xAA;
  guest_memory[OPTION_ROM_AREA_START + 0x8000 + 0x10] = 0x55;  // not at a probe
  guest_memory[OPTION_ROM_AREA_START + 0x8000 + 0x11] = 0xAA;
  // The probe ends below the BIOS segment: a signature at F000:0000 (over the BIOS's own
  // first bytes) is not read.
  guest_memory[OPTION_ROM_AREA_LIMIT] = uint8_t(OPTION_ROM_SIGNATURE);
  guest_memory[OPTION_ROM_AREA_LIMIT + 1] = uint8_t(OPTION_ROM_SIGNATURE >> 8);
  guest_memory[OPTION_ROM_AREA_LIMIT + OPTION_ROM_LENGTH] = 1;
  for (uint8_t tail_byte : {uint8_t(0x00), uint8_t(0x80), uint8_t(0xFF)}) {
    SCOPED_TRACE(int(tail_byte));
    guest_memory[bios_tail(5)] = tail_byte;
    set_ds_byte(LEVEL_CODE_KEY_READY, 0);
    EXPECT_EQ(code(7), expected_code(7, expected_key({}), 0));
  }
}

// The probe steps 16 KB, and from a ROM found on to right after it: a ROM of 8 units (4 KB)
// at C000h sends it to C100h, where one of 1 unit sends it to C120h, C520h, ... so the ROM at
// C400h is never seen, the one at C920h is.
TEST_F(LevelCodesTest, OptionRomsAreSummedAndTheProbeGoesOnRightAfterEach) {
  place_option_rom(0xC000, 8, 0x11);
  place_option_rom(0xC100, 1, 0x23);
  place_option_rom(0xC400, 2, 0x35);
  place_option_rom(0xC920, 1, 0x47);
  const uint16_t key = expected_key({0xC000, 0xC100, 0xC920});
  EXPECT_NE(key, expected_key({0xC000, 0xC100, 0xC400, 0xC920}));
  EXPECT_EQ(code(3), expected_code(3, key, 0));
  EXPECT_EQ(ds_word(LEVEL_CODE_KEY), key);
}

TEST_F(LevelCodesTest, AZeroChecksumTakesTheSubstituteKey) {
  for (int i = 0; i < 16; ++i) guest_memory[bios_tail(i)] = 0;
  // An option ROM whose first 128 bytes add up to 0 and XOR to 0: 55h, AAh, 01h (the sum
  // 0, the XOR FEh), then 01h and FFh (the sum 0, the XOR FEh).
  place_option_rom(0xD000, 1, 0);
  for (uint32_t i = 3; i < OPTION_ROM_SUMMED_BYTES; ++i) guest_memory[0xD0000 + i] = 0;
  guest_memory[0xD0000 + 3] = 0x01;
  guest_memory[0xD0000 + 4] = 0xFF;
  ASSERT_EQ(expected_key({0xD000}), LEVEL_CODE_SUBSTITUTE_KEY) << "the ROM's sum is not 0";
  EXPECT_EQ(code(5), expected_code(5, LEVEL_CODE_SUBSTITUTE_KEY, 0));
  EXPECT_EQ(ds_word(LEVEL_CODE_KEY), LEVEL_CODE_SUBSTITUTE_KEY);
}

// The processor class is the rotate count of every code: 0 leaves the product, 3 rotates
// the same product left by 3.
TEST_F(LevelCodesTest, TheProcessorClassRotatesTheSameProduct) {
  set_cs_byte(CPU_CLASS, 0);
  std::vector<uint16_t> unrotated;
  for (int index = 0; index < CODE_INDICES; ++index) unrotated.push_back(code(index));
  const uint16_t key = ds_word(LEVEL_CODE_KEY);
  for (uint8_t cpu_class : {uint8_t(2), uint8_t(3), uint8_t(4)}) {
    set_cs_byte(CPU_CLASS, cpu_class);
    for (int index = 0; index < CODE_INDICES; ++index) {
      const uint16_t c = code(index);
      EXPECT_EQ(c, rol16(unrotated[size_t(index)], cpu_class)) << "class " << int(cpu_class);
      EXPECT_EQ(c, expected_code(index, key, cpu_class));
    }
  }
  EXPECT_EQ(unrotated[0], uint16_t(LEVEL_CODE_MASK * key));
}

TEST_F(LevelCodesTest, EveryRegisterButAxIsKept) {
  cpu.ds = 0x1234;
  code(9);
  EXPECT_EQ(returned.bx, called.bx);
  EXPECT_EQ(returned.cx, called.cx);
  EXPECT_EQ(returned.dx, called.dx);
  EXPECT_EQ(returned.si, called.si);
  EXPECT_EQ(returned.di, called.di);
  EXPECT_EQ(returned.bp, called.bp);
  EXPECT_EQ(returned.es, called.es);
  EXPECT_EQ(returned.ds, 0x1234);
}

}  // namespace
