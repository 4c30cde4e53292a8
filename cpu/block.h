// The vocabulary of translated blocks: every block of the game's code includes this header
// and reads like the instructions it stands for, one call per instruction:
//
//   push(s, s.si);
//   cmp8(s, lo(s.ax), 0);
//   s.ip = cond(s, CC_NE) ? 0x2F28 : 0x2F1E;
//
// Everything here is inline over the flag helpers of alu.h, so a block computes each flag
// exactly as the interpreter does; the interpreter uses the same stack, byte-register,
// flag-image and port-order helpers from this header.
//
// ---- The contract of a translated block ------------------------------------------------
//
// A block is `int block(CpuState& s)`, called by the run loop with CS = 0130h and IP = the
// IP it is registered at. It performs one basic block of the game's code starting there
// (gk-codegen generates them from the listings of game/, see game/listing.inc).
//
//  1. Guard. A block whose instructions live in code bytes that the game also writes may
//     first check that such a byte still holds the value it was translated from
//     (`code_byte_is`); when it does not, it returns 0 at once, without any effect and
//     without adding cycles, and the interpreter runs the instruction at IP from memory.
//     No other block ever returns 0.
//  2. Time. It adds one cycle per instruction of its basic block to `s.cycles`. Each
//     repetition of a string instruction adds one more inside the string helpers.
//  3. Effect. It leaves registers, memory, the stack, port traffic (in order) and every flag
//     exactly as the instructions executed one by one would. Offsets wrap at 16 bits within
//     their segment (the memory helpers take uint16_t offsets; word accesses wrap the high
//     byte's offset). Byte and word accesses go through cpu/memory.h, so the VGA window and
//     the ROM area are routed as for the interpreter.
//  4. End. A block never covers more than one basic block: it ends after a transfer (a
//     jump, branch, call, return, LOOP, INT n, a far transfer), after an instruction that
//     can set `irq_check` or `halted` (STI, POPF, IRET, HLT), after a port access (IN, OUT,
//     INS, OUTS: the game's own blocks end after every IN and OUT), and before the next
//     basic-block start (a jump or call target, the instruction after a transfer or a port
//     access, an IP the game's code is known by). The run loop looks at `irq_check`, `stop`
//     and `halted` only between blocks, so interrupts are taken between blocks, as between
//     the instructions of the interpreter; a device that a port access made ask for the run
//     loop (an end of interrupt, a mask, a line raised, an event scheduled inside the slice)
//     is seen right after that instruction. A memory access, or a repeated string
//     instruction other than INS and OUTS (port accesses, which end their block), may stand
//     anywhere in a block; after a repeated string instruction in the middle, when
//     the run loop's work became due (`run_loop_due`: the repetitions carried the count past
//     the run's target), the block sets `ip` to the next instruction and returns, leaving the
//     rest to the interpreter, so that the run stops at the same instruction as without
//     blocks.
//  5. Successor. It sets `s.ip` (and `s.cs` for far transfers) to the next instruction:
//     the fall-through or jump target, a call's target after pushing the return IP, a
//     popped return address, or the handler `cpu_interrupt` entered. Then it returns 1.
//  6. Waiting. Since a block is one basic block, a loop that waits for an interrupt, a
//     device or time comes back to the run loop at every pass by construction.
//  7. DIV and IDIV store the CS:IP of the dividing instruction in `insn_cs`/`insn_ip` and
//     set `ip` to the instruction after it before dividing (`div8` ... `idiv16` do this);
//     on a divide error they have entered interrupt 0 and the block returns 1 at once,
//     having counted only the instructions up to the DIV.
//  8. INT n sets `ip` to its return address and enters the vector (`int_n`); the block
//     ends there. A block exists at every return address of an INT and of a call.
#pragma once

#include <cstdint>

#include "cpu/alu.h"
#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/ports.h"

// ---- byte registers ----------------------------------------------------------------------
// AL = lo(s.ax), AH = hi(s.ax), and so on for CX, DX and BX.

