// The play area of each frame, composed from the tile ring, and the first view of a level.
//
// compose_playfield copies the 176 visible lines of the ring into `draw_page` with latched
// byte copies (a read loads the four latches, a write stores them: four planes a byte):
// each page line is one ring line, rotated at the ring's horizontal seam so that the
// origin column comes first, and the run of lines is split in two at the ring's vertical
// seam. The screen shake pushes the picture down and blacks the lines above it.
// show_level_start fills the ring from the map's top-left corner, lets the camera settle
// on the player, looks ahead to the right, redraws the see-through cells, composes and
// opens the picture from the centre.
//
// compose_playfield (3A27): BX, SI, DI, DS, ES kept; write mode 1 left set without a
// shake, write mode 0 with one. A page line a pass.
//   3A25  shake_bytes: dw 0
//   3A27  push bx / push di / push si / push ds / push es / mov ax, 0B0Fh / mov ds, ax
//         mov al, [shake_offset] / mov ah, 40 / mul ah / mov [cs:shake_bytes], ax
//         mov si, [ring_origin] / mov di, [draw_page] / add di, ax
//         mov bx, [ring_col] / shl bx, 1 / mov dx, 40 / sub dx, bx   ; B and A
//         call set_write_mode1
//   3A54  mov ax, [ring_row] / mov cl, 4 / shl ax, cl / mov cx, 192 / sub cx, ax
//         mov al, [fine_scroll_y] / xor ah, ah / sub cx, ax        ; N1: lines to the seam
//         cmp cx, 176 / jb 3A78 / mov cx, 176 / sub cx, [shake_offset] / xor ax, ax
//         jmp 3A87
//   3A78  mov ax, 176 / sub ax, cx / sub ax, [shake_offset] / jns 3A87 / add cx, ax
//         xor ax, ax                                            ; N2: lines after it
//   3A87  push ax / mov al, [fine_scroll_y] / mov ah, 40 / mul ah / add si, ax
//         mov ax, 0A000h / mov ds, ax / mov es, ax
//   3A98  push cx / mov cx, dx / rep movsb / sub si, 40 / mov cx, bx / rep movsb
//         add si, 40 / pop cx / loop 3A98
//         pop cx / jcxz 3AB7 / mov si, 3F40h / add si, bx / xor ax, ax / push ax
//         jmp 3A98                                              ; ring line 0 on
//   3AB7  mov ax, 0B0Fh / mov ds, ax / mov cx, [cs:shake_bytes] / shr cx, 1 / jz 3AD7
//         mov di, [draw_page] / call set_write_mode0
//   3ACC  mov dx, 3C4h / mov ax, 0F02h / out dx, ax / xor ax, ax / rep stosw
//   3AD7  pop es / pop ds / pop si / pop di / pop bx / ret
//
// show_level_start (3AF2): DS, ES kept.
//   3AF2  push ds / push es / mov ax, 0B0Fh / mov ds, ax / xor ax, ax
//         call wipe_close_bands
//   3AFE  mov [camera_x], ax / mov [camera_y], ax / mov [ring_col], ax / mov [ring_row], ax
//         call compute_ring_origin
//   3B0D  mov di, ax / mov es, [map_segment] / xor si, si / call set_write_mode1
//   3B18  mov dh, 12
//   3B1A  mov dl, 20
//   3B1C  mov al, [es:si] / inc si / call draw_tile
//   3B23  dec dl / jnz 3B1C / add si, 0ECh / add di, 258h / dec dh / jnz 3B1A
//   3B33  call scroll_camera_forced
//   3B36  mov ax, [camera_h_scroll_state] / or ax, ax / jnz 3B33   ; and camera_v_scrolling
//         test byte [level_flags], 02h / jnz 3B5C
//         mov ax, [player_x] / mov cl, 4 / shr ax, cl / sub ax, [camera_x] / cmp ax, 12
//         jb 3B5C / mov cx, 10
//   3B57  call scroll_right_tile
//   3B5A  loop 3B57
//   3B5C  mov byte [transparent_tiles_present], 1 / mov word [camera_memo], 55AAh
//         call refresh_transparent_tiles
//   3B6A  call compose_playfield
//   3B6D  call wipe_open_from_centre
//   3B70  pop es / pop ds / ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/tile_walks.h"
#include "game/graphics/vga_registers.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"

