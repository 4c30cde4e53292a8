// The game's entry (the CS:IP of its program header): the '/' switches of the command
// tail, the heap start, the critical-error vector, the game's interrupt handlers, the
// detections, the start-up files (#1 the built-in demo stream, #2 the status graphics,
// #3 the foreground tiles), the 72.8 Hz timer, sound, the logos, the resource cache and
// the sprite bank; then the heap mark, and on into game_top_loop with AX = that mark.
//
// game_main (0008), entered with DS = ES = the program segment prefix:
//   0008  cli / cld / mov dx, 0FFFFh / mov si, 0080h / lodsb / cbw / mov cx, ax / jcxz 007E
//   0016  lodsb / cmp al, '/' / je 001F / loop 0016 / jmp 007E     ; a tail byte a pass
//   001F  lodsb / and al, 0DFh                                     ; the letter, upper case
//         cmp al, 'F' / jne +n / and word [cs:switch_flags], 0FFFEh
//         cmp al, 'M' / jne +n / mov byte [cs:sound_enabled], 0
//         cmp al, 'A' / jne +n / and word [cs:switch_flags], 0FFFDh
//         ... 'E' 0FFFBh, 'X' 0FFF7h, 'L' 0FFEFh, 'D' 0FFDFh
//         cmp al, 'B' / jne +n / or word [cs:switch_flags], 0040h
//         cmp al, 'V' / jne 007E / mov byte [cs:display_adapter], 1 / loop 0016
//   007E  mov ax, 0B0Fh / mov ds, ax / mov word [load_segment], 162Bh
//         xor ax, ax / mov es, ax / mov word [es:0090h], critical_error_handler
//         mov [es:0092h], cs / call swap_game_interrupt_vectors
//   00A3  int 12h                                                  ; memory size in KB
//   00A5  mov cl, 6 / shl ax, cl / mov [cs:memory_top], ax / sti
//   00AE  call read_rtc_year
//   00B1  mov ax, 0B0Fh / mov ds, ax / call detect_cpu_type
//   00B9  call detect_joystick
//   00BC  call detect_or_set_video
//   00BF  call set_video_mode
//   00C2  push ds / push es / mov dx, demo_file_name / call load_packed_file
//   00CA  pop es / pop ds / mov [load_segment], ax / mov [status_graphics_segment], ax
//         mov ds, ax / xor si, si / mov ax, 0B0Fh / mov es, ax / mov di, demo_buffer
//         mov cx, 0400h / rep movsw / mov al, 00h / out 40h, al
//   00EA  mov al, 40h / out 40h, al                                ; channel 0 reload 4000h
//   00EE  push ds / push es / mov dx, status_graphics_file_name / call load_packed_file
//   00F6  pop es / pop ds / mov [003Dh], ax                        ; DS: file #1's segment
//         call show_year_notice
//   00FE  call init_sound
//   0101  call show_first_logo
//   0104  mov ax, 3 / call play_music
//   010A  call show_logo_with_palette_morph
//   010D  call cache_resources
//   0110  test word [cs:switch_flags], 2 / jz 0126
//         push ds / push es / mov dx, foreground_tiles_file_name / call load_packed_file
//   0121  pop es / pop ds / mov [foreground_graphics_segment], ax
//   0126  call load_sprite_bank
//   0129  mov ax, [load_segment] / mov [heap_mark], ax             ; on into game_top_loop
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/system/call_block.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint16_t COMMAND_TAIL = 0x0080;  // in the PSP: the length byte, then the tail
constexpr uint8_t SWITCH_MARK = '/';
constexpr uint8_t UPPER_CASE_MASK = 0xDF;
constexpr uint16_t TITLE_MUSIC = 3;
constexpr int CRITICAL_ERROR_VECTOR = 0x24;
constexpr int MEMORY_SIZE_INTERRUPT = 0x12;
constexpr uint8_t KB_TO_PARAGRAPHS_SHIFT = 6;
constexpr uint16_t PIT_CHANNEL0 = 0x40;
// Channel 0 reload 4000h, low byte first: 1193182 / 16384 = 72.8 interrupts a second.
constexpr uint8_t GAME_TIMER_RELOAD_LOW = 0x00;
constexpr uint8_t GAME_TIMER_RELOAD_HIGH = 0x40;
constexpr uint16_t DEMO_BUFFER_WORDS = DEMO_BUFFER_SIZE / 2;

