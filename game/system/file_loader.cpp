// The game's file loader: the packed-file loader and its method test, the raw-file copy,
// the prompt and retry for a file that does not open, and the fatal ends (text mode, a
// fixed text, then a loop for ever with interrupts on).
//
// Every DOS call of the packed loader and of its decoders is framed by `dos_busy`, which
// the loaders address as CS:C667 (the same byte as DS:2877): while it is set the keyboard
// handler ignores ESC and the BIOS clock tick is left to the BIOS.
//
// load_packed_file (107B), DX = name in the data segment:
//   107B  mov ax, 0B0Fh / mov ds, ax / mov es, ax / mov byte [cs:dos_busy], 1
//         mov ax, 3D00h / int 21h                                   ; open for reading
//   108D  mov byte [cs:dos_busy], 0 / jnc 1098 / jmp file_open_failed
//   1098  mov [cs:loader_handle], ax / mov bx, ax / mov ax, [load_segment]
//         mov [cs:loader_output_segment], ax / mov ds, ax / mov byte [cs:dos_busy], 1
//         mov ah, 3Fh / mov cx, 6 / mov dx, 041Ah / int 21h          ; the header
//   10B7  jnc 10BC / jmp fatal_read_error
//   10BC  dec byte [cs:dos_busy] / mov si, 041Ah / lodsw
//         cmp ax, 4CB4h / jne 10CB / jmp lz77_load_file
//   10CB  cmp ah, 10h / jne 10D7 / jmp lzw_unpack
//   10D7  the Huffman path (huffman_lzw.cpp)
// The common end of the three decoders (11E5 / 131E / 15E5, then 11F5 / 132D / 15F4):
//         mov byte [cs:dos_busy], 1 / mov ah, 3Eh / mov bx, [cs:loader_handle] / int 21h
//         dec byte [cs:dos_busy] / mov ax, 0B0Fh / mov ds, ax
//         mov ax, [cs:loader_output_segment] / ret
//
// load_raw_file (0F7F), DX = name in the data segment:
//   0F7F  mov ax, 0B0Fh / mov ds, ax / mov byte [loader_kind], 1 / mov ax, 3D00h / int 21h
//   0F8E  jnc 0F93 / jmp file_open_failed
//   0F93  mov bx, ax / mov ax, [load_segment] / push ax / push ds / mov ds, ax
//         mov ah, 3Fh / mov cx, 0FFFEh / mov dx, 0 / int 21h
//   0FA6  jnc 0FAB / jmp fatal_read_error
//   0FAB  mov cl, 4 / shr ax, cl / inc ax / pop ds / add [load_segment], ax
//         mov ah, 3Eh / int 21h
//   0FB9  pop ax / mov byte [loader_kind], 0 / ret
//
// The fatal ends:
//   0FC0  critical_error_handler: mov ax, 0003h / int 10h
//   0FC5  mov ax, 0B0Fh / mov ds, ax / mov byte [dos_busy], 0 / mov dx, 0864h
//         mov ah, 09h / int 21h
//   0FD6  jmp fatal_exit_hang
//   0FD9  fatal_bad_packed_file: mov ax, 0B0Fh / mov ds, ax / mov ax, 0003h / int 10h
//   0FE3  mov dx, 087Ah / mov ah, 09h / int 21h
//   0FEA  jmp fatal_exit_hang
//   0FEC  fatal_xms_error: mov ax, 0003h / int 10h
//   0FF1  mov ax, 0B0Fh / mov ds, ax / mov dx, 0896h / mov ah, 09h / int 21h
//   0FFD  jmp fatal_exit_hang
//   0FFF  fatal_read_error: mov ax, 0003h / int 10h
//   1004  mov ax, 0B0Fh / mov ds, ax / mov dx, 08C7h / mov ah, 09h / int 21h
//   1010  jmp fatal_exit_hang
//   104F  fatal_exit_hang: mov dx, 08FFh / mov ah, 09h / int 21h
//   1056  mov byte [cs:dos_busy], 0 / sti
//   105D  jmp 105D                                      ; for ever, one pass a block call
//   06D5  fatal_out_of_memory: mov ax, 0003h / int 10h
//   06DA  mov ax, 0B0Fh / mov ds, ax / mov dx, 0840h / mov ah, 09h / int 21h
//   06E6  jmp fatal_exit_hang
//
// file_open_failed (1012), jumped to by either loader with DX = the name:
//   1012  push ax / push bx / push cx / push dx / push di / mov ax, 0003h / int 10h
//   101C  mov di, dx / mov dx, 08DBh / mov ah, 09h / int 21h
//   1025  mov dx, di / mov cx, 5Ah
//   102A  mov al, [di] / inc di / or al, al / loopnz 102A          ; one past the NUL
//         mov bl, [di] / mov byte [di], '$' / mov ah, 09h / int 21h ; the name, NUL included
//   103B  mov [di], bl / call prompt_wait_enter
//   1040  pop di / pop dx / pop cx / pop bx / pop ax / cmp byte [loader_kind], 1
//         jne 104C / jmp load_raw_file
//   104C  jmp load_packed_file
//
// prompt_wait_enter (105F), DS = data segment:
//   105F  mov byte [dos_busy], 0 / mov dx, 091Dh / mov ah, 09h / int 21h
//   106B  mov byte [last_scan_code], 0
//   1070  cmp byte [last_scan_code], 1Ch / jne 1070 / jmp set_video_mode  ; a pass a call
#include "game/system/file_loader.h"

