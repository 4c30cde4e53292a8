// The sprite bank: load_sprite_bank loads the game's sprite graphics once, at start-up,
// through load_packed_file, and turns every sprite from four colour planes into a mask
// plane (the OR of the four: bit set where the pixel is not colour 0) followed by the four
// planes, in place on the heap: the file is moved up by a quarter of its size plus one
// paragraph, and the expanded sprites are written from the bottom, so the output never
// overtakes the input. Then the far pointers of every sprite, and the y hotspots turned
// (once, it is not repeatable) from "rows from the top down to the anchor line" into
// "rows from the anchor line down to the line below the sprite", as the renderer and the
// collision tests use them. The sizes and hotspots are tables of the game's data segment;
// the list of sprites ends at the first width 0 (the y hotspots at the first height 0).
//
// Every loop over the bank is one pass a block call (the bank holds hundreds of sprites and
// tens of thousands of bytes): the y-hotspot entries, the paragraphs moved, the mask bytes,
// the sprites and the pointer entries.
//
// load_sprite_bank (2DFA): every register kept; DF clear on return.
//   2DFA  push ax / push bx / push cx / push dx / push di / push si / push ds / push es
//         push bp / mov ax, 0B0Fh / mov ds, ax / push ds / push es
//         mov dx, sprite_bank_file_name / call load_packed_file
//   2E10  pop es / pop ds / mov [sprite_bank_segment], ax / xor bx, bx
//   2E17  mov ax, [bx + sprite_size_table] / or ah, ah / jz y_done
//         sub ah, [bx + sprite_hotspot_table + 1] / mov [bx + sprite_hotspot_table + 1], ah
//         add bx, 2 / jmp 2E17
//   y_done: mov ax, [load_segment] / sub ax, [sprite_bank_segment] / mov cx, ax      ; S
//         shr ax, 1 / shr ax, 1 / inc ax / mov dx, ax / add [load_segment], ax      ; D
//         mov ax, [sprite_bank_segment] / add ax, cx / dec ax   ; the last paragraph
//         std / jcxz 2E6A
//   2E4A  push cx / mov ds, ax / mov bx, ax / add bx, dx / mov es, bx
//         mov si, 0Fh / mov di, 0Fh / mov cx, 10h / rep movsb     ; one paragraph, D higher
//         pop cx / dec ax / loop 2E4A
//   2E6A  cld / mov ax, 0B0Fh / mov ds, ax / mov ax, [sprite_bank_segment]
//         mov [sprite_convert_dest_segment], ax / add ax, dx
//         mov [sprite_convert_src_segment], ax / xor si, si / xor di, di / xor bx, bx
//   2E80  mov ax, [bx + sprite_size_table] / or al, al / jz pointers
//         mov cl, 4 / mov dx, si / shr dx, cl / add [sprite_convert_src_segment], dx
//         and si, 0Fh / mov dx, di / shr dx, cl / add [sprite_convert_dest_segment], dx
//         and di, 0Fh
//         mov cl, 3 / mov dl, al / shr dl, cl / test al, 7 / jz whole / inc dl  ; row bytes
//   whole: mov al, dl / mul ah                                                 ; P
//         push bx / mov bx, ax / mov bp, ax / shl bp, 1 / mov cx, ax
//         mov es, [sprite_convert_dest_segment] / mov ds, [sprite_convert_src_segment]
//         jcxz 2EDB
//   2ECA  mov al, [si] / or al, [bx + si] / add si, bx / or al, [bx + si]
//         or al, [ds:bp + si] / sub si, bx / inc si / stosb / loop 2ECA   ; a mask byte
//   2EDB  sub si, bx / mov cx, bx / shl cx, 1 / rep movsw               ; the four planes
//         pop bx / add bx, 2 / mov ax, 0B0Fh / mov ds, ax / jmp 2E80
//   pointers: mov bp, [sprite_bank_segment] / xor di, di / xor bx, bx
//   2EF3  mov ax, [bx + sprite_size_table] / or al, al / jz finished
//         mov [bx + sprite_data_offset_table], di / mov [bx + sprite_data_segment_table], bp
//         cmp di, 1000h / jb near / sub di, 1000h / add bp, 100h
//   near: mov cl, 3 / mov dl, al / shr dl, cl / test al, 7 / jz whole2 / inc dl
//   whole2: mov al, dl / mul ah / mov dx, ax / shl ax, 1 / shl ax, 1 / add ax, dx
//         add di, ax / add bx, 2 / jmp 2EF3                                    ; + 5 * P
//   finished: pop bp / pop es / pop ds / pop si / pop di / pop dx / pop cx / pop bx
//         pop ax / ret
// The bit-reverse table of the sprite renderer follows the code, at 2F34.
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/register_keep.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint16_t PARAGRAPH_BYTES = 16;
constexpr uint16_t PARAGRAPH_LAST_BYTE = 0x0F;
constexpr uint8_t PARAGRAPH_SHIFT = 4;
constexpr uint8_t PIXELS_TO_BYTES_SHIFT = 3;
constexpr uint8_t PARTIAL_BYTE_PIXELS = 7;
constexpr uint16_t POINTER_OFFSET_LIMIT = 0x1000;  // offsets kept below it, by 100h paragraphs
constexpr uint16_t POINTER_SEGMENT_STEP = 0x0100;
constexpr uint16_t TABLE_ENTRY_SIZE = 2;

