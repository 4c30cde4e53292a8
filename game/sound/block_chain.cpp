// The Sound Blaster block chain: two 168-byte mix buffers played in turn by single-cycle
// DMA blocks at 8403 Hz; at the end of each block the card's interrupt starts the buffer
// prepared last time, runs a music tick and prepares the other buffer (the effect's bytes,
// then the music channels added on top). The kick that starts the chain, and the DMA page
// and offset of a buffer.
//
// sb_interrupt_handler (204D), IRQ 7:
//   204D  push ax bx cx dx di si ds es bp / cld / mov ax, 0B0Fh / mov ds, ax / mov es, ax
//         mov dx, [cs:sb_status_port] / in al, dx                ; acknowledges the card
//   2064  inc byte [sb_irq_count] / mov al, [cs:sound_enable_bits] / and al, 3 / cmp al, 3
//         je 2075
//   2072  jmp 2140                                               ; the chain stops
//   2075  mov ax, [play_buffer_ptr] / xchg ax, [fill_buffer_ptr] / mov [play_buffer_ptr], ax
//         mov ax, [play_descriptor_ptr] / xchg ax, [fill_descriptor_ptr]
//         mov [play_descriptor_ptr], ax / mov bx, ax / mov al, 05h / out 0Ah, al
//   2091  mov al, 00h / out 0Ch, al
//   2095  mov ax, [bx+1] / out 02h, al
//   209A  mov al, ah / out 02h, al
//   209E  mov al, [bx] / out 83h, al
//   20A2  mov ax, 00A7h / out 03h, al                            ; 168 bytes
//   20A7  mov al, ah / out 03h, al
//   20AB  mov al, 01h / out 0Ah, al
//   20AF  mov al, 14h / call sb_dsp_write
//   20B4  mov cx, 00A7h / mov al, cl / call sb_dsp_write
//   20BC  mov al, ch / mov ah, al / call sb_dsp_write
//   20C3  test word [cs:switch_flags], 40h / jnz 20CF
//   20CC  call music_tick
//   20CF  push ds / pop es / mov di, [fill_buffer_ptr] / mov cx, [effect_bytes_left]
//         cmp cx, 0 / je 2112                                    ; ES again after music_tick
//   20E0  cmp cx, 168 / jbe 20E9
//   20E6  mov cx, 168
//   20E9  mov si, [effect_position] / sub [effect_bytes_left], cx / mov bx, 168
//         sub bx, cx / shr cx, 1 / push ds / mov dx, [effects_segment] / mov ds, dx
//         rep movsw / pop ds / mov [effect_position], si / mov cx, bx / shr cx, 1
//         xor ax, ax / rep stosw / jmp 2119                      ; an odd count: 2 bytes stale
//   2112  mov cx, 84 / xor ax, ax / rep stosw
//   2119  test word [cs:switch_flags], 40h / jnz 2140
//   2122  xor bx, bx / call mix_music_channel
//   2127  mov bx, 2 / call mix_music_channel
//   212D  mov bx, 4 / call mix_music_channel
//   2133  cmp word [effect_bytes_left], 0 / jne 2140             ; the effect has channel 3
//   213A  mov bx, 6 / call mix_music_channel
//   2140  mov al, 20h / out 20h, al
//   2144  pop bp es ds si di dx cx bx ax / iret
//
// sb_kick_playback (214E), with interrupts disabled: the block of play_descriptor_ptr again.
//   214E  push ax / push bx / push dx / mov bx, [play_descriptor_ptr] / mov al, 05h
//         out 0Ah, al
//   2159  ... 2177 as 2091 ... 20AF
//   217C  mov cx, 00A7h / mov al, cl / call sb_dsp_write
//   2184  mov al, ch / mov ah, al / call sb_dsp_write
//   218B  pop dx / pop bx / pop ax / ret
//
// dma_page_and_offset (2026), DX = segment, CX = offset of a 168-byte buffer:
//   2026  push ax / rol dx, 1 (four times) / mov ax, dx / and ax, 000Fh / and dx, 0FFF0h
//         add dx, cx / adc ax, 0 / mov cx, ax / pop ax / cmp dx, 0FF57h / jbe 204C
//   2044  mov dx, 0B0Fh / mov cx, mix_buffer_spare / jmp 2026   ; would cross a 64 KB page
//   204C  ret
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/register_keep.h"
#include "game/sound/entry_points.h"
#include "game/sound/sound_blocks.h"
#include "game/sound/sound_ports.h"

