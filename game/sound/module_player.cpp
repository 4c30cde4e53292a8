// The module player and mixer, run inside the Sound Blaster interrupt once per 168-byte
// block: music_tick applies the volume slides and every music_speed ticks reads a pattern
// row (music_read_note and the five effect handlers); mix_music_channel resamples a
// channel's 6-bit sample by its note's 8.8 step, scales it through volume_table and adds
// it into the block being prepared.
//
// music_tick (227C):
//   227C  xor di, di
//   227E  mov ax, [di + channel_volume_slide] / or ax, ax / jz 229A
//   2286  add ax, [di + channel_volume] / jns 228E
//   228C  xor ax, ax
//   228E  cmp ax, 64 / jle 2296
//   2293  mov ax, 64
//   2296  mov [di + channel_volume], ax
//   229A  inc di / inc di / cmp di, 8 / jb 227E
//   22A1  dec byte [music_tick_counter] / jnz 2310
//   22A7  mov al, [music_speed] / mov [music_tick_counter], al / mov bx, [music_position]
//         mov al, [bx + order_table] / xor ah, ah / mov cl, 6 / shl ax, cl
//         add ax, [music_segment] / mov es, ax / mov si, [music_row] / shl si, 1 (four times)
//         add si, [music_pattern_offset] / xor di, di / call music_read_note
//   22D7  add si, 4 / inc di / inc di / call music_read_note      ; and at 22DF, 22E7
//   22EF  inc word [music_row] / cmp word [music_row], 64 / jne 230F
//   22FA  mov ax, [music_position] / inc ax / cmp al, [music_song_length] / jbe 2306
//   2304  xor ax, ax
//   2306  mov [music_position], ax / mov word [music_row], 0
//   230F  ret
//   2310  ret
//
// music_read_note (2311), ES:SI = the note, DI = channel x 2:
//   2311  mov word [di + channel_volume_slide], 0 / mov ax, [es:si] / mov dx, [es:si+2]
//         mov cx, ax / or cx, dx / jz 2310
//   2324  xor cx, cx / mov bl, dl / mov cl, 4 / shr bl, cl / mov bh, ah / and bh, 10h
//         or bl, bh / xor bh, bh / mov cx, dx / xchg cl, ch / and ch, 0Fh
//         mov [di + channel_effect], cx / or bx, bx / jz 236D
//   2344  dec bx / mov [di + channel_instrument], bx / mov cl, 4 / shl bx, cl
//         add bx, instrument_records / mov cx, [bx] / mov [di + channel_end], cx
//         mov cx, [bx+2] / mov [di + channel_volume], cx / xor cx, cx
//         mov [di + channel_position], cx / mov [di + channel_fraction], cx
//   236D  and ax, 7FFFh / jz 2382
//   2372  mov [di + channel_note], ax / mov bx, ax / shl bx, 1 / mov ax, [bx + step_table]
//         mov [di + channel_step], ax
//   2382  mov ax, [di + channel_effect] / mov bl, ah / xor bh, bh / shl bx, 1
//         jmp [bx + music_effect_handlers]
// The effect handlers (AL = parameter):
//   2390  ret                                                     ; music_effect_none
//   2391  xor ah, ah / mov bl, al / and bl, 0Fh / mov cl, 4 / shr al, cl / jnz 23A5
//   239D  mov al, bl / or al, al / jz 23A5
//   23A3  neg ax
//   23A5  mov [di + channel_volume_slide], ax / ret               ; volume slide
//   23AA  xor ah, ah / mov [music_position], ax / mov word [music_row], 0FFFFh / ret
//   23B6  cbw / cmp ax, 64 / jbe 23BF
//   23BC  mov ax, 64
//   23BF  mov [di + channel_volume], ax / ret                     ; set volume
//   23C4  dec al / cbw / mov [music_row], ax / inc word [music_position] / ret
//   23CF  mov [music_speed], al / ret                             ; set speed
//
// mix_music_channel (218F), BX = channel x 2. SP holds the sample's end bound while the
// block is mixed (the caller's SP in mix_saved_sp); DS is the sample's segment then:
//   218F  mov [mix_channel], bx / mov ax, [bx + channel_volume] / shl ax, 1 (six times)
//         mov bp, ax / mov dx, [bx + channel_step] / mov si, [bx + channel_position]
//         cmp si, 0FFFFh / jne 21B5
//   21B2  jmp 227B                                                ; silent
//   21B5  mov di, bx / mov bx, [di + channel_instrument] / mov cl, 4 / shl bx, cl
//         add bx, instrument_records / add si, [bx+8] / mov ax, [bx+8]
//         add ax, [di + channel_end] / mov [mix_saved_sp], sp / mov sp, ax
//         mov ax, [bx+10] / lea bx, [bp + volume_table] / mov bp, dx
//         mov dx, [di + channel_fraction] / mov di, [fill_buffer_ptr] / mov cx, 168
//         mov ds, ax
//   21E6  lodsb / es: xlat / add [es:di], al / inc di / add dx, bp / mov al, dh / cbw
//         add si, ax / xor dh, dh / cmp si, sp / ja 21FD
//   21F9  loop 21E6
//   21FB  jmp 2239
//   21FD  mov [es:mix_volume_row], bx / mov bx, [es:mix_channel]
//         mov bx, [es:bx + channel_instrument] / shl bx, 1 (four times)
//         mov ax, [es:bx + instrument_records + 6] / cmp ax, 2 / jbe 222A
//   221A  add ax, [es:bx + instrument_records + 4] / mov [es:bx + channel_end], ax
//         mov si, [es:bx + instrument_records + 4] / mov bx, [es:mix_volume_row] / jmp 21F9
//   222A  mov al, [es:di-1] / or al, al / jmp 2237                ; one-shot: the ramp down
//   2231  mov ah, al / add [es:di], ah / inc di / dec al
//   2237  loopnz 2231
//   2239  mov sp, [es:mix_saved_sp] / mov ax, es / mov ds, ax / mov es, ax
//         mov bx, [mix_channel] / mov [bx + channel_fraction], dx
//         mov di, [bx + channel_instrument] / mov cl, 4 / shl di, cl / mov ax, si
//         sub ax, [di + instrument_records + 8] / mov cx, [bx + channel_end] / cmp cx, ax
//         ja 2277
//   2261  mov cx, [di + instrument_records + 6] / mov ax, 0FFFFh / cmp cx, 2 / jbe 2277
//   226D  mov ax, [di + instrument_records + 4] / add cx, ax / mov [bx + channel_end], cx
//   2277  mov [bx + channel_position], ax
//   227B  ret
// The looping sample's end is stored at channel_end + 16 x instrument (BX holds 16 x the
// instrument there, not the channel) and its pointer restarts at the repeat start without
// the data offset: the game's own arithmetic.
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/sound/sound_blocks.h"

