// The game's decoders of its two container methods: Huffman coding with runs (method 00h)
// and LZW (method 10h, code 256 clears the dictionary, 257 ends). Both read the file
// through DOS in fixed chunks into a work segment W, the paragraph after the reserved
// output, and write the output from `loader_output_segment`:0000 upward. They trust the
// file: the output is not bounded by the header's size, tree entries and codes are not
// checked, and the Huffman path decodes until a chunk read returns nothing.
//
// HuffmanWorkArea (in W): 0000 bytes of the chunk not yet taken as words (+2), 0006 the
// code tree (read from the file), 041A the input chunk (2800h bytes).
//
// The Huffman path (10D7), DS = output segment, SI = 041Ch, AX = header bytes 0-1:
//   10D7  mov bx, ax / lodsw / mov cx, 4 / shr bx, 1 / rcr ax, 1 / loop / inc ax
//         mov cx, [si]                                             ; T, the tree's size
//         add [es:load_segment], ax / mov ax, [es:load_segment] / cmp [cs:memory_top], ax
//         ja 10F9 / jmp fatal_out_of_memory
//   10F9  mov ds, ax / mov ax, [cs:loader_output_segment] / mov es, ax
//         mov byte [cs:dos_busy], 1 / mov bx, [cs:loader_handle] / mov ah, 3Fh
//         mov dx, 0006h / int 21h                                  ; the tree
//   1114  jnc 1119 / jmp fatal_read_error
//   1119  dec byte [cs:dos_busy] / mov dl, 1 / mov word [0000h], 2 / mov di, 0
//   1129  mov bx, 0 / call huff_get_symbol
//   112F  or bh, bh / jnz 1139 / mov [es:di], bl / inc di / jmp 117C     ; a literal
//   1139  cmp bl, 2 / jb 1146 / mov cl, bl / mov ch, 0 / jmp 1168      ; a run of BL
//   1146  or bl, bl / jnz 1153 / mov bx, 0 / call huff_get_symbol
//   114E  mov cx, bx / jmp 1168                                   ; count: one symbol
//   1153  mov bx, 0 / call huff_get_symbol
//   1159  mov ch, bl / mov bx, 0 / call huff_get_symbol             ; a chunk read sets CX
//   1160  mov cl, bl                                              ; count: two low bytes
//   1168  mov bp, ax / mov al, [es:di - 1] / rep stosb / mov ax, bp
//   117C  cmp di, 4000h / jb 1129 / mov bx, es / add bx, 3FFh / mov es, bx
//         sub di, 3FF0h / jmp 117C
//   1190  sub word [0000h], 2 / jz 1197 / lodsw / xchg ah, al / mov dl, 11h / jmp 11D0
//   1197  push bx / push di / mov byte [cs:dos_busy], 1 / mov bx, [cs:loader_handle]
//         mov cx, 2800h / mov dx, 041Ah / mov ah, 3Fh / int 21h    ; the next chunk
//   11B2  pop di / pop bx / jnc 11B9 / jmp fatal_read_error
//   11B9  dec byte [cs:dos_busy] / mov [0000h], ax / or ax, ax / jz 11E5
//         and ax, 1 / add [0000h], ax / mov si, 041Ah / lodsw / xchg ah, al
//         mov dl, 11h / jmp 11D0
//   11D0  huff_get_symbol: dec dl / jz 1190 / rol ax, 1 / jnc 11DA / inc bx / inc bx
//   11DA  mov bx, [bx + 0006h] / or bx, bx / jns 11D0 / and bh, 7Fh / ret   ; a bit a call
//   11E5  pop bx                                   ; the file is used up: drop the return
//         the common end (file_loader.cpp)
//
// LzwWorkArea (in W): 0000 valid bits from 000E, 0002 bit position of the next code,
// 0004 first byte of the last string, 0005 previous code, 0007 current code, 0009 width,
// 000A width limit, 000C next free code, 000E the last two bytes of the previous chunk,
// 0010 the input chunk (1C00h bytes), 1C10 suffix bytes, 2C10 prefix words, 4C10 the stack.
//
// lzw_unpack (1208), BX = loader_handle:
//   1208  mov byte [cs:dos_busy], 1 / mov ax, 4200h / xor cx, cx / xor dx, dx / int 21h
//   1217  mov byte [cs:dos_busy], 0 / mov ax, 0B0Fh / mov es, ax
//         mov ds, [cs:loader_output_segment] / mov byte [cs:dos_busy], 1 / mov ah, 3Fh
//         mov cx, 4 / mov dx, 000Eh / int 21h                      ; the header again
//   1237  jnc 123C / jmp fatal_read_error
//   123C  mov byte [cs:dos_busy], 0 / mov al, [000Fh] / and al, 0F0h / cmp al, 10h
//         je 124C / jmp lz77_load_file
//   124C  mov di, 0 / mov bx, [000Eh] / mov ax, [0010h] / mov cx, 4 / shr bx, 1
//         rcr ax, 1 / loop / inc ax / add [es:load_segment], ax
//         mov ax, [es:load_segment] / cmp [cs:memory_top], ax / ja 1276
//         jmp fatal_out_of_memory
//   1276  mov ds, ax / mov ax, [cs:loader_output_segment] / mov es, ax
//         mov word [0000h], 0 / mov word [0002h], 0
//   128A  call lzw_reset_dictionary
//   128D  call lzw_read_code
//   1290  cmp ax, 101h / jne 1298 / jmp 131E
//   1298  mov [0005h], ax / mov [0004h], al / stosb
//   129C  call lzw_read_code
//   129F  cmp ax, 100h / je 128A / cmp ax, 101h / je 131E / mov [0007h], ax
//         mov si, 4C10h / cmp ax, [000Ch] / jb 12BE
//         mov bl, [0004h] / mov [si], bl / inc si / mov ax, [0005h]   ; not yet defined
//   12BE  cmp ax, 100h / jb 12D4 / mov bx, ax / mov dl, [bx + 1C10h] / mov [si], dl
//         inc si / shl bx, 1 / mov ax, [bx + 2C10h] / jmp 12BE          ; a byte a call
//   12D4  mov [si], al / inc si / mov [0004h], al
//   12DC  dec si / mov al, [si] / stosb / cmp di, 8000h / jb 12F0 / mov bx, es
//         add bx, 800h / mov es, bx / sub di, 8000h
//   12F0  cmp si, 4C10h / jne 12DC                                 ; a byte a call
//         mov ax, [000Ch] / cmp ax, 1000h / jae 1316 / mov bx, ax / mov dl, [0004h]
//         mov [bx + 1C10h], dl / shl bx, 1 / mov dx, [0005h] / mov [bx + 2C10h], dx
//         inc word [000Ch]
//   1316  mov ax, [0007h] / mov [0005h], ax / jmp 129C
//   131E  the common end (file_loader.cpp)
//   133C  lzw_reset_dictionary: mov byte [0009h], 9 / mov word [000Ah], 200h
//         mov word [000Ch], 102h / ret
//   134E  lzw_read_code: mov ax, [000Ch] / cmp ax, [000Ah] / jne 1364
//         cmp byte [0009h], 12 / je 1364 / inc byte [0009h] / shl word [000Ah], 1
//   1364  mov si, [0002h] / mov bx, si / mov cl, [0009h] / mov ch, 0 / add bx, cx
//         cmp [0000h], bx / jae 13CD
//   1379  mov ax, [0002h] / add ax, 10h / sub ax, [0000h] / mov [0002h], ax / mov si, ax
//         mov ax, [1C0Eh] / mov [000Eh], ax / mov byte [cs:dos_busy], 1
//         mov bx, [cs:loader_handle] / mov cx, 1C00h / mov dx, 0010h / mov ah, 3Fh
//         int 21h                                                  ; the next chunk
//   13A3  jnc 13A8 / jmp fatal_read_error
//   13A8  dec byte [cs:dos_busy] / add ax, 2 / mov cl, 3 / shl ax, cl / mov [0000h], ax
//         mov ax, di / mov cl, 4 / shr ax, cl / mov bx, es / add ax, bx / mov es, ax
//         and di, 0Fh
//   13CD  mov cx, si / and cx, 7 / shr si, 1 / shr si, 1 / shr si, 1
//         mov ax, [si + 000Eh] / xchg ah, al / mov dl, [si + 0010h] / jcxz 13E6
//   13DF  shl dl, 1 / rcl ax, 1 / loop 13DF
//   13E6  mov cl, 10h / sub cl, [0009h] / shr ax, cl / mov cl, [0009h] / xor ch, ch
//         add [0002h], cx / ret
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "game/system/file_loader.h"