[[gnu::always_inline]] inline uint8_t lo(uint16_t word) { return uint8_t(word); }
[[gnu::always_inline]] inline uint8_t hi(uint16_t word) { return uint8_t(word >> 8); }
[[gnu::always_inline]] inline void set_lo(uint16_t& word, uint8_t value) {
  word = uint16_t((word & 0xFF00) | value);
}
[[gnu::always_inline]] inline void set_hi(uint16_t& word, uint8_t value) {
  word = uint16_t((word & 0x00FF) | (value << 8));
}

// ---- arithmetic and logic (flags as the 8086 sets them) ----------------------------------

enum AluOp : int { ALU_ADD = 0, ALU_OR, ALU_ADC, ALU_SBB, ALU_AND, ALU_SUB, ALU_XOR, ALU_CMP };

[[gnu::always_inline]] inline uint8_t add8(CpuState& s, uint8_t a, uint8_t b) {
  return uint8_t(alu::alu_op<0>(s, ALU_ADD, a, b));
}
[[gnu::always_inline]] inline uint16_t add16(CpuState& s, uint16_t a, uint16_t b) {
  return alu::alu_op<1>(s, ALU_ADD, a, b);
}
[[gnu::always_inline]] inline uint8_t adc8(CpuState& s, uint8_t a, uint8_t b) {
  return uint8_t(alu::alu_op<0>(s, ALU_ADC, a, b));
}
[[gnu::always_inline]] inline uint16_t adc16(CpuState& s, uint16_t a, uint16_t b) {
  return alu::alu_op<1>(s, ALU_ADC, a, b);
}
[[gnu::always_inline]] inline uint8_t sub8(CpuState& s, uint8_t a, uint8_t b) {
  return uint8_t(alu::alu_op<0>(s, ALU_SUB, a, b));
}
[[gnu::always_inline]] inline uint16_t sub16(CpuState& s, uint16_t a, uint16_t b) {
  return alu::alu_op<1>(s, ALU_SUB, a, b);
}
[[gnu::always_inline]] inline uint8_t sbb8(CpuState& s, uint8_t a, uint8_t b) {
  return uint8_t(alu::alu_op<0>(s, ALU_SBB, a, b));
}
[[gnu::always_inline]] inline uint16_t sbb16(CpuState& s, uint16_t a, uint16_t b) {
  return alu::alu_op<1>(s, ALU_SBB, a, b);
}
[[gnu::always_inline]] inline uint8_t and8(CpuState& s, uint8_t a, uint8_t b) {
  return uint8_t(alu::alu_op<0>(s, ALU_AND, a, b));
}
[[gnu::always_inline]] inline uint16_t and16(CpuState& s, uint16_t a, uint16_t b) {
  return alu::alu_op<1>(s, ALU_AND, a, b);
}
[[gnu::always_inline]] inline uint8_t or8(CpuState& s, uint8_t a, uint8_t b) {
  return uint8_t(alu::alu_op<0>(s, ALU_OR, a, b));
}
[[gnu::always_inline]] inline uint16_t or16(CpuState& s, uint16_t a, uint16_t b) {
  return alu::alu_op<1>(s, ALU_OR, a, b);
}
[[gnu::always_inline]] inline uint8_t xor8(CpuState& s, uint8_t a, uint8_t b) {
  return uint8_t(alu::alu_op<0>(s, ALU_XOR, a, b));
}
[[gnu::always_inline]] inline uint16_t xor16(CpuState& s, uint16_t a, uint16_t b) {
  return alu::alu_op<1>(s, ALU_XOR, a, b);
}
// CMP and TEST only set flags.
[[gnu::always_inline]] inline void cmp8(CpuState& s, uint8_t a, uint8_t b) {
  alu::alu_op<0>(s, ALU_CMP, a, b);
}
[[gnu::always_inline]] inline void cmp16(CpuState& s, uint16_t a, uint16_t b) {
  alu::alu_op<1>(s, ALU_CMP, a, b);
}
[[gnu::always_inline]] inline void test8(CpuState& s, uint8_t a, uint8_t b) {
  alu::alu_op<0>(s, ALU_AND, a, b);
}
[[gnu::always_inline]] inline void test16(CpuState& s, uint16_t a, uint16_t b) {
  alu::alu_op<1>(s, ALU_AND, a, b);
}

