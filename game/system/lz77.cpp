// The game's LZ77 form: the loader's entry for it (lz77_load_file), the decoder shared
// with the resource cache (lz77_decode) and the refill of its input (lz77_refill) from a
// file, DOS memory, EMS pages or an XMS block, as `lz77_source_kind` says.
//
// The file (DietPacking): 17 header bytes (B4h 4Ch, the signature 9Dh 89h 64h 6Ch at offset 4, the
// unpacked size U in bytes 14-16), then 16-bit flag words whose bits are taken from bit 0
// up, interleaved with the literal, offset and length bytes. A copy reaches up to 8 KB
// back and is copied a byte at a time, so it may repeat its own output.
//
// Decoding registers: DS:SI input, ES:DI output, BP the flag word, DL its bits not yet
// taken, BX the copy offset (BL low, BH high byte), CX the length, DH steps and lengths.
// Each bit is taken by the same four instructions
//         shr bp, 1 / dec dl / jnz next / call lz77_refill          ; the bit in CF
// so each code is a few blocks, one per bit taken (blocks start after each such call).
//
// lz77_load_file (1414), BX = loader_handle:
//   1414  mov byte [cs:dos_busy], 1 / mov ax, 4200h / xor cx, cx / xor dx, dx / int 21h
//   1423  jnc 1428 / jmp fatal_bad_packed_file
//   1428  dec byte [cs:dos_busy] / mov ax, 0B0Fh / mov es, ax
//         mov ds, [cs:loader_output_segment] / inc byte [cs:dos_busy] / mov ah, 3Fh
//         mov cx, 11h / xor dx, dx / int 21h                      ; the header
//   1445  dec byte [cs:dos_busy] / cmp word [0004h], 899Dh / jne 1459
//         cmp word [0006h], 6C64h / je 145C
//   1459  jmp fatal_bad_packed_file
//   145C  mov bl, [000Eh] / shr bl, 1 / shr bl, 1 / xor bh, bh / mov ax, [000Fh]
//         mov cx, 4 / shr bx, 1 / rcr ax, 1 / loop / inc ax           ; (U >> 4) + 1
//         add [es:load_segment], ax / mov ax, [es:load_segment] / cmp [cs:memory_top], ax
//         ja 1488 / jmp fatal_out_of_memory
//   1488  mov ds, ax / mov ax, [cs:memory_top] / mov bx, ds / sub ax, bx
//         cmp ax, 0F00h / jb 149A / mov ax, 0F000h / jmp 149E
//   149A  mov cl, 4 / shl ax, cl
//   149E  mov [cs:lz77_chunk_size], ax / sub ax, 80h / mov [cs:lz77_refill_limit], ax
//         mov es, [cs:loader_output_segment] / xor di, di / xor si, si
//         mov cx, [cs:lz77_chunk_size] / xor dx, dx / mov bx, [cs:loader_handle]
//         inc byte [cs:dos_busy] / mov ah, 3Fh / int 21h           ; the first chunk
//   14CC  dec byte [cs:dos_busy] / jnc 14D8 / jmp fatal_bad_packed_file
//
// lz77_decode (14D8):
//   14D8  mov dl, 10h / mov bp, [si] / inc si / inc si / xor cx, cx
//   14E1  take a bit                                                 ; the codes' loop
//   14EB  jnc 14F0 / movsb / jmp 14E1                                ; 1: a literal
//   14F0  take a bit
//   14FA  lodsb / mov bl, al / mov bh, 0FFh / jc 1503 / take a bit (150A)
//   1503  take a bit (1548)                                          ; 0 1 [L]: long
//   150A  jc 1517 / cmp bl, 0FFh / je 15D7 / mov cx, 2 / jmp 15C8      ; 0 0 [L] 0
//   1517  take a bit                                                 ; 0 0 [L] 1 x
//   151D  rcl bh, 1 / take a bit
//   1529  rcl bh, 1 / take a bit
//   1535  rcl bh, 1 / dec bh / mov cx, 2 / jmp 15C8
//   1548  rcl bh, 1 / take a bit                                     ; a: FEh + a
//   1554  jc 1580 / mov dh, 2
//   155C  take a bit                                                 ; d
//   1566  jc 157C / take a bit                                       ; e
//   1572  rcl bh, 1 / shl dh, 1 / cmp dh, 10h / jb 155C
//   157C  sub bh, dh
//   1580  mov dh, 2
//   1584  inc dh / take a bit                                        ; the length
//   158E  jc 1598 / cmp dh, 6 / jne 1584 / take a bit
//   1598  mov cl, dh / jmp 15C8
//   159D  jnc 15A2 / inc dh / take a bit (15A1)
//   15A1  adc dh, 0 / mov cl, dh / jmp 15C8                          ; 7 + g
//   15A2  take a bit (15A6)
//   15A6  jnc 15AF / lodsb / mov cl, al / add cx, 11h / jmp 15C8      ; n + 17
//   15AF  mov dh, 0 / take a bit (15B2)
//   15B2  rcl dh, 1 / take a bit
//   15B8  rcl dh, 1 / take a bit
//   15BE  rcl dh, 1 / add dh, 9 / mov cl, dh                          ; 9 + y
//   15C8  xchg ax, si / lea si, [bx + di] / rep es: movsb / xchg ax, si / jmp 14E1
//   15D7  cmp byte [cs:lz77_source_kind], 0 / je 15E5 / mov ax, 0B0Fh / mov ds, ax / ret
//   15E5  the common end of the loader (file_loader.cpp)
//   16F9  shr bp, 1 / dec dl / jz lz77_refill / ret                  ; a bit (unused)
//
// lz77_refill (1700), DL = 0, CF = the bit just taken:
//   1700  rcl dl, 1 / mov al, [cs:lz77_source_kind] / cmp al, 1 / je 1760 / cmp al, 2
//         je 1737 / cmp al, 3 / je 174B
//   ----  kind 0: cmp si, [cs:lz77_refill_limit] / jb 1722
//         push es / push di / push cx / push bx / push dx / push ds / pop es
//         mov cx, [cs:lz77_chunk_size] / sub cx, si / xor di, di / rep movsb
//         mov dx, di / mov cx, [cs:lz77_chunk_size] / sub cx, di
//         mov bx, [cs:loader_handle] / inc byte [cs:dos_busy] / mov ah, 3Fh / int 21h
//   1722  cmp di, 0C000h / jb 1760 / sub di, 8000h / mov ax, es / add ax, 800h / mov es, ax
//         jmp 1760
//   1732  dec byte [cs:dos_busy] / pop dx / pop bx / pop cx / pop di / pop es
//         jnc 173C / jmp fatal_bad_packed_file
//   173C  xor si, si / jmp 1760
//   1737  kind 2: cmp di, 0F000h / jb 1741 / sub di, 8000h / mov ax, es / add ax, 800h
//         mov es, ax / cmp ax, [cs:memory_top] / jb 1741 / jmp fatal_out_of_memory
//   1741  cmp si, 7F80h / jb 1760 / push bx / push dx / mov ax, 4400h
//         mov bx, [cs:lz77_ems_page] / mov dx, [cs:ems_handle] / int 67h
//   174A  mov ax, 4401h / mov bx, [cs:lz77_ems_page] / inc bx / mov dx, [cs:ems_handle]
//         int 67h
//   1756  pop dx / pop bx / inc word [cs:lz77_ems_page] / sub si, 4000h / jmp 1760
//   174B  kind 3: cmp di, 0F000h / jb 1751 / sub di, 8000h / mov ax, es / add ax, 800h
//         mov es, ax
//   1751  cmp si, [cs:lz77_refill_limit] / jbe 1760 / push bx / push cx / push dx / push ds
//         mov ax, [cs:lz77_chunk_size] / sub ax, si / mov bx, 0B0Fh / mov ds, bx
//         sub [xms_source_offset], ax / sbb word [xms_source_offset + 2], 0
//         add [cs:lz77_bytes_left], ax / adc word [cs:lz77_bytes_left + 2], 0
//         mov ax, [cs:lz77_chunk_size] / cmp word [cs:lz77_bytes_left + 2], 0 / jne u
//         cmp ax, [cs:lz77_bytes_left] / jbe u / mov ax, [cs:lz77_bytes_left]
//      u: sub [cs:lz77_bytes_left], ax / sbb word [cs:lz77_bytes_left + 2], 0
//         mov [xms_move_length], ax / push ax / inc byte [dos_busy] / mov ah, 0Bh
//         mov si, xms_move_record / call far [xms_entry]
//   1772  cmp ax, 1 / je 1777 / jmp fatal_xms_error
//   1777  dec byte [dos_busy] / pop ax / add [xms_source_offset], ax
//         adc word [xms_source_offset + 2], 0 / pop ds / pop dx / pop cx / pop bx
//         xor si, si
//   1760  lodsw / xchg ax, bp / rcr dl, 1 / mov dl, 10h / ret         ; the next word
// (The kind 2 and 3 bodies and the tail at 1760 are shown out of address order.)
#include <utility>

