// Helpers shared by the machine core tests: a clean machine, code and data placement,
// interrupt vectors and the stack.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/ports.h"
#include "tools/headless_host/headless_host.h"

// Processor reset, memory cleared, no translated blocks, a quiet interrupt controller with
// every line unmasked.
inline void reset_machine() {
  headless_host_reset();
  cpu_reset(cpu);
  std::memset(guest_memory, 0, GUEST_MEMORY_SIZE);
  build_block_table_from(nullptr, 0, 0);
  pic = PicState{};
  pic.imr = 0;
}

// Stores bytes straight into the array (as boot does, also into the ROM area).
inline void place(uint16_t segment, uint16_t offset, std::initializer_list<uint8_t> bytes) {
  uint32_t linear = mem_linear(segment, offset);
  for (uint8_t b : bytes) guest_memory[linear++] = b;
}

inline void set_vector(int n, uint16_t segment, uint16_t offset) {
  guest_memory[n * 4] = uint8_t(offset);
  guest_memory[n * 4 + 1] = uint8_t(offset >> 8);
  guest_memory[n * 4 + 2] = uint8_t(segment);
  guest_memory[n * 4 + 3] = uint8_t(segment >> 8);
}

// The word at SS:SP + 2 * index.
inline uint16_t stack_word(const CpuState& s, int index) {
  return mem_read_word(s.ss, uint16_t(s.sp + 2 * index));
}