namespace {

// Block IPs of the Huffman path.
constexpr uint16_t HUFFMAN_PATH = 0x10D7;
constexpr uint16_t HUFF_AFTER_TREE_READ = 0x1114;
constexpr uint16_t HUFF_SYMBOL_LOOP = 0x1129;
constexpr uint16_t HUFF_AFTER_SYMBOL = 0x112F;
constexpr uint16_t HUFF_AFTER_COUNT = 0x114E;
constexpr uint16_t HUFF_AFTER_COUNT_HIGH = 0x1159;
constexpr uint16_t HUFF_AFTER_COUNT_LOW = 0x1160;
constexpr uint16_t HUFF_REBASE = 0x117C;
constexpr uint16_t HUFF_NEXT_WORD = 0x1190;
constexpr uint16_t HUFF_READ_CHUNK = 0x1197;
constexpr uint16_t HUFF_AFTER_CHUNK_READ = 0x11B2;
constexpr uint16_t HUFF_END = 0x11E5;
constexpr uint16_t HUFF_AFTER_CLOSE = 0x11F5;

// Block IPs of the LZW path.
constexpr uint16_t LZW_AFTER_SEEK = 0x1217;
constexpr uint16_t LZW_AFTER_HEADER_READ = 0x1237;
constexpr uint16_t LZW_CHAIN_START = 0x128A;
constexpr uint16_t LZW_AFTER_RESET = 0x128D;
constexpr uint16_t LZW_AFTER_FIRST_CODE = 0x1290;
constexpr uint16_t LZW_NEXT_CODE = 0x129C;
constexpr uint16_t LZW_AFTER_CODE = 0x129F;
constexpr uint16_t LZW_PUSH_LOOP = 0x12BE;
constexpr uint16_t LZW_POP_LOOP = 0x12DC;
constexpr uint16_t LZW_END = 0x131E;
constexpr uint16_t LZW_AFTER_CLOSE = 0x132D;
constexpr uint16_t LZW_READ_CHUNK = 0x1379;
constexpr uint16_t LZW_AFTER_CHUNK_READ = 0x13A3;
constexpr uint16_t LZW_EXTRACT = 0x13CD;

// HuffmanWorkArea.
constexpr uint16_t HUFF_BYTES_LEFT = 0x0000;
constexpr uint16_t HUFF_TREE = 0x0006;
constexpr uint16_t HUFF_CHUNK = 0x041A;
constexpr uint16_t HUFF_CHUNK_SIZE = 0x2800;
constexpr uint16_t HUFF_LEAF = 0x8000;
constexpr uint16_t HUFF_WORD_BYTES = 2;  // the stream is taken a word at a time
constexpr uint8_t HUFF_WORD_BITS = 16;
constexpr uint8_t HUFF_FIRST_SHORT_RUN = 2;  // symbols 102h-1FFh: runs of their low byte
// The output is re-based once DI reaches 4000h: ES up by 3FFh, DI down by 3FF0h.
constexpr uint16_t HUFF_REBASE_OFFSET = 0x4000;
constexpr uint16_t HUFF_REBASE_PARAGRAPHS = 0x03FF;
constexpr uint16_t HUFF_REBASE_BYTES = 0x3FF0;

// LzwWorkArea.
constexpr uint16_t LZW_VALID_BITS = 0x0000;
constexpr uint16_t LZW_BIT_POSITION = 0x0002;
constexpr uint16_t LZW_FIRST_BYTE = 0x0004;
constexpr uint16_t LZW_PREVIOUS_CODE = 0x0005;
constexpr uint16_t LZW_CURRENT_CODE = 0x0007;
constexpr uint16_t LZW_WIDTH = 0x0009;
constexpr uint16_t LZW_WIDTH_LIMIT = 0x000A;
constexpr uint16_t LZW_NEXT_FREE = 0x000C;
constexpr uint16_t LZW_CARRIED_BYTES = 0x000E;  // the bits before the chunk
constexpr uint16_t LZW_CHUNK = 0x0010;
constexpr uint16_t LZW_CARRIED_BYTES_COUNT = 2;
constexpr uint16_t LZW_CARRIED_BITS = 16;
constexpr uint8_t SQZ_METHOD_MASK = 0xF0;
constexpr uint16_t PARAGRAPH_OFFSET_MASK = 0x000F;
constexpr uint16_t BIT_IN_BYTE_MASK = 7;
constexpr uint16_t LZW_CHUNK_SIZE = 0x1C00;
constexpr uint16_t LZW_CHUNK_LAST_WORD = LZW_CHUNK + LZW_CHUNK_SIZE - 2;  // 1C0Eh
constexpr uint16_t LZW_SUFFIXES = 0x1C10;
constexpr uint16_t LZW_PREFIXES = 0x2C10;
constexpr uint16_t LZW_STACK = 0x4C10;
constexpr uint16_t LZW_HEADER = 0x000E;  // the header's 4 bytes, read into the output area
constexpr uint16_t LZW_HEADER_SIZE = 4;
constexpr uint16_t LZW_CLEAR = 0x100;
constexpr uint16_t LZW_END_CODE = 0x101;
constexpr uint16_t LZW_FIRST_FREE = 0x102;
constexpr uint16_t LZW_TABLE_SIZE = 0x1000;  // codes 0-4095
constexpr uint8_t LZW_START_WIDTH = 9;
constexpr uint8_t LZW_MAX_WIDTH = 12;
constexpr uint16_t LZW_START_LIMIT = 0x200;
constexpr uint16_t LZW_REBASE_OFFSET = 0x8000;
constexpr uint16_t LZW_REBASE_PARAGRAPHS = 0x0800;

// jnc over / jmp fatal_read_error: 1 when the read succeeded.
int read_succeeded(CpuState& s) {
  s.cycles += 1;
  if (!cond(s, CC_C)) return 1;
  loader_jump(s, FATAL_READ_ERROR);
  return 0;
}

// ---- the Huffman path ----

int block_10d7(CpuState& s) {
  s.cycles += 2;
  s.bx = s.ax;
  lodsw(s);
  loader_size_to_paragraphs(s);
  s.cycles += 1;
  s.cx = mem_read_word(s.ds, s.si);
  if (!loader_reserve(s)) return 1;
  s.cycles += 8;
  s.ds = s.ax;
  s.ax = mem_read_word(s.cs, LOADER_OUTPUT_SEGMENT);
  s.es = s.ax;
  loader_dos_busy_set(s, 1);
  s.bx = mem_read_word(s.cs, LOADER_HANDLE);
  set_hi(s.ax, DOS_READ);
  s.dx = HUFF_TREE;
  int_n(s, DOS_INTERRUPT, HUFF_AFTER_TREE_READ);
  return 1;
}

int block_1114(CpuState& s) {
  if (!read_succeeded(s)) return 1;
  s.cycles += 4;
  loader_dos_busy_dec(s);
  set_lo(s.dx, 1);
  mem_write_word(s.ds, HUFF_BYTES_LEFT, HUFF_WORD_BYTES);
  s.di = 0;
  s.ip = HUFF_SYMBOL_LOOP;
  return 1;
}

// mov bx, 0 / call huff_get_symbol
void call_get_symbol(CpuState& s, uint16_t return_ip) {
  s.cycles += 2;
  s.bx = 0;
  call_near(s, HUFF_GET_SYMBOL, return_ip);
}

int block_1129(CpuState& s) {
  call_get_symbol(s, HUFF_AFTER_SYMBOL);
  return 1;
}

// 1168: the run: the byte before ES:DI stored CX times, AX kept in BP meanwhile; then on
// to the re-base test.
int store_run(CpuState& s) {
  s.cycles += 4;
  s.bp = s.ax;
  set_lo(s.ax, mem_read_byte(s.es, uint16_t(s.di - 1)));
  rep_stosb(s);
  s.ax = s.bp;
  s.ip = HUFF_REBASE;
  return 1;
}

int block_112f(CpuState& s) {
  s.cycles += 2;
  set_hi(s.bx, or8(s, hi(s.bx), hi(s.bx)));
  if (cond(s, CC_Z)) {
    s.cycles += 2;
    mem_write_byte(s.es, s.di, lo(s.bx));
    s.di = inc16(s, s.di);
    return loader_jump(s, HUFF_REBASE);
  }
  s.cycles += 2;
  cmp8(s, lo(s.bx), HUFF_FIRST_SHORT_RUN);
  if (!cond(s, CC_B)) {
    s.cycles += 3;
    set_lo(s.cx, lo(s.bx));
    set_hi(s.cx, 0);
    return store_run(s);
  }
  s.cycles += 2;
  set_lo(s.bx, or8(s, lo(s.bx), lo(s.bx)));
  if (cond(s, CC_Z)) {
    call_get_symbol(s, HUFF_AFTER_COUNT);
    return 1;
  }
  call_get_symbol(s, HUFF_AFTER_COUNT_HIGH);
  return 1;
}

int block_114e(CpuState& s) {
  s.cycles += 2;
  s.cx = s.bx;
  return store_run(s);
}

int block_1159(CpuState& s) {
  s.cycles += 1;
  set_hi(s.cx, lo(s.bx));
  call_get_symbol(s, HUFF_AFTER_COUNT_LOW);
  return 1;
}

int block_1160(CpuState& s) {
  s.cycles += 1;
  set_lo(s.cx, lo(s.bx));
  return store_run(s);
}

int block_117c(CpuState& s) {
  for (;;) {
    s.cycles += 2;
    cmp16(s, s.di, HUFF_REBASE_OFFSET);
    if (cond(s, CC_B)) break;
    s.cycles += 5;
    s.bx = s.es;
    s.bx = add16(s, s.bx, HUFF_REBASE_PARAGRAPHS);
    s.es = s.bx;
    s.di = sub16(s, s.di, HUFF_REBASE_BYTES);
  }
  s.ip = HUFF_SYMBOL_LOOP;
  return 1;
}

// lodsw / xchg ah, al / mov dl, 11h / jmp huff_get_symbol: the next 16 bits, the byte
// first in the file high.
int load_bit_word(CpuState& s) {
  s.cycles += 4;
  lodsw(s);
  s.ax = uint16_t((s.ax << 8) | (s.ax >> 8));
  set_lo(s.dx, HUFF_WORD_BITS + 1);
  s.ip = HUFF_GET_SYMBOL;
  return 1;
}

int block_1190(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, HUFF_BYTES_LEFT,
                 sub16(s, mem_read_word(s.ds, HUFF_BYTES_LEFT), HUFF_WORD_BYTES));
  if (cond(s, CC_Z)) {
    s.ip = HUFF_READ_CHUNK;
    return 1;
  }
  return load_bit_word(s);
}