#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "game/system/file_loader.h"

namespace {

// Block IPs of lz77_load_file.
constexpr uint16_t LOAD_AFTER_SEEK = 0x1423;
constexpr uint16_t LOAD_AFTER_HEADER_READ = 0x1445;
constexpr uint16_t LOAD_AFTER_CHUNK_READ = 0x14CC;

// Block IPs of lz77_decode: each starts after a bit was taken.
constexpr uint16_t CODE_LOOP = 0x14E1;       // takes a code's first bit
constexpr uint16_t AFTER_FIRST_BIT = 0x14EB;
constexpr uint16_t AFTER_SECOND_BIT = 0x14FA;
constexpr uint16_t AFTER_SHORT_BIT = 0x150A;
constexpr uint16_t AFTER_X2 = 0x151D;
constexpr uint16_t AFTER_X1 = 0x1529;
constexpr uint16_t AFTER_X0 = 0x1535;
constexpr uint16_t AFTER_A = 0x1548;
constexpr uint16_t AFTER_C = 0x1554;
constexpr uint16_t STEP_LOOP = 0x155C;       // takes a step's bit d
constexpr uint16_t AFTER_D = 0x1566;
constexpr uint16_t AFTER_E = 0x1572;
constexpr uint16_t LENGTH_LOOP = 0x1584;     // takes a length bit
constexpr uint16_t AFTER_LENGTH_BIT = 0x158E;
constexpr uint16_t AFTER_F = 0x159D;
constexpr uint16_t AFTER_G = 0x15A1;
constexpr uint16_t AFTER_H = 0x15A6;
constexpr uint16_t AFTER_Y2 = 0x15B2;
constexpr uint16_t AFTER_Y1 = 0x15B8;
constexpr uint16_t AFTER_Y0 = 0x15BE;
constexpr uint16_t DECODE_END = 0x15D7;
constexpr uint16_t DECODE_CLOSE = 0x15E5;
constexpr uint16_t DECODE_AFTER_CLOSE = 0x15F4;

// Block IPs of lz77_refill.
constexpr uint16_t REFILL_AFTER_READ = 0x1732;
constexpr uint16_t REFILL_AFTER_MAP0 = 0x174A;
constexpr uint16_t REFILL_AFTER_MAP1 = 0x1756;
constexpr uint16_t REFILL_AFTER_MOVE = 0x1772;

constexpr uint16_t HEADER_SIZE = 0x11;
constexpr uint16_t SIGNATURE_LOW = 0x899D;   // bytes 9Dh 89h at offset 4
constexpr uint16_t SIGNATURE_HIGH = 0x6C64;  // bytes 64h 6Ch at offset 6
constexpr uint16_t HEADER_SIGNATURE = 0x0004;
constexpr uint16_t HEADER_SIZE_HIGH = 0x000E;  // bits 2-7: bits 16-21 of U
constexpr uint16_t HEADER_SIZE_LOW = 0x000F;
constexpr uint16_t MAX_CHUNK = 0xF000;
constexpr uint16_t MAX_CHUNK_PARAGRAPHS = 0x0F00;
constexpr uint16_t REFILL_MARGIN = 0x80;
constexpr uint8_t END_BYTE = 0xFF;
constexpr uint8_t OFFSET_HIGH_START = 0xFF;  // H before the offset bits shift in
constexpr uint8_t BITS_PER_WORD = 0x10;
constexpr uint8_t LONGEST_UNARY_LENGTH = 6;
constexpr uint8_t STEPS_DONE = 0x10;          // the step after three doublings
constexpr uint16_t LONG_LENGTH_BASE = 0x11;   // n + 17
constexpr uint8_t TABLE_LENGTH_BASE = 9;      // y + 9

// The source kinds and their re-base thresholds.
constexpr uint8_t SOURCE_FILE = 0;
constexpr uint8_t SOURCE_DOS_MEMORY = 1;
constexpr uint8_t SOURCE_EMS = 2;
constexpr uint8_t SOURCE_XMS = 3;
constexpr uint16_t FILE_REBASE_OFFSET = 0xC000;
constexpr uint16_t PAGED_REBASE_OFFSET = 0xF000;
constexpr uint16_t REBASE_BYTES = 0x8000;
constexpr uint16_t REBASE_PARAGRAPHS = 0x0800;
constexpr uint16_t EMS_WINDOW_LIMIT = 0x7F80;
constexpr uint16_t EMS_PAGE_BYTES = 0x4000;
constexpr int EMS_INTERRUPT = 0x67;
constexpr uint16_t EMS_MAP_PAGE0 = 0x4400;  // AH 44h map, AL physical page 0
constexpr uint16_t EMS_MAP_PAGE1 = 0x4401;
constexpr uint8_t XMS_MOVE = 0x0B;
constexpr uint16_t XMS_SUCCESS = 1;
// `ems_handle` as the code segment reaches it (the data segment follows the code).
constexpr uint16_t EMS_HANDLE_CS = CODE_SEGMENT_SIZE + EMS_HANDLE;

// shr bp, 1 / dec dl / jnz resume / call lz77_refill: the block ends with the bit in CF
// and IP at `resume`, directly or through the refill's return.
int take_bit(CpuState& s, uint16_t resume) {
  s.cycles += 3;
  s.bp = shr16(s, s.bp, 1);
  set_lo(s.dx, dec8(s, lo(s.dx)));
  if (cond(s, CC_NE)) {
    s.ip = resume;
    return 1;
  }
  s.cycles += 1;
  call_near(s, LZ77_REFILL, resume);
  return 1;
}

// add ax, 800h to ES, sub di, 8000h: the output re-based (mov ax, es / add ax, 800h /
// mov es, ax after sub di, 8000h).
void rebase_output(CpuState& s) {
  s.cycles += 4;
  s.di = sub16(s, s.di, REBASE_BYTES);
  s.ax = s.es;
  s.ax = add16(s, s.ax, REBASE_PARAGRAPHS);
  s.es = s.ax;
}

}  // namespace