namespace {

constexpr uint16_t CHANNELS_X2 = 8;
constexpr uint16_t MAX_VOLUME = 64;
constexpr uint16_t ROWS_PER_PATTERN = 64;
constexpr uint16_t NO_POSITION = 0xFFFF;
constexpr uint16_t NOTE_NUMBER_MASK = 0x7FFF;
constexpr uint8_t HIGH_INSTRUMENT_BIT = 0x10;  // byte 1 bit 4
constexpr uint16_t SHORTEST_LOOP = 2;          // repeat lengths of 2 bytes or less: one-shot

enum : uint16_t {
  MT_SLIDE = 0x227E,
  MT_ADD = 0x2286,
  MT_NEGATIVE = 0x228C,
  MT_LIMIT = 0x228E,
  MT_MAX = 0x2293,
  MT_STORE = 0x2296,
  MT_NEXT = 0x229A,
  MT_COUNT = 0x22A1,
  MT_ROW = 0x22A7,
  MT_NOTE1 = 0x22D7,
  MT_NOTE2 = 0x22DF,
  MT_NOTE3 = 0x22E7,
  MT_NEXT_ROW = 0x22EF,
  MT_NEXT_POSITION = 0x22FA,
  MT_WRAP = 0x2304,
  MT_SET_POSITION = 0x2306,
  MT_RETURN = 0x230F,
  MT_EARLY_RETURN = 0x2310,
  RN_EFFECT = 0x2324,
  RN_INSTRUMENT = 0x2344,
  RN_NOTE = 0x236D,
  RN_STEP = 0x2372,
  RN_HANDLER = 0x2382,
  VS_DOWN = 0x239D,
  VS_NEGATE = 0x23A3,
  VS_STORE = 0x23A5,
  SV_MAX = 0x23BC,
  SV_STORE = 0x23BF,
  MX_SILENT = 0x21B2,
  MX_SETUP = 0x21B5,
  MX_BYTE = 0x21E6,
  MX_LOOP = 0x21F9,
  MX_DONE = 0x21FB,
  MX_END = 0x21FD,
  MX_REPEAT = 0x221A,
  MX_ONE_SHOT = 0x222A,
  MX_RAMP = 0x2231,
  MX_RAMP_LOOP = 0x2237,
  MX_STORE = 0x2239,
  MX_AFTER_END = 0x2261,
  MX_RESTART = 0x226D,
  MX_POSITION = 0x2277,
  MX_RETURN = 0x227B,
};

// ---- music_tick ----

int block_227c(CpuState& s) {
  s.cycles += 1;
  s.di = xor16(s, s.di, s.di);
  s.ip = MT_SLIDE;
  return 1;
}

int block_227e(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, uint16_t(s.di + CHANNEL_VOLUME_SLIDE));
  s.ax = or16(s, s.ax, s.ax);
  s.ip = cond(s, CC_Z) ? uint16_t(MT_NEXT) : uint16_t(MT_ADD);
  return 1;
}