int block_1197(CpuState& s) {
  s.cycles += 2;
  push(s, s.bx);
  push(s, s.di);
  loader_read_chunk(s, HUFF_CHUNK_SIZE, HUFF_CHUNK, HUFF_AFTER_CHUNK_READ);
  return 1;
}

// An odd count is taken as the next even one: the last word's second byte is whatever
// the chunk buffer held there.
int block_11b2(CpuState& s) {
  s.cycles += 2;
  s.di = pop(s);
  s.bx = pop(s);
  if (!read_succeeded(s)) return 1;
  s.cycles += 4;
  loader_dos_busy_dec(s);
  mem_write_word(s.ds, HUFF_BYTES_LEFT, s.ax);
  s.ax = or16(s, s.ax, s.ax);
  if (cond(s, CC_Z)) {
    s.ip = HUFF_END;
    return 1;
  }
  s.cycles += 3;
  s.ax = and16(s, s.ax, 1);
  mem_write_word(s.ds, HUFF_BYTES_LEFT, add16(s, mem_read_word(s.ds, HUFF_BYTES_LEFT), s.ax));
  s.si = HUFF_CHUNK;
  return load_bit_word(s);
}

// huff_get_symbol: one bit of the walk down the tree a call (a damaged tree may never
// reach a leaf; the game then walks until the file runs out).
int block_11d0(CpuState& s) {
  s.cycles += 2;
  set_lo(s.dx, dec8(s, lo(s.dx)));
  if (cond(s, CC_Z)) {
    s.ip = HUFF_NEXT_WORD;
    return 1;
  }
  s.cycles += 2;
  s.ax = rol16(s, s.ax, 1);
  if (cond(s, CC_C)) {
    s.cycles += 2;
    s.bx = inc16(s, s.bx);
    s.bx = inc16(s, s.bx);
  }
  s.cycles += 3;
  s.bx = mem_read_word(s.ds, uint16_t(s.bx + HUFF_TREE));
  s.bx = or16(s, s.bx, s.bx);
  if (!cond(s, CC_S)) {
    s.ip = HUFF_GET_SYMBOL;
    return 1;
  }
  s.cycles += 2;
  set_hi(s.bx, and8(s, hi(s.bx), uint8_t(~(HUFF_LEAF >> 8))));
  ret_near(s);
  return 1;
}

