// Numbers and words drawn as small planar bitmaps straight into video memory: the 16x12
// glyphs of the status bar, the 16x11 digits and the 16x11 letters (sprites of the sprite
// bank) of the end-of-level tally panel; the conversion of a 32-bit number into ten
// decimal characters; the drawer of upper-case text; and the tally panel's score line and
// completion-percentage line.
//
// The three bitmap drawers copy four planes of 2 bytes a line (plane 0 first), one map
// mask a plane, replacing the pixels under them (write mode 0 set by the caller); lines
// are 40 bytes apart on the screen. Every register is kept.
//
// draw_glyph_16x12 (473D): AL = glyph, DI = video offset; `glyphs_drawn` + 1.
//   473D  push ax / push cx / push dx / push si / push di / push ds / push es
//         mov cl, 96 / mul cl / add ax, 1610h / mov si, ax
//         mov ax, 0A000h / mov es, ax / mov ds, [status_graphics_segment]
//         mov dx, 3C4h / mov al, 02h / out dx, al / inc dx / mov al, 01h
//   475F  out dx, al / push di / mov cx, 12
//   4764  movsw / add di, 38 / loop 4764
//         pop di / shl al, 1 / cmp al, 10h / jb 475F
//         inc byte [cs:glyphs_drawn]
//         pop es / pop ds / pop di / pop si / pop dx / pop cx / pop ax / ret
//
// draw_digit_16x11 (4780): the same with 88 bytes a digit from 1C70h and 11 lines.
//   4780  push ax / push cx / push dx / push si / push di / push ds / push es
//         mov cl, 88 / mul cl / add ax, 1C70h / mov si, ax
//         mov ax, 0A000h / mov es, ax / mov ds, [status_graphics_segment]
//         mov dx, 3C4h / mov al, 02h / out dx, al / inc dx / mov al, 01h
//   47A2  out dx, al / push di / mov cx, 11
//   47A7  movsw / add di, 38 / loop 47A7
//         pop di / shl al, 1 / cmp al, 10h / jb 47A2
//         inc byte [cs:glyphs_drawn]
//         pop es / pop ds / pop di / pop si / pop dx / pop cx / pop ax / ret
//
// draw_font_sprite_16x11 (47C0): AL = letter (signed), sprite 241 + AL; its mask plane
// is skipped. Not counted in `glyphs_drawn`.
//   47C0  push ax / push bx / push cx / push dx / push si / push di / push ds / push es
//         cbw / add ax, 241 / shl ax, 1 / mov bx, ax
//         mov si, [bx + sprite_data_offset_table] / add si, 22
//         mov ds, [bx + sprite_data_segment_table]
//         mov ax, 0A000h / mov es, ax
//         mov dx, 3C4h / mov al, 02h / out dx, al / inc dx / mov al, 01h
//   47E9  out dx, al / push di / mov cx, 11
//   47EE  movsw / add di, 38 / loop 47EE
//         pop di / shl al, 1 / cmp al, 10h / jb 47E9
//         pop es / pop ds / pop di / pop si / pop dx / pop cx / pop bx / pop ax / ret
//
// number_to_decimal (4803): CX:DX in ten ASCII digits at `decimal_text`, then '$', by
// subtracting the powers of ten (table entries high word first); DI ends at the '$'.
//   4803  push ax / push bx / push cx / push dx / push si
//         mov ax, 0B0Fh / mov ds, ax / mov di, decimal_text / mov si, powers_of_ten + 36
//   4813  mov al, '0'
//   4815  mov bx, [si] / cmp cx, bx / jb 482B / ja 4822 / cmp dx, [si + 2] / jb 482B
//   4822  sub dx, [si + 2] / sbb cx, bx / inc al / jmp 4815
//   482B  mov [di], al / inc di / sub si, 4 / cmp si, powers_of_ten / jae 4813
//         mov byte [di], '$'
//         pop si / pop dx / pop cx / pop bx / pop ax / ret
//
// draw_text (5190): DS:SI up to '$', DI advancing 16 pixels a character; a space draws
// nothing, any other character the letter sprite c - 'A'.
//   5190  lodsb / cmp al, '$' / je 51A2 / cmp al, ' ' / je 519E / sub al, 'A'
//         call draw_font_sprite_16x11
//   519E  inc di / inc di / jmp 5190
//   51A2  ret
//
// draw_percentage_line (5139): the label, then the blocks destroyed and bonuses collected
// as a share of those placed: only the low byte of their sum is multiplied by 100 (an
// 8-bit MUL); with nothing placed the share is 100. Two digits below 100, three above.
//   5139  call set_write_mode0
//   513C  mov si, tally_percentage_label / mov di, [draw_page] / add di, 410h
//         call draw_text
//   514A  mov bx, [blocks_placed] / add bx, [bonuses_placed] / mov dx, 100 / jz 5167
//         mov ax, [blocks_destroyed] / add ax, [bonuses_collected]
//         mov ah, 100 / mul ah / cwd / div bx / mov dx, ax        ; AX <= 25500: DX = 0
//   5167  xor cx, cx / call number_to_decimal
//   516C  mov si, decimal_text + 7 / cmp byte [si], '0' / jne 5175 / inc si
//   5175  mov di, [draw_page] / add di, 430h
//   517D  lodsb / cmp al, '$' / je 518B / sub al, '0' / call draw_digit_16x11
//   5187  inc di / inc di / jmp 517D
//   518B  mov al, 26 / jmp draw_font_sprite_16x11                   ; the sign; its RET ends
//
// draw_tally_panel (51A3): the score line (the last six of the ten digits and a fixed 0)
// and the percentage line, into the back page.
//   51A3  call set_write_mode0
//   51A6  mov si, tally_score_label / mov di, [draw_page] / add di, 230h / call draw_text
//   51B4  mov dx, [score] / mov cx, [score + 2] / call number_to_decimal
//   51BF  mov si, decimal_text + 4 / mov di, [draw_page] / add di, 23Ch
//   51CA  lodsb / cmp al, '$' / je 51D8 / sub al, '0' / call draw_digit_16x11
//   51D4  inc di / inc di / jmp 51CA
//   51D8  xor al, al / call draw_digit_16x11
//   51DD  call draw_percentage_line
//   51E0  ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/plane_loops.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"