int block_2286(CpuState& s) {
  s.cycles += 2;
  s.ax = add16(s, s.ax, mem_read_word(s.ds, uint16_t(s.di + CHANNEL_VOLUME)));
  s.ip = cond(s, CC_NS) ? uint16_t(MT_LIMIT) : uint16_t(MT_NEGATIVE);
  return 1;
}

int block_228c(CpuState& s) {
  s.cycles += 1;
  s.ax = xor16(s, s.ax, s.ax);
  s.ip = MT_LIMIT;
  return 1;
}

int block_228e(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.ax, MAX_VOLUME);
  s.ip = cond(s, CC_LE) ? uint16_t(MT_STORE) : uint16_t(MT_MAX);
  return 1;
}

int block_2293(CpuState& s) {
  s.cycles += 1;
  s.ax = MAX_VOLUME;
  s.ip = MT_STORE;
  return 1;
}

int block_2296(CpuState& s) {
  s.cycles += 1;
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_VOLUME), s.ax);
  s.ip = MT_NEXT;
  return 1;
}

int block_229a(CpuState& s) {
  s.cycles += 4;
  s.di = inc16(s, s.di);
  s.di = inc16(s, s.di);
  cmp16(s, s.di, CHANNELS_X2);
  s.ip = cond(s, CC_B) ? uint16_t(MT_SLIDE) : uint16_t(MT_COUNT);
  return 1;
}

int block_22a1(CpuState& s) {
  s.cycles += 2;
  mem_write_byte(s.ds, MUSIC_TICK_COUNTER, dec8(s, mem_read_byte(s.ds, MUSIC_TICK_COUNTER)));
  s.ip = cond(s, CC_NZ) ? uint16_t(MT_EARLY_RETURN) : uint16_t(MT_ROW);
  return 1;
}