// Block IPs inside the routine.
constexpr uint16_t SCAN_NEXT_BYTE = 0x0016;
constexpr uint16_t SWITCHES_READ = 0x007E;
constexpr uint16_t AFTER_SWAP = 0x00A3;
constexpr uint16_t AFTER_MEMORY_SIZE = 0x00A5;
constexpr uint16_t AFTER_STI = 0x00AE;
constexpr uint16_t AFTER_RTC_YEAR = 0x00B1;
constexpr uint16_t AFTER_CPU_TYPE = 0x00B9;
constexpr uint16_t AFTER_JOYSTICK = 0x00BC;
constexpr uint16_t AFTER_VIDEO_TEST = 0x00BF;
constexpr uint16_t AFTER_VIDEO_MODE = 0x00C2;
constexpr uint16_t AFTER_DEMO_FILE = 0x00CA;
constexpr uint16_t AFTER_RELOAD_LOW = 0x00EA;
constexpr uint16_t AFTER_RELOAD_HIGH = 0x00EE;
constexpr uint16_t AFTER_STATUS_FILE = 0x00F6;
constexpr uint16_t AFTER_YEAR_NOTICE = 0x00FE;
constexpr uint16_t AFTER_INIT_SOUND = 0x0101;
constexpr uint16_t AFTER_FIRST_LOGO = 0x0104;
constexpr uint16_t AFTER_TITLE_MUSIC = 0x010A;
constexpr uint16_t AFTER_SECOND_LOGO = 0x010D;
constexpr uint16_t AFTER_CACHE = 0x0110;
constexpr uint16_t AFTER_FOREGROUND_FILE = 0x0121;
constexpr uint16_t AFTER_SPRITE_BANK = 0x0129;

// ---- the switch scan ----

// 0008 game_main: interrupts off, the tail's length (sign-extended: a length byte of 80h
// or more gives a count near 65536).
int block_0008(CpuState& s) {
  s.cycles += 8;
  cli(s);
  cld(s);
  s.dx = 0xFFFF;
  s.si = COMMAND_TAIL;
  lodsb(s);
  cbw(s);
  s.cx = s.ax;
  s.ip = s.cx == 0 ? SWITCHES_READ : SCAN_NEXT_BYTE;  // jcxz
  return 1;
}

// Clears `clear_mask`'s zero bits of `switch_flags` when AL is the letter: CMP, JNE, AND.
void switch_clears(CpuState& s, uint8_t letter, uint16_t clear_mask) {
  s.cycles += 2;
  cmp8(s, lo(s.ax), letter);
  if (cond(s, CC_NE)) return;
  s.cycles += 1;
  mem_write_word(s.cs, SWITCH_FLAGS, and16(s, mem_read_word(s.cs, SWITCH_FLAGS), clear_mask));
}

// 0016: one byte of the tail a pass. After a '/' the letter is tested against every
// switch; only V lets the scan go on, any other letter ends it.
int block_0016(CpuState& s) {
  s.cycles += 3;
  lodsb(s);
  cmp8(s, lo(s.ax), SWITCH_MARK);
  if (cond(s, CC_NE)) {
    s.cycles += 1;
    if (loop(s)) {
      s.ip = SCAN_NEXT_BYTE;
      return 1;
    }
    s.cycles += 1;
    s.ip = SWITCHES_READ;
    return 1;
  }
  s.cycles += 2;
  lodsb(s);  // the letter: CX is not counted for it
  set_lo(s.ax, and8(s, lo(s.ax), UPPER_CASE_MASK));
  switch_clears(s, 'F', uint16_t(~SWITCH_PALETTE_FADES));
  s.cycles += 2;
  cmp8(s, lo(s.ax), 'M');
  if (cond(s, CC_E)) {
    s.cycles += 1;
    mem_write_byte(s.cs, SOUND_ENABLED, 0);
  }
  switch_clears(s, 'A', uint16_t(~SWITCH_FOREGROUND_TILES));
  switch_clears(s, 'E', uint16_t(~SWITCH_EMS_CACHE));
  switch_clears(s, 'X', uint16_t(~SWITCH_XMS_CACHE));
  switch_clears(s, 'L', uint16_t(~SWITCH_CACHE));
  switch_clears(s, 'D', uint16_t(~SWITCH_DOS_CACHE));
  s.cycles += 2;
  cmp8(s, lo(s.ax), 'B');
  if (cond(s, CC_E)) {
    s.cycles += 1;
    mem_write_word(s.cs, SWITCH_FLAGS, or16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_NO_MUSIC));
  }
  s.cycles += 2;
  cmp8(s, lo(s.ax), 'V');
  if (cond(s, CC_NE)) {
    s.ip = SWITCHES_READ;
    return 1;
  }
  s.cycles += 2;
  mem_write_byte(s.cs, DISPLAY_ADAPTER, DISPLAY_ADAPTER_FORCED);
  s.ip = loop(s) ? SCAN_NEXT_BYTE : SWITCHES_READ;
  return 1;
}