#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"

// ---- shared by the loader and its decoders ----

void loader_dos_busy_set(CpuState& s, uint8_t value) {
  mem_write_byte(s.cs, DOS_BUSY_CS, value);
}

void loader_dos_busy_dec(CpuState& s) {
  mem_write_byte(s.cs, DOS_BUSY_CS, dec8(s, mem_read_byte(s.cs, DOS_BUSY_CS)));
}

void loader_close_file(CpuState& s, uint16_t return_ip) {
  s.cycles += 4;
  loader_dos_busy_set(s, 1);
  set_hi(s.ax, DOS_CLOSE);
  s.bx = mem_read_word(s.cs, LOADER_HANDLE);
  int_n(s, DOS_INTERRUPT, return_ip);
}

int loader_return(CpuState& s) {
  s.cycles += 5;
  loader_dos_busy_dec(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.ax = mem_read_word(s.cs, LOADER_OUTPUT_SEGMENT);
  ret_near(s);
  return 1;
}

// (S >> 4) + 1 paragraphs from the header words in BX (bytes 0-1) and AX (bytes 2-3):
// the 32-bit BX:AX shifted right four times, as the game's 8086 code does it.
void loader_size_to_paragraphs(CpuState& s) {
  s.cycles += 1;
  s.cx = 4;
  do {
    s.cycles += 3;
    s.bx = shr16(s, s.bx, 1);
    s.ax = rcr16(s, s.ax, 1);
  } while (loop(s));
  s.cycles += 1;
  s.ax = inc16(s, s.ax);
}

void loader_seek_to_start(CpuState& s, uint16_t return_ip) {
  s.cycles += 5;
  loader_dos_busy_set(s, 1);
  s.ax = DOS_SEEK_FROM_START;
  s.cx = xor16(s, s.cx, s.cx);
  s.dx = xor16(s, s.dx, s.dx);
  int_n(s, DOS_INTERRUPT, return_ip);
}

void loader_read_chunk(CpuState& s, uint16_t count, uint16_t buffer, uint16_t return_ip) {
  s.cycles += 6;
  loader_dos_busy_set(s, 1);
  s.bx = mem_read_word(s.cs, LOADER_HANDLE);
  s.cx = count;
  s.dx = buffer;
  set_hi(s.ax, DOS_READ);
  int_n(s, DOS_INTERRUPT, return_ip);
}

int loader_jump(CpuState& s, uint16_t target) {
  s.cycles += 1;
  s.ip = target;
  return 1;
}

int loader_reserve(CpuState& s) {
  s.cycles += 4;
  mem_write_word(s.es, LOAD_SEGMENT, add16(s, mem_read_word(s.es, LOAD_SEGMENT), s.ax));
  s.ax = mem_read_word(s.es, LOAD_SEGMENT);
  cmp16(s, mem_read_word(s.cs, MEMORY_TOP), s.ax);
  if (cond(s, CC_A)) return 1;
  s.cycles += 1;
  s.ip = FATAL_OUT_OF_MEMORY;
  return 0;
}

namespace {

// Block IPs inside the routines.
constexpr uint16_t PACKED_AFTER_OPEN = 0x108D;
constexpr uint16_t PACKED_AFTER_HEADER_READ = 0x10B7;
constexpr uint16_t HUFFMAN_PATH = 0x10D7;
constexpr uint16_t RAW_AFTER_OPEN = 0x0F8E;
constexpr uint16_t RAW_AFTER_READ = 0x0FA6;
constexpr uint16_t RAW_AFTER_CLOSE = 0x0FB9;
constexpr uint16_t CRITICAL_AFTER_TEXT_MODE = 0x0FC5;
constexpr uint16_t CRITICAL_AFTER_PRINT = 0x0FD6;
constexpr uint16_t BAD_PACKED_AFTER_TEXT_MODE = 0x0FE3;
constexpr uint16_t BAD_PACKED_AFTER_PRINT = 0x0FEA;
constexpr uint16_t XMS_ERROR_AFTER_TEXT_MODE = 0x0FF1;
constexpr uint16_t XMS_ERROR_AFTER_PRINT = 0x0FFD;
constexpr uint16_t READ_ERROR_AFTER_TEXT_MODE = 0x1004;
constexpr uint16_t READ_ERROR_AFTER_PRINT = 0x1010;
constexpr uint16_t OPEN_FAILED_AFTER_TEXT_MODE = 0x101C;
constexpr uint16_t OPEN_FAILED_AFTER_TEXT = 0x1025;
constexpr uint16_t OPEN_FAILED_AFTER_NAME = 0x103B;
constexpr uint16_t OPEN_FAILED_AFTER_PROMPT = 0x1040;
constexpr uint16_t HANG_AFTER_PRINT = 0x1056;
constexpr uint16_t HANG_LOOP = 0x105D;
constexpr uint16_t PROMPT_AFTER_PRINT = 0x106B;
constexpr uint16_t PROMPT_WAIT = 0x1070;
constexpr uint16_t OUT_OF_MEMORY_AFTER_TEXT_MODE = 0x06DA;
constexpr uint16_t OUT_OF_MEMORY_AFTER_PRINT = 0x06E6;

constexpr uint16_t HEADER_BUFFER = 0x041A;  // in the output area: the packed file's header
constexpr uint16_t HEADER_SIZE = 6;
constexpr uint16_t RAW_READ_LIMIT = 0xFFFE;
constexpr uint16_t NAME_SCAN_LIMIT = 0x5A;  // 90 bytes searched for the name's NUL
constexpr uint8_t SCAN_ENTER = 0x1C;
constexpr uint8_t DOS_TEXT_END = '$';

// mov ax, 0003h / int 10h: the 80 x 25 text mode for the fatal texts.
int set_text_mode(CpuState& s, uint16_t return_ip) {
  s.cycles += 2;
  s.ax = VIDEO_TEXT_MODE;
  int_n(s, VIDEO_INTERRUPT, return_ip);
  return 1;
}

// mov dx, text / mov ah, 09h / int 21h
int print_text(CpuState& s, uint16_t text, uint16_t return_ip) {
  s.cycles += 3;
  s.dx = text;
  set_hi(s.ax, DOS_PRINT_STRING);
  int_n(s, DOS_INTERRUPT, return_ip);
  return 1;
}

// mov ax, 0B0Fh / mov ds, ax, then the text.
int print_fatal_text(CpuState& s, uint16_t text, uint16_t return_ip) {
  s.cycles += 2;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  return print_text(s, text, return_ip);
}

// ---- load_packed_file ----

int block_107b(CpuState& s) {
  s.cycles += 6;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.es = s.ax;
  loader_dos_busy_set(s, 1);
  s.ax = DOS_OPEN_FOR_READING;
  int_n(s, DOS_INTERRUPT, PACKED_AFTER_OPEN);
  return 1;
}

int block_108d(CpuState& s) {
  s.cycles += 2;
  loader_dos_busy_set(s, 0);
  if (cond(s, CC_C)) return loader_jump(s, FILE_OPEN_FAILED);
  s.cycles += 10;
  mem_write_word(s.cs, LOADER_HANDLE, s.ax);
  s.bx = s.ax;
  s.ax = mem_read_word(s.ds, LOAD_SEGMENT);
  mem_write_word(s.cs, LOADER_OUTPUT_SEGMENT, s.ax);
  s.ds = s.ax;
  loader_dos_busy_set(s, 1);
  set_hi(s.ax, DOS_READ);
  s.cx = HEADER_SIZE;
  s.dx = HEADER_BUFFER;
  int_n(s, DOS_INTERRUPT, PACKED_AFTER_HEADER_READ);
  return 1;
}

// The method test: the word B4h 4Ch names the LZ77 form, a method byte 10h the LZW one,
// anything else the Huffman path.
int block_10b7(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) return loader_jump(s, FATAL_READ_ERROR);
  s.cycles += 5;
  loader_dos_busy_dec(s);
  s.si = HEADER_BUFFER;
  lodsw(s);
  cmp16(s, s.ax, DIET_MAGIC);
  if (cond(s, CC_E)) return loader_jump(s, LZ77_LOAD_FILE);
  s.cycles += 2;
  cmp8(s, hi(s.ax), SQZ_METHOD_BYTE_LZW);
  if (cond(s, CC_NE)) {
    s.ip = HUFFMAN_PATH;
    return 1;
  }
  return loader_jump(s, LZW_UNPACK);
}

// ---- load_raw_file ----

int block_0f7f(CpuState& s) {
  s.cycles += 6;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  mem_write_byte(s.ds, LOADER_KIND, LOADER_KIND_RAW);
  s.ax = DOS_OPEN_FOR_READING;
  int_n(s, DOS_INTERRUPT, RAW_AFTER_OPEN);
  return 1;
}

int block_0f8e(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) return loader_jump(s, FILE_OPEN_FAILED);
  s.cycles += 9;
  s.bx = s.ax;
  s.ax = mem_read_word(s.ds, LOAD_SEGMENT);
  push(s, s.ax);
  push(s, s.ds);
  s.ds = s.ax;
  set_hi(s.ax, DOS_READ);
  s.cx = RAW_READ_LIMIT;
  s.dx = 0;
  int_n(s, DOS_INTERRUPT, RAW_AFTER_READ);
  return 1;
}

