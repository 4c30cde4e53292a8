// The steps the routines that walk the view's cells in the tile ring share (the see-through
// refresh, the animation step, the ring row drawer, the level-start fill); the tile
// routines keep their registers with the game's usual nine saves (game/register_keep.h).
#pragma once

#include "cpu/block.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/register_keep.h"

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

// ---- the walk over the view's cells of the see-through refresh and the animation step ----
// Both walk the view row by row (a row a pass of the block at `row_ip`), 20 cells a row,
// DI the cell's ring address, DX its ring column, SI its map offset, CL the cells left in
// the row and CH the rows left; a cell they redraw goes through draw_tile, after which
// DI is stepped back by 2. The refresh also steps `backdrop_cursor` along.
struct ViewWalk {
  void (*cells)(CpuState&) = nullptr;  // the walk from the current cell on
  uint16_t row_ip = 0;                 // the block of a row's start
  int backdrop = 0;                    // 1: `backdrop_cursor` stepped with the cells
};

// pop bp ... pop ax / ret
inline void leave_view_walk(CpuState& s) {
  s.cycles += 10;
  pop_nine_bp_last(s);
  ret_near(s);
}

// The step past a cell: the ring column, (the backdrop cursor,) the cell and map offsets;
// at a row's end the next row's pass, or the end.
//   inc dx / cmp dx, 20 / jne / sub di, 40 / xor dx, dx / (add word [backdrop_cursor], 2)
//   inc di / inc di / inc si / dec cl / jnz (cells)
//   (add word [backdrop_cursor], 258h) / add di, 280h / add si, 0ECh / dec ch / jnz (row)
inline void view_walk_next_cell(CpuState& s, const ViewWalk& walk) {
  step_ring_column(s);
  if (walk.backdrop) {
    s.cycles += 1;
    mem_write_word(s.ds, BACKDROP_CURSOR, add16(s, mem_read_word(s.ds, BACKDROP_CURSOR), 2));
  }
  s.cycles += 5;
  s.di = inc16(s, s.di);
  s.di = inc16(s, s.di);
  s.si = inc16(s, s.si);
  set_lo(s.cx, dec8(s, lo(s.cx)));
  if (cond(s, CC_NE)) {
    walk.cells(s);
    return;
  }
  if (walk.backdrop) {
    s.cycles += 1;
    mem_write_word(s.ds, BACKDROP_CURSOR,
                   add16(s, mem_read_word(s.ds, BACKDROP_CURSOR), BACKDROP_NEXT_CELL_ROW));
  }
  s.cycles += 4;
  s.di = add16(s, s.di, RING_ROW_BYTES);
  s.si = add16(s, s.si, MAP_NEXT_VIEW_ROW);
  set_hi(s.cx, dec8(s, hi(s.cx)));
  if (cond(s, CC_NE)) {
    s.ip = walk.row_ip;  // one row of the view a pass
    return;
  }
  leave_view_walk(s);
}

// A row's start: mov dx, [ring_col] / mov cl, 20, then the cells.
inline void view_walk_row(CpuState& s, const ViewWalk& walk) {
  s.cycles += 2;
  s.dx = mem_read_word(s.ds, RING_COL);
  set_lo(s.cx, RING_COLUMNS);
  walk.cells(s);
}

// Back from draw_tile: dec di / dec di, then the step past the cell.
inline void view_walk_after_tile(CpuState& s, const ViewWalk& walk) {
  s.cycles += 2;
  s.di = dec16(s, s.di);
  s.di = dec16(s, s.di);
  view_walk_next_cell(s, walk);
}
