// Foreground tiles: map tiles whose attribute has bit 40h are drawn a second time after the
// sprites, straight into the back page, from the foreground tile graphics in main memory
// (128 bytes each: planes 0-3 of 16 lines of 2 bytes), so that the sprites pass behind
// them. Only the tiles around the sprites drawn this frame are looked at, and only while
// the view holds such tiles at all. A cell is cleared through its graphic's coloured pixels
// with the AND function (the read before each write loads the page into the latches), then
// the graphic's planes are ORed in one plane at a time.
//
// overlay_foreground_tiles (3721): DS = data segment; DS, BP kept. A sprite slot a pass.
//   3721  test byte [cs:switch_flags], 02h / jz 37F6
//         test byte [view_attribute_bits], 40h / jz 37F6
//         mov si, sprite_objects / mov es, [map_segment] / call set_write_mode0
//   373E  mov ax, [si + 4] / cmp ax, 0FFFFh / je 37EB / test ah, 20h / jz 37EB
//         mov ax, [si + 2] / mov cl, 4 / sar ax, cl / dec ax / xchg al, ah
//         mov di, [si] / sar di, cl / add di, ax                 ; map offset of (y/16-1, x/16)
//         mov ax, di / sub ah, [camera_y] / sub al, [camera_x] / mov cx, ax
//         mov dl, 3 / xor bh, bh / test byte [si + 2], 0Fh / jz 377D
//         add di, 100h / inc ch / inc dl
//   377D  cmp ch, 11 / jae 37E3 / dec ch
//         cmp cl, 2 / jl 379A / mov bl, [es:di - 2]
//         test byte [bx + tile_attribute_table], 40h / jz 379A
//         lea ax, [di - 2] / call draw_foreground_tile
//   379A  cmp cl, 1 / jl 37B0 / mov bl, [es:di - 1] / test ... / jz 37B0
//         lea ax, [di - 1] / call draw_foreground_tile
//   37B0  or cl, cl / jl 37C8 / cmp cl, 19 / jg 37C8 / mov bl, [es:di] / test ... / jz 37C8
//         mov ax, di / call draw_foreground_tile
//   37C8  cmp cl, -1 / jl 37E3 / cmp cl, 18 / jg 37E3 / mov bl, [es:di + 1] / test ...
//         jz 37E3 / lea ax, [di + 1] / call draw_foreground_tile
//   37E3  sub di, 100h / dec dl / jnz 377D
//   37EB  add si, 18 / cmp si, 5732h / jb 373E
//   37F6  ret
//
// draw_foreground_tile (37F7): AX map offset, BX tile; every register kept. A plane a pass.
//   37F7  push ax / push bx / push cx / push dx / push di / push si / push ds / push es
//         push bp / shl bx, 1 / mov si, [bx + foreground_graphic_table] / mov cl, 7
//         shl si, cl / sub ah, [camera_y] / sub al, [camera_x] / mov bx, ax / mov al, bh
//         xor ah, ah / mov dx, 280h / mul dx / xor bh, bh / shl bx, 1 / add ax, bx
//         mov di, ax / mov al, [fine_scroll_y] / mov ah, 40 / mul ah / sub di, ax
//         mov ax, [draw_page] / add di, ax / cmp di, ax / jb 38AA
//         add ax, 1900h / cmp di, ax / jae 38AA                  ; page lines 0-159 only
//         mov ax, 0A000h / mov es, ax / mov dx, 3C4h / mov ax, 0F02h / out dx, ax
//         mov dx, 3CEh / mov ax, 0803h / out dx, ax / mov ds, [foreground_graphics_segment]
//         mov cx, 16
//   3858  mov ax, [si] / or ax, [si + 32] / or ax, [si + 64] / or ax, [si + 96] / not ax
//         xchg al, [es:di] / xchg ah, [es:di + 1] / add di, 40 / inc si / inc si
//         loop 3858
//         sub si, 32 / mov ax, 0003h / out dx, ax / mov al, 04h / out dx, al
//         mov dx, 3C4h / mov al, 02h / out dx, al / mov bx, 0001h
//   3886  mov al, bl / mov dx, 3C5h / out dx, al / mov al, bh / mov dl, 0CFh / out dx, al
//         sub di, 280h / mov cx, 16
//   3898  lodsw / or [es:di], ax / add di, 40 / loop 3898
//         shl bl, 1 / inc bh / cmp bh, 4 / jb 3886
//   38AA  pop bp / pop es / pop ds / pop si / pop di / pop dx / pop cx / pop bx / pop ax
//         ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/tile_planes.h"
#include "game/graphics/tile_walks.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"