int block_0fa6(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) return loader_jump(s, FATAL_READ_ERROR);
  s.cycles += 7;
  set_lo(s.cx, 4);
  s.ax = shr16(s, s.ax, lo(s.cx));
  s.ax = inc16(s, s.ax);
  s.ds = pop(s);
  mem_write_word(s.ds, LOAD_SEGMENT, add16(s, mem_read_word(s.ds, LOAD_SEGMENT), s.ax));
  set_hi(s.ax, DOS_CLOSE);
  int_n(s, DOS_INTERRUPT, RAW_AFTER_CLOSE);
  return 1;
}

int block_0fb9(CpuState& s) {
  s.cycles += 3;
  s.ax = pop(s);
  mem_write_byte(s.ds, LOADER_KIND, LOADER_KIND_PACKED);
  ret_near(s);
  return 1;
}

// ---- the fatal ends ----

int block_0fc0(CpuState& s) { return set_text_mode(s, CRITICAL_AFTER_TEXT_MODE); }

int block_0fc5(CpuState& s) {
  s.cycles += 3;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  mem_write_byte(s.ds, DOS_BUSY, 0);
  return print_text(s, CRITICAL_ERROR_MESSAGE, CRITICAL_AFTER_PRINT);
}

// jmp fatal_exit_hang, after each fatal text.
int block_jump_to_hang(CpuState& s) { return loader_jump(s, FATAL_EXIT_HANG); }