// ---- the start-up ----

// 007E: the heap starts above the data segment; the critical-error handler goes into the
// vector table; the game's timer and keyboard handlers are swapped in.
int block_007e(CpuState& s) {
  s.cycles += 8;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  mem_write_word(s.ds, LOAD_SEGMENT, HEAP_START_SEGMENT);
  s.ax = xor16(s, s.ax, s.ax);
  s.es = s.ax;
  mem_write_word(s.es, ivt_offset(CRITICAL_ERROR_VECTOR), CRITICAL_ERROR_HANDLER);
  mem_write_word(s.es, uint16_t(ivt_offset(CRITICAL_ERROR_VECTOR) + 2), s.cs);
  call_near(s, SWAP_GAME_INTERRUPT_VECTORS, AFTER_SWAP);
  return 1;
}

// 00A3: the memory size from the BIOS.
int block_00a3(CpuState& s) {
  s.cycles += 1;
  int_n(s, MEMORY_SIZE_INTERRUPT, AFTER_MEMORY_SIZE);
  return 1;
}

// 00A5: kilobytes to paragraphs; interrupts on, the game's handlers running from here.
int block_00a5(CpuState& s) {
  s.cycles += 4;
  set_lo(s.cx, KB_TO_PARAGRAPHS_SHIFT);
  s.ax = shl16(s, s.ax, lo(s.cx));
  mem_write_word(s.cs, MEMORY_TOP, s.ax);
  sti(s);
  s.ip = AFTER_STI;
  return 1;
}

// 00C2: start-up file #1, the built-in demo stream.
int block_00c2(CpuState& s) {
  s.cycles += 4;
  call_packed_file_loader(s, DEMO_FILE_NAME, AFTER_DEMO_FILE);
  return 1;
}

// 00CA: file #1 is not kept: its first 2048 bytes go into `demo_buffer` and the heap goes
// back to where it lay. Its segment is parked in `status_graphics_segment`, and DS stays
// on it. Then the low byte of the game's timer reload.
int block_00ca(CpuState& s) {
  s.cycles += 13;
  restore_after_loader(s);
  mem_write_word(s.ds, LOAD_SEGMENT, s.ax);
  mem_write_word(s.ds, STATUS_GRAPHICS_SEGMENT, s.ax);
  s.ds = s.ax;
  s.si = xor16(s, s.si, s.si);
  s.ax = DATA_SEGMENT;
  s.es = s.ax;
  s.di = DEMO_BUFFER;
  s.cx = DEMO_BUFFER_WORDS;
  rep_movsw(s);
  set_lo(s.ax, GAME_TIMER_RELOAD_LOW);
  out8(PIT_CHANNEL0, lo(s.ax));
  s.ip = AFTER_RELOAD_LOW;
  return 1;
}

// 00EA: the reload's high byte: 72.8 timer interrupts a second from the next period.
int block_00ea(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, GAME_TIMER_RELOAD_HIGH);
  out8(PIT_CHANNEL0, lo(s.ax));
  s.ip = AFTER_RELOAD_HIGH;
  return 1;
}

// 00EE: start-up file #2, the status graphics, unpacked where file #1 lay.
int block_00ee(CpuState& s) {
  s.cycles += 4;
  call_packed_file_loader(s, STATUS_GRAPHICS_FILE_NAME, AFTER_STATUS_FILE);
  return 1;
}

