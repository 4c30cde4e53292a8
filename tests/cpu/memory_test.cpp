// Guest memory routing: the VGA window, the write-protected ROM area, the 64 KB above 1 MB
// and word accesses that straddle a boundary.
#include "cpu/memory.h"

#include <gtest/gtest.h>

#include "pc/vga/vga.h"
#include "tests/cpu/cpu_test_util.h"

namespace {

// A byte in the array under the VGA window, which the routing must never use.
constexpr uint8_t CANARY = 0x5A;

TEST(MemoryTest, WordReadAt9FFF000FTakesItsHighByteFromTheAdapter) {
  reset_machine();
  guest_memory[0x9FFFE] = 0x11;
  guest_memory[0x9FFFF] = 0x22;
  guest_memory[0xA0000] = CANARY;
  const uint8_t adapter = vga_mem_read(0xA0000);
  // The test tells the adapter from the array only if their bytes differ, so it stops here if they
  // happen to be equal.
  ASSERT_NE(adapter, CANARY);
  EXPECT_EQ(mem_read_word(0x9FFF, 0x000E), 0x2211);
  EXPECT_EQ(mem_read_word(0x9FFF, 0x000F), (adapter << 8) | 0x22);
}

TEST(MemoryTest, WordWriteAt9FFF000FSendsItsHighByteToTheAdapter) {
  reset_machine();
  guest_memory[0xA0000] = CANARY;
  // The word is split by address: 33h goes to the last byte of RAM, while 77h must go to the
  // adapter and leave the array byte under the window alone.
  mem_write_word(0x9FFF, 0x000F, 0x7733);
  EXPECT_EQ(guest_memory[0x9FFFF], 0x33);
  EXPECT_EQ(guest_memory[0xA0000], CANARY);
}

TEST(MemoryTest, FFFF0010IsLinear100000NotZero) {
  reset_machine();
  mem_write_byte(0xFFFF, 0x0010, 0xAB);
  EXPECT_EQ(guest_memory[0x100000], 0xAB);
  EXPECT_EQ(guest_memory[0x00000], 0x00);
  // FFFF:FFFF is FFFF0h + FFFFh = 10FFEFh, the highest address a segment and offset can form.
  guest_memory[0x10FFEF] = 0xCD;
  EXPECT_EQ(mem_read_byte(0xFFFF, 0xFFFF), 0xCD);
  mem_write_word(0xFFFF, 0x0010, 0x1234);
  EXPECT_EQ(mem_read_word(0xFFFF, 0x0010), 0x1234);
}

TEST(MemoryTest, WritesToTheRomAreaAreDropped) {
  reset_machine();
  place(0xF000, 0x0000, {0xF1, 0x21, 0xCF, 0x90});
  const uint16_t offsets[] = {0x0000, 0x0001, 0x8000, 0xFFFE};
  for (uint16_t offset : offsets) {
    const uint8_t before = mem_read_byte(0xF000, offset);
    // The complement differs from the old byte in every bit, so a write that got through could not
    // go unnoticed.
    mem_write_byte(0xF000, offset, uint8_t(~before));
    mem_write_word(0xF000, offset, 0xBEEF);
    EXPECT_EQ(mem_read_byte(0xF000, offset), before) << offset;
  }
  EXPECT_EQ(mem_read_word(0xF000, 0x0000), 0x21F1);
  mem_write_byte(0xC000, 0x0000, 0x77);  // the bottom of the area
  EXPECT_EQ(guest_memory[0xC0000], 0x00);
}

TEST(MemoryTest, WordAtOffsetFFFFWrapsWithinTheSegment) {
  reset_machine();
  mem_write_word(0x1234, 0xFFFF, 0xA1B2);
  // The low byte is at 12340h + FFFFh = 2233Fh. The high byte belongs at offset 0, linear 12340h,
  // and the next linear byte, 22340h, must stay untouched.
  EXPECT_EQ(guest_memory[0x2233F], 0xB2);
  EXPECT_EQ(guest_memory[0x12340], 0xA1);
  EXPECT_EQ(guest_memory[0x22340], 0x00);
  EXPECT_EQ(mem_read_word(0x1234, 0xFFFF), 0xA1B2);
}

TEST(MemoryTest, LinearAddressesAbove10FFFFFoldTo20Bits) {
  reset_machine();
  // 110005h keeps its low 20 bits and becomes 10005h, unlike 100000h above, which is stored
  // unfolded.
  mem_write_byte_linear(0x110005, 0x42);
  EXPECT_EQ(guest_memory[0x10005], 0x42);
  EXPECT_EQ(mem_read_byte_linear(0x110005), 0x42);
}

}  // namespace