// INC and DEC keep CF.
[[gnu::always_inline]] inline uint8_t inc8(CpuState& s, uint8_t value) {
  return uint8_t(alu::inc_dec<0>(s, value, 0));
}
[[gnu::always_inline]] inline uint16_t inc16(CpuState& s, uint16_t value) {
  return alu::inc_dec<1>(s, value, 0);
}
[[gnu::always_inline]] inline uint8_t dec8(CpuState& s, uint8_t value) {
  return uint8_t(alu::inc_dec<0>(s, value, 1));
}
[[gnu::always_inline]] inline uint16_t dec16(CpuState& s, uint16_t value) {
  return alu::inc_dec<1>(s, value, 1);
}
// NEG is 0 - value with SUB's flags (CF set unless the value was 0); NOT changes no flag.
[[gnu::always_inline]] inline uint8_t neg8(CpuState& s, uint8_t value) {
  return uint8_t(alu::alu_op<0>(s, ALU_SUB, 0, value));
}
[[gnu::always_inline]] inline uint16_t neg16(CpuState& s, uint16_t value) {
  return alu::alu_op<1>(s, ALU_SUB, 0, value);
}
[[gnu::always_inline]] inline uint8_t not8(uint8_t value) { return uint8_t(~value); }
[[gnu::always_inline]] inline uint16_t not16(uint16_t value) { return uint16_t(~value); }

// ---- shifts and rotates (count as the instruction gives it: 1, CL or an immediate) ------

enum ShiftOp : int {
  SHIFT_ROL = 0, SHIFT_ROR, SHIFT_RCL, SHIFT_RCR, SHIFT_SHL, SHIFT_SHR, SHIFT_SAL, SHIFT_SAR
};

[[gnu::always_inline]] inline uint8_t rol8(CpuState& s, uint8_t v, uint8_t count) {
  return uint8_t(alu::shift_rotate<0>(s, SHIFT_ROL, v, count));
}
[[gnu::always_inline]] inline uint16_t rol16(CpuState& s, uint16_t v, uint8_t count) {
  return alu::shift_rotate<1>(s, SHIFT_ROL, v, count);
}
[[gnu::always_inline]] inline uint8_t ror8(CpuState& s, uint8_t v, uint8_t count) {
  return uint8_t(alu::shift_rotate<0>(s, SHIFT_ROR, v, count));
}
[[gnu::always_inline]] inline uint16_t ror16(CpuState& s, uint16_t v, uint8_t count) {
  return alu::shift_rotate<1>(s, SHIFT_ROR, v, count);
}
[[gnu::always_inline]] inline uint8_t rcl8(CpuState& s, uint8_t v, uint8_t count) {
  return uint8_t(alu::shift_rotate<0>(s, SHIFT_RCL, v, count));
}
[[gnu::always_inline]] inline uint16_t rcl16(CpuState& s, uint16_t v, uint8_t count) {
  return alu::shift_rotate<1>(s, SHIFT_RCL, v, count);
}
[[gnu::always_inline]] inline uint8_t rcr8(CpuState& s, uint8_t v, uint8_t count) {
  return uint8_t(alu::shift_rotate<0>(s, SHIFT_RCR, v, count));
}
[[gnu::always_inline]] inline uint16_t rcr16(CpuState& s, uint16_t v, uint8_t count) {
  return alu::shift_rotate<1>(s, SHIFT_RCR, v, count);
}
[[gnu::always_inline]] inline uint8_t shl8(CpuState& s, uint8_t v, uint8_t count) {
  return uint8_t(alu::shift_rotate<0>(s, SHIFT_SHL, v, count));
}
[[gnu::always_inline]] inline uint16_t shl16(CpuState& s, uint16_t v, uint8_t count) {
  return alu::shift_rotate<1>(s, SHIFT_SHL, v, count);
}
[[gnu::always_inline]] inline uint8_t shr8(CpuState& s, uint8_t v, uint8_t count) {
  return uint8_t(alu::shift_rotate<0>(s, SHIFT_SHR, v, count));
}
[[gnu::always_inline]] inline uint16_t shr16(CpuState& s, uint16_t v, uint8_t count) {
  return alu::shift_rotate<1>(s, SHIFT_SHR, v, count);
}
[[gnu::always_inline]] inline uint8_t sar8(CpuState& s, uint8_t v, uint8_t count) {
  return uint8_t(alu::shift_rotate<0>(s, SHIFT_SAR, v, count));
}
[[gnu::always_inline]] inline uint16_t sar16(CpuState& s, uint16_t v, uint8_t count) {
  return alu::shift_rotate<1>(s, SHIFT_SAR, v, count);
}