void lz77_take_chunk(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.cs, LZ77_CHUNK_SIZE);
  cmp16(s, mem_read_word(s.cs, LZ77_BYTES_LEFT + 2), 0);
  if (cond(s, CC_E)) {
    s.cycles += 2;
    cmp16(s, s.ax, mem_read_word(s.cs, LZ77_BYTES_LEFT));
    if (cond(s, CC_A)) {
      s.cycles += 1;
      s.ax = mem_read_word(s.cs, LZ77_BYTES_LEFT);
    }
  }
  s.cycles += 2;
  mem_write_word(s.cs, LZ77_BYTES_LEFT, sub16(s, mem_read_word(s.cs, LZ77_BYTES_LEFT), s.ax));
  mem_write_word(s.cs, LZ77_BYTES_LEFT + 2, sbb16(s, mem_read_word(s.cs, LZ77_BYTES_LEFT + 2), 0));
}

void xms_source_advance(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, XMS_MOVE_SOURCE_OFFSET,
                 add16(s, mem_read_word(s.ds, XMS_MOVE_SOURCE_OFFSET), s.ax));
  mem_write_word(s.ds, XMS_MOVE_SOURCE_OFFSET + 2,
                 adc16(s, mem_read_word(s.ds, XMS_MOVE_SOURCE_OFFSET + 2), 0));
}

