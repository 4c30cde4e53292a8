// The screen transitions of a level, drawn straight into video memory in mode 0Dh: the
// bands that black out the play area of the page on screen from the top and the bottom,
// the opening that reveals the back page's play area column by column from the middle,
// and the iris that closes a black circle onto the player over 48 frames while the
// palette fade runs; with the helpers that copy a 16-pixel column between the pages,
// clear a 16x10 block, clear the whole page on screen and black out a span of a line of
// the back page. Column copies go through the VGA latches (write mode 1: one byte access
// moves eight pixels of all four planes); clears use write mode 0 with all planes on.
// The wipes pace themselves by two retraces a step, the iris by one a frame.
//
// wipe_open_from_centre (3054): DS any; returns DS = AX = data segment; CX, DI changed.
// Step k (0-9) copies byte columns 20 - 2k and 20 + 2k; columns 0-1 are never copied.
//   3054  call set_write_mode1
//   3057  mov ax, 0B0Fh / mov ds, ax
//         mov word [cs:wipe_step + 2], 20 / mov word [cs:wipe_step], 0   ; left, distance
//   306A  mov di, [cs:wipe_step + 2] / call copy_column_to_shown_page
//   3072  mov cx, [cs:wipe_step] / add di, cx / call copy_column_to_shown_page
//   307C  call wait_next_retrace
//   307F  call wait_next_retrace
//   3082  sub word [cs:wipe_step + 2], 2 / add word [cs:wipe_step], 4
//         cmp word [cs:wipe_step], 40 / jb 306A / call set_write_mode0
//   3099  ret
//
// copy_column_to_shown_page (309B): DI = byte column; DS = data segment; write mode 1 set;
// the 176 play-area lines, two bytes each, one byte read and written at a time (a word
// access would store the second byte's latches twice). Keeps AX, CX, DI, SI, DS, ES.
//   309B  push ax / push cx / push di / push si / push ds / push es
//         mov si, [draw_page] / add si, di / add di, [shown_page]
//         mov ax, 0A000h / mov ds, ax / mov es, ax / mov cx, 176
//   30B5  movsb / movsb / add si, 38 / add di, 38 / loop 30B5     ; a line a pass
//         pop es / pop ds / pop si / pop di / pop cx / pop ax / ret
//
// wipe_close_bands (30C6): nine steps of a 10-line band from the top and one from the
// bottom (the last two overlap in lines 86-89); the status bar lines stay. Keeps AX, CX,
// DX, DI, DS, ES; `fine_scroll_y` := 0.
//   30C6  push ax / push cx / push dx / push di / push ds / push es / call set_write_mode0
//   30CF  mov dx, 3C4h / mov ax, 0F02h / out dx, ax / mov ax, 0B0Fh / mov ds, ax
//         mov byte [fine_scroll_y], 0
//         mov ax, [shown_page] / mov [cs:wipe_step + 2], ax      ; the top band
//         mov word [cs:wipe_step], 19F0h                          ; 166 lines to the bottom one
//   30EE  mov di, [cs:wipe_step + 2] / mov cx, 20
//   30F6  call clear_block_16x10
//   30F9  inc di / inc di / loop 30F6
//         mov di, [cs:wipe_step + 2] / add di, [cs:wipe_step] / mov cx, 20
//   310A  call clear_block_16x10
//   310D  inc di / inc di / loop 310A / call wait_next_retrace
//   3114  call wait_next_retrace
//   3117  add word [cs:wipe_step + 2], 400 / sub word [cs:wipe_step], 800 / jnc 30EE
//         call set_write_mode0
//   312A  pop es / pop ds / pop di / pop dx / pop cx / pop ax / ret
//
// clear_block_16x10 (3131): the word 0 at A000h:DI and the 9 lines below it. Keeps AX,
// CX, DI, ES.
//   3131  push ax / push cx / push di / push es / mov ax, 0A000h / mov es, ax
//         xor ax, ax / mov cx, 10
//   313F  stosw / add di, 38 / loop 313F
//         pop es / pop di / pop cx / pop ax / ret
//
// clear_shown_page (314A): all 200 lines of the page on screen. Keeps AX, CX, DX, DI, ES.
//   314A  push ax / push cx / push dx / push di / push es / call set_write_mode0
//   3152  mov dx, 3C4h / mov ax, 0F02h / out dx, ax / mov ax, 0A000h / mov es, ax
//         mov di, [shown_page] / xor ax, ax / mov cx, 4000 / rep stosw
//         pop es / pop di / pop dx / pop cx / pop ax / ret
//
// iris_close_on_player (316F): DS = data segment; no register kept but SP. Both pages get
// the back page's picture, every sprite slot after the player is freed (the second pass
// writes one word past the table), then each frame clears the outside of a circle round
// the player into the back page, draws the sprites, flips, waits for a retrace and steps
// the palette fade; the radius runs 230, 226, ... by 4, from the 20th frame by 5, from the
// 40th by 6, and the 48th frame, radius 6, is the last.
//   316F  call set_write_mode1
//   3172  push ds / mov si, [draw_page] / mov di, [shown_page]
//         mov ax, 0A000h / mov ds, ax / mov es, ax / mov cx, 8000 / rep movsb / pop ds
//         mov ax, 0FFFFh / mov di, 4F32h / mov cx, 113                  ; slot 2's sprite word
//   3191  mov [di], ax / add di, 18 / loop 3191
//         mov di, 4F32h / mov cx, 115
//   319E  mov [di], ax / add di, 18 / loop 319E
//         mov ax, [camera_x] / mov cl, 4 / shl ax, cl / mov bx, [player_x] / sub bx, ax
//         mov [iris_centre_x], bx
//         mov ax, [camera_y] / shl ax, cl / mov bx, [player_y] / sub bx, ax / sub bx, 16
//         mov al, [fine_scroll_y] / xor ah, ah / sub bx, ax / mov [iris_centre_y], bx
//         shl bx, 1 / cmp bx, 240 / jae 31DA / mov bx, 240
//   31DA  mov [iris_bottom], bx / mov word [iris_radius], 230
//         mov word [iris_step], 4 / mov word [iris_step_timer], 0
//   31F0  mov word [iris_last_line], 2000 / xor bp, bp / xor di, di   ; BP counts the lines
//         mov word [iris_angle], 0
//   3200  mov si, [iris_angle] / mov al, [si + circle_y_table] / mul byte [iris_radius]
//         mov cl, 6 / sar ax, cl / add ax, [iris_centre_y]
//         cmp ax, [iris_last_line] / jge 323C / cmp ax, [iris_bottom] / jge 323C
//         mov [iris_last_line], ax / mov [di + iris_line_list], ax
//         mov al, [si + circle_x_table] / mul byte [iris_radius] / sar ax, cl
//         add ax, [iris_centre_x] / mov [di + iris_edge_x_list], ax / inc di / inc di / inc bp
//   323C  inc word [iris_angle] / cmp word [iris_angle], 64 / jbe 3200   ; an angle a pass
//         mov ax, [iris_centre_x] / mov [iris_edge_x], ax
//         mov ax, [iris_bottom] / mov [iris_line], ax / xor di, di
//   3255  mov ax, [iris_line] / cmp ax, [di + iris_line_list] / jne 326A
//         dec bp / js 32AD
//         mov ax, [di + iris_edge_x_list] / mov [iris_edge_x], ax / inc di / inc di
//   326A  call set_write_mode0
//   326D  mov dx, 3C4h / mov ax, 0F02h / out dx, ax
//         mov bx, [iris_edge_x] / mov cx, 320 / sub cx, bx / mov dx, [iris_line]
//         call clear_span_draw_page                                  ; right of the circle
//   3284  mov dx, [iris_centre_y] / shl dx, 1 / sub dx, [iris_line]
//         call clear_span_draw_page                                  ; the mirrored line
//   3291  xor bx, bx / mov cx, [iris_centre_x] / shl cx, 1 / sub cx, [iris_edge_x]
//         call clear_span_draw_page                                  ; left of it
//   32A0  mov dx, [iris_line] / call clear_span_draw_page
//   32A7  dec word [iris_line] / jnz 3255
//   32AD  inc word [iris_step_timer] / cmp word [iris_step_timer], 20 / jb 32C2
//         mov word [iris_step_timer], 0 / inc word [iris_step]
//   32C2  call draw_objects
//   32C5  call flip_pages
//   32C8  call wait_next_retrace
//   32CB  call update_palette_fade
//   32CE  mov ax, [iris_step] / sub [iris_radius], ax / jg 31F0 / ret
//
// clear_span_draw_page (32DE): BX = x, CX = length, DX = line; ES = A000h; write mode 0
// and map mask 0Fh set. Partly cleared bytes are read (the latches) and written with the
// AND function and a value whose 0 bits are the pixels to clear; whole bytes are written
// with 0 and no function. A span whose start is not on a byte and whose end lies in the
// same byte clears the rest of its first byte and the first pixels of the next one. The
// data rotate register stays at AND when the last byte written was a partial one. Keeps AX, BX, CX,
// DX, DI.
//   32DE  cmp bx, 320 / jae 335B / cmp cx, 320 / ja 335B / cmp dx, 200 / jae 335B
//         push ax / push bx / push cx / push dx / push di
//         mov al, 40 / mul dl / add ax, [draw_page] / xchg di, ax
//         mov ax, bx / shr ax, 1 / shr ax, 1 / shr ax, 1 / add di, ax   ; the first byte
//         mov dx, 3CEh / mov ax, 0803h / out dx, ax                      ; AND
//         and bx, 7 / jnz 331D / cmp cx, 8 / jae 331D
//         mov bx, cx / jmp 3341                   ; from a byte's start, under 8 pixels
//   331D  add cx, bx / xchg cx, bx                ; BX = end within the line's bytes
//         mov al, [es:di] / mov al, 0FFh / shr al, cl / not al / mov [es:di], al / inc di
//         mov cx, bx / shr cx, 1 / shr cx, 1 / shr cx, 1 / dec cx / jle 3341
//         mov ax, 0003h / out dx, ax / xor al, al / rep stosb         ; whole bytes
//   3341  and bx, 7 / jz 3356 / mov ax, 0803h / out dx, ax                ; AND again
//         mov al, [es:di] / mov al, 0FFh / mov cl, bl / shr al, cl / mov [es:di], al
//   3356  pop di / pop dx / pop cx / pop bx / pop ax
//   335B  ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"

