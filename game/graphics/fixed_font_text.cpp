// Text in the 8x12 planar font of the status graphics file, drawn straight onto the page on
// screen at the text cursor (`text_row_offset` the top line's offset, `text_column` the
// byte column): single characters, NUL-terminated strings and five-digit numbers. The
// front-end screens use them.
//
// A glyph is 48 bytes: 12 lines of plane 0, then of planes 1, 2 and 3. Digits '0'-'9' are
// glyphs 0-9; every other character c is glyph (c - 32h) in eight bits, so 'A' is 15 and
// ':' and ';' fall on 8 and 9. A space draws no glyph but clears its cell to colour 0.
//
// draw_number5 (0BEF): DX in five cells, right-aligned, leading zeros blank.
//   0BEF  mov byte [digit_seen_flag], 0 / mov bx, 10000
//   0BF7  mov al, '0'
//   0BF9  cmp dx, bx / jb 0C03 / sub dx, bx / inc al / jmp 0BF9
//   0C03  cmp al, '0' / jne 0C17 / cmp bx, 1 / je 0C17
//         cmp byte [digit_seen_flag], 0 / jne 0C17 / mov al, ' ' / jmp 0C1C
//   0C17  mov byte [digit_seen_flag], 1
//   0C1C  call draw_char
//   0C1F  push dx / mov ax, bx / xor dx, dx / mov bx, 10 / div bx / mov bx, ax / pop dx
//         or bx, bx / jnz 0BF7 / ret
//
// draw_string (0C31): DS:SI, up to the NUL.
//   0C31  push ax
//   0C32  lodsb / or al, al / jz 0C3C / call draw_char
//   0C3A  jmp 0C32
//   0C3C  pop ax / ret
//
// draw_char (0C3E): AL at the cursor, which moves one cell right; every register kept.
//   0C3E  push ax / push bx / push cx / push dx / push di / push si / push bp / push es
//         push ds / mov di, [text_row_offset] / add di, [text_column] / add di, [shown_page]
//         inc word [text_column] / cmp al, ' ' / jne 0C79
//         mov bx, 0A000h / mov es, bx / call set_write_mode0
//   0C63  mov dx, 3C4h / mov ax, 0F02h / out dx, ax / xor al, al / mov cx, 12
//   0C6F  mov [es:di], al / add di, 40 / loop 0C6F               ; colour 0 in all planes
//         jmp 0CAE
//   0C79  sub al, 30h / cmp al, 9 / jbe 0C81 / sub al, 2
//   0C81  mov ds, [status_graphics_segment] / mov cl, 30h / mul cl / mov si, ax
//         mov bx, 0A000h / mov es, bx / call set_write_mode0
//   0C93  mov dx, 3C4h / mov al, 02h / out dx, al / inc dx / mov al, 01h
//   0C9C  out dx, al / push di / mov cx, 12                      ; map mask: one plane
//   0CA1  movsb / add di, 39 / loop 0CA1
//         pop di / shl al, 1 / cmp al, 10h / jb 0C9C
//   0CAE  pop ds / pop es / pop bp / pop si / pop di / pop dx / pop cx / pop bx / pop ax
//         ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/plane_loops.h"
#include "game/graphics/register_saves.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"