namespace {

// ---- lz77_load_file ----

int block_1414(CpuState& s) {
  loader_seek_to_start(s, LOAD_AFTER_SEEK);
  return 1;
}

// The header goes into the output area; the carry of this read is not looked at.
int block_1423(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) return loader_jump(s, FATAL_BAD_PACKED_FILE);
  s.cycles += 9;
  loader_dos_busy_dec(s);
  s.ax = DATA_SEGMENT;
  s.es = s.ax;
  s.ds = mem_read_word(s.cs, LOADER_OUTPUT_SEGMENT);
  mem_write_byte(s.cs, DOS_BUSY_CS, inc8(s, mem_read_byte(s.cs, DOS_BUSY_CS)));
  set_hi(s.ax, DOS_READ);
  s.cx = HEADER_SIZE;
  s.dx = xor16(s, s.dx, s.dx);
  int_n(s, DOS_INTERRUPT, LOAD_AFTER_HEADER_READ);
  return 1;
}

// The signature is checked before anything is reserved; then the output, the work
// segment's chunk size and the first chunk.
int block_1445(CpuState& s) {
  s.cycles += 3;
  loader_dos_busy_dec(s);
  cmp16(s, mem_read_word(s.ds, HEADER_SIGNATURE), SIGNATURE_LOW);
  if (cond(s, CC_E)) {
    s.cycles += 2;
    cmp16(s, mem_read_word(s.ds, HEADER_SIGNATURE + 2), SIGNATURE_HIGH);
  }
  if (cond(s, CC_NE)) return loader_jump(s, FATAL_BAD_PACKED_FILE);
  s.cycles += 5;
  set_lo(s.bx, mem_read_byte(s.ds, HEADER_SIZE_HIGH));
  set_lo(s.bx, shr8(s, lo(s.bx), 1));
  set_lo(s.bx, shr8(s, lo(s.bx), 1));
  set_hi(s.bx, xor8(s, hi(s.bx), hi(s.bx)));
  s.ax = mem_read_word(s.ds, HEADER_SIZE_LOW);
  loader_size_to_paragraphs(s);
  if (!loader_reserve(s)) return 1;
  s.cycles += 6;
  s.ds = s.ax;
  s.ax = mem_read_word(s.cs, MEMORY_TOP);
  s.bx = s.ds;
  s.ax = sub16(s, s.ax, s.bx);
  cmp16(s, s.ax, MAX_CHUNK_PARAGRAPHS);
  if (!cond(s, CC_B)) {
    s.cycles += 2;
    s.ax = MAX_CHUNK;
  } else {
    s.cycles += 2;
    set_lo(s.cx, 4);
    s.ax = shl16(s, s.ax, lo(s.cx));
  }
  s.cycles += 12;
  mem_write_word(s.cs, LZ77_CHUNK_SIZE, s.ax);
  s.ax = sub16(s, s.ax, REFILL_MARGIN);
  mem_write_word(s.cs, LZ77_REFILL_LIMIT, s.ax);
  s.es = mem_read_word(s.cs, LOADER_OUTPUT_SEGMENT);
  s.di = xor16(s, s.di, s.di);
  s.si = xor16(s, s.si, s.si);
  s.cx = mem_read_word(s.cs, LZ77_CHUNK_SIZE);
  s.dx = xor16(s, s.dx, s.dx);
  s.bx = mem_read_word(s.cs, LOADER_HANDLE);
  mem_write_byte(s.cs, DOS_BUSY_CS, inc8(s, mem_read_byte(s.cs, DOS_BUSY_CS)));
  set_hi(s.ax, DOS_READ);
  int_n(s, DOS_INTERRUPT, LOAD_AFTER_CHUNK_READ);
  return 1;
}

