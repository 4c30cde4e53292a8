// The game's timer interrupt handlers: the 72.8 Hz handler that steps the PC-speaker
// effect, the pacing tick both handlers end in (every fourth one passed on as the 18.2 Hz
// clock tick), and the 8403 Hz sample timer of the AdLib sample mode.
//
// timer_interrupt_handler (075C), INT 08h:
//   075C  push ax / push bx / push si / push ds / mov ax, 0B0Fh / mov ds, ax
//         mov al, [cs:blaster_mode] / or al, [cs:adlib_mode] / jnz 07A9
//   0770  mov si, [speaker_effect_ptr] / cmp si, 0FFFFh / je 07A9
//   0779  mov bx, [si] / mov al, bl / out 42h, al                ; the record's divisor
//   077F  mov al, bh / out 42h, al
//   0783  sub bx, [si+6] / mov [si], bx / dec word [si+4] / jnz 07A9
//   078D  mov ax, [si+8] / mov [si+4], ax / mov ax, [si+2] / mov [si], ax
//         mov ax, 0FFFFh / mov [speaker_effect_ptr], ax / mov al, 0Ah / out 42h, al
//   07A5  mov al, 00h / out 42h, al                              ; divisor 10: inaudible
//   07A9  pop ds / pop si / pop bx / pop ax                      ; on into 07AD
//
// advance_pacing_tick (07AD):
//   07AD  inc word [cs:pacing_tick_count] / inc byte [cs:bios_tick_divider]
//         and byte [cs:bios_tick_divider], 3 / jz 07C6
//   07BF  push ax / mov al, 20h / out 20h, al
//   07C4  pop ax / iret
//   07C6  jmp tick_bios_clock
//
// sample_timer_interrupt_handler (06F6), INT 08h in the AdLib sample mode:
//   06E9  mov ax, 4000h / out 40h, al                            ; inside DOS: the slow rate
//   06EE  mov al, ah / out 40h, al
//   06F2  pop ax / jmp 07AD
//   06F6  push ax / cmp byte [cs:dos_busy], 0 / jne 06E9
//   06FF  mov al, 8Eh / out 40h, al
//   0703  mov al, 00h / out 40h, al                              ; 8,402.7 Hz
//   0707  pop ax / inc word [cs:sample_tick_count] / and word [cs:sample_tick_count], 7Fh
//         jnz 0718
//   0715  jmp 07AD                                               ; one in 128: a pacing tick
//   0718  push ax / push bx / push dx / push si / push ds
//         test byte [cs:sound_enable_bits], 1 / jz 0752
//   0725  mov ax, 0B0Fh / mov ds, ax / cmp word [effect_bytes_left], 0 / je 0752
//   0731  dec word [effect_bytes_left] / mov si, [effect_position]
//         inc word [effect_position] / push ds / mov ds, [effects_segment] / lodsb / pop ds
//         xor al, 80h / shr al, 1 / mov bx, adlib_level_table / xlat / mov dx, 389h
//         out dx, al                                            ; register 40h stays selected
//   0752  mov al, 20h / out 20h, al
//   0756  pop ds / pop si / pop dx / pop bx / pop ax / iret
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/sound/sound_blocks.h"
#include "game/sound/sound_ports.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint16_t NO_SPEAKER_EFFECT = 0xFFFF;
constexpr uint16_t SILENT_DIVISOR = 10;           // 119 kHz: inaudible
constexpr uint16_t SLOW_TIMER_RELOAD = 0x4000;    // 72.8 Hz
constexpr uint16_t SAMPLE_TIMER_RELOAD = 0x008E;  // 8,402.7 Hz
constexpr uint8_t BIOS_TICK_MASK = 3;             // every 4th pacing tick
constexpr uint16_t SAMPLE_TICK_MASK = 0x7F;       // every 128th sample tick