namespace {

constexpr uint8_t TEXT_END = '$';
constexpr uint8_t SPACE = ' ';
constexpr uint8_t DIGIT_ZERO = '0';
constexpr uint8_t LETTER_A = 'A';
constexpr uint16_t LAST_POWER_OF_TEN = POWERS_OF_TEN + 4 * (DECIMAL_DIGITS - 1);  // 10^9
constexpr uint16_t POWER_ENTRY_SIZE = 4;
constexpr uint16_t SIX_LAST_DIGITS = DECIMAL_TEXT + 4;
constexpr uint16_t HUNDREDS_DIGIT = DECIMAL_TEXT + 7;
constexpr uint8_t PERCENT = 100;

// Block IPs inside the routines.
constexpr uint16_t DECIMAL_PLACE = 0x4813;
constexpr uint16_t DECIMAL_COMPARE = 0x4815;
constexpr uint16_t TEXT_AFTER_LETTER = 0x519E;
constexpr uint16_t PERCENTAGE_AFTER_MODE = 0x513C;
constexpr uint16_t PERCENTAGE_AFTER_LABEL = 0x514A;
constexpr uint16_t PERCENTAGE_DIVIDE = 0x5163;
constexpr uint16_t PERCENTAGE_AFTER_DIVIDE = 0x5165;
constexpr uint16_t PERCENTAGE_AFTER_DECIMAL = 0x516C;
constexpr uint16_t PERCENTAGE_AFTER_DIGIT = 0x5187;
constexpr uint16_t TALLY_AFTER_MODE = 0x51A6;
constexpr uint16_t TALLY_AFTER_LABEL = 0x51B4;
constexpr uint16_t TALLY_AFTER_DECIMAL = 0x51BF;
constexpr uint16_t TALLY_AFTER_DIGIT = 0x51D4;
constexpr uint16_t TALLY_AFTER_ZERO = 0x51DD;
constexpr uint16_t TALLY_AFTER_PERCENTAGE = 0x51E0;

// ---- the bitmap drawers ----

// draw_glyph_16x12 and draw_digit_16x11: bitmap AL of `size` bytes at `first` in the
// status graphics, counted in `glyphs_drawn`.
void draw_status_bitmap(CpuState& s, uint8_t size, uint16_t first, uint16_t lines) {
  s.cycles += 14;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.si);
  push(s, s.di);
  push(s, s.ds);
  push(s, s.es);
  set_lo(s.cx, size);
  mul8(s, lo(s.cx));
  s.ax = add16(s, s.ax, first);
  s.si = s.ax;
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.ds = mem_read_word(s.ds, STATUS_GRAPHICS_SEGMENT);
  copy_planes(s, lines, 1);
  s.cycles += 9;
  mem_write_byte(s.cs, GLYPHS_DRAWN, inc8(s, mem_read_byte(s.cs, GLYPHS_DRAWN)));
  s.es = pop(s);
  s.ds = pop(s);
  s.di = pop(s);
  s.si = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
  ret_near(s);
}