namespace {

// ---- code segment ----
// wipe_step: two words. Opening: the column distance, then the left byte column. Closing:
// the distance of the bottom band from the top one, then the top band's video offset.
constexpr uint16_t WIPE_STEP = 0x3050;
constexpr uint16_t WIPE_STEP_SECOND = 0x3052;

// ---- data segment: the iris ----
constexpr uint16_t IRIS_STEP = 0x2DC0;         // word: radius decrease a frame
constexpr uint16_t IRIS_STEP_TIMER = 0x2DC2;   // word: frames since the step grew, 0-19
constexpr uint16_t IRIS_BOTTOM = 0x2DC4;       // word: the line the walk starts from
constexpr uint16_t IRIS_CENTRE_Y = 0x2DC6;     // word, signed: screen line
constexpr uint16_t IRIS_CENTRE_X = 0x2DC8;     // word, signed: screen x
constexpr uint16_t IRIS_EDGE_X = 0x2DCA;       // word: the circle's right edge on the line
constexpr uint16_t IRIS_LAST_LINE = 0x2DCC;    // word: the last line listed this frame
constexpr uint16_t IRIS_ANGLE = 0x2DCE;        // word: 0-64 while the lists are built
constexpr uint16_t IRIS_RADIUS = 0x2DD0;       // word
constexpr uint16_t IRIS_LINE = 0x2DD2;         // word: the line being cleared
constexpr uint16_t IRIS_LINE_LIST = 0x6B14;    // 65 words, strictly decreasing

// ---- values ----
constexpr uint16_t OPEN_FIRST_COLUMN = 20;  // byte column of the middle
constexpr uint16_t OPEN_COLUMN_STEP = 2;
constexpr uint16_t OPEN_DISTANCE_STEP = 4;
constexpr uint16_t OPEN_DISTANCE_END = 40;
constexpr uint16_t COLUMN_LINE_SKIP = BYTES_PER_LINE - 2;
constexpr uint16_t BAND_GAP = 0x19F0;  // 166 lines
constexpr uint16_t BAND_STEP = 400;    // 10 lines
constexpr uint16_t BAND_GAP_STEP = 800;
constexpr uint16_t BAND_BLOCKS = 20;  // 16-pixel blocks across a line
constexpr uint16_t BLOCK_LINES = 10;
constexpr uint16_t PAGE_WORDS = 4000;  // 200 lines of 40 bytes
constexpr uint16_t PAGE_BYTES = 8000;
constexpr uint16_t SPRITE_WORD = 4;  // offset in a SpriteObject
constexpr uint16_t SLOT_2_SPRITE_WORD = PLAYER_X + SPRITE_OBJECT_SIZE + SPRITE_WORD;
constexpr uint16_t FREE_FIRST_PASS = 113;
constexpr uint16_t FREE_SECOND_PASS = 115;
constexpr uint16_t FREE_SPRITE = 0xFFFF;
constexpr uint8_t TILE_SHIFT = 4;
constexpr uint16_t TILE_PIXELS = 16;
constexpr uint16_t IRIS_BOTTOM_LEAST = 240;
constexpr uint16_t IRIS_FIRST_RADIUS = 230;
constexpr uint16_t IRIS_FIRST_STEP = 4;
constexpr uint16_t IRIS_STEP_FRAMES = 20;
constexpr uint16_t IRIS_NO_LINE = 2000;
constexpr uint8_t CIRCLE_FACTOR_SHIFT = 6;  // the tables hold 64ths
constexpr uint16_t IRIS_LAST_ANGLE = 64;
constexpr uint16_t SCREEN_WIDTH = 320;
constexpr uint16_t SCREEN_LINES = 200;
constexpr uint8_t SPAN_LEAST_WHOLE = 8;
constexpr uint8_t PIXEL_IN_BYTE = 7;
constexpr uint8_t ROTATE_NONE_AND = 0x08;  // data rotate: no rotation, AND

// Block IPs inside the routines.
constexpr uint16_t OPEN_AFTER_MODE1 = 0x3057;
constexpr uint16_t OPEN_AFTER_LEFT = 0x3072;
constexpr uint16_t OPEN_AFTER_RIGHT = 0x307C;
constexpr uint16_t OPEN_AFTER_WAIT1 = 0x307F;
constexpr uint16_t OPEN_AFTER_WAIT2 = 0x3082;
constexpr uint16_t OPEN_END = 0x3099;
constexpr uint16_t COLUMN_LINE = 0x30B5;
constexpr uint16_t BANDS_AFTER_MODE0 = 0x30CF;
constexpr uint16_t BANDS_AFTER_TOP = 0x30F9;
constexpr uint16_t BANDS_AFTER_BOTTOM = 0x310D;
constexpr uint16_t BANDS_AFTER_WAIT1 = 0x3114;
constexpr uint16_t BANDS_AFTER_WAIT2 = 0x3117;
constexpr uint16_t BANDS_END = 0x312A;
constexpr uint16_t CLEAR_AFTER_MODE0 = 0x3152;
constexpr uint16_t IRIS_AFTER_MODE1 = 0x3172;
constexpr uint16_t IRIS_FREE_FIRST = 0x3191;
constexpr uint16_t IRIS_FREE_SECOND = 0x319E;
constexpr uint16_t IRIS_ANGLE_PASS = 0x3200;
constexpr uint16_t IRIS_AFTER_MODE0 = 0x326D;
constexpr uint16_t IRIS_AFTER_SPAN1 = 0x3284;
constexpr uint16_t IRIS_AFTER_SPAN2 = 0x3291;
constexpr uint16_t IRIS_AFTER_SPAN3 = 0x32A0;
constexpr uint16_t IRIS_AFTER_SPAN4 = 0x32A7;
constexpr uint16_t IRIS_AFTER_DRAW = 0x32C5;
constexpr uint16_t IRIS_AFTER_FLIP = 0x32C8;
constexpr uint16_t IRIS_AFTER_WAIT = 0x32CB;
constexpr uint16_t IRIS_AFTER_FADE = 0x32CE;

// mov dx, 3C4h / mov ax, 0F02h / out dx, ax: all four planes (3 instructions).
void all_planes(CpuState& s) {
  s.dx = VGA_SEQUENCER_INDEX;
  s.ax = index_and_value(SEQ_MAP_MASK, ALL_PLANES);
  out16(s.dx, s.ax);
}

// ---- wipe_open_from_centre ----

int block_3054(CpuState& s) {
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE1, OPEN_AFTER_MODE1);
  return 1;
}

