// play_music: loads a four-channel module into the music buffer, turns its header into
// the player's tables, converts its samples to the mixer's 6-bit form and its notes'
// periods to note numbers, resets the player and (re)starts the Sound Blaster chain.
//
// The routine addresses the data-segment variables it reads before setting DS through CS
// (the data segment follows the code: DS:x is CS:9DF0h + x).
//
// play_music (02CC), AX = resource number:
//   02C9  jmp 0482                                                ; the early exits
//   02CC  push ax bx cx dx di si ds es bp / add word [cs:load_segment], 80h
//         cmp byte [cs:blaster_mode], 0 / je 02C9
//   02E3  mov bx, ax / xor bh, bh / test byte [cs:bx + resource_flags], 1 / jnz 02C9
//   02ED  cmp byte [cs:demo_playback], 1 / je 02C9
//   02F4  test word [cs:switch_flags], 40h / jz 0300
//   02FD  jmp 046F                                                ; no music: only the chain
//   0300  or byte [cs:bx + resource_flags], 1 / xor si, si / mov cx, 18
//   030A  cmp si, bx / je 031A
//   030E  test byte [cs:si + resource_flags], 8 / jnz 031A
//   0315  and byte [cs:si + resource_flags], 0FEh                 ; no longer in the buffer
//   031A  inc si / loop 030A
//   031D  and byte [cs:sound_enable_bits], 0FDh / mov cx, bx / call load_resource
//   0328  mov ax, 0B0Fh / mov es, ax / mov ds, [es:music_segment] / mov si, 20
//         mov di, instrument_records / mov cx, 15 / cmp word [438h], 2E4Dh / jne 034C
//   0342  cmp word [43Ah], 2E4Bh / jne 034C
//   034A  mov cl, 31                                              ; "M.K.": 31 samples
//   034C  mov [es:music_sample_count], cl
//   0351  add si, 22 / lodsw / xchg al, ah / shl ax, 1 / stosw / lodsw / xchg al, ah / stosw
//         lodsw / xchg al, ah / shl ax, 1 / stosw / lodsw / xchg al, ah / shl ax, 1 / stosw
//         add di, 8 / dec cx / jnz 0351
//   0380  lodsb / mov [es:music_song_length], al / inc si / mov di, order_table
//         mov cx, 128 / rep movsb / mov cl, al / xor ch, ch / xor dx, dx
//         cmp byte [es:music_sample_count], 31 / jne 03A1
//   039E  add si, 4                                               ; the mark
//   03A1  mov [es:music_pattern_offset], si / mov bx, order_table / xor ax, ax / xor dl, dl
//   03AC  mov al, [es:bx] / cmp al, dl / jbe 03B4                 ; the largest pattern
//   03B2  mov dl, al
//   03B4  inc bx / loop 03AC
//   03B7  inc dl / mov [es:music_pattern_count], dl / mov al, dl / xor ah, ah / mov cl, 6
//         shl ax, cl / mov dx, ds / add dx, ax / mov di, instrument_records
//         mov cl, [es:music_sample_count]
//   03D3  mov ax, si / shr ax, 1 (four times) / add dx, ax / and si, 0Fh
//         mov [es:di+8], si / mov [es:di+10], dx / mov ax, [es:di] / or ax, ax / jz 0407
//   03F2  push cx / mov cx, ax / mov ds, dx
//   03F8  mov al, [si] / add al, 80h / shr al, 1 / shr al, 1 / mov [si], al / inc si
//         loop 03F8
//   0405  pop cx
//   0407  add di, 16 / dec cx / jnz 03D3
//   0410  mov ds, [es:music_segment] / mov si, [es:music_pattern_offset]
//         mov al, [es:music_pattern_count] / xor ah, ah / mov cl, 8 / shl ax, cl / mov bx, ax
//   0425  mov ax, [si] / or ax, ax / jz 043F
//   042A  xchg al, ah / and ah, 0Fh / mov di, period_table / mov cx, 36 / repne scasw
//         mov ax, 36 / sub ax, cx / mov [si], ax                  ; 36 when not found
//   043F  lodsw / lodsw / dec bx / jnz 0425
//   0444  push es / pop ds / mov word [music_position], 0 / mov word [music_row], 0
//         mov byte [music_tick_counter], 1 / mov byte [music_speed], 6
//         mov di, channel_position / mov ax, 0FFFFh / mov cx, 4 / rep stosw / xor ax, ax
//         mov cx, 32 / rep stosw
//   046F  cli
//   0470  test byte [cs:sound_enable_bits], 1 / jz 047B
//   0478  call sb_kick_playback
//   047B  or byte [cs:sound_enable_bits], 2 / sti
//   0482  sub word [cs:load_segment], 80h / pop bp es ds si di dx cx bx ax / ret
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/register_keep.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"