int block_473d(CpuState& s) {
  draw_status_bitmap(s, GLYPH_16X12_SIZE, STATUS_GLYPHS_16X12, GLYPH_16X12_LINES);
  return 1;
}

int block_4780(CpuState& s) {
  draw_status_bitmap(s, DIGIT_16X11_SIZE, STATUS_DIGITS_16X11, BITMAP_16X11_LINES);
  return 1;
}

int block_47c0(CpuState& s) {
  s.cycles += 17;
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.si);
  push(s, s.di);
  push(s, s.ds);
  push(s, s.es);
  cbw(s);
  s.ax = add16(s, s.ax, FONT_SPRITE_FIRST);
  s.ax = shl16(s, s.ax, 1);
  s.bx = s.ax;
  s.si = mem_read_word(s.ds, uint16_t(s.bx + SPRITE_DATA_OFFSET_TABLE));
  s.si = add16(s, s.si, FONT_SPRITE_MASK_SIZE);
  s.ds = mem_read_word(s.ds, uint16_t(s.bx + SPRITE_DATA_SEGMENT_TABLE));
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  copy_planes(s, BITMAP_16X11_LINES, 1);
  s.cycles += 9;
  s.es = pop(s);
  s.ds = pop(s);
  s.di = pop(s);
  s.si = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- number_to_decimal ----

int block_4803(CpuState& s) {
  s.cycles += 9;
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.si);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.di = DECIMAL_TEXT;
  s.si = LAST_POWER_OF_TEN;
  s.ip = DECIMAL_PLACE;
  return 1;
}

// 4813: the next place's digit starts at '0'.
int block_4813(CpuState& s) {
  s.cycles += 1;
  set_lo(s.ax, DIGIT_ZERO);
  s.ip = DECIMAL_COMPARE;
  return 1;
}