enum : uint16_t {
  TI_SPEAKER = 0x0770,
  TI_DIVISOR_LOW = 0x0779,
  TI_DIVISOR_HIGH = 0x077F,
  TI_STEP = 0x0783,
  TI_PLAYED_OUT = 0x078D,
  TI_SILENT_HIGH = 0x07A5,
  TI_DONE = 0x07A9,
  PT_END_OF_INTERRUPT = 0x07BF,
  PT_RETURN = 0x07C4,
  PT_CLOCK_TICK = 0x07C6,
  ST_DOS_RELOAD_LOW = 0x06E9,
  ST_DOS_RELOAD_HIGH = 0x06EE,
  ST_DOS_PACING = 0x06F2,
  ST_RELOAD_LOW = 0x06FF,
  ST_RELOAD_HIGH = 0x0703,
  ST_COUNT = 0x0707,
  ST_PACING = 0x0715,
  ST_SAMPLE = 0x0718,
  ST_EFFECT = 0x0725,
  ST_PLAY = 0x0731,
  ST_END_OF_INTERRUPT = 0x0752,
  ST_RETURN = 0x0756,
};

// ---- timer_interrupt_handler ----

int block_075c(CpuState& s) {
  s.cycles += 9;
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.si);
  push(s, s.ds);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  set_lo(s.ax, mem_read_byte(s.cs, BLASTER_MODE));
  set_lo(s.ax, or8(s, lo(s.ax), mem_read_byte(s.cs, ADLIB_MODE)));
  s.ip = cond(s, CC_NZ) ? uint16_t(TI_DONE) : uint16_t(TI_SPEAKER);
  return 1;
}

int block_0770(CpuState& s) {
  s.cycles += 3;
  s.si = mem_read_word(s.ds, SPEAKER_EFFECT_PTR);
  cmp16(s, s.si, NO_SPEAKER_EFFECT);
  s.ip = cond(s, CC_E) ? uint16_t(TI_DONE) : uint16_t(TI_DIVISOR_LOW);
  return 1;
}

int block_0779(CpuState& s) {
  s.cycles += 3;
  s.bx = mem_read_word(s.ds, uint16_t(s.si + SPEAKER_DIVISOR));
  set_lo(s.ax, lo(s.bx));
  out8(PIT_CHANNEL2, lo(s.ax));
  s.ip = TI_DIVISOR_HIGH;
  return 1;
}

int block_077f(CpuState& s) { return out_al_block(s, PIT_CHANNEL2, hi(s.bx), TI_STEP); }

int block_0783(CpuState& s) {
  s.cycles += 4;
  s.bx = sub16(s, s.bx, mem_read_word(s.ds, uint16_t(s.si + SPEAKER_DIVISOR_STEP)));
  mem_write_word(s.ds, uint16_t(s.si + SPEAKER_DIVISOR), s.bx);
  const uint16_t ticks = uint16_t(s.si + SPEAKER_TICKS_LEFT);
  mem_write_word(s.ds, ticks, dec16(s, mem_read_word(s.ds, ticks)));
  s.ip = cond(s, CC_NZ) ? uint16_t(TI_DONE) : uint16_t(TI_PLAYED_OUT);
  return 1;
}

// 078D: the effect has played out: the record gets its start values back.
int block_078d(CpuState& s) {
  s.cycles += 8;
  s.ax = mem_read_word(s.ds, uint16_t(s.si + SPEAKER_DURATION));
  mem_write_word(s.ds, uint16_t(s.si + SPEAKER_TICKS_LEFT), s.ax);
  s.ax = mem_read_word(s.ds, uint16_t(s.si + SPEAKER_START_DIVISOR));
  mem_write_word(s.ds, uint16_t(s.si + SPEAKER_DIVISOR), s.ax);
  s.ax = NO_SPEAKER_EFFECT;
  mem_write_word(s.ds, SPEAKER_EFFECT_PTR, s.ax);
  set_lo(s.ax, lo(SILENT_DIVISOR));
  out8(PIT_CHANNEL2, lo(s.ax));
  s.ip = TI_SILENT_HIGH;
  return 1;
}

