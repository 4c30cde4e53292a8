// Scrolling the playfield over the tile map: vertically by lines (the fine offset below
// `camera_y`), horizontally by whole 16-pixel columns. Whenever a map row or column comes
// into view it is drawn into the ring cells the leaving one gave up, so a scroll draws at
// most 20 or 12 cells and nothing is moved in memory; the ring indices keep `ring_row` =
// `camera_y` mod 12 and `ring_col` = `camera_x` mod 20. A refused scroll returns CF set and
// changes nothing.
//
// scroll_up_pixels (3363): DL lines; CF set: refused; all but BX kept; DS = data segment.
//   3363  push ax / push cx / push dx / push di / mov ax, 0B0Fh / mov ds, ax
//         cmp word [camera_y], 0 / jne 3376 / stc / jmp 33A8
//   3376  inc byte [vertical_scroll_flag] / sub [fine_scroll_y], dl / jns 33A7
//         add byte [fine_scroll_y], 16 / dec word [camera_y] / dec word [ring_row]
//         jns 3395 / mov word [ring_row], 11
//   3395  mov ax, [ring_col] / call compute_ring_origin
//   339B  mov ah, [camera_y] / mov al, [camera_x] / xor di, di / call draw_ring_tile_row
//   33A7  clc
//   33A8  pop di / pop dx / pop cx / pop ax / ret
//
// scroll_down_pixels (33AD): as scroll_up_pixels; stops with the last map rows in view.
//   33AD  push ax / push cx / push dx / push di / mov ax, 0B0Fh / mov ds, ax
//         mov cl, [map_rows] / xor ch, ch / sub cx, 11 / cmp [camera_y], cx / cmc
//         jc 340E                                            ; at the bottom: refused
//         inc byte [vertical_scroll_flag] / add [fine_scroll_y], dl
//         cmp byte [fine_scroll_y], 16 / jb 340D / sub byte [fine_scroll_y], 16
//         inc word [camera_y] / cmp [camera_y], cx / jb 33E9 / mov byte [fine_scroll_y], 0
//   33E9  mov ax, [ring_row] / inc ax / cmp ax, 12 / jb 33F4 / xor ax, ax
//   33F4  mov [ring_row], ax / mov ax, [ring_col] / call compute_ring_origin
//   33FD  mov ah, [camera_y] / mov al, [camera_x] / add ax, 0B00h / mov di, 1B80h
//         call draw_ring_tile_row                            ; map row camera_y + 11
//   340D  clc
//   340E  pop di / pop dx / pop cx / pop ax / ret
//
// scroll_left_tile (3414) and scroll_right_tile (3435): CF set: refused; AX, CX, DX, DI, ES
// kept; DS = data segment.
//   3414  push ax / push cx / push dx / push di / mov ax, 0B0Fh / mov ds, ax / xor di, di
//         mov ax, [ring_col] / cmp [camera_x], di / je 3459 / dec word [camera_x]
//         dec ax / jns 346E / mov ax, 19 / jmp 346E
//   3435  push ax / push cx / push dx / push di / mov ax, 0B0Fh / mov ds, ax
//         mov ax, [player_x] / mov cl, 4 / sar ax, cl / sub ax, 20
//         mov cx, [right_scroll_limit] / cmp cx, ax / jge 3453 / mov cx, 236
//   3453  cmp [camera_x], cx / jb 345C
//   3459  stc / jmp 3481
//   345C  mov di, 19 / inc word [camera_x] / mov ax, [ring_col] / inc ax / cmp ax, 20
//         jb 346E / xor ax, ax
//   346E  mov [ring_col], ax / call compute_ring_origin
//   3474  mov ah, [camera_y] / mov al, [camera_x] / add ax, di / call draw_ring_tile_column
//   3480  clc
//   3481  pop di / pop dx / pop cx / pop ax / ret
//
// draw_ring_tile_row (348D): AX map offset of the row's first tile, DI its cell relative
// to `ring_origin` (0 or 1B80h), DS data segment; all but BX kept. A cell a call.
//   348D  push ax / push cx / push dx / push di / push si / push ds / push es / push bp
//         mov bx, di / add bx, 7E80h / mov [backdrop_cursor], bx / push ds / pop es
//         call set_write_mode1
//   34A4  mov si, ax / add di, [ring_origin] / mov dx, [ring_col] / mov ds, [map_segment]
//         mov cx, 20
//   34B5  cmp di, 5D40h / jb 34BF / sub di, 1E00h
//   34BF  lodsb / mov bl, al / xor bh, bh
//         mov ah, [es:bx + animated_tile_flags] / or [es:animated_tiles_present], ah
//         mov ah, [es:bx + tile_attribute_table] / or [es:view_attribute_bits], ah
//         mov ah, [es:bx + tile_class_table] / or [es:transparent_tiles_present], ah
//         push es / mov bx, 0A000h / mov es, bx / call draw_tile_core
//   34EB  pop es / add word [es:backdrop_cursor], 2
//         inc dx / cmp dx, 20 / jne 34FD / sub di, 40 / xor dx, dx
//   34FD  loop 34B5
//         pop bp / pop es / pop ds / pop si / pop di / pop dx / pop cx / pop ax / ret
//
// draw_ring_tile_column (350C): AX map offset of the column's top tile, DI view column (0
// or 19), DS data segment; DS, ES kept. The backdrop cursor steps 40h a cell, not a cell
// row: the game's own slip, which the next see-through refresh covers.
//   350C  push ds / push es / mov bx, di / add bx, 7E80h / mov [backdrop_cursor], bx
//         push ds / pop es / call set_write_mode1
//   351D  mov si, ax / mov ax, di / add ax, [ring_col] / shl di, 1 / add di, [ring_origin]
//         cmp ax, 20 / jb 3533 / sub di, 40
//   3533  mov ds, [map_segment] / mov cx, 12
//   353A  cmp di, 5D40h / jb 3544 / sub di, 1E00h
//   3544  lodsb / (the three view flags as in the row drawer)
//         push es / mov bx, 0A000h / mov es, bx / call draw_tile_core
//   3570  pop es / add word [es:backdrop_cursor], 40h / add si, 0FFh / add di, 27Eh
//         loop 353A
//         pop es / pop ds / ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/tile_walks.h"
#include "game/memory_picture.h"