int block_14cc(CpuState& s) {
  s.cycles += 2;
  loader_dos_busy_dec(s);
  if (cond(s, CC_C)) return loader_jump(s, FATAL_BAD_PACKED_FILE);
  s.ip = LZ77_DECODE;
  return 1;
}

// ---- lz77_decode ----

int block_14d8(CpuState& s) {
  s.cycles += 5;
  set_lo(s.dx, BITS_PER_WORD);
  s.bp = mem_read_word(s.ds, s.si);
  s.si = inc16(s, s.si);
  s.si = inc16(s, s.si);
  s.cx = xor16(s, s.cx, s.cx);
  s.ip = CODE_LOOP;
  return 1;
}

int block_14e1(CpuState& s) { return take_bit(s, AFTER_FIRST_BIT); }

int block_14eb(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) {
    s.cycles += 2;
    movsb(s);
    s.ip = CODE_LOOP;
    return 1;
  }
  return take_bit(s, AFTER_SECOND_BIT);
}

// The byte L, then a short (0 0) or long (0 1) copy.
int block_14fa(CpuState& s) {
  s.cycles += 4;
  lodsb(s);
  set_lo(s.bx, lo(s.ax));
  set_hi(s.bx, OFFSET_HIGH_START);
  if (cond(s, CC_C)) return take_bit(s, AFTER_A);
  return take_bit(s, AFTER_SHORT_BIT);
}

// 15C8: the copy of CX bytes from ES:(DI + BX), a byte at a time (it may overlap its own
// output), then the next code.
int copy_and_loop(CpuState& s) {
  s.cycles += 5;
  std::swap(s.ax, s.si);
  s.si = uint16_t(s.bx + s.di);
  rep_movsb(s, SEG_ES);
  std::swap(s.ax, s.si);
  s.ip = CODE_LOOP;
  return 1;
}

// mov cx, 2 / jmp 15C8
int copy_two(CpuState& s) {
  s.cycles += 2;
  s.cx = 2;
  return copy_and_loop(s);
}

int block_150a(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) return take_bit(s, AFTER_X2);
  s.cycles += 2;
  cmp8(s, lo(s.bx), END_BYTE);
  if (cond(s, CC_E)) {
    s.ip = DECODE_END;
    return 1;
  }
  return copy_two(s);
}

// rcl bh, 1 or rcl dh, 1: the bit just taken into the high byte from below (x2, x1 into
// H; y2, y1 into the length), then the next bit.
int shift_in_and_take(CpuState& s, uint16_t& word, uint16_t resume) {
  s.cycles += 1;
  set_hi(word, rcl8(s, hi(word), 1));
  return take_bit(s, resume);
}

int block_151d(CpuState& s) { return shift_in_and_take(s, s.bx, AFTER_X1); }

int block_1529(CpuState& s) { return shift_in_and_take(s, s.bx, AFTER_X0); }

int block_1535(CpuState& s) {
  s.cycles += 2;
  set_hi(s.bx, rcl8(s, hi(s.bx), 1));
  set_hi(s.bx, dec8(s, hi(s.bx)));
  return copy_two(s);
}

int block_1548(CpuState& s) { return shift_in_and_take(s, s.bx, AFTER_C); }