int block_07a5(CpuState& s) { return out_al_block(s, PIT_CHANNEL2, hi(SILENT_DIVISOR), TI_DONE); }

int block_07a9(CpuState& s) {
  s.cycles += 4;
  s.ds = pop(s);
  s.si = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  s.ip = ADVANCE_PACING_TICK;
  return 1;
}

// ---- advance_pacing_tick ----

int block_07ad(CpuState& s) {
  s.cycles += 4;
  mem_write_word(s.cs, PACING_TICK_COUNT, inc16(s, mem_read_word(s.cs, PACING_TICK_COUNT)));
  mem_write_byte(s.cs, BIOS_TICK_DIVIDER, inc8(s, mem_read_byte(s.cs, BIOS_TICK_DIVIDER)));
  mem_write_byte(s.cs, BIOS_TICK_DIVIDER,
                 and8(s, mem_read_byte(s.cs, BIOS_TICK_DIVIDER), BIOS_TICK_MASK));
  s.ip = cond(s, CC_Z) ? uint16_t(PT_CLOCK_TICK) : uint16_t(PT_END_OF_INTERRUPT);
  return 1;
}

int block_07bf(CpuState& s) {
  s.cycles += 3;
  push(s, s.ax);
  set_lo(s.ax, END_OF_INTERRUPT);
  out8(PIC_COMMAND, lo(s.ax));
  s.ip = PT_RETURN;
  return 1;
}

int block_07c4(CpuState& s) {
  s.cycles += 2;
  s.ax = pop(s);
  iret(s);
  return 1;
}

int block_07c6(CpuState& s) {
  s.cycles += 1;
  s.ip = TICK_BIOS_CLOCK;
  return 1;
}

// ---- sample_timer_interrupt_handler ----

int block_06e9(CpuState& s) {
  s.cycles += 2;
  s.ax = SLOW_TIMER_RELOAD;
  out8(PIT_CHANNEL0, lo(s.ax));
  s.ip = ST_DOS_RELOAD_HIGH;
  return 1;
}

int block_06ee(CpuState& s) { return out_al_block(s, PIT_CHANNEL0, hi(s.ax), ST_DOS_PACING); }

int block_06f2(CpuState& s) {
  s.cycles += 2;
  s.ax = pop(s);
  s.ip = ADVANCE_PACING_TICK;
  return 1;
}

int block_06f6(CpuState& s) {
  s.cycles += 3;
  push(s, s.ax);
  cmp8(s, mem_read_byte(s.cs, DOS_BUSY_CS), 0);
  s.ip = cond(s, CC_NE) ? uint16_t(ST_DOS_RELOAD_LOW) : uint16_t(ST_RELOAD_LOW);
  return 1;
}

int block_06ff(CpuState& s) {
  return out_al_block(s, PIT_CHANNEL0, lo(SAMPLE_TIMER_RELOAD), ST_RELOAD_HIGH);
}
int block_0703(CpuState& s) {
  return out_al_block(s, PIT_CHANNEL0, hi(SAMPLE_TIMER_RELOAD), ST_COUNT);
}

int block_0707(CpuState& s) {
  s.cycles += 4;
  s.ax = pop(s);
  mem_write_word(s.cs, SAMPLE_TICK_COUNT, inc16(s, mem_read_word(s.cs, SAMPLE_TICK_COUNT)));
  mem_write_word(s.cs, SAMPLE_TICK_COUNT,
                 and16(s, mem_read_word(s.cs, SAMPLE_TICK_COUNT), SAMPLE_TICK_MASK));
  s.ip = cond(s, CC_NZ) ? uint16_t(ST_SAMPLE) : uint16_t(ST_PACING);
  return 1;
}

int block_0715(CpuState& s) {
  s.cycles += 1;
  s.ip = ADVANCE_PACING_TICK;
  return 1;
}