// 306A: mov di, [cs:wipe_step + 2] / call copy_column_to_shown_page (2 instructions).
void copy_left_column(CpuState& s) {
  s.di = mem_read_word(s.cs, WIPE_STEP_SECOND);
  call_near(s, COPY_COLUMN_TO_SHOWN_PAGE, OPEN_AFTER_LEFT);
}

int block_3057(CpuState& s) {
  s.cycles += 6;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  mem_write_word(s.cs, WIPE_STEP_SECOND, OPEN_FIRST_COLUMN);
  mem_write_word(s.cs, WIPE_STEP, 0);
  copy_left_column(s);
  return 1;
}

int block_3072(CpuState& s) {
  s.cycles += 3;
  s.cx = mem_read_word(s.cs, WIPE_STEP);
  s.di = add16(s, s.di, s.cx);
  call_near(s, COPY_COLUMN_TO_SHOWN_PAGE, OPEN_AFTER_RIGHT);
  return 1;
}

int block_307c(CpuState& s) {
  s.cycles += 1;
  call_near(s, WAIT_NEXT_RETRACE, OPEN_AFTER_WAIT1);
  return 1;
}

int block_307f(CpuState& s) {
  s.cycles += 1;
  call_near(s, WAIT_NEXT_RETRACE, OPEN_AFTER_WAIT2);
  return 1;
}