// Block IPs inside the routine.
constexpr uint16_t AFTER_LOAD = 0x2E10;
constexpr uint16_t Y_HOTSPOT_ENTRY = 0x2E17;
constexpr uint16_t MOVE_PARAGRAPH = 0x2E4A;
constexpr uint16_t MOVE_DONE = 0x2E6A;
constexpr uint16_t CONVERT_SPRITE = 0x2E80;
constexpr uint16_t MASK_BYTE = 0x2ECA;
constexpr uint16_t MASK_DONE = 0x2EDB;
constexpr uint16_t POINTER_ENTRY = 0x2EF3;

// mov cl, 3 / mov dl, al / shr dl, cl / test al, 7 / jz whole / inc dl / whole: mov al, dl /
// mul ah: AX := the plane size of the sprite whose width is in AL and height in AH
// (a partial byte at the end of a row counts whole).
void plane_size(CpuState& s) {
  s.cycles += 5;
  set_lo(s.cx, PIXELS_TO_BYTES_SHIFT);
  set_lo(s.dx, lo(s.ax));
  set_lo(s.dx, shr8(s, lo(s.dx), lo(s.cx)));
  test8(s, lo(s.ax), PARTIAL_BYTE_PIXELS);
  if (!cond(s, CC_Z)) {
    s.cycles += 1;
    set_lo(s.dx, inc8(s, lo(s.dx)));
  }
  s.cycles += 2;
  set_lo(s.ax, lo(s.dx));
  mul8(s, hi(s.ax));
}

// mov ax, [bx + sprite_size_table] / or al, al / jz: 1 at the entry of width 0 that ends
// the list of sprites (AL width, AH height of entry BX / 2 otherwise).
int width_ends_list(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + SPRITE_SIZE_TABLE));
  set_lo(s.ax, or8(s, lo(s.ax), lo(s.ax)));
  return cond(s, CC_Z);
}