namespace {

constexpr uint16_t SPRITE_FREE = 0xFFFF;
constexpr uint8_t SPRITE_DRAWN_HIGH_BIT = 0x20;  // bit 13 of the sprite word
constexpr uint16_t SPRITE_WORD = 4;
constexpr uint16_t SPRITE_Y = 2;
constexpr uint16_t SPRITE_OBJECTS_END = SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * SPRITE_OBJECT_COUNT;
constexpr uint8_t TILE_SHIFT = 4;
constexpr uint8_t TILE_PIXELS_MASK = 0x0F;
constexpr uint16_t MAP_ROW = 0x0100;
constexpr uint8_t ROWS_VISITED = 3;
constexpr uint8_t VIEW_ROWS_EXAMINED = 11;
constexpr uint8_t LAST_VIEW_COLUMN = RING_COLUMNS - 1;
constexpr uint8_t FOREGROUND_GRAPHIC_SHIFT = 7;  // 128 bytes a graphic
constexpr uint16_t FOREGROUND_PLANE_SIZE = 32;
// A cell is drawn only when its first byte lies in page lines 0-159.
constexpr uint16_t FOREGROUND_DRAW_LIMIT = 0x1900;

// Block IPs inside the routines.
constexpr uint16_t OVERLAY_AFTER_MODE0 = 0x373E;
constexpr uint16_t OVERLAY_AFTER_LEFT2 = 0x379A;
constexpr uint16_t OVERLAY_AFTER_LEFT1 = 0x37B0;
constexpr uint16_t OVERLAY_AFTER_CENTRE = 0x37C8;
constexpr uint16_t OVERLAY_AFTER_RIGHT1 = 0x37E3;
constexpr uint16_t FOREGROUND_PLANE = 0x3886;

// ---- overlay_foreground_tiles ----

// 37F6: ret
void leave_overlay(CpuState& s) {
  s.cycles += 1;
  ret_near(s);
}

// 37EB: the next slot's pass, or the end.
void next_slot(CpuState& s) {
  s.cycles += 3;
  s.si = add16(s, s.si, SPRITE_OBJECT_SIZE);
  cmp16(s, s.si, SPRITE_OBJECTS_END);
  if (cond(s, CC_B)) {
    s.ip = OVERLAY_AFTER_MODE0;
    return;
  }
  leave_overlay(s);
}

void overlay_rows(CpuState& s);

// 37E3: the row above, while rows are left.
void overlay_row_done(CpuState& s) {
  s.cycles += 3;
  s.di = sub16(s, s.di, MAP_ROW);
  set_lo(s.dx, dec8(s, lo(s.dx)));
  if (cond(s, CC_NE)) {
    overlay_rows(s);
    return;
  }
  next_slot(s);
}

// mov bl, [es:di + d] / test byte [bx + tile_attribute_table], 40h / jz / (lea ax,
// [di + d] / call draw_foreground_tile): 1 when the call was made.
int foreground_tile_at(CpuState& s, int16_t d, uint16_t return_ip) {
  s.cycles += 3;
  const uint16_t at = uint16_t(s.di + d);
  set_lo(s.bx, mem_read_byte(s.es, at));
  test8(s, mem_read_byte(s.ds, uint16_t(s.bx + TILE_ATTRIBUTE_TABLE)), TILE_ATTRIBUTE_FOREGROUND);
  if (cond(s, CC_E)) return 0;
  s.cycles += 2;
  s.ax = at;
  call_near(s, DRAW_FOREGROUND_TILE, return_ip);
  return 1;
}

// 37C8: the tile right of the sprite's column.
void overlay_right1(CpuState& s) {
  s.cycles += 2;
  cmp8(s, lo(s.cx), 0xFF);
  if (!cond(s, CC_L)) {
    s.cycles += 2;
    cmp8(s, lo(s.cx), LAST_VIEW_COLUMN - 1);
    if (!cond(s, CC_G) && foreground_tile_at(s, 1, OVERLAY_AFTER_RIGHT1)) return;
  }
  overlay_row_done(s);
}

// 37B0: the sprite's own column.
void overlay_centre(CpuState& s) {
  s.cycles += 2;
  set_lo(s.cx, or8(s, lo(s.cx), lo(s.cx)));
  if (!cond(s, CC_L)) {
    s.cycles += 2;
    cmp8(s, lo(s.cx), LAST_VIEW_COLUMN);
    if (!cond(s, CC_G) && foreground_tile_at(s, 0, OVERLAY_AFTER_CENTRE)) return;
  }
  overlay_right1(s);
}

// 379A: one column left of the sprite's.
void overlay_left1(CpuState& s) {
  s.cycles += 2;
  cmp8(s, lo(s.cx), 1);
  if (!cond(s, CC_L) && foreground_tile_at(s, -1, OVERLAY_AFTER_LEFT1)) return;
  overlay_centre(s);
}

// 377D: a row of four map tiles, or the row skipped.
void overlay_rows(CpuState& s) {
  s.cycles += 2;
  cmp8(s, hi(s.cx), VIEW_ROWS_EXAMINED);
  if (!cond(s, CC_B)) {
    overlay_row_done(s);
    return;
  }
  s.cycles += 3;
  set_hi(s.cx, dec8(s, hi(s.cx)));
  cmp8(s, lo(s.cx), 2);
  if (!cond(s, CC_L) && foreground_tile_at(s, -2, OVERLAY_AFTER_LEFT2)) return;
  overlay_left1(s);
}

int block_3721(CpuState& s) {
  s.cycles += 2;
  test8(s, mem_read_byte(s.cs, SWITCH_FLAGS), uint8_t(SWITCH_FOREGROUND_TILES));
  if (cond(s, CC_E)) {
    leave_overlay(s);
    return 1;
  }
  s.cycles += 2;
  test8(s, mem_read_byte(s.ds, VIEW_ATTRIBUTE_BITS), TILE_ATTRIBUTE_FOREGROUND);
  if (cond(s, CC_E)) {
    leave_overlay(s);
    return 1;
  }
  s.cycles += 3;
  s.si = SPRITE_OBJECTS;
  s.es = mem_read_word(s.ds, MAP_SEGMENT);
  call_near(s, SET_WRITE_MODE0, OVERLAY_AFTER_MODE0);
  return 1;
}

// 373E: one sprite slot.
int block_373e(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, uint16_t(s.si + SPRITE_WORD));
  cmp16(s, s.ax, SPRITE_FREE);
  if (cond(s, CC_E)) {
    next_slot(s);
    return 1;
  }
  s.cycles += 2;
  test8(s, hi(s.ax), SPRITE_DRAWN_HIGH_BIT);
  if (cond(s, CC_E)) {
    next_slot(s);
    return 1;
  }
  s.cycles += 16;
  s.ax = mem_read_word(s.ds, uint16_t(s.si + SPRITE_Y));
  set_lo(s.cx, TILE_SHIFT);
  s.ax = sar16(s, s.ax, lo(s.cx));
  s.ax = dec16(s, s.ax);
  s.ax = uint16_t((s.ax >> 8) | (s.ax << 8));
  s.di = mem_read_word(s.ds, s.si);
  s.di = sar16(s, s.di, lo(s.cx));
  s.di = add16(s, s.di, s.ax);
  s.ax = s.di;
  set_hi(s.ax, sub8(s, hi(s.ax), mem_read_byte(s.ds, CAMERA_Y)));
  set_lo(s.ax, sub8(s, lo(s.ax), mem_read_byte(s.ds, CAMERA_X)));
  s.cx = s.ax;
  set_lo(s.dx, ROWS_VISITED);
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  test8(s, mem_read_byte(s.ds, uint16_t(s.si + SPRITE_Y)), TILE_PIXELS_MASK);
  if (cond(s, CC_NE)) {
    // The sprite's lowest line is inside a tile row: one row more, from the row below.
    s.cycles += 3;
    s.di = add16(s, s.di, MAP_ROW);
    set_hi(s.cx, inc8(s, hi(s.cx)));
    set_lo(s.dx, inc8(s, lo(s.dx)));
  }
  overlay_rows(s);
  return 1;
}