namespace {

// The last offset from which 168 bytes stay inside their 64 KB DMA page.
constexpr uint16_t LAST_BUFFER_OFFSET_IN_PAGE = 0xFF57;
constexpr uint16_t BLOCK_COUNT = MIX_BLOCK_BYTES - 1;  // DMA and DSP count: 168 bytes
constexpr uint8_t CHAIN_RUNNING = SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC;

enum : uint16_t {
  DP_SPARE = 0x2044,
  DP_DONE = 0x204C,
  IH_COUNT = 0x2064,
  IH_STOPPED = 0x2072,
  IH_SWAP = 0x2075,
  IH_FLIP = 0x2091,
  IH_ADDRESS_LOW = 0x2095,
  IH_ADDRESS_HIGH = 0x209A,
  IH_PAGE = 0x209E,
  IH_COUNT_LOW = 0x20A2,
  IH_COUNT_HIGH = 0x20A7,
  IH_UNMASK = 0x20AB,
  IH_OUTPUT = 0x20AF,
  IH_LENGTH_LOW = 0x20B4,
  IH_LENGTH_HIGH = 0x20BC,
  IH_MUSIC = 0x20C3,
  IH_TICK = 0x20CC,
  IH_FILL = 0x20CF,
  IH_CLAMP = 0x20E0,
  IH_FULL_BLOCK = 0x20E6,
  IH_COPY = 0x20E9,
  IH_SILENCE = 0x2112,
  IH_MIX = 0x2119,
  IH_MIX0 = 0x2122,
  IH_MIX1 = 0x2127,
  IH_MIX2 = 0x212D,
  IH_EFFECT_LEFT = 0x2133,
  IH_MIX3 = 0x213A,
  IH_END_OF_INTERRUPT = 0x2140,
  IH_RETURN = 0x2144,
  KP_FLIP = 0x2159,
  KP_ADDRESS_LOW = 0x215D,
  KP_ADDRESS_HIGH = 0x2162,
  KP_PAGE = 0x2166,
  KP_COUNT_LOW = 0x216A,
  KP_COUNT_HIGH = 0x216F,
  KP_UNMASK = 0x2173,
  KP_OUTPUT = 0x2177,
  KP_LENGTH_LOW = 0x217C,
  KP_LENGTH_HIGH = 0x2184,
  KP_RETURN = 0x218B,
};

// The DMA programming shared by the handler and the kick, BX = the descriptor.
int dma_address_low(CpuState& s, uint16_t next_ip) {
  s.cycles += 2;
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + 1));
  out8(DMA_CHANNEL1_ADDRESS, lo(s.ax));
  s.ip = next_ip;
  return 1;
}
int dma_page(CpuState& s, uint16_t next_ip) {
  return out_al_block(s, DMA_CHANNEL1_PAGE, mem_read_byte(s.ds, s.bx), next_ip);
}
int dma_count_low(CpuState& s, uint16_t next_ip) {
  s.cycles += 2;
  s.ax = BLOCK_COUNT;
  out8(DMA_CHANNEL1_COUNT, lo(s.ax));
  s.ip = next_ip;
  return 1;
}
int dsp_output(CpuState& s, uint16_t return_ip) {
  s.cycles += 2;
  set_lo(s.ax, DSP_OUTPUT_SINGLE_CYCLE);
  call_near(s, SB_DSP_WRITE, return_ip);
  return 1;
}
int dsp_length_low(CpuState& s, uint16_t return_ip) {
  s.cycles += 3;
  s.cx = BLOCK_COUNT;
  set_lo(s.ax, lo(s.cx));
  call_near(s, SB_DSP_WRITE, return_ip);
  return 1;
}
int dsp_length_high(CpuState& s, uint16_t return_ip) {
  s.cycles += 3;
  set_lo(s.ax, hi(s.cx));
  set_hi(s.ax, lo(s.ax));
  call_near(s, SB_DSP_WRITE, return_ip);
  return 1;
}
int mix_channel_call(CpuState& s, uint16_t channel_x2, uint16_t return_ip) {
  s.cycles += 2;
  s.bx = channel_x2;
  call_near(s, MIX_MUSIC_CHANNEL, return_ip);
  return 1;
}

