// The two instruction runs the palette loads share: the offset of the level's palette
// looked up in `level_palette_table`, and the BIOS call that loads 16 DAC colours.
#pragma once

#include "cpu/block.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"

constexpr uint16_t DAC16_COLOURS = 16;

// mov bl, [level_number] / xor bh, bh / shl bx, 1 / mov dx, [bx + level_palette_table]
// (DS = data segment; 4 instructions).
inline void level_palette_to_dx(CpuState& s) {
  set_lo(s.bx, mem_read_byte(s.ds, LEVEL_NUMBER));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  s.bx = shl16(s, s.bx, 1);
  s.dx = mem_read_word(s.ds, uint16_t(s.bx + LEVEL_PALETTE_TABLE));
}

// mov ax, 1012h / xor bx, bx / mov cx, 16 / int 10h: DAC colours 0-15 from ES:DX; the
// BIOS returns to `return_ip` (4 instructions; the block ends here).
inline void bios_load_dac16(CpuState& s, uint16_t return_ip) {
  s.ax = VIDEO_SET_DAC_BLOCK;
  s.bx = xor16(s, s.bx, s.bx);
  s.cx = DAC16_COLOURS;
  int_n(s, VIDEO_INTERRUPT, return_ip);
}
