// Static decoding of one instruction of the 8086 with the 80186 additions: its prefixes,
// opcode, ModR/M fields, displacement and immediates, its length, and how it passes control
// on. The interpreter decodes as it executes; this decoder reads code without executing it,
// for the tools that turn the game's listings into translated blocks. Both follow the same
// opcode map (the interpreter's row table), and a test holds them to the same lengths.
#pragma once

#include <cstdint>

// How an instruction passes control on.
enum FlowKind : int {
  FLOW_NEXT = 0,        // to the next instruction
  FLOW_JUMP,            // JMP rel8/rel16: to `target` only
  FLOW_BRANCH,          // Jcc, LOOP, LOOPZ, LOOPNZ, JCXZ: to `target` or the next instruction
  FLOW_CALL,            // CALL rel16: to `target`, returning to the next instruction
  FLOW_RETURN,          // RET, RET imm16
  FLOW_FAR_RETURN,      // RETF, RETF imm16, IRET
  FLOW_INDIRECT_JUMP,   // JMP r/m16: to a word read at run time
  FLOW_INDIRECT_CALL,   // CALL r/m16
  FLOW_FAR_JUMP,        // JMP ptr16:16, JMP m16:16
  FLOW_FAR_CALL,        // CALL ptr16:16, CALL m16:16
  FLOW_INTERRUPT,       // INT n, INT 3, INTO: through the vector table, back to the next one
  FLOW_IRQ_CHECK,       // STI, POPF: to the next instruction, but an interrupt may be due
  FLOW_HALT,            // HLT: sleeps until an interrupt
  FLOW_INVALID,         // an opcode that raises the invalid-opcode interrupt
};

struct Instruction {
  uint16_t ip = 0;          // the first byte, prefixes included
  uint8_t length = 0;       // bytes, prefixes included
  int seg_override = -1;    // SEG_ES ... SEG_DS of the last segment prefix, or -1
  int repeat = 0;           // F2h or F3h of the last repeat prefix, or 0
  int prefix_count = 0;     // segment, repeat and LOCK prefixes
  uint8_t opcode = 0;       // the byte after the prefixes
  int has_modrm = 0;
  uint8_t mod = 0, reg = 0, rm = 0;
  uint16_t disp = 0;        // ModR/M displacement (sign-extended for mod 1) or moffs16
  int has_disp = 0;
  uint16_t imm = 0;         // immediate (sign-extended where the instruction extends it)
  uint16_t imm2 = 0;        // the second immediate: a far pointer's segment, ENTER's level
  uint16_t target = 0;      // the target of a relative transfer
  FlowKind flow = FLOW_NEXT;
};

// Decodes the instruction at `ip` of a 64 KB segment (`code` holds all 65536 bytes; offsets
// wrap as the processor's IP does). `in_bios_segment` makes F1h the service trap it is in
// segment F000h. Returns 1, or 0 for a byte sequence no instruction starts with (more than
// 15 prefix bytes): then `out->length` is 0.
int decode_instruction(const uint8_t* code, uint16_t ip, Instruction* out,
                       int in_bios_segment = 0);

// 1 when the transfer ends a basic block: every flow kind but FLOW_NEXT.
inline int flow_ends_block(FlowKind flow) { return flow != FLOW_NEXT; }

// The port instructions: IN and OUT with the port as an immediate byte (E4h-E7h) or in DX
// (ECh-EFh), and the 80186's INS and OUTS (6Ch-6Fh).
enum PortOpcode : uint8_t {
  OP_IN_IMM_FIRST = 0xE4,   // IN AL/AX, imm8; OUT imm8, AL/AX
  OP_OUT_IMM_LAST = 0xE7,
  OP_IN_DX_FIRST = 0xEC,    // IN AL/AX, DX; OUT DX, AL/AX
  OP_OUT_DX_LAST = 0xEF,
  OP_INS_FIRST = 0x6C,      // INSB, INSW, OUTSB, OUTSW
  OP_OUTS_LAST = 0x6F,
};
inline int is_port_access(const Instruction& insn) {
  const uint8_t op = insn.opcode;
  return (op >= OP_IN_IMM_FIRST && op <= OP_OUT_IMM_LAST) || (op >= OP_IN_DX_FIRST && op <= OP_OUT_DX_LAST) ||
         (op >= OP_INS_FIRST && op <= OP_OUTS_LAST);
}

// 1 when the instruction ends a translated block: a transfer, or a port access. The game's
// own blocks end after every IN and OUT, whatever follows, so the run loop sees at once what
// the device did (an interrupt raised or acknowledged, the slice ended by an event).
inline int ends_translated_block(const Instruction& insn) {
  return flow_ends_block(insn.flow) || is_port_access(insn);
}
