// One block as C++ over the vocabulary of cpu/block.h: one statement an instruction, with the
// listing's line beside it. Register and memory operands are spelled out (s.ax, lo(s.bx),
// mem_read_word(s.ds, uint16_t(s.bx + s.si + 0x12))), the flags come from the vocabulary's
// arithmetic, and the last statement sets IP to the successor.
#include <cstdio>
#include <sstream>

#include "cpu/cpu.h"
#include "tools/codegen/codegen.h"

namespace {

// Turns a planned block of 16-bit x86 instructions into the text of a C++ function body.
// translate_block walks the instructions in order and passes each to translate, where
// translate_operands picks statements by opcode and Operands spells out the operands as
// expressions. What cannot be expressed is thrown as Unsupported and caught in translate_block,
// which then reports a reason instead of a body. The generated body returns 0 if a guarded code
// byte has changed and 1 once it has run, even if it left early. Cycle counts are written so that
// they are exact wherever an instruction could observe them.
std::string hex(uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, unsigned(value));
  return text;
}
std::string hex16(uint32_t value) { return hex(value & 0xFFFF, 4); }
// The mask drops the upper byte, so a sign-extended 0xFFFE prints as 0xFE for a byte operand.
std::string hex8(uint32_t value) { return hex(value & 0xFF, 2); }

// Ordered by the processor's register numbers, since the tables are indexed straight from
// instruction fields. The first four entries also serve the byte registers, see reg8.
const char* const REG16[] = {"s.ax", "s.cx", "s.dx", "s.bx", "s.sp", "s.bp", "s.si", "s.di"};
const char* const SREG[] = {"s.es", "s.cs", "s.ss", "s.ds"};
const char* const SEG_CONSTANT[] = {"SEG_ES", "SEG_CS", "SEG_SS", "SEG_DS"};
const char* const ALU_NAME[] = {"add", "or", "adc", "sbb", "and", "sub", "xor", "cmp"};
// Indexed by the reg field of the shift group; 6 acts as another encoding of 4, hence shl twice.
const char* const SHIFT_NAME[] = {"rol", "ror", "rcl", "rcr", "shl", "shr", "shl", "sar"};
// Indexed by the low four bits of the conditional jumps 70h to 7Fh.
const char* const CONDITION[] = {"CC_O", "CC_NO", "CC_B",  "CC_AE", "CC_E", "CC_NE",
                                 "CC_BE", "CC_A", "CC_S",  "CC_NS", "CC_P", "CC_NP",
                                 "CC_L", "CC_GE", "CC_LE", "CC_G"};

struct Unsupported {
  std::string why;
};

// Reading and writing operands of one instruction.
struct Operands {
  // A reference, so the instruction must outlive this object.
  const Instruction& insn;
  // A mended read: the function the memory operand's value goes through (empty: none), and
  // the width it was read at (-1 until it is read).
  std::string read_hook;
  // Mutable because read_rm is const yet has to record that the hook was used.
  mutable int hook_wide = -1;

  // The memory operand's segment and offset expressions.
  std::string segment() const {
    // A prefix wins over the default. Without one, addresses based on BP use SS and the rest DS;
    // rm 6 with mod 0 is a plain address without BP, so it uses DS.
    if (insn.seg_override >= 0) return SREG[insn.seg_override];
    const int bp_based = insn.rm == 2 || insn.rm == 3 || (insn.rm == 6 && insn.mod != 0);
    return bp_based ? "s.ss" : "s.ds";
  }
  std::string direct_segment() const {
    // For operands with no ModR/M byte, such as A0h to A3h and XLAT, where DS is the only default.
    return insn.seg_override >= 0 ? SREG[insn.seg_override] : "s.ds";
  }
  // Builds the offset expression, with extra added to reach the second word of a far pointer. With
  // mod 1, rm 6 and a displacement byte of 0xFE the result is "uint16_t(s.bp - 0x02)"; with extra
  // 2 the sum is 0 and plain "s.bp" comes back.
  std::string offset(uint16_t extra = 0) const {
    static const char* const BASE[] = {"s.bx + s.si", "s.bx + s.di", "s.bp + s.si", "s.bp + s.di",
                                       "s.si",        "s.di",        "s.bp",        "s.bx"};
    if (insn.mod == 0 && insn.rm == 6) return hex16(uint16_t(insn.disp + extra));
    std::string base = BASE[insn.rm];
    int32_t disp = 0;
    // An 8-bit displacement is signed, so it is widened through int8_t before extra is added.
    if (insn.mod == 1) disp = int8_t(insn.disp);
    if (insn.mod == 2) disp = insn.disp;
    disp += extra;
    // A lone register already has 16 bits. A sum of two needs the cast below even without a
    // displacement, since C++ adds them as int and would not wrap at 64K.
    if (disp == 0 && base.find('+') == std::string::npos) return base;
    std::string text = "uint16_t(" + base;
    if (disp < 0) {
      text += " - " + hex(uint32_t(-disp), 2);
    } else if (disp > 0) {
      text += " + " + hex(uint32_t(disp), disp > 0xFF ? 4 : 2);
    }
    return text + ")";
  }

