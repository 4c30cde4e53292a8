// The instruction interpreter: one instruction of the 8086 with the 80186 additions per call,
// at CS:IP. It runs everything that has no translated block: the BIOS and DOS service stubs
// in segment F000h, code outside the game's code segment, the spots of the game's code
// without a block, and the whole game when the blocks are off.
//
// The decoder is one switch with a row per opcode; the group opcodes (80h-83h, C0h/C1h,
// D0h-D3h, F6h/F7h, FEh, FFh) take their operation from the ModR/M reg field. The operand
// width is a template argument (0 byte, 1 word). Flags come from the helpers of alu.cpp; the
// frequent ones are compiled into the rows from their inline bodies in alu.h.
//
// No floating-point unit: the ESC opcodes D8h-DFh only consume their operand bytes.
// The trap flag is stored but single-stepping is not emulated.
//
// Speed: the small helpers below are forced inline so that the decode record stays in host
// registers; code is fetched straight from the array when the code segment is plain
// memory; the IP is handed from one instruction to the next in a register (CpuState.ip
// is stored once per instruction), and cpu_interpret_run goes on without returning to the
// run loop as long as nothing the run loop looks at has changed; it looks at stop,
// irq_check, halted and CS only after the instructions that can change them
// (needs_recheck).
#include <cstddef>

#include "cpu/alu.h"
#include "cpu/block.h"
#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/dos/bios.h"
#include "pc/ports.h"