// 4815: one comparison with 10^k a pass: at least 10^k left, it is subtracted and the
// digit counts up; less, the digit is stored and the next place follows (the table is the
// game's data: each subtraction is a pass of its own).
int block_4815(CpuState& s) {
  s.cycles += 3;
  s.bx = mem_read_word(s.ds, s.si);
  cmp16(s, s.cx, s.bx);
  int less = cond(s, CC_B);
  if (!less) {
    s.cycles += 1;
    if (!cond(s, CC_A)) {
      s.cycles += 2;
      cmp16(s, s.dx, mem_read_word(s.ds, uint16_t(s.si + 2)));
      less = cond(s, CC_B);
    }
  }
  if (!less) {
    s.cycles += 4;
    s.dx = sub16(s, s.dx, mem_read_word(s.ds, uint16_t(s.si + 2)));
    s.cx = sbb16(s, s.cx, s.bx);
    set_lo(s.ax, inc8(s, lo(s.ax)));
    s.ip = DECIMAL_COMPARE;
    return 1;
  }
  s.cycles += 5;
  mem_write_byte(s.ds, s.di, lo(s.ax));
  s.di = inc16(s, s.di);
  s.si = sub16(s, s.si, POWER_ENTRY_SIZE);
  cmp16(s, s.si, POWERS_OF_TEN);
  if (cond(s, CC_AE)) {
    s.ip = DECIMAL_PLACE;
    return 1;
  }
  s.cycles += 7;
  mem_write_byte(s.ds, s.di, TEXT_END);
  s.si = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- draw_text ----

int block_5190(CpuState& s) {
  s.cycles += 3;
  lodsb(s);
  cmp8(s, lo(s.ax), TEXT_END);
  if (cond(s, CC_E)) {
    s.cycles += 1;
    ret_near(s);
    return 1;
  }
  s.cycles += 2;
  cmp8(s, lo(s.ax), SPACE);
  if (cond(s, CC_E)) {
    s.ip = TEXT_AFTER_LETTER;
    return 1;
  }
  s.cycles += 2;
  set_lo(s.ax, sub8(s, lo(s.ax), LETTER_A));
  call_near(s, DRAW_FONT_SPRITE_16X11, TEXT_AFTER_LETTER);
  return 1;
}

int block_519e(CpuState& s) {
  s.cycles += 3;
  s.di = inc16(s, s.di);
  s.di = inc16(s, s.di);
  s.ip = DRAW_TEXT;
  return 1;
}

// ---- the tally lines ----

// mov si, label / mov di, [draw_page] / add di, place / call draw_text
void draw_label(CpuState& s, uint16_t label, uint16_t place, uint16_t return_ip) {
  s.cycles += 4;
  s.si = label;
  s.di = mem_read_word(s.ds, DRAW_PAGE);
  s.di = add16(s, s.di, place);
  call_near(s, DRAW_TEXT, return_ip);
}

// lodsb / cmp al, '$' / je (the end) / sub al, '0' / call draw_digit_16x11: 1 when a digit
// went to be drawn, 0 at the '$'.
int draw_next_digit(CpuState& s, uint16_t return_ip) {
  s.cycles += 3;
  lodsb(s);
  cmp8(s, lo(s.ax), TEXT_END);
  if (cond(s, CC_E)) return 0;
  s.cycles += 2;
  set_lo(s.ax, sub8(s, lo(s.ax), DIGIT_ZERO));
  call_near(s, DRAW_DIGIT_16X11, return_ip);
  return 1;
}

// inc di / inc di / jmp: the next place 16 pixels on.
void step_right(CpuState& s) {
  s.cycles += 3;
  s.di = inc16(s, s.di);
  s.di = inc16(s, s.di);
}

int block_5139(CpuState& s) {
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE0, PERCENTAGE_AFTER_MODE);
  return 1;
}

int block_513c(CpuState& s) {
  draw_label(s, TALLY_PERCENTAGE_LABEL, TALLY_PERCENTAGE_LABEL_PAGE_OFFSET,
             PERCENTAGE_AFTER_LABEL);
  return 1;
}

// 514A: the percentage into DX, then its ten digits.
int block_514a(CpuState& s) {
  s.cycles += 4;
  s.bx = mem_read_word(s.ds, BLOCKS_PLACED);
  s.bx = add16(s, s.bx, mem_read_word(s.ds, BONUSES_PLACED));
  s.dx = PERCENT;
  if (!cond(s, CC_Z)) {
    s.cycles += 6;
    s.ax = mem_read_word(s.ds, BLOCKS_DESTROYED);
    s.ax = add16(s, s.ax, mem_read_word(s.ds, BONUSES_COLLECTED));
    set_hi(s.ax, PERCENT);
    mul8(s, hi(s.ax));
    cwd(s);
    if (!div16(s, s.bx, PERCENTAGE_DIVIDE, PERCENTAGE_AFTER_DIVIDE)) return 1;
    s.cycles += 1;
    s.dx = s.ax;
  }
  s.cycles += 2;
  s.cx = xor16(s, s.cx, s.cx);
  call_near(s, NUMBER_TO_DECIMAL, PERCENTAGE_AFTER_DECIMAL);
  return 1;
}

// The percentage's digits from SI on; at the '$' the sign, whose RET is the line's.
void draw_percentage_digit(CpuState& s) {
  if (draw_next_digit(s, PERCENTAGE_AFTER_DIGIT)) return;
  s.cycles += 2;
  set_lo(s.ax, FONT_SPRITE_PERCENT_SIGN);
  s.ip = DRAW_FONT_SPRITE_16X11;
}

