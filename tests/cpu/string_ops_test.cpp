// Repeated string instructions against the same instruction performed one repetition at a
// time: whether a run goes through the direct loops or the routed steps, memory, the VGA's
// planes and latches and registers must end the same. The cases sit on the edges of the plain loop: overlapping
// moves, words read whole before they are written, offsets that wrap in their segment, the
// last bytes below the VGA window, the window itself and the ROM area.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/ports.h"
#include "pc/vga/vga.h"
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

// The same with operands in the VGA window, in mode 0Dh's planar memory: the adapter sees
// every access in the same order (reads load the latches, writes go through the write mode,
// set/reset, rotation, logical operation, map mask and bit mask), and memory, planes,
// latches and the accesses a bus observer sees end the same; without an observer (as the
// game runs, byte runs between RAM and the window then go through the adapter's run
// accessors) memory, planes and latches end the same too.
struct BusAccess {
  BusAccessKind kind;
  uint32_t address;
  uint8_t value;
  bool operator==(const BusAccess&) const = default;
};
std::vector<BusAccess> seen;
void see(BusAccessKind kind, uint32_t address, uint8_t value) {
  seen.push_back({kind, address, value});
}
BusObserver watcher{nullptr, see};

struct VgaCase {
  RepeatCase run;
  uint8_t mode;      // graphics controller 5: write mode (bits 0-1), read mode (bit 3)
  uint8_t map_mask;  // sequencer 2
};

void start_vga(const VgaCase& c) {
  start(c.run);
  vga_reset();
  vga_set_mode(0x0D);
  uint32_t x = 777;
  for (auto& plane : vga.planes) {
    for (uint8_t& byte : plane) {
      x = x * 1103515245u + 12345u;
      byte = uint8_t(x >> 16);
    }
  }
  vga.gc[5] = c.mode;
  vga.gc[4] = 2;     // read map select: plane 2
  vga.gc[8] = 0x3C;  // bit mask
  vga.gc[3] = 0x0B;  // AND with the latches, rotated by 3
  vga.gc[0] = 0x05;  // set/reset
  vga.gc[1] = 0x03;  // set/reset enable: planes 0 and 1
  vga.gc[2] = 0x0A;  // colour compare
  vga.gc[7] = 0x0E;  // colour don't care: plane 0 left out
  vga.seq[2] = c.map_mask;
  const uint8_t latches[4] = {0x5A, 0xC3, 0x96, 0xF0};  // as a read would have left them
  std::memcpy(vga.latches, latches, sizeof latches);
  seen.clear();
  bus_observer = &watcher;
}

TEST(StringOpsTest, RepeatedRunInTheVgaWindowEqualsSingleSteps) {
  const VgaCase cases[] = {
      {{"MOVSB from RAM into the window", 0xA4, 0, 0x2000, 0x0010, 0xA000, 0x0100, 300}, 0, 0x0F},
      {{"MOVSB from the window into RAM", 0xA4, 0, 0xA000, 0x0100, 0x2000, 0x0010, 300}, 0, 0x0F},
      {{"MOVSB backward from the window into RAM, read mode 1", 0xA4, 1, 0xA000, 0x0400, 0x2000,
        0x0300, 300},
       0x08, 0x0F},
      {{"MOVSB from RAM into the window, write mode 3", 0xA4, 0, 0x2000, 0x0010, 0xA000, 0x0100,
        300},
       3, 0x0B},
      {{"MOVSB within the window: latch copy", 0xA4, 0, 0xA000, 0x0000, 0xA000, 0x2000, 300}, 1,
       0x0F},
      {{"MOVSB backward into the window, two planes", 0xA4, 1, 0x2000, 0x0200, 0xA000, 0x0300,
        200},
       0, 0x05},
      {{"MOVSW from RAM into the window", 0xA5, 0, 0x2000, 0x0011, 0xA000, 0x0101, 150}, 2, 0x0F},
      {{"MOVSW within the window", 0xA5, 0, 0xA000, 0x4001, 0xA000, 0x0000, 150}, 1, 0x0F},
      {{"STOSB into the window", 0xAA, 0, 0, 0, 0xA000, 0x1000, 500}, 3, 0x0F},
      {{"STOSW backward into the window", 0xAB, 1, 0, 0, 0xA000, 0x1001, 100}, 0, 0x0F},
      {{"STOSB backward into the window", 0xAA, 1, 0, 0, 0xA000, 0x1001, 100}, 0, 0x0E},
      {{"STOSB up to the window's last byte", 0xAA, 0, 0, 0, 0xB000, 0xFFF0, 16}, 0, 0x0F},
      {{"STOSB from the window into the ROM area", 0xAA, 0, 0, 0, 0xB000, 0xFFF0, 32}, 0, 0x0F},
      {{"MOVSB from the last bytes of RAM into the window", 0xA4, 0, 0x9FFF, 0x0000, 0xA000,
        0x0000, 64},
       0, 0x0F},
      {{"MOVSB whose destination wraps in the window's segment", 0xA4, 0, 0x2000, 0x0000, 0xA000,
        0xFFF0, 64},
       0, 0x0F},
  };
  std::vector<uint8_t> expected_memory(GUEST_MEMORY_SIZE);
  std::vector<uint8_t> expected_planes(sizeof(vga.planes));
  for (const VgaCase& c : cases) {
    SCOPED_TRACE(c.run.what);
    start_vga(c);
    while (cpu.cx != 0) {
      cpu_string_op(cpu, c.run.opcode, -1, 0);
      cpu.cycles += 1;
      cpu.cx = uint16_t(cpu.cx - 1);
    }
    const CpuState expected = cpu;
    std::memcpy(expected_memory.data(), guest_memory, GUEST_MEMORY_SIZE);
    std::memcpy(expected_planes.data(), vga.planes, sizeof(vga.planes));
    uint8_t expected_latches[4];
    std::memcpy(expected_latches, vga.latches, 4);
    const std::vector<BusAccess> expected_accesses = seen;

    const auto expect_as_single_steps = [&](const char* how) {
      SCOPED_TRACE(how);
      EXPECT_EQ(cpu.si, expected.si);
      EXPECT_EQ(cpu.di, expected.di);
      EXPECT_EQ(cpu.cx, 0);
      EXPECT_EQ(cpu.cycles, expected.cycles);
      EXPECT_EQ(std::memcmp(guest_memory, expected_memory.data(), GUEST_MEMORY_SIZE), 0);
      EXPECT_EQ(std::memcmp(vga.planes, expected_planes.data(), sizeof(vga.planes)), 0);
      EXPECT_EQ(std::memcmp(vga.latches, expected_latches, 4), 0);
    };

    start_vga(c);
    cpu_string_op(cpu, c.run.opcode, -1, 0xF3);
    bus_observer = nullptr;
    expect_as_single_steps("watched");
    EXPECT_TRUE(seen == expected_accesses);
    EXPECT_FALSE(expected_accesses.empty());

    start_vga(c);
    bus_observer = nullptr;
    cpu_string_op(cpu, c.run.opcode, -1, 0xF3);
    expect_as_single_steps("unwatched");
  }
}

}  // namespace