// The file is used up: the symbol being read is lost with its return address.
int block_11e5(CpuState& s) {
  s.cycles += 1;
  s.bx = pop(s);
  loader_close_file(s, HUFF_AFTER_CLOSE);
  return 1;
}

int block_common_return(CpuState& s) { return loader_return(s); }

// ---- LZW ----

int block_1208(CpuState& s) {
  loader_seek_to_start(s, LZW_AFTER_SEEK);
  return 1;
}

int block_1217(CpuState& s) {
  s.cycles += 9;
  loader_dos_busy_set(s, 0);
  s.ax = DATA_SEGMENT;
  s.es = s.ax;
  s.ds = mem_read_word(s.cs, LOADER_OUTPUT_SEGMENT);
  loader_dos_busy_set(s, 1);
  set_hi(s.ax, DOS_READ);
  s.cx = LZW_HEADER_SIZE;
  s.dx = LZW_HEADER;
  int_n(s, DOS_INTERRUPT, LZW_AFTER_HEADER_READ);
  return 1;
}

int block_1237(CpuState& s) {
  if (!read_succeeded(s)) return 1;
  s.cycles += 5;
  loader_dos_busy_set(s, 0);
  set_lo(s.ax, mem_read_byte(s.ds, LZW_HEADER + 1));
  set_lo(s.ax, and8(s, lo(s.ax), SQZ_METHOD_MASK));
  cmp8(s, lo(s.ax), SQZ_METHOD_BYTE_LZW);
  if (cond(s, CC_NE)) return loader_jump(s, LZ77_LOAD_FILE);
  s.cycles += 3;
  s.di = 0;
  s.bx = mem_read_word(s.ds, LZW_HEADER);
  s.ax = mem_read_word(s.ds, LZW_HEADER + 2);
  loader_size_to_paragraphs(s);
  if (!loader_reserve(s)) return 1;
  s.cycles += 5;
  s.ds = s.ax;
  s.ax = mem_read_word(s.cs, LOADER_OUTPUT_SEGMENT);
  s.es = s.ax;
  mem_write_word(s.ds, LZW_VALID_BITS, 0);
  mem_write_word(s.ds, LZW_BIT_POSITION, 0);
  s.ip = LZW_CHAIN_START;
  return 1;
}