// 3082: the next pair of columns, until the distance reaches 40.
int block_3082(CpuState& s) {
  s.cycles += 4;
  mem_write_word(s.cs, WIPE_STEP_SECOND,
                 sub16(s, mem_read_word(s.cs, WIPE_STEP_SECOND), OPEN_COLUMN_STEP));
  mem_write_word(s.cs, WIPE_STEP, add16(s, mem_read_word(s.cs, WIPE_STEP), OPEN_DISTANCE_STEP));
  cmp16(s, mem_read_word(s.cs, WIPE_STEP), OPEN_DISTANCE_END);
  if (cond(s, CC_B)) {
    s.cycles += 2;
    copy_left_column(s);
    return 1;
  }
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE0, OPEN_END);
  return 1;
}

int block_3099(CpuState& s) {
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// ---- copy_column_to_shown_page ----

int block_309b(CpuState& s) {
  s.cycles += 13;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.di);
  push(s, s.si);
  push(s, s.ds);
  push(s, s.es);
  s.si = mem_read_word(s.ds, DRAW_PAGE);
  s.si = add16(s, s.si, s.di);
  s.di = add16(s, s.di, mem_read_word(s.ds, SHOWN_PAGE));
  s.ax = VIDEO_SEGMENT;
  s.ds = s.ax;
  s.es = s.ax;
  s.cx = PLAY_AREA_LINES;
  s.ip = COLUMN_LINE;
  return 1;
}

// 30B5: one line's two bytes through the latches a pass.
int block_30b5(CpuState& s) {
  s.cycles += 5;
  movsb(s);
  movsb(s);
  s.si = add16(s, s.si, COLUMN_LINE_SKIP);
  s.di = add16(s, s.di, COLUMN_LINE_SKIP);
  if (loop(s)) {
    s.ip = COLUMN_LINE;
    return 1;
  }
  s.cycles += 7;
  s.es = pop(s);
  s.ds = pop(s);
  s.si = pop(s);
  s.di = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- wipe_close_bands ----

int block_30c6(CpuState& s) {
  s.cycles += 7;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.di);
  push(s, s.ds);
  push(s, s.es);
  call_near(s, SET_WRITE_MODE0, BANDS_AFTER_MODE0);
  return 1;
}

// 30EE: mov di, [cs:wipe_step + 2] / mov cx, 20 / call clear_block_16x10: the top band's
// first block (3 instructions).
void first_top_block(CpuState& s) {
  s.di = mem_read_word(s.cs, WIPE_STEP_SECOND);
  s.cx = BAND_BLOCKS;
  call_near(s, CLEAR_BLOCK_16X10, BANDS_AFTER_TOP);
}