// 22A7: the row: ES:SI at its first note, channel 0 read.
int block_22a7(CpuState& s) {
  s.cycles += 18;
  set_lo(s.ax, mem_read_byte(s.ds, MUSIC_SPEED));
  mem_write_byte(s.ds, MUSIC_TICK_COUNTER, lo(s.ax));
  s.bx = mem_read_word(s.ds, MUSIC_POSITION);
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.bx + ORDER_TABLE)));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  set_lo(s.cx, 6);
  s.ax = shl16(s, s.ax, lo(s.cx));
  s.ax = add16(s, s.ax, mem_read_word(s.ds, MUSIC_SEGMENT));
  s.es = s.ax;
  s.si = mem_read_word(s.ds, MUSIC_ROW);
  for (int i = 0; i < 4; ++i) s.si = shl16(s, s.si, 1);
  s.si = add16(s, s.si, mem_read_word(s.ds, MUSIC_PATTERN_OFFSET));
  s.di = xor16(s, s.di, s.di);
  call_near(s, MUSIC_READ_NOTE, MT_NOTE1);
  return 1;
}

// 22D7, 22DF, 22E7: the next channel's note.
int next_note(CpuState& s, uint16_t return_ip) {
  s.cycles += 4;
  s.si = add16(s, s.si, 4);
  s.di = inc16(s, s.di);
  s.di = inc16(s, s.di);
  call_near(s, MUSIC_READ_NOTE, return_ip);
  return 1;
}
int block_22d7(CpuState& s) { return next_note(s, MT_NOTE2); }
int block_22df(CpuState& s) { return next_note(s, MT_NOTE3); }
int block_22e7(CpuState& s) { return next_note(s, MT_NEXT_ROW); }

int block_22ef(CpuState& s) {
  s.cycles += 3;
  mem_write_word(s.ds, MUSIC_ROW, inc16(s, mem_read_word(s.ds, MUSIC_ROW)));
  cmp16(s, mem_read_word(s.ds, MUSIC_ROW), ROWS_PER_PATTERN);
  s.ip = cond(s, CC_NE) ? uint16_t(MT_RETURN) : uint16_t(MT_NEXT_POSITION);
  return 1;
}

// 22FA: positions 0 to music_song_length inclusive, then 0 again.
int block_22fa(CpuState& s) {
  s.cycles += 4;
  s.ax = mem_read_word(s.ds, MUSIC_POSITION);
  s.ax = inc16(s, s.ax);
  cmp8(s, lo(s.ax), mem_read_byte(s.ds, MUSIC_SONG_LENGTH));
  s.ip = cond(s, CC_BE) ? uint16_t(MT_SET_POSITION) : uint16_t(MT_WRAP);
  return 1;
}

int block_2304(CpuState& s) {
  s.cycles += 1;
  s.ax = xor16(s, s.ax, s.ax);
  s.ip = MT_SET_POSITION;
  return 1;
}

int block_2306(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, MUSIC_POSITION, s.ax);
  mem_write_word(s.ds, MUSIC_ROW, 0);
  s.ip = MT_RETURN;
  return 1;
}

// ---- music_read_note ----

int block_2311(CpuState& s) {
  s.cycles += 6;
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_VOLUME_SLIDE), 0);
  s.ax = mem_read_word(s.es, s.si);
  s.dx = mem_read_word(s.es, uint16_t(s.si + 2));
  s.cx = s.ax;
  s.cx = or16(s, s.cx, s.dx);
  s.ip = cond(s, CC_Z) ? uint16_t(MT_EARLY_RETURN) : uint16_t(RN_EFFECT);
  return 1;
}

int block_2324(CpuState& s) {
  s.cycles += 14;
  s.cx = xor16(s, s.cx, s.cx);
  set_lo(s.bx, lo(s.dx));
  set_lo(s.cx, 4);
  set_lo(s.bx, shr8(s, lo(s.bx), lo(s.cx)));
  set_hi(s.bx, hi(s.ax));
  set_hi(s.bx, and8(s, hi(s.bx), HIGH_INSTRUMENT_BIT));
  set_lo(s.bx, or8(s, lo(s.bx), hi(s.bx)));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  s.cx = s.dx;
  const uint8_t low = lo(s.cx);
  set_lo(s.cx, hi(s.cx));
  set_hi(s.cx, low);
  set_hi(s.cx, and8(s, hi(s.cx), 0x0F));
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_EFFECT), s.cx);
  s.bx = or16(s, s.bx, s.bx);
  s.ip = cond(s, CC_Z) ? uint16_t(RN_NOTE) : uint16_t(RN_INSTRUMENT);
  return 1;
}