// ---- dma_page_and_offset ----

int block_2026(CpuState& s) {
  s.cycles += 14;
  push(s, s.ax);
  for (int i = 0; i < 4; ++i) s.dx = rol16(s, s.dx, 1);
  s.ax = s.dx;
  s.ax = and16(s, s.ax, 0x000F);
  s.dx = and16(s, s.dx, 0xFFF0);
  s.dx = add16(s, s.dx, s.cx);
  s.ax = adc16(s, s.ax, 0);
  s.cx = s.ax;
  s.ax = pop(s);
  cmp16(s, s.dx, LAST_BUFFER_OFFSET_IN_PAGE);
  s.ip = cond(s, CC_BE) ? uint16_t(DP_DONE) : uint16_t(DP_SPARE);
  return 1;
}

int block_2044(CpuState& s) {
  s.cycles += 3;
  s.dx = DATA_SEGMENT;
  s.cx = MIX_BUFFER_SPARE;
  s.ip = DMA_PAGE_AND_OFFSET;
  return 1;
}

// ---- sb_interrupt_handler ----

int block_204d(CpuState& s) {
  s.cycles += 15;
  push_nine_bp_last(s);
  cld(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.es = s.ax;
  s.dx = mem_read_word(s.cs, SB_STATUS_PORT);
  set_lo(s.ax, in8(s.dx));
  s.ip = IH_COUNT;
  return 1;
}

int block_2064(CpuState& s) {
  s.cycles += 5;
  mem_write_byte(s.ds, SB_IRQ_COUNT, inc8(s, mem_read_byte(s.ds, SB_IRQ_COUNT)));
  set_lo(s.ax, mem_read_byte(s.cs, SOUND_ENABLE_BITS));
  set_lo(s.ax, and8(s, lo(s.ax), CHAIN_RUNNING));
  cmp8(s, lo(s.ax), CHAIN_RUNNING);
  s.ip = cond(s, CC_E) ? uint16_t(IH_SWAP) : uint16_t(IH_STOPPED);
  return 1;
}

int block_2072(CpuState& s) {
  s.cycles += 1;
  s.ip = IH_END_OF_INTERRUPT;
  return 1;
}

// 2075: the buffer prepared last time is played now, the other one is prepared.
int block_2075(CpuState& s) {
  s.cycles += 9;
  s.ax = mem_read_word(s.ds, PLAY_BUFFER_PTR);
  uint16_t other = mem_read_word(s.ds, FILL_BUFFER_PTR);
  mem_write_word(s.ds, FILL_BUFFER_PTR, s.ax);
  s.ax = other;
  mem_write_word(s.ds, PLAY_BUFFER_PTR, s.ax);
  s.ax = mem_read_word(s.ds, PLAY_DESCRIPTOR_PTR);
  other = mem_read_word(s.ds, FILL_DESCRIPTOR_PTR);
  mem_write_word(s.ds, FILL_DESCRIPTOR_PTR, s.ax);
  s.ax = other;
  mem_write_word(s.ds, PLAY_DESCRIPTOR_PTR, s.ax);
  s.bx = s.ax;
  set_lo(s.ax, DMA_MASK_CHANNEL1);
  out8(DMA_SINGLE_MASK, lo(s.ax));
  s.ip = IH_FLIP;
  return 1;
}

int block_2091(CpuState& s) { return out_al_block(s, DMA_CLEAR_FLIP_FLOP, 0, IH_ADDRESS_LOW); }
int block_2095(CpuState& s) { return dma_address_low(s, IH_ADDRESS_HIGH); }
int block_209a(CpuState& s) { return out_al_block(s, DMA_CHANNEL1_ADDRESS, hi(s.ax), IH_PAGE); }
int block_209e(CpuState& s) { return dma_page(s, IH_COUNT_LOW); }
int block_20a2(CpuState& s) { return dma_count_low(s, IH_COUNT_HIGH); }
int block_20a7(CpuState& s) { return out_al_block(s, DMA_CHANNEL1_COUNT, hi(s.ax), IH_UNMASK); }
int block_20ab(CpuState& s) {
  return out_al_block(s, DMA_SINGLE_MASK, DMA_UNMASK_CHANNEL1, IH_OUTPUT);
}
int block_20af(CpuState& s) { return dsp_output(s, IH_LENGTH_LOW); }
int block_20b4(CpuState& s) { return dsp_length_low(s, IH_LENGTH_HIGH); }
int block_20bc(CpuState& s) { return dsp_length_high(s, IH_MUSIC); }

int block_20c3(CpuState& s) {
  s.cycles += 2;
  test16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_NO_MUSIC);
  s.ip = cond(s, CC_NZ) ? uint16_t(IH_FILL) : uint16_t(IH_TICK);
  return 1;
}