namespace {

constexpr uint8_t TILE_SHIFT = 4;
constexpr uint16_t LOOK_AHEAD_DISTANCE = 12;  // columns between camera and player
constexpr uint16_t LOOK_AHEAD_SCROLLS = 10;

// Block IPs inside the routines.
constexpr uint16_t COMPOSE_AFTER_MODE1 = 0x3A54;
constexpr uint16_t COMPOSE_LINE = 0x3A98;
constexpr uint16_t COMPOSE_AFTER_MODE0 = 0x3ACC;
constexpr uint16_t START_AFTER_WIPE = 0x3AFE;
constexpr uint16_t START_AFTER_ORIGIN = 0x3B0D;
constexpr uint16_t START_AFTER_MODE1 = 0x3B18;
constexpr uint16_t START_AFTER_TILE = 0x3B23;
constexpr uint16_t START_SETTLE = 0x3B33;
constexpr uint16_t START_AFTER_CAMERA = 0x3B36;
constexpr uint16_t START_LOOK_AHEAD = 0x3B57;
constexpr uint16_t START_AFTER_SCROLL = 0x3B5A;
constexpr uint16_t START_AFTER_REFRESH = 0x3B6A;
constexpr uint16_t START_AFTER_COMPOSE = 0x3B6D;
constexpr uint16_t START_AFTER_WIPE_OPEN = 0x3B70;

// ---- compose_playfield ----

int block_3a27(CpuState& s) {
  s.cycles += 19;
  push(s, s.bx);
  push(s, s.di);
  push(s, s.si);
  push(s, s.ds);
  push(s, s.es);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  set_lo(s.ax, mem_read_byte(s.ds, SHAKE_OFFSET));
  set_hi(s.ax, BYTES_PER_LINE);
  mul8(s, hi(s.ax));
  mem_write_word(s.cs, SHAKE_BYTES, s.ax);
  s.si = mem_read_word(s.ds, RING_ORIGIN);
  s.di = mem_read_word(s.ds, DRAW_PAGE);
  s.di = add16(s, s.di, s.ax);
  s.bx = mem_read_word(s.ds, RING_COL);
  s.bx = shl16(s, s.bx, 1);
  s.dx = BYTES_PER_LINE;
  s.dx = sub16(s, s.dx, s.bx);
  call_near(s, SET_WRITE_MODE1, COMPOSE_AFTER_MODE1);
  return 1;
}

int block_3a54(CpuState& s) {
  s.cycles += 10;
  s.ax = mem_read_word(s.ds, RING_ROW);
  set_lo(s.cx, TILE_SHIFT);
  s.ax = shl16(s, s.ax, lo(s.cx));
  s.cx = RING_LINES;
  s.cx = sub16(s, s.cx, s.ax);
  set_lo(s.ax, mem_read_byte(s.ds, FINE_SCROLL_Y));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  s.cx = sub16(s, s.cx, s.ax);
  cmp16(s, s.cx, PLAY_AREA_LINES);
  if (!cond(s, CC_B)) {
    // No vertical seam in view.
    s.cycles += 4;
    s.cx = PLAY_AREA_LINES;
    s.cx = sub16(s, s.cx, mem_read_word(s.ds, SHAKE_OFFSET));
    s.ax = xor16(s, s.ax, s.ax);
  } else {
    // 3A78
    s.cycles += 4;
    s.ax = PLAY_AREA_LINES;
    s.ax = sub16(s, s.ax, s.cx);
    s.ax = sub16(s, s.ax, mem_read_word(s.ds, SHAKE_OFFSET));
    if (cond(s, CC_S)) {
      s.cycles += 2;
      s.cx = add16(s, s.cx, s.ax);
      s.ax = xor16(s, s.ax, s.ax);
    }
  }
  // 3A87
  s.cycles += 8;
  push(s, s.ax);
  set_lo(s.ax, mem_read_byte(s.ds, FINE_SCROLL_Y));
  set_hi(s.ax, BYTES_PER_LINE);
  mul8(s, hi(s.ax));
  s.si = add16(s, s.si, s.ax);
  s.ax = VIDEO_SEGMENT;
  s.ds = s.ax;
  s.es = s.ax;
  s.ip = COMPOSE_LINE;
  return 1;
}

// 3A98: one page line from a ring line, the part from the origin column first.
int block_3a98(CpuState& s) {
  s.cycles += 9;
  push(s, s.cx);
  s.cx = s.dx;
  rep_movsb(s);
  s.si = sub16(s, s.si, BYTES_PER_LINE);
  s.cx = s.bx;
  rep_movsb(s);
  s.si = add16(s, s.si, BYTES_PER_LINE);
  s.cx = pop(s);
  if (loop(s)) {
    s.ip = COMPOSE_LINE;
    return 1;
  }
  s.cycles += 2;
  s.cx = pop(s);
  if (s.cx != 0) {
    // The lines after the seam, from ring line 0; a zero run count after them.
    s.cycles += 5;
    s.si = TILE_RING;
    s.si = add16(s, s.si, s.bx);
    s.ax = xor16(s, s.ax, s.ax);
    push(s, s.ax);
    s.ip = COMPOSE_LINE;
    return 1;
  }
  // 3AB7
  s.cycles += 5;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.cx = mem_read_word(s.cs, SHAKE_BYTES);
  s.cx = shr16(s, s.cx, 1);
  if (!cond(s, CC_Z)) {
    s.cycles += 2;
    s.di = mem_read_word(s.ds, DRAW_PAGE);
    call_near(s, SET_WRITE_MODE0, COMPOSE_AFTER_MODE0);
    return 1;
  }
  s.cycles += 6;
  s.es = pop(s);
  s.ds = pop(s);
  s.si = pop(s);
  s.di = pop(s);
  s.bx = pop(s);
  ret_near(s);
  return 1;
}

// 3ACC: the lines above the shaken picture black, then 3AD7.
int block_3acc(CpuState& s) {
  s.cycles += 11;
  s.dx = VGA_SEQUENCER_INDEX;
  s.ax = index_and_value(SEQ_MAP_MASK, ALL_PLANES);
  out16(s.dx, s.ax);
  s.ax = xor16(s, s.ax, s.ax);
  rep_stosw(s);
  s.es = pop(s);
  s.ds = pop(s);
  s.si = pop(s);
  s.di = pop(s);
  s.bx = pop(s);
  ret_near(s);
  return 1;
}

// ---- show_level_start ----

int block_3af2(CpuState& s) {
  s.cycles += 6;
  push(s, s.ds);
  push(s, s.es);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.ax = xor16(s, s.ax, s.ax);
  call_near(s, WIPE_CLOSE_BANDS, START_AFTER_WIPE);
  return 1;
}

int block_3afe(CpuState& s) {
  s.cycles += 5;
  mem_write_word(s.ds, CAMERA_X, s.ax);
  mem_write_word(s.ds, CAMERA_Y, s.ax);
  mem_write_word(s.ds, RING_COL, s.ax);
  mem_write_word(s.ds, RING_ROW, s.ax);
  call_near(s, COMPUTE_RING_ORIGIN, START_AFTER_ORIGIN);
  return 1;
}

int block_3b0d(CpuState& s) {
  s.cycles += 4;
  s.di = s.ax;
  s.es = mem_read_word(s.ds, MAP_SEGMENT);
  s.si = xor16(s, s.si, s.si);
  call_near(s, SET_WRITE_MODE1, START_AFTER_MODE1);
  return 1;
}

// mov al, [es:si] / inc si / call draw_tile
void draw_start_cell(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, mem_read_byte(s.es, s.si));
  s.si = inc16(s, s.si);
  call_near(s, DRAW_TILE, START_AFTER_TILE);
}