namespace {

constexpr uint8_t FINE_LINES = 16;
constexpr uint16_t VIEW_ROWS_ABOVE_BOTTOM = 11;  // map rows - 11: the lowest camera_y
constexpr uint16_t LAST_RING_ROW = RING_ROWS - 1;
constexpr uint16_t LAST_RING_COLUMN = RING_COLUMNS - 1;
constexpr uint16_t BOTTOM_VIEW_ROW_MAP = 0x0B00;    // 11 map rows down
constexpr uint16_t BOTTOM_VIEW_ROW_CELL = 0x1B80;   // 11 ring rows down
constexpr uint16_t RIGHT_VIEW_COLUMN = RING_COLUMNS - 1;
constexpr uint8_t TILE_SHIFT = 4;
constexpr uint16_t PLAYER_LOOK_AHEAD = 20;
constexpr uint16_t LAST_CAMERA_X = 0x0100 - RING_COLUMNS;  // 236
constexpr uint16_t COLUMN_BACKDROP_STEP = 0x40;
constexpr uint16_t MAP_NEXT_ROW_AFTER_BYTE = 0x00FF;
constexpr uint16_t RING_NEXT_ROW_AFTER_CELL = RING_ROW_BYTES - 2;  // 27Eh

// Block IPs inside the routines.
constexpr uint16_t UP_AFTER_ORIGIN = 0x339B;
constexpr uint16_t UP_AFTER_ROW = 0x33A7;
constexpr uint16_t DOWN_AFTER_ORIGIN = 0x33FD;
constexpr uint16_t DOWN_AFTER_ROW = 0x340D;
constexpr uint16_t SIDEWAYS_AFTER_ORIGIN = 0x3474;
constexpr uint16_t SIDEWAYS_AFTER_COLUMN = 0x3480;
constexpr uint16_t ROW_AFTER_MODE1 = 0x34A4;
constexpr uint16_t ROW_AFTER_TILE = 0x34EB;
constexpr uint16_t COLUMN_AFTER_MODE1 = 0x351D;
constexpr uint16_t COLUMN_AFTER_TILE = 0x3570;

// push ax / push cx / push dx / push di / mov ax, 0B0Fh / mov ds, ax
void enter_scroll(CpuState& s) {
  s.cycles += 6;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.di);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
}