// 2344: an instrument restarts its sample from the beginning at its default volume.
int block_2344(CpuState& s) {
  s.cycles += 12;
  s.bx = dec16(s, s.bx);
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_INSTRUMENT), s.bx);
  set_lo(s.cx, 4);
  s.bx = shl16(s, s.bx, lo(s.cx));
  s.bx = add16(s, s.bx, INSTRUMENT_RECORDS);
  s.cx = mem_read_word(s.ds, uint16_t(s.bx + INSTRUMENT_LENGTH));
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_END), s.cx);
  s.cx = mem_read_word(s.ds, uint16_t(s.bx + INSTRUMENT_VOLUME));
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_VOLUME), s.cx);
  s.cx = xor16(s, s.cx, s.cx);
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_POSITION), s.cx);
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_FRACTION), s.cx);
  s.ip = RN_NOTE;
  return 1;
}

int block_236d(CpuState& s) {
  s.cycles += 2;
  s.ax = and16(s, s.ax, NOTE_NUMBER_MASK);
  s.ip = cond(s, CC_Z) ? uint16_t(RN_HANDLER) : uint16_t(RN_STEP);
  return 1;
}

int block_2372(CpuState& s) {
  s.cycles += 5;
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_NOTE), s.ax);
  s.bx = s.ax;
  s.bx = shl16(s, s.bx, 1);
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + STEP_TABLE));
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_STEP), s.ax);
  s.ip = RN_HANDLER;
  return 1;
}

// 2382: on to the handler of the note's effect command.
int block_2382(CpuState& s) {
  s.cycles += 5;
  s.ax = mem_read_word(s.ds, uint16_t(s.di + CHANNEL_EFFECT));
  set_lo(s.bx, hi(s.ax));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  s.bx = shl16(s, s.bx, 1);
  s.ip = mem_read_word(s.ds, uint16_t(s.bx + MUSIC_EFFECT_HANDLERS));
  return 1;
}

// ---- the effect handlers ----

int block_2391(CpuState& s) {
  s.cycles += 6;
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  set_lo(s.bx, lo(s.ax));
  set_lo(s.bx, and8(s, lo(s.bx), 0x0F));
  set_lo(s.cx, 4);
  set_lo(s.ax, shr8(s, lo(s.ax), lo(s.cx)));
  s.ip = cond(s, CC_NZ) ? uint16_t(VS_STORE) : uint16_t(VS_DOWN);
  return 1;
}

int block_239d(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, lo(s.bx));
  set_lo(s.ax, or8(s, lo(s.ax), lo(s.ax)));
  s.ip = cond(s, CC_Z) ? uint16_t(VS_STORE) : uint16_t(VS_NEGATE);
  return 1;
}

int block_23a3(CpuState& s) {
  s.cycles += 1;
  s.ax = neg16(s, s.ax);
  s.ip = VS_STORE;
  return 1;
}

int block_23a5(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_VOLUME_SLIDE), s.ax);
  ret_near(s);
  return 1;
}

int block_23aa(CpuState& s) {
  s.cycles += 4;
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  mem_write_word(s.ds, MUSIC_POSITION, s.ax);
  mem_write_word(s.ds, MUSIC_ROW, 0xFFFF);
  ret_near(s);
  return 1;
}

int block_23b6(CpuState& s) {
  s.cycles += 3;
  cbw(s);
  cmp16(s, s.ax, MAX_VOLUME);
  s.ip = cond(s, CC_BE) ? uint16_t(SV_STORE) : uint16_t(SV_MAX);
  return 1;
}