  // Bit 2 selects the high half and the low two bits the word register: 5 is CH, so it gives
  // "hi(s.cx)".
  static std::string reg8(int n) {
    return std::string(n & 4 ? "hi(" : "lo(") + REG16[n & 3] + ")";
  }
  static std::string set_reg8(int n, const std::string& value) {
    return std::string(n & 4 ? "set_hi(" : "set_lo(") + REG16[n & 3] + ", " + value + ");";
  }
  static std::string reg(int wide, int n) { return wide ? REG16[n] : reg8(n); }
  static std::string set_reg(int wide, int n, const std::string& value) {
    return wide ? std::string(REG16[n]) + " = " + value + ";" : set_reg8(n, value);
  }

  std::string read_rm(int wide) const {
    // Registers return before the hook is applied and leave hook_wide at -1, which translate uses
    // to detect a hook that had no effect.
    if (insn.mod == 3) return reg(wide, insn.rm);
    const std::string read =
        std::string(wide ? "mem_read_word(" : "mem_read_byte(") + segment() + ", " + offset() + ")";
    if (read_hook.empty()) return read;
    hook_wide = wide;
    return read_hook + "(" + read + ")";
  }
  // The hook concerns reads only, so a read-modify-write instruction wraps the value it loads and
  // stores its result directly.
  std::string write_rm(int wide, const std::string& value) const {
    if (insn.mod == 3) return set_reg(wide, insn.rm, value);
    return std::string(wide ? "mem_write_word(" : "mem_write_byte(") + segment() + ", " + offset() +
           ", " + value + ");";
  }
  // The segment half of a far pointer, two bytes after the offset half. A hook covers a single
  // value, so it is refused here rather than applied to one half.
  std::string read_high_word() const {
    if (!read_hook.empty()) throw Unsupported{"a mended read of a far pointer"};
    return "mem_read_word(" + segment() + ", " + offset(2) + ")";
  }
};

std::string immediate(int wide, uint16_t value) { return wide ? hex16(value) : hex8(value); }

// The width suffix of the vocabulary's names: add8, add16.
std::string sized(const char* name, int wide) { return std::string(name) + (wide ? "16" : "8"); }

// Builds one arithmetic statement whose result goes to the r/m operand if to_rm is set, otherwise
// to dest_reg. For SUB BX,[SI] it gives "s.bx = sub16(s, s.bx, mem_read_word(s.ds, s.si));".
std::string alu_statement(const Operands& o, int op, int wide, const std::string& dest_read,
                          const std::string& source, int to_rm, int dest_reg) {
  const std::string call = sized(ALU_NAME[op], wide) + "(s, " + dest_read + ", " + source + ")";
  // CMP only sets flags, so there is no destination to write.
  if (op == 7) return sized("cmp", wide) + "(s, " + dest_read + ", " + source + ");";
  if (to_rm) return o.write_rm(wide, call);
  return Operands::set_reg(wide, dest_reg, call);
}

struct Context {
  uint16_t next = 0;  // the IP after the instruction
};

