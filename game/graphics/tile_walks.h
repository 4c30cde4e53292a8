// The steps the routines that walk the view's cells in the tile ring share (the see-through
// refresh, the animation step, the ring row drawer, the level-start fill); the tile
// routines keep their registers with the game's usual nine saves (game/register_keep.h).
#pragma once

#include "cpu/block.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/register_keep.h"

// Page lines 0-175 show the playfield; the status bar lies below.
constexpr uint16_t PLAYFIELD_LINES = 176;

// From the end of a view row of the map (20 tiles on) to the start of the next map row.
constexpr uint16_t MAP_NEXT_VIEW_ROW = 0x0100 - RING_COLUMNS;  // 0ECh
// From the end of a row of 20 backdrop cells (40 bytes on) to the next row of cells.
constexpr uint16_t BACKDROP_NEXT_CELL_ROW = RING_ROW_BYTES - BYTES_PER_LINE;  // 258h

// cmp di, 5D40h / jb / sub di, 1E00h: a cell address past the ring's end comes back to
// its top (the vertical wrap).
inline void wrap_ring_cell(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.di, TILE_RING_END);
  if (cond(s, CC_B)) return;
  s.cycles += 1;
  s.di = sub16(s, s.di, TILE_RING_SIZE);
}

// inc dx / cmp dx, 20 / jne / sub di, 40 / xor dx, dx: DX the ring column of the next
// cell; past column 19 the walk goes on at column 0 of the same ring row (the horizontal
// wrap).
inline void step_ring_column(CpuState& s) {
  s.cycles += 3;
  s.dx = inc16(s, s.dx);
  cmp16(s, s.dx, RING_COLUMNS);
  if (cond(s, CC_NE)) return;
  s.cycles += 2;
  s.di = sub16(s, s.di, BYTES_PER_LINE);
  s.dx = xor16(s, s.dx, s.dx);
}

// mov ah, [camera_y] / mov al, [camera_x]: the map offset of view cell (0, 0) (DS = data
// segment; 2 instructions, counted by the caller).
inline void view_map_offset(CpuState& s) {
  set_hi(s.ax, mem_read_byte(s.ds, CAMERA_Y));
  set_lo(s.ax, mem_read_byte(s.ds, CAMERA_X));
}