// 1580: mov dh, 2, on to the length bits.
int start_length(CpuState& s) {
  s.cycles += 1;
  set_hi(s.dx, 2);
  s.ip = LENGTH_LOOP;
  return 1;
}

int block_1554(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) return start_length(s);
  s.cycles += 1;
  set_hi(s.dx, 2);
  s.ip = STEP_LOOP;
  return 1;
}

int block_155c(CpuState& s) { return take_bit(s, AFTER_D); }

// 157C: sub bh, dh: the offset is complete.
int subtract_step(CpuState& s) {
  s.cycles += 1;
  set_hi(s.bx, sub8(s, hi(s.bx), hi(s.dx)));
  return start_length(s);
}

int block_1566(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) return subtract_step(s);
  return take_bit(s, AFTER_E);
}

int block_1572(CpuState& s) {
  s.cycles += 4;
  set_hi(s.bx, rcl8(s, hi(s.bx), 1));
  set_hi(s.dx, shl8(s, hi(s.dx), 1));
  cmp8(s, hi(s.dx), STEPS_DONE);
  if (cond(s, CC_B)) {
    s.ip = STEP_LOOP;
    return 1;
  }
  return subtract_step(s);
}

int block_1584(CpuState& s) {
  s.cycles += 1;
  set_hi(s.dx, inc8(s, hi(s.dx)));
  return take_bit(s, AFTER_LENGTH_BIT);
}

// mov cl, dh / jmp 15C8
int copy_dh(CpuState& s) {
  s.cycles += 2;
  set_lo(s.cx, hi(s.dx));
  return copy_and_loop(s);
}

int block_158e(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) return copy_dh(s);
  s.cycles += 2;
  cmp8(s, hi(s.dx), LONGEST_UNARY_LENGTH);
  if (cond(s, CC_NE)) {
    s.ip = LENGTH_LOOP;
    return 1;
  }
  return take_bit(s, AFTER_F);
}

int block_159d(CpuState& s) {
  s.cycles += 1;
  if (!cond(s, CC_C)) return take_bit(s, AFTER_H);
  s.cycles += 1;
  set_hi(s.dx, inc8(s, hi(s.dx)));
  return take_bit(s, AFTER_G);
}

int block_15a1(CpuState& s) {
  s.cycles += 1;
  set_hi(s.dx, adc8(s, hi(s.dx), 0));
  return copy_dh(s);
}

int block_15a6(CpuState& s) {
  s.cycles += 1;
  if (!cond(s, CC_C)) {
    s.cycles += 1;
    set_hi(s.dx, 0);
    return take_bit(s, AFTER_Y2);
  }
  s.cycles += 4;
  lodsb(s);
  set_lo(s.cx, lo(s.ax));
  s.cx = add16(s, s.cx, LONG_LENGTH_BASE);
  return copy_and_loop(s);
}

int block_15b2(CpuState& s) { return shift_in_and_take(s, s.dx, AFTER_Y1); }

int block_15b8(CpuState& s) { return shift_in_and_take(s, s.dx, AFTER_Y0); }

int block_15be(CpuState& s) {
  s.cycles += 3;
  set_hi(s.dx, rcl8(s, hi(s.dx), 1));
  set_hi(s.dx, add8(s, hi(s.dx), TABLE_LENGTH_BASE));
  set_lo(s.cx, hi(s.dx));
  return copy_and_loop(s);
}

// The end code: a file is closed and the loader's common end returns; a cached
// resource's decode returns with DS = AX = data segment.
int block_15d7(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.cs, LZ77_SOURCE_KIND), SOURCE_FILE);
  if (cond(s, CC_E)) {
    s.ip = DECODE_CLOSE;
    return 1;
  }
  s.cycles += 3;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  ret_near(s);
  return 1;
}

int block_15e5(CpuState& s) {
  loader_close_file(s, DECODE_AFTER_CLOSE);
  return 1;
}

int block_15f4(CpuState& s) { return loader_return(s); }

