// The status bar below the play area (lines 176-198 of each page): the panel picture with
// the lives count, the score, the energy hearts and the box of five item icons drawn into
// it. draw_status_bar lays the bare panel into both pages and makes every field differ
// from its cache; update_status_bar, once a game frame, grants an extra life for every
// 25000 points, draws only the fields whose values changed since they were last drawn
// (into the back page) and, when it drew anything, carries the whole bar to the page on
// screen by a latch copy, so that both pages always show the same bar.
//
// draw_status_bar (454E): DS = data segment; DS, ES kept; write mode 1 left set.
//   454E  push ds / push es
//         mov word [score_cache_high], 0FFFFh
//         mov word [lives_cache], 0FFFFh                     ; the lives and energy caches
//         mov byte [item_cache], 0FFh
//         call set_write_mode0
//   4564  mov ax, [shown_page] / add ax, 1B80h / push ax
//         mov di, [draw_page] / add di, 1B80h / mov ax, 0A000h / mov es, ax
//         mov ds, [status_graphics_segment] / mov si, 7B0h
//         mov dx, 3C4h / mov al, 02h / out dx, al / inc dx / mov al, 01h
//   4588  out dx, al / push di / mov cx, 920 / rep movsb / pop di   ; one plane of the panel
//         shl al, 1 / cmp al, 10h / jb 4588
//         call set_write_mode1
//   4599  mov si, di / pop di / push es / pop ds / mov cx, 920 / rep movsb   ; to the shown page
//         pop es / pop ds / ret
//
// update_status_bar (45AF): DS = data segment; DS, ES kept. Nothing changes while a lost
// life is handled. The extra lives are counted in AL: d = 1 to 128 give d calls of
// add_life, larger differences fewer; one pop-up shows them all.
//   45AF  push ds / push es / cmp byte [death_countdown], 0 / je 45BB / jmp 46E9
//   45BB  mov ax, [score] / mov dx, [score + 2] / mov cx, 25000 / div cx
//         mov bx, ax / sub ax, [lives_awarded] / jz 45E5
//         mov [lives_awarded], bx
//   45D3  dec al / js 45DC / call add_life
//   45DA  jmp 45D3
//   45DC  mov ax, 0E3h / mov si, player_x / call spawn_score_popup     ; adds no points
//   45E5  call set_write_mode0
//   45E8  mov byte [cs:glyphs_drawn], 0
//         mov al, [lives] / cmp al, [lives_cache] / je 460B
//         mov [lives_cache], al / cmp al, 9 / jbe 4600 / mov al, 9
//   4600  mov di, [draw_page] / add di, 1CEDh / call draw_glyph_16x12
//   460B  mov ax, [score] / mov dx, [score + 2] / cmp ax, [score_cache_low] / jne 461E
//         cmp dx, [score_cache_high] / je 4649
//   461E  mov [score_cache_low], ax / mov [score_cache_high], dx
//         mov cx, dx / xchg ax, dx / call number_to_decimal
//   462B  mov si, decimal_text + 4 / mov di, [draw_page] / add di, 1CF1h
//   4636  lodsb / cmp al, '$' / je 4644 / sub al, '0' / call draw_glyph_16x12
//   4640  inc di / inc di / jmp 4636
//   4644  xor al, al / call draw_glyph_16x12                          ; the fixed 0
//   4649  mov al, [energy_hearts] / cmp al, [energy_cache] / je 4681
//         mov [energy_cache], al / mov di, [draw_page] / add di, 1D01h
//         mov bl, al / mov bh, 3 / sub bh, bl / mov al, 10
//   4665  or bl, bl / jz 4672 / call draw_glyph_16x12                  ; full hearts
//   466C  inc di / inc di / dec bl / jmp 4665
//   4672  mov al, 11
//   4674  or bh, bh / jz 4681 / call draw_glyph_16x12                  ; empty hearts
//   467B  inc di / inc di / dec bh / jmp 4674
//   4681  cmp byte [item_blink], 0 / je 469A
//         mov byte [item_cache], 0FFh / mov bl, 1Fh / test byte [frame_counter], 1
//         jnz 46A8 / xor bl, bl / jmp 46A8
//   469A  mov bl, [item_bits] / cmp bl, [item_cache] / je 46C5 / mov [item_cache], bl
//   46A8  call draw_item_box
//   46AB  mov si, item_box_positions / mov al, 12
//   46B0  shr bl, 1 / jnc 46BD / mov di, [si] / add di, [draw_page] / call draw_glyph_16x12
//   46BD  inc si / inc si / inc al / cmp al, 17 / jb 46B0
//   46C5  cmp byte [cs:glyphs_drawn], 0 / je 46E9 / call set_write_mode1
//   46D0  mov si, 1B80h / mov di, si / add si, [draw_page] / add di, [shown_page]
//         mov ax, 0A000h / mov es, ax / mov ds, ax / mov cx, 920 / rep movsb
//   46E9  pop es / pop ds / ret
//
// draw_item_box (46EE): the box's background from the panel into the back page; every
// register kept; counted in `glyphs_drawn`, so a cleared box reaches the page on screen.
//   46EE  push ax / push cx / push dx / push di / push si / push ds / push es
//         mov di, [draw_page] / add di, 1BA1h / mov ax, 0A000h / mov es, ax
//         mov ds, [status_graphics_segment] / mov si, 7D1h
//         mov dx, 3C4h / mov al, 02h / out dx, al / inc dx / mov al, 01h
//   4712  out dx, al / push di / mov ah, 23                            ; a plane a pass
//   4716  mov cx, 6 / rep movsb / add si, 34 / add di, 34 / dec ah / jnz 4716
//         pop di / shl al, 1 / cmp al, 10h / jb 4712                  ; SI is at the next plane
//         inc byte [cs:glyphs_drawn]
//         pop es / pop ds / pop si / pop di / pop dx / pop cx / pop ax / ret
#include "cpu/block.h"
#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/plane_loops.h"
#include "game/graphics/vga_registers.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"