namespace {

// Data-segment variables as the code segment addresses them.
constexpr uint16_t LOAD_SEGMENT_CS = CODE_SEGMENT_SIZE + LOAD_SEGMENT;
constexpr uint16_t DEMO_PLAYBACK_CS = CODE_SEGMENT_SIZE + DEMO_PLAYBACK;
constexpr uint16_t RESOURCE_FLAGS_CS = CODE_SEGMENT_SIZE + RESOURCE_FLAGS;

constexpr uint16_t LOAD_MARGIN_PARAGRAPHS = 0x80;
constexpr uint16_t RESOURCE_COUNT = 18;
constexpr uint8_t RESOURCE_IN_MUSIC_BUFFER = 0x01;
constexpr uint8_t RESOURCE_ON_HEAP = 0x08;
constexpr uint16_t SAMPLE_HEADERS = 20;  // offset of the first sample header
constexpr uint16_t SAMPLE_NAME_BYTES = 22;
constexpr uint16_t MARK_WORD_1 = 0x2E4D;  // "M." at 438h
constexpr uint16_t MARK_WORD_2 = 0x2E4B;  // "K." at 43Ah
constexpr uint16_t MARK_OFFSET_1 = 0x0438;
constexpr uint16_t MARK_OFFSET_2 = 0x043A;
constexpr uint16_t SAMPLES_WITHOUT_MARK = 15;
constexpr uint8_t SAMPLES_WITH_MARK = 31;
constexpr uint16_t ORDER_ENTRIES = 128;
constexpr uint16_t KNOWN_PERIODS = 36;
constexpr uint8_t START_SPEED = 6;
constexpr uint16_t CHANNEL_ARRAY_WORDS = 32;  // channel_end ... channel_fraction

enum : uint16_t {
  PM_EXIT = 0x02C9,
  PM_NOT_CURRENT = 0x02E3,
  PM_DEMO = 0x02ED,
  PM_NO_MUSIC = 0x02F4,
  PM_CHAIN_ONLY = 0x02FD,
  PM_MARK_CURRENT = 0x0300,
  PM_FLAG = 0x030A,
  PM_HEAP_BIT = 0x030E,
  PM_CLEAR_FLAG = 0x0315,
  PM_NEXT_FLAG = 0x031A,
  PM_LOAD = 0x031D,
  PM_HEADER = 0x0328,
  PM_MARK2 = 0x0342,
  PM_31 = 0x034A,
  PM_COUNT = 0x034C,
  PM_SAMPLE_HEADER = 0x0351,
  PM_ORDERS = 0x0380,
  PM_SKIP_MARK = 0x039E,
  PM_PATTERNS = 0x03A1,
  PM_MAX = 0x03AC,
  PM_NEW_MAX = 0x03B2,
  PM_NEXT_ORDER = 0x03B4,
  PM_SAMPLE_DATA = 0x03B7,
  PM_SAMPLE = 0x03D3,
  PM_CONVERT_SETUP = 0x03F2,
  PM_CONVERT = 0x03F8,
  PM_CONVERTED = 0x0405,
  PM_NEXT_SAMPLE = 0x0407,
  PM_NOTES = 0x0410,
  PM_NOTE = 0x0425,
  PM_PERIOD = 0x042A,
  PM_NEXT_NOTE = 0x043F,
  PM_RESET = 0x0444,
  PM_CHAIN = 0x046F,
  PM_KICK_TEST = 0x0470,
  PM_KICK = 0x0478,
  PM_RUNNING = 0x047B,
  PM_DONE = 0x0482,
};

// Big-endian word of the module.
uint16_t load_big_endian(CpuState& s) {
  lodsw(s);
  const uint8_t low = lo(s.ax);
  set_lo(s.ax, hi(s.ax));
  set_hi(s.ax, low);
  return s.ax;
}

int block_02c9(CpuState& s) {
  s.cycles += 1;
  s.ip = PM_DONE;
  return 1;
}

int block_02cc(CpuState& s) {
  s.cycles += 12;
  push_nine_bp_last(s);
  mem_write_word(s.cs, LOAD_SEGMENT_CS,
                 add16(s, mem_read_word(s.cs, LOAD_SEGMENT_CS), LOAD_MARGIN_PARAGRAPHS));
  cmp8(s, mem_read_byte(s.cs, BLASTER_MODE), 0);
  s.ip = cond(s, CC_E) ? uint16_t(PM_EXIT) : uint16_t(PM_NOT_CURRENT);
  return 1;
}

// 02E3: the module already in the buffer plays on undisturbed.
int block_02e3(CpuState& s) {
  s.cycles += 4;
  s.bx = s.ax;
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  test8(s, mem_read_byte(s.cs, uint16_t(s.bx + RESOURCE_FLAGS_CS)), RESOURCE_IN_MUSIC_BUFFER);
  s.ip = cond(s, CC_NZ) ? uint16_t(PM_EXIT) : uint16_t(PM_DEMO);
  return 1;
}

int block_02ed(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.cs, DEMO_PLAYBACK_CS), 1);
  s.ip = cond(s, CC_E) ? uint16_t(PM_EXIT) : uint16_t(PM_NO_MUSIC);
  return 1;
}

