// The steps the two masked cell drawers share (draw_tile_core's masked tiles and
// draw_foreground_tile): a mask word exchanged with the two bytes of a cell line (the
// read loads the latches, the write goes through the AND function), the graphics
// controller back to replace with the read-map-select and map-mask indexes left selected,
// and the plane loop that ORs one plane at a time, BL its map mask and BH its number.
// Rain uses the exchange for its single bytes.
#pragma once

#include "cpu/block.h"
#include "game/graphics/vga_registers.h"

constexpr uint8_t ROTATE_NONE_AND = 0x08;  // write mode 0: data AND latches
constexpr uint8_t PLANES = 4;

// xchg r8, [es:at]: the old byte comes back.
inline uint8_t exchange_video_byte(CpuState& s, uint16_t at, uint8_t value) {
  const uint8_t old = mem_read_byte(s.es, at);
  mem_write_byte(s.es, at, value);
  return old;
}

// xchg al, [es:at] / xchg ah, [es:at + 1] (2 instructions, counted by the caller).
inline void exchange_mask_word(CpuState& s, uint16_t at) {
  set_lo(s.ax, exchange_video_byte(s, at, lo(s.ax)));
  set_hi(s.ax, exchange_video_byte(s, uint16_t(at + 1), hi(s.ax)));
}

// mov ax, 0003h / out dx, ax / mov al, 04h / out dx, al / mov dx, 3C4h / mov al, 02h
// out dx, al (DX = 3CEh before; 7 instructions, counted by the caller).
inline void replace_and_select_plane_indexes(CpuState& s) {
  s.ax = index_and_value(GC_DATA_ROTATE, ROTATE_NONE_REPLACE);
  out16(s.dx, s.ax);
  set_lo(s.ax, GC_READ_MAP_SELECT);
  out8(s.dx, lo(s.ax));
  s.dx = VGA_SEQUENCER_INDEX;
  set_lo(s.ax, SEQ_MAP_MASK);
  out8(s.dx, lo(s.ax));
}

// mov al, bl / mov dx, 3C5h / out dx, al / mov al, bh / mov dl, 0CFh / out dx, al: plane
// BH written (map mask BL) and read (6 instructions, counted by the caller).
inline void select_plane_bx(CpuState& s) {
  set_lo(s.ax, lo(s.bx));
  s.dx = VGA_SEQUENCER_DATA;
  out8(s.dx, lo(s.ax));
  set_lo(s.ax, hi(s.bx));
  set_lo(s.dx, uint8_t(VGA_GRAPHICS_INDEX + 1));
  out8(s.dx, lo(s.ax));
}

// shl bl, 1 / inc bh / cmp bh, 4: 1 while a plane is left (the JB that follows is taken;
// 3 instructions, counted by the caller).
inline int next_plane_bx(CpuState& s) {
  set_lo(s.bx, shl8(s, lo(s.bx), 1));
  set_hi(s.bx, inc8(s, hi(s.bx)));
  cmp8(s, hi(s.bx), PLANES);
  return cond(s, CC_B);
}