int block_23bc(CpuState& s) {
  s.cycles += 1;
  s.ax = MAX_VOLUME;
  s.ip = SV_STORE;
  return 1;
}

int block_23bf(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, uint16_t(s.di + CHANNEL_VOLUME), s.ax);
  ret_near(s);
  return 1;
}

int block_23c4(CpuState& s) {
  s.cycles += 5;
  set_lo(s.ax, dec8(s, lo(s.ax)));
  cbw(s);
  mem_write_word(s.ds, MUSIC_ROW, s.ax);
  mem_write_word(s.ds, MUSIC_POSITION, inc16(s, mem_read_word(s.ds, MUSIC_POSITION)));
  ret_near(s);
  return 1;
}

int block_23cf(CpuState& s) {
  s.cycles += 2;
  mem_write_byte(s.ds, MUSIC_SPEED, lo(s.ax));
  ret_near(s);
  return 1;
}

// ---- mix_music_channel ----

int block_218f(CpuState& s) {
  s.cycles += 13;
  mem_write_word(s.ds, MIX_CHANNEL, s.bx);
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + CHANNEL_VOLUME));
  for (int i = 0; i < 6; ++i) s.ax = shl16(s, s.ax, 1);
  s.bp = s.ax;
  s.dx = mem_read_word(s.ds, uint16_t(s.bx + CHANNEL_STEP));
  s.si = mem_read_word(s.ds, uint16_t(s.bx + CHANNEL_POSITION));
  cmp16(s, s.si, NO_POSITION);
  s.ip = cond(s, CC_NE) ? uint16_t(MX_SETUP) : uint16_t(MX_SILENT);
  return 1;
}

int block_21b2(CpuState& s) {
  s.cycles += 1;
  s.ip = MX_RETURN;
  return 1;
}

int block_21b5(CpuState& s) {
  s.cycles += 17;
  s.di = s.bx;
  s.bx = mem_read_word(s.ds, uint16_t(s.di + CHANNEL_INSTRUMENT));
  set_lo(s.cx, 4);
  s.bx = shl16(s, s.bx, lo(s.cx));
  s.bx = add16(s, s.bx, INSTRUMENT_RECORDS);
  s.si = add16(s, s.si, mem_read_word(s.ds, uint16_t(s.bx + INSTRUMENT_DATA_OFFSET)));
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + INSTRUMENT_DATA_OFFSET));
  s.ax = add16(s, s.ax, mem_read_word(s.ds, uint16_t(s.di + CHANNEL_END)));
  mem_write_word(s.ds, MIX_SAVED_SP, s.sp);
  s.sp = s.ax;
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + INSTRUMENT_DATA_SEGMENT));
  s.bx = uint16_t(s.bp + VOLUME_TABLE);
  s.bp = s.dx;
  s.dx = mem_read_word(s.ds, uint16_t(s.di + CHANNEL_FRACTION));
  s.di = mem_read_word(s.ds, FILL_BUFFER_PTR);
  s.cx = MIX_BLOCK_BYTES;
  s.ds = s.ax;
  s.ip = MX_BYTE;
  return 1;
}

// 21E6: one output byte: the sample scaled by the volume row, added into the block.
int block_21e6(CpuState& s) {
  s.cycles += 11;
  lodsb(s);
  set_lo(s.ax, mem_read_byte(s.es, uint16_t(s.bx + lo(s.ax))));
  mem_write_byte(s.es, s.di, add8(s, mem_read_byte(s.es, s.di), lo(s.ax)));
  s.di = inc16(s, s.di);
  s.dx = add16(s, s.dx, s.bp);
  set_lo(s.ax, hi(s.dx));
  cbw(s);
  s.si = add16(s, s.si, s.ax);
  set_hi(s.dx, xor8(s, hi(s.dx), hi(s.dx)));
  cmp16(s, s.si, s.sp);
  s.ip = cond(s, CC_A) ? uint16_t(MX_END) : uint16_t(MX_LOOP);
  return 1;
}

