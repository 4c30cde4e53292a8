// Repeated string instructions against the same instruction performed one repetition at a
// time: whether a run goes through the plain-memory loop or the routed steps, memory and
// registers must end the same. The cases sit on the edges of the plain loop: overlapping
// moves, words read whole before they are written, offsets that wrap in their segment, the
// last bytes below the VGA window, the window itself and the ROM area.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "tests/cpu/cpu_test_util.h"

namespace {

struct RepeatCase {
  const char* what;
  int opcode;  // A4h MOVSB, A5h MOVSW, AAh STOSB, ABh STOSW
  int down;    // DF set
  uint16_t ds, si, es, di, cx;
};

// Every byte of RAM and of the ROM area gets a value of its own.
void fill_memory() {
  uint32_t x = 12345;
  for (uint32_t a = 0; a < GUEST_MEMORY_SIZE; ++a) {
    x = x * 1103515245u + 12345u;
    guest_memory[a] = uint8_t(x >> 16);
  }
}

void start(const RepeatCase& c) {
  reset_machine();
  fill_memory();
  cpu.ax = 0xA55A;
  cpu.ds = c.ds, cpu.si = c.si, cpu.es = c.es, cpu.di = c.di, cpu.cx = c.cx;
  if (c.down) cpu.flags |= FLAG_DF;
}

TEST(StringOpsTest, RepeatedRunEqualsSingleSteps) {
  const RepeatCase cases[] = {
      {"MOVSB forward", 0xA4, 0, 0x2000, 0x0010, 0x3000, 0x0100, 40},
      {"MOVSB onto its own source one byte on: the first byte spreads", 0xA4, 0, 0x2000, 0x0010,
       0x2000, 0x0011, 40},
      {"MOVSW one byte on: each word is read before it is written", 0xA5, 0, 0x2000, 0x0010, 0x2000,
       0x0011, 40},
      {"MOVSW backward one byte below its source", 0xA5, 1, 0x2000, 0x0100, 0x2000, 0x00FF, 40},
      {"MOVSW whose source wraps past offset FFFFh", 0xA5, 0, 0x2000, 0xFFF0, 0x3000, 0x0000, 20},
      {"MOVSW of the word at offset FFFFh: its high byte is at offset 0", 0xA5, 0, 0x2000, 0xFFFF,
       0x3000, 0x0000, 1},
      {"MOVSB backward whose destination wraps below offset 0", 0xA4, 1, 0x2000, 0x0100, 0x3000,
       0x0004, 10},
      {"MOVSB of a whole segment", 0xA4, 0, 0x2000, 0x0000, 0x4000, 0x0000, 0xFFFF},
      {"MOVSB from the ROM area", 0xA4, 0, 0xF000, 0x0000, 0x3000, 0x0000, 16},
      {"MOVSB into the ROM area: the writes are dropped", 0xA4, 0, 0x2000, 0x0000, 0xF000, 0x0100,
       16},
      {"STOSW ending on the last word below the VGA window", 0xAB, 0, 0, 0, 0x9FFF, 0x0006, 5},
      {"STOSW whose last word straddles the VGA window", 0xAB, 0, 0, 0, 0x9FFF, 0x0007, 5},
      {"STOSB backward", 0xAA, 1, 0, 0, 0x3000, 0x0100, 33},
      {"STOSW above 1 MB", 0xAB, 0, 0, 0, 0xFFFF, 0x0010, 8},
  };
  std::vector<uint8_t> expected_memory(GUEST_MEMORY_SIZE);
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.what);
    // One repetition at a time: the step, one cycle, CX down by one.
    start(c);
    while (cpu.cx != 0) {
      cpu_string_op(cpu, c.opcode, -1, 0);
      cpu.cycles += 1;
      cpu.cx = uint16_t(cpu.cx - 1);
    }
    const CpuState expected = cpu;
    std::memcpy(expected_memory.data(), guest_memory, GUEST_MEMORY_SIZE);

    start(c);
    cpu_string_op(cpu, c.opcode, -1, 0xF3);
    EXPECT_EQ(cpu.si, expected.si);
    EXPECT_EQ(cpu.di, expected.di);
    EXPECT_EQ(cpu.cx, 0);
    EXPECT_EQ(cpu.cycles, expected.cycles);
    EXPECT_EQ(cpu.flags, expected.flags);
    EXPECT_EQ(std::memcmp(guest_memory, expected_memory.data(), GUEST_MEMORY_SIZE), 0);
  }
}

}  // namespace