int block_02f4(CpuState& s) {
  s.cycles += 2;
  test16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_NO_MUSIC);
  s.ip = cond(s, CC_Z) ? uint16_t(PM_MARK_CURRENT) : uint16_t(PM_CHAIN_ONLY);
  return 1;
}

int block_02fd(CpuState& s) {
  s.cycles += 1;
  s.ip = PM_CHAIN;
  return 1;
}

int block_0300(CpuState& s) {
  s.cycles += 3;
  const uint16_t flag = uint16_t(s.bx + RESOURCE_FLAGS_CS);
  mem_write_byte(s.cs, flag, or8(s, mem_read_byte(s.cs, flag), RESOURCE_IN_MUSIC_BUFFER));
  s.si = xor16(s, s.si, s.si);
  s.cx = RESOURCE_COUNT;
  s.ip = PM_FLAG;
  return 1;
}

int block_030a(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.si, s.bx);
  s.ip = cond(s, CC_E) ? uint16_t(PM_NEXT_FLAG) : uint16_t(PM_HEAP_BIT);
  return 1;
}

int block_030e(CpuState& s) {
  s.cycles += 2;
  test8(s, mem_read_byte(s.cs, uint16_t(s.si + RESOURCE_FLAGS_CS)), RESOURCE_ON_HEAP);
  s.ip = cond(s, CC_NZ) ? uint16_t(PM_NEXT_FLAG) : uint16_t(PM_CLEAR_FLAG);
  return 1;
}

int block_0315(CpuState& s) {
  s.cycles += 1;
  const uint16_t flag = uint16_t(s.si + RESOURCE_FLAGS_CS);
  mem_write_byte(s.cs, flag,
                 and8(s, mem_read_byte(s.cs, flag), uint8_t(~RESOURCE_IN_MUSIC_BUFFER)));
  s.ip = PM_NEXT_FLAG;
  return 1;
}

int block_031a(CpuState& s) {
  s.cycles += 2;
  s.si = inc16(s, s.si);
  s.ip = loop(s) ? uint16_t(PM_FLAG) : uint16_t(PM_LOAD);
  return 1;
}

// 031D: the chain stops at its next interrupt; the module is loaded into the buffer.
int block_031d(CpuState& s) {
  s.cycles += 3;
  mem_write_byte(s.cs, SOUND_ENABLE_BITS,
                 and8(s, mem_read_byte(s.cs, SOUND_ENABLE_BITS), uint8_t(~SOUND_BIT_MUSIC)));
  s.cx = s.bx;
  call_near(s, LOAD_RESOURCE, PM_HEADER);
  return 1;
}

int block_0328(CpuState& s) {
  s.cycles += 8;
  s.ax = DATA_SEGMENT;
  s.es = s.ax;
  s.ds = mem_read_word(s.es, MUSIC_SEGMENT);
  s.si = SAMPLE_HEADERS;
  s.di = INSTRUMENT_RECORDS;
  s.cx = SAMPLES_WITHOUT_MARK;
  cmp16(s, mem_read_word(s.ds, MARK_OFFSET_1), MARK_WORD_1);
  s.ip = cond(s, CC_NE) ? uint16_t(PM_COUNT) : uint16_t(PM_MARK2);
  return 1;
}