// 516C: from the hundreds digit, or the tens when the hundreds digit is 0.
int block_516c(CpuState& s) {
  s.cycles += 3;
  s.si = HUNDREDS_DIGIT;
  cmp8(s, mem_read_byte(s.ds, s.si), DIGIT_ZERO);
  if (cond(s, CC_E)) {
    s.cycles += 1;
    s.si = inc16(s, s.si);
  }
  s.cycles += 2;
  s.di = mem_read_word(s.ds, DRAW_PAGE);
  s.di = add16(s, s.di, TALLY_PERCENTAGE_PAGE_OFFSET);
  draw_percentage_digit(s);
  return 1;
}

int block_5187(CpuState& s) {
  step_right(s);
  draw_percentage_digit(s);
  return 1;
}

int block_51a3(CpuState& s) {
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE0, TALLY_AFTER_MODE);
  return 1;
}

int block_51a6(CpuState& s) {
  draw_label(s, TALLY_SCORE_LABEL, TALLY_SCORE_LABEL_PAGE_OFFSET, TALLY_AFTER_LABEL);
  return 1;
}

int block_51b4(CpuState& s) {
  s.cycles += 3;
  s.dx = mem_read_word(s.ds, SCORE);
  s.cx = mem_read_word(s.ds, SCORE + 2);
  call_near(s, NUMBER_TO_DECIMAL, TALLY_AFTER_DECIMAL);
  return 1;
}

// The score's six digits from SI on; at the '$' the fixed 0 after them.
void draw_score_digit(CpuState& s) {
  if (draw_next_digit(s, TALLY_AFTER_DIGIT)) return;
  s.cycles += 2;
  set_lo(s.ax, xor8(s, lo(s.ax), lo(s.ax)));
  call_near(s, DRAW_DIGIT_16X11, TALLY_AFTER_ZERO);
}

int block_51bf(CpuState& s) {
  s.cycles += 3;
  s.si = SIX_LAST_DIGITS;
  s.di = mem_read_word(s.ds, DRAW_PAGE);
  s.di = add16(s, s.di, TALLY_SCORE_PAGE_OFFSET);
  draw_score_digit(s);
  return 1;
}

int block_51d4(CpuState& s) {
  step_right(s);
  draw_score_digit(s);
  return 1;
}

int block_51dd(CpuState& s) {
  s.cycles += 1;
  call_near(s, DRAW_PERCENTAGE_LINE, TALLY_AFTER_PERCENTAGE);
  return 1;
}

int block_51e0(CpuState& s) {
  s.cycles += 1;
  ret_near(s);
  return 1;
}

const BlockListEntry bitmap_text_blocks[] = {
    {DRAW_GLYPH_16X12, 38, block_473d},
    {DRAW_DIGIT_16X11, 38, block_4780},
    {DRAW_FONT_SPRITE_16X11, 41, block_47c0},
    {NUMBER_TO_DECIMAL, 9, block_4803},
    {DECIMAL_PLACE, 1, block_4813},
    {DECIMAL_COMPARE, 22, block_4815},
    {DRAW_PERCENTAGE_LINE, 1, block_5139},
    {PERCENTAGE_AFTER_MODE, 4, block_513c},
    {PERCENTAGE_AFTER_LABEL, 13, block_514a},
    {PERCENTAGE_AFTER_DECIMAL, 13, block_516c},
    {PERCENTAGE_AFTER_DIGIT, 10, block_5187},
    {DRAW_TEXT, 8, block_5190},
    {TEXT_AFTER_LETTER, 3, block_519e},
    {DRAW_TALLY_PANEL, 1, block_51a3},
    {TALLY_AFTER_MODE, 4, block_51a6},
    {TALLY_AFTER_LABEL, 3, block_51b4},
    {TALLY_AFTER_DECIMAL, 10, block_51bf},
    {TALLY_AFTER_DIGIT, 10, block_51d4},
    {TALLY_AFTER_ZERO, 1, block_51dd},
    {TALLY_AFTER_PERCENTAGE, 1, block_51e0},
};

}  // namespace

extern const BlockList bitmap_text_block_list =
    make_block_list("graphics/bitmap_text", bitmap_text_blocks);