namespace {

// The decode record of one instruction.
struct Decode {
  int seg_override = -1;  // segment number 0-3 of the last segment prefix, or -1
  int repeat = 0;         // F2h or F3h of the last repeat prefix, or 0
  int mod = 0;            // ModR/M fields: bits 7-6, 5-3, 2-0
  int reg = 0;
  int rm = 0;
  uint16_t segment = 0;  // segment and offset of the memory operand (mod 0-2)
  uint16_t offset = 0;
  // Code fetch: the IP of the next byte, and the code segment's bytes when the whole
  // segment is plain memory (see plain_code_bytes), else null.
  uint16_t ip = 0;
  const uint8_t* code = nullptr;
  // Set by the rows after which the run loop must look at the state again (needs_recheck).
  uint32_t recheck = 0;
};

// ---- code fetch, registers, stack -------------------------------------------------

// Between instructions the run loop looks at cycles and at the translated blocks; stop,
// irq_check, halted and CS it looks at only after an instruction that calls out of the
// interpreter (interrupt entry, the service trap, ports, string instructions, divide) or
// changes CS, IF or the halt state itself: nothing else changes them (the memory accesses
// that reach the VGA emulation leave the processor state alone).
[[gnu::always_inline]] inline void needs_recheck(Decode& d) { d.recheck = 1; }

// Code bytes come from CS:IP through the memory routing, IP wrapping within the segment.
// When no byte of the code segment lies in the VGA window, every fetch is a plain array
// read (the ROM area reads as the array): then this gives the segment's bytes, else null.
[[gnu::always_inline]] inline const uint8_t* plain_code_bytes(uint16_t cs) {
  const uint32_t base = mem_linear(cs, 0);
  if (base + 0xFFFF < VGA_WINDOW_START || base >= ROM_AREA_START) return guest_memory + base;
  return nullptr;
}

[[gnu::always_inline]] inline uint8_t fetch8(CpuState& s, Decode& d) {
  const uint8_t value = d.code != nullptr ? d.code[d.ip] : mem_read_byte(s.cs, d.ip);
  d.ip = uint16_t(d.ip + 1);
  return value;
}

// The IP lives in the decode record while an instruction runs; CpuState.ip receives it at
// the end of the instruction and before every call out of the interpreter that may look at
// it or change it (interrupt entry, the service trap, divide, port access).
[[gnu::always_inline]] inline void jump_to(CpuState&, Decode& d, uint16_t ip) { d.ip = ip; }

[[gnu::always_inline]] inline void store_ip(CpuState& s, const Decode& d) { s.ip = d.ip; }

// Interrupt entry from inside an instruction, with the IP reached so far as return address.
[[gnu::always_inline]] inline void enter_interrupt(CpuState& s, Decode& d, int vector) {
  needs_recheck(d);
  store_ip(s, d);
  cpu_interrupt(s, vector);
  d.ip = s.ip;
}

[[gnu::always_inline]] inline uint16_t fetch16(CpuState& s, Decode& d) {
  uint16_t low = fetch8(s, d);
  return uint16_t(low | (fetch8(s, d) << 8));
}

// The general registers are consecutive words of CpuState in encoding order, and so are
// the segment registers: register n is the word n places after the first.
static_assert(offsetof(CpuState, cx) == offsetof(CpuState, ax) + 2 &&
              offsetof(CpuState, dx) == offsetof(CpuState, ax) + 4 &&
              offsetof(CpuState, bx) == offsetof(CpuState, ax) + 6 &&
              offsetof(CpuState, sp) == offsetof(CpuState, ax) + 8 &&
              offsetof(CpuState, bp) == offsetof(CpuState, ax) + 10 &&
              offsetof(CpuState, si) == offsetof(CpuState, ax) + 12 &&
              offsetof(CpuState, di) == offsetof(CpuState, ax) + 14);
static_assert(offsetof(CpuState, cs) == offsetof(CpuState, es) + 2 &&
              offsetof(CpuState, ss) == offsetof(CpuState, es) + 4 &&
              offsetof(CpuState, ds) == offsetof(CpuState, es) + 6);

[[gnu::always_inline]] inline uint16_t& state_word(CpuState& s, size_t offset) {
  return *reinterpret_cast<uint16_t*>(reinterpret_cast<unsigned char*>(&s) + offset);
}

[[gnu::always_inline]] inline uint16_t& reg16(CpuState& s, int n) {
  return state_word(s, offsetof(CpuState, ax) + 2 * size_t(n));
}
[[gnu::always_inline]] inline uint16_t& sreg(CpuState& s, int n) {
  return state_word(s, offsetof(CpuState, es) + 2 * size_t(n & 3));
}

// Byte registers 0-3 are AL CL DL BL, 4-7 AH CH DH BH (lo and hi of block.h).
[[gnu::always_inline]] inline uint8_t reg8(CpuState& s, int n) {
  uint16_t word = reg16(s, n & 3);
  return n & 4 ? hi(word) : lo(word);
}

[[gnu::always_inline]] inline void set_reg8(CpuState& s, int n, uint32_t value) {
  uint16_t& word = reg16(s, n & 3);
  if (n & 4) {
    set_hi(word, uint8_t(value));
  } else {
    set_lo(word, uint8_t(value));
  }
}

template <int W>
[[gnu::always_inline]] inline uint32_t get_reg(CpuState& s, int n) {
  return W ? reg16(s, n) : reg8(s, n);
}

template <int W>
[[gnu::always_inline]] inline void set_reg(CpuState& s, int n, uint32_t value) {
  if (W) {
    reg16(s, n) = uint16_t(value);
  } else {
    set_reg8(s, n, value);
  }
}

template <int W>
[[gnu::always_inline]] inline uint32_t fetch_imm(CpuState& s, Decode& d) {
  return W ? fetch16(s, d) : fetch8(s, d);
}

// push and pop are those of block.h.

// ---- ModR/M operands -----------------------------------------------------------------

// The segment of the direct-address moves A0h-A3h and of XLAT: the override or DS.
[[gnu::always_inline]] inline uint16_t direct_segment(CpuState& s, const Decode& d) {
  return d.seg_override >= 0 ? sreg(s, d.seg_override) : s.ds;
}

// Reads the ModR/M byte and its displacement and forms the memory operand's address.
// With mod 3 (a register operand) the memory address is offset 0000h in DS or the
// override segment, for the instructions that need one (LEA, LES, LDS, BOUND, the far forms
// of FFh): the offset is set here, the segment taken by read_rm_high_word.
[[gnu::always_inline]] inline void decode_modrm(CpuState& s, Decode& d) {
  uint8_t modrm = fetch8(s, d);
  d.mod = modrm >> 6;
  d.reg = (modrm >> 3) & 7;
  d.rm = modrm & 7;
  uint16_t ea = 0;
  int stack_default = 0;
  if (d.mod == 3) {
    d.offset = 0;
    return;
  }
  switch (d.rm) {
    case 0: ea = uint16_t(s.bx + s.si); break;
    case 1: ea = uint16_t(s.bx + s.di); break;
    case 2: ea = uint16_t(s.bp + s.si), stack_default = 1; break;
    case 3: ea = uint16_t(s.bp + s.di), stack_default = 1; break;
    case 4: ea = s.si; break;
    case 5: ea = s.di; break;
    case 6:
      if (d.mod == 0) {
        ea = fetch16(s, d);
      } else {
        ea = s.bp;
        stack_default = 1;
      }
      break;
    case 7: ea = s.bx; break;
  }
  if (d.mod == 1) {
    ea = uint16_t(ea + int8_t(fetch8(s, d)));
  } else if (d.mod == 2) {
    ea = uint16_t(ea + fetch16(s, d));
  }
  d.offset = ea;
  if (d.seg_override >= 0) {
    d.segment = sreg(s, d.seg_override);
  } else {
    d.segment = stack_default ? s.ss : s.ds;
  }
}

template <int W>
[[gnu::always_inline]] inline uint32_t read_rm(CpuState& s, const Decode& d) {
  if (d.mod == 3) return get_reg<W>(s, d.rm);
  return W ? mem_read_word(d.segment, d.offset) : mem_read_byte(d.segment, d.offset);
}

template <int W>
[[gnu::always_inline]] inline void write_rm(CpuState& s, const Decode& d, uint32_t value) {
  if (d.mod == 3) {
    set_reg<W>(s, d.rm, value);
  } else if (W) {
    mem_write_word(d.segment, d.offset, uint16_t(value));
  } else {
    mem_write_byte(d.segment, d.offset, uint8_t(value));
  }
}

// The word at the memory operand + 2 (far pointers, BOUND limits), wrapping in the segment.
[[gnu::always_inline]] inline uint16_t read_rm_high_word(CpuState& s, const Decode& d) {
  const uint16_t segment = d.mod == 3 ? direct_segment(s, d) : d.segment;
  return mem_read_word(segment, uint16_t(d.offset + 2));
}

// ---- instruction bodies ------------------------------------------------------------

// Opcodes 0Fh, 63h-67h, F1h outside segment F000h, FEh /2-/7, FFh /7: interrupt 6 with
// the first byte of the instruction, prefixes included, as the return address.
[[gnu::always_inline]] inline void invalid_opcode(CpuState& s, Decode& d) {
  s.cs = s.insn_cs;
  jump_to(s, d, s.insn_ip);
  enter_interrupt(s, d, 6);
}

template <int W>
[[gnu::always_inline]] inline void alu_rm_reg(CpuState& s, Decode& d, int op) {
  decode_modrm(s, d);
  uint16_t r = alu::alu_op<W>(s, op, read_rm<W>(s, d), get_reg<W>(s, d.reg));
  if (op != 7) write_rm<W>(s, d, r);
}

template <int W>
[[gnu::always_inline]] inline void alu_reg_rm(CpuState& s, Decode& d, int op) {
  decode_modrm(s, d);
  uint16_t r = alu::alu_op<W>(s, op, get_reg<W>(s, d.reg), read_rm<W>(s, d));
  if (op != 7) set_reg<W>(s, d.reg, r);
}

template <int W>
[[gnu::always_inline]] inline void alu_acc_imm(CpuState& s, Decode& d, int op) {
  uint32_t imm = fetch_imm<W>(s, d);
  uint16_t r = alu::alu_op<W>(s, op, get_reg<W>(s, REG_AX), imm);
  if (op != 7) set_reg<W>(s, REG_AX, r);
}

// 80h-83h: the operation in the reg field; 83h takes a sign-extended byte.
template <int W>
[[gnu::always_inline]] inline void alu_group(CpuState& s, Decode& d, int sign_extended_byte) {
  decode_modrm(s, d);
  uint32_t a = read_rm<W>(s, d);
  uint32_t b = sign_extended_byte ? uint32_t(uint16_t(int8_t(fetch8(s, d)))) : fetch_imm<W>(s, d);
  uint16_t r = alu::alu_op<W>(s, d.reg, a, b);
  if (d.reg != 7) write_rm<W>(s, d, r);
}

template <int W>
[[gnu::always_inline]] inline void test_rm_reg(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  alu::alu_op<W>(s, 4, read_rm<W>(s, d), get_reg<W>(s, d.reg));
}

template <int W>
[[gnu::always_inline]] inline void test_acc_imm(CpuState& s, Decode& d) {
  uint32_t imm = fetch_imm<W>(s, d);
  alu::alu_op<W>(s, 4, get_reg<W>(s, REG_AX), imm);
}

// XCHG r/m, reg: the r/m operand is written first.
template <int W>
[[gnu::always_inline]] inline void xchg_rm_reg(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  uint32_t a = read_rm<W>(s, d);
  write_rm<W>(s, d, get_reg<W>(s, d.reg));
  set_reg<W>(s, d.reg, a);
}

template <int W>
[[gnu::always_inline]] inline void mov_rm_reg(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  write_rm<W>(s, d, get_reg<W>(s, d.reg));
}

template <int W>
[[gnu::always_inline]] inline void mov_reg_rm(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  set_reg<W>(s, d.reg, read_rm<W>(s, d));
}

// C6h/C7h: the reg field is not examined.
template <int W>
[[gnu::always_inline]] inline void mov_rm_imm(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  write_rm<W>(s, d, fetch_imm<W>(s, d));
}

// A0h-A3h: the direct address is in the override segment or DS.
template <int W>
[[gnu::always_inline]] inline void mov_acc_direct(CpuState& s, Decode& d) {
  uint16_t offset = fetch16(s, d);
  uint16_t seg = direct_segment(s, d);
  set_reg<W>(s, REG_AX, W ? mem_read_word(seg, offset) : mem_read_byte(seg, offset));
}

template <int W>
[[gnu::always_inline]] inline void mov_direct_acc(CpuState& s, Decode& d) {
  uint16_t offset = fetch16(s, d);
  uint16_t seg = direct_segment(s, d);
  if (W) {
    mem_write_word(seg, offset, s.ax);
  } else {
    mem_write_byte(seg, offset, uint8_t(s.ax));
  }
}

// Shift group: C0h/C1h count imm8 (fetched after the operand's displacement), D0h/D1h
// count 1, D2h/D3h count CL. The result is written back even when the count is 0.
enum ShiftCount { COUNT_IMM8, COUNT_ONE, COUNT_CL };

template <int W>
[[gnu::always_inline]] inline void shift_group(CpuState& s, Decode& d, ShiftCount how) {
  decode_modrm(s, d);
  uint32_t value = read_rm<W>(s, d);
  uint32_t count = how == COUNT_IMM8 ? fetch8(s, d) : how == COUNT_ONE ? 1 : (s.cx & 0xFF);
  write_rm<W>(s, d, alu::shift_rotate<W>(s, d.reg, value, count));
}

// F6h/F7h: TEST, NOT, NEG, MUL, IMUL, DIV, IDIV.
template <int W>
[[gnu::always_inline]] inline void group3(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  uint32_t value = read_rm<W>(s, d);
  switch (d.reg) {
    case 0:
    case 1: alu::alu_op<W>(s, 4, value, fetch_imm<W>(s, d)); break;    // TEST r/m, imm
    case 2: write_rm<W>(s, d, ~value); break;                          // NOT: no flags
    case 3: write_rm<W>(s, d, alu::alu_op<W>(s, 5, 0, value)); break;  // NEG: 0 - x
    default:  // MUL IMUL DIV IDIV; a divide error has entered interrupt 0
      needs_recheck(d);
      store_ip(s, d);
      if (!cpu_mul_div(s, d.reg, value, W)) d.ip = s.ip;
      break;
  }
}

// FEh: INC, DEC r/m8.
[[gnu::always_inline]] inline void group4(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  if (d.reg > 1) {
    invalid_opcode(s, d);
    return;
  }
  write_rm<0>(s, d, alu::inc_dec<0>(s, read_rm<0>(s, d), d.reg));
}

// FFh: INC, DEC, CALL near, CALL far, JMP near, JMP far, PUSH r/m16.
[[gnu::always_inline]] inline void group5(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  switch (d.reg) {
    case 0:
    case 1: write_rm<1>(s, d, alu::inc_dec<1>(s, read_rm<1>(s, d), d.reg)); break;
    case 2: {  // CALL r/m16: the target is read before the push
      uint16_t target = uint16_t(read_rm<1>(s, d));
      push(s, d.ip);
      jump_to(s, d, target);
      break;
    }
    case 3: {  // CALL m16:16
      needs_recheck(d);
      uint16_t offset = uint16_t(read_rm<1>(s, d));
      uint16_t segment = read_rm_high_word(s, d);
      push(s, s.cs);
      push(s, d.ip);
      s.cs = segment;
      jump_to(s, d, offset);
      break;
    }
    case 4: jump_to(s, d, uint16_t(read_rm<1>(s, d))); break;  // JMP r/m16
    case 5: {                                                  // JMP m16:16
      needs_recheck(d);
      uint16_t offset = uint16_t(read_rm<1>(s, d));
      s.cs = read_rm_high_word(s, d);
      jump_to(s, d, offset);
      break;
    }
    case 6: push(s, uint16_t(read_rm<1>(s, d))); break;  // PUSH r/m16: read, then SP lowered
    default: invalid_opcode(s, d); break;
  }
}

[[gnu::always_inline]] inline void jump_short_if(CpuState& s, Decode& d, int condition) {
  int8_t rel = int8_t(fetch8(s, d));
  if (condition) jump_to(s, d, uint16_t(d.ip + rel));
}

// E0h-E2h: CX is decremented first; E0h also needs ZF clear, E1h ZF set.
[[gnu::always_inline]] inline void loop_short(CpuState& s, Decode& d, int opcode) {
  int8_t rel = int8_t(fetch8(s, d));
  s.cx = uint16_t(s.cx - 1);
  int zf = (s.flags & FLAG_ZF) != 0;
  int taken = s.cx != 0 && (opcode == 0xE2 || (opcode == 0xE1 ? zf : !zf));
  if (taken) jump_to(s, d, uint16_t(d.ip + rel));
}

// The word forms in the core's byte order (in16, out16 of block.h).
template <int W>
[[gnu::always_inline]] inline void in_acc(CpuState& s, Decode& d, uint16_t port) {
  needs_recheck(d);
  store_ip(s, d);
  if (W) {
    s.ax = in16(port);
  } else {
    set_lo(s.ax, in8(port));
  }
}

template <int W>
[[gnu::always_inline]] inline void out_acc(CpuState& s, Decode& d, uint16_t port) {
  needs_recheck(d);
  store_ip(s, d);
  if (W) {
    out16(port, s.ax);
  } else {
    out8(port, lo(s.ax));
  }
}

// 8Dh LEA: the offset alone.
[[gnu::always_inline]] inline void lea(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  reg16(s, d.reg) = d.offset;
}

// C4h LES, C5h LDS: reg := word at EA, segment := word at EA + 2.
[[gnu::always_inline]] inline void load_far_pointer(CpuState& s, Decode& d, int seg) {
  decode_modrm(s, d);
  uint16_t offset = uint16_t(read_rm<1>(s, d));
  sreg(s, seg) = read_rm_high_word(s, d);
  reg16(s, d.reg) = offset;
}

// 62h BOUND: interrupt 5 with the instruction's own address when the signed index lies
// outside [lower, upper].
[[gnu::always_inline]] inline void bound(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  int16_t index = int16_t(reg16(s, d.reg));
  int16_t lower = int16_t(read_rm<1>(s, d));
  int16_t upper = int16_t(read_rm_high_word(s, d));
  if (index < lower || index > upper) {
    jump_to(s, d, s.insn_ip);
    enter_interrupt(s, d, 5);
  }
}

// 69h, 6Bh: IMUL reg16, r/m16, imm.
[[gnu::always_inline]] inline void imul_immediate(CpuState& s, Decode& d, int sign_extended_byte) {
  decode_modrm(s, d);
  uint32_t a = read_rm<1>(s, d);
  uint32_t b = sign_extended_byte ? uint32_t(uint16_t(int8_t(fetch8(s, d)))) : fetch16(s, d);
  reg16(s, d.reg) = cpu_imul_word(s, a, b);
}

// C8h ENTER imm16, imm8 (enter of block.h).
[[gnu::always_inline]] inline void enter_row(CpuState& s, Decode& d) {
  const uint16_t size = fetch16(s, d);
  enter(s, size, fetch8(s, d));
}

// IRET and POPF load FLAGS through loaded_flags of block.h.
[[gnu::always_inline]] inline void iret_row(CpuState& s, Decode& d) {
  needs_recheck(d);
  iret(s);
  d.ip = s.ip;
}

[[gnu::always_inline]] inline void ret_far(CpuState& s, Decode& d, uint16_t release) {
  needs_recheck(d);
  jump_to(s, d, pop(s));
  s.cs = pop(s);
  s.sp = uint16_t(s.sp + release);
}

// D4h AAM imm8: a zero divisor enters interrupt 0 with IP after the instruction.
[[gnu::always_inline]] inline void aam_row(CpuState& s, Decode& d) {
  uint8_t base = fetch8(s, d);
  if (base == 0) {
    enter_interrupt(s, d, 0);
    return;
  }
  aam(s, base);
}

// D5h AAD imm8.
[[gnu::always_inline]] inline void aad_row(CpuState& s, Decode& d) { aad(s, fetch8(s, d)); }

// F1h nn: the service trap of the ROM stubs F1h nn CFh 90h; invalid outside segment F000h.
[[gnu::always_inline]] inline void service_trap(CpuState& s, Decode& d) {
  if (s.cs != 0xF000) {
    invalid_opcode(s, d);
    return;
  }
  const uint8_t vector = fetch8(s, d);
  store_ip(s, d);
  needs_recheck(d);
  bios_stub_dispatch(vector);
  d.ip = s.ip;
}

// 40h-47h INC and 48h-4Fh DEC of a word register.
[[gnu::always_inline]] inline void inc_dec_reg(CpuState& s, int n, int is_dec) {
  uint16_t& r = reg16(s, n);
  r = alu::inc_dec<1>(s, r, is_dec);
}

// 58h-5Fh: POP SP loads the popped word.
[[gnu::always_inline]] inline void pop_reg(CpuState& s, int n) {
  uint16_t value = pop(s);
  reg16(s, n) = value;
}

// 8Fh POP r/m16: the word is popped before the operand address is formed.
[[gnu::always_inline]] inline void pop_rm(CpuState& s, Decode& d) {
  uint16_t value = pop(s);
  decode_modrm(s, d);
  write_rm<1>(s, d, value);
}

// 8Ch, 8Eh: the reg field names a segment register AND 3, so 4-7 alias ES CS SS DS.
// Loading CS is allowed (execution goes on at the new CS with the same IP); loading SS
// does not hold off interrupts here.
[[gnu::always_inline]] inline void mov_rm_sreg(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  write_rm<1>(s, d, sreg(s, d.reg));
}

[[gnu::always_inline]] inline void mov_sreg_rm(CpuState& s, Decode& d) {
  decode_modrm(s, d);
  if ((d.reg & 3) == SEG_CS) needs_recheck(d);
  sreg(s, d.reg) = uint16_t(read_rm<1>(s, d));
}

[[gnu::always_inline]] inline void xchg_ax_reg(CpuState& s, int n) {
  uint16_t& r = reg16(s, n);
  uint16_t value = r;
  r = s.ax;
  s.ax = value;
}

[[gnu::always_inline]] inline void call_near(CpuState& s, Decode& d) {
  uint16_t rel = fetch16(s, d);
  push(s, d.ip);
  jump_to(s, d, uint16_t(d.ip + rel));
}

[[gnu::always_inline]] inline void jump_near(CpuState& s, Decode& d) {
  uint16_t rel = fetch16(s, d);
  jump_to(s, d, uint16_t(d.ip + rel));
}

[[gnu::always_inline]] inline void call_far_direct(CpuState& s, Decode& d) {
  needs_recheck(d);
  uint16_t offset = fetch16(s, d);
  uint16_t segment = fetch16(s, d);
  push(s, s.cs);
  push(s, d.ip);
  s.cs = segment;
  jump_to(s, d, offset);
}

[[gnu::always_inline]] inline void jump_far_direct(CpuState& s, Decode& d) {
  needs_recheck(d);
  uint16_t offset = fetch16(s, d);
  s.cs = fetch16(s, d);
  jump_to(s, d, offset);
}

// C2h, C3h: IP popped, then SP raised by the immediate.
[[gnu::always_inline]] inline void ret_near(CpuState& s, Decode& d, uint16_t release) {
  jump_to(s, d, pop(s));
  s.sp = uint16_t(s.sp + release);
}

[[gnu::always_inline]] inline void into(CpuState& s, Decode& d) {
  if (s.flags & FLAG_OF) enter_interrupt(s, d, 4);
}

// D7h XLAT: AL := [seg:BX + AL], the offset wrapping in the segment.
[[gnu::always_inline]] inline void xlat_row(CpuState& s, const Decode& d) {
  xlat(s, direct_segment(s, d));
}

// 9Dh POPF (popf of block.h): an interrupt may be due now.
[[gnu::always_inline]] inline void popf_row(CpuState& s, Decode& d) {
  needs_recheck(d);
  popf(s);
}

// 6Ch-6Fh, A4h-A7h, AAh-AFh: the string instructions with their prefixes.
[[gnu::always_inline]] inline void string_row(CpuState& s, Decode& d, int opcode) {
  needs_recheck(d);
  cpu_string_op(s, opcode, d.seg_override, d.repeat);
}

// F4h HLT: the run loop sleeps until an interrupt is entered.
[[gnu::always_inline]] inline void halt(CpuState& s, Decode& d) {
  needs_recheck(d);
  s.halted = 1;
}

// FBh STI (sti of block.h): a pending interrupt may be taken before the next instruction.
[[gnu::always_inline]] inline void sti_row(CpuState& s, Decode& d) {
  needs_recheck(d);
  sti(s);
}

// One instruction with all its prefixes, at CS:ip (ip equals s.ip, code is
// plain_code_bytes(CS)); returns the IP of the next instruction, with bit 16 set when the
// instruction asks for a recheck. A prefix byte goes round the loop for the next byte; every
// other row ends the instruction.
[[gnu::always_inline]] inline uint32_t interpret_instruction(CpuState& s, uint16_t ip,
                                                             const uint8_t* code) {
  // The instruction's address, its first prefix byte, for faults and restarts. (CS is
  // stored inside the loop, apart from IP: the compiler would otherwise merge the two
  // copies into one wide load of CS and IP, which the processor cannot forward from the
  // narrow stores of the previous instruction, a stall on every instruction.)
  s.insn_ip = ip;
  s.cycles += 1;  // one cycle per instruction, prefixes included
  Decode d;
  d.ip = ip;
  d.code = code;
  for (;;) {
    s.insn_cs = s.cs;
    const uint8_t opcode = fetch8(s, d);
    switch (opcode) {
      case 0x00: alu_rm_reg<0>(s, d, 0); break;         // ADD r/m8, r8
      case 0x01: alu_rm_reg<1>(s, d, 0); break;         // ADD r/m16, r16
      case 0x02: alu_reg_rm<0>(s, d, 0); break;         // ADD r8, r/m8
      case 0x03: alu_reg_rm<1>(s, d, 0); break;         // ADD r16, r/m16
      case 0x04: alu_acc_imm<0>(s, d, 0); break;        // ADD AL, imm8
      case 0x05: alu_acc_imm<1>(s, d, 0); break;        // ADD AX, imm16
      case 0x06: push(s, s.es); break;                  // PUSH ES
      case 0x07: s.es = pop(s); break;                  // POP ES
      case 0x08: alu_rm_reg<0>(s, d, 1); break;         // OR r/m8, r8
      case 0x09: alu_rm_reg<1>(s, d, 1); break;         // OR r/m16, r16
      case 0x0A: alu_reg_rm<0>(s, d, 1); break;         // OR r8, r/m8
      case 0x0B: alu_reg_rm<1>(s, d, 1); break;         // OR r16, r/m16
      case 0x0C: alu_acc_imm<0>(s, d, 1); break;        // OR AL, imm8
      case 0x0D: alu_acc_imm<1>(s, d, 1); break;        // OR AX, imm16
      case 0x0E: push(s, s.cs); break;                  // PUSH CS
      case 0x0F: invalid_opcode(s, d); break;           // (POP CS does not exist here)
      case 0x10: alu_rm_reg<0>(s, d, 2); break;         // ADC r/m8, r8
      case 0x11: alu_rm_reg<1>(s, d, 2); break;         // ADC r/m16, r16
      case 0x12: alu_reg_rm<0>(s, d, 2); break;         // ADC r8, r/m8
      case 0x13: alu_reg_rm<1>(s, d, 2); break;         // ADC r16, r/m16
      case 0x14: alu_acc_imm<0>(s, d, 2); break;        // ADC AL, imm8
      case 0x15: alu_acc_imm<1>(s, d, 2); break;        // ADC AX, imm16
      case 0x16: push(s, s.ss); break;                  // PUSH SS
      case 0x17: s.ss = pop(s); break;                  // POP SS
      case 0x18: alu_rm_reg<0>(s, d, 3); break;         // SBB r/m8, r8
      case 0x19: alu_rm_reg<1>(s, d, 3); break;         // SBB r/m16, r16
      case 0x1A: alu_reg_rm<0>(s, d, 3); break;         // SBB r8, r/m8
      case 0x1B: alu_reg_rm<1>(s, d, 3); break;         // SBB r16, r/m16
      case 0x1C: alu_acc_imm<0>(s, d, 3); break;        // SBB AL, imm8
      case 0x1D: alu_acc_imm<1>(s, d, 3); break;        // SBB AX, imm16
      case 0x1E: push(s, s.ds); break;                  // PUSH DS
      case 0x1F: s.ds = pop(s); break;                  // POP DS
      case 0x20: alu_rm_reg<0>(s, d, 4); break;         // AND r/m8, r8
      case 0x21: alu_rm_reg<1>(s, d, 4); break;         // AND r/m16, r16
      case 0x22: alu_reg_rm<0>(s, d, 4); break;         // AND r8, r/m8
      case 0x23: alu_reg_rm<1>(s, d, 4); break;         // AND r16, r/m16
      case 0x24: alu_acc_imm<0>(s, d, 4); break;        // AND AL, imm8
      case 0x25: alu_acc_imm<1>(s, d, 4); break;        // AND AX, imm16
      case 0x26: d.seg_override = SEG_ES; continue;     // ES: (prefix)
      case 0x27: cpu_daa_das(s, 0); break;              // DAA
      case 0x28: alu_rm_reg<0>(s, d, 5); break;         // SUB r/m8, r8
      case 0x29: alu_rm_reg<1>(s, d, 5); break;         // SUB r/m16, r16
      case 0x2A: alu_reg_rm<0>(s, d, 5); break;         // SUB r8, r/m8
      case 0x2B: alu_reg_rm<1>(s, d, 5); break;         // SUB r16, r/m16
      case 0x2C: alu_acc_imm<0>(s, d, 5); break;        // SUB AL, imm8
      case 0x2D: alu_acc_imm<1>(s, d, 5); break;        // SUB AX, imm16
      case 0x2E: d.seg_override = SEG_CS; continue;     // CS: (prefix)
      case 0x2F: cpu_daa_das(s, 1); break;              // DAS
      case 0x30: alu_rm_reg<0>(s, d, 6); break;         // XOR r/m8, r8
      case 0x31: alu_rm_reg<1>(s, d, 6); break;         // XOR r/m16, r16
      case 0x32: alu_reg_rm<0>(s, d, 6); break;         // XOR r8, r/m8
      case 0x33: alu_reg_rm<1>(s, d, 6); break;         // XOR r16, r/m16
      case 0x34: alu_acc_imm<0>(s, d, 6); break;        // XOR AL, imm8
      case 0x35: alu_acc_imm<1>(s, d, 6); break;        // XOR AX, imm16
      case 0x36: d.seg_override = SEG_SS; continue;     // SS: (prefix)
      case 0x37: cpu_aaa_aas(s, 0); break;              // AAA
      case 0x38: alu_rm_reg<0>(s, d, 7); break;         // CMP r/m8, r8
      case 0x39: alu_rm_reg<1>(s, d, 7); break;         // CMP r/m16, r16
      case 0x3A: alu_reg_rm<0>(s, d, 7); break;         // CMP r8, r/m8
      case 0x3B: alu_reg_rm<1>(s, d, 7); break;         // CMP r16, r/m16
      case 0x3C: alu_acc_imm<0>(s, d, 7); break;        // CMP AL, imm8
      case 0x3D: alu_acc_imm<1>(s, d, 7); break;        // CMP AX, imm16
      case 0x3E: d.seg_override = SEG_DS; continue;     // DS: (prefix)
      case 0x3F: cpu_aaa_aas(s, 1); break;              // AAS
      case 0x40:                                        // INC AX
      case 0x41:                                        // INC CX
      case 0x42:                                        // INC DX
      case 0x43:                                        // INC BX
      case 0x44:                                        // INC SP
      case 0x45:                                        // INC BP
      case 0x46:                                        // INC SI
      case 0x47: inc_dec_reg(s, opcode & 7, 0); break;  // INC DI
      case 0x48:                                        // DEC AX
      case 0x49:                                        // DEC CX
      case 0x4A:                                        // DEC DX
      case 0x4B:                                        // DEC BX
      case 0x4C:                                        // DEC SP
      case 0x4D:                                        // DEC BP
      case 0x4E:                                        // DEC SI
      case 0x4F: inc_dec_reg(s, opcode & 7, 1); break;  // DEC DI
      case 0x50:                                        // PUSH AX
      case 0x51:                                        // PUSH CX
      case 0x52:                                        // PUSH DX
      case 0x53:                                        // PUSH BX
      case 0x54:                                        // PUSH SP (the value before the push)
      case 0x55:                                        // PUSH BP
      case 0x56:                                        // PUSH SI
      case 0x57: push(s, reg16(s, opcode & 7)); break;  // PUSH DI
      case 0x58:                                        // POP AX
      case 0x59:                                        // POP CX
      case 0x5A:                                        // POP DX
      case 0x5B:                                        // POP BX
      case 0x5C:                                        // POP SP (the popped word)
      case 0x5D:                                        // POP BP
      case 0x5E:                                        // POP SI
      case 0x5F: pop_reg(s, opcode & 7); break;         // POP DI
      case 0x60: pusha(s); break;                       // PUSHA
      case 0x61: popa(s); break;                        // POPA
      case 0x62: bound(s, d); break;                    // BOUND r16, m16&16
      case 0x63:                                        // (invalid)
      case 0x64:                                        // (invalid)
      case 0x65:                                        // (invalid)
      case 0x66:                                        // (operand size: invalid)
      case 0x67: invalid_opcode(s, d); break;           // (address size: invalid)
      case 0x68: push(s, fetch16(s, d)); break;         // PUSH imm16
      case 0x69: imul_immediate(s, d, 0); break;        // IMUL r16, r/m16, imm16
      case 0x6A: push(s, uint16_t(int8_t(fetch8(s, d)))); break;     // PUSH imm8
      case 0x6B: imul_immediate(s, d, 1); break;                     // IMUL r16, r/m16, imm8
      case 0x6C:                                                     // INSB
      case 0x6D:                                                     // INSW
      case 0x6E:                                                     // OUTSB
      case 0x6F: string_row(s, d, opcode); break;                     // OUTSW
      case 0x70: jump_short_if(s, d, alu::condition(s, 0)); break;   // JO rel8
      case 0x71: jump_short_if(s, d, alu::condition(s, 1)); break;   // JNO rel8
      case 0x72: jump_short_if(s, d, alu::condition(s, 2)); break;   // JB rel8
      case 0x73: jump_short_if(s, d, alu::condition(s, 3)); break;   // JAE rel8
      case 0x74: jump_short_if(s, d, alu::condition(s, 4)); break;   // JE rel8
      case 0x75: jump_short_if(s, d, alu::condition(s, 5)); break;   // JNE rel8
      case 0x76: jump_short_if(s, d, alu::condition(s, 6)); break;   // JBE rel8
      case 0x77: jump_short_if(s, d, alu::condition(s, 7)); break;   // JA rel8
      case 0x78: jump_short_if(s, d, alu::condition(s, 8)); break;   // JS rel8
      case 0x79: jump_short_if(s, d, alu::condition(s, 9)); break;   // JNS rel8
      case 0x7A: jump_short_if(s, d, alu::condition(s, 10)); break;  // JP rel8
      case 0x7B: jump_short_if(s, d, alu::condition(s, 11)); break;  // JNP rel8
      case 0x7C: jump_short_if(s, d, alu::condition(s, 12)); break;  // JL rel8
      case 0x7D: jump_short_if(s, d, alu::condition(s, 13)); break;  // JGE rel8
      case 0x7E: jump_short_if(s, d, alu::condition(s, 14)); break;  // JLE rel8
      case 0x7F: jump_short_if(s, d, alu::condition(s, 15)); break;  // JG rel8
      case 0x80: alu_group<0>(s, d, 0); break;                       // ALU r/m8, imm8
      case 0x81: alu_group<1>(s, d, 0); break;                       // ALU r/m16, imm16
      case 0x82: alu_group<0>(s, d, 0); break;                       // ALU r/m8, imm8 (as 80h)
      case 0x83: alu_group<1>(s, d, 1); break;                       // ALU r/m16, imm8
      case 0x84: test_rm_reg<0>(s, d); break;                        // TEST r/m8, r8
      case 0x85: test_rm_reg<1>(s, d); break;                        // TEST r/m16, r16
      case 0x86: xchg_rm_reg<0>(s, d); break;                        // XCHG r/m8, r8
      case 0x87: xchg_rm_reg<1>(s, d); break;                        // XCHG r/m16, r16
      case 0x88: mov_rm_reg<0>(s, d); break;                         // MOV r/m8, r8
      case 0x89: mov_rm_reg<1>(s, d); break;                         // MOV r/m16, r16
      case 0x8A: mov_reg_rm<0>(s, d); break;                         // MOV r8, r/m8
      case 0x8B: mov_reg_rm<1>(s, d); break;                         // MOV r16, r/m16
      case 0x8C: mov_rm_sreg(s, d); break;                           // MOV r/m16, sreg
      case 0x8D: lea(s, d); break;                                   // LEA r16, m
      case 0x8E: mov_sreg_rm(s, d); break;                           // MOV sreg, r/m16
      case 0x8F: pop_rm(s, d); break;                                // POP r/m16
      case 0x90: break;                                              // NOP
      case 0x91:                                                     // XCHG AX, CX
      case 0x92:                                                     // XCHG AX, DX
      case 0x93:                                                     // XCHG AX, BX
      case 0x94:                                                     // XCHG AX, SP
      case 0x95:                                                     // XCHG AX, BP
      case 0x96:                                                     // XCHG AX, SI
      case 0x97: xchg_ax_reg(s, opcode & 7); break;                  // XCHG AX, DI
      case 0x98: s.ax = uint16_t(int8_t(s.ax)); break;               // CBW
      case 0x99: s.dx = (s.ax & 0x8000) ? 0xFFFF : 0x0000; break;    // CWD
      case 0x9A: call_far_direct(s, d); break;                       // CALL ptr16:16
      case 0x9B: break;                                              // WAIT: no coprocessor
      case 0x9C: pushf(s); break;                            // PUSHF: bits 12-15 read as set
      case 0x9D: popf_row(s, d); break;                          // POPF
      case 0x9E: sahf(s); break;                              // SAHF
      case 0x9F: lahf(s); break;                                            // LAHF
      case 0xA0: mov_acc_direct<0>(s, d); break;                            // MOV AL, moffs8
      case 0xA1: mov_acc_direct<1>(s, d); break;                            // MOV AX, moffs16
      case 0xA2: mov_direct_acc<0>(s, d); break;                            // MOV moffs8, AL
      case 0xA3: mov_direct_acc<1>(s, d); break;                            // MOV moffs16, AX
      case 0xA4:                                                            // MOVSB
      case 0xA5:                                                            // MOVSW
      case 0xA6:                                                            // CMPSB
      case 0xA7: string_row(s, d, opcode); break;                            // CMPSW
      case 0xA8: test_acc_imm<0>(s, d); break;                              // TEST AL, imm8
      case 0xA9: test_acc_imm<1>(s, d); break;                              // TEST AX, imm16
      case 0xAA:                                                            // STOSB
      case 0xAB:                                                            // STOSW
      case 0xAC:                                                            // LODSB
      case 0xAD:                                                            // LODSW
      case 0xAE:                                                            // SCASB
      case 0xAF: string_row(s, d, opcode); break;                            // SCASW
      case 0xB0:                                                            // MOV AL, imm8
      case 0xB1:                                                            // MOV CL, imm8
      case 0xB2:                                                            // MOV DL, imm8
      case 0xB3:                                                            // MOV BL, imm8
      case 0xB4:                                                            // MOV AH, imm8
      case 0xB5:                                                            // MOV CH, imm8
      case 0xB6:                                                            // MOV DH, imm8
      case 0xB7: set_reg8(s, opcode & 7, fetch8(s, d)); break;              // MOV BH, imm8
      case 0xB8:                                                            // MOV AX, imm16
      case 0xB9:                                                            // MOV CX, imm16
      case 0xBA:                                                            // MOV DX, imm16
      case 0xBB:                                                            // MOV BX, imm16
      case 0xBC:                                                            // MOV SP, imm16
      case 0xBD:                                                            // MOV BP, imm16
      case 0xBE:                                                            // MOV SI, imm16
      case 0xBF: reg16(s, opcode & 7) = fetch16(s, d); break;               // MOV DI, imm16
      case 0xC0: shift_group<0>(s, d, COUNT_IMM8); break;                   // shift r/m8, imm8
      case 0xC1: shift_group<1>(s, d, COUNT_IMM8); break;                   // shift r/m16, imm8
      case 0xC2: ret_near(s, d, fetch16(s, d)); break;                      // RET imm16
      case 0xC3: ret_near(s, d, 0); break;                                  // RET
      case 0xC4: load_far_pointer(s, d, SEG_ES); break;                     // LES r16, m16:16
      case 0xC5: load_far_pointer(s, d, SEG_DS); break;                     // LDS r16, m16:16
      case 0xC6: mov_rm_imm<0>(s, d); break;                                // MOV r/m8, imm8
      case 0xC7: mov_rm_imm<1>(s, d); break;                                // MOV r/m16, imm16
      case 0xC8: enter_row(s, d); break;                                    // ENTER imm16, imm8
      case 0xC9: leave(s); break;                                           // LEAVE
      case 0xCA: ret_far(s, d, fetch16(s, d)); break;                       // RETF imm16
      case 0xCB: ret_far(s, d, 0); break;                                   // RETF
      case 0xCC: enter_interrupt(s, d, 3); break;                           // INT 3
      case 0xCD: enter_interrupt(s, d, fetch8(s, d)); break;                // INT imm8
      case 0xCE: into(s, d); break;                                         // INTO
      case 0xCF: iret_row(s, d); break;                                        // IRET
      case 0xD0: shift_group<0>(s, d, COUNT_ONE); break;                    // shift r/m8, 1
      case 0xD1: shift_group<1>(s, d, COUNT_ONE); break;                    // shift r/m16, 1
      case 0xD2: shift_group<0>(s, d, COUNT_CL); break;                     // shift r/m8, CL
      case 0xD3: shift_group<1>(s, d, COUNT_CL); break;                     // shift r/m16, CL
      case 0xD4: aam_row(s, d); break;                                          // AAM imm8
      case 0xD5: aad_row(s, d); break;                                          // AAD imm8
      case 0xD6: salc(s); break;                                           // SALC
      case 0xD7: xlat_row(s, d); break;                                         // XLAT
      case 0xD8:                                                            // ESC 0
      case 0xD9:                                                            // ESC 1
      case 0xDA:                                                            // ESC 2
      case 0xDB:                                                            // ESC 3
      case 0xDC:                                                            // ESC 4
      case 0xDD:                                                            // ESC 5
      case 0xDE:                                                            // ESC 6
      case 0xDF: decode_modrm(s, d); break;                                 // ESC 7: no coprocessor
      case 0xE0: loop_short(s, d, opcode); break;                           // LOOPNZ rel8
      case 0xE1: loop_short(s, d, opcode); break;                           // LOOPZ rel8
      case 0xE2: loop_short(s, d, opcode); break;                           // LOOP rel8
      case 0xE3: jump_short_if(s, d, s.cx == 0); break;                     // JCXZ rel8
      case 0xE4: in_acc<0>(s, d, fetch8(s, d)); break;                      // IN AL, imm8
      case 0xE5: in_acc<1>(s, d, fetch8(s, d)); break;                      // IN AX, imm8
      case 0xE6: out_acc<0>(s, d, fetch8(s, d)); break;                     // OUT imm8, AL
      case 0xE7: out_acc<1>(s, d, fetch8(s, d)); break;                     // OUT imm8, AX
      case 0xE8: call_near(s, d); break;                                    // CALL rel16
      case 0xE9: jump_near(s, d); break;                                    // JMP rel16
      case 0xEA: jump_far_direct(s, d); break;                              // JMP ptr16:16
      case 0xEB: jump_short_if(s, d, 1); break;                             // JMP rel8
      case 0xEC: in_acc<0>(s, d, s.dx); break;                              // IN AL, DX
      case 0xED: in_acc<1>(s, d, s.dx); break;                              // IN AX, DX
      case 0xEE: out_acc<0>(s, d, s.dx); break;                             // OUT DX, AL
      case 0xEF: out_acc<1>(s, d, s.dx); break;                             // OUT DX, AX
      case 0xF0: continue;                        // LOCK (prefix): no effect
      case 0xF1: service_trap(s, d); break;       // service trap F1h nn (segment F000h only)
      case 0xF2: d.repeat = opcode; continue;     // REPNE (prefix)
      case 0xF3: d.repeat = opcode; continue;     // REP, REPE (prefix)
      case 0xF4: halt(s, d); break;               // HLT
      case 0xF5: s.flags ^= FLAG_CF; break;       // CMC
      case 0xF6: group3<0>(s, d); break;          // TEST/NOT/NEG/MUL/IMUL/DIV/IDIV r/m8
      case 0xF7: group3<1>(s, d); break;          // TEST/NOT/NEG/MUL/IMUL/DIV/IDIV r/m16
      case 0xF8: set_flag(s, FLAG_CF, 0); break;  // CLC
      case 0xF9: set_flag(s, FLAG_CF, 1); break;  // STC
      case 0xFA: set_flag(s, FLAG_IF, 0); break;  // CLI
      case 0xFB: sti_row(s, d); break;               // STI
      case 0xFC: set_flag(s, FLAG_DF, 0); break;  // CLD
      case 0xFD: set_flag(s, FLAG_DF, 1); break;  // STD
      case 0xFE: group4(s, d); break;             // INC/DEC r/m8
      case 0xFF: group5(s, d); break;             // INC/DEC/CALL/JMP/PUSH r/m16
    }
    store_ip(s, d);
    return d.ip | (d.recheck << 16);
  }
}

}  // namespace