namespace {

constexpr uint16_t FIRST_PLACE = 10000;
constexpr uint16_t LAST_PLACE = 1;
constexpr uint16_t PLACE_STEP = 10;
constexpr uint8_t DIGIT_ZERO = '0';
constexpr uint8_t SPACE = ' ';
constexpr uint8_t LAST_DIGIT_GLYPH = 9;
constexpr uint8_t GLYPHS_SKIPPED_AFTER_DIGITS = 2;  // ':' and ';' have no glyphs of their own

// Block IPs inside the routines.
constexpr uint16_t NUMBER_AFTER_CHAR = 0x0C1F;
constexpr uint16_t NUMBER_DIVIDE = 0x0C27;
constexpr uint16_t NUMBER_AFTER_DIVIDE = 0x0C29;
constexpr uint16_t STRING_AFTER_CHAR = 0x0C3A;
constexpr uint16_t CHAR_SPACE_AFTER_MODE = 0x0C63;
constexpr uint16_t CHAR_GLYPH_AFTER_MODE = 0x0C93;

// ---- draw_number5 ----

// 0BF7-0C1C: the digit of DX at place BX (DX keeps the remainder), or a blank for a
// leading zero, handed to draw_char.
void draw_place(CpuState& s) {
  s.cycles += 1;
  set_lo(s.ax, DIGIT_ZERO);
  for (;;) {
    s.cycles += 2;
    cmp16(s, s.dx, s.bx);
    if (cond(s, CC_B)) break;
    s.cycles += 3;
    s.dx = sub16(s, s.dx, s.bx);
    set_lo(s.ax, inc8(s, lo(s.ax)));
  }
  s.cycles += 2;
  cmp8(s, lo(s.ax), DIGIT_ZERO);
  int shown = !cond(s, CC_E);
  if (!shown) {
    s.cycles += 2;
    cmp16(s, s.bx, LAST_PLACE);
    shown = cond(s, CC_E);
  }
  if (!shown) {
    s.cycles += 2;
    cmp8(s, mem_read_byte(s.ds, DIGIT_SEEN_FLAG), 0);
    shown = !cond(s, CC_E);
  }
  if (shown) {
    s.cycles += 1;
    mem_write_byte(s.ds, DIGIT_SEEN_FLAG, 1);
  } else {
    s.cycles += 2;
    set_lo(s.ax, SPACE);
  }
  s.cycles += 1;
  call_near(s, DRAW_CHAR, NUMBER_AFTER_CHAR);
}

int block_0bef(CpuState& s) {
  s.cycles += 2;
  mem_write_byte(s.ds, DIGIT_SEEN_FLAG, 0);
  s.bx = FIRST_PLACE;
  draw_place(s);
  return 1;
}

// 0C1F: the next place down, or the end.
int block_0c1f(CpuState& s) {
  s.cycles += 5;
  push(s, s.dx);
  s.ax = s.bx;
  s.dx = xor16(s, s.dx, s.dx);
  s.bx = PLACE_STEP;
  if (!div16(s, s.bx, NUMBER_DIVIDE, NUMBER_AFTER_DIVIDE)) return 1;
  s.cycles += 4;
  s.bx = s.ax;
  s.dx = pop(s);
  s.bx = or16(s, s.bx, s.bx);
  if (cond(s, CC_NZ)) {
    draw_place(s);
    return 1;
  }
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// ---- draw_string ----

// 0C32-0C3D: the next character, or the end at the NUL.
void draw_next_character(CpuState& s) {
  s.cycles += 3;
  lodsb(s);
  set_lo(s.ax, or8(s, lo(s.ax), lo(s.ax)));
  if (cond(s, CC_Z)) {
    s.cycles += 2;
    s.ax = pop(s);
    ret_near(s);
    return;
  }
  s.cycles += 1;
  call_near(s, DRAW_CHAR, STRING_AFTER_CHAR);
}

int block_0c31(CpuState& s) {
  s.cycles += 1;
  push(s, s.ax);
  draw_next_character(s);
  return 1;
}

int block_0c3a(CpuState& s) {
  s.cycles += 1;
  draw_next_character(s);
  return 1;
}

// ---- draw_char ----

int block_0c3e(CpuState& s) {
  s.cycles += 15;
  push_nine(s);
  s.di = mem_read_word(s.ds, TEXT_ROW_OFFSET);
  s.di = add16(s, s.di, mem_read_word(s.ds, TEXT_COLUMN));
  s.di = add16(s, s.di, mem_read_word(s.ds, SHOWN_PAGE));
  mem_write_word(s.ds, TEXT_COLUMN, inc16(s, mem_read_word(s.ds, TEXT_COLUMN)));
  cmp8(s, lo(s.ax), SPACE);
  if (cond(s, CC_E)) {
    s.cycles += 3;
    s.bx = VIDEO_SEGMENT;
    s.es = s.bx;
    call_near(s, SET_WRITE_MODE0, CHAR_SPACE_AFTER_MODE);
    return 1;
  }
  s.cycles += 3;
  set_lo(s.ax, sub8(s, lo(s.ax), DIGIT_ZERO));
  cmp8(s, lo(s.ax), LAST_DIGIT_GLYPH);
  if (!cond(s, CC_BE)) {
    s.cycles += 1;
    set_lo(s.ax, sub8(s, lo(s.ax), GLYPHS_SKIPPED_AFTER_DIGITS));
  }
  s.cycles += 7;
  s.ds = mem_read_word(s.ds, STATUS_GRAPHICS_SEGMENT);
  set_lo(s.cx, FONT_8X12_GLYPH_SIZE);
  mul8(s, lo(s.cx));
  s.si = s.ax;
  s.bx = VIDEO_SEGMENT;
  s.es = s.bx;
  call_near(s, SET_WRITE_MODE0, CHAR_GLYPH_AFTER_MODE);
  return 1;
}

// 0CAE: every register back.
void end_char(CpuState& s) {
  s.cycles += 10;
  pop_nine(s);
  ret_near(s);
}

// 0C63: a space clears its cell in all four planes.
int block_0c63(CpuState& s) {
  s.cycles += 5;
  s.dx = VGA_SEQUENCER_INDEX;
  s.ax = index_and_value(SEQ_MAP_MASK, ALL_PLANES);
  out16(s.dx, s.ax);
  set_lo(s.ax, xor8(s, lo(s.ax), lo(s.ax)));
  s.cx = FONT_8X12_LINES;
  do {
    s.cycles += 3;
    mem_write_byte(s.es, s.di, lo(s.ax));
    s.di = add16(s, s.di, BYTES_PER_LINE);
  } while (loop(s));
  s.cycles += 1;
  end_char(s);
  return 1;
}

// 0C93: the glyph's twelve lines, one plane at a time.
int block_0c93(CpuState& s) {
  copy_planes(s, FONT_8X12_LINES, 0);
  end_char(s);
  return 1;
}

const BlockListEntry fixed_font_text_blocks[] = {
    {DRAW_NUMBER5, 18, block_0bef},        {NUMBER_AFTER_CHAR, 26, block_0c1f},
    {DRAW_STRING, 7, block_0c31},          {STRING_AFTER_CHAR, 7, block_0c3a},
    {DRAW_CHAR, 29, block_0c3e},           {CHAR_SPACE_AFTER_MODE, 19, block_0c63},
    {CHAR_GLYPH_AFTER_MODE, 25, block_0c93},
};

}  // namespace

extern const BlockList fixed_font_text_block_list =
    make_block_list("graphics/fixed_font_text", fixed_font_text_blocks);