int block_0342(CpuState& s) {
  s.cycles += 2;
  cmp16(s, mem_read_word(s.ds, MARK_OFFSET_2), MARK_WORD_2);
  s.ip = cond(s, CC_NE) ? uint16_t(PM_COUNT) : uint16_t(PM_31);
  return 1;
}

int block_034a(CpuState& s) {
  s.cycles += 1;
  set_lo(s.cx, SAMPLES_WITH_MARK);
  s.ip = PM_COUNT;
  return 1;
}

int block_034c(CpuState& s) {
  s.cycles += 1;
  mem_write_byte(s.es, MUSIC_SAMPLE_COUNT, lo(s.cx));
  s.ip = PM_SAMPLE_HEADER;
  return 1;
}

// 0351: one sample header into its InstrumentRecord (lengths in bytes).
int block_0351(CpuState& s) {
  s.cycles += 19;
  s.si = add16(s, s.si, SAMPLE_NAME_BYTES);
  load_big_endian(s);
  s.ax = shl16(s, s.ax, 1);
  stosw(s);
  load_big_endian(s);
  stosw(s);
  load_big_endian(s);
  s.ax = shl16(s, s.ax, 1);
  stosw(s);
  load_big_endian(s);
  s.ax = shl16(s, s.ax, 1);
  stosw(s);
  s.di = add16(s, s.di, INSTRUMENT_RECORD_SIZE - 8);
  s.cx = dec16(s, s.cx);
  s.ip = cond(s, CC_NZ) ? uint16_t(PM_SAMPLE_HEADER) : uint16_t(PM_ORDERS);
  return 1;
}

// 0380: the song length, the order table; then the mark is skipped.
int block_0380(CpuState& s) {
  s.cycles += 11;
  lodsb(s);
  mem_write_byte(s.es, MUSIC_SONG_LENGTH, lo(s.ax));
  s.si = inc16(s, s.si);
  s.di = ORDER_TABLE;
  s.cx = ORDER_ENTRIES;
  rep_movsb(s);
  set_lo(s.cx, lo(s.ax));
  set_hi(s.cx, xor8(s, hi(s.cx), hi(s.cx)));
  s.dx = xor16(s, s.dx, s.dx);
  cmp8(s, mem_read_byte(s.es, MUSIC_SAMPLE_COUNT), SAMPLES_WITH_MARK);
  s.ip = cond(s, CC_NE) ? uint16_t(PM_PATTERNS) : uint16_t(PM_SKIP_MARK);
  return 1;
}

int block_039e(CpuState& s) {
  s.cycles += 1;
  s.si = add16(s, s.si, 4);
  s.ip = PM_PATTERNS;
  return 1;
}

int block_03a1(CpuState& s) {
  s.cycles += 4;
  mem_write_word(s.es, MUSIC_PATTERN_OFFSET, s.si);
  s.bx = ORDER_TABLE;
  s.ax = xor16(s, s.ax, s.ax);
  set_lo(s.dx, xor8(s, lo(s.dx), lo(s.dx)));
  s.ip = PM_MAX;
  return 1;
}

// 03AC-03B4: the largest pattern number among the song's order entries, an entry a pass
// (a song length of 0 scans 65,536 bytes).
int block_03ac(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, mem_read_byte(s.es, s.bx));
  cmp8(s, lo(s.ax), lo(s.dx));
  s.ip = cond(s, CC_BE) ? uint16_t(PM_NEXT_ORDER) : uint16_t(PM_NEW_MAX);
  return 1;
}

int block_03b2(CpuState& s) {
  s.cycles += 1;
  set_lo(s.dx, lo(s.ax));
  s.ip = PM_NEXT_ORDER;
  return 1;
}

int block_03b4(CpuState& s) {
  s.cycles += 2;
  s.bx = inc16(s, s.bx);
  s.ip = loop(s) ? uint16_t(PM_MAX) : uint16_t(PM_SAMPLE_DATA);
  return 1;
}

// 03B7: the sample data starts after the last pattern.
int block_03b7(CpuState& s) {
  s.cycles += 10;
  set_lo(s.dx, inc8(s, lo(s.dx)));
  mem_write_byte(s.es, MUSIC_PATTERN_COUNT, lo(s.dx));
  set_lo(s.ax, lo(s.dx));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  set_lo(s.cx, 6);
  s.ax = shl16(s, s.ax, lo(s.cx));
  s.dx = s.ds;
  s.dx = add16(s, s.dx, s.ax);
  s.di = INSTRUMENT_RECORDS;
  set_lo(s.cx, mem_read_byte(s.es, MUSIC_SAMPLE_COUNT));
  s.ip = PM_SAMPLE;
  return 1;
}