int block_16f9(CpuState& s) {
  s.cycles += 3;
  s.bp = shr16(s, s.bp, 1);
  set_lo(s.dx, dec8(s, lo(s.dx)));
  if (cond(s, CC_E)) {
    s.ip = LZ77_REFILL;
    return 1;
  }
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// ---- lz77_refill ----

// 1760: lodsw / xchg ax, bp / rcr dl, 1 / mov dl, 10h / ret: the next flag word, AX the
// used-up one (0), the taken bit back in CF.
int next_flag_word(CpuState& s) {
  s.cycles += 5;
  lodsw(s);
  std::swap(s.ax, s.bp);
  set_lo(s.dx, rcr8(s, lo(s.dx), 1));
  set_lo(s.dx, BITS_PER_WORD);
  ret_near(s);
  return 1;
}

// Kind 0: the buffer's rest moved to its start and refilled from the file behind it, or
// else the output re-based once DI passes C000h.
int refill_from_file(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.si, mem_read_word(s.cs, LZ77_REFILL_LIMIT));
  if (cond(s, CC_B)) {
    s.cycles += 2;
    cmp16(s, s.di, FILE_REBASE_OFFSET);
    if (!cond(s, CC_B)) {
      rebase_output(s);
      s.cycles += 1;  // jmp 1760
    }
    return next_flag_word(s);
  }
  s.cycles += 18;
  push(s, s.es);
  push(s, s.di);
  push(s, s.cx);
  push(s, s.bx);
  push(s, s.dx);
  push(s, s.ds);
  s.es = pop(s);
  s.cx = mem_read_word(s.cs, LZ77_CHUNK_SIZE);
  s.cx = sub16(s, s.cx, s.si);
  s.di = xor16(s, s.di, s.di);
  rep_movsb(s);
  s.dx = s.di;
  s.cx = mem_read_word(s.cs, LZ77_CHUNK_SIZE);
  s.cx = sub16(s, s.cx, s.di);
  s.bx = mem_read_word(s.cs, LOADER_HANDLE);
  mem_write_byte(s.cs, DOS_BUSY_CS, inc8(s, mem_read_byte(s.cs, DOS_BUSY_CS)));
  set_hi(s.ax, DOS_READ);
  int_n(s, DOS_INTERRUPT, REFILL_AFTER_READ);
  return 1;
}

// Kind 2: the output re-based at F000h (no room: out of memory), the page window slid
// by one page once SI reaches 7F80h.
int refill_from_ems(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.di, PAGED_REBASE_OFFSET);
  if (!cond(s, CC_B)) {
    rebase_output(s);
    s.cycles += 2;
    cmp16(s, s.ax, mem_read_word(s.cs, MEMORY_TOP));
    if (!cond(s, CC_B)) return loader_jump(s, FATAL_OUT_OF_MEMORY);
  }
  s.cycles += 2;
  cmp16(s, s.si, EMS_WINDOW_LIMIT);
  if (cond(s, CC_B)) return next_flag_word(s);
  s.cycles += 6;
  push(s, s.bx);
  push(s, s.dx);
  s.ax = EMS_MAP_PAGE0;
  s.bx = mem_read_word(s.cs, LZ77_EMS_PAGE);
  s.dx = mem_read_word(s.cs, EMS_HANDLE_CS);
  int_n(s, EMS_INTERRUPT, REFILL_AFTER_MAP0);
  return 1;
}

// Kind 3: the output re-based at F000h; once SI passes the limit the buffer is loaded
// again from its start with the bytes not yet taken and the next ones.
int refill_from_xms(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.di, PAGED_REBASE_OFFSET);
  if (!cond(s, CC_B)) rebase_output(s);
  s.cycles += 2;
  cmp16(s, s.si, mem_read_word(s.cs, LZ77_REFILL_LIMIT));
  if (cond(s, CC_BE)) return next_flag_word(s);
  s.cycles += 12;
  push(s, s.bx);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.ds);
  s.ax = mem_read_word(s.cs, LZ77_CHUNK_SIZE);
  s.ax = sub16(s, s.ax, s.si);
  s.bx = DATA_SEGMENT;
  s.ds = s.bx;
  mem_write_word(s.ds, XMS_MOVE_SOURCE_OFFSET,
                 sub16(s, mem_read_word(s.ds, XMS_MOVE_SOURCE_OFFSET), s.ax));
  mem_write_word(s.ds, XMS_MOVE_SOURCE_OFFSET + 2,
                 sbb16(s, mem_read_word(s.ds, XMS_MOVE_SOURCE_OFFSET + 2), 0));
  mem_write_word(s.cs, LZ77_BYTES_LEFT, add16(s, mem_read_word(s.cs, LZ77_BYTES_LEFT), s.ax));
  mem_write_word(s.cs, LZ77_BYTES_LEFT + 2,
                 adc16(s, mem_read_word(s.cs, LZ77_BYTES_LEFT + 2), 0));
  lz77_take_chunk(s);
  s.cycles += 6;
  mem_write_word(s.ds, XMS_MOVE_LENGTH, s.ax);
  push(s, s.ax);
  mem_write_byte(s.ds, DOS_BUSY, inc8(s, mem_read_byte(s.ds, DOS_BUSY)));
  set_hi(s.ax, XMS_MOVE);
  s.si = XMS_MOVE_RECORD;
  call_far(s, mem_read_word(s.ds, XMS_ENTRY + 2), mem_read_word(s.ds, XMS_ENTRY),
           REFILL_AFTER_MOVE);
  return 1;
}

