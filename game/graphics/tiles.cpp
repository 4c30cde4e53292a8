// Background tiles: one 16x16 cell of the tile ring drawn from the tile cache and the
// backdrop, in video memory, through the VGA latches. A tile's class (from the level's mask
// build) picks the way: an opaque tile is 32 latched byte moves from its cache slot; a
// see-through tile is the backdrop cell behind it; a masked tile is the backdrop cell, then
// cleared through its mask with the AND function (the read before each write loads the
// backdrop into the latches), then its four planes ORed in one plane at a time. The
// backdrop is fixed to the screen while the ring scrolls, so `backdrop_cursor` names the
// backdrop cell for the cell being drawn and the fine scroll is taken off it.
// refresh_transparent_tiles redraws every see-through cell in view once a frame when the
// camera or the fine offset moved.
//
// draw_tile_at_ring_offset (3B77): AL tile, DI ring-relative cell; DI := DI + 3F40h + 2.
//   3B77  add di, 3F40h                                  ; on into draw_tile
// draw_tile (3B7B): AL tile, DI cell; ES kept; DI += 2.
//   3B7B  push dx / push es / mov dx, 0A000h / mov es, dx / call draw_tile_core
//   3B85  pop es / pop dx / ret
// draw_tile_core (3B88): AL tile, ES:DI cell (write mode 1 set); DI += 2; BX, CX, DX, SI,
// DS, ES kept.
//   3B88  push si / push ds / push bx / mov bx, 0B0Fh / mov ds, bx / xor ah, ah
//         mov bx, ax / mov bl, [bx + tile_class_table] / or bl, bl / jnz 3BF7
//         shl ax, 1 (5 times) / mov si, ax / add si, tile_cache / mov bp, 26h
//         push es / pop ds
//         movsb / movsb / add di, bp (15 times) / movsb / movsb   ; latched, 4 planes
//         sub di, 258h
//   3BF3  pop bx / pop ds / pop si / ret
//   3BF7  dec bl / jnz 3C00 / call copy_backdrop_cell
//   3BFE  jmp 3BF3
//   3C00  push ds / call copy_backdrop_cell
//   3C04  pop ds / push cx / push dx / push di / dec bl
//         shl bx, 1 (5 times) / add bx, tile_mask_table
//         mov si, ax / shl si, 1 (5 times) / add si, tile_cache / dec di / dec di
//         call set_write_mode0
//   3C2D  mov dx, 3C4h / mov ax, 0F02h / out dx, ax            ; all planes
//         mov dx, 3CEh / mov ax, 0803h / out dx, ax            ; AND with the latches
//         mov ax, [bx + 2L] / xchg al, [es:di + 40L] / xchg ah, [es:di + 40L + 1]  (L = 0-15)
//         mov ax, 0003h / out dx, ax / mov al, 04h / out dx, al   ; replace; read map index
//         mov dx, 3C4h / mov al, 02h / out dx, al / push es / pop ds / mov bx, 0001h
//   3D13  mov al, bl / mov dx, 3C5h / out dx, al / mov al, bh / mov dl, 0CFh / out dx, al
//         lodsw / or [di + 40L], ax  (L = 0-15)                ; one plane ORed in
//         sub si, 32 / shl bl, 1 / inc bh / cmp bh, 4 / jb 3D13
//         call set_write_mode1
//   3D78  pop di / pop dx / pop cx / jmp 3BF3
//
// copy_backdrop_cell (3D84): ES:DI cell; DI += 2; DS := A000h; SI changed.
//   3D84  push di / push ax / mov al, [fine_scroll_y] / mov ah, 40 / mul ah
//         mov si, [backdrop_cursor] / sub si, ax / pop ax / push es / pop ds
//         push cx / mov cx, 16 / jmp 3DAC
//   3D9C  add di, 38 / add si, 38 / cmp di, 5D40h / jb 3DAC / sub di, 1E00h
//   3DAC  movsb / movsb / loop 3D9C
//         pop cx / pop di / inc di / inc di / ret
//
// refresh_transparent_tiles (35A1): every register kept. A row of the view a pass.
//   35A1  push ax / push bx / push cx / push dx / push di / push si / push ds / push es
//         push bp / mov ax, 0B0Fh / mov ds, ax
//         cmp byte [vertical_scroll_flag], 0 / jne 35D9
//         mov ax, [camera_x] / cmp ax, [camera_memo] / mov [camera_memo], ax / jne 35D0
//         mov ax, [camera_y] / cmp ax, [camera_memo + 2] / mov [camera_memo + 2], ax
//         je 3659
//   35D0  cmp byte [transparent_tiles_present], 0 / je 3659
//   35D9  mov es, [map_segment] / call set_write_mode1
//   35E0  xor al, al / mov [transparent_tiles_present], al / mov [vertical_scroll_flag], al
//         mov [view_attribute_bits], al / mov ah, [camera_y] / mov al, [camera_x]
//         mov si, ax / mov di, [ring_origin] / mov word [backdrop_cursor], 7E80h / mov ch, 12
//   3600  mov dx, [ring_col] / mov cl, 20
//   3606  mov bl, [es:si] / xor bh, bh / mov al, [bx + tile_attribute_table]
//         or [view_attribute_bits], al / cmp byte [bx + tile_class_table], 1 / jb 3630
//         mov byte [transparent_tiles_present], 1 / cmp di, 5D40h / jb 3629 / sub di, 1E00h
//   3629  mov al, bl / call draw_tile
//   362E  dec di / dec di
//   3630  inc dx / cmp dx, 20 / jne 363B / sub di, 40 / xor dx, dx
//   363B  add word [backdrop_cursor], 2 / inc di / inc di / inc si / dec cl / jnz 3606
//         add word [backdrop_cursor], 258h / add di, 280h / add si, 0ECh / dec ch / jnz 3600
//   3659  pop bp / pop es / pop ds / pop si / pop di / pop dx / pop cx / pop bx / pop ax
//         ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/tile_planes.h"
#include "game/graphics/tile_walks.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"