namespace {

constexpr uint16_t POINTS_PER_LIFE = 25000;
constexpr uint16_t EXTRA_LIFE_POPUP = 0x00E3;
constexpr uint8_t LIVES_SHOWN_AT_MOST = 9;
constexpr uint8_t HEART_PLACES = 3;
constexpr uint8_t ALL_ITEMS = 0x1F;
constexpr uint8_t PAST_LAST_ITEM_GLYPH = GLYPH_FIRST_ITEM + ITEM_COUNT;
constexpr uint16_t FRAME_COUNTER_ODD = 0x01;
constexpr uint8_t TEXT_END = '$';
constexpr uint8_t DIGIT_ZERO = '0';
constexpr uint16_t SIX_LAST_DIGITS = DECIMAL_TEXT + 4;
constexpr uint16_t ITEM_BOX_SKIP = BYTES_PER_LINE - ITEM_BOX_WIDTH_BYTES;

// Block IPs inside the routines.
constexpr uint16_t DRAW_AFTER_MODE0 = 0x4564;
constexpr uint16_t DRAW_AFTER_MODE1 = 0x4599;
constexpr uint16_t UPDATE_LIFE_DIVIDE = 0x45C5;
constexpr uint16_t UPDATE_AFTER_LIFE_DIVIDE = 0x45C7;
constexpr uint16_t UPDATE_AFTER_ADD_LIFE = 0x45DA;
constexpr uint16_t UPDATE_DRAW = 0x45E5;
constexpr uint16_t UPDATE_AFTER_MODE0 = 0x45E8;
constexpr uint16_t UPDATE_SCORE = 0x460B;
constexpr uint16_t UPDATE_AFTER_DECIMAL = 0x462B;
constexpr uint16_t UPDATE_AFTER_SCORE_DIGIT = 0x4640;
constexpr uint16_t UPDATE_ENERGY = 0x4649;
constexpr uint16_t UPDATE_AFTER_FULL_HEART = 0x466C;
constexpr uint16_t UPDATE_AFTER_EMPTY_HEART = 0x467B;
constexpr uint16_t UPDATE_AFTER_ITEM_BOX = 0x46AB;
constexpr uint16_t UPDATE_AFTER_ICON = 0x46BD;
constexpr uint16_t UPDATE_AFTER_MODE1 = 0x46D0;
constexpr uint16_t ITEM_BOX_PLANE = 0x4712;

// ---- draw_status_bar ----

int block_454e(CpuState& s) {
  s.cycles += 6;
  push(s, s.ds);
  push(s, s.es);
  mem_write_word(s.ds, SCORE_CACHE_HIGH, 0xFFFF);
  mem_write_word(s.ds, LIVES_CACHE, 0xFFFF);  // and ENERGY_CACHE
  mem_write_byte(s.ds, ITEM_CACHE, 0xFF);
  call_near(s, SET_WRITE_MODE0, DRAW_AFTER_MODE0);
  return 1;
}

// 4564: the panel's four planes into the back page.
int block_4564(CpuState& s) {
  s.cycles += 14;
  s.ax = mem_read_word(s.ds, SHOWN_PAGE);
  s.ax = add16(s, s.ax, STATUS_BAR_PAGE_OFFSET);
  push(s, s.ax);
  s.di = mem_read_word(s.ds, DRAW_PAGE);
  s.di = add16(s, s.di, STATUS_BAR_PAGE_OFFSET);
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.ds = mem_read_word(s.ds, STATUS_GRAPHICS_SEGMENT);
  s.si = STATUS_PANEL;
  select_map_mask(s);
  do {
    s.cycles += 8;
    out8(s.dx, lo(s.ax));
    push(s, s.di);
    s.cx = STATUS_PANEL_PLANE_SIZE;
    rep_movsb(s);
    s.di = pop(s);
  } while (next_plane(s));
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE1, DRAW_AFTER_MODE1);
  return 1;
}

