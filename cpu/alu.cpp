// Flag arithmetic of the 8086/80186: every instruction that changes CF, PF, AF, ZF, SF or
// OF, whether the interpreter or a translated block performs it, gets its flags here.
// The flags are computed eagerly: after each call FLAGS holds the exact bits.
#include "cpu/cpu.h"

namespace {

constexpr uint16_t ARITH_FLAGS = FLAG_CF | FLAG_PF | FLAG_AF | FLAG_ZF | FLAG_SF | FLAG_OF;
constexpr uint16_t SZP_FLAGS = FLAG_SF | FLAG_ZF | FLAG_PF;

struct ParityTable {
  uint8_t pf[256] = {};
  constexpr ParityTable() {
    for (int v = 0; v < 256; ++v) {
      int bits = 0;
      for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
      pf[v] = (bits & 1) ? 0 : FLAG_PF;
    }
  }
};

// PF is set when the low byte of a result has an even number of set bits.
constexpr ParityTable PARITY;

inline uint32_t width_mask(int wide) { return wide ? 0xFFFFu : 0xFFu; }
inline uint32_t sign_bit(int wide) { return wide ? 0x8000u : 0x80u; }

// SF, ZF and PF of a result, as bits to OR into FLAGS.
inline uint16_t szp_bits(uint32_t result, int wide) {
  uint16_t bits = PARITY.pf[result & 0xFF];
  if ((result & width_mask(wide)) == 0) bits |= FLAG_ZF;
  if (result & sign_bit(wide)) bits |= FLAG_SF;
  return bits;
}

inline uint16_t bit_if(uint32_t condition, uint16_t flag) { return condition ? flag : 0; }

}  // namespace

void cpu_set_szp_flags(CpuState& s, uint32_t result, int wide) {
  s.flags = uint16_t((s.flags & ~SZP_FLAGS) | szp_bits(result, wide));
}

uint16_t cpu_alu(CpuState& s, int op, uint32_t a, uint32_t b, int wide) {
  const uint32_t mask = width_mask(wide);
  const uint32_t sign = sign_bit(wide);
  uint32_t r = 0;
  uint16_t bits = 0;
  switch (op & 7) {
    case 0:    // ADD
    case 2: {  // ADC
      uint32_t cin = (op == 2) ? (s.flags & FLAG_CF) : 0;
      r = a + b + cin;
      bits = bit_if(r > mask, FLAG_CF) | bit_if((a ^ b ^ r) & 0x10, FLAG_AF) |
             bit_if((r ^ a) & (r ^ b) & sign, FLAG_OF);
      break;
    }
    case 3:    // SBB
    case 5:    // SUB
    case 7: {  // CMP
      uint32_t cin = (op == 3) ? (s.flags & FLAG_CF) : 0;
      r = a - b - cin;  // a borrow leaves bits above the width set
      bits = bit_if(r & ~mask, FLAG_CF) | bit_if((a ^ b ^ r) & 0x10, FLAG_AF) |
             bit_if((a ^ b) & (a ^ r) & sign, FLAG_OF);
      break;
    }
    case 1: r = a | b; break;  // OR: CF, AF, OF cleared
    case 4: r = a & b; break;  // AND
    case 6: r = a ^ b; break;  // XOR
  }
  s.flags = uint16_t((s.flags & ~ARITH_FLAGS) | bits | szp_bits(r, wide));
  return uint16_t(op == 7 ? a : (r & mask));
}

int cpu_condition(const CpuState& s, int cc) {
  const uint16_t f = s.flags;
  int result = 0;
  switch ((cc >> 1) & 7) {
    case 0: result = (f & FLAG_OF) != 0; break;                       // O: OF
    case 1: result = (f & FLAG_CF) != 0; break;                       // B: CF
    case 2: result = (f & FLAG_ZF) != 0; break;                       // E: ZF
    case 3: result = (f & (FLAG_CF | FLAG_ZF)) != 0; break;           // BE: CF or ZF
    case 4: result = (f & FLAG_SF) != 0; break;                       // S: SF
    case 5: result = (f & FLAG_PF) != 0; break;                       // P: PF
    case 6: result = ((f >> 7) ^ (f >> 11)) & 1; break;               // L: SF != OF
    case 7: result = (((f >> 7) ^ (f >> 11)) | (f >> 6)) & 1; break;  // LE: ZF or SF != OF
  }
  return result ^ (cc & 1);  // odd codes test the negation
}