// A repeated string instruction: its repetitions add cycles beyond the block's count.
int is_repeated_string(const Instruction& insn) {
  const uint8_t op = insn.opcode;
  // A8h and A9h, between the string opcodes, are TEST and must stay out of the ranges.
  const int string = (op >= 0x6C && op <= 0x6F) || (op >= 0xA4 && op <= 0xA7) || (op >= 0xAA && op <= 0xAF);
  return string && insn.repeat != 0;
}
// Instructions whose effect depends on the emulated time, or that can leave the block early:
// when they run, `cycles` must count exactly the instructions up to and including them, as
// the interpreter's does (a timer or DSP port reads time; a divide error enters interrupt 0
// with the instructions after it not run).
int needs_exact_cycles(const Instruction& insn) {
  // In this group reg 6 is DIV and 7 is IDIV; the other members cannot raise a divide error.
  const int divide = (insn.opcode == 0xF6 || insn.opcode == 0xF7) && insn.reg >= 6;
  return is_port_access(insn) || is_repeated_string(insn) || divide;
}

// The statements of one instruction, its operands read and written through `o`.
std::vector<std::string> translate_operands(const Operands& o, const Context& c) {
  const Instruction& insn = o.insn;
  const uint8_t op = insn.opcode;
  // The low opcode bit gives the operand width for most two-size forms. Cases where it means
  // something else, such as 8Ch and 8Eh, pass a fixed width instead.
  const int wide = op & 1;
  std::vector<std::string> out;
  auto emit = [&](const std::string& line) { out.push_back(line); };
  const std::string next = hex16(c.next);

  // Below 40h each row of eight opcodes holds one operation in its first six columns; columns 6
  // and 7 are other instructions, handled in the switch. 2Bh has row 5 and column 3: a 16-bit SUB
  // into a register.
  if (op < 0x40 && (op & 7) < 6 && op != 0x0F) {  // ALU
    const int alu = op >> 3;
    switch (op & 7) {
      case 0: case 1:  // r/m, reg
        emit(alu_statement(o, alu, wide, o.read_rm(wide), Operands::reg(wide, insn.reg), 1, 0));
        break;
      case 2: case 3:  // reg, r/m
        emit(alu_statement(o, alu, wide, Operands::reg(wide, insn.reg), o.read_rm(wide), 0,
                           insn.reg));
        break;
      case 4: case 5:  // AL/AX, imm
        emit(alu_statement(o, alu, wide, Operands::reg(wide, REG_AX), immediate(wide, insn.imm), 0,
                           REG_AX));
        break;
    }
    return out;
  }
  switch (op) {
    // Bits 3 and 4 of the opcode hold the segment register number, so 1Eh >> 3 is 3, DS.
    case 0x06: case 0x0E: case 0x16: case 0x1E: emit("push(s, " + std::string(SREG[op >> 3]) + ");"); break;
    case 0x07: case 0x17: case 0x1F: emit(std::string(SREG[op >> 3]) + " = pop(s);"); break;
    case 0x27: emit("daa(s);"); break;
    case 0x2F: emit("das(s);"); break;
    case 0x37: emit("aaa(s);"); break;
    case 0x3F: emit("aas(s);"); break;
    case 0x60: emit("pusha(s);"); break;
    case 0x61: emit("popa(s);"); break;
    // Nothing is sign-extended here. The short forms 6Ah, 6Bh and 83h need insn.imm to hold the
    // full 16-bit value already.
    case 0x68: case 0x6A: emit("push(s, " + hex16(insn.imm) + ");"); break;
    case 0x69: case 0x6B:
      emit(std::string(REG16[insn.reg]) + " = imul_word(s, " + o.read_rm(1) + ", " + hex16(insn.imm) + ");");
      break;
    case 0x80: case 0x81: case 0x82: case 0x83:
      emit(alu_statement(o, insn.reg, wide, o.read_rm(wide), immediate(wide, insn.imm), 1, 0));
      break;
    case 0x84: case 0x85:
      emit(sized("test", wide) + "(s, " + o.read_rm(wide) + ", " + Operands::reg(wide, insn.reg) + ");");
      break;
    // This order matters when the register is part of the address: in XCHG [BX],BX, setting BX
    // first would send the write to a different place.
    case 0x86: case 0x87: {  // the r/m operand is written first
      emit("{");
      emit(std::string("  const ") + (wide ? "uint16_t" : "uint8_t") + " value = " + o.read_rm(wide) + ";");
      emit("  " + o.write_rm(wide, Operands::reg(wide, insn.reg)));
      emit("  " + Operands::set_reg(wide, insn.reg, "value"));
      emit("}");
      break;
    }
    case 0x88: case 0x89: emit(o.write_rm(wide, Operands::reg(wide, insn.reg))); break;
    case 0x8A: case 0x8B: emit(Operands::set_reg(wide, insn.reg, o.read_rm(wide))); break;
    case 0x8C: emit(o.write_rm(1, SREG[insn.reg & 3])); break;
    case 0x8D:
      // Only the address is computed and memory is not read, so a read hook on LEA ends up refused
      // in translate.
      if (insn.mod == 3) throw Unsupported{"LEA with a register operand"};
      emit(std::string(REG16[insn.reg]) + " = " + o.offset() + ";");
      break;
    case 0x8E:
      if ((insn.reg & 3) == SEG_CS) throw Unsupported{"MOV CS"};
      emit(std::string(SREG[insn.reg & 3]) + " = " + o.read_rm(1) + ";");
      break;
    case 0x8F:  // the word is popped before the operand's address is formed
      emit("{");
      emit("  const uint16_t value = pop(s);");
      emit("  " + o.write_rm(1, "value"));
      emit("}");
      break;
    case 0x90: emit("// nop"); break;
    case 0x91: case 0x92: case 0x93: case 0x94: case 0x95: case 0x96: case 0x97: {
      const std::string r = REG16[op & 7];
      emit("{");
      emit("  const uint16_t value = " + r + ";");
      emit("  " + r + " = s.ax;");
      emit("  s.ax = value;");
      emit("}");
      break;
    }
    case 0x98: emit("cbw(s);"); break;
    case 0x99: emit("cwd(s);"); break;
    case 0x9A: emit("call_far(s, " + hex16(insn.imm2) + ", " + hex16(insn.imm) + ", " + next + ");"); break;
    case 0x9B: emit("// wait: no coprocessor"); break;
    case 0x9C: emit("pushf(s);"); break;
    case 0x9D: emit("popf(s);"); break;
    case 0x9E: emit("sahf(s);"); break;
    case 0x9F: emit("lahf(s);"); break;
    case 0xA0: emit("set_lo(s.ax, mem_read_byte(" + o.direct_segment() + ", " + hex16(insn.disp) + "));"); break;
    case 0xA1: emit("s.ax = mem_read_word(" + o.direct_segment() + ", " + hex16(insn.disp) + ");"); break;
    case 0xA2: emit("mem_write_byte(" + o.direct_segment() + ", " + hex16(insn.disp) + ", lo(s.ax));"); break;
    case 0xA3: emit("mem_write_word(" + o.direct_segment() + ", " + hex16(insn.disp) + ", s.ax);"); break;
    case 0xA8: emit("test8(s, lo(s.ax), " + hex8(insn.imm) + ");"); break;
    case 0xA9: emit("test16(s, s.ax, " + hex16(insn.imm) + ");"); break;
    case 0x6C: case 0x6D: case 0x6E: case 0x6F:
    case 0xA4: case 0xA5: case 0xA6: case 0xA7: case 0xAA: case 0xAB: case 0xAC: case 0xAD:
    case 0xAE: case 0xAF: {
      // Indexed from A4h; the two empty names are A8h and A9h, which have their own cases above.
      static const char* const NAMES[] = {"movsb", "movsw", "cmpsb", "cmpsw", "", "", "stosb", "stosw",
                                          "lodsb", "lodsw", "scasb", "scasw"};
      static const char* const IO_NAMES[] = {"insb", "insw", "outsb", "outsw"};
      const std::string base = op < 0xA0 ? IO_NAMES[op - 0x6C] : NAMES[op - 0xA4];
      // CMPS and SCAS. For these the repeat prefix also tests ZF, so F3h becomes repe_ instead of
      // rep_, and only they accept F2h.
      const int compares = (op >= 0xA6 && op <= 0xA7) || op >= 0xAE;
      // STOS, SCAS and INS address memory through ES:DI alone, which a prefix cannot change, so a
      // prefix on them is refused below.
      const int takes_segment = op == 0x6E || op == 0x6F || (op >= 0xA4 && op <= 0xA7) || op == 0xAC ||
                                op == 0xAD;
      std::string name = base;
      if (insn.repeat == 0xF3) name = (compares ? "repe_" : "rep_") + base;
      if (insn.repeat == 0xF2) {
        if (!compares) throw Unsupported{"REPNE before a string instruction that does not compare"};
        name = "repne_" + base;
      }
      if (insn.seg_override >= 0 && !takes_segment) throw Unsupported{"a segment prefix the string instruction ignores"};
      // The segment is passed only when overridden: F3h with an ES prefix on A4h gives
      // "rep_movsb(s, SEG_ES);".
      emit(name + "(s" + (insn.seg_override >= 0 ? std::string(", ") + SEG_CONSTANT[insn.seg_override] : "") + ");");
      break;
    }
    case 0xC0: case 0xC1: case 0xD0: case 0xD1: case 0xD2: case 0xD3: {
      // C0h and C1h carry an immediate count, D0h and D1h shift by one, and D2h and D3h take the
      // count from CL.
      const std::string count = op <= 0xC1 ? hex8(insn.imm) : op <= 0xD1 ? "1" : "lo(s.cx)";
      emit(o.write_rm(wide, sized(SHIFT_NAME[insn.reg], wide) + "(s, " + o.read_rm(wide) + ", " + count + ")"));
      break;
    }
    case 0xC2: emit("ret_near(s, " + hex16(insn.imm) + ");"); break;
    case 0xC3: emit("ret_near(s);"); break;
    case 0xC4: case 0xC5:
      if (insn.mod == 3) throw Unsupported{"LES/LDS with a register operand"};
      emit("{");
      // Both halves are read before the register changes, since it may be part of the address, as
      // in LES BX,[BX]. The offset is also fetched before DS can change, so LDS reads both words
      // through the old DS.
      emit("  const uint16_t offset = " + o.read_rm(1) + ";");
      emit(std::string("  ") + (op == 0xC4 ? "s.es" : "s.ds") + " = " + o.read_high_word() + ";");
      emit(std::string("  ") + REG16[insn.reg] + " = offset;");
      emit("}");
      break;
    case 0xC6: case 0xC7: emit(o.write_rm(wide, immediate(wide, insn.imm))); break;
    case 0xC8: emit("enter(s, " + hex16(insn.imm) + ", " + hex8(insn.imm2) + ");"); break;
    case 0xC9: emit("leave(s);"); break;
    case 0xCA: emit("ret_far(s, " + hex16(insn.imm) + ");"); break;
    case 0xCB: emit("ret_far(s);"); break;
    case 0xCC: emit("int_n(s, 3, " + next + ");"); break;
    case 0xCD: emit("int_n(s, " + hex8(insn.imm) + ", " + next + ");"); break;
    case 0xCE: emit("into(s, " + next + ");"); break;
    case 0xCF: emit("iret(s);"); break;
    case 0xD4:
      // The immediate is the divisor, so zero is known to fail at translation time and is refused
      // instead of being emitted.
      if (insn.imm == 0) throw Unsupported{"AAM 0 (a divide error)"};
      emit("aam(s, " + hex8(insn.imm) + ");");
      break;
    case 0xD5: emit("aad(s, " + hex8(insn.imm) + ");"); break;
    case 0xD6: emit("salc(s);"); break;
    case 0xD7: emit("xlat(s, " + o.direct_segment() + ");"); break;
    case 0xE4: emit("set_lo(s.ax, in8(" + hex8(insn.imm) + "));"); break;
    case 0xE5: emit("s.ax = in16(" + hex8(insn.imm) + ");"); break;
    case 0xE6: emit("out8(" + hex8(insn.imm) + ", lo(s.ax));"); break;
    case 0xE7: emit("out16(" + hex8(insn.imm) + ", s.ax);"); break;
    case 0xEC: emit("set_lo(s.ax, in8(s.dx));"); break;
    case 0xED: emit("s.ax = in16(s.dx);"); break;
    case 0xEE: emit("out8(s.dx, lo(s.ax));"); break;
    case 0xEF: emit("out16(s.dx, s.ax);"); break;
    case 0xE0: emit("s.ip = loopnz(s) ? " + hex16(insn.target) + " : " + next + ";"); break;
    case 0xE1: emit("s.ip = loopz(s) ? " + hex16(insn.target) + " : " + next + ";"); break;
    case 0xE2: emit("s.ip = loop(s) ? " + hex16(insn.target) + " : " + next + ";"); break;
    // JCXZ tests CX without decrementing it, unlike the three LOOP forms.
    case 0xE3: emit("s.ip = s.cx == 0 ? " + hex16(insn.target) + " : " + next + ";"); break;
    case 0xE8: emit("call_near(s, " + hex16(insn.target) + ", " + next + ");"); break;
    case 0xE9: case 0xEB: emit("s.ip = " + hex16(insn.target) + ";"); break;
    case 0xEA: emit("jmp_far(s, " + hex16(insn.imm2) + ", " + hex16(insn.imm) + ");"); break;
    // The LOCK prefix yields no statement; translate_block then prints just the listing text, if
    // there is some.
    case 0xF0: break;
    case 0xF4: emit("s.halted = 1;"); break;
    case 0xF5: emit("cmc(s);"); break;
    case 0xF6: case 0xF7:
      switch (insn.reg) {
        case 0: case 1:
          emit(sized("test", wide) + "(s, " + o.read_rm(wide) + ", " + immediate(wide, insn.imm) + ");");
          break;
        case 2: emit(o.write_rm(wide, sized("not", wide) + "(" + o.read_rm(wide) + ")")); break;
        case 3: emit(o.write_rm(wide, sized("neg", wide) + "(s, " + o.read_rm(wide) + ")")); break;
        case 4: emit(sized("mul", wide) + "(s, " + o.read_rm(wide) + ");"); break;
        case 5: emit(sized("imul", wide) + "(s, " + o.read_rm(wide) + ");"); break;
        default: {  // DIV, IDIV: a divide error has entered interrupt 0
          const std::string name = sized(insn.reg == 6 ? "div" : "idiv", wide);
          const std::string call = name + "(s, " + o.read_rm(wide) + ", " + hex16(insn.ip) + ", " + next + ")";
          // The early return skips the block's remaining statements, including those that would
          // add later cycles or set IP. Cycles were counted up to this instruction beforehand, so
          // the total is right on this path too.
          emit("if (!" + call + ") return 1;");
          break;
        }
      }
      break;
    case 0xF8: emit("clc(s);"); break;
    case 0xF9: emit("stc(s);"); break;
    case 0xFA: emit("cli(s);"); break;
    case 0xFB: emit("sti(s);"); break;
    case 0xFC: emit("cld(s);"); break;
    case 0xFD: emit("std_(s);"); break;
    case 0xFE:
      if (insn.reg > 1) throw Unsupported{"an invalid opcode"};
      emit(o.write_rm(0, std::string(insn.reg ? "dec8" : "inc8") + "(s, " + o.read_rm(0) + ")"));
      break;
    case 0xFF:
      switch (insn.reg) {
        case 0: emit(o.write_rm(1, "inc16(s, " + o.read_rm(1) + ")")); break;
        case 1: emit(o.write_rm(1, "dec16(s, " + o.read_rm(1) + ")")); break;
        // With CALL [BP-2] or similar the push could overwrite the very word that holds the
        // target.
        case 2:  // the target is read before the push
          emit("{");
          emit("  const uint16_t target = " + o.read_rm(1) + ";");
          emit("  call_near(s, target, " + next + ");");
          emit("}");
          break;
        case 3:
          if (insn.mod == 3) throw Unsupported{"a far call through a register"};
          emit("{");
          // Both words are fetched before call_far runs, so neither read can see its effects on
          // the stack or segment registers.
          emit("  const uint16_t offset = " + o.read_rm(1) + ";");
          emit("  const uint16_t segment = " + o.read_high_word() + ";");
          emit("  call_far(s, segment, offset, " + next + ");");
          emit("}");
          break;
        case 4: emit("s.ip = " + o.read_rm(1) + ";"); break;
        case 5:
          if (insn.mod == 3) throw Unsupported{"a far jump through a register"};
          emit("{");
          emit("  const uint16_t offset = " + o.read_rm(1) + ";");
          emit("  const uint16_t segment = " + o.read_high_word() + ";");
          emit("  jmp_far(s, segment, offset);");
          emit("}");
          break;
        case 6: emit("push(s, " + o.read_rm(1) + ");"); break;
        default: throw Unsupported{"an invalid opcode"};
      }
      break;
    default:
      // In these ranges the low three bits name the register, so 43h gives "s.bx = inc16(s,
      // s.bx);".
      if (op >= 0x40 && op <= 0x47) {
        emit(std::string(REG16[op & 7]) + " = inc16(s, " + REG16[op & 7] + ");");
      } else if (op >= 0x48 && op <= 0x4F) {
        emit(std::string(REG16[op & 7]) + " = dec16(s, " + REG16[op & 7] + ");");
      } else if (op >= 0x50 && op <= 0x57) {
        emit("push(s, " + std::string(REG16[op & 7]) + ");");
      } else if (op >= 0x58 && op <= 0x5F) {
        emit(std::string(REG16[op & 7]) + " = pop(s);");
      } else if (op >= 0x70 && op <= 0x7F) {
        // 74h has low bits 4, so it tests CC_E and picks the jump target or the next instruction.
        emit("s.ip = cond(s, " + std::string(CONDITION[op & 15]) + ") ? " + hex16(insn.target) +
             " : " + next + ";");
      } else if (op >= 0xB0 && op <= 0xB7) {
        // Byte registers use the high/low split: B5h loads CH through "set_hi(s.cx, ...)".
        emit(Operands::set_reg8(op & 7, hex8(insn.imm)));
      } else if (op >= 0xB8 && op <= 0xBF) {
        emit(std::string(REG16[op & 7]) + " = " + hex16(insn.imm) + ";");
      } else if (op >= 0xD8 && op <= 0xDF) {
        emit("// esc: no coprocessor");
      } else {
        char text[48];
        std::snprintf(text, sizeof text, "opcode %02Xh", op);
        throw Unsupported{text};
      }
      break;
  }
  return out;
}