// pop es / pop ds / ret
void leave_keeping_segments(CpuState& s) {
  s.cycles += 3;
  s.es = pop(s);
  s.ds = pop(s);
  ret_near(s);
}

// 4599: the back page's bar to the page on screen, four planes a byte through the latches.
int block_4599(CpuState& s) {
  s.cycles += 6;
  s.si = s.di;
  s.di = pop(s);
  push(s, s.es);
  s.ds = pop(s);
  s.cx = STATUS_PANEL_PLANE_SIZE;
  rep_movsb(s);
  leave_keeping_segments(s);
  return 1;
}

// ---- update_status_bar ----

// 45D3: the next extra life while AL counts down (one add_life a call), then the pop-up.
void next_extra_life(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, dec8(s, lo(s.ax)));
  if (!cond(s, CC_S)) {
    s.cycles += 1;
    call_near(s, ADD_LIFE, UPDATE_AFTER_ADD_LIFE);
    return;
  }
  s.cycles += 3;
  s.ax = EXTRA_LIFE_POPUP;
  s.si = PLAYER_X;
  call_near(s, SPAWN_SCORE_POPUP, UPDATE_DRAW);
}

int block_45af(CpuState& s) {
  s.cycles += 4;
  push(s, s.ds);
  push(s, s.es);
  cmp8(s, mem_read_byte(s.ds, DEATH_COUNTDOWN), 0);
  if (!cond(s, CC_E)) {
    s.cycles += 1;
    leave_keeping_segments(s);
    return 1;
  }
  s.cycles += 4;
  s.ax = mem_read_word(s.ds, SCORE);
  s.dx = mem_read_word(s.ds, SCORE + 2);
  s.cx = POINTS_PER_LIFE;
  if (!div16(s, s.cx, UPDATE_LIFE_DIVIDE, UPDATE_AFTER_LIFE_DIVIDE)) return 1;
  s.cycles += 3;
  s.bx = s.ax;
  s.ax = sub16(s, s.ax, mem_read_word(s.ds, LIVES_AWARDED));
  if (cond(s, CC_Z)) {
    s.ip = UPDATE_DRAW;
    return 1;
  }
  s.cycles += 1;
  mem_write_word(s.ds, LIVES_AWARDED, s.bx);
  next_extra_life(s);
  return 1;
}

int block_45da(CpuState& s) {
  s.cycles += 1;
  next_extra_life(s);
  return 1;
}

int block_45e5(CpuState& s) {
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE0, UPDATE_AFTER_MODE0);
  return 1;
}