int block_3b18(CpuState& s) {
  s.cycles += 2;
  set_hi(s.dx, RING_ROWS);
  set_lo(s.dx, RING_COLUMNS);
  draw_start_cell(s);
  return 1;
}

int block_3b23(CpuState& s) {
  s.cycles += 2;
  set_lo(s.dx, dec8(s, lo(s.dx)));
  if (cond(s, CC_NE)) {
    draw_start_cell(s);
    return 1;
  }
  s.cycles += 4;
  s.si = add16(s, s.si, MAP_NEXT_VIEW_ROW);
  s.di = add16(s, s.di, BACKDROP_NEXT_CELL_ROW);  // with the 40 bytes drawn: a ring row
  set_hi(s.dx, dec8(s, hi(s.dx)));
  if (cond(s, CC_NE)) {
    s.cycles += 1;
    set_lo(s.dx, RING_COLUMNS);
    draw_start_cell(s);
    return 1;
  }
  s.ip = START_SETTLE;
  return 1;
}

int block_3b33(CpuState& s) {
  s.cycles += 1;
  call_near(s, SCROLL_CAMERA_FORCED, START_AFTER_CAMERA);
  return 1;
}

// 3B5C: every see-through cell in view redrawn.
void force_refresh(CpuState& s) {
  s.cycles += 3;
  mem_write_byte(s.ds, TRANSPARENT_TILES_PRESENT, 1);
  mem_write_word(s.ds, CAMERA_MEMO, CAMERA_MEMO_FORCE);
  call_near(s, REFRESH_TRANSPARENT_TILES, START_AFTER_REFRESH);
}