int block_30cf(CpuState& s) {
  s.cycles += 12;
  all_planes(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  mem_write_byte(s.ds, FINE_SCROLL_Y, 0);
  s.ax = mem_read_word(s.ds, SHOWN_PAGE);
  mem_write_word(s.cs, WIPE_STEP_SECOND, s.ax);
  mem_write_word(s.cs, WIPE_STEP, BAND_GAP);
  first_top_block(s);
  return 1;
}

// inc di / inc di / loop: the next block of the band (3 instructions); 1 while one is left.
int next_band_block(CpuState& s) {
  s.di = inc16(s, s.di);
  s.di = inc16(s, s.di);
  return loop(s);
}

int block_30f9(CpuState& s) {
  s.cycles += 3;
  if (next_band_block(s)) {
    s.cycles += 1;
    call_near(s, CLEAR_BLOCK_16X10, BANDS_AFTER_TOP);
    return 1;
  }
  s.cycles += 4;
  s.di = mem_read_word(s.cs, WIPE_STEP_SECOND);
  s.di = add16(s, s.di, mem_read_word(s.cs, WIPE_STEP));
  s.cx = BAND_BLOCKS;
  call_near(s, CLEAR_BLOCK_16X10, BANDS_AFTER_BOTTOM);
  return 1;
}

int block_310d(CpuState& s) {
  s.cycles += 4;
  if (next_band_block(s)) {
    call_near(s, CLEAR_BLOCK_16X10, BANDS_AFTER_BOTTOM);
    return 1;
  }
  call_near(s, WAIT_NEXT_RETRACE, BANDS_AFTER_WAIT1);
  return 1;
}

int block_3114(CpuState& s) {
  s.cycles += 1;
  call_near(s, WAIT_NEXT_RETRACE, BANDS_AFTER_WAIT2);
  return 1;
}

// 3117: the bands move 10 lines closer while the gap stays at 0 or more.
int block_3117(CpuState& s) {
  s.cycles += 3;
  mem_write_word(s.cs, WIPE_STEP_SECOND,
                 add16(s, mem_read_word(s.cs, WIPE_STEP_SECOND), BAND_STEP));
  mem_write_word(s.cs, WIPE_STEP, sub16(s, mem_read_word(s.cs, WIPE_STEP), BAND_GAP_STEP));
  if (cond(s, CC_NC)) {
    s.cycles += 3;
    first_top_block(s);
    return 1;
  }
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE0, BANDS_END);
  return 1;
}

int block_312a(CpuState& s) {
  s.cycles += 7;
  s.es = pop(s);
  s.ds = pop(s);
  s.di = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- clear_block_16x10 ----

int block_3131(CpuState& s) {
  s.cycles += 8;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.di);
  push(s, s.es);
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.ax = xor16(s, s.ax, s.ax);
  s.cx = BLOCK_LINES;
  do {
    s.cycles += 3;
    stosw(s);
    s.di = add16(s, s.di, COLUMN_LINE_SKIP);
  } while (loop(s));
  s.cycles += 5;
  s.es = pop(s);
  s.di = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- clear_shown_page ----

int block_314a(CpuState& s) {
  s.cycles += 6;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.di);
  push(s, s.es);
  call_near(s, SET_WRITE_MODE0, CLEAR_AFTER_MODE0);
  return 1;
}

int block_3152(CpuState& s) {
  s.cycles += 15;
  all_planes(s);
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.di = mem_read_word(s.ds, SHOWN_PAGE);
  s.ax = xor16(s, s.ax, s.ax);
  s.cx = PAGE_WORDS;
  rep_stosw(s);
  s.es = pop(s);
  s.di = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- iris_close_on_player ----

int block_316f(CpuState& s) {
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE1, IRIS_AFTER_MODE1);
  return 1;
}

// 3172: the back page onto the page on screen; the first freeing pass is next.
int block_3172(CpuState& s) {
  s.cycles += 12;
  push(s, s.ds);
  s.si = mem_read_word(s.ds, DRAW_PAGE);
  s.di = mem_read_word(s.ds, SHOWN_PAGE);
  s.ax = VIDEO_SEGMENT;
  s.ds = s.ax;
  s.es = s.ax;
  s.cx = PAGE_BYTES;
  rep_movsb(s);
  s.ds = pop(s);
  s.ax = FREE_SPRITE;
  s.di = SLOT_2_SPRITE_WORD;
  s.cx = FREE_FIRST_PASS;
  s.ip = IRIS_FREE_FIRST;
  return 1;
}

// mov [di], ax / add di, 18 / loop: one freeing pass (3 instructions a slot).
void free_slots(CpuState& s) {
  do {
    s.cycles += 3;
    mem_write_word(s.ds, s.di, s.ax);
    s.di = add16(s, s.di, SPRITE_OBJECT_SIZE);
  } while (loop(s));
}

int block_3191(CpuState& s) {
  free_slots(s);
  s.cycles += 2;
  s.di = SLOT_2_SPRITE_WORD;
  s.cx = FREE_SECOND_PASS;
  s.ip = IRIS_FREE_SECOND;
  return 1;
}

// 31F0: the edge lists of a frame start empty (4 instructions).
void start_iris_frame(CpuState& s) {
  mem_write_word(s.ds, IRIS_LAST_LINE, IRIS_NO_LINE);
  s.bp = xor16(s, s.bp, s.bp);
  s.di = xor16(s, s.di, s.di);
  mem_write_word(s.ds, IRIS_ANGLE, 0);
  s.ip = IRIS_ANGLE_PASS;
}

