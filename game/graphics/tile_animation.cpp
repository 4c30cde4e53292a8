// Animated tiles: groups of three tiles cycle through three phases. On every fourth call
// (every second one in heavy rain) animate_tiles moves to the next phase table and redraws
// in the ring only the animated tiles of the top 11 view rows, each as the phase's tile;
// the map itself never changes. Each step also recomputes the view's attribute bits, and
// a step that finds no animated tile switches the animation off until a ring drawer or a
// single-tile redraw finds one again. The backdrop cursor is left where it was: a
// see-through phase picture shows a stale piece of the backdrop until the next refresh.
//
// animate_tiles (3668): every register kept. A view row a pass.
//   3668  push ax / push bx / push cx / push dx / push di / push si / push ds / push es
//         push bp / mov ax, 0B0Fh / mov ds, ax / mov es, [map_segment]
//         call set_write_mode1
//   367D  cmp byte [animated_tiles_present], 0 / je 3715
//         mov al, 3 / cmp word [rain_intensity], 20 / jb 3691 / mov al, 1
//   3691  inc byte [tile_anim_counter] / test [tile_anim_counter], al / jnz 3715
//         mov ax, [tile_frame_table_ptr] / add ax, 100h / cmp ax, 6988h / jne 36A9
//         mov ax, 6688h
//   36A9  mov [tile_frame_table_ptr], ax / xor al, al / mov [view_attribute_bits], al
//         mov [animated_tiles_present], al / mov ah, [camera_y] / mov al, [camera_x]
//         mov si, ax / mov di, [ring_origin] / mov ch, 11
//   36C3  mov dx, [ring_col] / mov cl, 20
//   36C9  mov bl, [es:si] / xor bh, bh / mov al, [bx + tile_attribute_table]
//         or [view_attribute_bits], al / cmp byte [bx + animated_tile_flags], 0 / je 36F7
//         mov byte [animated_tiles_present], 1 / add bx, [tile_frame_table_ptr]
//         mov al, [bx] / cmp di, 5D40h / jb 36F2 / sub di, 1E00h
//   36F2  call draw_tile
//   36F5  dec di / dec di
//   36F7  inc dx / cmp dx, 20 / jne 3702 / sub di, 40 / xor dx, dx
//   3702  inc di / inc di / inc si / dec cl / jnz 36C9
//         add di, 280h / add si, 0ECh / dec ch / jnz 36C3
//   3715  pop bp / pop es / pop ds / pop si / pop di / pop dx / pop cx / pop bx / pop ax
//         ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/tile_walks.h"
#include "game/memory_picture.h"

namespace {

constexpr uint8_t STEP_EVERY_FOURTH = 3;
constexpr uint8_t STEP_EVERY_SECOND = 1;
constexpr uint16_t HEAVY_RAIN = 20;
constexpr uint8_t ANIMATED_VIEW_ROWS = 11;  // the partly shown bottom row is left alone

// Block IPs inside the routine.
constexpr uint16_t ANIMATE_AFTER_MODE1 = 0x367D;
constexpr uint16_t ANIMATE_ROW = 0x36C3;
constexpr uint16_t ANIMATE_AFTER_TILE = 0x36F5;

void animate_cells(CpuState& s);
const ViewWalk ANIMATE_WALK = {animate_cells, ANIMATE_ROW, 0};

// 36C9: the cells of a row from the current one on, until an animated one is drawn.
void animate_cells(CpuState& s) {
  s.cycles += 6;
  set_lo(s.bx, mem_read_byte(s.es, s.si));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.bx + TILE_ATTRIBUTE_TABLE)));
  mem_write_byte(s.ds, VIEW_ATTRIBUTE_BITS,
                 or8(s, mem_read_byte(s.ds, VIEW_ATTRIBUTE_BITS), lo(s.ax)));
  cmp8(s, mem_read_byte(s.ds, uint16_t(s.bx + ANIMATED_TILE_FLAGS)), 0);
  if (cond(s, CC_E)) {
    view_walk_next_cell(s, ANIMATE_WALK);
    return;
  }
  s.cycles += 3;
  mem_write_byte(s.ds, ANIMATED_TILES_PRESENT, 1);
  s.bx = add16(s, s.bx, mem_read_word(s.ds, TILE_FRAME_TABLE_PTR));
  set_lo(s.ax, mem_read_byte(s.ds, s.bx));
  wrap_ring_cell(s);
  s.cycles += 1;
  call_near(s, DRAW_TILE, ANIMATE_AFTER_TILE);
}

int block_3668(CpuState& s) {
  s.cycles += 13;
  push_nine_bp_last(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.es = mem_read_word(s.ds, MAP_SEGMENT);
  call_near(s, SET_WRITE_MODE1, ANIMATE_AFTER_MODE1);
  return 1;
}

int block_367d(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, ANIMATED_TILES_PRESENT), 0);
  if (cond(s, CC_E)) {
    leave_view_walk(s);
    return 1;
  }
  s.cycles += 3;
  set_lo(s.ax, STEP_EVERY_FOURTH);
  cmp16(s, mem_read_word(s.ds, RAIN_INTENSITY), HEAVY_RAIN);
  if (!cond(s, CC_B)) {
    s.cycles += 1;
    set_lo(s.ax, STEP_EVERY_SECOND);
  }
  // 3691
  s.cycles += 3;
  mem_write_byte(s.ds, TILE_ANIM_COUNTER, inc8(s, mem_read_byte(s.ds, TILE_ANIM_COUNTER)));
  test8(s, mem_read_byte(s.ds, TILE_ANIM_COUNTER), lo(s.ax));
  if (cond(s, CC_NE)) {
    leave_view_walk(s);
    return 1;
  }
  s.cycles += 4;
  s.ax = mem_read_word(s.ds, TILE_FRAME_TABLE_PTR);
  s.ax = add16(s, s.ax, TILE_FRAME_TABLE_SIZE);
  cmp16(s, s.ax, TILE_FRAME_TABLES_END);
  if (!cond(s, CC_NE)) {
    s.cycles += 1;
    s.ax = TILE_FRAME_TABLES;
  }
  // 36A9
  s.cycles += 9;
  mem_write_word(s.ds, TILE_FRAME_TABLE_PTR, s.ax);
  set_lo(s.ax, xor8(s, lo(s.ax), lo(s.ax)));
  mem_write_byte(s.ds, VIEW_ATTRIBUTE_BITS, lo(s.ax));
  mem_write_byte(s.ds, ANIMATED_TILES_PRESENT, lo(s.ax));
  view_map_offset(s);
  s.si = s.ax;
  s.di = mem_read_word(s.ds, RING_ORIGIN);
  set_hi(s.cx, ANIMATED_VIEW_ROWS);
  s.ip = ANIMATE_ROW;
  return 1;
}

// 36C3: one view row.
int block_36c3(CpuState& s) {
  view_walk_row(s, ANIMATE_WALK);
  return 1;
}

int block_36f5(CpuState& s) {
  view_walk_after_tile(s, ANIMATE_WALK);
  return 1;
}

const BlockListEntry tile_animation_blocks[] = {
    {ANIMATE_TILES, 13, block_3668},
    {ANIMATE_AFTER_MODE1, 21, block_367d},
    {ANIMATE_ROW, 2, block_36c3},
    {ANIMATE_AFTER_TILE, 2, block_36f5},
};

}  // namespace

extern const BlockList tile_animation_block_list =
    make_block_list("graphics/tile_animation", tile_animation_blocks);