// ---- multiplication and division ---------------------------------------------------------

// MUL and IMUL of AL (result AX) or AX (result DX:AX) by the operand.
[[gnu::always_inline]] inline void mul8(CpuState& s, uint8_t operand) {
  cpu_mul_div(s, 4, operand, 0);
}
[[gnu::always_inline]] inline void mul16(CpuState& s, uint16_t operand) {
  cpu_mul_div(s, 4, operand, 1);
}
[[gnu::always_inline]] inline void imul8(CpuState& s, uint8_t operand) {
  cpu_mul_div(s, 5, operand, 0);
}
[[gnu::always_inline]] inline void imul16(CpuState& s, uint16_t operand) {
  cpu_mul_div(s, 5, operand, 1);
}
// IMUL r16, r/m16, imm: the low word of the signed product.
[[gnu::always_inline]] inline uint16_t imul_word(CpuState& s, uint16_t a, uint16_t b) {
  return cpu_imul_word(s, a, b);
}

// DIV and IDIV of AX (by a byte) or DX:AX (by a word). `div_ip` is the dividing
// instruction's own IP, `next_ip` the one after it. 1 when divided; 0 after a divide
// error, when interrupt 0 has been entered and the block must return 1 at once.
[[gnu::always_inline]] inline int divide(CpuState& s, int op, uint16_t operand, int wide,
                                         uint16_t div_ip, uint16_t next_ip) {
  s.insn_cs = s.cs;
  s.insn_ip = div_ip;
  s.ip = next_ip;
  return cpu_mul_div(s, op, operand, wide);
}
[[gnu::always_inline]] inline int div8(CpuState& s, uint8_t divisor, uint16_t div_ip,
                                       uint16_t next_ip) {
  return divide(s, 6, divisor, 0, div_ip, next_ip);
}
[[gnu::always_inline]] inline int div16(CpuState& s, uint16_t divisor, uint16_t div_ip,
                                        uint16_t next_ip) {
  return divide(s, 6, divisor, 1, div_ip, next_ip);
}
[[gnu::always_inline]] inline int idiv8(CpuState& s, uint8_t divisor, uint16_t div_ip,
                                        uint16_t next_ip) {
  return divide(s, 7, divisor, 0, div_ip, next_ip);
}
[[gnu::always_inline]] inline int idiv16(CpuState& s, uint16_t divisor, uint16_t div_ip,
                                         uint16_t next_ip) {
  return divide(s, 7, divisor, 1, div_ip, next_ip);
}

// CBW and CWD.
[[gnu::always_inline]] inline void cbw(CpuState& s) { s.ax = uint16_t(int8_t(s.ax)); }
[[gnu::always_inline]] inline void cwd(CpuState& s) { s.dx = (s.ax & 0x8000) ? 0xFFFF : 0x0000; }