// mov di, [draw_page] / add di, place / call draw_glyph_16x12
void draw_glyph_at(CpuState& s, uint16_t place, uint16_t return_ip) {
  s.cycles += 3;
  s.di = mem_read_word(s.ds, DRAW_PAGE);
  s.di = add16(s, s.di, place);
  call_near(s, DRAW_GLYPH_16X12, return_ip);
}

// 45E8: the glyph counter cleared; the lives, when they changed (at most 9 shown).
int block_45e8(CpuState& s) {
  s.cycles += 4;
  mem_write_byte(s.cs, GLYPHS_DRAWN, 0);
  set_lo(s.ax, mem_read_byte(s.ds, LIVES));
  cmp8(s, lo(s.ax), mem_read_byte(s.ds, LIVES_CACHE));
  if (cond(s, CC_E)) {
    s.ip = UPDATE_SCORE;
    return 1;
  }
  s.cycles += 3;
  mem_write_byte(s.ds, LIVES_CACHE, lo(s.ax));
  cmp8(s, lo(s.ax), LIVES_SHOWN_AT_MOST);
  if (!cond(s, CC_BE)) {
    s.cycles += 1;
    set_lo(s.ax, LIVES_SHOWN_AT_MOST);
  }
  draw_glyph_at(s, STATUS_LIVES_PAGE_OFFSET, UPDATE_SCORE);
  return 1;
}

// 460B: the score, when either word changed, as ten decimal digits.
int block_460b(CpuState& s) {
  s.cycles += 4;
  s.ax = mem_read_word(s.ds, SCORE);
  s.dx = mem_read_word(s.ds, SCORE + 2);
  cmp16(s, s.ax, mem_read_word(s.ds, SCORE_CACHE_LOW));
  if (cond(s, CC_E)) {
    s.cycles += 2;
    cmp16(s, s.dx, mem_read_word(s.ds, SCORE_CACHE_HIGH));
    if (cond(s, CC_E)) {
      s.ip = UPDATE_ENERGY;
      return 1;
    }
  }
  s.cycles += 5;
  mem_write_word(s.ds, SCORE_CACHE_LOW, s.ax);
  mem_write_word(s.ds, SCORE_CACHE_HIGH, s.dx);
  s.cx = s.dx;
  const uint16_t low = s.ax;
  s.ax = s.dx;
  s.dx = low;
  call_near(s, NUMBER_TO_DECIMAL, UPDATE_AFTER_DECIMAL);
  return 1;
}

// 4636: the next of the six digits, or at the '$' the fixed 0 after them.
void draw_score_glyph(CpuState& s) {
  s.cycles += 3;
  lodsb(s);
  cmp8(s, lo(s.ax), TEXT_END);
  if (cond(s, CC_E)) {
    s.cycles += 2;
    set_lo(s.ax, xor8(s, lo(s.ax), lo(s.ax)));
    call_near(s, DRAW_GLYPH_16X12, UPDATE_ENERGY);
    return;
  }
  s.cycles += 2;
  set_lo(s.ax, sub8(s, lo(s.ax), DIGIT_ZERO));
  call_near(s, DRAW_GLYPH_16X12, UPDATE_AFTER_SCORE_DIGIT);
}

int block_462b(CpuState& s) {
  s.cycles += 3;
  s.si = SIX_LAST_DIGITS;
  s.di = mem_read_word(s.ds, DRAW_PAGE);
  s.di = add16(s, s.di, STATUS_SCORE_PAGE_OFFSET);
  draw_score_glyph(s);
  return 1;
}

// inc di / inc di: 16 pixels on.
void step_right(CpuState& s) {
  s.di = inc16(s, s.di);
  s.di = inc16(s, s.di);
}

int block_4640(CpuState& s) {
  s.cycles += 3;
  step_right(s);
  draw_score_glyph(s);
  return 1;
}

// 46C5: when anything was drawn, the bar goes to the page on screen; else the end.
void copy_if_drawn(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.cs, GLYPHS_DRAWN), 0);
  if (cond(s, CC_E)) {
    leave_keeping_segments(s);
    return;
  }
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE1, UPDATE_AFTER_MODE1);
}