// Interprets instructions until the run loop has something else to do: the target is
// reached, the program stopped or halted, an interrupt may be due, or a translated block
// exists for the next instruction. The first instruction always runs (only it, when one of
// stop, irq_check and halted is set already). The code segment's fetch pointer and whether
// it has blocks are decided again after every instruction that asks for a recheck.
void cpu_interpret_run(CpuState& s, uint64_t target) {
  if (s.stop | s.irq_check | s.halted) target = 0;
  uint16_t ip = s.ip;
  for (;;) {
    const uint16_t code_segment = s.cs;
    const uint8_t* const code = plain_code_bytes(code_segment);
    const int blocks_here = block_dispatcher != nullptr && code_segment == GAME_CODE_SEGMENT;
    uint32_t next = 0;
    do {
      next = interpret_instruction(s, ip, code);
      ip = uint16_t(next);
      if (s.cycles >= target) return;
    } while (next <= 0xFFFF && !(blocks_here && block_table[ip] != nullptr));
    if (next <= 0xFFFF) return;  // a translated block waits at CS:IP
    if (s.stop | s.irq_check | s.halted) return;
    if (block_dispatcher != nullptr && s.cs == GAME_CODE_SEGMENT && block_table[ip] != nullptr) {
      return;
    }
  }
}

void cpu_interpret_one(CpuState& s) { cpu_interpret_run(s, 0); }