namespace {

constexpr uint16_t LINE_SKIP = BYTES_PER_LINE - 2;  // 38: to the cell's next line
// After 16 lines of a cell (15 skips and the last two bytes): back to its top, one cell on.
constexpr uint16_t CELL_BACK_TO_TOP = (TILE_LINES - 1) * BYTES_PER_LINE;  // 258h

// Block IPs inside the routines.
constexpr uint16_t DRAW_TILE_AFTER_CORE = 0x3B85;
constexpr uint16_t CORE_AFTER_SEE_THROUGH = 0x3BFE;
constexpr uint16_t CORE_AFTER_MASK_BACKDROP = 0x3C04;
constexpr uint16_t CORE_AFTER_MODE0 = 0x3C2D;
constexpr uint16_t CORE_AFTER_MODE1 = 0x3D78;
constexpr uint16_t REFRESH_AFTER_MODE1 = 0x35E0;
constexpr uint16_t REFRESH_ROW = 0x3600;
constexpr uint16_t REFRESH_AFTER_TILE = 0x362E;

// ---- draw_tile_at_ring_offset, draw_tile ----

int block_3b77(CpuState& s) {
  s.cycles += 1;
  s.di = add16(s, s.di, TILE_RING);
  s.ip = DRAW_TILE;
  return 1;
}

int block_3b7b(CpuState& s) {
  s.cycles += 5;
  push(s, s.dx);
  push(s, s.es);
  s.dx = VIDEO_SEGMENT;
  s.es = s.dx;
  call_near(s, DRAW_TILE_CORE, DRAW_TILE_AFTER_CORE);
  return 1;
}

int block_3b85(CpuState& s) {
  s.cycles += 3;
  s.es = pop(s);
  s.dx = pop(s);
  ret_near(s);
  return 1;
}

// ---- draw_tile_core ----

// 3BF3: pop bx / pop ds / pop si / ret
void leave_core(CpuState& s) {
  s.cycles += 4;
  s.bx = pop(s);
  s.ds = pop(s);
  s.si = pop(s);
  ret_near(s);
}

// shl r, 1 five times: 32 * r.
uint16_t times_32(CpuState& s, uint16_t value) {
  for (int i = 0; i < 5; ++i) value = shl16(s, value, 1);
  return value;
}

int block_3b88(CpuState& s) {
  s.cycles += 10;
  push(s, s.si);
  push(s, s.ds);
  push(s, s.bx);
  s.bx = DATA_SEGMENT;
  s.ds = s.bx;
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  s.bx = s.ax;
  set_lo(s.bx, mem_read_byte(s.ds, uint16_t(s.bx + TILE_CLASS_TABLE)));
  set_lo(s.bx, or8(s, lo(s.bx), lo(s.bx)));
  if (!cond(s, CC_NE)) {
    // Opaque: the cache slot, two latched bytes a line.
    s.cycles += 10;
    s.ax = times_32(s, s.ax);
    s.si = s.ax;
    s.si = add16(s, s.si, TILE_CACHE);
    s.bp = LINE_SKIP;
    push(s, s.es);
    s.ds = pop(s);
    for (uint16_t line = 0; line < TILE_LINES; ++line) {
      s.cycles += 2;
      movsb(s);
      movsb(s);
      if (line + 1 < TILE_LINES) {
        s.cycles += 1;
        s.di = add16(s, s.di, s.bp);
      }
    }
    s.cycles += 1;
    s.di = sub16(s, s.di, CELL_BACK_TO_TOP);
    leave_core(s);
    return 1;
  }
  // 3BF7
  s.cycles += 2;
  set_lo(s.bx, dec8(s, lo(s.bx)));
  if (!cond(s, CC_NE)) {
    s.cycles += 1;
    call_near(s, COPY_BACKDROP_CELL, CORE_AFTER_SEE_THROUGH);
    return 1;
  }
  // 3C00: masked; the backdrop first.
  s.cycles += 2;
  push(s, s.ds);
  call_near(s, COPY_BACKDROP_CELL, CORE_AFTER_MASK_BACKDROP);
  return 1;
}

int block_3bfe(CpuState& s) {
  s.cycles += 1;
  leave_core(s);
  return 1;
}

int block_3c04(CpuState& s) {
  s.cycles += 21;
  s.ds = pop(s);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.di);
  set_lo(s.bx, dec8(s, lo(s.bx)));
  s.bx = times_32(s, s.bx);
  s.bx = add16(s, s.bx, TILE_MASK_TABLE);
  s.si = s.ax;
  s.si = times_32(s, s.si);
  s.si = add16(s, s.si, TILE_CACHE);
  s.di = dec16(s, s.di);
  s.di = dec16(s, s.di);
  call_near(s, SET_WRITE_MODE0, CORE_AFTER_MODE0);
  return 1;
}