int block_128a(CpuState& s) {
  s.cycles += 1;
  call_near(s, LZW_RESET_DICTIONARY, LZW_AFTER_RESET);
  return 1;
}

int block_128d(CpuState& s) {
  s.cycles += 1;
  call_near(s, LZW_READ_CODE, LZW_AFTER_FIRST_CODE);
  return 1;
}

// The first code of a chain is stored as its low byte, whatever its value.
int block_1290(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.ax, LZW_END_CODE);
  if (cond(s, CC_E)) return loader_jump(s, LZW_END);
  s.cycles += 3;
  mem_write_word(s.ds, LZW_PREVIOUS_CODE, s.ax);
  mem_write_byte(s.ds, LZW_FIRST_BYTE, lo(s.ax));
  stosb(s);
  s.ip = LZW_NEXT_CODE;
  return 1;
}

int block_129c(CpuState& s) {
  s.cycles += 1;
  call_near(s, LZW_READ_CODE, LZW_AFTER_CODE);
  return 1;
}

int block_129f(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.ax, LZW_CLEAR);
  if (cond(s, CC_E)) {
    s.ip = LZW_CHAIN_START;
    return 1;
  }
  s.cycles += 2;
  cmp16(s, s.ax, LZW_END_CODE);
  if (cond(s, CC_E)) {
    s.ip = LZW_END;
    return 1;
  }
  s.cycles += 4;
  mem_write_word(s.ds, LZW_CURRENT_CODE, s.ax);
  s.si = LZW_STACK;
  cmp16(s, s.ax, mem_read_word(s.ds, LZW_NEXT_FREE));
  if (!cond(s, CC_B)) {
    // Not yet defined (or beyond): the previous string and its own first byte.
    s.cycles += 4;
    set_lo(s.bx, mem_read_byte(s.ds, LZW_FIRST_BYTE));
    mem_write_byte(s.ds, s.si, lo(s.bx));
    s.si = inc16(s, s.si);
    s.ax = mem_read_word(s.ds, LZW_PREVIOUS_CODE);
  }
  s.ip = LZW_PUSH_LOOP;
  return 1;
}