// The decimal adjustments. AAM takes a base that is not 0 (AAM 0 is a divide error, which
// the interpreter takes).
[[gnu::always_inline]] inline void daa(CpuState& s) { cpu_daa_das(s, 0); }
[[gnu::always_inline]] inline void das(CpuState& s) { cpu_daa_das(s, 1); }
[[gnu::always_inline]] inline void aaa(CpuState& s) { cpu_aaa_aas(s, 0); }
[[gnu::always_inline]] inline void aas(CpuState& s) { cpu_aaa_aas(s, 1); }
[[gnu::always_inline]] inline void aam(CpuState& s, uint8_t base) {
  const uint8_t al = uint8_t(s.ax);
  s.ax = uint16_t(((al / base) << 8) | (al % base));
  alu::set_szp_flags(s, s.ax & 0xFF, 0);
}
[[gnu::always_inline]] inline void aad(CpuState& s, uint8_t base) {
  s.ax = uint16_t((s.ax + (s.ax >> 8) * base) & 0xFF);
  alu::set_szp_flags(s, s.ax, 0);
}

// ---- conditions and flags ----------------------------------------------------------------

// The 8086 condition codes, in the order of the Jcc opcodes 70h-7Fh.
enum Condition : int {
  CC_O = 0,  // OF
  CC_NO,     // not OF
  CC_B,      // CF (below, carry)
  CC_AE,     // not CF
  CC_E,      // ZF (equal, zero)
  CC_NE,     // not ZF
  CC_BE,     // CF or ZF
  CC_A,      // neither CF nor ZF
  CC_S,      // SF
  CC_NS,     // not SF
  CC_P,      // PF
  CC_NP,     // not PF
  CC_L,      // SF != OF
  CC_GE,     // SF == OF
  CC_LE,     // ZF or SF != OF
  CC_G,      // not ZF and SF == OF
};
constexpr Condition CC_C = CC_B;
constexpr Condition CC_NC = CC_AE;
constexpr Condition CC_Z = CC_E;
constexpr Condition CC_NZ = CC_NE;

[[gnu::always_inline]] inline int cond(const CpuState& s, Condition cc) {
  return alu::condition(s, cc);
}

[[gnu::always_inline]] inline void set_flag(CpuState& s, uint16_t flag, int on) {
  s.flags = uint16_t(on ? (s.flags | flag) : (s.flags & ~flag));
}
[[gnu::always_inline]] inline void clc(CpuState& s) { set_flag(s, FLAG_CF, 0); }
[[gnu::always_inline]] inline void stc(CpuState& s) { set_flag(s, FLAG_CF, 1); }
[[gnu::always_inline]] inline void cmc(CpuState& s) { s.flags ^= FLAG_CF; }
[[gnu::always_inline]] inline void cld(CpuState& s) { set_flag(s, FLAG_DF, 0); }
// STD (the name `std` belongs to the C++ library).
[[gnu::always_inline]] inline void std_(CpuState& s) { set_flag(s, FLAG_DF, 1); }
[[gnu::always_inline]] inline void cli(CpuState& s) { set_flag(s, FLAG_IF, 0); }
// STI: a pending interrupt may be taken before the next instruction; the block ends here.
[[gnu::always_inline]] inline void sti(CpuState& s) {
  set_flag(s, FLAG_IF, 1);
  s.irq_check = 1;
}

// The FLAGS images. PUSHF stores bits 12-15 as set (as an 8086 does); POPF and IRET load
// bits 3, 5 and 12-15 as clear and bit 1 as set; SAHF takes SF ZF AF PF CF from AH and
// keeps the high byte; LAHF gives the low byte with bit 1 set.
[[gnu::always_inline]] inline uint16_t pushed_flags(uint16_t flags) {
  return uint16_t(flags | 0xF000 | FLAG_RESERVED1);
}
[[gnu::always_inline]] inline uint16_t loaded_flags(uint16_t value) {
  return uint16_t((value & 0x0FD5) | FLAG_RESERVED1);
}
[[gnu::always_inline]] inline void sahf(CpuState& s) {
  s.flags = uint16_t((s.flags & 0xFF00) | (hi(s.ax) & 0xD5) | FLAG_RESERVED1);
}
[[gnu::always_inline]] inline void lahf(CpuState& s) {
  set_hi(s.ax, uint8_t((s.flags & 0xFF) | FLAG_RESERVED1));
}