int block_0fd9(CpuState& s) {
  s.cycles += 2;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  return set_text_mode(s, BAD_PACKED_AFTER_TEXT_MODE);
}

int block_0fe3(CpuState& s) {
  return print_text(s, BAD_PACKED_FILE_MESSAGE, BAD_PACKED_AFTER_PRINT);
}

int block_0fec(CpuState& s) { return set_text_mode(s, XMS_ERROR_AFTER_TEXT_MODE); }

int block_0ff1(CpuState& s) {
  return print_fatal_text(s, XMS_ERROR_MESSAGE, XMS_ERROR_AFTER_PRINT);
}

int block_0fff(CpuState& s) { return set_text_mode(s, READ_ERROR_AFTER_TEXT_MODE); }

int block_1004(CpuState& s) {
  return print_fatal_text(s, READ_ERROR_MESSAGE, READ_ERROR_AFTER_PRINT);
}

int block_104f(CpuState& s) { return print_text(s, FATAL_EXIT_MESSAGE, HANG_AFTER_PRINT); }

int block_1056(CpuState& s) {
  s.cycles += 2;
  loader_dos_busy_set(s, 0);
  sti(s);
  s.ip = HANG_LOOP;
  return 1;
}

// The game stops here for good: one jump a block call, interrupts served between them.
int block_105d(CpuState& s) { return loader_jump(s, HANG_LOOP); }