// 319E: the second freeing pass, then the circle's centre on the screen and its start.
int block_319e(CpuState& s) {
  free_slots(s);
  s.cycles += 18;
  s.ax = mem_read_word(s.ds, CAMERA_X);
  set_lo(s.cx, TILE_SHIFT);
  s.ax = shl16(s, s.ax, lo(s.cx));
  s.bx = mem_read_word(s.ds, PLAYER_X);
  s.bx = sub16(s, s.bx, s.ax);
  mem_write_word(s.ds, IRIS_CENTRE_X, s.bx);
  s.ax = mem_read_word(s.ds, CAMERA_Y);
  s.ax = shl16(s, s.ax, lo(s.cx));
  s.bx = mem_read_word(s.ds, PLAYER_Y);
  s.bx = sub16(s, s.bx, s.ax);
  s.bx = sub16(s, s.bx, TILE_PIXELS);
  set_lo(s.ax, mem_read_byte(s.ds, FINE_SCROLL_Y));
  set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
  s.bx = sub16(s, s.bx, s.ax);
  mem_write_word(s.ds, IRIS_CENTRE_Y, s.bx);
  s.bx = shl16(s, s.bx, 1);
  cmp16(s, s.bx, IRIS_BOTTOM_LEAST);
  if (!cond(s, CC_AE)) {
    s.cycles += 1;
    s.bx = IRIS_BOTTOM_LEAST;
  }
  s.cycles += 8;
  mem_write_word(s.ds, IRIS_BOTTOM, s.bx);
  mem_write_word(s.ds, IRIS_RADIUS, IRIS_FIRST_RADIUS);
  mem_write_word(s.ds, IRIS_STEP, IRIS_FIRST_STEP);
  mem_write_word(s.ds, IRIS_STEP_TIMER, 0);
  start_iris_frame(s);
  return 1;
}

// The end of a frame's line walk, 32AD: the step grows every 20 frames; draw_objects.
void end_iris_frame(CpuState& s) {
  s.cycles += 3;
  mem_write_word(s.ds, IRIS_STEP_TIMER, inc16(s, mem_read_word(s.ds, IRIS_STEP_TIMER)));
  cmp16(s, mem_read_word(s.ds, IRIS_STEP_TIMER), IRIS_STEP_FRAMES);
  if (!cond(s, CC_B)) {
    s.cycles += 2;
    mem_write_word(s.ds, IRIS_STEP_TIMER, 0);
    mem_write_word(s.ds, IRIS_STEP, inc16(s, mem_read_word(s.ds, IRIS_STEP)));
  }
  s.cycles += 1;
  call_near(s, DRAW_OBJECTS, IRIS_AFTER_DRAW);
}

// 3255: the line walk's next line: a listed line takes the next edge (none left: the
// frame's clearing ends); then its spans, from set_write_mode0 on.
void walk_line(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, IRIS_LINE);
  cmp16(s, s.ax, mem_read_word(s.ds, uint16_t(s.di + IRIS_LINE_LIST)));
  if (cond(s, CC_E)) {
    s.cycles += 2;
    s.bp = dec16(s, s.bp);
    if (cond(s, CC_S)) {
      end_iris_frame(s);
      return;
    }
    s.cycles += 4;
    s.ax = mem_read_word(s.ds, uint16_t(s.di + IRIS_EDGE_X_LIST));
    mem_write_word(s.ds, IRIS_EDGE_X, s.ax);
    s.di = inc16(s, s.di);
    s.di = inc16(s, s.di);
  }
  s.cycles += 1;
  call_near(s, SET_WRITE_MODE0, IRIS_AFTER_MODE0);
}

// mov al, [si + table] / mul byte [iris_radius] / sar ax, cl: the table's factor of the
// radius (3 instructions).
void radius_times(CpuState& s, uint16_t table) {
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.si + table)));
  mul8(s, mem_read_byte(s.ds, IRIS_RADIUS));
  s.ax = sar16(s, s.ax, lo(s.cx));
}

// 3200: one angle a pass: its line enters the lists when it lies above the last one
// listed and above the walk's start.
int block_3200(CpuState& s) {
  s.cycles += 8;
  s.si = mem_read_word(s.ds, IRIS_ANGLE);
  set_lo(s.ax, mem_read_byte(s.ds, uint16_t(s.si + CIRCLE_Y_TABLE)));
  mul8(s, mem_read_byte(s.ds, IRIS_RADIUS));
  set_lo(s.cx, CIRCLE_FACTOR_SHIFT);
  s.ax = sar16(s, s.ax, lo(s.cx));
  s.ax = add16(s, s.ax, mem_read_word(s.ds, IRIS_CENTRE_Y));
  cmp16(s, s.ax, mem_read_word(s.ds, IRIS_LAST_LINE));
  if (cond(s, CC_L)) {
    s.cycles += 2;
    cmp16(s, s.ax, mem_read_word(s.ds, IRIS_BOTTOM));
    if (cond(s, CC_L)) {
      s.cycles += 10;
      mem_write_word(s.ds, IRIS_LAST_LINE, s.ax);
      mem_write_word(s.ds, uint16_t(s.di + IRIS_LINE_LIST), s.ax);
      radius_times(s, CIRCLE_X_TABLE);
      s.ax = add16(s, s.ax, mem_read_word(s.ds, IRIS_CENTRE_X));
      mem_write_word(s.ds, uint16_t(s.di + IRIS_EDGE_X_LIST), s.ax);
      s.di = inc16(s, s.di);
      s.di = inc16(s, s.di);
      s.bp = inc16(s, s.bp);
    }
  }
  s.cycles += 3;
  mem_write_word(s.ds, IRIS_ANGLE, inc16(s, mem_read_word(s.ds, IRIS_ANGLE)));
  cmp16(s, mem_read_word(s.ds, IRIS_ANGLE), IRIS_LAST_ANGLE);
  if (cond(s, CC_BE)) {
    s.ip = IRIS_ANGLE_PASS;
    return 1;
  }
  s.cycles += 5;
  s.ax = mem_read_word(s.ds, IRIS_CENTRE_X);
  mem_write_word(s.ds, IRIS_EDGE_X, s.ax);
  s.ax = mem_read_word(s.ds, IRIS_BOTTOM);
  mem_write_word(s.ds, IRIS_LINE, s.ax);
  s.di = xor16(s, s.di, s.di);
  walk_line(s);
  return 1;
}

