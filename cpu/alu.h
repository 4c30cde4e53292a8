// The flag arithmetic of the frequent operations, as inline functions: ADD ... CMP, INC and
// DEC, the shifts and rotates, the SZP rule and the condition codes. alu.cpp owns them: it
// gives them to the translated blocks under the names of cpu.h (cpu_alu,
// cpu_inc_dec_flags, ...), and the interpreter includes this header so that they are
// compiled into each of its rows with the operation and width known. Nothing else
// computes flags.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

namespace alu {

constexpr uint16_t ARITH_FLAGS = FLAG_CF | FLAG_PF | FLAG_AF | FLAG_ZF | FLAG_SF | FLAG_OF;
constexpr uint16_t SZP_FLAGS = FLAG_SF | FLAG_ZF | FLAG_PF;

struct FlagTables {
  uint8_t pf[256] = {};   // PF of a result's low byte
  uint8_t szp[256] = {};  // SF, ZF and PF of a byte result
  constexpr FlagTables() {
    for (int v = 0; v < 256; ++v) {
      int bits = 0;
      for (int b = 0; b < 8; ++b) bits += (v >> b) & 1;
      pf[v] = (bits & 1) ? 0 : FLAG_PF;
      szp[v] = uint8_t(pf[v] | (v == 0 ? FLAG_ZF : 0) | (v & 0x80 ? FLAG_SF : 0));
    }
  }
};

// PF is set when the low byte of a result has an even number of set bits.
inline constexpr FlagTables TABLES;

inline uint32_t width_mask(int wide) { return wide ? 0xFFFFu : 0xFFu; }
inline uint32_t sign_bit(int wide) { return wide ? 0x8000u : 0x80u; }

// SF, ZF and PF of a result, as bits to OR into FLAGS. ZF: result - 1 borrows into the bit
// above the width only when the result is 0.
inline uint16_t szp_bits(uint32_t result, int wide) {
  if (!wide) return TABLES.szp[result & 0xFF];
  result &= 0xFFFF;
  return uint16_t(TABLES.pf[result & 0xFF] | ((result & 0x8000) >> 8) |
                  (((result - 1) >> 10) & FLAG_ZF));
}

inline uint16_t bit_if(uint32_t condition, uint16_t flag) { return condition ? flag : 0; }

inline void set_szp_flags(CpuState& s, uint32_t result, int wide) {
  s.flags = uint16_t((s.flags & ~SZP_FLAGS) | szp_bits(result, wide));
}

// AF and OF of an addition or subtraction of width 8 (W = 0) or 16 (W = 1), from a ^ b ^ r,
// which holds in each bit the carry (or borrow) into that bit: AF is the one into bit 4,
// and OF is set when the carries into and out of the top bit differ (moved to bit 11).
template <int W>
inline uint32_t af_of_bits(uint32_t carries) {
  constexpr int width = W ? 16 : 8;
  return (carries & FLAG_AF) | (((carries ^ (carries >> 1)) >> (width - 8) << 4) & FLAG_OF);
}

// The same with CF, the carry (or borrow) into the bit above the width.
template <int W>
inline uint32_t cf_af_of_bits(uint32_t carries) {
  constexpr int width = W ? 16 : 8;
  return ((carries >> width) & FLAG_CF) | af_of_bits<W>(carries);
}

// ADD ... CMP of width 8 (W = 0) or 16 (W = 1); operation numbers as cpu_alu.
template <int W>
inline uint16_t alu_op(CpuState& s, int op, uint32_t a, uint32_t b) {
  uint32_t r = 0;
  uint32_t cf_af_of = 0;
  switch (op & 7) {
    case 0:  // ADD
    case 2:  // ADC
      r = a + b + ((op == 2) ? (s.flags & FLAG_CF) : 0);
      cf_af_of = cf_af_of_bits<W>(a ^ b ^ r);
      break;
    case 3:                                               // SBB
    case 5:                                               // SUB
    case 7:                                               // CMP
      r = a - b - ((op == 3) ? (s.flags & FLAG_CF) : 0);  // a borrow sets the bits above
      cf_af_of = cf_af_of_bits<W>(a ^ b ^ r);
      break;
    case 1: r = a | b; break;  // OR: CF, AF, OF cleared
    case 4: r = a & b; break;  // AND
    case 6: r = a ^ b; break;  // XOR
  }
  r &= width_mask(W);
  s.flags = uint16_t((s.flags & ~ARITH_FLAGS) | cf_af_of | szp_bits(r, W));
  return uint16_t(op == 7 ? a : r);
}

// INC (is_dec 0) and DEC (is_dec 1): CF is kept; AF and OF from the carries (or
// borrows) into each bit, as for ADD and SUB with 1.
template <int W>
inline uint16_t inc_dec(CpuState& s, uint32_t value, int is_dec) {
  const uint32_t full = is_dec ? value - 1 : value + 1;
  const uint32_t r = full & width_mask(W);
  const uint32_t af_of = af_of_bits<W>(value ^ 1 ^ full);
  s.flags = uint16_t((s.flags & ~(ARITH_FLAGS & ~FLAG_CF)) | af_of | szp_bits(r, W));
  return uint16_t(r);
}

// Condition codes as cpu_condition.
inline int condition(const CpuState& s, int cc) {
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

// Shifts and rotates as cpu_shift_rotate.
template <int W>
inline uint16_t shift_rotate(CpuState& s, int op, uint32_t value, uint32_t count) {
  // The 80186 uses only the low 5 bits of the count, for the 8086 encodings too.
  const uint32_t c = count & 31;
  if (c == 0) return uint16_t(value);
  const uint32_t w = W ? 16 : 8;
  const uint32_t mask = width_mask(W);
  const uint32_t sign = sign_bit(W);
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
                         szp_bits(r, W));
      return uint16_t(r);
    case 5:  // SHR: OF = MSB of the incoming value
      r = c < w ? value >> c : 0;
      cf = c <= w ? (value >> (c - 1)) & 1 : 0;
      s.flags =
          uint16_t((s.flags & ~ARITH_FLAGS) | cf | bit_if(value & sign, FLAG_OF) | szp_bits(r, W));
      return uint16_t(r);
    case 7: {  // SAR: counts beyond the width act as the width
      int32_t extended = (value & sign) ? int32_t(value | ~mask) : int32_t(value);
      uint32_t n = c < w ? c : w;
      r = uint32_t(extended >> n) & mask;
      cf = uint32_t(extended >> (n - 1)) & 1;
      s.flags = uint16_t((s.flags & ~ARITH_FLAGS) | cf | szp_bits(r, W));
      return uint16_t(r);
    }
  }
  return uint16_t(value);
}

}  // namespace alu