int block_3c2d(CpuState& s) {
  s.cycles += 6;
  s.dx = VGA_SEQUENCER_INDEX;
  s.ax = index_and_value(SEQ_MAP_MASK, ALL_PLANES);
  out16(s.dx, s.ax);
  s.dx = VGA_GRAPHICS_INDEX;
  s.ax = index_and_value(GC_DATA_ROTATE, ROTATE_NONE_AND);
  out16(s.dx, s.ax);
  // The mask through the latches: the backdrop under the tile's coloured pixels cleared.
  for (uint16_t line = 0; line < TILE_LINES; ++line) {
    s.cycles += 3;
    const uint16_t at = uint16_t(s.di + BYTES_PER_LINE * line);
    s.ax = mem_read_word(s.ds, uint16_t(s.bx + 2 * line));
    exchange_mask_word(s, at);
  }
  s.cycles += 10;
  replace_and_select_plane_indexes(s);
  push(s, s.es);
  s.ds = pop(s);
  s.bx = PLANE_0;
  // 3D13: the tile's planes ORed in, one plane a pass of the loop.
  do {
    s.cycles += 6;
    select_plane_bx(s);
    for (uint16_t line = 0; line < TILE_LINES; ++line) {
      s.cycles += 2;
      lodsw(s);
      const uint16_t at = uint16_t(s.di + BYTES_PER_LINE * line);
      mem_write_word(s.ds, at, or16(s, mem_read_word(s.ds, at), s.ax));
    }
    s.cycles += 5;
    s.si = sub16(s, s.si, 2 * TILE_LINES);
  } while (next_plane_bx(s));
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE1, CORE_AFTER_MODE1);
  return 1;
}

int block_3d78(CpuState& s) {
  s.cycles += 4;
  s.di = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  leave_core(s);
  return 1;
}

// ---- copy_backdrop_cell ----

int block_3d84(CpuState& s) {
  s.cycles += 13;
  push(s, s.di);
  push(s, s.ax);
  set_lo(s.ax, mem_read_byte(s.ds, FINE_SCROLL_Y));
  set_hi(s.ax, BYTES_PER_LINE);
  mul8(s, hi(s.ax));
  s.si = mem_read_word(s.ds, BACKDROP_CURSOR);
  s.si = sub16(s, s.si, s.ax);
  s.ax = pop(s);
  push(s, s.es);
  s.ds = pop(s);
  push(s, s.cx);
  s.cx = TILE_LINES;
  for (;;) {
    // 3DAC
    s.cycles += 3;
    movsb(s);
    movsb(s);
    if (!loop(s)) break;
    // 3D9C
    s.cycles += 4;
    s.di = add16(s, s.di, LINE_SKIP);
    s.si = add16(s, s.si, LINE_SKIP);
    cmp16(s, s.di, TILE_RING_END);
    if (!cond(s, CC_B)) {
      s.cycles += 1;
      s.di = sub16(s, s.di, TILE_RING_SIZE);
    }
  }
  s.cycles += 5;
  s.cx = pop(s);
  s.di = pop(s);
  s.di = inc16(s, s.di);
  s.di = inc16(s, s.di);
  ret_near(s);
  return 1;
}

// ---- refresh_transparent_tiles ----

void refresh_cells(CpuState& s);
const ViewWalk REFRESH_WALK = {refresh_cells, REFRESH_ROW, 1};