int block_06d5(CpuState& s) { return set_text_mode(s, OUT_OF_MEMORY_AFTER_TEXT_MODE); }

int block_06da(CpuState& s) {
  return print_fatal_text(s, OUT_OF_MEMORY_MESSAGE, OUT_OF_MEMORY_AFTER_PRINT);
}

// ---- file_open_failed ----

int block_1012(CpuState& s) {
  s.cycles += 5;
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.di);
  return set_text_mode(s, OPEN_FAILED_AFTER_TEXT_MODE);
}

int block_101c(CpuState& s) {
  s.cycles += 1;
  s.di = s.dx;
  return print_text(s, OPEN_FAILED_MESSAGE, OPEN_FAILED_AFTER_TEXT);
}

// The name is printed up to and with its NUL: a '$' lent for the print just behind it.
int block_1025(CpuState& s) {
  s.cycles += 2;
  s.dx = s.di;
  s.cx = NAME_SCAN_LIMIT;
  int more = 0;
  do {
    s.cycles += 4;
    set_lo(s.ax, mem_read_byte(s.ds, s.di));
    s.di = inc16(s, s.di);
    set_lo(s.ax, or8(s, lo(s.ax), lo(s.ax)));
    more = loopnz(s);
  } while (more);
  s.cycles += 4;
  set_lo(s.bx, mem_read_byte(s.ds, s.di));
  mem_write_byte(s.ds, s.di, DOS_TEXT_END);
  set_hi(s.ax, DOS_PRINT_STRING);
  int_n(s, DOS_INTERRUPT, OPEN_FAILED_AFTER_NAME);
  return 1;
}

int block_103b(CpuState& s) {
  s.cycles += 2;
  mem_write_byte(s.ds, s.di, lo(s.bx));
  call_near(s, PROMPT_WAIT_ENTER, OPEN_FAILED_AFTER_PROMPT);
  return 1;
}

