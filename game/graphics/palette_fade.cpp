// The in-game palette fade, one step per game frame: DAC colours 0-15 move from a source
// palette towards a target palette by a distance that grows by one DAC step a call,
// always measured from the unchanged source, so every component moves linearly and stops
// at its target. Lights out fades the level's palette to `dark_palette`; lights on (which
// wins when both flags are set) fades back. The call that finds every component at its
// target ends the fade; `fade_step` is not reset then.
//
// update_palette_fade (6772): DS = data segment.
//   6772  mov al, [fade_out_active] / or al, [fade_in_active] / jz 67D6
//         inc byte [fade_step]
//         mov bl, [level_number] / xor bh, bh / shl bx, 1 / mov si, [bx + level_palette_table]
//         mov bx, dark_palette
//         cmp byte [fade_in_active], 0 / je 6797 / xchg si, bx
//   6797  mov dx, 3C8h / xor al, al / out dx, al / inc dx      ; from DAC colour 0 on
//         xor bp, bp / mov cl, 48 / mov ah, [fade_step]          ; BP counts moving ones
//   67A6  mov al, [si] / mov ch, [bx] / sub al, ch / jns 67B0 / neg al
//   67B0  cmp al, ah / ja 67B8 / mov al, ch / jmp 67C5             ; arrived: the target
//   67B8  inc bp / mov al, [si] / cmp al, ch / ja 67C3 / add al, ah / jmp 67C5
//   67C3  sub al, ah
//   67C5  out dx, al / inc si / inc bx / dec cl / jnz 67A6
//         or bp, bp / jnz 67D6 / mov word [fade_out_active], 0    ; both flags
//   67D6  ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"

namespace {

constexpr uint16_t FADE_COMPONENT = 0x67A6;
constexpr uint16_t FADE_RETURN = 0x67D6;

// 6772: source and target palettes, DAC write index 0.
int block_6772(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, mem_read_byte(s.ds, FADE_OUT_ACTIVE));
  set_lo(s.ax, or8(s, lo(s.ax), mem_read_byte(s.ds, FADE_IN_ACTIVE)));
  if (cond(s, CC_Z)) {
    s.ip = FADE_RETURN;
    return 1;
  }
  s.cycles += 8;
  mem_write_byte(s.ds, FADE_STEP, inc8(s, mem_read_byte(s.ds, FADE_STEP)));
  set_lo(s.bx, mem_read_byte(s.ds, LEVEL_NUMBER));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  s.bx = shl16(s, s.bx, 1);
  s.si = mem_read_word(s.ds, uint16_t(s.bx + LEVEL_PALETTE_TABLE));
  s.bx = DARK_PALETTE;
  cmp8(s, mem_read_byte(s.ds, FADE_IN_ACTIVE), 0);
  if (!cond(s, CC_E)) {
    s.cycles += 1;
    const uint16_t level = s.si;
    s.si = s.bx;
    s.bx = level;
  }
  s.cycles += 7;
  s.dx = VGA_DAC_WRITE_INDEX;
  set_lo(s.ax, xor8(s, lo(s.ax), lo(s.ax)));
  out8(s.dx, lo(s.ax));
  s.dx = inc16(s, s.dx);
  s.bp = xor16(s, s.bp, s.bp);
  set_lo(s.cx, DAC_PALETTE16_SIZE);
  set_hi(s.ax, mem_read_byte(s.ds, FADE_STEP));
  s.ip = FADE_COMPONENT;
  return 1;
}

// 67A6: one colour component a pass; after the 48th, the end of the fade when none moved.
int block_67a6(CpuState& s) {
  s.cycles += 4;
  set_lo(s.ax, mem_read_byte(s.ds, s.si));
  set_hi(s.cx, mem_read_byte(s.ds, s.bx));
  set_lo(s.ax, sub8(s, lo(s.ax), hi(s.cx)));
  if (cond(s, CC_S)) {
    s.cycles += 1;
    set_lo(s.ax, neg8(s, lo(s.ax)));
  }
  s.cycles += 2;
  cmp8(s, lo(s.ax), hi(s.ax));
  if (!cond(s, CC_A)) {
    s.cycles += 2;
    set_lo(s.ax, hi(s.cx));  // within reach: the target value
  } else {
    s.cycles += 4;
    s.bp = inc16(s, s.bp);
    set_lo(s.ax, mem_read_byte(s.ds, s.si));
    cmp8(s, lo(s.ax), hi(s.cx));
    if (cond(s, CC_A)) {
      s.cycles += 1;
      set_lo(s.ax, sub8(s, lo(s.ax), hi(s.ax)));
    } else {
      s.cycles += 2;
      set_lo(s.ax, add8(s, lo(s.ax), hi(s.ax)));
    }
  }
  s.cycles += 5;
  out8(s.dx, lo(s.ax));
  s.si = inc16(s, s.si);
  s.bx = inc16(s, s.bx);
  set_lo(s.cx, dec8(s, lo(s.cx)));
  if (cond(s, CC_NZ)) {
    s.ip = FADE_COMPONENT;
    return 1;
  }
  s.cycles += 2;
  s.bp = or16(s, s.bp, s.bp);
  if (cond(s, CC_Z)) {
    s.cycles += 1;
    mem_write_word(s.ds, FADE_OUT_ACTIVE, 0);  // fade_out_active and fade_in_active
  }
  s.ip = FADE_RETURN;
  return 1;
}

int block_67d6(CpuState& s) {
  s.cycles += 1;
  ret_near(s);
  return 1;
}

const BlockListEntry palette_fade_blocks[] = {
    {UPDATE_PALETTE_FADE, 19, block_6772},
    {FADE_COMPONENT, 24, block_67a6},
    {FADE_RETURN, 1, block_67d6},
};

}  // namespace

extern const BlockList palette_fade_block_list =
    make_block_list("graphics/palette_fade", palette_fade_blocks);