// The string's bytes from its last to its first onto the stack: a byte a call (a
// damaged prefix table can chain for ever).
int block_12be(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.ax, LZW_CLEAR);
  if (!cond(s, CC_B)) {
    s.cycles += 7;
    s.bx = s.ax;
    set_lo(s.dx, mem_read_byte(s.ds, uint16_t(s.bx + LZW_SUFFIXES)));
    mem_write_byte(s.ds, s.si, lo(s.dx));
    s.si = inc16(s, s.si);
    s.bx = shl16(s, s.bx, 1);
    s.ax = mem_read_word(s.ds, uint16_t(s.bx + LZW_PREFIXES));
    s.ip = LZW_PUSH_LOOP;
    return 1;
  }
  s.cycles += 3;
  mem_write_byte(s.ds, s.si, lo(s.ax));
  s.si = inc16(s, s.si);
  mem_write_byte(s.ds, LZW_FIRST_BYTE, lo(s.ax));
  s.ip = LZW_POP_LOOP;
  return 1;
}

// A byte of the stack to the output a call; then the new dictionary entry.
int block_12dc(CpuState& s) {
  s.cycles += 5;
  s.si = dec16(s, s.si);
  set_lo(s.ax, mem_read_byte(s.ds, s.si));
  stosb(s);
  cmp16(s, s.di, LZW_REBASE_OFFSET);
  if (!cond(s, CC_B)) {
    s.cycles += 4;
    s.bx = s.es;
    s.bx = add16(s, s.bx, LZW_REBASE_PARAGRAPHS);
    s.es = s.bx;
    s.di = sub16(s, s.di, LZW_REBASE_OFFSET);
  }
  s.cycles += 2;
  cmp16(s, s.si, LZW_STACK);
  if (cond(s, CC_NE)) {
    s.ip = LZW_POP_LOOP;
    return 1;
  }
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, LZW_NEXT_FREE);
  cmp16(s, s.ax, LZW_TABLE_SIZE);
  if (cond(s, CC_B)) {
    s.cycles += 7;
    s.bx = s.ax;
    set_lo(s.dx, mem_read_byte(s.ds, LZW_FIRST_BYTE));
    mem_write_byte(s.ds, uint16_t(s.bx + LZW_SUFFIXES), lo(s.dx));
    s.bx = shl16(s, s.bx, 1);
    s.dx = mem_read_word(s.ds, LZW_PREVIOUS_CODE);
    mem_write_word(s.ds, uint16_t(s.bx + LZW_PREFIXES), s.dx);
    mem_write_word(s.ds, LZW_NEXT_FREE, inc16(s, mem_read_word(s.ds, LZW_NEXT_FREE)));
  }
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, LZW_CURRENT_CODE);
  mem_write_word(s.ds, LZW_PREVIOUS_CODE, s.ax);
  s.ip = LZW_NEXT_CODE;
  return 1;
}