// 2DFA: the bank file loaded.
int block_2dfa(CpuState& s) {
  s.cycles += 15;
  push_nine_bp_last(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  push(s, s.ds);
  push(s, s.es);
  s.dx = SPRITE_BANK_FILE_NAME;
  call_near(s, LOAD_PACKED_FILE, AFTER_LOAD);
  return 1;
}

// 2E10: back from load_packed_file with the bank's segment.
int block_2e10(CpuState& s) {
  s.cycles += 4;
  s.es = pop(s);
  s.ds = pop(s);
  mem_write_word(s.ds, SPRITE_BANK_SEGMENT, s.ax);
  s.bx = xor16(s, s.bx, s.bx);
  s.ip = Y_HOTSPOT_ENTRY;
  return 1;
}

// 2E17: one y hotspot rewritten a pass; after the last, room for the mask planes and the
// move of the file begins from its last paragraph.
int block_2e17(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, uint16_t(s.bx + SPRITE_SIZE_TABLE));
  set_hi(s.ax, or8(s, hi(s.ax), hi(s.ax)));
  if (!cond(s, CC_Z)) {
    s.cycles += 4;
    const uint16_t y_hotspot = uint16_t(s.bx + SPRITE_HOTSPOT_TABLE + 1);
    set_hi(s.ax, sub8(s, hi(s.ax), mem_read_byte(s.ds, y_hotspot)));
    mem_write_byte(s.ds, y_hotspot, hi(s.ax));
    s.bx = add16(s, s.bx, TABLE_ENTRY_SIZE);
    s.ip = Y_HOTSPOT_ENTRY;
    return 1;
  }
  s.cycles += 13;
  s.ax = mem_read_word(s.ds, LOAD_SEGMENT);
  s.ax = sub16(s, s.ax, mem_read_word(s.ds, SPRITE_BANK_SEGMENT));
  s.cx = s.ax;
  s.ax = shr16(s, s.ax, 1);
  s.ax = shr16(s, s.ax, 1);
  s.ax = inc16(s, s.ax);
  s.dx = s.ax;
  mem_write_word(s.ds, LOAD_SEGMENT, add16(s, mem_read_word(s.ds, LOAD_SEGMENT), s.ax));
  s.ax = mem_read_word(s.ds, SPRITE_BANK_SEGMENT);
  s.ax = add16(s, s.ax, s.cx);
  s.ax = dec16(s, s.ax);
  std_(s);
  s.ip = s.cx == 0 ? MOVE_DONE : MOVE_PARAGRAPH;
  return 1;
}

// 2E4A: one paragraph moved D paragraphs up, from its last byte down to its first.
int block_2e4a(CpuState& s) {
  s.cycles += 12;
  push(s, s.cx);
  s.ds = s.ax;
  s.bx = s.ax;
  s.bx = add16(s, s.bx, s.dx);
  s.es = s.bx;
  s.si = PARAGRAPH_LAST_BYTE;
  s.di = PARAGRAPH_LAST_BYTE;
  s.cx = PARAGRAPH_BYTES;
  rep_movsb(s);
  s.cx = pop(s);
  s.ax = dec16(s, s.ax);
  s.ip = loop(s) ? MOVE_PARAGRAPH : MOVE_DONE;
  return 1;
}