// 00F6: the segment stored at offset 3Dh of DS, which is still file #1's segment: the
// store lands in file #2's own bytes 3Dh-3Eh, not in the data segment.
int block_00f6(CpuState& s) {
  s.cycles += 4;
  restore_after_loader(s);
  mem_write_word(s.ds, STATUS_GRAPHICS_SEGMENT, s.ax);
  call_near(s, SHOW_YEAR_NOTICE, AFTER_YEAR_NOTICE);
  return 1;
}

// 0104: the title music.
int block_0104(CpuState& s) {
  s.cycles += 2;
  s.ax = TITLE_MUSIC;
  call_near(s, PLAY_MUSIC, AFTER_TITLE_MUSIC);
  return 1;
}

// 0110: start-up file #3, the foreground tiles, only while switch A has not cleared bit 1.
int block_0110(CpuState& s) {
  s.cycles += 2;
  test16(s, mem_read_word(s.cs, SWITCH_FLAGS), SWITCH_FOREGROUND_TILES);
  if (cond(s, CC_Z)) {
    s.cycles += 1;
    call_near(s, LOAD_SPRITE_BANK, AFTER_SPRITE_BANK);
    return 1;
  }
  s.cycles += 4;
  call_packed_file_loader(s, FOREGROUND_TILES_FILE_NAME, AFTER_FOREGROUND_FILE);
  return 1;
}

// 0121: file #3 stays on the heap.
int block_0121(CpuState& s) {
  s.cycles += 4;
  restore_after_loader(s);
  mem_write_word(s.ds, FOREGROUND_GRAPHICS_SEGMENT, s.ax);
  call_near(s, LOAD_SPRITE_BANK, AFTER_SPRITE_BANK);
  return 1;
}

// 0129: the heap mark: everything below it stays for the whole run.
int block_0129(CpuState& s) {
  s.cycles += 2;
  s.ax = mem_read_word(s.ds, LOAD_SEGMENT);
  mem_write_word(s.ds, HEAP_MARK, s.ax);
  s.ip = GAME_TOP_LOOP;
  return 1;
}

const BlockListEntry game_main_blocks[] = {
    {GAME_MAIN, 8, block_0008},
    {SCAN_NEXT_BYTE, 35, block_0016},
    {SWITCHES_READ, 8, block_007e},
    {AFTER_SWAP, 1, block_00a3},
    {AFTER_MEMORY_SIZE, 4, block_00a5},
    {AFTER_STI, 1, call_block<AFTER_STI, READ_RTC_YEAR>},
    {AFTER_RTC_YEAR, 3, data_segment_call_block<AFTER_RTC_YEAR, DETECT_CPU_TYPE>},
    {AFTER_CPU_TYPE, 1, call_block<AFTER_CPU_TYPE, DETECT_JOYSTICK>},
    {AFTER_JOYSTICK, 1, call_block<AFTER_JOYSTICK, DETECT_OR_SET_VIDEO>},
    {AFTER_VIDEO_TEST, 1, call_block<AFTER_VIDEO_TEST, SET_VIDEO_MODE>},
    {AFTER_VIDEO_MODE, 4, block_00c2},
    {AFTER_DEMO_FILE, 13, block_00ca},
    {AFTER_RELOAD_LOW, 2, block_00ea},
    {AFTER_RELOAD_HIGH, 4, block_00ee},
    {AFTER_STATUS_FILE, 4, block_00f6},
    {AFTER_YEAR_NOTICE, 1, call_block<AFTER_YEAR_NOTICE, INIT_SOUND>},
    {AFTER_INIT_SOUND, 1, call_block<AFTER_INIT_SOUND, SHOW_FIRST_LOGO>},
    {AFTER_FIRST_LOGO, 2, block_0104},
    {AFTER_TITLE_MUSIC, 1, call_block<AFTER_TITLE_MUSIC, SHOW_LOGO_WITH_PALETTE_MORPH>},
    {AFTER_SECOND_LOGO, 1, call_block<AFTER_SECOND_LOGO, CACHE_RESOURCES>},
    {AFTER_CACHE, 7, block_0110},
    {AFTER_FOREGROUND_FILE, 4, block_0121},
    {AFTER_SPRITE_BANK, 2, block_0129},
};

}  // namespace

extern const BlockList game_main_block_list = make_block_list("system/game_main", game_main_blocks);