// 4681: the item box, every frame while it blinks, else when the item bits changed.
void items(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, ITEM_BLINK), 0);
  if (!cond(s, CC_E)) {
    s.cycles += 4;
    mem_write_byte(s.ds, ITEM_CACHE, 0xFF);
    set_lo(s.bx, ALL_ITEMS);
    test8(s, mem_read_byte(s.ds, FRAME_COUNTER), FRAME_COUNTER_ODD);
    if (cond(s, CC_Z)) {
      s.cycles += 2;
      set_lo(s.bx, xor8(s, lo(s.bx), lo(s.bx)));
    }
  } else {
    s.cycles += 3;
    set_lo(s.bx, mem_read_byte(s.ds, ITEM_BITS));
    cmp8(s, lo(s.bx), mem_read_byte(s.ds, ITEM_CACHE));
    if (cond(s, CC_E)) {
      copy_if_drawn(s);
      return;
    }
    s.cycles += 1;
    mem_write_byte(s.ds, ITEM_CACHE, lo(s.bx));
  }
  s.cycles += 1;
  call_near(s, DRAW_ITEM_BOX, UPDATE_AFTER_ITEM_BOX);
}

// 4674: the next empty heart, or the item box.
void empty_hearts(CpuState& s) {
  s.cycles += 2;
  set_hi(s.bx, or8(s, hi(s.bx), hi(s.bx)));
  if (cond(s, CC_Z)) {
    items(s);
    return;
  }
  s.cycles += 1;
  call_near(s, DRAW_GLYPH_16X12, UPDATE_AFTER_EMPTY_HEART);
}

// 4665: the next full heart, or the empty ones.
void full_hearts(CpuState& s) {
  s.cycles += 2;
  set_lo(s.bx, or8(s, lo(s.bx), lo(s.bx)));
  if (!cond(s, CC_Z)) {
    s.cycles += 1;
    call_near(s, DRAW_GLYPH_16X12, UPDATE_AFTER_FULL_HEART);
    return;
  }
  s.cycles += 1;
  set_lo(s.ax, GLYPH_EMPTY_HEART);
  empty_hearts(s);
}

// 4649: the hearts, when their number changed: BL full ones, then BH = 3 - BL empty ones.
int block_4649(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, mem_read_byte(s.ds, ENERGY_HEARTS));
  cmp8(s, lo(s.ax), mem_read_byte(s.ds, ENERGY_CACHE));
  if (cond(s, CC_E)) {
    items(s);
    return 1;
  }
  s.cycles += 7;
  mem_write_byte(s.ds, ENERGY_CACHE, lo(s.ax));
  s.di = mem_read_word(s.ds, DRAW_PAGE);
  s.di = add16(s, s.di, STATUS_ENERGY_PAGE_OFFSET);
  set_lo(s.bx, lo(s.ax));
  set_hi(s.bx, HEART_PLACES);
  set_hi(s.bx, sub8(s, hi(s.bx), lo(s.bx)));
  set_lo(s.ax, GLYPH_FULL_HEART);
  full_hearts(s);
  return 1;
}

int block_466c(CpuState& s) {
  s.cycles += 4;
  step_right(s);
  set_lo(s.bx, dec8(s, lo(s.bx)));
  full_hearts(s);
  return 1;
}

int block_467b(CpuState& s) {
  s.cycles += 4;
  step_right(s);
  set_hi(s.bx, dec8(s, hi(s.bx)));
  empty_hearts(s);
  return 1;
}

// 46B0: the icons of the bits still in BL, from glyph AL on; a clear bit goes on at 46BD.
void next_icon(CpuState& s) {
  s.cycles += 2;
  set_lo(s.bx, shr8(s, lo(s.bx), 1));
  if (!cond(s, CC_C)) {
    s.ip = UPDATE_AFTER_ICON;
    return;
  }
  s.cycles += 3;
  s.di = mem_read_word(s.ds, s.si);
  s.di = add16(s, s.di, mem_read_word(s.ds, DRAW_PAGE));
  call_near(s, DRAW_GLYPH_16X12, UPDATE_AFTER_ICON);
}

int block_46ab(CpuState& s) {
  s.cycles += 2;
  s.si = ITEM_BOX_POSITIONS;
  set_lo(s.ax, GLYPH_FIRST_ITEM);
  next_icon(s);
  return 1;
}