int block_379a(CpuState& s) {
  overlay_left1(s);
  return 1;
}

int block_37b0(CpuState& s) {
  overlay_centre(s);
  return 1;
}

int block_37c8(CpuState& s) {
  overlay_right1(s);
  return 1;
}

int block_37e3(CpuState& s) {
  overlay_row_done(s);
  return 1;
}

// ---- draw_foreground_tile ----

// 38AA: the nine registers back; ret.
void leave_foreground_tile(CpuState& s) {
  s.cycles += 10;
  pop_nine_bp_last(s);
  ret_near(s);
}

int block_37f7(CpuState& s) {
  s.cycles += 32;
  push_nine_bp_last(s);
  s.bx = shl16(s, s.bx, 1);
  s.si = mem_read_word(s.ds, uint16_t(s.bx + FOREGROUND_GRAPHIC_TABLE));
  set_lo(s.cx, FOREGROUND_GRAPHIC_SHIFT);
  s.si = shl16(s, s.si, lo(s.cx));
  set_hi(s.ax, sub8(s, hi(s.ax), mem_read_byte(s.ds, CAMERA_Y)));
  set_lo(s.ax, sub8(s, lo(s.ax), mem_read_byte(s.ds, CAMERA_X)));
  s.bx = s.ax;
  set_lo(s.ax, hi(s.bx));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  s.dx = RING_ROW_BYTES;
  mul16(s, s.dx);
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  s.bx = shl16(s, s.bx, 1);
  s.ax = add16(s, s.ax, s.bx);
  s.di = s.ax;
  set_lo(s.ax, mem_read_byte(s.ds, FINE_SCROLL_Y));
  set_hi(s.ax, BYTES_PER_LINE);
  mul8(s, hi(s.ax));
  s.di = sub16(s, s.di, s.ax);
  s.ax = mem_read_word(s.ds, DRAW_PAGE);
  s.di = add16(s, s.di, s.ax);
  cmp16(s, s.di, s.ax);
  if (cond(s, CC_B)) {
    leave_foreground_tile(s);
    return 1;
  }
  s.cycles += 3;
  s.ax = add16(s, s.ax, FOREGROUND_DRAW_LIMIT);
  cmp16(s, s.di, s.ax);
  if (!cond(s, CC_B)) {
    leave_foreground_tile(s);
    return 1;
  }
  s.cycles += 10;
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.dx = VGA_SEQUENCER_INDEX;
  s.ax = index_and_value(SEQ_MAP_MASK, ALL_PLANES);
  out16(s.dx, s.ax);
  s.dx = VGA_GRAPHICS_INDEX;
  s.ax = index_and_value(GC_DATA_ROTATE, ROTATE_NONE_AND);
  out16(s.dx, s.ax);
  s.ds = mem_read_word(s.ds, FOREGROUND_GRAPHICS_SEGMENT);
  s.cx = TILE_LINES;
  // 3858: the page cleared under the graphic's coloured pixels, a line a pass.
  do {
    s.cycles += 11;
    s.ax = mem_read_word(s.ds, s.si);
    s.ax = or16(s, s.ax, mem_read_word(s.ds, uint16_t(s.si + FOREGROUND_PLANE_SIZE)));
    s.ax = or16(s, s.ax, mem_read_word(s.ds, uint16_t(s.si + 2 * FOREGROUND_PLANE_SIZE)));
    s.ax = or16(s, s.ax, mem_read_word(s.ds, uint16_t(s.si + 3 * FOREGROUND_PLANE_SIZE)));
    s.ax = not16(s.ax);
    exchange_mask_word(s, s.di);
    s.di = add16(s, s.di, BYTES_PER_LINE);
    s.si = inc16(s, s.si);
    s.si = inc16(s, s.si);
  } while (loop(s));
  s.cycles += 9;
  s.si = sub16(s, s.si, FOREGROUND_PLANE_SIZE);
  replace_and_select_plane_indexes(s);
  s.bx = PLANE_0;
  s.ip = FOREGROUND_PLANE;
  return 1;
}

