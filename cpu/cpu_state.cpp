// CpuState: the global processor record and register access by encoding number.
#include "cpu/cpu.h"

// Holds the one processor record, resets it together with the record of the last interrupt entry,
// and maps encoding numbers to its fields through two tables of member pointers.
CpuState cpu;

void cpu_reset(CpuState& s) {
  s = CpuState{};
  s.flags = FLAG_RESERVED1;
  last_interrupt_entry = InterruptEntry{};
}

namespace {
constexpr uint16_t CpuState::*const REG16[8] = {&CpuState::ax, &CpuState::cx, &CpuState::dx,
                                                &CpuState::bx, &CpuState::sp, &CpuState::bp,
                                                &CpuState::si, &CpuState::di};
constexpr uint16_t CpuState::*const SREG[4] = {&CpuState::es, &CpuState::cs, &CpuState::ss,
                                               &CpuState::ds};
}  // namespace

uint16_t& cpu_reg16(CpuState& s, int n) { return s.*REG16[n & 7]; }

uint16_t& cpu_sreg(CpuState& s, int n) { return s.*SREG[n & 3]; }

// Bit 2 of n selects the high half: n = 5 gives word register 5 & 3 = 1, CX, shifted right by 8,
// so CH.
uint8_t cpu_get_reg8(const CpuState& s, int n) {
  uint16_t word = s.*REG16[n & 3];
  return uint8_t(n & 4 ? word >> 8 : word);
}

void cpu_set_reg8(CpuState& s, int n, uint8_t value) {
  uint16_t& word = s.*REG16[n & 3];
  word = n & 4 ? uint16_t((word & 0x00FF) | (value << 8)) : uint16_t((word & 0xFF00) | value);
}