// pop di / pop dx / pop cx / pop ax / ret
void leave_scroll(CpuState& s) {
  s.cycles += 5;
  s.di = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
  ret_near(s);
}

// stc / jmp: refused.
void refuse_scroll(CpuState& s) {
  s.cycles += 2;
  stc(s);
  leave_scroll(s);
}

// clc, then leave: done.
void scroll_done(CpuState& s) {
  s.cycles += 1;
  clc(s);
  leave_scroll(s);
}

// 33A7, 340D, 3480: back from the drawer: clc and leave.
int block_scroll_done(CpuState& s) {
  scroll_done(s);
  return 1;
}

// ---- scroll_up_pixels ----

int block_3363(CpuState& s) {
  enter_scroll(s);
  s.cycles += 2;
  cmp16(s, mem_read_word(s.ds, CAMERA_Y), 0);
  if (!cond(s, CC_NE)) {
    refuse_scroll(s);
    return 1;
  }
  s.cycles += 3;
  mem_write_byte(s.ds, VERTICAL_SCROLL_FLAG, inc8(s, mem_read_byte(s.ds, VERTICAL_SCROLL_FLAG)));
  mem_write_byte(s.ds, FINE_SCROLL_Y, sub8(s, mem_read_byte(s.ds, FINE_SCROLL_Y), lo(s.dx)));
  if (!cond(s, CC_S)) {
    scroll_done(s);
    return 1;
  }
  s.cycles += 4;
  mem_write_byte(s.ds, FINE_SCROLL_Y, add8(s, mem_read_byte(s.ds, FINE_SCROLL_Y), FINE_LINES));
  mem_write_word(s.ds, CAMERA_Y, dec16(s, mem_read_word(s.ds, CAMERA_Y)));
  mem_write_word(s.ds, RING_ROW, dec16(s, mem_read_word(s.ds, RING_ROW)));
  if (cond(s, CC_S)) {
    s.cycles += 1;
    mem_write_word(s.ds, RING_ROW, LAST_RING_ROW);
  }
  // 3395
  s.cycles += 2;
  s.ax = mem_read_word(s.ds, RING_COL);
  call_near(s, COMPUTE_RING_ORIGIN, UP_AFTER_ORIGIN);
  return 1;
}

int block_339b(CpuState& s) {
  s.cycles += 4;
  view_map_offset(s);
  s.di = xor16(s, s.di, s.di);
  call_near(s, DRAW_RING_TILE_ROW, UP_AFTER_ROW);
  return 1;
}

// ---- scroll_down_pixels ----