int block_131e(CpuState& s) {
  loader_close_file(s, LZW_AFTER_CLOSE);
  return 1;
}

int block_133c(CpuState& s) {
  s.cycles += 4;
  mem_write_byte(s.ds, LZW_WIDTH, LZW_START_WIDTH);
  mem_write_word(s.ds, LZW_WIDTH_LIMIT, LZW_START_LIMIT);
  mem_write_word(s.ds, LZW_NEXT_FREE, LZW_FIRST_FREE);
  ret_near(s);
  return 1;
}

int block_134e(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, LZW_NEXT_FREE);
  cmp16(s, s.ax, mem_read_word(s.ds, LZW_WIDTH_LIMIT));
  if (cond(s, CC_E)) {
    s.cycles += 2;
    cmp8(s, mem_read_byte(s.ds, LZW_WIDTH), LZW_MAX_WIDTH);
    if (cond(s, CC_NE)) {
      s.cycles += 2;
      mem_write_byte(s.ds, LZW_WIDTH, inc8(s, mem_read_byte(s.ds, LZW_WIDTH)));
      mem_write_word(s.ds, LZW_WIDTH_LIMIT, shl16(s, mem_read_word(s.ds, LZW_WIDTH_LIMIT), 1));
    }
  }
  s.cycles += 7;
  s.si = mem_read_word(s.ds, LZW_BIT_POSITION);
  s.bx = s.si;
  set_lo(s.cx, mem_read_byte(s.ds, LZW_WIDTH));
  set_hi(s.cx, 0);
  s.bx = add16(s, s.bx, s.cx);
  cmp16(s, mem_read_word(s.ds, LZW_VALID_BITS), s.bx);
  s.ip = cond(s, CC_AE) ? LZW_EXTRACT : LZW_READ_CHUNK;
  return 1;
}

int block_1379(CpuState& s) {
  s.cycles += 7;
  s.ax = mem_read_word(s.ds, LZW_BIT_POSITION);
  s.ax = add16(s, s.ax, LZW_CARRIED_BITS);
  s.ax = sub16(s, s.ax, mem_read_word(s.ds, LZW_VALID_BITS));
  mem_write_word(s.ds, LZW_BIT_POSITION, s.ax);
  s.si = s.ax;
  s.ax = mem_read_word(s.ds, LZW_CHUNK_LAST_WORD);
  mem_write_word(s.ds, LZW_CARRIED_BYTES, s.ax);
  loader_read_chunk(s, LZW_CHUNK_SIZE, LZW_CHUNK, LZW_AFTER_CHUNK_READ);
  return 1;
}