int block_1700(CpuState& s) {
  s.cycles += 4;
  set_lo(s.dx, rcl8(s, lo(s.dx), 1));
  set_lo(s.ax, mem_read_byte(s.cs, LZ77_SOURCE_KIND));
  cmp8(s, lo(s.ax), SOURCE_DOS_MEMORY);
  if (cond(s, CC_E)) return next_flag_word(s);
  s.cycles += 2;
  cmp8(s, lo(s.ax), SOURCE_EMS);
  if (cond(s, CC_E)) return refill_from_ems(s);
  s.cycles += 2;
  cmp8(s, lo(s.ax), SOURCE_XMS);
  if (cond(s, CC_E)) return refill_from_xms(s);
  return refill_from_file(s);
}

int block_1732(CpuState& s) {
  s.cycles += 7;
  loader_dos_busy_dec(s);
  s.dx = pop(s);
  s.bx = pop(s);
  s.cx = pop(s);
  s.di = pop(s);
  s.es = pop(s);
  if (cond(s, CC_C)) return loader_jump(s, FATAL_BAD_PACKED_FILE);
  s.cycles += 2;
  s.si = xor16(s, s.si, s.si);
  return next_flag_word(s);
}

int block_174a(CpuState& s) {
  s.cycles += 5;
  s.ax = EMS_MAP_PAGE1;
  s.bx = mem_read_word(s.cs, LZ77_EMS_PAGE);
  s.bx = inc16(s, s.bx);
  s.dx = mem_read_word(s.cs, EMS_HANDLE_CS);
  int_n(s, EMS_INTERRUPT, REFILL_AFTER_MAP1);
  return 1;
}

int block_1756(CpuState& s) {
  s.cycles += 5;
  s.dx = pop(s);
  s.bx = pop(s);
  mem_write_word(s.cs, LZ77_EMS_PAGE, inc16(s, mem_read_word(s.cs, LZ77_EMS_PAGE)));
  s.si = sub16(s, s.si, EMS_PAGE_BYTES);
  return next_flag_word(s);
}

int block_1772(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.ax, XMS_SUCCESS);
  if (cond(s, CC_NE)) return loader_jump(s, FATAL_XMS_ERROR);
  s.cycles += 7;
  mem_write_byte(s.ds, DOS_BUSY, dec8(s, mem_read_byte(s.ds, DOS_BUSY)));
  s.ax = pop(s);
  xms_source_advance(s);
  s.ds = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.bx = pop(s);
  s.si = xor16(s, s.si, s.si);
  return next_flag_word(s);
}

const BlockListEntry lz77_blocks[] = {
    {LZ77_LOAD_FILE, 5, block_1414},
    {LOAD_AFTER_SEEK, 11, block_1423},
    {LOAD_AFTER_HEADER_READ, 47, block_1445},
    {LOAD_AFTER_CHUNK_READ, 3, block_14cc},
    {LZ77_DECODE, 5, block_14d8},
    {CODE_LOOP, 4, block_14e1},
    {AFTER_FIRST_BIT, 8, block_14eb},
    {AFTER_SECOND_BIT, 12, block_14fa},
    {AFTER_SHORT_BIT, 9, block_150a},
    {AFTER_X2, 5, block_151d},
    {AFTER_X1, 5, block_1529},
    {AFTER_X0, 9, block_1535},
    {AFTER_A, 5, block_1548},
    {AFTER_C, 3, block_1554},
    {STEP_LOOP, 4, block_155c},
    {AFTER_D, 7, block_1566},
    {AFTER_E, 6, block_1572},
    {LENGTH_LOOP, 5, block_1584},
    {AFTER_LENGTH_BIT, 14, block_158e},
    {AFTER_F, 10, block_159d},
    {AFTER_G, 8, block_15a1},
    {AFTER_H, 11, block_15a6},
    {AFTER_Y2, 5, block_15b2},
    {AFTER_Y1, 5, block_15b8},
    {AFTER_Y0, 8, block_15be},
    {DECODE_END, 5, block_15d7},
    {DECODE_CLOSE, 4, block_15e5},
    {DECODE_AFTER_CLOSE, 5, block_15f4},
    {LZ77_TAKE_BIT, 4, block_16f9},
    {LZ77_REFILL, 80, block_1700},
    {REFILL_AFTER_READ, 9, block_1732},
    {REFILL_AFTER_MAP0, 5, block_174a},
    {REFILL_AFTER_MAP1, 10, block_1756},
    {REFILL_AFTER_MOVE, 17, block_1772},
};

}  // namespace

extern const BlockList lz77_block_list = make_block_list("system/lz77", lz77_blocks);
