// Flag arithmetic against references written another way: plain signed and unsigned
// integer arithmetic for ADD ... CMP, one bit at a time for shifts and rotates, decimal
// meaning for the adjust instructions.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "tests/cpu/cpu_test_util.h"

namespace {

constexpr uint16_t ARITH = FLAG_CF | FLAG_PF | FLAG_AF | FLAG_ZF | FLAG_SF | FLAG_OF;
// Flags no arithmetic may touch, set in every starting FLAGS word to see that they stay.
constexpr uint16_t OTHERS = FLAG_RESERVED1 | FLAG_TF | FLAG_IF | FLAG_DF;

// Shifting the lowest bit out until nothing is left ends the loop early for small values, and 0
// gives a count of 0.
int bits_set(uint32_t v) {
  int n = 0;
  for (; v != 0; v >>= 1) n += int(v & 1);
  return n;
}

// SF, ZF, PF of a result of `width` bits.
uint16_t reference_szp(uint32_t result, int width) {
  // The mask needs a width below 32. The callers pass 8 or 16.
  uint32_t mask = (1u << width) - 1;
  uint16_t f = 0;
  if ((result & mask) == 0) f |= FLAG_ZF;
  if ((result >> (width - 1)) & 1) f |= FLAG_SF;
  // Parity covers the low byte only, even for a word result: 0100h has the low byte 00h, no bits
  // set, and so PF on.
  if (bits_set(result & 0xFF) % 2 == 0) f |= FLAG_PF;
  return f;
}

// The value must already be confined to `width` bits. For width 8, FFh has its top bit set and
// becomes 255 - 256 = -1, while 7Fh stays 127.
int32_t as_signed(uint32_t v, int width) {
  return (v >> (width - 1)) & 1 ? int32_t(v) - (1 << width) : int32_t(v);
}

// For CMP `result` is the first operand, unchanged, because the comparison leaves nothing but
// flags behind.
struct Expected {
  uint32_t result = 0;
  uint16_t flags = 0;  // CF PF AF ZF SF OF
};

// ADD, OR, ADC, SBB, AND, SUB, XOR, CMP by their arithmetic meaning.
Expected reference_alu(int op, uint32_t a, uint32_t b, int carry_in, int width) {
  // The operation is worked out twice, once on unsigned and once on signed readings of the
  // operands, and the carry and overflow flags are then plain range questions. For bytes 7Fh + 01h
  // the unsigned sum 128 is below 256, so no CF. The signed sum 128 is above 127, so OF is set,
  // and the nibble sum 15 + 1 = 16 sets AF.
  const uint32_t mask = (1u << width) - 1;
  const int32_t lo = -(1 << (width - 1));
  const int32_t hi = (1 << (width - 1)) - 1;
  Expected e;
  // 64 bits with a sign let a sum pass the mask and a difference go below zero, which is what the
  // CF tests look at.
  int64_t unsigned_result = 0;
  // The logical operations never assign this or `nibble`, so OR, AND and XOR come out with OF, CF
  // and AF clear.
  int64_t signed_result = 0;
  int nibble = 0;
  switch (op) {
    case 0:
    case 2: {
      // Only ADC takes the carry in. ADD must give the same answer whether CF was set or not,
      // which check_alu tries both ways.
      int cin = op == 2 ? carry_in : 0;
      unsigned_result = int64_t(a) + b + cin;
      signed_result = int64_t(as_signed(a, width)) + as_signed(b, width) + cin;
      nibble = int(a & 15) + int(b & 15) + cin;
      if (unsigned_result > mask) e.flags |= FLAG_CF;
      if (nibble > 15) e.flags |= FLAG_AF;
      break;
    }
    case 3:
    case 5:
    case 7: {
      int cin = op == 3 ? carry_in : 0;
      unsigned_result = int64_t(a) - b - cin;
      signed_result = int64_t(as_signed(a, width)) - as_signed(b, width) - cin;
      // A borrow from the upper nibble shows as a negative value: 10h - 01h gives 0 - 1 = -1, so
      // AF is set although the byte itself does not borrow.
      nibble = int(a & 15) - int(b & 15) - cin;
      if (unsigned_result < 0) e.flags |= FLAG_CF;
      if (nibble < 0) e.flags |= FLAG_AF;
      break;
    }
    case 1: unsigned_result = a | b; break;
    case 4: unsigned_result = a & b; break;
    case 6: unsigned_result = a ^ b; break;
  }
  if (signed_result < lo || signed_result > hi) e.flags |= FLAG_OF;
  // A negative difference wraps to its two's complement here: 0 - 1 is -1, and masked to a byte
  // FFh.
  uint32_t r = uint32_t(unsigned_result) & mask;
  e.flags |= reference_szp(r, width);
  // The flags above come from the difference `r`, but cpu_alu is expected to hand back the first
  // operand for CMP.
  e.result = op == 7 ? a : r;
  return e;
}

const char* const ALU_NAMES[8] = {"ADD", "OR", "ADC", "SBB", "AND", "SUB", "XOR", "CMP"};

// Runs one operation and compares the whole FLAGS word, so a change to any bit in OTHERS fails
// just as a wrong arithmetic flag does.
void check_alu(int op, uint32_t a, uint32_t b, int carry_in, int wide) {
  CpuState s;
  // The arithmetic flags other than CF start clear, so each one expected in the result has to be
  // set by the operation.
  s.flags = uint16_t(OTHERS | (carry_in ? FLAG_CF : 0));
  uint16_t r = cpu_alu(s, op, a, b, wide);
  Expected e = reference_alu(op, a, b, carry_in, wide ? 16 : 8);
  ASSERT_EQ(r, e.result) << ALU_NAMES[op] << " " << a << ", " << b << " cf " << carry_in;
  ASSERT_EQ(s.flags, OTHERS | e.flags)
      << ALU_NAMES[op] << " " << a << ", " << b << " cf " << carry_in;
}

// Bytes are few enough to try completely: 8 operations x 256 x 256 operands x 2 carries is
// 1,048,576 checks.
TEST(AluTest, EveryByteOperandPairMatchesTheArithmetic) {
  for (int op = 0; op < 8; ++op) {
    for (uint32_t a = 0; a < 256; ++a) {
      for (uint32_t b = 0; b < 256; ++b) {
        for (int cin = 0; cin < 2; ++cin) check_alu(op, a, b, cin, 0);
      }
    }
  }
}

TEST(AluTest, WordOperandsAtTheEdgesMatchTheArithmetic) {
  // The values lie on both sides of the places where flags change: the nibble (000Fh, 0010h), the
  // byte (00FFh, 0100h), the sign (7FFFh, 8000h) and the wrap to zero (FFFFh).
  const uint32_t values[] = {0x0000, 0x0001, 0x000F, 0x0010, 0x007F, 0x0080, 0x00FF,
                             0x0100, 0x1234, 0x7FFF, 0x8000, 0x8001, 0xFFFE, 0xFFFF};
  for (int op = 0; op < 8; ++op) {
    for (uint32_t a : values) {
      for (uint32_t b : values) {
        for (int cin = 0; cin < 2; ++cin) check_alu(op, a, b, cin, 1);
      }
    }
  }
}

TEST(AluTest, IncAndDecKeepCarryAndMatchTheArithmetic) {
  for (int wide = 0; wide < 2; ++wide) {
    const int width = wide ? 16 : 8;
    const uint32_t count = wide ? 0x10000 : 0x100;
    for (uint32_t v = 0; v < count; ++v) {
      for (int is_dec = 0; is_dec < 2; ++is_dec) {
        for (int cf = 0; cf < 2; ++cf) {
          CpuState s;
          s.flags = uint16_t(OTHERS | (cf ? FLAG_CF : 0));
          uint16_t r = cpu_inc_dec_flags(s, v, is_dec, wide);
          // INC and DEC are ADD and SUB of 1 that leave CF alone.
          Expected e = reference_alu(is_dec ? 5 : 0, v, 1, 0, width);
          ASSERT_EQ(r, e.result) << v;
          // The reference addition reports a carry for FFh + 1, which INC must not. Its CF is
          // therefore taken out and the starting CF put in its place, while ZF, PF and AF stay as
          // computed.
          ASSERT_EQ(s.flags, OTHERS | (e.flags & ~FLAG_CF) | (cf ? FLAG_CF : 0)) << v;
        }
      }
    }
  }
}

// One shift or rotate step at a time, as the operation is defined.
Expected reference_shift(int op, uint32_t value, uint32_t count, int carry_in, uint16_t kept_szpa,
                         int width) {
  const uint32_t mask = (1u << width) - 1;
  const uint32_t msb = 1u << (width - 1);
  // Only the low five bits of the count are used, so 33 shifts once and 32 not at all.
  const uint32_t c = count & 31;
  Expected e;
  // With no step to take, value, CF and the kept flags pass through. OF is not among the flags
  // returned here.
  if (c == 0) {
    e.result = value;
    e.flags = uint16_t(kept_szpa | (carry_in ? FLAG_CF : 0));
    return e;
  }
  uint32_t v = value;
  // RCL and RCR feed this carry into the bit that the first step frees. The other operations
  // overwrite it without reading it.
  uint32_t cf = uint32_t(carry_in);
  for (uint32_t i = 0; i < c; ++i) {
    // Both end bits are read before the step, because each case changes `v` first and sets `cf`
    // afterwards.
    uint32_t top = (v & msb) ? 1 : 0;
    uint32_t bottom = v & 1;
    switch (op) {
      case 0: v = ((v << 1) | top) & mask, cf = top; break;           // ROL
      case 1: v = (v >> 1) | (bottom ? msb : 0), cf = bottom; break;  // ROR
      // CF acts as one more bit of the ring, so a byte comes round after 9 steps and a word after
      // 17. Taking up to 31 single steps needs no reduction of the count.
      case 2: v = ((v << 1) | cf) & mask, cf = top; break;            // RCL
      case 3: v = (v >> 1) | (cf ? msb : 0), cf = bottom; break;      // RCR
      case 4:
      case 6: v = (v << 1) & mask, cf = top; break;          // SHL
      case 5: v = v >> 1, cf = bottom; break;                // SHR
      case 7: v = (v >> 1) | (v & msb), cf = bottom; break;  // SAR
    }
  }
  const uint32_t result_top = (v & msb) ? 1 : 0;
  const uint32_t below_top = (v >> (width - 2)) & 1;
  uint32_t of = 0;
  // OF is defined here for every count other than zero, not just for 1. Leftward operations
  // compare the top bit of the result with the last bit moved out: ROL 81h by 1 gives 03h with CF
  // 1, so OF is 1.
  switch (op) {
    case 0:
    case 2:
    case 4:
    case 6: of = result_top ^ cf; break;
    case 1:
    case 3: of = result_top ^ below_top; break;
    // This is the top bit of the original value, not of the value before the last step: 80h by 3
    // gives 10h and still sets OF.
    case 5: of = (value & msb) ? 1 : 0; break;
    case 7: of = 0; break;
  }
  e.result = v;
  e.flags = uint16_t((cf ? FLAG_CF : 0) | (of ? FLAG_OF : 0));
  if (op < 4) {
    e.flags |= kept_szpa;  // rotates leave SF ZF PF AF alone
  } else {
    e.flags |= reference_szp(v, width);  // shifts clear AF
  }
  return e;
}

const char* const SHIFT_NAMES[8] = {"ROL", "ROR", "RCL", "RCR", "SHL", "SHR", "SHL6", "SAR"};

TEST(AluTest, ShiftsAndRotatesForCounts0To63MatchStepwiseShifting) {
  const uint32_t byte_values[] = {0x00, 0x01, 0x40, 0x5A, 0x7F, 0x80, 0x81, 0xC3, 0xFF};
  const uint32_t word_values[] = {0x0000, 0x0001, 0x00FF, 0x4000, 0x8000, 0x8001, 0xA5C3, 0xFFFF};
  // Starting SF ZF PF AF patterns that the rotates must keep.
  const uint16_t kept_patterns[] = {0, FLAG_SF | FLAG_PF, FLAG_ZF | FLAG_AF};
  for (int wide = 0; wide < 2; ++wide) {
    for (int op = 0; op < 8; ++op) {
      // The byte and word lists differ in length, so they are copied into one vector type for the
      // loop to use.
      const std::vector<uint32_t> values =
          wide ? std::vector<uint32_t>(std::begin(word_values), std::end(word_values))
               : std::vector<uint32_t>(std::begin(byte_values), std::end(byte_values));
      for (uint32_t value : values) {
        for (uint32_t count = 0; count < 64; ++count) {
          for (int cf = 0; cf < 2; ++cf) {
            for (uint16_t kept : kept_patterns) {
              CpuState s;
              // Odd counts start with OF set, so an OF that the operation should have cleared, but
              // left alone, is caught.
              s.flags = uint16_t(OTHERS | kept | (cf ? FLAG_CF : 0) | (count & 1 ? FLAG_OF : 0));
              uint16_t r = cpu_shift_rotate(s, op, value, count, wide);
              Expected e = reference_shift(op, value, count, cf, kept, wide ? 16 : 8);
              if ((count & 31) == 0) e.flags |= (count & 1 ? FLAG_OF : 0);  // untouched
              char where[80];
              std::snprintf(where, sizeof where, "%s %s %X by %u, CF %d", SHIFT_NAMES[op],
                            wide ? "word" : "byte", value, count, cf);
              ASSERT_EQ(r, e.result) << where;
              ASSERT_EQ(s.flags, OTHERS | e.flags) << where;
            }
          }
        }
      }
    }
  }
}

// A few shift results written out, as a reader would check them by hand.
TEST(AluTest, ShiftEdgeCases) {
  struct Case {
    const char* what;
    int op;
    uint32_t value;
    uint32_t count;
    uint16_t flags_in;
    uint32_t result;
    uint16_t flags_out;  // CF and OF only
  } cases[] = {
      {"SHL AL by 8: CF = old bit 0, OF = CF", 4, 0x81, 8, 0, 0x00, FLAG_CF | FLAG_OF},
      {"SHL AL by 9 to 31: all zero", 4, 0xFF, 9, FLAG_CF, 0x00, 0},
      {"SHR 80h by 1: OF from the old top bit", 5, 0x80, 1, 0, 0x40, FLAG_OF},
      {"SHR 80h by 3 also sets OF", 5, 0x80, 3, 0, 0x10, FLAG_OF},
      {"SAR 80h by 10 acts as 8", 7, 0x80, 10, 0, 0xFF, FLAG_CF},
      {"count 33 acts as 1", 4, 0x40, 33, 0, 0x80, FLAG_OF},
      {"ROL 81h by 1", 0, 0x81, 1, 0, 0x03, FLAG_CF | FLAG_OF},
      {"RCL by 9 gives the same byte and CF", 2, 0x5A, 9, FLAG_CF, 0x5A, FLAG_CF | FLAG_OF},
  };
  for (const Case& c : cases) {
    CpuState s;
    s.flags = uint16_t(FLAG_RESERVED1 | c.flags_in);
    // The last argument selects bytes. SAR of 80h by 10 shows why large counts settle: seven steps
    // reach FFh, and each further step shifts out a 1 and copies the sign back in.
    EXPECT_EQ(cpu_shift_rotate(s, c.op, c.value, c.count, 0), c.result) << c.what;
    EXPECT_EQ(s.flags & (FLAG_CF | FLAG_OF), c.flags_out) << c.what;
  }
}

TEST(AluTest, CountOf32ChangesNothing) {
  for (int op = 0; op < 8; ++op) {
    CpuState s;
    // All status and control flags start set, so this complements the stepwise test by showing
    // that OF also survives a count of 32.
    s.flags = 0x0FD7;
    EXPECT_EQ(cpu_shift_rotate(s, op, 0x1234, 32, 1), 0x1234);
    EXPECT_EQ(s.flags, 0x0FD7);
  }
}

// ---- multiply and divide -------------------------------------------------------------

struct MulDivCase {
  const char* what;
  // 4 is MUL, 5 IMUL, 6 DIV and 7 IDIV.
  int op;
  int wide;
  // A byte operation takes AL or AX. A word division takes DX:AX, so -100000 (FFFE7960h) is AX
  // 7960h with DX FFFEh.
  uint16_t ax, dx;
  uint32_t operand;
  // 1 when interrupt 0 is expected. AX and DX must then come out as they went in.
  int faults;
  uint16_t ax_out, dx_out;
  uint16_t cf_of;  // for MUL and IMUL
};

TEST(AluTest, MultiplyAndDivide) {
  const MulDivCase cases[] = {
      {"MUL byte 10h x 10h", 4, 0, 0x0010, 0, 0x10, 0, 0x0100, 0, FLAG_CF | FLAG_OF},
      {"MUL byte, small product", 4, 0, 0x1107, 0x5555, 0x03, 0, 0x0015, 0x5555, 0},
      {"MUL word", 4, 1, 0x1234, 0, 0x0100, 0, 0x3400, 0x0012, FLAG_CF | FLAG_OF},
      {"IMUL byte -2 x 3", 5, 0, 0x00FE, 0, 0x03, 0, 0xFFFA, 0, 0},
      {"IMUL byte 64 x 2 overflows a byte", 5, 0, 0x0040, 0, 0x02, 0, 0x0080, 0, FLAG_CF | FLAG_OF},
      {"IMUL word -1 x -1", 5, 1, 0xFFFF, 0, 0xFFFF, 0, 0x0001, 0x0000, 0},
      {"DIV byte 100 / 7", 6, 0, 100, 0, 7, 0, 0x020E, 0, 0},
      {"DIV word 12345h / 10h", 6, 1, 0x2345, 0x0001, 0x10, 0, 0x1234, 0x0005, 0},
      {"DIV by zero", 6, 0, 100, 0, 0, 1, 100, 0, 0},
      {"DIV byte quotient above FFh", 6, 0, 0x1000, 0, 0x10, 1, 0x1000, 0, 0},
      {"IDIV byte -7 / 2 truncates, remainder keeps the sign", 7, 0, 0xFFF9, 0, 2, 0, 0xFFFD, 0, 0},
      {"IDIV byte 8000h / FFh faults", 7, 0, 0x8000, 0, 0xFF, 1, 0x8000, 0, 0},
      {"IDIV byte -128 is a valid quotient", 7, 0, 0xFF00, 0, 0x02, 0, 0x0080, 0, 0},
      {"IDIV word 80000000h / FFFFh faults", 7, 1, 0x0000, 0x8000, 0xFFFF, 1, 0x0000, 0x8000, 0},
      {"IDIV word -100000 / 7", 7, 1, 0x7960, 0xFFFE, 7, 0, 0xC833, 0xFFFB, 0},
  };
  for (const MulDivCase& c : cases) {
    reset_machine();
    // The handler address differs from the code address in both segment and offset, so entering it
    // cannot be mistaken for staying put.
    set_vector(0, 0x2000, 0x0040);
    cpu.ss = 0x3000;
    cpu.sp = 0x0100;
    cpu.cs = 0x1000;
    cpu.insn_cs = 0x1000;
    // The two addresses differ so that the word on the stack tells which of them was pushed as the
    // return address.
    cpu.insn_ip = 0x0010;  // the DIV's own address
    cpu.ip = 0x0012;       // the next instruction
    cpu.ax = c.ax;
    cpu.dx = c.dx;
    cpu.flags = uint16_t(OTHERS | FLAG_AF | FLAG_SF);
    int ok = cpu_mul_div(cpu, c.op, c.operand, c.wide);
    EXPECT_EQ(ok, c.faults ? 0 : 1) << c.what;
    EXPECT_EQ(cpu.ax, c.ax_out) << c.what;
    EXPECT_EQ(cpu.dx, c.dx_out) << c.what;
    if (c.faults) {
      // Interrupt 0 entered with the dividing instruction as the return address.
      EXPECT_EQ(cpu.cs, 0x2000) << c.what;
      EXPECT_EQ(cpu.ip, 0x0040) << c.what;
      // The interrupt pushes FLAGS, CS and IP in that order, so IP lies on top of the stack.
      EXPECT_EQ(stack_word(cpu, 0), 0x0010) << c.what;
      EXPECT_EQ(stack_word(cpu, 1), 0x1000) << c.what;
      EXPECT_EQ(stack_word(cpu, 2), OTHERS | FLAG_AF | FLAG_SF) << c.what;  // flags unchanged
    } else if (c.op >= 6) {
      EXPECT_EQ(cpu.flags, OTHERS | FLAG_AF | FLAG_SF) << c.what;  // division: no flag
      EXPECT_EQ(cpu.ip, 0x0012) << c.what;
    } else {
      // Both flags mean that the product does not fit the lower half. For IMUL that is a signed
      // question: 64 x 2 = 0080h leaves AH zero, but 128 is no signed byte, so they are set.
      EXPECT_EQ(cpu.flags & (FLAG_CF | FLAG_OF), c.cf_of) << c.what;
      EXPECT_EQ(cpu.flags & FLAG_AF, FLAG_AF) << c.what;  // kept
    }
  }
}

TEST(AluTest, MultiplySetsSzpFromTheLowHalf) {
  CpuState s;
  s.ax = 0x0010;
  cpu_mul_div(s, 4, 0x10, 0);  // AX = 0100h: AL = 0
  // The full product 0100h is not zero, so ZF can only have come from AL.
  EXPECT_EQ(s.flags & (FLAG_ZF | FLAG_SF | FLAG_PF), FLAG_ZF | FLAG_PF);
}

TEST(AluTest, ImulWordWithImmediateSetsOnlyCarryAndOverflow) {
  CpuState s;
  s.flags = uint16_t(OTHERS | FLAG_ZF | FLAG_PF | FLAG_AF);
  // 4000h x 4 is 10000h, whose low word is 0 and which does not fit a signed word.
  EXPECT_EQ(cpu_imul_word(s, 0x4000, 0x0004), 0x0000);
  EXPECT_EQ(s.flags, OTHERS | FLAG_ZF | FLAG_PF | FLAG_AF | FLAG_CF | FLAG_OF);
  // -2 x 3 = -6 fits, so CF and OF left by the first call must be cleared. ZF stays set although
  // the result is not zero.
  EXPECT_EQ(cpu_imul_word(s, 0xFFFE, 0x0003), 0xFFFA);
  EXPECT_EQ(s.flags, OTHERS | FLAG_ZF | FLAG_PF | FLAG_AF);
}

// ---- decimal and ASCII adjust -----------------------------------------------------------

int to_bcd(int v) { return ((v / 10) << 4) | (v % 10); }

// ADD then DAA of two packed-BCD bytes gives their decimal sum; SUB then DAS their
// decimal difference. CF is the decimal carry or borrow.
TEST(AluTest, DaaAndDasGiveDecimalSumsAndDifferences) {
  for (int a = 0; a < 100; ++a) {
    for (int b = 0; b < 100; ++b) {
      CpuState s;
      s.flags = uint16_t(OTHERS | FLAG_OF);
      // The addition leaves in AF and CF what DAA needs for its correction. For 38 + 45 it gives
      // 7Dh, and DAA adds 6 to reach 83h. ABh in AH shows that only AL is adjusted.
      s.ax = uint16_t(0xAB00 | cpu_alu(s, 0, uint32_t(to_bcd(a)), uint32_t(to_bcd(b)), 0));
      // The addition has just rewritten OF, so it is set again here for the check that DAA keeps
      // it.
      s.flags |= FLAG_OF;
      cpu_daa_das(s, 0);
      ASSERT_EQ(s.ax, 0xAB00 | to_bcd((a + b) % 100)) << a << " + " << b;
      ASSERT_EQ((s.flags & FLAG_CF) != 0, a + b >= 100) << a << " + " << b;
      ASSERT_TRUE(s.flags & FLAG_OF) << "DAA keeps OF";

      s.flags = OTHERS;
      s.ax = uint16_t(0xAB00 | cpu_alu(s, 5, uint32_t(to_bcd(a)), uint32_t(to_bcd(b)), 0));
      cpu_daa_das(s, 1);
      // Adding 100 keeps the remainder positive when the difference goes below zero: 3 - 5 gives
      // 98 with CF as the borrow.
      ASSERT_EQ(s.ax, 0xAB00 | to_bcd((a - b + 100) % 100)) << a << " - " << b;
      ASSERT_EQ((s.flags & FLAG_CF) != 0, a < b) << a << " - " << b;
    }
  }
}

// ADD then AAA of two unpacked digits gives AH:AL = tens and units of the sum; SUB then AAS
// borrows from AH.
TEST(AluTest, AaaAndAasGiveUnpackedDecimalDigits) {
  for (int a = 0; a < 10; ++a) {
    for (int b = 0; b < 10; ++b) {
      CpuState s;
      s.flags = OTHERS;
      s.ax = uint16_t(0x0000 | cpu_alu(s, 0, uint32_t(a), uint32_t(b), 0));
      cpu_aaa_aas(s, 0);
      // AH starts at zero, so it receives just the tens: 7 + 8 gives 0Fh, which AAA turns into
      // 0105h.
      ASSERT_EQ(s.ax, ((a + b) / 10) << 8 | (a + b) % 10) << a << " + " << b;
      ASSERT_EQ((s.flags & FLAG_CF) != 0, a + b >= 10);

      s.flags = OTHERS;
      // AH starts at 5 so that a borrow is visible: 3 - 7 leaves FCh in AL, and AAS makes it
      // 0406h.
      s.ax = uint16_t(0x0500 | cpu_alu(s, 5, uint32_t(a), uint32_t(b), 0));
      cpu_aaa_aas(s, 1);
      ASSERT_EQ(s.ax, (a >= b ? 0x0500 | (a - b) : 0x0400 | (a - b + 10))) << a << " - " << b;
      ASSERT_EQ((s.flags & FLAG_CF) != 0, a < b);
    }
  }
}

TEST(AluTest, AdjustEdgeCases) {
  // The AAA row for 00FFh works on AX as a whole: adding 6 carries out of AL into AH, and the
  // separate +1 raises AH again, giving 0205h.
  struct Case {
    const char* what;
    int instruction;  // 0 DAA, 1 DAS, 2 AAA, 3 AAS
    uint16_t ax;
    uint16_t flags_in;
    uint16_t ax_out;
    uint16_t flags_out;  // CF AF and, for DAA/DAS, ZF SF PF
  } cases[] = {
      {"DAA of 9Ah", 0, 0x009A, 0, 0x0000, FLAG_AF | FLAG_CF | FLAG_ZF | FLAG_PF},
      {"DAS of 9Ah", 1, 0x009A, 0, 0x0034, FLAG_AF | FLAG_CF},
      {"AAA of 00FFh carries out of AL before the +1", 2, 0x00FF, 0, 0x0205, FLAG_AF | FLAG_CF},
      {"AAA with AF set and AL = 5", 2, 0x0105, FLAG_AF, 0x020B, FLAG_AF | FLAG_CF},
      {"AAS of 0200h with AF borrows from AH", 3, 0x0200, FLAG_AF, 0x000A, FLAG_AF | FLAG_CF},
      {"AAA leaves only the low nibble", 2, 0x12F3, 0, 0x1203, 0},
  };
  for (const Case& c : cases) {
    CpuState s;
    s.ax = c.ax;
    s.flags = uint16_t(FLAG_RESERVED1 | c.flags_in);
    if (c.instruction < 2) {
      cpu_daa_das(s, c.instruction);
    } else {
      // The numbers 2 and 3 become the 0 for AAA and 1 for AAS that the function takes.
      cpu_aaa_aas(s, c.instruction - 2);
    }
    // ZF, SF and PF are compared only for DAA and DAS, since the processor leaves them undefined
    // after AAA and AAS.
    uint16_t watched = FLAG_CF | FLAG_AF | (c.instruction < 2 ? FLAG_ZF | FLAG_SF | FLAG_PF : 0);
    EXPECT_EQ(s.ax, c.ax_out) << c.what;
    EXPECT_EQ(s.flags & watched, c.flags_out) << c.what;
  }
}

}  // namespace