// The statements of one instruction. With `read_hook`, the memory operand's value goes
// through that function, whose operand width comes back in `hook_wide`.
std::vector<std::string> translate(const Instruction& insn, const Context& c,
                                   const std::string& read_hook, int* hook_wide) {
  const Operands o{insn, read_hook};
  const std::vector<std::string> out = translate_operands(o, c);
  // Checked after translation because only read_rm sets hook_wide. A hook on a register operand, a
  // plain store or the direct forms A0h to A3h is an error instead of being silently dropped.
  if (!read_hook.empty() && o.hook_wide < 0) {
    throw Unsupported{"a mended read on an instruction that reads no ModR/M memory operand"};
  }
  *hook_wide = o.hook_wide;
  return out;
}

std::string one_line(const std::string& text) {
  std::string result;
  for (char c : text) result += (c == '\t') ? ' ' : c;
  // Trims both ends and also drops a trailing carriage return; text of blanks alone becomes empty.
  size_t a = result.find_first_not_of(' ');
  size_t b = result.find_last_not_of(" \r");
  return a == std::string::npos ? "" : result.substr(a, b - a + 1);
}

}  // namespace

// Writes the function body for one block and returns 1, or returns 0 with *reason set and *body
// unchanged at the first instruction it cannot translate. mended may be null; otherwise it
// receives each hooked read with its width.
int translate_block(const PlannedBlock& block, const CodeImage& image, std::string* body,
                    std::string* reason, std::vector<MendedRead>* mended) {
  std::ostringstream out;
  const int count = int(block.instructions.size());
  // Guarded instructions: their bytes as they were translated, or the interpreter.
  for (const Instruction& insn : block.instructions) {
    // All guards come before the first statement that changes state, so a return of 0 leaves the
    // machine as it was at the block's start and the block can be interpreted from there.
    if (!image.guarded.count(insn.ip)) continue;
    for (int i = 0; i < insn.length; ++i) {
      // The cast wraps the address at the end of the segment: one past 0xFFFF is 0.
      const uint16_t at = uint16_t(insn.ip + i);
      out << "  if (!code_byte_is(" << hex16(at) << ", " << hex8(image.bytes[at]) << ")) return 0;\n";
    }
  }
  // Cycles are added up front, or up to each instruction that needs the exact count and the
  // rest after the last.
  int counted = 0;
  int exact_points = 0;
  for (const Instruction& insn : block.instructions) exact_points += needs_exact_cycles(insn);
  // With no instruction that needs an exact count, a single addition covers the whole block.
  if (exact_points == 0) {
    out << "  s.cycles += " << count << ";\n";
    counted = count;
  }
  for (int i = 0; i < count; ++i) {
    const Instruction& insn = block.instructions[size_t(i)];
    Context c;
    c.next = uint16_t(insn.ip + insn.length);
    if (needs_exact_cycles(insn)) {
      // Adds what has accumulated since the last exact point, this instruction included. In a
      // block of five with such instructions at indexes 1 and 3, the additions are 2, 2 and
      // finally 1 at the end.
      out << "  s.cycles += " << (i + 1 - counted) << ";\n";
      counted = i + 1;
    }
    std::vector<std::string> lines;
    const auto hook = image.mended_reads.find(insn.ip);
    const std::string read_hook = hook != image.mended_reads.end() ? hook->second : "";
    int hook_wide = -1;
    try {
      lines = translate(insn, c, read_hook, &hook_wide);
    } catch (const Unsupported& u) {
      char where[16];
      std::snprintf(where, sizeof where, "%04X", insn.ip);
      *reason = std::string(where) + ": " + u.why;
      return 0;
    }
    auto item = image.items.find(insn.ip);
    std::string comment = item != image.items.end() ? one_line(item->second.source.text) : "";
    const size_t semicolon = comment.find(';');
    // Drops the listing's own remark after the semicolon and keeps the instruction text, trimmed
    // again.
    if (semicolon != std::string::npos) comment = one_line(comment.substr(0, semicolon));
    for (size_t k = 0; k < lines.size(); ++k) {
      out << "  " << lines[k];
      // An instruction may expand to several lines; only the first carries the listing text.
      if (k == 0 && !comment.empty()) out << "  // " << comment;
      out << "\n";
    }
    if (lines.empty() && !comment.empty()) out << "  // " << comment << "\n";
    if (!read_hook.empty() && mended != nullptr) {
      mended->push_back(MendedRead{insn.ip, read_hook, hook_wide});
    }
    // After a repeated string instruction in the middle of a block (whose repetitions may
    // carry the count past the run's target) the run loop may be due, as after that
    // instruction in the interpreter. A port access, INS and OUTS among them, always ends
    // its block, so none stands here.
    if (is_repeated_string(insn) && i + 1 < count) {
      // Passes the number of instructions still to come: 2 after index 1 in a block of four. If
      // the loop is due, IP is set to the following instruction so execution can resume there, and
      // the cycles of the instructions not run are never added.
      out << "  if (run_loop_due(s, " << (count - 1 - i) << ")) {\n    s.ip = " << hex16(c.next)
          << ";\n    return 1;\n  }\n";
    }
  }
  // The instructions after the last exact point; nothing is written if that point was the final
  // instruction.
  if (counted < count) out << "  s.cycles += " << (count - counted) << ";\n";
  // Needed only when the last instruction does not set IP itself, as jumps, calls and returns do.
  if (block.falls_through) out << "  s.ip = " << hex16(block.next_ip) << ";\n";
  out << "  return 1;\n";
  *body = out.str();
  return 1;
}

// Reduces a generated body to its statements, so two bodies that differ only in listing text come
// out equal.
std::string body_without_comments(const std::string& body) {
  std::istringstream lines(body);
  std::string line, result;
  while (std::getline(lines, line)) {
    // Cutting at the first "//" is enough because the statements built above contain no string
    // literals.
    const size_t comment = line.find("//");
    if (comment != std::string::npos) line = line.substr(0, comment);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Lines that held only a comment, such as the one for NOP, vanish entirely instead of leaving
    // a blank line.
    if (line.find_first_not_of(' ') == std::string::npos) continue;
    result += line + "\n";
  }
  return result;
}
