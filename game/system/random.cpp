// The game's two pseudo-random generators.
//
// get_random_byte (39DF): four bytes of state in the data segment (s0, s1, s2 and the word
// w); the level start re-seeds them, so every level draws the same sequence. Used by the
// rain, the level start, the swarm, enemies, bonus items and the front-end screens.
//
//   39DF  push bx / push cx / push dx / push ds
//         mov ax, 0B0Fh / mov ds, ax
//         mov bl, [s0] / mov cl, [s1] / mov dl, [s2] / mov ax, [w]
//         xor bh, bh / add ax, bx          ; w += s0
//         add bl, ah / add bl, 3            ; s0 += high byte of w, + 3
//         add cl, dl / shl cl, 1 / add cl, bl ; s1 = 2 * (s1 + s2) + s0
//         xor dl, bl / xor dl, cl           ; s2 ^= s0 ^ s1
//         mov [w], ax / mov [s0], bl / mov [s1], cl / mov [s2], dl
//         mov al, cl / xor ah, ah
//         pop ds / pop dx / pop cx / pop bx / ret
//
// get_random_word (26CF): the word `random_seed`, never re-seeded (the swarm and one enemy).
//
//   26CF  mov ax, [random_seed] / add ax, 9248h / ror ax, 1 / ror ax, 1 / ror ax, 1
//         mov [random_seed], ax / ret
#include "cpu/block.h"
#include "game/memory_picture.h"

namespace {

// 26CF get_random_word: in DS = data segment; out AX = the new seed; flags of the last ROR.
int block_26cf(CpuState& s) {
  s.cycles += 7;
  s.ax = mem_read_word(s.ds, RANDOM_SEED);
  s.ax = add16(s, s.ax, 0x9248);
  s.ax = ror16(s, s.ax, 1);
  s.ax = ror16(s, s.ax, 1);
  s.ax = ror16(s, s.ax, 1);
  mem_write_word(s.ds, RANDOM_SEED, s.ax);
  ret_near(s);
  return 1;
}

// 39DF get_random_byte: any DS; out AX = 0..255; BX, CX, DX, DS kept.
int block_39df(CpuState& s) {
  s.cycles += 30;
  push(s, s.bx);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.ds);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  set_lo(s.bx, mem_read_byte(s.ds, RANDOM_S0));
  set_lo(s.cx, mem_read_byte(s.ds, RANDOM_S1));
  set_lo(s.dx, mem_read_byte(s.ds, RANDOM_S2));
  s.ax = mem_read_word(s.ds, RANDOM_W);
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  s.ax = add16(s, s.ax, s.bx);
  set_lo(s.bx, add8(s, lo(s.bx), hi(s.ax)));
  set_lo(s.bx, add8(s, lo(s.bx), 3));
  set_lo(s.cx, add8(s, lo(s.cx), lo(s.dx)));
  set_lo(s.cx, shl8(s, lo(s.cx), 1));
  set_lo(s.cx, add8(s, lo(s.cx), lo(s.bx)));
  set_lo(s.dx, xor8(s, lo(s.dx), lo(s.bx)));
  set_lo(s.dx, xor8(s, lo(s.dx), lo(s.cx)));
  mem_write_word(s.ds, RANDOM_W, s.ax);
  mem_write_byte(s.ds, RANDOM_S0, lo(s.bx));
  mem_write_byte(s.ds, RANDOM_S1, lo(s.cx));
  mem_write_byte(s.ds, RANDOM_S2, lo(s.dx));
  set_lo(s.ax, lo(s.cx));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  s.ds = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.bx = pop(s);
  ret_near(s);
  return 1;
}

const BlockListEntry random_blocks[] = {
    {0x26CF, 7, block_26cf},
    {0x39DF, 30, block_39df},
};

}  // namespace

extern const BlockList random_block_list = make_block_list("system/random", random_blocks);