uint16_t cpu_inc_dec_flags(CpuState& s, uint32_t value, int is_dec, int wide) {
  const uint32_t mask = width_mask(wide);
  const uint32_t sign = sign_bit(wide);
  uint32_t r = (is_dec ? value - 1 : value + 1) & mask;
  uint16_t bits =
      bit_if((value ^ r) & 0x10, FLAG_AF) | bit_if(is_dec ? value == sign : r == sign, FLAG_OF);
  // CF is kept.
  s.flags = uint16_t((s.flags & ~(ARITH_FLAGS & ~FLAG_CF)) | bits | szp_bits(r, wide));
  return uint16_t(r);
}

uint16_t cpu_shift_rotate(CpuState& s, int op, uint32_t value, uint32_t count, int wide) {
  // The 80186 uses only the low 5 bits of the count, for the 8086 encodings too.
  const uint32_t c = count & 31;
  if (c == 0) return uint16_t(value);
  const uint32_t w = wide ? 16 : 8;
  const uint32_t mask = width_mask(wide);
  const uint32_t sign = sign_bit(wide);
  uint32_t r = 0;
  uint32_t cf = 0;
  switch (op & 7) {
    case 0: {  // ROL: CF = bit 0 of the result, OF = MSB XOR CF
      uint32_t n = c % w;
      r = ((value << n) | (value >> (w - n))) & mask;
      cf = r & 1;
      uint16_t of = bit_if(((r & sign) != 0) ^ cf, FLAG_OF);
      s.flags = uint16_t((s.flags & ~(FLAG_CF | FLAG_OF)) | cf | of);
      return uint16_t(r);
    }
    case 1: {  // ROR: CF = MSB of the result, OF = the two top bits differ
      uint32_t n = c % w;
      r = ((value >> n) | (value << (w - n))) & mask;
      cf = (r & sign) != 0;
      uint16_t of = bit_if(((r >> (w - 1)) ^ (r >> (w - 2))) & 1, FLAG_OF);
      s.flags = uint16_t((s.flags & ~(FLAG_CF | FLAG_OF)) | cf | of);
      return uint16_t(r);
    }
    case 2: {  // RCL: value and CF form a ring of w + 1 bits
      r = value;
      cf = s.flags & FLAG_CF;
      for (uint32_t i = 0; i < c; ++i) {
        uint32_t out = (r & sign) != 0;
        r = ((r << 1) | cf) & mask;
        cf = out;
      }
      uint16_t of = bit_if(((r & sign) != 0) ^ cf, FLAG_OF);
      s.flags = uint16_t((s.flags & ~(FLAG_CF | FLAG_OF)) | cf | of);
      return uint16_t(r);
    }
    case 3: {  // RCR
      r = value;
      cf = s.flags & FLAG_CF;
      for (uint32_t i = 0; i < c; ++i) {
        uint32_t out = r & 1;
        r = (r >> 1) | (cf ? sign : 0);
        cf = out;
      }
      uint16_t of = bit_if(((r >> (w - 1)) ^ (r >> (w - 2))) & 1, FLAG_OF);
      s.flags = uint16_t((s.flags & ~(FLAG_CF | FLAG_OF)) | cf | of);
      return uint16_t(r);
    }
    case 4:
    case 6:  // SHL (6 is an alias of 4)
      r = c < w ? (value << c) & mask : 0;
      cf = c <= w ? (value >> (w - c)) & 1 : 0;
      s.flags = uint16_t((s.flags & ~ARITH_FLAGS) | cf | bit_if(((r & sign) != 0) ^ cf, FLAG_OF) |
                         szp_bits(r, wide));
      return uint16_t(r);
    case 5:  // SHR: OF = MSB of the incoming value
      r = c < w ? value >> c : 0;
      cf = c <= w ? (value >> (c - 1)) & 1 : 0;
      s.flags = uint16_t((s.flags & ~ARITH_FLAGS) | cf | bit_if(value & sign, FLAG_OF) |
                         szp_bits(r, wide));
      return uint16_t(r);
    case 7: {  // SAR: counts beyond the width act as the width
      int32_t extended = (value & sign) ? int32_t(value | ~mask) : int32_t(value);
      uint32_t n = c < w ? c : w;
      r = uint32_t(extended >> n) & mask;
      cf = uint32_t(extended >> (n - 1)) & 1;
      s.flags = uint16_t((s.flags & ~ARITH_FLAGS) | cf | szp_bits(r, wide));
      return uint16_t(r);
    }
  }
  return uint16_t(value);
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