int block_21f9(CpuState& s) {
  s.cycles += 1;
  s.ip = loop(s) ? uint16_t(MX_BYTE) : uint16_t(MX_DONE);
  return 1;
}

int block_21fb(CpuState& s) {
  s.cycles += 1;
  s.ip = MX_STORE;
  return 1;
}

// 21FD: the sample ended inside the block.
int block_21fd(CpuState& s) {
  s.cycles += 10;
  mem_write_word(s.es, MIX_VOLUME_ROW, s.bx);
  s.bx = mem_read_word(s.es, MIX_CHANNEL);
  s.bx = mem_read_word(s.es, uint16_t(s.bx + CHANNEL_INSTRUMENT));
  for (int i = 0; i < 4; ++i) s.bx = shl16(s, s.bx, 1);
  s.ax = mem_read_word(s.es, uint16_t(s.bx + INSTRUMENT_RECORDS + INSTRUMENT_REPEAT_LENGTH));
  cmp16(s, s.ax, SHORTEST_LOOP);
  s.ip = cond(s, CC_BE) ? uint16_t(MX_ONE_SHOT) : uint16_t(MX_REPEAT);
  return 1;
}

// 221A: a looping sample goes on from its repeat start (the game's addresses).
int block_221a(CpuState& s) {
  s.cycles += 5;
  s.ax = add16(s, s.ax,
               mem_read_word(s.es, uint16_t(s.bx + INSTRUMENT_RECORDS + INSTRUMENT_REPEAT_START)));
  mem_write_word(s.es, uint16_t(s.bx + CHANNEL_END), s.ax);
  s.si = mem_read_word(s.es, uint16_t(s.bx + INSTRUMENT_RECORDS + INSTRUMENT_REPEAT_START));
  s.bx = mem_read_word(s.es, MIX_VOLUME_ROW);
  s.ip = MX_LOOP;
  return 1;
}

// 222A: a one-shot sample's end: the sum so far ramps down over the following bytes.
int block_222a(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, mem_read_byte(s.es, uint16_t(s.di - 1)));
  set_lo(s.ax, or8(s, lo(s.ax), lo(s.ax)));
  s.ip = MX_RAMP_LOOP;
  return 1;
}

int block_2231(CpuState& s) {
  s.cycles += 4;
  set_hi(s.ax, lo(s.ax));
  mem_write_byte(s.es, s.di, add8(s, mem_read_byte(s.es, s.di), hi(s.ax)));
  s.di = inc16(s, s.di);
  set_lo(s.ax, dec8(s, lo(s.ax)));
  s.ip = MX_RAMP_LOOP;
  return 1;
}

int block_2237(CpuState& s) {
  s.cycles += 1;
  s.ip = loopnz(s) ? uint16_t(MX_RAMP) : uint16_t(MX_STORE);
  return 1;
}

int block_2239(CpuState& s) {
  s.cycles += 14;
  s.sp = mem_read_word(s.es, MIX_SAVED_SP);
  s.ax = s.es;
  s.ds = s.ax;
  s.es = s.ax;
  s.bx = mem_read_word(s.ds, MIX_CHANNEL);
  mem_write_word(s.ds, uint16_t(s.bx + CHANNEL_FRACTION), s.dx);
  s.di = mem_read_word(s.ds, uint16_t(s.bx + CHANNEL_INSTRUMENT));
  set_lo(s.cx, 4);
  s.di = shl16(s, s.di, lo(s.cx));
  s.ax = s.si;
  s.ax = sub16(s, s.ax,
               mem_read_word(s.ds, uint16_t(s.di + INSTRUMENT_RECORDS + INSTRUMENT_DATA_OFFSET)));
  s.cx = mem_read_word(s.ds, uint16_t(s.bx + CHANNEL_END));
  cmp16(s, s.cx, s.ax);
  s.ip = cond(s, CC_A) ? uint16_t(MX_POSITION) : uint16_t(MX_AFTER_END);
  return 1;
}

