// Static instruction decoding (decode.h). The rows follow the interpreter's opcode map.
#include "cpu/decode.h"

#include "cpu/cpu.h"

namespace {

// What follows the opcode byte.
enum Operands : uint8_t {
  OPS_NONE = 0,
  OPS_MODRM,          // ModR/M and its displacement
  OPS_MODRM_IMM8,     // ModR/M, then an immediate byte
  OPS_MODRM_IMM8_SX,  // ModR/M, then an immediate byte sign-extended to a word
  OPS_MODRM_IMM16,    // ModR/M, then an immediate word
  OPS_MODRM_GROUP3,   // F6h/F7h: an immediate only for TEST (/0, /1)
  OPS_IMM8,
  OPS_IMM8_SX,
  OPS_IMM16,
  OPS_IMM16_IMM8,     // ENTER
  OPS_REL8,
  OPS_REL16,
  OPS_FAR_POINTER,    // offset, segment
  OPS_MOFFS16,        // A0h-A3h
  OPS_PREFIX,
};

// `operands` decides how many bytes decode_instruction reads after the opcode; `flow` is only the
// starting value, which the reg field of FEh and FFh or the BIOS segment case of F1h can replace.
struct OpcodeRow {
  Operands operands;
  FlowKind flow;
};

constexpr OpcodeRow row(Operands operands, FlowKind flow = FLOW_NEXT) {
  return OpcodeRow{operands, flow};
}

// The 256 rows. The ALU opcodes 00h-3Fh follow one pattern of six.
constexpr OpcodeRow opcode_row(int op) {
  // The exceptions must be taken out before the pattern below: 26h has low bits 6 and would
  // otherwise count as an instruction with an immediate word.
  if (op < 0x40) {
    switch (op) {
      case 0x26: case 0x2E: case 0x36: case 0x3E: return row(OPS_PREFIX);
      case 0x06: case 0x07: case 0x0E: case 0x16: case 0x17: case 0x1E: case 0x1F:
      case 0x27: case 0x2F: case 0x37: case 0x3F:
        return row(OPS_NONE);
      case 0x0F: return row(OPS_NONE, FLOW_INVALID);
      default: break;
    }
    // Columns 6 and 7 have all returned above, so the default stands for column 5 alone, the AX
    // form: 3Dh & 7 = 5, CMP AX with an immediate word.
    switch (op & 7) {
      case 0: case 1: case 2: case 3: return row(OPS_MODRM);
      case 4: return row(OPS_IMM8);
      default: return row(OPS_IMM16);
    }
  }
  if (op < 0x60) return row(OPS_NONE);  // INC, DEC, PUSH, POP of a word register
  if (op >= 0x70 && op <= 0x7F) return row(OPS_REL8, FLOW_BRANCH);
  if (op >= 0x90 && op <= 0x99) return row(OPS_NONE);
  if (op >= 0xB0 && op <= 0xB7) return row(OPS_IMM8);
  if (op >= 0xB8 && op <= 0xBF) return row(OPS_IMM16);
  if (op >= 0xD8 && op <= 0xDF) return row(OPS_MODRM);  // ESC
  switch (op) {
    case 0x60: case 0x61: return row(OPS_NONE);           // PUSHA, POPA
    case 0x62: return row(OPS_MODRM);                      // BOUND
    // With OPS_NONE the length covers just the prefixes and the opcode byte.
    case 0x63: case 0x64: case 0x65: case 0x66: case 0x67: return row(OPS_NONE, FLOW_INVALID);
    case 0x68: return row(OPS_IMM16);                      // PUSH imm16
    case 0x69: return row(OPS_MODRM_IMM16);                // IMUL r16, r/m16, imm16
    case 0x6A: return row(OPS_IMM8_SX);                    // PUSH imm8
    case 0x6B: return row(OPS_MODRM_IMM8_SX);              // IMUL r16, r/m16, imm8
    case 0x6C: case 0x6D: case 0x6E: case 0x6F: return row(OPS_NONE);  // INS, OUTS
    case 0x80: case 0x82: return row(OPS_MODRM_IMM8);
    case 0x81: return row(OPS_MODRM_IMM16);
    case 0x83: return row(OPS_MODRM_IMM8_SX);
    case 0x84: case 0x85: case 0x86: case 0x87: case 0x88: case 0x89: case 0x8A: case 0x8B:
    case 0x8C: case 0x8D: case 0x8E: case 0x8F:
      return row(OPS_MODRM);
    case 0x9A: return row(OPS_FAR_POINTER, FLOW_FAR_CALL);
    case 0x9B: case 0x9C: case 0x9E: case 0x9F: return row(OPS_NONE);
    case 0x9D: return row(OPS_NONE, FLOW_IRQ_CHECK);       // POPF
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: return row(OPS_MOFFS16);
    case 0xA8: return row(OPS_IMM8);
    case 0xA9: return row(OPS_IMM16);
    case 0xC0: case 0xC1: return row(OPS_MODRM_IMM8);
    case 0xC2: return row(OPS_IMM16, FLOW_RETURN);
    case 0xC3: return row(OPS_NONE, FLOW_RETURN);
    case 0xC4: case 0xC5: return row(OPS_MODRM);
    case 0xC6: return row(OPS_MODRM_IMM8);
    case 0xC7: return row(OPS_MODRM_IMM16);
    case 0xC8: return row(OPS_IMM16_IMM8);
    case 0xC9: return row(OPS_NONE);
    case 0xCA: return row(OPS_IMM16, FLOW_FAR_RETURN);
    case 0xCB: return row(OPS_NONE, FLOW_FAR_RETURN);
    case 0xCC: return row(OPS_NONE, FLOW_INTERRUPT);
    case 0xCD: return row(OPS_IMM8, FLOW_INTERRUPT);
    case 0xCE: return row(OPS_NONE, FLOW_INTERRUPT);       // INTO
    case 0xCF: return row(OPS_NONE, FLOW_FAR_RETURN);      // IRET
    case 0xD0: case 0xD1: case 0xD2: case 0xD3: return row(OPS_MODRM);
    case 0xD4: case 0xD5: return row(OPS_IMM8);            // AAM, AAD
    case 0xD6: case 0xD7: return row(OPS_NONE);            // SALC, XLAT
    case 0xE0: case 0xE1: case 0xE2: case 0xE3: return row(OPS_REL8, FLOW_BRANCH);
    case 0xE4: case 0xE5: case 0xE6: case 0xE7: return row(OPS_IMM8);
    case 0xE8: return row(OPS_REL16, FLOW_CALL);
    case 0xE9: return row(OPS_REL16, FLOW_JUMP);
    case 0xEA: return row(OPS_FAR_POINTER, FLOW_FAR_JUMP);
    case 0xEB: return row(OPS_REL8, FLOW_JUMP);
    case 0xEC: case 0xED: case 0xEE: case 0xEF: return row(OPS_NONE);
    case 0xF0: case 0xF2: case 0xF3: return row(OPS_PREFIX);
    case 0xF1: return row(OPS_NONE, FLOW_INVALID);         // the service trap only in F000h
    case 0xF4: return row(OPS_NONE, FLOW_HALT);
    case 0xF6: case 0xF7: return row(OPS_MODRM_GROUP3);
    case 0xFB: return row(OPS_NONE, FLOW_IRQ_CHECK);       // STI
    case 0xFE: case 0xFF: return row(OPS_MODRM);
    default: return row(OPS_NONE);                          // F5h, F8h-FAh, FCh, FDh, ...
  }
}

// `at` is 16 bits wide, so reading past FFFFh goes on at 0000h; `code` must therefore hold the
// full 65536 bytes.
struct Reader {
  const uint8_t* code;
  uint16_t at;
  uint8_t byte() { return code[at++]; }
  uint16_t word() {
    // The low byte is read in a statement of its own because C++ does not fix the order in which
    // the two operands of | are evaluated, and both reads advance `at`.
    const uint8_t low = byte();
    return uint16_t(low | (byte() << 8));
  }
};

// Must run before any immediate is read, since the displacement lies between the ModR/M byte and
// the immediate. Mod 3 names a register and has no displacement; mod 0 has one only for rm 6, the
// direct address.
void read_modrm(Reader& r, Instruction* out) {
  const uint8_t modrm = r.byte();
  out->has_modrm = 1;
  out->mod = uint8_t(modrm >> 6);
  out->reg = uint8_t((modrm >> 3) & 7);
  out->rm = uint8_t(modrm & 7);
  if (out->mod == 1) {
    // Sign extension makes a 16-bit addition work for negative offsets: FEh becomes FFFEh, which
    // subtracts 2.
    out->disp = uint16_t(int8_t(r.byte()));
    out->has_disp = 1;
  } else if (out->mod == 2 || (out->mod == 0 && out->rm == 6)) {
    out->disp = r.word();
    out->has_disp = 1;
  }
}

}  // namespace