// ---- stack -------------------------------------------------------------------------------

[[gnu::always_inline]] inline void push(CpuState& s, uint16_t value) {
  s.sp = uint16_t(s.sp - 2);
  mem_write_word(s.ss, s.sp, value);
}
[[gnu::always_inline]] inline uint16_t pop(CpuState& s) {
  uint16_t value = mem_read_word(s.ss, s.sp);
  s.sp = uint16_t(s.sp + 2);
  return value;
}
[[gnu::always_inline]] inline void pushf(CpuState& s) { push(s, pushed_flags(s.flags)); }
// POPF: an interrupt may be due now; the block ends here.
[[gnu::always_inline]] inline void popf(CpuState& s) {
  s.flags = loaded_flags(pop(s));
  s.irq_check = 1;
}

// PUSHA: SP as it was before the instruction is the fifth word; POPA skips that word.
[[gnu::always_inline]] inline void pusha(CpuState& s) {
  const uint16_t sp = s.sp;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.bx);
  push(s, sp);
  push(s, s.bp);
  push(s, s.si);
  push(s, s.di);
}
[[gnu::always_inline]] inline void popa(CpuState& s) {
  s.di = pop(s);
  s.si = pop(s);
  s.bp = pop(s);
  s.sp = uint16_t(s.sp + 2);
  s.bx = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
}
// ENTER size, level (the level taken modulo 32) and LEAVE.
[[gnu::always_inline]] inline void enter(CpuState& s, uint16_t size, uint8_t level) {
  level &= 0x1F;
  push(s, s.bp);
  const uint16_t frame = s.sp;
  if (level > 0) {
    for (int i = 1; i < level; ++i) {
      s.bp = uint16_t(s.bp - 2);
      push(s, mem_read_word(s.ss, s.bp));
    }
    push(s, frame);
  }
  s.sp = uint16_t(s.sp - size);
  s.bp = frame;
}
[[gnu::always_inline]] inline void leave(CpuState& s) {
  s.sp = s.bp;
  s.bp = pop(s);
}

// XLAT: AL := [segment:BX + AL], the offset wrapping in the segment. SALC: AL := FFh with CF,
// else 0 (an undocumented opcode, D6h).
[[gnu::always_inline]] inline void xlat(CpuState& s, uint16_t segment) {
  set_lo(s.ax, mem_read_byte(segment, uint16_t(s.bx + lo(s.ax))));
}
[[gnu::always_inline]] inline void salc(CpuState& s) {
  set_lo(s.ax, (s.flags & FLAG_CF) ? 0xFF : 0x00);
}

// ---- transfers ---------------------------------------------------------------------------

// CALL near: pushes the return IP and goes to the target.
[[gnu::always_inline]] inline void call_near(CpuState& s, uint16_t target, uint16_t return_ip) {
  push(s, return_ip);
  s.ip = target;
}
// RET near, RET imm16.
[[gnu::always_inline]] inline void ret_near(CpuState& s, uint16_t release = 0) {
  s.ip = pop(s);
  s.sp = uint16_t(s.sp + release);
}
// CALL far: CS, then the return IP.
[[gnu::always_inline]] inline void call_far(CpuState& s, uint16_t segment, uint16_t offset,
                                            uint16_t return_ip) {
  push(s, s.cs);
  push(s, return_ip);
  s.cs = segment;
  s.ip = offset;
}
[[gnu::always_inline]] inline void jmp_far(CpuState& s, uint16_t segment, uint16_t offset) {
  s.cs = segment;
  s.ip = offset;
}
// RETF, RETF imm16.
[[gnu::always_inline]] inline void ret_far(CpuState& s, uint16_t release = 0) {
  s.ip = pop(s);
  s.cs = pop(s);
  s.sp = uint16_t(s.sp + release);
}
// IRET: IP, CS, FLAGS; an interrupt may be due when IF comes back set.
[[gnu::always_inline]] inline void iret(CpuState& s) {
  s.ip = pop(s);
  s.cs = pop(s);
  const uint16_t value = pop(s);
  s.flags = loaded_flags(value);
  if (value & FLAG_IF) s.irq_check = 1;
}
// INT n: enters the vector with `return_ip` as the address IRET comes back to.
[[gnu::always_inline]] inline void int_n(CpuState& s, int vector, uint16_t return_ip) {
  s.ip = return_ip;
  cpu_interrupt(s, vector);
}

