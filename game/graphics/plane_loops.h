// The plane-by-plane loops of the graphics routines that draw small planar bitmaps: the
// sequencer's map mask selected once, then one plane after the other, plane 0 first, the
// mask shifted left until it passes plane 3. The bitmap's planes follow each other in the
// source, one line of it after the other; on the screen lines are 40 bytes apart.
#pragma once

#include "cpu/block.h"
#include "game/graphics/vga_registers.h"

// mov dx, 3C4h / mov al, 02h / out dx, al / inc dx / mov al, 01h: the map mask register
// selected at the sequencer, DX at its data port, plane 0's mask in AL (5 instructions;
// the caller counts them).
inline void select_map_mask(CpuState& s) {
  s.dx = VGA_SEQUENCER_INDEX;
  set_lo(s.ax, SEQ_MAP_MASK);
  out8(s.dx, lo(s.ax));
  s.dx = inc16(s, s.dx);
  set_lo(s.ax, PLANE_0);
}

// shl al, 1 / cmp al, 10h: 1 while a plane is left (the JB that follows is taken).
inline int next_plane(CpuState& s) {
  set_lo(s.ax, shl8(s, lo(s.ax), 1));
  cmp8(s, lo(s.ax), PAST_LAST_PLANE);
  return cond(s, CC_B);
}

// The map mask selected, then for each plane:
//   out dx, al / push di / mov cx, lines
//   movsb (or movsw) / add di, 40 - width / loop
//   pop di / shl al, 1 / cmp al, 10h / jb
// DS:SI (advancing through the bitmap) to ES:DI, `wide` 0 for 8 pixels a line (MOVSB),
// 1 for 16 (MOVSW).
inline void copy_planes(CpuState& s, uint16_t lines, int wide) {
  s.cycles += 5;
  select_map_mask(s);
  do {
    s.cycles += 3;
    out8(s.dx, lo(s.ax));
    push(s, s.di);
    s.cx = lines;
    do {
      s.cycles += 3;
      if (wide) {
        movsw(s);
      } else {
        movsb(s);
      }
      s.di = add16(s, s.di, uint16_t(BYTES_PER_LINE - 1 - wide));
    } while (loop(s));
    s.cycles += 4;
    s.di = pop(s);
  } while (next_plane(s));
}
