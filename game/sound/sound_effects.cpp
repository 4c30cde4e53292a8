// play_sound_effect: an effect asked for by number, in the form of the device in use: the
// digitised bytes (Sound Blaster or AdLib sample mode) or the speaker's tone sweep. A new
// effect cuts the one playing off.
//
// play_sound_effect (0282), DX = effect number:
//   0282  cmp byte [cs:adlib_mode], 1 / je 02A9
//   028A  cmp byte [cs:blaster_mode], 1 / je 02A9
//   0292  push ax / push bx / push ds / mov ax, 0B0Fh / mov ds, ax / mov al, 10 / mul dl
//         add ax, speaker_effect_records / mov [speaker_effect_ptr], ax / pop ds / pop bx
//         pop ax / ret
//   02A9  push ax / push bx / push ds / mov ax, 0B0Fh / mov ds, ax / mov bx, dx / shl bx, 1
//         shl bx, 1 / mov ax, [bx + sound_effect_table] / mov [effect_position], ax
//         mov ax, [bx + sound_effect_table + 2] / mov [effect_bytes_left], ax / pop ds
//         pop bx / pop ax
//   02C8  ret
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/sound/sound_blocks.h"

namespace {

enum : uint16_t {
  PE_BLASTER = 0x028A,
  PE_SPEAKER = 0x0292,
  PE_DIGITISED = 0x02A9,
  PE_RETURN = 0x02C8
};

int block_0282(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.cs, ADLIB_MODE), 1);
  s.ip = cond(s, CC_E) ? uint16_t(PE_DIGITISED) : uint16_t(PE_BLASTER);
  return 1;
}

int block_028a(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.cs, BLASTER_MODE), 1);
  s.ip = cond(s, CC_E) ? uint16_t(PE_DIGITISED) : uint16_t(PE_SPEAKER);
  return 1;
}

// 0292: the speaker form: the record of the effect, played by the timer interrupt.
int block_0292(CpuState& s) {
  s.cycles += 13;
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.ds);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  set_lo(s.ax, uint8_t(SPEAKER_EFFECT_RECORD_SIZE));
  mul8(s, lo(s.dx));
  s.ax = add16(s, s.ax, SPEAKER_EFFECT_RECORDS);
  mem_write_word(s.ds, SPEAKER_EFFECT_PTR, s.ax);
  s.ds = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// 02A9: the digitised form: position first, then the count.
int block_02a9(CpuState& s) {
  s.cycles += 15;
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.ds);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.bx = s.dx;
  s.bx = shl16(s, s.bx, 1);
  s.bx = shl16(s, s.bx, 1);
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + SOUND_EFFECT_TABLE));
  mem_write_word(s.ds, EFFECT_POSITION, s.ax);
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + SOUND_EFFECT_TABLE + 2));
  mem_write_word(s.ds, EFFECT_BYTES_LEFT, s.ax);
  s.ds = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  s.ip = PE_RETURN;
  return 1;
}

}  // namespace

const BlockListEntry sound_effects_blocks[] = {
    {PLAY_SOUND_EFFECT, 2, block_0282}, {PE_BLASTER, 2, block_028a}, {PE_SPEAKER, 13, block_0292},
    {PE_DIGITISED, 15, block_02a9},     {PE_RETURN, 1, ret_block},
};
extern const BlockList sound_effects_block_list =
    make_block_list("sound/sound_effects", sound_effects_blocks);