int block_46bd(CpuState& s) {
  s.cycles += 5;
  s.si = inc16(s, s.si);
  s.si = inc16(s, s.si);
  set_lo(s.ax, inc8(s, lo(s.ax)));
  cmp8(s, lo(s.ax), PAST_LAST_ITEM_GLYPH);
  if (cond(s, CC_B)) {
    next_icon(s);
    return 1;
  }
  copy_if_drawn(s);
  return 1;
}

// 46D0: the whole bar from the back page to the page on screen through the latches.
int block_46d0(CpuState& s) {
  s.cycles += 9;
  s.si = STATUS_BAR_PAGE_OFFSET;
  s.di = s.si;
  s.si = add16(s, s.si, mem_read_word(s.ds, DRAW_PAGE));
  s.di = add16(s, s.di, mem_read_word(s.ds, SHOWN_PAGE));
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.ds = s.ax;
  s.cx = STATUS_PANEL_PLANE_SIZE;
  rep_movsb(s);
  leave_keeping_segments(s);
  return 1;
}

// ---- draw_item_box ----

int block_46ee(CpuState& s) {
  s.cycles += 18;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.di);
  push(s, s.si);
  push(s, s.ds);
  push(s, s.es);
  s.di = mem_read_word(s.ds, DRAW_PAGE);
  s.di = add16(s, s.di, STATUS_ITEM_BOX_PAGE_OFFSET);
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.ds = mem_read_word(s.ds, STATUS_GRAPHICS_SEGMENT);
  s.si = STATUS_ITEM_BOX_BACKGROUND;
  select_map_mask(s);
  s.ip = ITEM_BOX_PLANE;
  return 1;
}

// 4712: one plane of the box's 23 lines a pass.
int block_4712(CpuState& s) {
  s.cycles += 3;
  out8(s.dx, lo(s.ax));
  push(s, s.di);
  set_hi(s.ax, STATUS_PANEL_LINES);
  do {
    s.cycles += 6;
    s.cx = ITEM_BOX_WIDTH_BYTES;
    rep_movsb(s);
    s.si = add16(s, s.si, ITEM_BOX_SKIP);
    s.di = add16(s, s.di, ITEM_BOX_SKIP);
    set_hi(s.ax, dec8(s, hi(s.ax)));
  } while (cond(s, CC_NZ));
  s.cycles += 4;
  s.di = pop(s);
  if (next_plane(s)) {
    s.ip = ITEM_BOX_PLANE;
    return 1;
  }
  s.cycles += 9;
  mem_write_byte(s.cs, GLYPHS_DRAWN, inc8(s, mem_read_byte(s.cs, GLYPHS_DRAWN)));
  s.es = pop(s);
  s.ds = pop(s);
  s.si = pop(s);
  s.di = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

const BlockListEntry status_bar_blocks[] = {
    {DRAW_STATUS_BAR, 6, block_454e},
    {DRAW_AFTER_MODE0, 23, block_4564},
    {DRAW_AFTER_MODE1, 9, block_4599},
    {UPDATE_STATUS_BAR, 22, block_45af},
    {UPDATE_AFTER_ADD_LIFE, 7, block_45da},
    {UPDATE_DRAW, 1, block_45e5},
    {UPDATE_AFTER_MODE0, 11, block_45e8},
    {UPDATE_SCORE, 11, block_460b},
    {UPDATE_AFTER_DECIMAL, 10, block_462b},
    {UPDATE_AFTER_SCORE_DIGIT, 10, block_4640},
    {UPDATE_ENERGY, 36, block_4649},
    {UPDATE_AFTER_FULL_HEART, 30, block_466c},
    {UPDATE_AFTER_EMPTY_HEART, 26, block_467b},
    {UPDATE_AFTER_ITEM_BOX, 7, block_46ab},
    {UPDATE_AFTER_ICON, 16, block_46bd},
    {UPDATE_AFTER_MODE1, 12, block_46d0},
    {DRAW_ITEM_BOX, 18, block_46ee},
    {ITEM_BOX_PLANE, 22, block_4712},
};

}  // namespace

extern const BlockList status_bar_block_list =
    make_block_list("graphics/status_bar", status_bar_blocks);