int block_13a3(CpuState& s) {
  if (!read_succeeded(s)) return 1;
  s.cycles += 12;
  loader_dos_busy_dec(s);
  s.ax = add16(s, s.ax, LZW_CARRIED_BYTES_COUNT);
  set_lo(s.cx, 3);  // bytes to bits
  s.ax = shl16(s, s.ax, lo(s.cx));
  mem_write_word(s.ds, LZW_VALID_BITS, s.ax);
  s.ax = s.di;
  set_lo(s.cx, 4);
  s.ax = shr16(s, s.ax, lo(s.cx));
  s.bx = s.es;
  s.ax = add16(s, s.ax, s.bx);
  s.es = s.ax;
  s.di = and16(s, s.di, PARAGRAPH_OFFSET_MASK);
  s.ip = LZW_EXTRACT;
  return 1;
}

// The code at bit SI of the bytes from W:000E on, most significant bit first.
int block_13cd(CpuState& s) {
  s.cycles += 9;
  s.cx = s.si;
  s.cx = and16(s, s.cx, BIT_IN_BYTE_MASK);
  s.si = shr16(s, s.si, 1);
  s.si = shr16(s, s.si, 1);
  s.si = shr16(s, s.si, 1);
  s.ax = mem_read_word(s.ds, uint16_t(s.si + LZW_CARRIED_BYTES));
  s.ax = uint16_t((s.ax << 8) | (s.ax >> 8));
  set_lo(s.dx, mem_read_byte(s.ds, uint16_t(s.si + LZW_CHUNK)));
  if (s.cx != 0) {
    do {
      s.cycles += 3;
      set_lo(s.dx, shl8(s, lo(s.dx), 1));
      s.ax = rcl16(s, s.ax, 1);
    } while (loop(s));
  }
  s.cycles += 7;
  set_lo(s.cx, LZW_CARRIED_BITS);
  set_lo(s.cx, sub8(s, lo(s.cx), mem_read_byte(s.ds, LZW_WIDTH)));
  s.ax = shr16(s, s.ax, lo(s.cx));
  set_lo(s.cx, mem_read_byte(s.ds, LZW_WIDTH));
  set_hi(s.cx, xor8(s, hi(s.cx), hi(s.cx)));
  mem_write_word(s.ds, LZW_BIT_POSITION, add16(s, mem_read_word(s.ds, LZW_BIT_POSITION), s.cx));
  ret_near(s);
  return 1;
}

const BlockListEntry huffman_lzw_blocks[] = {
    {HUFFMAN_PATH, 20, block_10d7},
    {HUFF_AFTER_TREE_READ, 6, block_1114},
    {HUFF_SYMBOL_LOOP, 2, block_1129},
    {HUFF_AFTER_SYMBOL, 17, block_112f},
    {HUFF_AFTER_COUNT, 6, block_114e},
    {HUFF_AFTER_COUNT_HIGH, 3, block_1159},
    {HUFF_AFTER_COUNT_LOW, 5, block_1160},
    {HUFF_REBASE, 7, block_117c},
    {HUFF_NEXT_WORD, 6, block_1190},
    {HUFF_READ_CHUNK, 8, block_1197},
    {HUFF_AFTER_CHUNK_READ, 15, block_11b2},
    {HUFF_GET_SYMBOL, 11, block_11d0},
    {HUFF_END, 5, block_11e5},
    {HUFF_AFTER_CLOSE, 5, block_common_return},
    {LZW_UNPACK, 5, block_1208},
    {LZW_AFTER_SEEK, 9, block_1217},
    {LZW_AFTER_HEADER_READ, 30, block_1237},
    {LZW_CHAIN_START, 1, block_128a},
    {LZW_AFTER_RESET, 1, block_128d},
    {LZW_AFTER_FIRST_CODE, 6, block_1290},
    {LZW_NEXT_CODE, 1, block_129c},
    {LZW_AFTER_CODE, 14, block_129f},
    {LZW_PUSH_LOOP, 12, block_12be},
    {LZW_POP_LOOP, 27, block_12dc},
    {LZW_END, 4, block_131e},
    {LZW_AFTER_CLOSE, 5, block_common_return},
    {LZW_RESET_DICTIONARY, 4, block_133c},
    {LZW_READ_CODE, 14, block_134e},
    {LZW_READ_CHUNK, 13, block_1379},
    {LZW_AFTER_CHUNK_READ, 14, block_13a3},
    {LZW_EXTRACT, 19, block_13cd},
};

}  // namespace

extern const BlockList huffman_lzw_block_list =
    make_block_list("system/huffman_lzw", huffman_lzw_blocks);
