// Calls a BIOS or DOS service the way the ROM stub does: with the frame an INT pushed
// (IP, CS, FLAGS) on a stack in conventional memory, then reads back the FLAGS word the
// stub's IRET would load.
#pragma once

#include <cstdint>
#include <cstring>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/dos/bios.h"

constexpr uint16_t TEST_STACK_SEGMENT = 0x9000;
constexpr uint16_t TEST_FRAME_SP = 0xFF00;
constexpr uint16_t TEST_CALLER_CS = 0x0110;
constexpr uint16_t TEST_CALLER_IP = 0x0042;

inline void clear_machine_for_services() {
  std::memset(guest_memory, 0, sizeof guest_memory);
  cpu_reset(cpu);
}

// Enters `vector` from the caller TEST_CALLER_CS:TEST_CALLER_IP as an INT would (the
// processor's interrupt entry pushes the frame) and runs the service at the stub's trap.
// Returns the FLAGS word the service left in the frame.
inline uint16_t call_service(int vector, uint16_t caller_flags = 0x0202) {
  cpu.ss = TEST_STACK_SEGMENT;
  cpu.sp = uint16_t(TEST_FRAME_SP + 6);
  cpu.cs = TEST_CALLER_CS;
  cpu.ip = TEST_CALLER_IP;
  cpu.flags = caller_flags;
  cpu_interrupt(cpu, vector);
  // The interpreter is at the stub's trap instruction.
  cpu.cs = 0xF000;
  cpu.ip = uint16_t(4 * vector + 2);
  cpu.insn_cs = 0xF000;
  cpu.insn_ip = uint16_t(4 * vector);
  bios_stub_dispatch(vector);
  return mem_read_word(TEST_STACK_SEGMENT, TEST_FRAME_SP + 4);
}

// The same with AX, BX, CX and DX set first (the other registers as they are).
inline uint16_t call_service_with(int vector, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx,
                                  uint16_t caller_flags = 0x0202) {
  cpu.ax = ax;
  cpu.bx = bx;
  cpu.cx = cx;
  cpu.dx = dx;
  return call_service(vector, caller_flags);
}

// Writes a text (without its NUL) into guest memory at seg:off.
inline void put_guest_text(uint16_t segment, uint16_t offset, const char* text, bool nul = true) {
  size_t n = std::strlen(text);
  for (size_t i = 0; i < n; ++i) mem_write_byte(segment, uint16_t(offset + i), uint8_t(text[i]));
  if (nul) mem_write_byte(segment, uint16_t(offset + n), 0);
}