// INTO: interrupt 4 when OF is set, else on to the next instruction.
[[gnu::always_inline]] inline void into(CpuState& s, uint16_t return_ip) {
  s.ip = return_ip;
  if (s.flags & FLAG_OF) cpu_interrupt(s, 4);
}

// LOOP, LOOPZ, LOOPNZ: CX is decremented (no flag changes); 1 when the jump is taken.
[[gnu::always_inline]] inline int loop(CpuState& s) {
  s.cx = uint16_t(s.cx - 1);
  return s.cx != 0;
}
[[gnu::always_inline]] inline int loopz(CpuState& s) {
  s.cx = uint16_t(s.cx - 1);
  return s.cx != 0 && (s.flags & FLAG_ZF) != 0;
}
[[gnu::always_inline]] inline int loopnz(CpuState& s) {
  s.cx = uint16_t(s.cx - 1);
  return s.cx != 0 && (s.flags & FLAG_ZF) == 0;
}

// ---- ports -------------------------------------------------------------------------------
// A word IN reads port + 1 (the high byte) first; a word OUT writes the low byte first.

[[gnu::always_inline]] inline uint8_t in8(uint16_t port) { return io_port_in(port); }
[[gnu::always_inline]] inline uint16_t in16(uint16_t port) {
  const uint8_t high = io_port_in(uint16_t(port + 1));
  const uint8_t low = io_port_in(port);
  return uint16_t(low | (high << 8));
}
[[gnu::always_inline]] inline void out8(uint16_t port, uint8_t value) {
  io_port_out(port, value);
}
[[gnu::always_inline]] inline void out16(uint16_t port, uint16_t value) {
  io_port_out(port, uint8_t(value));
  io_port_out(uint16_t(port + 1), uint8_t(value >> 8));
}

// After a repeated string instruction in the middle of a block, with `remaining`
// instructions of the block still to run: 1 when the run loop must look at the processor
// before they all have run, as it would in the interpreter: the run's target comes before
// the block's end (the repetitions carried the count past it), or something asked for the
// run loop (an interrupt check, a stopped slice, a halt). The block then leaves its
// remaining instructions to the interpreter, which stops exactly at the target.
[[gnu::always_inline]] inline int run_loop_due(const CpuState& s, uint16_t remaining) {
  return (s.irq_check | s.stop | s.halted) != 0 || s.cycles + remaining > block_run_target;
}

// At the end of a block, in a function that holds several blocks (the generated code holds
// a listing's blocks in one): 1 when the block at the new IP is one of them and the
// dispatcher's loop would call it next, so the function may run straight on into it. The
// checks are the loop's own: nothing for the run loop to look at, still in the game's code
// segment, the block installed there being this function (not a stand-in, a checking
// wrapper, or nothing because the game's bytes differ), and the block ending by the target.
[[gnu::always_inline]] inline int block_may_chain(const CpuState& s, TranslatedBlock self) {
  return block_table[s.ip] == self && block_chain_may_go_on(s, block_run_target);
}

// The same for a successor the block names by a near transfer or by falling through (so CS
// is as it was), whose instruction count `instructions` (at least 1) the generator knows:
// the checks that a near successor leaves to be made.
[[gnu::always_inline]] inline int block_may_chain_near(const CpuState& s, TranslatedBlock self,
                                                       uint16_t ip, uint16_t instructions) {
  return (s.irq_check | s.stop | s.halted) == 0 && block_table[ip] == self &&
         s.cycles + instructions <= block_run_target;
}

