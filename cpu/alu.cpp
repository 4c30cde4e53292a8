// Flag arithmetic of the 8086/80186: every instruction that changes CF, PF, AF, ZF, SF or
// OF, whether the interpreter or a translated block performs it, gets its flags here.
// The flags are computed eagerly: after each call FLAGS holds the exact bits. The frequent
// operations have their bodies in alu.h, inline, which the interpreter also includes; this
// file gives them to the translated blocks under their names of cpu.h and holds the rest.
#include "cpu/alu.h"

#include "cpu/cpu.h"

using alu::szp_bits;
using alu::SZP_FLAGS;

void cpu_set_szp_flags(CpuState& s, uint32_t result, int wide) {
  alu::set_szp_flags(s, result, wide);
}

uint16_t cpu_alu(CpuState& s, int op, uint32_t a, uint32_t b, int wide) {
  return wide ? alu::alu_op<1>(s, op, a, b) : alu::alu_op<0>(s, op, a, b);
}

int cpu_condition(const CpuState& s, int cc) { return alu::condition(s, cc); }

uint16_t cpu_inc_dec_flags(CpuState& s, uint32_t value, int is_dec, int wide) {
  return wide ? alu::inc_dec<1>(s, value, is_dec) : alu::inc_dec<0>(s, value, is_dec);
}

uint16_t cpu_shift_rotate(CpuState& s, int op, uint32_t value, uint32_t count, int wide) {
  return wide ? alu::shift_rotate<1>(s, op, value, count)
              : alu::shift_rotate<0>(s, op, value, count);
}

int cpu_mul_div(CpuState& s, int op, uint32_t operand, int wide) {
  switch (op & 7) {
    case 4: {  // MUL: CF = OF = upper half non-zero; SZP from the lower half
      uint32_t high = 0;
      uint32_t low = 0;
      if (wide) {
        uint32_t product = uint32_t(s.ax) * (operand & 0xFFFF);
        s.ax = uint16_t(product);
        s.dx = uint16_t(product >> 16);
        high = s.dx;
        low = s.ax;
      } else {
        s.ax = uint16_t((s.ax & 0xFF) * (operand & 0xFF));
        high = s.ax >> 8;
        low = s.ax & 0xFF;
      }
      uint16_t cfof = high ? (FLAG_CF | FLAG_OF) : 0;
      s.flags = uint16_t((s.flags & ~(FLAG_CF | FLAG_OF | SZP_FLAGS)) | cfof | szp_bits(low, wide));
      return 1;
    }
    case 5: {  // IMUL: CF = OF = the product is not the sign extension of its lower half
      uint16_t cfof = 0;
      uint32_t low = 0;
      if (wide) {
        int32_t product = int32_t(int16_t(s.ax)) * int32_t(int16_t(operand));
        s.ax = uint16_t(product);
        s.dx = uint16_t(uint32_t(product) >> 16);
        cfof = product != int16_t(product) ? (FLAG_CF | FLAG_OF) : 0;
        low = s.ax;
      } else {
        int32_t product = int32_t(int8_t(s.ax)) * int32_t(int8_t(operand));
        s.ax = uint16_t(product);
        cfof = product != int8_t(product) ? (FLAG_CF | FLAG_OF) : 0;
        low = s.ax & 0xFF;
      }
      s.flags = uint16_t((s.flags & ~(FLAG_CF | FLAG_OF | SZP_FLAGS)) | cfof | szp_bits(low, wide));
      return 1;
    }
    case 6: {  // DIV: faults before any change on a zero divisor or a quotient too large
      if (wide) {
        uint32_t divisor = operand & 0xFFFF;
        uint32_t dividend = (uint32_t(s.dx) << 16) | s.ax;
        if (divisor == 0 || dividend / divisor > 0xFFFF) break;
        s.ax = uint16_t(dividend / divisor);
        s.dx = uint16_t(dividend % divisor);
      } else {
        uint32_t divisor = operand & 0xFF;
        uint32_t dividend = s.ax;
        if (divisor == 0 || dividend / divisor > 0xFF) break;
        s.ax = uint16_t(((dividend % divisor) << 8) | (dividend / divisor));
      }
      return 1;
    }
    case 7: {  // IDIV: truncates toward zero; the remainder takes the dividend's sign
      if (wide) {
        int64_t divisor = int16_t(operand);
        int64_t dividend = int32_t((uint32_t(s.dx) << 16) | s.ax);
        if (divisor == 0 || (dividend == INT32_MIN && divisor == -1)) break;
        int64_t quotient = dividend / divisor;
        if (quotient < -32768 || quotient > 32767) break;
        s.ax = uint16_t(quotient);
        s.dx = uint16_t(dividend % divisor);
      } else {
        int32_t divisor = int8_t(operand);
        int32_t dividend = int16_t(s.ax);
        if (divisor == 0) break;
        int32_t quotient = dividend / divisor;
        if (quotient < -128 || quotient > 127) break;
        s.ax = uint16_t(((uint32_t(dividend % divisor) & 0xFF) << 8) | (uint32_t(quotient) & 0xFF));
      }
      return 1;
    }
    default: return 1;
  }
  // Divide error: interrupt 0 returns to the dividing instruction itself.
  s.ip = s.insn_ip;
  cpu_interrupt(s, 0);
  return 0;
}

uint16_t cpu_imul_word(CpuState& s, uint32_t a, uint32_t b) {
  int32_t product = int32_t(int16_t(a)) * int32_t(int16_t(b));
  uint16_t cfof = product != int16_t(product) ? (FLAG_CF | FLAG_OF) : 0;
  s.flags = uint16_t((s.flags & ~(FLAG_CF | FLAG_OF)) | cfof);
  return uint16_t(product);
}

void cpu_daa_das(CpuState& s, int is_das) {
  const uint32_t al = s.ax & 0xFF;
  const uint16_t f = s.flags;
  uint32_t result = al;
  uint16_t bits = 0;
  if ((al & 0x0F) > 9 || (f & FLAG_AF)) {
    result = (is_das ? result - 6 : result + 6) & 0xFF;
    bits |= FLAG_AF;
  }
  if (al > 0x99 || (f & FLAG_CF)) {
    result = (is_das ? result - 0x60 : result + 0x60) & 0xFF;
    bits |= FLAG_CF;
  }
  s.ax = uint16_t((s.ax & 0xFF00) | result);
  // OF is kept.
  s.flags = uint16_t((s.flags & ~(FLAG_CF | FLAG_AF | SZP_FLAGS)) | bits | szp_bits(result, 0));
}

void cpu_aaa_aas(CpuState& s, int is_aas) {
  uint16_t bits = 0;
  if ((s.ax & 0x0F) > 9 || (s.flags & FLAG_AF)) {
    // In 16 bits: a carry or borrow out of AL reaches AH besides the adjustment by one.
    s.ax = uint16_t(is_aas ? s.ax - 0x0106 : s.ax + 0x0106);
    bits = FLAG_AF | FLAG_CF;
  }
  s.ax &= 0xFF0F;
  s.flags = uint16_t((s.flags & ~(FLAG_AF | FLAG_CF)) | bits);
}