int block_33ad(CpuState& s) {
  enter_scroll(s);
  s.cycles += 6;
  set_lo(s.cx, mem_read_byte(s.ds, MAP_ROWS));
  set_hi(s.cx, xor8(s, hi(s.cx), hi(s.cx)));
  s.cx = sub16(s, s.cx, VIEW_ROWS_ABOVE_BOTTOM);
  cmp16(s, mem_read_word(s.ds, CAMERA_Y), s.cx);
  cmc(s);
  if (cond(s, CC_C)) {
    leave_scroll(s);
    return 1;
  }
  s.cycles += 4;
  mem_write_byte(s.ds, VERTICAL_SCROLL_FLAG, inc8(s, mem_read_byte(s.ds, VERTICAL_SCROLL_FLAG)));
  mem_write_byte(s.ds, FINE_SCROLL_Y, add8(s, mem_read_byte(s.ds, FINE_SCROLL_Y), lo(s.dx)));
  cmp8(s, mem_read_byte(s.ds, FINE_SCROLL_Y), FINE_LINES);
  if (cond(s, CC_B)) {
    scroll_done(s);
    return 1;
  }
  s.cycles += 4;
  mem_write_byte(s.ds, FINE_SCROLL_Y, sub8(s, mem_read_byte(s.ds, FINE_SCROLL_Y), FINE_LINES));
  mem_write_word(s.ds, CAMERA_Y, inc16(s, mem_read_word(s.ds, CAMERA_Y)));
  cmp16(s, mem_read_word(s.ds, CAMERA_Y), s.cx);
  if (!cond(s, CC_B)) {
    // The last map rows are in view: the view stops on them.
    s.cycles += 1;
    mem_write_byte(s.ds, FINE_SCROLL_Y, 0);
  }
  // 33E9
  s.cycles += 4;
  s.ax = mem_read_word(s.ds, RING_ROW);
  s.ax = inc16(s, s.ax);
  cmp16(s, s.ax, RING_ROWS);
  if (!cond(s, CC_B)) {
    s.cycles += 1;
    s.ax = xor16(s, s.ax, s.ax);
  }
  s.cycles += 3;
  mem_write_word(s.ds, RING_ROW, s.ax);
  s.ax = mem_read_word(s.ds, RING_COL);
  call_near(s, COMPUTE_RING_ORIGIN, DOWN_AFTER_ORIGIN);
  return 1;
}

int block_33fd(CpuState& s) {
  s.cycles += 5;
  view_map_offset(s);
  s.ax = add16(s, s.ax, BOTTOM_VIEW_ROW_MAP);
  s.di = BOTTOM_VIEW_ROW_CELL;
  call_near(s, DRAW_RING_TILE_ROW, DOWN_AFTER_ROW);
  return 1;
}

// ---- scroll_left_tile, scroll_right_tile ----

// 346E: the common tail: the new ring column stored, the origin from it.
void store_ring_col(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, RING_COL, s.ax);
  call_near(s, COMPUTE_RING_ORIGIN, SIDEWAYS_AFTER_ORIGIN);
}

int block_3414(CpuState& s) {
  enter_scroll(s);
  s.cycles += 4;
  s.di = xor16(s, s.di, s.di);
  s.ax = mem_read_word(s.ds, RING_COL);
  cmp16(s, mem_read_word(s.ds, CAMERA_X), s.di);
  if (cond(s, CC_E)) {
    refuse_scroll(s);
    return 1;
  }
  s.cycles += 3;
  mem_write_word(s.ds, CAMERA_X, dec16(s, mem_read_word(s.ds, CAMERA_X)));
  s.ax = dec16(s, s.ax);
  if (cond(s, CC_S)) {
    s.cycles += 2;
    s.ax = LAST_RING_COLUMN;
  }
  store_ring_col(s);
  return 1;
}