int block_20cc(CpuState& s) {
  s.cycles += 1;
  call_near(s, MUSIC_TICK, IH_FILL);
  return 1;
}

int block_20cf(CpuState& s) {
  s.cycles += 6;
  push(s, s.ds);
  s.es = pop(s);
  s.di = mem_read_word(s.ds, FILL_BUFFER_PTR);
  s.cx = mem_read_word(s.ds, EFFECT_BYTES_LEFT);
  cmp16(s, s.cx, 0);
  s.ip = cond(s, CC_E) ? uint16_t(IH_SILENCE) : uint16_t(IH_CLAMP);
  return 1;
}

int block_20e0(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.cx, MIX_BLOCK_BYTES);
  s.ip = cond(s, CC_BE) ? uint16_t(IH_COPY) : uint16_t(IH_FULL_BLOCK);
  return 1;
}

int block_20e6(CpuState& s) {
  s.cycles += 1;
  s.cx = MIX_BLOCK_BYTES;
  s.ip = IH_COPY;
  return 1;
}

// 20E9: count / 2 words of the effect, then (168 - count) / 2 zero words: an odd count
// leaves the block's last two bytes as the buffer held them.
int block_20e9(CpuState& s) {
  s.cycles += 16;
  s.si = mem_read_word(s.ds, EFFECT_POSITION);
  mem_write_word(s.ds, EFFECT_BYTES_LEFT, sub16(s, mem_read_word(s.ds, EFFECT_BYTES_LEFT), s.cx));
  s.bx = MIX_BLOCK_BYTES;
  s.bx = sub16(s, s.bx, s.cx);
  s.cx = shr16(s, s.cx, 1);
  push(s, s.ds);
  s.dx = mem_read_word(s.ds, EFFECTS_SEGMENT);
  s.ds = s.dx;
  rep_movsw(s);
  s.ds = pop(s);
  mem_write_word(s.ds, EFFECT_POSITION, s.si);
  s.cx = s.bx;
  s.cx = shr16(s, s.cx, 1);
  s.ax = xor16(s, s.ax, s.ax);
  rep_stosw(s);
  s.ip = IH_MIX;
  return 1;
}

int block_2112(CpuState& s) {
  s.cycles += 3;
  s.cx = MIX_BLOCK_BYTES / 2;
  s.ax = xor16(s, s.ax, s.ax);
  rep_stosw(s);
  s.ip = IH_MIX;
  return 1;
}

int block_2119(CpuState& s) {
  s.cycles += 2;
  test16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_NO_MUSIC);
  s.ip = cond(s, CC_NZ) ? uint16_t(IH_END_OF_INTERRUPT) : uint16_t(IH_MIX0);
  return 1;
}

int block_2122(CpuState& s) {
  s.cycles += 2;
  s.bx = xor16(s, s.bx, s.bx);
  call_near(s, MIX_MUSIC_CHANNEL, IH_MIX1);
  return 1;
}

int block_2127(CpuState& s) { return mix_channel_call(s, 2, IH_MIX2); }
int block_212d(CpuState& s) { return mix_channel_call(s, 4, IH_EFFECT_LEFT); }

int block_2133(CpuState& s) {
  s.cycles += 2;
  cmp16(s, mem_read_word(s.ds, EFFECT_BYTES_LEFT), 0);
  s.ip = cond(s, CC_NE) ? uint16_t(IH_END_OF_INTERRUPT) : uint16_t(IH_MIX3);
  return 1;
}

int block_213a(CpuState& s) { return mix_channel_call(s, 6, IH_END_OF_INTERRUPT); }

int block_2140(CpuState& s) { return out_al_block(s, PIC_COMMAND, END_OF_INTERRUPT, IH_RETURN); }

int block_2144(CpuState& s) {
  s.cycles += 10;
  pop_nine_bp_last(s);
  iret(s);
  return 1;
}

// ---- sb_kick_playback ----