// 03D3: the sample's normalised pointer; a sample of length 0 converts nothing.
int block_03d3(CpuState& s) {
  s.cycles += 12;
  s.ax = s.si;
  for (int i = 0; i < 4; ++i) s.ax = shr16(s, s.ax, 1);
  s.dx = add16(s, s.dx, s.ax);
  s.si = and16(s, s.si, 0x000F);
  mem_write_word(s.es, uint16_t(s.di + INSTRUMENT_DATA_OFFSET), s.si);
  mem_write_word(s.es, uint16_t(s.di + INSTRUMENT_DATA_SEGMENT), s.dx);
  s.ax = mem_read_word(s.es, uint16_t(s.di + INSTRUMENT_LENGTH));
  s.ax = or16(s, s.ax, s.ax);
  s.ip = cond(s, CC_Z) ? uint16_t(PM_NEXT_SAMPLE) : uint16_t(PM_CONVERT_SETUP);
  return 1;
}

int block_03f2(CpuState& s) {
  s.cycles += 3;
  push(s, s.cx);
  s.cx = s.ax;
  s.ds = s.dx;
  s.ip = PM_CONVERT;
  return 1;
}

// 03F8: one sample byte a pass: signed 8-bit to unsigned 6-bit.
int block_03f8(CpuState& s) {
  s.cycles += 7;
  set_lo(s.ax, mem_read_byte(s.ds, s.si));
  set_lo(s.ax, add8(s, lo(s.ax), 0x80));
  set_lo(s.ax, shr8(s, lo(s.ax), 1));
  set_lo(s.ax, shr8(s, lo(s.ax), 1));
  mem_write_byte(s.ds, s.si, lo(s.ax));
  s.si = inc16(s, s.si);
  s.ip = loop(s) ? uint16_t(PM_CONVERT) : uint16_t(PM_CONVERTED);
  return 1;
}

int block_0405(CpuState& s) {
  s.cycles += 1;
  s.cx = pop(s);
  s.ip = PM_NEXT_SAMPLE;
  return 1;
}

int block_0407(CpuState& s) {
  s.cycles += 3;
  s.di = add16(s, s.di, INSTRUMENT_RECORD_SIZE);
  s.cx = dec16(s, s.cx);
  s.ip = cond(s, CC_NZ) ? uint16_t(PM_SAMPLE) : uint16_t(PM_NOTES);
  return 1;
}

int block_0410(CpuState& s) {
  s.cycles += 7;
  s.ds = mem_read_word(s.es, MUSIC_SEGMENT);
  s.si = mem_read_word(s.es, MUSIC_PATTERN_OFFSET);
  set_lo(s.ax, mem_read_byte(s.es, MUSIC_PATTERN_COUNT));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  set_lo(s.cx, 8);
  s.ax = shl16(s, s.ax, lo(s.cx));
  s.bx = s.ax;
  s.ip = PM_NOTE;
  return 1;
}

int block_0425(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, s.si);
  s.ax = or16(s, s.ax, s.ax);
  s.ip = cond(s, CC_Z) ? uint16_t(PM_NEXT_NOTE) : uint16_t(PM_PERIOD);
  return 1;
}

// 042A: the note's period looked up in period_table; the first word becomes the note
// number (36 when the period is not there).
int block_042a(CpuState& s) {
  s.cycles += 8;
  const uint8_t low = lo(s.ax);
  set_lo(s.ax, hi(s.ax));
  set_hi(s.ax, low);
  set_hi(s.ax, and8(s, hi(s.ax), 0x0F));
  s.di = PERIOD_TABLE;
  s.cx = KNOWN_PERIODS;
  repne_scasw(s);
  s.ax = KNOWN_PERIODS;
  s.ax = sub16(s, s.ax, s.cx);
  mem_write_word(s.ds, s.si, s.ax);
  s.ip = PM_NEXT_NOTE;
  return 1;
}

int block_043f(CpuState& s) {
  s.cycles += 4;
  lodsw(s);
  lodsw(s);
  s.bx = dec16(s, s.bx);
  s.ip = cond(s, CC_NZ) ? uint16_t(PM_NOTE) : uint16_t(PM_RESET);
  return 1;
}