// 3606: the cells of a row from the current one on, until a see-through cell is drawn.
void refresh_cells(CpuState& s) {
  s.cycles += 6;
  set_lo(s.bx, mem_read_byte(s.es, s.si));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.bx + TILE_ATTRIBUTE_TABLE)));
  mem_write_byte(s.ds, VIEW_ATTRIBUTE_BITS,
                 or8(s, mem_read_byte(s.ds, VIEW_ATTRIBUTE_BITS), lo(s.ax)));
  cmp8(s, mem_read_byte(s.ds, uint16_t(s.bx + TILE_CLASS_TABLE)), TILE_CLASS_SEE_THROUGH);
  if (cond(s, CC_B)) {
    view_walk_next_cell(s, REFRESH_WALK);
    return;
  }
  s.cycles += 1;
  mem_write_byte(s.ds, TRANSPARENT_TILES_PRESENT, 1);
  wrap_ring_cell(s);
  s.cycles += 2;
  set_lo(s.ax, lo(s.bx));
  call_near(s, DRAW_TILE, REFRESH_AFTER_TILE);
}

int block_35a1(CpuState& s) {
  s.cycles += 13;
  push_nine_bp_last(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  cmp8(s, mem_read_byte(s.ds, VERTICAL_SCROLL_FLAG), 0);
  if (!cond(s, CC_NE)) {
    // The camera compared with the memo, the memo updated.
    s.cycles += 4;
    s.ax = mem_read_word(s.ds, CAMERA_X);
    cmp16(s, s.ax, mem_read_word(s.ds, CAMERA_MEMO));
    mem_write_word(s.ds, CAMERA_MEMO, s.ax);
    if (!cond(s, CC_NE)) {
      s.cycles += 4;
      s.ax = mem_read_word(s.ds, CAMERA_Y);
      cmp16(s, s.ax, mem_read_word(s.ds, uint16_t(CAMERA_MEMO + 2)));
      mem_write_word(s.ds, uint16_t(CAMERA_MEMO + 2), s.ax);
      if (cond(s, CC_E)) {
        leave_view_walk(s);
        return 1;
      }
    }
    // 35D0: moved; nothing to do without a see-through tile in view.
    s.cycles += 2;
    cmp8(s, mem_read_byte(s.ds, TRANSPARENT_TILES_PRESENT), 0);
    if (cond(s, CC_E)) {
      leave_view_walk(s);
      return 1;
    }
  }
  // 35D9
  s.cycles += 2;
  s.es = mem_read_word(s.ds, MAP_SEGMENT);
  call_near(s, SET_WRITE_MODE1, REFRESH_AFTER_MODE1);
  return 1;
}

int block_35e0(CpuState& s) {
  s.cycles += 10;
  set_lo(s.ax, xor8(s, lo(s.ax), lo(s.ax)));
  mem_write_byte(s.ds, TRANSPARENT_TILES_PRESENT, lo(s.ax));
  mem_write_byte(s.ds, VERTICAL_SCROLL_FLAG, lo(s.ax));
  mem_write_byte(s.ds, VIEW_ATTRIBUTE_BITS, lo(s.ax));
  view_map_offset(s);
  s.si = s.ax;
  s.di = mem_read_word(s.ds, RING_ORIGIN);
  mem_write_word(s.ds, BACKDROP_CURSOR, BACKDROP_PICTURE);
  set_hi(s.cx, RING_ROWS);
  s.ip = REFRESH_ROW;
  return 1;
}

// 3600: one row of the view.
int block_3600(CpuState& s) {
  view_walk_row(s, REFRESH_WALK);
  return 1;
}

int block_362e(CpuState& s) {
  view_walk_after_tile(s, REFRESH_WALK);
  return 1;
}

const BlockListEntry tiles_blocks[] = {
    {REFRESH_TRANSPARENT_TILES, 13, block_35a1},
    {REFRESH_AFTER_MODE1, 10, block_35e0},
    {REFRESH_ROW, 2, block_3600},
    {REFRESH_AFTER_TILE, 2, block_362e},
    {DRAW_TILE_AT_RING_OFFSET, 1, block_3b77},
    {DRAW_TILE, 5, block_3b7b},
    {DRAW_TILE_AFTER_CORE, 3, block_3b85},
    {DRAW_TILE_CORE, 72, block_3b88},
    {CORE_AFTER_SEE_THROUGH, 5, block_3bfe},
    {CORE_AFTER_MASK_BACKDROP, 21, block_3c04},
    {CORE_AFTER_MODE0, 237, block_3c2d},
    {CORE_AFTER_MODE1, 8, block_3d78},
    {COPY_BACKDROP_CELL, 126, block_3d84},
};

}  // namespace

extern const BlockList tiles_block_list = make_block_list("graphics/tiles", tiles_blocks);