// 2E6A: the output cursor at the bank's old start, the input cursor at the moved file.
int block_2e6a(CpuState& s) {
  s.cycles += 10;
  cld(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.ax = mem_read_word(s.ds, SPRITE_BANK_SEGMENT);
  mem_write_word(s.ds, SPRITE_CONVERT_DEST_SEGMENT, s.ax);
  s.ax = add16(s, s.ax, s.dx);
  mem_write_word(s.ds, SPRITE_CONVERT_SRC_SEGMENT, s.ax);
  s.si = xor16(s, s.si, s.si);
  s.di = xor16(s, s.di, s.di);
  s.bx = xor16(s, s.bx, s.bx);
  s.ip = CONVERT_SPRITE;
  return 1;
}

// 2E80: the next sprite: both cursors normalised, its plane size P, the mask bytes to
// come; after the last sprite the pointer tables begin.
int block_2e80(CpuState& s) {
  if (width_ends_list(s)) {
    s.cycles += 3;
    s.bp = mem_read_word(s.ds, SPRITE_BANK_SEGMENT);
    s.di = xor16(s, s.di, s.di);
    s.bx = xor16(s, s.bx, s.bx);
    s.ip = POINTER_ENTRY;
    return 1;
  }
  s.cycles += 9;
  set_lo(s.cx, PARAGRAPH_SHIFT);
  s.dx = s.si;
  s.dx = shr16(s, s.dx, lo(s.cx));
  mem_write_word(s.ds, SPRITE_CONVERT_SRC_SEGMENT,
                 add16(s, mem_read_word(s.ds, SPRITE_CONVERT_SRC_SEGMENT), s.dx));
  s.si = and16(s, s.si, PARAGRAPH_LAST_BYTE);
  s.dx = s.di;
  s.dx = shr16(s, s.dx, lo(s.cx));
  mem_write_word(s.ds, SPRITE_CONVERT_DEST_SEGMENT,
                 add16(s, mem_read_word(s.ds, SPRITE_CONVERT_DEST_SEGMENT), s.dx));
  s.di = and16(s, s.di, PARAGRAPH_LAST_BYTE);
  plane_size(s);
  s.cycles += 8;
  push(s, s.bx);
  s.bx = s.ax;
  s.bp = s.ax;
  s.bp = shl16(s, s.bp, 1);
  s.cx = s.ax;
  s.es = mem_read_word(s.ds, SPRITE_CONVERT_DEST_SEGMENT);
  s.ds = mem_read_word(s.ds, SPRITE_CONVERT_SRC_SEGMENT);
  s.ip = s.cx == 0 ? MASK_DONE : MASK_BYTE;
  return 1;
}

// 2ECA: one mask byte, the OR of the four plane bytes at its place.
int block_2eca(CpuState& s) {
  s.cycles += 9;
  set_lo(s.ax, mem_read_byte(s.ds, s.si));
  set_lo(s.ax, or8(s, lo(s.ax), mem_read_byte(s.ds, uint16_t(s.bx + s.si))));
  s.si = add16(s, s.si, s.bx);
  set_lo(s.ax, or8(s, lo(s.ax), mem_read_byte(s.ds, uint16_t(s.bx + s.si))));
  set_lo(s.ax, or8(s, lo(s.ax), mem_read_byte(s.ds, uint16_t(s.bp + s.si))));
  s.si = sub16(s, s.si, s.bx);
  s.si = inc16(s, s.si);
  stosb(s);
  s.ip = loop(s) ? MASK_BYTE : MASK_DONE;
  return 1;
}

// 2EDB: the four planes copied after the mask; the next sprite.
int block_2edb(CpuState& s) {
  s.cycles += 9;
  s.si = sub16(s, s.si, s.bx);
  s.cx = s.bx;
  s.cx = shl16(s, s.cx, 1);
  rep_movsw(s);
  s.bx = pop(s);
  s.bx = add16(s, s.bx, TABLE_ENTRY_SIZE);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.ip = CONVERT_SPRITE;
  return 1;
}

// 2EF3: one sprite's far pointer a pass; after the last, the return.
int block_2ef3(CpuState& s) {
  if (width_ends_list(s)) {
    s.cycles += 10;
    pop_nine_bp_last(s);
    ret_near(s);
    return 1;
  }
  s.cycles += 4;
  mem_write_word(s.ds, uint16_t(s.bx + SPRITE_DATA_OFFSET_TABLE), s.di);
  mem_write_word(s.ds, uint16_t(s.bx + SPRITE_DATA_SEGMENT_TABLE), s.bp);
  cmp16(s, s.di, POINTER_OFFSET_LIMIT);
  if (!cond(s, CC_B)) {
    s.cycles += 2;
    s.di = sub16(s, s.di, POINTER_OFFSET_LIMIT);
    s.bp = add16(s, s.bp, POINTER_SEGMENT_STEP);
  }
  plane_size(s);
  s.cycles += 7;
  s.dx = s.ax;
  s.ax = shl16(s, s.ax, 1);
  s.ax = shl16(s, s.ax, 1);
  s.ax = add16(s, s.ax, s.dx);
  s.di = add16(s, s.di, s.ax);
  s.bx = add16(s, s.bx, TABLE_ENTRY_SIZE);
  s.ip = POINTER_ENTRY;
  return 1;
}

}  // namespace

const BlockListEntry sprite_bank_blocks[] = {
    {LOAD_SPRITE_BANK, 15, block_2dfa}, {AFTER_LOAD, 4, block_2e10},
    {Y_HOTSPOT_ENTRY, 20, block_2e17},  {MOVE_PARAGRAPH, 12, block_2e4a},
    {MOVE_DONE, 10, block_2e6a},        {CONVERT_SPRITE, 31, block_2e80},
    {MASK_BYTE, 9, block_2eca},         {MASK_DONE, 9, block_2edb},
    {POINTER_ENTRY, 34, block_2ef3},
};
extern const BlockList sprite_bank_block_list =
    make_block_list("graphics/sprite_bank", sprite_bank_blocks);