int block_0718(CpuState& s) {
  s.cycles += 7;
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.dx);
  push(s, s.si);
  push(s, s.ds);
  test8(s, mem_read_byte(s.cs, SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT);
  s.ip = cond(s, CC_Z) ? uint16_t(ST_END_OF_INTERRUPT) : uint16_t(ST_EFFECT);
  return 1;
}

int block_0725(CpuState& s) {
  s.cycles += 4;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  cmp16(s, mem_read_word(s.ds, EFFECT_BYTES_LEFT), 0);
  s.ip = cond(s, CC_E) ? uint16_t(ST_END_OF_INTERRUPT) : uint16_t(ST_PLAY);
  return 1;
}

// 0731: one signed effect byte, made unsigned and halved, through the level table to the
// OPL's data port.
int block_0731(CpuState& s) {
  s.cycles += 13;
  mem_write_word(s.ds, EFFECT_BYTES_LEFT, dec16(s, mem_read_word(s.ds, EFFECT_BYTES_LEFT)));
  s.si = mem_read_word(s.ds, EFFECT_POSITION);
  mem_write_word(s.ds, EFFECT_POSITION, inc16(s, mem_read_word(s.ds, EFFECT_POSITION)));
  push(s, s.ds);
  s.ds = mem_read_word(s.ds, EFFECTS_SEGMENT);
  lodsb(s);
  s.ds = pop(s);
  set_lo(s.ax, xor8(s, lo(s.ax), 0x80));
  set_lo(s.ax, shr8(s, lo(s.ax), 1));
  s.bx = ADLIB_LEVEL_TABLE;
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.bx + lo(s.ax))));
  s.dx = ADLIB_DATA_PORT;
  out8(s.dx, lo(s.ax));
  s.ip = ST_END_OF_INTERRUPT;
  return 1;
}

int block_0752(CpuState& s) { return out_al_block(s, PIC_COMMAND, END_OF_INTERRUPT, ST_RETURN); }

int block_0756(CpuState& s) {
  s.cycles += 6;
  s.ds = pop(s);
  s.si = pop(s);
  s.dx = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  iret(s);
  return 1;
}

}  // namespace

const BlockListEntry timer_interrupts_blocks[] = {
    {ST_DOS_RELOAD_LOW, 2, block_06e9},
    {ST_DOS_RELOAD_HIGH, 2, block_06ee},
    {ST_DOS_PACING, 2, block_06f2},
    {SAMPLE_TIMER_INTERRUPT_HANDLER, 3, block_06f6},
    {ST_RELOAD_LOW, 2, block_06ff},
    {ST_RELOAD_HIGH, 2, block_0703},
    {ST_COUNT, 4, block_0707},
    {ST_PACING, 1, block_0715},
    {ST_SAMPLE, 7, block_0718},
    {ST_EFFECT, 4, block_0725},
    {ST_PLAY, 13, block_0731},
    {ST_END_OF_INTERRUPT, 2, block_0752},
    {ST_RETURN, 6, block_0756},
    {TIMER_INTERRUPT_HANDLER, 9, block_075c},
    {TI_SPEAKER, 3, block_0770},
    {TI_DIVISOR_LOW, 3, block_0779},
    {TI_DIVISOR_HIGH, 2, block_077f},
    {TI_STEP, 4, block_0783},
    {TI_PLAYED_OUT, 8, block_078d},
    {TI_SILENT_HIGH, 2, block_07a5},
    {TI_DONE, 4, block_07a9},
    {ADVANCE_PACING_TICK, 4, block_07ad},
    {PT_END_OF_INTERRUPT, 3, block_07bf},
    {PT_RETURN, 2, block_07c4},
    {PT_CLOCK_TICK, 1, block_07c6},
};
extern const BlockList timer_interrupts_block_list =
    make_block_list("sound/timer_interrupts", timer_interrupts_blocks);