// 0444: the player from the start: row 0 of position 0 at the next tick, channels silent.
int block_0444(CpuState& s) {
  s.cycles += 13;
  push(s, s.es);
  s.ds = pop(s);
  mem_write_word(s.ds, MUSIC_POSITION, 0);
  mem_write_word(s.ds, MUSIC_ROW, 0);
  mem_write_byte(s.ds, MUSIC_TICK_COUNTER, 1);
  mem_write_byte(s.ds, MUSIC_SPEED, START_SPEED);
  s.di = CHANNEL_POSITION;
  s.ax = 0xFFFF;
  s.cx = 4;
  rep_stosw(s);
  s.ax = xor16(s, s.ax, s.ax);
  s.cx = CHANNEL_ARRAY_WORDS;
  rep_stosw(s);
  s.ip = PM_CHAIN;
  return 1;
}

int block_046f(CpuState& s) {
  s.cycles += 1;
  cli(s);
  s.ip = PM_KICK_TEST;
  return 1;
}

int block_0470(CpuState& s) {
  s.cycles += 2;
  test8(s, mem_read_byte(s.cs, SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT);
  s.ip = cond(s, CC_Z) ? uint16_t(PM_RUNNING) : uint16_t(PM_KICK);
  return 1;
}

int block_0478(CpuState& s) {
  s.cycles += 1;
  call_near(s, SB_KICK_PLAYBACK, PM_RUNNING);
  return 1;
}

int block_047b(CpuState& s) {
  s.cycles += 2;
  mem_write_byte(s.cs, SOUND_ENABLE_BITS,
                 or8(s, mem_read_byte(s.cs, SOUND_ENABLE_BITS), SOUND_BIT_MUSIC));
  sti(s);
  s.ip = PM_DONE;
  return 1;
}

int block_0482(CpuState& s) {
  s.cycles += 11;
  mem_write_word(s.cs, LOAD_SEGMENT_CS,
                 sub16(s, mem_read_word(s.cs, LOAD_SEGMENT_CS), LOAD_MARGIN_PARAGRAPHS));
  pop_nine_bp_last(s);
  ret_near(s);
  return 1;
}

}  // namespace

const BlockListEntry music_modules_blocks[] = {
    {PM_EXIT, 1, block_02c9},
    {PLAY_MUSIC, 12, block_02cc},
    {PM_NOT_CURRENT, 4, block_02e3},
    {PM_DEMO, 2, block_02ed},
    {PM_NO_MUSIC, 2, block_02f4},
    {PM_CHAIN_ONLY, 1, block_02fd},
    {PM_MARK_CURRENT, 3, block_0300},
    {PM_FLAG, 2, block_030a},
    {PM_HEAP_BIT, 2, block_030e},
    {PM_CLEAR_FLAG, 1, block_0315},
    {PM_NEXT_FLAG, 2, block_031a},
    {PM_LOAD, 3, block_031d},
    {PM_HEADER, 8, block_0328},
    {PM_MARK2, 2, block_0342},
    {PM_31, 1, block_034a},
    {PM_COUNT, 1, block_034c},
    {PM_SAMPLE_HEADER, 19, block_0351},
    {PM_ORDERS, 11, block_0380},
    {PM_SKIP_MARK, 1, block_039e},
    {PM_PATTERNS, 4, block_03a1},
    {PM_MAX, 3, block_03ac},
    {PM_NEW_MAX, 1, block_03b2},
    {PM_NEXT_ORDER, 2, block_03b4},
    {PM_SAMPLE_DATA, 10, block_03b7},
    {PM_SAMPLE, 12, block_03d3},
    {PM_CONVERT_SETUP, 3, block_03f2},
    {PM_CONVERT, 7, block_03f8},
    {PM_CONVERTED, 1, block_0405},
    {PM_NEXT_SAMPLE, 3, block_0407},
    {PM_NOTES, 7, block_0410},
    {PM_NOTE, 3, block_0425},
    {PM_PERIOD, 8, block_042a},
    {PM_NEXT_NOTE, 4, block_043f},
    {PM_RESET, 13, block_0444},
    {PM_CHAIN, 1, block_046f},
    {PM_KICK_TEST, 2, block_0470},
    {PM_KICK, 1, block_0478},
    {PM_RUNNING, 2, block_047b},
    {PM_DONE, 11, block_0482},
};
extern const BlockList music_modules_block_list =
    make_block_list("sound/music_modules", music_modules_blocks);