// 326D: the span right of the circle on the line.
int block_326d(CpuState& s) {
  s.cycles += 8;
  all_planes(s);
  s.bx = mem_read_word(s.ds, IRIS_EDGE_X);
  s.cx = SCREEN_WIDTH;
  s.cx = sub16(s, s.cx, s.bx);
  s.dx = mem_read_word(s.ds, IRIS_LINE);
  call_near(s, CLEAR_SPAN_DRAW_PAGE, IRIS_AFTER_SPAN1);
  return 1;
}

// 3284: the same span on the line mirrored at the centre.
int block_3284(CpuState& s) {
  s.cycles += 4;
  s.dx = mem_read_word(s.ds, IRIS_CENTRE_Y);
  s.dx = shl16(s, s.dx, 1);
  s.dx = sub16(s, s.dx, mem_read_word(s.ds, IRIS_LINE));
  call_near(s, CLEAR_SPAN_DRAW_PAGE, IRIS_AFTER_SPAN2);
  return 1;
}

// 3291: the span left of the circle, on the mirrored line.
int block_3291(CpuState& s) {
  s.cycles += 5;
  s.bx = xor16(s, s.bx, s.bx);
  s.cx = mem_read_word(s.ds, IRIS_CENTRE_X);
  s.cx = shl16(s, s.cx, 1);
  s.cx = sub16(s, s.cx, mem_read_word(s.ds, IRIS_EDGE_X));
  call_near(s, CLEAR_SPAN_DRAW_PAGE, IRIS_AFTER_SPAN3);
  return 1;
}

// 32A0: and on the line itself.
int block_32a0(CpuState& s) {
  s.cycles += 2;
  s.dx = mem_read_word(s.ds, IRIS_LINE);
  call_near(s, CLEAR_SPAN_DRAW_PAGE, IRIS_AFTER_SPAN4);
  return 1;
}

// 32A7: a line up, until line 0.
int block_32a7(CpuState& s) {
  s.cycles += 2;
  mem_write_word(s.ds, IRIS_LINE, dec16(s, mem_read_word(s.ds, IRIS_LINE)));
  if (cond(s, CC_NZ)) {
    walk_line(s);
  } else {
    end_iris_frame(s);
  }
  return 1;
}

int block_32c5(CpuState& s) {
  s.cycles += 1;
  call_near(s, FLIP_PAGES, IRIS_AFTER_FLIP);
  return 1;
}

int block_32c8(CpuState& s) {
  s.cycles += 1;
  call_near(s, WAIT_NEXT_RETRACE, IRIS_AFTER_WAIT);
  return 1;
}

int block_32cb(CpuState& s) {
  s.cycles += 1;
  call_near(s, UPDATE_PALETTE_FADE, IRIS_AFTER_FADE);
  return 1;
}

// 32CE: a smaller circle while the radius stays above 0.
int block_32ce(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, IRIS_STEP);
  mem_write_word(s.ds, IRIS_RADIUS, sub16(s, mem_read_word(s.ds, IRIS_RADIUS), s.ax));
  if (cond(s, CC_G)) {
    s.cycles += 4;
    start_iris_frame(s);
    return 1;
  }
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// ---- clear_span_draw_page ----

