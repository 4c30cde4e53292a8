// The string instructions MOVS, CMPS, STOS, LODS, SCAS, INS and OUTS with their repeat
// prefixes. The source at SI is in DS or the override segment; the destination at DI is
// always in ES. A repeated instruction runs all its repetitions in one call: no interrupt
// is taken between them, but each adds a cycle so that the run loop sees the time spent.
#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/ports.h"

namespace {

// One operation of the instruction; only CMPS and SCAS change flags.
inline void string_step(CpuState& s, int opcode, uint16_t src_seg, int wide) {
  const uint16_t step = uint16_t((s.flags & FLAG_DF) ? -(1 + wide) : (1 + wide));
  switch (opcode & 0xFE) {
    case 0xA4:  // MOVS
      if (wide) {
        mem_write_word(s.es, s.di, mem_read_word(src_seg, s.si));
      } else {
        mem_write_byte(s.es, s.di, mem_read_byte(src_seg, s.si));
      }
      s.si = uint16_t(s.si + step);
      s.di = uint16_t(s.di + step);
      break;
    case 0xA6: {  // CMPS: flags of [src:SI] - [ES:DI]
      uint32_t a = wide ? mem_read_word(src_seg, s.si) : mem_read_byte(src_seg, s.si);
      uint32_t b = wide ? mem_read_word(s.es, s.di) : mem_read_byte(s.es, s.di);
      cpu_alu(s, 7, a, b, wide);
      s.si = uint16_t(s.si + step);
      s.di = uint16_t(s.di + step);
      break;
    }
    case 0xAA:  // STOS
      if (wide) {
        mem_write_word(s.es, s.di, s.ax);
      } else {
        mem_write_byte(s.es, s.di, uint8_t(s.ax));
      }
      s.di = uint16_t(s.di + step);
      break;
    case 0xAC:  // LODS
      if (wide) {
        s.ax = mem_read_word(src_seg, s.si);
      } else {
        s.ax = uint16_t((s.ax & 0xFF00) | mem_read_byte(src_seg, s.si));
      }
      s.si = uint16_t(s.si + step);
      break;
    case 0xAE: {  // SCAS: flags of AL/AX - [ES:DI]
      uint32_t b = wide ? mem_read_word(s.es, s.di) : mem_read_byte(s.es, s.di);
      cpu_alu(s, 7, wide ? s.ax : (s.ax & 0xFF), b, wide);
      s.di = uint16_t(s.di + step);
      break;
    }
    case 0x6C:  // INS: port DX (and DX + 1 for the high byte) to ES:DI
      mem_write_byte(s.es, s.di, io_port_in(s.dx));
      if (wide) mem_write_byte(s.es, uint16_t(s.di + 1), io_port_in(uint16_t(s.dx + 1)));
      s.di = uint16_t(s.di + step);
      break;
    default:  // OUTS (6Eh, 6Fh and any other byte): src:SI to port DX (and DX + 1)
      io_port_out(s.dx, mem_read_byte(src_seg, s.si));
      if (wide) io_port_out(uint16_t(s.dx + 1), mem_read_byte(src_seg, uint16_t(s.si + 1)));
      s.si = uint16_t(s.si + step);
      break;
  }
}

}  // namespace

void cpu_string_op(CpuState& s, int opcode, int seg_override, int repeat) {
  const uint16_t src_seg = seg_override < 0 ? s.ds : cpu_sreg(s, seg_override);
  const int wide = opcode & 1;
  if (repeat != 0xF2 && repeat != 0xF3) {
    string_step(s, opcode, src_seg, wide);
    return;
  }
  // CMPS and SCAS end a REPE run on ZF clear and a REPNE run on ZF set.
  const int compares = (opcode & 0xFE) == 0xA6 || (opcode & 0xFE) == 0xAE;
  const uint16_t stop_zf = repeat == 0xF3 ? 0 : FLAG_ZF;
  while (s.cx != 0) {
    string_step(s, opcode, src_seg, wide);
    s.cycles += 1;
    s.cx = uint16_t(s.cx - 1);
    if (compares && (s.flags & FLAG_ZF) == stop_zf) break;
  }
}