int block_2261(CpuState& s) {
  s.cycles += 4;
  s.cx = mem_read_word(s.ds, uint16_t(s.di + INSTRUMENT_RECORDS + INSTRUMENT_REPEAT_LENGTH));
  s.ax = NO_POSITION;
  cmp16(s, s.cx, SHORTEST_LOOP);
  s.ip = cond(s, CC_BE) ? uint16_t(MX_POSITION) : uint16_t(MX_RESTART);
  return 1;
}

int block_226d(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, uint16_t(s.di + INSTRUMENT_RECORDS + INSTRUMENT_REPEAT_START));
  s.cx = add16(s, s.cx, s.ax);
  mem_write_word(s.ds, uint16_t(s.bx + CHANNEL_END), s.cx);
  s.ip = MX_POSITION;
  return 1;
}

int block_2277(CpuState& s) {
  s.cycles += 1;
  mem_write_word(s.ds, uint16_t(s.bx + CHANNEL_POSITION), s.ax);
  s.ip = MX_RETURN;
  return 1;
}

}  // namespace

const BlockListEntry module_player_blocks[] = {
    {MIX_MUSIC_CHANNEL, 13, block_218f},
    {MX_SILENT, 1, block_21b2},
    {MX_SETUP, 17, block_21b5},
    {MX_BYTE, 11, block_21e6},
    {MX_LOOP, 1, block_21f9},
    {MX_DONE, 1, block_21fb},
    {MX_END, 10, block_21fd},
    {MX_REPEAT, 5, block_221a},
    {MX_ONE_SHOT, 3, block_222a},
    {MX_RAMP, 4, block_2231},
    {MX_RAMP_LOOP, 1, block_2237},
    {MX_STORE, 14, block_2239},
    {MX_AFTER_END, 4, block_2261},
    {MX_RESTART, 3, block_226d},
    {MX_POSITION, 1, block_2277},
    {MX_RETURN, 1, ret_block},
    {MUSIC_TICK, 1, block_227c},
    {MT_SLIDE, 3, block_227e},
    {MT_ADD, 2, block_2286},
    {MT_NEGATIVE, 1, block_228c},
    {MT_LIMIT, 2, block_228e},
    {MT_MAX, 1, block_2293},
    {MT_STORE, 1, block_2296},
    {MT_NEXT, 4, block_229a},
    {MT_COUNT, 2, block_22a1},
    {MT_ROW, 18, block_22a7},
    {MT_NOTE1, 4, block_22d7},
    {MT_NOTE2, 4, block_22df},
    {MT_NOTE3, 4, block_22e7},
    {MT_NEXT_ROW, 3, block_22ef},
    {MT_NEXT_POSITION, 4, block_22fa},
    {MT_WRAP, 1, block_2304},
    {MT_SET_POSITION, 2, block_2306},
    {MT_RETURN, 1, ret_block},
    {MT_EARLY_RETURN, 1, ret_block},
    {MUSIC_READ_NOTE, 6, block_2311},
    {RN_EFFECT, 14, block_2324},
    {RN_INSTRUMENT, 12, block_2344},
    {RN_NOTE, 2, block_236d},
    {RN_STEP, 5, block_2372},
    {RN_HANDLER, 5, block_2382},
    {MUSIC_EFFECT_NONE, 1, ret_block},
    {MUSIC_EFFECT_VOLUME_SLIDE, 6, block_2391},
    {VS_DOWN, 3, block_239d},
    {VS_NEGATE, 1, block_23a3},
    {VS_STORE, 2, block_23a5},
    {MUSIC_EFFECT_POSITION_JUMP, 4, block_23aa},
    {MUSIC_EFFECT_SET_VOLUME, 3, block_23b6},
    {SV_MAX, 1, block_23bc},
    {SV_STORE, 2, block_23bf},
    {MUSIC_EFFECT_PATTERN_BREAK, 5, block_23c4},
    {MUSIC_EFFECT_SET_SPEED, 2, block_23cf},
};
extern const BlockList module_player_block_list =
    make_block_list("sound/module_player", module_player_blocks);