int block_32de(CpuState& s) {
  s.cycles += 2;
  cmp16(s, s.bx, SCREEN_WIDTH);
  if (!cond(s, CC_AE)) {
    s.cycles += 2;
    cmp16(s, s.cx, SCREEN_WIDTH);
    if (!cond(s, CC_A)) {
      s.cycles += 2;
      cmp16(s, s.dx, SCREEN_LINES);
      if (!cond(s, CC_AE)) {
        s.cycles += 19;
        push(s, s.ax);
        push(s, s.bx);
        push(s, s.cx);
        push(s, s.dx);
        push(s, s.di);
        set_lo(s.ax, uint8_t(BYTES_PER_LINE));
        mul8(s, lo(s.dx));
        s.ax = add16(s, s.ax, mem_read_word(s.ds, DRAW_PAGE));
        const uint16_t line = s.ax;
        s.ax = s.di;
        s.di = line;
        s.ax = s.bx;
        s.ax = shr16(s, s.ax, 1);
        s.ax = shr16(s, s.ax, 1);
        s.ax = shr16(s, s.ax, 1);
        s.di = add16(s, s.di, s.ax);
        s.dx = VGA_GRAPHICS_INDEX;
        s.ax = index_and_value(GC_DATA_ROTATE, ROTATE_NONE_AND);
        out16(s.dx, s.ax);
        s.bx = and16(s, s.bx, PIXEL_IN_BYTE);
        int short_span = 0;
        if (cond(s, CC_Z)) {
          s.cycles += 2;
          cmp16(s, s.cx, SPAN_LEAST_WHOLE);
          short_span = !cond(s, CC_AE);
        }
        if (short_span) {
          // From a byte's start and under 8 pixels: only the last-byte step, with the
          // span's length as its end.
          s.cycles += 2;
          s.bx = s.cx;
        } else {
          s.cycles += 14;
          s.cx = add16(s, s.cx, s.bx);
          const uint16_t end = s.cx;
          s.cx = s.bx;
          s.bx = end;
          set_lo(s.ax, mem_read_byte(s.es, s.di));
          set_lo(s.ax, 0xFF);
          set_lo(s.ax, shr8(s, lo(s.ax), lo(s.cx)));
          set_lo(s.ax, not8(lo(s.ax)));
          mem_write_byte(s.es, s.di, lo(s.ax));
          s.di = inc16(s, s.di);
          s.cx = s.bx;
          s.cx = shr16(s, s.cx, 1);
          s.cx = shr16(s, s.cx, 1);
          s.cx = shr16(s, s.cx, 1);
          s.cx = dec16(s, s.cx);
          if (!cond(s, CC_LE)) {
            s.cycles += 4;
            s.ax = index_and_value(GC_DATA_ROTATE, ROTATE_NONE_REPLACE);
            out16(s.dx, s.ax);
            set_lo(s.ax, xor8(s, lo(s.ax), lo(s.ax)));
            rep_stosb(s);
          }
        }
        // 3341: the first pixels of the byte where the span ends.
        s.cycles += 2;
        s.bx = and16(s, s.bx, PIXEL_IN_BYTE);
        if (!cond(s, CC_Z)) {
          s.cycles += 7;
          s.ax = index_and_value(GC_DATA_ROTATE, ROTATE_NONE_AND);
          out16(s.dx, s.ax);
          set_lo(s.ax, mem_read_byte(s.es, s.di));
          set_lo(s.ax, 0xFF);
          set_lo(s.cx, lo(s.bx));
          set_lo(s.ax, shr8(s, lo(s.ax), lo(s.cx)));
          mem_write_byte(s.es, s.di, lo(s.ax));
        }
        s.cycles += 5;
        s.di = pop(s);
        s.dx = pop(s);
        s.cx = pop(s);
        s.bx = pop(s);
        s.ax = pop(s);
      }
    }
  }
  s.cycles += 1;
  ret_near(s);
  return 1;
}

const BlockListEntry transitions_blocks[] = {
    {WIPE_OPEN_FROM_CENTRE, 1, block_3054},
    {OPEN_AFTER_MODE1, 6, block_3057},
    {OPEN_AFTER_LEFT, 3, block_3072},
    {OPEN_AFTER_RIGHT, 1, block_307c},
    {OPEN_AFTER_WAIT1, 1, block_307f},
    {OPEN_AFTER_WAIT2, 5, block_3082},
    {OPEN_END, 1, block_3099},
    {COPY_COLUMN_TO_SHOWN_PAGE, 13, block_309b},
    {COLUMN_LINE, 12, block_30b5},
    {WIPE_CLOSE_BANDS, 7, block_30c6},
    {BANDS_AFTER_MODE0, 12, block_30cf},
    {BANDS_AFTER_TOP, 7, block_30f9},
    {BANDS_AFTER_BOTTOM, 4, block_310d},
    {BANDS_AFTER_WAIT1, 1, block_3114},
    {BANDS_AFTER_WAIT2, 4, block_3117},
    {BANDS_END, 7, block_312a},
    {CLEAR_BLOCK_16X10, 16, block_3131},
    {CLEAR_SHOWN_PAGE, 6, block_314a},
    {CLEAR_AFTER_MODE0, 15, block_3152},
    {IRIS_CLOSE_ON_PLAYER, 1, block_316f},
    {IRIS_AFTER_MODE1, 12, block_3172},
    {IRIS_FREE_FIRST, 5, block_3191},
    {IRIS_FREE_SECOND, 30, block_319e},
    {IRIS_ANGLE_PASS, 38, block_3200},
    {IRIS_AFTER_MODE0, 8, block_326d},
    {IRIS_AFTER_SPAN1, 4, block_3284},
    {IRIS_AFTER_SPAN2, 5, block_3291},
    {IRIS_AFTER_SPAN3, 2, block_32a0},
    {IRIS_AFTER_SPAN4, 8, block_32a7},
    {IRIS_AFTER_DRAW, 1, block_32c5},
    {IRIS_AFTER_FLIP, 1, block_32c8},
    {IRIS_AFTER_WAIT, 1, block_32cb},
    {IRIS_AFTER_FADE, 4, block_32ce},
    {CLEAR_SPAN_DRAW_PAGE, 62, block_32de},
};

}  // namespace

extern const BlockList transitions_block_list =
    make_block_list("graphics/transitions", transitions_blocks);