int decode_instruction(const uint8_t* code, uint16_t ip, Instruction* out, int in_bios_segment) {
  *out = Instruction();
  out->ip = ip;
  Reader r{code, ip};
  uint8_t op = r.byte();
  // Up to 15 prefixes, as the bytes of one instruction can hold.
  while (opcode_row(op).operands == OPS_PREFIX) {
    // The count also bounds the loop: offsets wrap, so a segment filled with prefix bytes would
    // otherwise keep it running. `out` was cleared on entry, so `length` is still 0 on this
    // return.
    if (++out->prefix_count > 14) return 0;
    // A later segment prefix replaces an earlier one, and likewise for repeat prefixes; the two
    // kinds are kept independently.
    switch (op) {
      case 0x26: out->seg_override = SEG_ES; break;
      case 0x2E: out->seg_override = SEG_CS; break;
      case 0x36: out->seg_override = SEG_SS; break;
      case 0x3E: out->seg_override = SEG_DS; break;
      case 0xF2: case 0xF3: out->repeat = op; break;
      default: break;  // LOCK
    }
    op = r.byte();
  }
  out->opcode = op;
  const OpcodeRow entry = opcode_row(op);
  out->flow = entry.flow;
  switch (entry.operands) {
    case OPS_NONE: case OPS_PREFIX: break;
    case OPS_MODRM: read_modrm(r, out); break;
    case OPS_MODRM_IMM8: read_modrm(r, out); out->imm = r.byte(); break;
    case OPS_MODRM_IMM8_SX: read_modrm(r, out); out->imm = uint16_t(int8_t(r.byte())); break;
    case OPS_MODRM_IMM16: read_modrm(r, out); out->imm = r.word(); break;
    case OPS_MODRM_GROUP3:
      read_modrm(r, out);
      // TEST is the only member of the group with an immediate. F7h C0h has reg 0, so a word
      // follows and the length is 4; F7h D8h has reg 3 and ends after 2 bytes.
      if (out->reg < 2) out->imm = op == 0xF6 ? r.byte() : r.word();
      break;
    case OPS_IMM8: out->imm = r.byte(); break;
    case OPS_IMM8_SX: out->imm = uint16_t(int8_t(r.byte())); break;
    case OPS_IMM16: out->imm = r.word(); break;
    case OPS_IMM16_IMM8: out->imm = r.word(); out->imm2 = r.byte(); break;
    case OPS_REL8: {
      const int8_t rel = int8_t(r.byte());
      // The displacement counts from the next instruction, and `r.at` is already there because the
      // displacement is the last operand. EBh FEh at 0100h: `at` is 0102h, rel is -2, the target
      // 0100h.
      out->target = uint16_t(r.at + rel);
      break;
    }
    case OPS_REL16: {
      const uint16_t rel = r.word();
      // No sign extension is needed, as the sum is cut to 16 bits: E8h FDh FFh at 0100h gives
      // 0103h + FFFDh = 0100h.
      out->target = uint16_t(r.at + rel);
      break;
    }
    case OPS_FAR_POINTER: out->imm = r.word(); out->imm2 = r.word(); break;
    case OPS_MOFFS16: out->disp = r.word(); out->has_disp = 1; break;
  }
  // The groups whose flow depends on the reg field.
  if (op == 0xFE && out->reg > 1) out->flow = FLOW_INVALID;
  // Reg 0, 1 and 6 (INC, DEC, PUSH) keep the FLOW_NEXT of the table row. The ModR/M byte has been
  // read by now, so `out->reg` is valid here.
  if (op == 0xFF) {
    switch (out->reg) {
      case 2: out->flow = FLOW_INDIRECT_CALL; break;
      case 3: out->flow = FLOW_FAR_CALL; break;
      case 4: out->flow = FLOW_INDIRECT_JUMP; break;
      case 5: out->flow = FLOW_FAR_JUMP; break;
      case 7: out->flow = FLOW_INVALID; break;
      default: break;
    }
  }
  // The table row reads no operand for F1h, so the service number is fetched here, before the
  // length is taken; elsewhere F1h stays a one-byte invalid opcode.
  if (op == 0xF1 && in_bios_segment) {
    out->flow = FLOW_NEXT;  // F1h nn: the service trap
    out->imm = r.byte();
  }
  // The difference is reduced to 16 bits so that it survives a wrap: from FFFEh to 0001h it is 3.
  out->length = uint8_t(uint16_t(r.at - ip));
  return 1;
}
