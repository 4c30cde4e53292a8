// The interpreter where this core's own rules matter: the 80186 instructions, invalid
// opcodes, prefixes and cycles, the flag images of PUSHF/POPF/IRET, the service trap and
// interrupt entry. (The 8086 instruction set itself is checked against recorded results
// by cpu_conformance.)
#include <gtest/gtest.h>

#include <vector>

#include "cpu/cpu.h"
#include "pc/ports.h"
#include "tests/cpu/cpu_test_util.h"

namespace {

// The four segments start at least 64 KB apart (10000h, 20000h for the stack, 30000h, 40000h), so
// code, stack, data and handler addresses cannot overlap. A new case should keep to these areas,
// or a stray write could pass unnoticed.
constexpr uint16_t CODE_SEGMENT = 0x1000;
constexpr uint16_t CODE_IP = 0x0100;
constexpr uint16_t DATA_SEGMENT = 0x3000;
constexpr uint16_t HANDLER_SEGMENT = 0x4000;  // vector n points to 4000:(4n)

// The two hooks are plain function pointers, so a case can pass only lambdas without captures;
// they reach memory and devices such as pic through globals. The setup hook adjusts the default
// state, and the check hook sees the machine after a single instruction.
struct InsnCase {
  const char* what;
  std::vector<uint8_t> code;
  void (*setup)(CpuState& s);  // may be null
  void (*check)(const CpuState& s);
};

// CS:IP = 1000:0100, SS:SP = 2000:1000, DS = ES = 3000h, FLAGS = 0002h; one instruction.
void run_case(const InsnCase& c) {
  SCOPED_TRACE(c.what);
  reset_machine();
  // Each vector gets its own offset in the handler segment, 0 to 1020, so the IP after an
  // interrupt tells which vector was taken: interrupt 6 lands at 4000:0018.
  for (int n = 0; n < 256; ++n) set_vector(n, HANDLER_SEGMENT, uint16_t(n * 4));
  cpu.cs = CODE_SEGMENT;
  cpu.ip = CODE_IP;
  cpu.ss = 0x2000;
  cpu.sp = 0x1000;
  cpu.ds = DATA_SEGMENT;
  cpu.es = DATA_SEGMENT;
  // The setup hook runs after the defaults, so it can override them, and before the code address
  // is computed, so a case that changes IP still gets its bytes where execution starts.
  if (c.setup != nullptr) c.setup(cpu);
  uint32_t linear = mem_linear(cpu.cs, cpu.ip);
  // The linear address simply counts up and does not wrap at the end of the segment. A case whose
  // instruction crosses offset FFFFh has to place the remaining bytes itself in its setup hook.
  for (uint8_t b : c.code) guest_memory[linear++] = b;
  cpu_interpret_one(cpu);
  c.check(cpu);
}

// Holds right after the entry, before any handler instruction has run, because run_case executes
// one instruction and the entry itself leaves CS:IP at the vector's target. For vector 21h the
// expected IP is 84h.
int entered(const CpuState& s, int vector) { return s.cs == HANDLER_SEGMENT && s.ip == vector * 4; }

uint8_t data_byte(uint16_t offset) { return guest_memory[mem_linear(DATA_SEGMENT, offset)]; }

TEST(InterpreterTest, InvalidOpcodesEnterInterrupt6AtTheirFirstByte) {
  const std::vector<uint8_t> sequences[] = {
      {0x0F, 0x90},        // no POP CS
      {0x63, 0xC0},        // 63h-67h
      {0x66, 0x90},        // operand-size prefix
      {0x67, 0x90},        // address-size prefix
      {0xFE, 0xD0},        // FEh /2
      {0xFE, 0xF8},        // FEh /7
      {0xFF, 0xF8},        // FFh /7
      {0xF1, 0x21},        // the service trap outside segment F000h
      {0x2E, 0xF3, 0x0F},  // with prefixes: the return address is the first prefix
  };
  for (const auto& code : sequences) {
    run_case({"invalid opcode", code, nullptr, [](const CpuState& s) {
                EXPECT_TRUE(entered(s, 6));
                // The interrupt frame has IP on top, then CS, then FLAGS. The saved IP is still
                // 0100h even for the three-byte sequence with two prefixes, so a handler can
                // examine the whole instruction.
                EXPECT_EQ(stack_word(s, 0), CODE_IP);
                EXPECT_EQ(stack_word(s, 1), CODE_SEGMENT);
                EXPECT_EQ(s.cycles, 1u);
              }});
  }
}

TEST(InterpreterTest, SingleInstructions) {
  const InsnCase cases[] = {
      {"ES: REP MOVSB: the instruction starts at the prefix and costs one cycle per repetition",
       {0x26, 0xF3, 0xA4},
       [](CpuState& s) {
         s.cx = 3, s.si = 0x10, s.di = 0x20;
         place(DATA_SEGMENT, 0x10, {7, 8, 9});
       },
       [](const CpuState& s) {
         EXPECT_EQ(s.insn_ip, CODE_IP);
         // One cycle for the instruction plus one for each of the three repetitions. The override
         // selects ES for the source, which here equals DS, so the data comes from the same place
         // either way.
         EXPECT_EQ(s.cycles, 4u);
         EXPECT_EQ(s.cx, 0);
         EXPECT_EQ(s.si, 0x13);
         EXPECT_EQ(s.di, 0x23);
         EXPECT_EQ(data_byte(0x22), 9);
       }},
      {"REP STOSW with CX = 0 writes nothing and keeps the flags",
       {0xF3, 0xAB},
       [](CpuState& s) { s.ax = 0xFFFF, s.flags = 0x08D7; },
       [](const CpuState& s) {
         // CX and DI are not set by this case; it relies on the reset leaving them 0. Zero
         // repetitions leave just the instruction's own cycle.
         EXPECT_EQ(s.cycles, 1u);
         EXPECT_EQ(s.di, 0);
         EXPECT_EQ(data_byte(0), 0);
         EXPECT_EQ(s.flags, 0x08D7);
       }},
      {"STD: STOSW moves DI down by 2 per repetition",
       {0xF3, 0xAB},
       [](CpuState& s) { s.ax = 0x1122, s.cx = 2, s.di = 0x10, s.flags |= FLAG_DF; },
       [](const CpuState& s) {
         // Two words go to 10h and then 0Eh, leaving DI at 10h - 4 = 0Ch. Only DI runs backward:
         // within a word the low byte still lies at the lower address, so 22h is at 0Eh and the
         // first word's 11h at 11h.
         EXPECT_EQ(s.di, 0x0C);
         EXPECT_EQ(data_byte(0x0E), 0x22);
         EXPECT_EQ(data_byte(0x11), 0x11);
         EXPECT_EQ(s.cycles, 3u);
       }},
      {"REPE CMPSB stops after the first difference",
       {0xF3, 0xA6},
       [](CpuState& s) {
         s.cx = 5, s.si = 0x00, s.di = 0x10;
         place(DATA_SEGMENT, 0x00, {1, 2, 3, 4, 5});
         place(DATA_SEGMENT, 0x10, {1, 9, 3, 4, 5});
       },
       [](const CpuState& s) {
         // The second pair, 2 against 9, ends the run but still counts: CX drops from 5 to 3 and
         // both pointers stand one past the difference. The cost is 1 + 2 cycles.
         EXPECT_EQ(s.cx, 3);
         EXPECT_EQ(s.si, 2);
         EXPECT_EQ(s.di, 0x12);
         EXPECT_EQ(s.flags & FLAG_ZF, 0);
         EXPECT_EQ(s.cycles, 3u);
       }},
      {"REPNE SCASB stops on the byte equal to AL",
       {0xF2, 0xAE},
       [](CpuState& s) {
         s.ax = 0x0033, s.cx = 10, s.di = 0x00;
         place(DATA_SEGMENT, 0x00, {0x11, 0x22, 0x33, 0x44});
       },
       [](const CpuState& s) {
         // The match is the third byte, at offset 2. DI moves past it to 3 and CX falls by the
         // three bytes examined, from 10 to 7, so the match itself is at DI - 1.
         EXPECT_EQ(s.di, 3);
         EXPECT_EQ(s.cx, 7);
         EXPECT_NE(s.flags & FLAG_ZF, 0);
       }},
      {"OUTSW: the low byte goes to port DX, the high byte to DX + 1",
       {0x6F},
       [](CpuState& s) {
         s.dx = 0x20, s.si = 0x40;
         place(DATA_SEGMENT, 0x40, {0x0B, 0x5A});  // OCW3 "read ISR", then the mask
       },
       [](const CpuState& s) {
         EXPECT_EQ(pic.read_isr, 1u);
         EXPECT_EQ(pic.imr, 0x5A);
         EXPECT_EQ(s.si, 0x42);
       }},
      {"INSW: port DX to ES:DI, port DX + 1 to ES:DI + 1",
       {0x6D},
       [](CpuState& s) {
         s.dx = 0x20, s.di = 0x50;
         pic.irr = 0x04, pic.imr = 0x77;
       },
       [](const CpuState& s) {
         // The two ports return different registers, IRR at 20h and IMR at 21h, so swapped bytes
         // or a word taken from a single port would fail here.
         EXPECT_EQ(data_byte(0x50), 0x04);
         EXPECT_EQ(data_byte(0x51), 0x77);
         EXPECT_EQ(s.di, 0x52);
       }},
      {"PUSH SP stores SP as it was before the push",
       {0x54},
       nullptr,
       [](const CpuState& s) {
         EXPECT_EQ(s.sp, 0x0FFE);
         // The order of steps matters: SP has to be read before it is decremented, otherwise 0FFEh
         // would be stored.
         EXPECT_EQ(stack_word(s, 0), 0x1000);
       }},
      {"PUSHA stores the SP from before the instruction as the fifth word",
       {0x60},
       [](CpuState& s) { s.ax = 1, s.cx = 2, s.dx = 3, s.bx = 4, s.bp = 6, s.si = 7, s.di = 8; },
       [](const CpuState& s) {
         EXPECT_EQ(s.sp, 0x0FF0);
         const uint16_t expected[] = {8, 7, 6, 0x1000, 4, 3, 2, 1};  // DI first
         for (int i = 0; i < 8; ++i) EXPECT_EQ(stack_word(s, i), expected[i]) << i;
       }},
      {"POPA skips the stored SP",
       {0x61},
       [](CpuState& s) {
         s.sp = 0x0FF0;
         // DEADh stands in the slot of the stored SP. If POPA loaded it, SP would not end at 0FF0h
         // + 16 = 1000h.
         const uint16_t words[] = {8, 7, 6, 0xDEAD, 4, 3, 2, 1};
         for (int i = 0; i < 8; ++i) mem_write_word(s.ss, uint16_t(0x0FF0 + 2 * i), words[i]);
       },
       [](const CpuState& s) {
         EXPECT_EQ(s.sp, 0x1000);
         EXPECT_EQ(s.di, 8);
         EXPECT_EQ(s.bp, 6);
         EXPECT_EQ(s.bx, 4);
         EXPECT_EQ(s.ax, 1);
       }},
      {"POPF of FFFFh keeps the defined bits and asks for an interrupt check",
       {0x9D},
       [](CpuState& s) { mem_write_word(s.ss, 0x0FFE, 0xFFFF), s.sp = 0x0FFE; },
       [](const CpuState& s) {
         // Bits 3, 5 and 12-15 are dropped and bit 1 stays set, which turns FFFFh into 0FD7h. IF
         // is among the bits that survive, hence the request for an interrupt check.
         EXPECT_EQ(s.flags, 0x0FD7);
         EXPECT_EQ(s.irq_check, 1u);
       }},
      {"PUSHF shows bits 12-15 set",
       {0x9C},
       [](CpuState& s) { s.flags = 0x0FD7; },
       [](const CpuState& s) { EXPECT_EQ(stack_word(s, 0), 0xFFD7); }},
      {"SAHF keeps the high byte and bit 1",
       {0x9E},
       [](CpuState& s) { s.ax = 0xFF00, s.flags = 0x0E02; },
       [](const CpuState& s) { EXPECT_EQ(s.flags, 0x0ED7); }},
      {"IRET of FLAGS with IF clear does not ask for an interrupt check",
       {0xCF},
       [](CpuState& s) {
         // IRET pops IP, CS and FLAGS in that order, six bytes from 0FFAh up to 1000h. The FLAGS
         // image F0D5h loses bits 12-15 and gains bit 1, giving 00D7h.
         s.sp = 0x0FFA;
         mem_write_word(s.ss, 0x0FFA, 0x1234);
         mem_write_word(s.ss, 0x0FFC, 0x5000);
         mem_write_word(s.ss, 0x0FFE, 0xF0D5);
       },
       [](const CpuState& s) {
         EXPECT_EQ(s.cs, 0x5000);
         EXPECT_EQ(s.ip, 0x1234);
         EXPECT_EQ(s.flags, 0x00D7);
         EXPECT_EQ(s.sp, 0x1000);
         EXPECT_EQ(s.irq_check, 0u);
       }},
      {"IRET of FLAGS with IF set asks for an interrupt check",
       {0xCF},
       [](CpuState& s) {
         s.sp = 0x0FFA;
         // Only the FLAGS word is prepared; the return address is whatever the stack holds, so
         // this case must not check CS:IP.
         mem_write_word(s.ss, 0x0FFE, FLAG_IF);
       },
       [](const CpuState& s) {
         EXPECT_EQ(s.flags, FLAG_IF | FLAG_RESERVED1);
         EXPECT_EQ(s.irq_check, 1u);
       }},
      {"STI asks for an interrupt check",
       {0xFB},
       nullptr,
       [](const CpuState& s) {
         EXPECT_NE(s.flags & FLAG_IF, 0);
         EXPECT_EQ(s.irq_check, 1u);
       }},
      {"INT 21h pushes FLAGS as it was and enters with IF and TF clear",
       {0xCD, 0x21},
       [](CpuState& s) { s.flags = FLAG_RESERVED1 | FLAG_IF | FLAG_TF | FLAG_CF; },
       [](const CpuState& s) {
         EXPECT_TRUE(entered(s, 0x21));
         // A software interrupt returns to the next instruction, 0102h, unlike the invalid
         // opcodes, which save their own address. The saved FLAGS keep IF and TF so that IRET can
         // restore them, while the live copy has both cleared.
         EXPECT_EQ(stack_word(s, 0), CODE_IP + 2);
         EXPECT_EQ(stack_word(s, 1), CODE_SEGMENT);
         EXPECT_EQ(stack_word(s, 2), FLAG_RESERVED1 | FLAG_IF | FLAG_TF | FLAG_CF);
         EXPECT_EQ(s.flags, FLAG_RESERVED1 | FLAG_CF);
       }},
      {"INTO without OF does nothing",
       {0xCE},
       nullptr,
       [](const CpuState& s) {
         EXPECT_EQ(s.ip, CODE_IP + 1);
         // The unchanged SP shows that no interrupt frame was pushed.
         EXPECT_EQ(s.sp, 0x1000);
       }},
      {"AAM 00h enters interrupt 0 with IP past both bytes",
       {0xD4, 0x00},
       [](CpuState& s) { s.ax = 0x1234; },
       [](const CpuState& s) {
         EXPECT_TRUE(entered(s, 0));
         // The divide error of AAM saves the address after the instruction, whereas the DIV case
         // below saves the address of its first byte. The two must not be merged into one rule. AX
         // keeps its old value in both.
         EXPECT_EQ(stack_word(s, 0), CODE_IP + 2);
         EXPECT_EQ(s.ax, 0x1234);
       }},
      {"AAM 0Ah of AL = 2Fh",
       {0xD4, 0x0A},
       [](CpuState& s) { s.ax = 0x002F; },
       [](const CpuState& s) { EXPECT_EQ(s.ax, 0x0407); }},
      {"DIV by zero enters interrupt 0 with the DIV's own address",
       {0x2E, 0xF6, 0xF3},  // CS: DIV BL
       [](CpuState& s) { s.ax = 0x1234, s.bx = 0; },
       [](const CpuState& s) {
         EXPECT_TRUE(entered(s, 0));
         // The saved address is that of the CS: prefix, 0100h, not of the opcode at 0101h. The
         // divisor is a register, so the prefix has no effect on the operand and serves only to
         // make this difference visible.
         EXPECT_EQ(stack_word(s, 0), CODE_IP);
         EXPECT_EQ(s.ax, 0x1234);
       }},
      {"MOV CS, AX goes on at the new CS with the same IP",
       {0x8E, 0xC8},
       [](CpuState& s) { s.ax = 0x5000; },
       [](const CpuState& s) {
         EXPECT_EQ(s.cs, 0x5000);
         EXPECT_EQ(s.ip, CODE_IP + 2);
       }},
      {"MOV with segment register field 4 names ES",
       {0x8E, 0xE0},
       [](CpuState& s) { s.ax = 0x6000; },
       [](const CpuState& s) { EXPECT_EQ(s.es, 0x6000); }},
      {"MOV r/m16 from segment register field 7 reads DS",
       {0x8C, 0xF8},
       nullptr,
       [](const CpuState& s) { EXPECT_EQ(s.ax, DATA_SEGMENT); }},
      {"ENTER 0004h, 00h",
       {0xC8, 0x04, 0x00, 0x00},
       [](CpuState& s) { s.bp = 0xAAAA; },
       [](const CpuState& s) {
         // The old BP is pushed at 0FFEh, that address becomes the new BP, and 4 bytes of locals
         // below it bring SP to 0FFAh.
         EXPECT_EQ(s.bp, 0x0FFE);
         EXPECT_EQ(s.sp, 0x0FFA);
         EXPECT_EQ(mem_read_word(s.ss, 0x0FFE), 0xAAAA);
       }},
      {"ENTER 0008h, 02h copies one outer frame pointer",
       {0xC8, 0x08, 0x00, 0x02},
       [](CpuState& s) {
         // With nesting level 2, ENTER reads the outer frame pointer from the word just below the
         // old BP, at 0F80h - 2 = 0F7Eh. Three pushes then take SP to 0FFAh, and 8 bytes of locals
         // to 0FF2h.
         s.bp = 0x0F80;
         mem_write_word(s.ss, 0x0F7E, 0xBEEF);
       },
       [](const CpuState& s) {
         EXPECT_EQ(s.bp, 0x0FFE);
         EXPECT_EQ(s.sp, 0x0FF2);
         EXPECT_EQ(mem_read_word(s.ss, 0x0FFE), 0x0F80);  // the old BP
         EXPECT_EQ(mem_read_word(s.ss, 0x0FFC), 0xBEEF);  // the outer frame's pointer
         EXPECT_EQ(mem_read_word(s.ss, 0x0FFA), 0x0FFE);  // this frame
       }},
      {"LEAVE",
       {0xC9},
       [](CpuState& s) {
         s.bp = 0x0F00;
         mem_write_word(s.ss, 0x0F00, 0x1357);
       },
       [](const CpuState& s) {
         // SP takes the value of BP, 0F00h, before the pop, so the word comes from the frame and
         // not from the old stack top; the pop then adds 2.
         EXPECT_EQ(s.sp, 0x0F02);
         EXPECT_EQ(s.bp, 0x1357);
       }},
      {"SHL AL, CL with CL = 20h writes AL back unchanged and keeps the flags",
       {0xD2, 0xE0},
       [](CpuState& s) { s.ax = 0x0081, s.cx = 0x0020, s.flags = 0x08C3; },
       [](const CpuState& s) {
         // The count is reduced to its low five bits, so 20h becomes 0. Without that reduction 32
         // shifts would clear AL.
         EXPECT_EQ(s.ax, 0x0081);
         EXPECT_EQ(s.flags, 0x08C3);
       }},
      {"SHL byte [BX], 33 acts as a shift by 1; the count follows the displacement",
       {0xC0, 0x67, 0x02, 0x21},  // SHL byte [BX+2], 21h
       [](CpuState& s) {
         s.bx = 0x10;
         place(DATA_SEGMENT, 0x12, {0x41});
       },
       [](const CpuState& s) {
         // The count 21h is reduced to 1, so 41h becomes 82h. The operand is at 10h + 2 = 12h;
         // taking the count byte before the displacement would give both a wrong address and a
         // wrong shift.
         EXPECT_EQ(data_byte(0x12), 0x82);
         EXPECT_EQ(s.ip, CODE_IP + 4);
       }},
      {"BOUND within the signed limits",
       {0x62, 0x07},  // BOUND AX, [BX]
       [](CpuState& s) {
         // AX is -1 as a signed value, between -5 and 5. An unsigned comparison would see FFFFh
         // above 5 and raise interrupt 5.
         s.ax = 0xFFFF;                                        // -1
         place(DATA_SEGMENT, 0x00, {0xFB, 0xFF, 0x05, 0x00});  // -5, 5
       },
       [](const CpuState& s) { EXPECT_EQ(s.ip, CODE_IP + 2); }},
      {"BOUND above the upper limit enters interrupt 5 at the instruction",
       {0x62, 0x07},
       [](CpuState& s) {
         s.ax = 0x0006;
         place(DATA_SEGMENT, 0x00, {0xFB, 0xFF, 0x05, 0x00});
       },
       [](const CpuState& s) {
         EXPECT_TRUE(entered(s, 5));
         // The saved IP is that of BOUND itself, so returning from the handler without changing it
         // runs the same check again.
         EXPECT_EQ(stack_word(s, 0), CODE_IP);
       }},
      {"IMUL AX, BX, -2",
       {0x6B, 0xC3, 0xFE},
       [](CpuState& s) { s.bx = 3, s.flags = FLAG_RESERVED1 | FLAG_ZF | FLAG_CF; },
       [](const CpuState& s) {
         // The immediate FEh is sign-extended to -2, and 3 times -2 is FFFAh. The product fits in
         // 16 signed bits, so CF is cleared, while ZF stays set although the result is not zero.
         EXPECT_EQ(s.ax, 0xFFFA);
         EXPECT_EQ(s.flags, FLAG_RESERVED1 | FLAG_ZF);  // CF, OF from the product only
       }},
      {"IMUL AX, BX, 4000h overflows",
       {0x69, 0xC3, 0x00, 0x40},
       [](CpuState& s) { s.bx = 4; },
       [](const CpuState& s) {
         // 4 times 4000h is 10000h, of which AX keeps the low word, 0. ZF stays clear despite the
         // zero result, as IMUL leaves it alone.
         EXPECT_EQ(s.ax, 0x0000);
         EXPECT_EQ(s.flags, FLAG_RESERVED1 | FLAG_CF | FLAG_OF);
       }},
      {"PUSH imm8 is sign-extended",
       {0x6A, 0xFE},
       nullptr,
       [](const CpuState& s) { EXPECT_EQ(stack_word(s, 0), 0xFFFE); }},
      {"PUSH imm16",
       {0x68, 0x34, 0x12},
       nullptr,
       [](const CpuState& s) { EXPECT_EQ(stack_word(s, 0), 0x1234); }},
      {"SALC",
       {0xD6},
       [](CpuState& s) { s.ax = 0x1200, s.flags |= FLAG_CF; },
       [](const CpuState& s) { EXPECT_EQ(s.ax, 0x12FF); }},
      {"HLT",
       {0xF4},
       nullptr,
       [](const CpuState& s) {
         EXPECT_EQ(s.halted, 1u);
         EXPECT_EQ(s.ip, CODE_IP + 1);
       }},
      {"A code word at offset FFFFh wraps to offset 0 of the code segment",
       {0xB8},  // MOV AX, imm16 at 1000:FFFE: the immediate at FFFFh and 0000h
       [](CpuState& s) {
         // run_case stores only the opcode, at 1000:FFFE. The immediate's high byte must come from
         // 1000:0000, not from linear 20000h, and IP wraps from FFFEh + 3 to 0001h.
         s.ip = 0xFFFE;
         place(CODE_SEGMENT, 0xFFFF, {0x34});
         place(CODE_SEGMENT, 0x0000, {0x12});
       },
       [](const CpuState& s) {
         EXPECT_EQ(s.ax, 0x1234);
         EXPECT_EQ(s.ip, 0x0001);
       }},
  };
  // Each case resets the machine first, so the cases do not depend on their order.
  for (const InsnCase& c : cases) run_case(c);
}

// LEA, LES, LDS, BOUND and the far forms of FFh with a register operand (mod 3): the
// register is the operand, and the word after it comes from offset 0002h of DS or of the
// override segment.
TEST(InterpreterTest, RegisterFormsOfMemoryOperandInstructions) {
  const InsnCase cases[] = {
      {"LEA AX, AX gives offset 0",
       {0x8D, 0xC0},
       [](CpuState& s) { s.ax = 0x1234; },
       [](const CpuState& s) { EXPECT_EQ(s.ax, 0x0000); }},
      {"LES CX, AX",
       {0xC4, 0xC8},
       [](CpuState& s) {
         s.ax = 0x1111;
         place(DATA_SEGMENT, 0x0002, {0xEF, 0xBE});
       },
       [](const CpuState& s) {
         EXPECT_EQ(s.cx, 0x1111);
         EXPECT_EQ(s.es, 0xBEEF);
       }},
      {"SS: LDS DX, BX takes the segment word from the override segment",
       {0x36, 0xC5, 0xD3},
       [](CpuState& s) {
         s.bx = 0x2222;
         // DS:0002 is not prepared here, so CAFEh can come only from the stack segment. That shows
         // the override applies to the segment word even though the offset comes from a register.
         place(s.ss, 0x0002, {0xFE, 0xCA});
       },
       [](const CpuState& s) {
         EXPECT_EQ(s.dx, 0x2222);
         EXPECT_EQ(s.ds, 0xCAFE);
       }},
      {"CALL far AX",
       {0xFF, 0xD8},
       [](CpuState& s) {
         s.ax = 0x0040;
         place(DATA_SEGMENT, 0x0002, {0x00, 0x50});
       },
       [](const CpuState& s) {
         EXPECT_EQ(s.cs, 0x5000);
         EXPECT_EQ(s.ip, 0x0040);
         // The far return address is pushed before CS:IP changes: the old CS first, then the IP
         // after both instruction bytes, leaving IP on top.
         EXPECT_EQ(stack_word(s, 0), CODE_IP + 2);
         EXPECT_EQ(stack_word(s, 1), CODE_SEGMENT);
       }},
      {"JMP far AX",
       {0xFF, 0xE8},
       [](CpuState& s) {
         s.ax = 0x0080;
         place(DATA_SEGMENT, 0x0002, {0x00, 0x60});
       },
       [](const CpuState& s) {
         EXPECT_EQ(s.cs, 0x6000);
         EXPECT_EQ(s.ip, 0x0080);
       }},
      {"BOUND AX, CX: the lower limit is CX, the upper the word at DS:0002",
       {0x62, 0xC1},
       [](CpuState& s) {
         // The limits are 0 and 4, so 5 is out of range because of the memory word alone.
         s.ax = 5, s.cx = 0;
         place(DATA_SEGMENT, 0x0002, {0x04, 0x00});
       },
       [](const CpuState& s) {
         EXPECT_TRUE(entered(s, 5));
         EXPECT_EQ(stack_word(s, 0), CODE_IP);
       }},
  };
  for (const InsnCase& c : cases) run_case(c);
}

TEST(InterpreterTest, ServiceTrapInSegmentF000CallsTheBios) {
  reset_machine();
  // The stub is the trap opcode, the service number, IRET and a filler byte. One call interprets
  // just the two-byte trap, so IP ends at 004Ah, on the IRET that has not run yet, and AX already
  // holds the result, 0280h = 640.
  place(0xF000, 0x0048, {0xF1, 0x12, 0xCF, 0x90});  // the stub of INT 12h
  cpu.cs = 0xF000;
  cpu.ip = 0x0048;
  cpu_interpret_one(cpu);
  EXPECT_EQ(cpu.ax, 0x0280);  // conventional memory in KB
  EXPECT_EQ(cpu.ip, 0x004A);
}

TEST(InterpreterTest, InterruptEntryStackImage) {
  reset_machine();
  set_vector(0x42, 0x1357, 0x2468);
  cpu.ss = 0x2000;
  // Starting from 0002h, FLAGS goes to 0000h, CS to FFFEh and IP to FFFCh, so SP has to wrap as a
  // 16-bit value between the first and second push.
  cpu.sp = 0x0002;  // the frame wraps within the stack segment
  cpu.cs = 0x1111;
  cpu.ip = 0x2222;
  cpu.flags = FLAG_RESERVED1 | FLAG_IF | FLAG_TF | FLAG_DF | FLAG_ZF;
  cpu.halted = 1;
  cpu_interrupt(cpu, 0x42);
  EXPECT_EQ(cpu.sp, 0xFFFC);
  EXPECT_EQ(mem_read_word(0x2000, 0x0000), FLAG_RESERVED1 | FLAG_IF | FLAG_TF | FLAG_DF | FLAG_ZF);
  EXPECT_EQ(mem_read_word(0x2000, 0xFFFE), 0x1111);
  EXPECT_EQ(mem_read_word(0x2000, 0xFFFC), 0x2222);
  EXPECT_EQ(cpu.cs, 0x1357);
  EXPECT_EQ(cpu.ip, 0x2468);
  EXPECT_EQ(cpu.flags, FLAG_RESERVED1 | FLAG_DF | FLAG_ZF);
  // Interrupt entry must end the halt, otherwise the processor would never run the handler. Of the
  // flags, IF and TF are cleared and DF and ZF pass through unchanged.
  EXPECT_EQ(cpu.halted, 0u);
  EXPECT_EQ(cpu.irq_check, 0u);
}

}  // namespace
