// The tile ring's origin: the video offset of the ring cell that holds view cell (0, 0),
// from `ring_row` and the ring column the caller passes (always `ring_col`). The scroll
// routines and the level start call it after changing a ring index.
//
// compute_ring_origin (3588): AX ring column; out AX = `ring_origin` (also stored); BX
// and DX changed.
//   3588  shl ax, 1 / mov dh, [ring_row] / xor dl, dl          ; DX = 256 * ring_row
//         mov bx, dx / shl bx, 1 / shr dx, 1                   ; 512 and 128 times ring_row
//         add ax, dx / add ax, bx / add ax, 3F40h / mov [ring_origin], ax / ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/memory_picture.h"

namespace {

int block_3588(CpuState& s) {
  s.cycles += 11;
  s.ax = shl16(s, s.ax, 1);
  set_hi(s.dx, mem_read_byte(s.ds, RING_ROW));
  set_lo(s.dx, xor8(s, lo(s.dx), lo(s.dx)));
  s.bx = s.dx;
  s.bx = shl16(s, s.bx, 1);
  s.dx = shr16(s, s.dx, 1);
  s.ax = add16(s, s.ax, s.dx);
  s.ax = add16(s, s.ax, s.bx);
  s.ax = add16(s, s.ax, TILE_RING);
  mem_write_word(s.ds, RING_ORIGIN, s.ax);
  ret_near(s);
  return 1;
}

const BlockListEntry tile_ring_blocks[] = {
    {COMPUTE_RING_ORIGIN, 11, block_3588},
};

}  // namespace

extern const BlockList tile_ring_block_list = make_block_list("graphics/tile_ring", tile_ring_blocks);