int block_214e(CpuState& s) {
  s.cycles += 6;
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.dx);
  s.bx = mem_read_word(s.ds, PLAY_DESCRIPTOR_PTR);
  set_lo(s.ax, DMA_MASK_CHANNEL1);
  out8(DMA_SINGLE_MASK, lo(s.ax));
  s.ip = KP_FLIP;
  return 1;
}

int block_2159(CpuState& s) { return out_al_block(s, DMA_CLEAR_FLIP_FLOP, 0, KP_ADDRESS_LOW); }
int block_215d(CpuState& s) { return dma_address_low(s, KP_ADDRESS_HIGH); }
int block_2162(CpuState& s) { return out_al_block(s, DMA_CHANNEL1_ADDRESS, hi(s.ax), KP_PAGE); }
int block_2166(CpuState& s) { return dma_page(s, KP_COUNT_LOW); }
int block_216a(CpuState& s) { return dma_count_low(s, KP_COUNT_HIGH); }
int block_216f(CpuState& s) { return out_al_block(s, DMA_CHANNEL1_COUNT, hi(s.ax), KP_UNMASK); }
int block_2173(CpuState& s) {
  return out_al_block(s, DMA_SINGLE_MASK, DMA_UNMASK_CHANNEL1, KP_OUTPUT);
}
int block_2177(CpuState& s) { return dsp_output(s, KP_LENGTH_LOW); }
int block_217c(CpuState& s) { return dsp_length_low(s, KP_LENGTH_HIGH); }
int block_2184(CpuState& s) { return dsp_length_high(s, KP_RETURN); }

// 218B: pop dx / pop bx / pop ax / ret (other routines end here too).
int block_218b(CpuState& s) {
  s.cycles += 4;
  s.dx = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

}  // namespace

const BlockListEntry block_chain_blocks[] = {
    {DMA_PAGE_AND_OFFSET, 14, block_2026},
    {DP_SPARE, 3, block_2044},
    {DP_DONE, 1, ret_block},
    {SB_INTERRUPT_HANDLER, 15, block_204d},
    {IH_COUNT, 5, block_2064},
    {IH_STOPPED, 1, block_2072},
    {IH_SWAP, 9, block_2075},
    {IH_FLIP, 2, block_2091},
    {IH_ADDRESS_LOW, 2, block_2095},
    {IH_ADDRESS_HIGH, 2, block_209a},
    {IH_PAGE, 2, block_209e},
    {IH_COUNT_LOW, 2, block_20a2},
    {IH_COUNT_HIGH, 2, block_20a7},
    {IH_UNMASK, 2, block_20ab},
    {IH_OUTPUT, 2, block_20af},
    {IH_LENGTH_LOW, 3, block_20b4},
    {IH_LENGTH_HIGH, 3, block_20bc},
    {IH_MUSIC, 2, block_20c3},
    {IH_TICK, 1, block_20cc},
    {IH_FILL, 6, block_20cf},
    {IH_CLAMP, 2, block_20e0},
    {IH_FULL_BLOCK, 1, block_20e6},
    {IH_COPY, 16, block_20e9},
    {IH_SILENCE, 3, block_2112},
    {IH_MIX, 2, block_2119},
    {IH_MIX0, 2, block_2122},
    {IH_MIX1, 2, block_2127},
    {IH_MIX2, 2, block_212d},
    {IH_EFFECT_LEFT, 2, block_2133},
    {IH_MIX3, 2, block_213a},
    {IH_END_OF_INTERRUPT, 2, block_2140},
    {IH_RETURN, 10, block_2144},
    {SB_KICK_PLAYBACK, 6, block_214e},
    {KP_FLIP, 2, block_2159},
    {KP_ADDRESS_LOW, 2, block_215d},
    {KP_ADDRESS_HIGH, 2, block_2162},
    {KP_PAGE, 2, block_2166},
    {KP_COUNT_LOW, 2, block_216a},
    {KP_COUNT_HIGH, 2, block_216f},
    {KP_UNMASK, 2, block_2173},
    {KP_OUTPUT, 2, block_2177},
    {KP_LENGTH_LOW, 3, block_217c},
    {KP_LENGTH_HIGH, 3, block_2184},
    {KP_RETURN, 4, block_218b},
};
extern const BlockList block_chain_block_list =
    make_block_list("sound/block_chain", block_chain_blocks);