// The same loader again with the same registers: its first caller's return address is
// still on the stack, so a later success returns there.
int block_1040(CpuState& s) {
  s.cycles += 8;
  s.di = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  cmp8(s, mem_read_byte(s.ds, LOADER_KIND), LOADER_KIND_RAW);
  if (cond(s, CC_NE)) {
    s.cycles += 1;
    s.ip = LOAD_PACKED_FILE;
    return 1;
  }
  s.ip = LOAD_RAW_FILE;
  return 1;
}

// ---- prompt_wait_enter ----

int block_105f(CpuState& s) {
  s.cycles += 1;
  mem_write_byte(s.ds, DOS_BUSY, 0);
  return print_text(s, PROMPT_ENTER_MESSAGE, PROMPT_AFTER_PRINT);
}

int block_106b(CpuState& s) {
  s.cycles += 1;
  mem_write_byte(s.ds, LAST_SCAN_CODE, 0);
  s.ip = PROMPT_WAIT;
  return 1;
}

// Waits for the keyboard handler to see the Enter key's make code: a pass a call.
int block_1070(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, LAST_SCAN_CODE), SCAN_ENTER);
  if (cond(s, CC_NE)) {
    s.ip = PROMPT_WAIT;
    return 1;
  }
  return loader_jump(s, SET_VIDEO_MODE);
}

const BlockListEntry file_loader_blocks[] = {
    {FATAL_OUT_OF_MEMORY, 2, block_06d5},
    {OUT_OF_MEMORY_AFTER_TEXT_MODE, 5, block_06da},
    {OUT_OF_MEMORY_AFTER_PRINT, 1, block_jump_to_hang},
    {LOAD_RAW_FILE, 6, block_0f7f},
    {RAW_AFTER_OPEN, 11, block_0f8e},
    {RAW_AFTER_READ, 9, block_0fa6},
    {RAW_AFTER_CLOSE, 3, block_0fb9},
    {CRITICAL_ERROR_HANDLER, 2, block_0fc0},
    {CRITICAL_AFTER_TEXT_MODE, 6, block_0fc5},
    {CRITICAL_AFTER_PRINT, 1, block_jump_to_hang},
    {FATAL_BAD_PACKED_FILE, 4, block_0fd9},
    {BAD_PACKED_AFTER_TEXT_MODE, 3, block_0fe3},
    {BAD_PACKED_AFTER_PRINT, 1, block_jump_to_hang},
    {FATAL_XMS_ERROR, 2, block_0fec},
    {XMS_ERROR_AFTER_TEXT_MODE, 5, block_0ff1},
    {XMS_ERROR_AFTER_PRINT, 1, block_jump_to_hang},
    {FATAL_READ_ERROR, 2, block_0fff},
    {READ_ERROR_AFTER_TEXT_MODE, 5, block_1004},
    {READ_ERROR_AFTER_PRINT, 1, block_jump_to_hang},
    {FILE_OPEN_FAILED, 7, block_1012},
    {OPEN_FAILED_AFTER_TEXT_MODE, 4, block_101c},
    {OPEN_FAILED_AFTER_TEXT, 10, block_1025},
    {OPEN_FAILED_AFTER_NAME, 2, block_103b},
    {OPEN_FAILED_AFTER_PROMPT, 9, block_1040},
    {FATAL_EXIT_HANG, 3, block_104f},
    {HANG_AFTER_PRINT, 2, block_1056},
    {HANG_LOOP, 1, block_105d},
    {PROMPT_WAIT_ENTER, 4, block_105f},
    {PROMPT_AFTER_PRINT, 1, block_106b},
    {PROMPT_WAIT, 3, block_1070},
    {LOAD_PACKED_FILE, 6, block_107b},
    {PACKED_AFTER_OPEN, 13, block_108d},
    {PACKED_AFTER_HEADER_READ, 10, block_10b7},
};

}  // namespace

extern const BlockList file_loader_block_list =
    make_block_list("system/file_loader", file_loader_blocks);
