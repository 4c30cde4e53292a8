// The three 16-colour palette loads: the fixed palette of the front-end texts, the level's
// palette, and any DacPalette16 the caller points at. Each loads DAC colours 0-15 through
// the BIOS (INT 10h AX=1012h); the level's palette is loaded whatever the adapter, the
// other two only on a VGA.
//
// set_fixed_palette (0B92):
//   0B92  mov ax, 0B0Fh / mov ds, ax / mov es, ax / mov dx, fixed_palette
//         call set_dac16_if_vga
//   0B9F  ret
//
// set_level_palette (0BA0):
//   0BA0  mov ax, 0B0Fh / mov ds, ax / mov es, ax
//         mov bl, [level_number] / xor bh, bh / shl bx, 1 / mov dx, [bx + level_palette_table]
//         mov ax, 1012h / xor bx, bx / mov cx, 16 / int 10h
//   0BBD  ret
//
// set_dac16_if_vga (0BDC): ES:DX = the palette.
//   0BDC  mov al, [cs:display_adapter] / cmp al, 5 / jne 0BEE
//         mov ax, 1012h / xor bx, bx / mov cx, 16 / int 10h
//   0BEE  ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/palette_loads.h"
#include "game/memory_picture.h"

namespace {

constexpr uint16_t FIXED_AFTER_LOAD = 0x0B9F;
constexpr uint16_t LEVEL_AFTER_LOAD = 0x0BBD;
constexpr uint16_t IF_VGA_RETURN = 0x0BEE;

// mov ax, 0B0Fh / mov ds, ax / mov es, ax
void data_segment_in_ds_and_es(CpuState& s) {
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.es = s.ax;
}

int block_0b92(CpuState& s) {
  s.cycles += 5;
  data_segment_in_ds_and_es(s);
  s.dx = FIXED_PALETTE;
  call_near(s, SET_DAC16_IF_VGA, FIXED_AFTER_LOAD);
  return 1;
}

// 0B9F, 0BBD, 0BEE: the returns after the loads.
int return_block(CpuState& s) {
  s.cycles += 1;
  ret_near(s);
  return 1;
}

int block_0ba0(CpuState& s) {
  s.cycles += 11;
  data_segment_in_ds_and_es(s);
  level_palette_to_dx(s);
  bios_load_dac16(s, LEVEL_AFTER_LOAD);
  return 1;
}

int block_0bdc(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, mem_read_byte(s.cs, DISPLAY_ADAPTER));
  cmp8(s, lo(s.ax), DISPLAY_ADAPTER_VGA);
  if (!cond(s, CC_E)) {
    s.ip = IF_VGA_RETURN;
    return 1;
  }
  s.cycles += 4;
  bios_load_dac16(s, IF_VGA_RETURN);
  return 1;
}

const BlockListEntry palettes_blocks[] = {
    {SET_FIXED_PALETTE, 5, block_0b92}, {FIXED_AFTER_LOAD, 1, return_block},
    {SET_LEVEL_PALETTE, 11, block_0ba0}, {LEVEL_AFTER_LOAD, 1, return_block},
    {SET_DAC16_IF_VGA, 7, block_0bdc},  {IF_VGA_RETURN, 1, return_block},
};

}  // namespace

extern const BlockList palettes_block_list = make_block_list("graphics/palettes", palettes_blocks);