// ---- string instructions -----------------------------------------------------------------
// Source DS:SI (or the segment register given as SEG_ES ... SEG_DS), destination ES:DI,
// direction by DF; the repeated forms run every repetition (CX of them, REPE/REPNE ending
// early on ZF) and add one cycle for each.

enum StringOpcode : int {
  OP_INSB = 0x6C, OP_INSW, OP_OUTSB, OP_OUTSW,
  OP_MOVSB = 0xA4, OP_MOVSW, OP_CMPSB, OP_CMPSW,
  OP_STOSB = 0xAA, OP_STOSW, OP_LODSB, OP_LODSW, OP_SCASB, OP_SCASW
};
enum RepeatPrefix : int { NO_REP = 0, REPNE = 0xF2, REP = 0xF3, REPE = 0xF3 };
constexpr int SEG_DEFAULT = -1;

[[gnu::always_inline]] inline void string_op(CpuState& s, StringOpcode op, RepeatPrefix rep,
                                             int seg = SEG_DEFAULT) {
  cpu_string_op(s, op, seg, rep);
}
inline void movsb(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_MOVSB, NO_REP, seg); }
inline void movsw(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_MOVSW, NO_REP, seg); }
inline void rep_movsb(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_MOVSB, REP, seg); }
inline void rep_movsw(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_MOVSW, REP, seg); }
inline void cmpsb(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_CMPSB, NO_REP, seg); }
inline void cmpsw(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_CMPSW, NO_REP, seg); }
inline void repe_cmpsb(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_CMPSB, REPE, seg); }
inline void repe_cmpsw(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_CMPSW, REPE, seg); }
inline void repne_cmpsb(CpuState& s, int seg = SEG_DEFAULT) {
  string_op(s, OP_CMPSB, REPNE, seg);
}
inline void repne_cmpsw(CpuState& s, int seg = SEG_DEFAULT) {
  string_op(s, OP_CMPSW, REPNE, seg);
}
inline void stosb(CpuState& s) { string_op(s, OP_STOSB, NO_REP); }
inline void stosw(CpuState& s) { string_op(s, OP_STOSW, NO_REP); }
inline void rep_stosb(CpuState& s) { string_op(s, OP_STOSB, REP); }
inline void rep_stosw(CpuState& s) { string_op(s, OP_STOSW, REP); }
inline void lodsb(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_LODSB, NO_REP, seg); }
inline void lodsw(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_LODSW, NO_REP, seg); }
inline void rep_lodsb(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_LODSB, REP, seg); }
inline void rep_lodsw(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_LODSW, REP, seg); }
inline void scasb(CpuState& s) { string_op(s, OP_SCASB, NO_REP); }
inline void scasw(CpuState& s) { string_op(s, OP_SCASW, NO_REP); }
inline void repe_scasb(CpuState& s) { string_op(s, OP_SCASB, REPE); }
inline void repe_scasw(CpuState& s) { string_op(s, OP_SCASW, REPE); }
inline void repne_scasb(CpuState& s) { string_op(s, OP_SCASB, REPNE); }
inline void repne_scasw(CpuState& s) { string_op(s, OP_SCASW, REPNE); }
inline void insb(CpuState& s) { string_op(s, OP_INSB, NO_REP); }
inline void insw(CpuState& s) { string_op(s, OP_INSW, NO_REP); }
inline void rep_insb(CpuState& s) { string_op(s, OP_INSB, REP); }
inline void rep_insw(CpuState& s) { string_op(s, OP_INSW, REP); }
inline void outsb(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_OUTSB, NO_REP, seg); }
inline void outsw(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_OUTSW, NO_REP, seg); }
inline void rep_outsb(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_OUTSB, REP, seg); }
inline void rep_outsw(CpuState& s, int seg = SEG_DEFAULT) { string_op(s, OP_OUTSW, REP, seg); }

// ---- code-byte guard ---------------------------------------------------------------------

// 1 when the byte at CS:offset of the game's code segment still holds `value`.
[[gnu::always_inline]] inline int code_byte_is(uint16_t offset, uint8_t value) {
  return mem_read_byte(GAME_CODE_SEGMENT, offset) == value;
}