// 3886: one plane of the graphic ORed into the cell.
int block_3886(CpuState& s) {
  s.cycles += 8;
  select_plane_bx(s);
  s.di = sub16(s, s.di, RING_ROW_BYTES);
  s.cx = TILE_LINES;
  do {
    s.cycles += 4;
    lodsw(s);
    mem_write_word(s.es, s.di, or16(s, mem_read_word(s.es, s.di), s.ax));
    s.di = add16(s, s.di, BYTES_PER_LINE);
  } while (loop(s));
  s.cycles += 4;
  if (next_plane_bx(s)) {
    s.ip = FOREGROUND_PLANE;
    return 1;
  }
  leave_foreground_tile(s);
  return 1;
}

const BlockListEntry foreground_tiles_blocks[] = {
    {OVERLAY_FOREGROUND_TILES, 7, block_3721},
    {OVERLAY_AFTER_MODE0, 21, block_373e},
    {OVERLAY_AFTER_LEFT2, 5, block_379a},
    {OVERLAY_AFTER_LEFT1, 4, block_37b0},
    {OVERLAY_AFTER_CENTRE, 4, block_37c8},
    {OVERLAY_AFTER_RIGHT1, 3, block_37e3},
    {DRAW_FOREGROUND_TILE, 230, block_37f7},
    {FOREGROUND_PLANE, 76, block_3886},
};

}  // namespace

extern const BlockList foreground_tiles_block_list =
    make_block_list("graphics/foreground_tiles", foreground_tiles_blocks);