int block_3435(CpuState& s) {
  enter_scroll(s);
  s.cycles += 7;
  s.ax = mem_read_word(s.ds, PLAYER_X);
  set_lo(s.cx, TILE_SHIFT);
  s.ax = sar16(s, s.ax, lo(s.cx));
  s.ax = sub16(s, s.ax, PLAYER_LOOK_AHEAD);
  s.cx = mem_read_word(s.ds, RIGHT_SCROLL_LIMIT);
  cmp16(s, s.cx, s.ax);
  if (!cond(s, CC_GE)) {
    // The player stands more than 20 columns past the limit: the map's last screen.
    s.cycles += 1;
    s.cx = LAST_CAMERA_X;
  }
  // 3453
  s.cycles += 2;
  cmp16(s, mem_read_word(s.ds, CAMERA_X), s.cx);
  if (!cond(s, CC_B)) {
    refuse_scroll(s);
    return 1;
  }
  s.cycles += 6;
  s.di = RIGHT_VIEW_COLUMN;
  mem_write_word(s.ds, CAMERA_X, inc16(s, mem_read_word(s.ds, CAMERA_X)));
  s.ax = mem_read_word(s.ds, RING_COL);
  s.ax = inc16(s, s.ax);
  cmp16(s, s.ax, RING_COLUMNS);
  if (!cond(s, CC_B)) {
    s.cycles += 1;
    s.ax = xor16(s, s.ax, s.ax);
  }
  store_ring_col(s);
  return 1;
}

int block_3474(CpuState& s) {
  s.cycles += 4;
  view_map_offset(s);
  s.ax = add16(s, s.ax, s.di);
  call_near(s, DRAW_RING_TILE_COLUMN, SIDEWAYS_AFTER_COLUMN);
  return 1;
}

// ---- the ring drawers ----

// From the map byte in AL: the three view flags ORed with the tile's table entries (ES =
// data segment), then the tile drawn at A000h:DI.
//   mov bl, al / xor bh, bh / (mov ah, [es:bx + table] / or [es:flag], ah) x 3
//   push es / mov bx, 0A000h / mov es, bx / call draw_tile_core
void draw_entering_cell(CpuState& s, uint16_t return_ip) {
  s.cycles += 12;
  set_lo(s.bx, lo(s.ax));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  const uint16_t tables[3][2] = {{ANIMATED_TILE_FLAGS, ANIMATED_TILES_PRESENT},
                                 {TILE_ATTRIBUTE_TABLE, VIEW_ATTRIBUTE_BITS},
                                 {TILE_CLASS_TABLE, TRANSPARENT_TILES_PRESENT}};
  for (const auto& table : tables) {
    set_hi(s.ax, mem_read_byte(s.es, uint16_t(s.bx + table[0])));
    mem_write_byte(s.es, table[1], or8(s, mem_read_byte(s.es, table[1]), hi(s.ax)));
  }
  push(s, s.es);
  s.bx = VIDEO_SEGMENT;
  s.es = s.bx;
  call_near(s, DRAW_TILE_CORE, return_ip);
}

// mov bx, di / add bx, 7E80h / mov [backdrop_cursor], bx / push ds / pop es
// call set_write_mode1
void start_ring_drawer(CpuState& s, uint16_t return_ip) {
  s.cycles += 6;
  s.bx = s.di;
  s.bx = add16(s, s.bx, BACKDROP_PICTURE);
  mem_write_word(s.ds, BACKDROP_CURSOR, s.bx);
  push(s, s.ds);
  s.es = pop(s);
  call_near(s, SET_WRITE_MODE1, return_ip);
}

// cmp di, 5D40h / jb / sub di, 1E00h, then lodsb and the cell.
void next_entering_cell(CpuState& s, uint16_t return_ip) {
  wrap_ring_cell(s);
  s.cycles += 1;
  lodsb(s);
  draw_entering_cell(s, return_ip);
}

int block_348d(CpuState& s) {
  s.cycles += 8;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.di);
  push(s, s.si);
  push(s, s.ds);
  push(s, s.es);
  push(s, s.bp);
  start_ring_drawer(s, ROW_AFTER_MODE1);
  return 1;
}

