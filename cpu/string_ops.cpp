// The string instructions MOVS, CMPS, STOS, LODS, SCAS, INS and OUTS with their repeat
// prefixes. The source at SI is in DS or the override segment; the destination at DI is
// always in ES. A repeated instruction runs all its repetitions in one call: no interrupt
// is taken between them, but each adds a cycle so that the run loop sees the time spent.
// Repeated MOVS and STOS whose operands lie wholly in plain RAM below the VGA window or wholly
// in the window, without an offset wrapping in its segment, run as a loop over the array and
// the adapter's accessors (byte runs between RAM and the window through its run accessors),
// with the same result byte for byte and access for access.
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

// Where a run of operands lies: wholly in plain RAM below the VGA window, wholly in the VGA
// window, or elsewhere (an offset wraps in its segment, or the run reaches the ROM area or
// crosses from one to the other).
enum RunPlace : uint8_t { RUN_ELSEWHERE, RUN_PLAIN, RUN_VGA };

struct OperandRun {
  RunPlace place = RUN_ELSEWHERE;
  uint32_t start = 0;  // linear address of the first element
};

// The run of `count` elements of `size` bytes from `offset` on in `segment`, stepping down
// when `down` is set.
OperandRun operand_run(uint16_t segment, uint16_t offset, uint32_t count, int size, int down) {
  OperandRun run;
  const int32_t span = int32_t(count - 1) * size;
  const int32_t low = down ? offset - span : offset;
  const int32_t high = (down ? offset : offset + span) + size - 1;
  if (low < 0 || high > 0xFFFF) return run;
  const uint32_t low_linear = mem_linear(segment, uint16_t(low));
  const uint32_t high_linear = mem_linear(segment, uint16_t(high));
  if (high_linear < VGA_WINDOW_START) {
    run.place = RUN_PLAIN;
  } else if (low_linear >= VGA_WINDOW_START && high_linear < ROM_AREA_START) {
    run.place = RUN_VGA;
  } else {
    return run;
  }
  run.start = mem_linear(segment, offset);
  return run;
}

inline uint8_t run_read(RunPlace place, uint32_t linear) {
  return place == RUN_VGA ? vga_mem_read(linear) : guest_memory[linear];
}

inline void run_write(RunPlace place, uint32_t linear, uint8_t value) {
  if (place == RUN_VGA) {
    vga_mem_write(linear, value);
  } else {
    guest_memory[linear] = value;
  }
}

// REP MOVS and REP STOS (count > 0) whose operands each lie wholly in plain RAM or wholly in
// the VGA window: returns 0, without any effect, when they do not. In plain RAM the loop
// works on the array; a VGA operand goes through the adapter's accessors in the order of the
// steps (a word's two bytes read, low first, before they are written, low first).
int direct_repeat(CpuState& s, int opcode, uint16_t src_seg) {
  const int size = 1 + (opcode & 1);
  const int down = (s.flags & FLAG_DF) != 0;
  const int32_t step = down ? -size : size;
  const uint32_t count = s.cx;
  const int moves = (opcode & 0xFE) == 0xA4;
  if (!moves && (opcode & 0xFE) != 0xAA) return 0;
  const OperandRun dst_run = operand_run(s.es, s.di, count, size, down);
  if (dst_run.place == RUN_ELSEWHERE) return 0;
  OperandRun src_run;
  if (moves) {
    src_run = operand_run(src_seg, s.si, count, size, down);
    if (src_run.place == RUN_ELSEWHERE) return 0;
  }
  uint32_t dst = dst_run.start;
  if (moves && src_run.place == RUN_PLAIN && dst_run.place == RUN_PLAIN) {
    uint32_t src = src_run.start;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t low = guest_memory[src];
      if (size == 2) {
        const uint8_t high = guest_memory[src + 1];
        guest_memory[dst] = low;
        guest_memory[dst + 1] = high;
      } else {
        guest_memory[dst] = low;
      }
      src += step;
      dst += step;
    }
  } else if (moves && size == 1 && src_run.place == RUN_PLAIN) {
    vga_mem_write_run(dst, step, count, guest_memory + src_run.start, step);
  } else if (moves && size == 1 && dst_run.place == RUN_PLAIN) {
    vga_mem_read_run(src_run.start, step, count, guest_memory + dst, step);
  } else if (moves) {
    uint32_t src = src_run.start;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t low = run_read(src_run.place, src);
      if (size == 2) {
        const uint8_t high = run_read(src_run.place, src + 1);
        run_write(dst_run.place, dst, low);
        run_write(dst_run.place, dst + 1, high);
      } else {
        run_write(dst_run.place, dst, low);
      }
      src += step;
      dst += step;
    }
  } else if (size == 1 && dst_run.place == RUN_VGA) {
    const uint8_t value = uint8_t(s.ax);
    vga_mem_write_run(dst, step, count, &value, 0);
  } else {
    const uint8_t low = uint8_t(s.ax);
    const uint8_t high = uint8_t(s.ax >> 8);
    for (uint32_t i = 0; i < count; ++i) {
      run_write(dst_run.place, dst, low);
      if (size == 2) run_write(dst_run.place, dst + 1, high);
      dst += step;
    }
  }
  if (moves) s.si = uint16_t(s.si + int32_t(count) * step);
  s.di = uint16_t(s.di + int32_t(count) * step);
  s.cx = 0;
  s.cycles += count;
  return 1;
}

}  // namespace

void cpu_string_op(CpuState& s, int opcode, int seg_override, int repeat) {
  const uint16_t src_seg = seg_override < 0 ? s.ds : cpu_sreg(s, seg_override);
  const int wide = opcode & 1;
  if (repeat != 0xF2 && repeat != 0xF3) {
    string_step(s, opcode, src_seg, wide);
    return;
  }
  if (s.cx != 0 && direct_repeat(s, opcode, src_seg)) return;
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