int block_3b36(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, CAMERA_H_SCROLL_STATE);  // and camera_v_scrolling above it
  s.ax = or16(s, s.ax, s.ax);
  if (cond(s, CC_NZ)) {
    s.ip = START_SETTLE;  // the camera still moves: once more
    return 1;
  }
  s.cycles += 2;
  test8(s, mem_read_byte(s.ds, LEVEL_FLAGS), LEVEL_FLAG_NO_START_LOOKAHEAD);
  if (cond(s, CC_NZ)) {
    force_refresh(s);
    return 1;
  }
  s.cycles += 6;
  s.ax = mem_read_word(s.ds, PLAYER_X);
  set_lo(s.cx, TILE_SHIFT);
  s.ax = shr16(s, s.ax, lo(s.cx));
  s.ax = sub16(s, s.ax, mem_read_word(s.ds, CAMERA_X));
  cmp16(s, s.ax, LOOK_AHEAD_DISTANCE);
  if (cond(s, CC_B)) {
    force_refresh(s);
    return 1;
  }
  s.cycles += 1;
  s.cx = LOOK_AHEAD_SCROLLS;
  s.ip = START_LOOK_AHEAD;
  return 1;
}

int block_3b57(CpuState& s) {
  s.cycles += 1;
  call_near(s, SCROLL_RIGHT_TILE, START_AFTER_SCROLL);
  return 1;
}

int block_3b5a(CpuState& s) {
  s.cycles += 1;
  if (loop(s)) {
    s.ip = START_LOOK_AHEAD;
    return 1;
  }
  force_refresh(s);
  return 1;
}

int block_3b6a(CpuState& s) {
  s.cycles += 1;
  call_near(s, COMPOSE_PLAYFIELD, START_AFTER_COMPOSE);
  return 1;
}

int block_3b6d(CpuState& s) {
  s.cycles += 1;
  call_near(s, WIPE_OPEN_FROM_CENTRE, START_AFTER_WIPE_OPEN);
  return 1;
}

int block_3b70(CpuState& s) {
  s.cycles += 3;
  s.es = pop(s);
  s.ds = pop(s);
  ret_near(s);
  return 1;
}

const BlockListEntry compose_playfield_blocks[] = {
    {COMPOSE_PLAYFIELD, 19, block_3a27},
    {COMPOSE_AFTER_MODE1, 22, block_3a54},
    {COMPOSE_LINE, 9, block_3a98},
    {COMPOSE_AFTER_MODE0, 11, block_3acc},
    {SHOW_LEVEL_START, 6, block_3af2},
    {START_AFTER_WIPE, 5, block_3afe},
    {START_AFTER_ORIGIN, 4, block_3b0d},
    {START_AFTER_MODE1, 5, block_3b18},
    {START_AFTER_TILE, 2, block_3b23},
    {START_SETTLE, 1, block_3b33},
    {START_AFTER_CAMERA, 12, block_3b36},
    {START_LOOK_AHEAD, 1, block_3b57},
    {START_AFTER_SCROLL, 1, block_3b5a},
    {START_AFTER_REFRESH, 1, block_3b6a},
    {START_AFTER_COMPOSE, 1, block_3b6d},
    {START_AFTER_WIPE_OPEN, 3, block_3b70},
};

}  // namespace

extern const BlockList compose_playfield_block_list =
    make_block_list("graphics/compose_playfield", compose_playfield_blocks);