int block_34a4(CpuState& s) {
  s.cycles += 5;
  s.si = s.ax;
  s.di = add16(s, s.di, mem_read_word(s.ds, RING_ORIGIN));
  s.dx = mem_read_word(s.ds, RING_COL);
  s.ds = mem_read_word(s.ds, MAP_SEGMENT);
  s.cx = RING_COLUMNS;
  next_entering_cell(s, ROW_AFTER_TILE);
  return 1;
}

int block_34eb(CpuState& s) {
  s.cycles += 2;
  s.es = pop(s);
  mem_write_word(s.es, BACKDROP_CURSOR, add16(s, mem_read_word(s.es, BACKDROP_CURSOR), 2));
  step_ring_column(s);
  s.cycles += 1;
  if (loop(s)) {
    next_entering_cell(s, ROW_AFTER_TILE);
    return 1;
  }
  s.cycles += 9;
  s.bp = pop(s);
  s.es = pop(s);
  s.ds = pop(s);
  s.si = pop(s);
  s.di = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

int block_350c(CpuState& s) {
  s.cycles += 2;
  push(s, s.ds);
  push(s, s.es);
  start_ring_drawer(s, COLUMN_AFTER_MODE1);
  return 1;
}

int block_351d(CpuState& s) {
  s.cycles += 7;
  s.si = s.ax;
  s.ax = s.di;
  s.ax = add16(s, s.ax, mem_read_word(s.ds, RING_COL));
  s.di = shl16(s, s.di, 1);
  s.di = add16(s, s.di, mem_read_word(s.ds, RING_ORIGIN));
  cmp16(s, s.ax, RING_COLUMNS);
  if (!cond(s, CC_B)) {
    // The column lies past the ring's horizontal seam.
    s.cycles += 1;
    s.di = sub16(s, s.di, BYTES_PER_LINE);
  }
  s.cycles += 2;
  s.ds = mem_read_word(s.ds, MAP_SEGMENT);
  s.cx = RING_ROWS;
  next_entering_cell(s, COLUMN_AFTER_TILE);
  return 1;
}

int block_3570(CpuState& s) {
  s.cycles += 5;
  s.es = pop(s);
  mem_write_word(s.es, BACKDROP_CURSOR,
                 add16(s, mem_read_word(s.es, BACKDROP_CURSOR), COLUMN_BACKDROP_STEP));
  s.si = add16(s, s.si, MAP_NEXT_ROW_AFTER_BYTE);
  s.di = add16(s, s.di, RING_NEXT_ROW_AFTER_CELL);
  if (loop(s)) {
    next_entering_cell(s, COLUMN_AFTER_TILE);
    return 1;
  }
  s.cycles += 3;
  s.es = pop(s);
  s.ds = pop(s);
  ret_near(s);
  return 1;
}

const BlockListEntry scrolling_blocks[] = {
    {SCROLL_UP_PIXELS, 19, block_3363},
    {UP_AFTER_ORIGIN, 4, block_339b},
    {UP_AFTER_ROW, 6, block_scroll_done},
    {SCROLL_DOWN_PIXELS, 25, block_33ad},
    {DOWN_AFTER_ORIGIN, 5, block_33fd},
    {DOWN_AFTER_ROW, 6, block_scroll_done},
    {SCROLL_LEFT_TILE, 15, block_3414},
    {SCROLL_RIGHT_TILE, 23, block_3435},
    {SIDEWAYS_AFTER_ORIGIN, 4, block_3474},
    {SIDEWAYS_AFTER_COLUMN, 6, block_scroll_done},
    {DRAW_RING_TILE_ROW, 14, block_348d},
    {ROW_AFTER_MODE1, 21, block_34a4},
    {ROW_AFTER_TILE, 20, block_34eb},
    {DRAW_RING_TILE_COLUMN, 8, block_350c},
    {COLUMN_AFTER_MODE1, 25, block_351d},
    {COLUMN_AFTER_TILE, 20, block_3570},
};

}  // namespace

extern const BlockList scrolling_block_list = make_block_list("graphics/scrolling", scrolling_blocks);
