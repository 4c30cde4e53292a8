// The video layer: the start-up adapter test, the mode set for the game's 320x200
// 16-colour planar mode 0Dh with its two pages and palettes, the page flip through the CRTC
// start address, the retrace wait, the two graphics-controller set-ups every blitter uses,
// and the two attribute-controller switches of the front-end screens.
//
// detect_or_set_video (43D2): the first time (`display_adapter` FFh) it checks that the
// DAC keeps what is written to it and that the planes, latches and data rotate work; an
// adapter that fails is told so and the game stops. Later calls only set the mode.
//   43D2  cmp byte [cs:display_adapter], 0FFh / je 43DD / jmp set_video_mode
//   43DD  mov ax, 0B0Fh / mov ds, ax / mov ax, 000Dh / int 10h
//   43E7  mov dx, 3C8h / mov al, 40h / out dx, al / inc dx      ; DAC colours from 40h on
//         mov si, dac_test_values / mov cx, 30
//   43F4  lodsb / and al, 3Fh / out dx, al / loop 43F4
//         mov dx, 3C7h / mov al, 40h / out dx, al / inc dx / inc dx   ; read them back
//         mov si, dac_test_values / mov cl, 30
//   4407  lodsb / and al, 3Fh / mov ah, al / in al, dx / cmp al, ah / jne 441F / loop 4407
//   4413  call test_ega_planes
//   4416  jc 441F / mov byte [cs:display_adapter], 5 / ret
//   441F  the game's bytes (no block), which come to 4434
//   4434  mov dx, adapter_error_text / mov ah, 09h / int 21h
//   443B  jmp fatal_exit_hang
//
// test_ega_planes (443F): CF set when plane 0 does not keep a byte, or when a write does
// not rotate the byte and OR it with the latches the read before loaded.
//   443F  mov ax, 000Dh / int 10h
//   4444  mov ax, 0A000h / mov es, ax
//         mov dx, 3C4h / mov ax, 0102h / out dx, ax            ; map mask: plane 0
//         mov dx, 3CEh / mov ax, 0005h / out dx, ax            ; write mode 0, read mode 0
//         mov ax, 0004h / out dx, ax                           ; read map select: plane 0
//         mov di, 2000h
//         mov byte [es:di], 01h / cmp byte [es:di], 01h / jne 447B   ; the read loads latches
//         mov dx, 3CEh / mov ax, 1103h / out dx, ax            ; rotate right 1, OR
//         mov byte [es:di], 0A0h / cmp byte [es:di], 51h / jne 447B  ; 50h OR 01h
//   4479  clc / ret
//   447B  stc / ret
//
// set_video_mode (447D): mode 0Dh (the BIOS clears video memory), CRTC 00h-07h writable,
// page 0 shown and page 1 drawn, the palette registers and the level's 16 DAC colours.
//   447D  push ax / push bx / push cx / push dx / push di / push si / push bp / push es
//         push ds / mov ax, 0B0Fh / mov ds, ax / mov es, ax / mov ax, 000Dh / int 10h
//   4492  mov dx, 3D4h / mov ax, 2411h / out dx, ax
//         mov word [shown_page], 0 / mov word [draw_page], 2000h
//         mov ax, 1002h / mov dx, screen_palette_registers / int 10h
//   44AD  mov bl, [level_number] / xor bh, bh / shl bx, 1 / mov dx, [bx + level_palette_table]
//         mov ax, 1012h / xor bx, bx / mov cx, 16 / int 10h
//   44C3  pop ds / pop es / pop bp / pop si / pop di / pop dx / pop cx / pop bx / pop ax / ret
//
// wait_next_retrace (44CD): returns at the start of a vertical retrace; the monochrome
// adapter's port and bit when `display_adapter` is 0.
//   44CD  push ax / push dx / mov dx, 3DAh / mov ah, 08h
//         cmp byte [cs:display_adapter], 0 / jne 44E1 / mov dx, 3BAh / mov ah, 01h
//   44E1  in al, dx / test al, ah / jnz 44E1                   ; a retrace in progress ends
//   44E6  in al, dx / test al, ah / jz 44E6                    ; the next one begins
//         pop dx / pop ax / ret
//
// flip_pages_and_wait_tick (44FB): the end of every drawn game frame.
//   44FB  cmp byte [frame_wait_exact], 0 / jz 4502             ; both ways on at 4502
//   4502  call flip_pages
//   4505  call wait_next_frame_tick
//   4508  ret
//
// flip_pages (4509): the back page is shown from the next vertical retrace on (the CRTC
// takes the start address there); the pages change roles. The low byte of the start
// address stays 00h from the mode set.
//   4509  push ax / push bx / push dx / push ds / mov ax, 0B0Fh / mov ds, ax
//         mov dx, 3D4h / mov al, 0Ch / mov ah, [draw_page + 1] / out dx, ax
//         mov ax, [draw_page] / xchg ax, [shown_page] / mov [draw_page], ax
//         pop ds / pop dx / pop bx / pop ax / ret
//
// set_write_mode0 (452B): write mode 0, no rotation, replace (the bit mask and set/reset
// are left as the mode set made them).
//   452B  push ax / push dx / mov dx, 3CEh / mov ax, 0005h / out dx, ax
//         mov ax, 0003h / out dx, ax / pop dx / pop ax / ret
//
// set_write_mode1 (453B): write mode 1 (a read loads the four latches, a write stores them:
// one byte access copies four planes) with all planes enabled.
//   453B  push ax / push dx / mov dx, 3CEh / mov ax, 0105h / out dx, ax
//         mov dx, 3C4h / mov ax, 0F02h / out dx, ax / pop dx / pop ax / ret
//
// enable_display (3034) and blank_display (3042): the status read resets the attribute
// flip-flop, so the write is an index: with the palette-address-source bit the picture
// shows, without it a real adapter blanks.
//   3034  push dx / push ax / mov dx, 3DAh / in al, dx / mov dl, 0C0h / mov al, 20h
//         out dx, al / pop ax / pop dx / ret
//   3042  push dx / push ax / mov dx, 3DAh / in al, dx / mov dl, 0C0h / xor al, al
//         out dx, al / pop ax / pop dx / ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/palette_loads.h"
#include "game/graphics/register_saves.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint8_t DAC_TEST_FIRST_COLOUR = 0x40;
constexpr uint16_t DAC_TEST_COUNT = 30;
constexpr uint8_t DAC_VALUE_BITS = 0x3F;
constexpr uint16_t PLANE_TEST_OFFSET = 0x2000;
constexpr uint8_t PLANE_TEST_FIRST = 0x01;
constexpr uint8_t PLANE_TEST_SECOND = 0xA0;
constexpr uint8_t PLANE_TEST_EXPECTED = 0x51;  // A0h rotated right by 1, OR the latched 01h
constexpr int DOS_INTERRUPT = 0x21;
constexpr uint8_t DOS_PRINT_STRING = 0x09;

// Block IPs inside the routines.
constexpr uint16_t DETECT_AFTER_MODE_SET = 0x43E7;
constexpr uint16_t DETECT_AFTER_PLANE_TEST = 0x4416;
constexpr uint16_t DETECT_FAILED = 0x441F;  // the game's bytes: no block
constexpr uint16_t DETECT_PRINT_FAILURE = 0x4434;
constexpr uint16_t DETECT_AFTER_PRINT = 0x443B;
constexpr uint16_t PLANES_AFTER_MODE_SET = 0x4444;
constexpr uint16_t PLANES_PASSED = 0x4479;
constexpr uint16_t PLANES_FAILED = 0x447B;
constexpr uint16_t MODE_AFTER_MODE_SET = 0x4492;
constexpr uint16_t MODE_AFTER_PALETTE_REGISTERS = 0x44AD;
constexpr uint16_t MODE_AFTER_DAC = 0x44C3;
constexpr uint16_t RETRACE_WAIT_END = 0x44E1;
constexpr uint16_t RETRACE_WAIT_START = 0x44E6;
constexpr uint16_t FLIP_CALL = 0x4502;
constexpr uint16_t FLIP_AFTER_FLIP = 0x4505;
constexpr uint16_t FLIP_AFTER_TICK = 0x4508;

// ---- detect_or_set_video ----

// 43D2: a known adapter only gets the mode; else mode 0Dh for the tests.
int block_43d2(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.cs, DISPLAY_ADAPTER), DISPLAY_ADAPTER_UNKNOWN);
  if (!cond(s, CC_E)) {
    s.cycles += 1;
    s.ip = SET_VIDEO_MODE;
    return 1;
  }
  s.cycles += 4;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.ax = VIDEO_SET_MODE_0D;
  int_n(s, VIDEO_INTERRUPT, DETECT_AFTER_MODE_SET);
  return 1;
}

// 43E7: the DAC test, written and read back through the ports; on to the plane test.
int block_43e7(CpuState& s) {
  s.cycles += 6;
  s.dx = VGA_DAC_WRITE_INDEX;
  set_lo(s.ax, DAC_TEST_FIRST_COLOUR);
  out8(s.dx, lo(s.ax));
  s.dx = inc16(s, s.dx);
  s.si = DAC_TEST_VALUES;
  s.cx = DAC_TEST_COUNT;
  do {
    s.cycles += 4;
    lodsb(s);
    set_lo(s.ax, and8(s, lo(s.ax), DAC_VALUE_BITS));
    out8(s.dx, lo(s.ax));
  } while (loop(s));
  s.cycles += 7;
  s.dx = VGA_DAC_READ_INDEX;
  set_lo(s.ax, DAC_TEST_FIRST_COLOUR);
  out8(s.dx, lo(s.ax));
  s.dx = inc16(s, s.dx);
  s.dx = inc16(s, s.dx);
  s.si = DAC_TEST_VALUES;
  set_lo(s.cx, DAC_TEST_COUNT);
  do {
    s.cycles += 6;
    lodsb(s);
    set_lo(s.ax, and8(s, lo(s.ax), DAC_VALUE_BITS));
    set_hi(s.ax, lo(s.ax));
    set_lo(s.ax, in8(s.dx));
    cmp8(s, lo(s.ax), hi(s.ax));
    if (!cond(s, CC_E)) {
      s.ip = DETECT_FAILED;
      return 1;
    }
    s.cycles += 1;
  } while (loop(s));
  s.cycles += 1;
  call_near(s, TEST_EGA_PLANES, DETECT_AFTER_PLANE_TEST);
  return 1;
}

// 4416: back from the plane test.
int block_4416(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_C)) {
    s.ip = DETECT_FAILED;
    return 1;
  }
  s.cycles += 2;
  mem_write_byte(s.cs, DISPLAY_ADAPTER, DISPLAY_ADAPTER_VGA);
  ret_near(s);
  return 1;
}

// 4434: the failure is told through DOS.
int block_4434(CpuState& s) {
  s.cycles += 3;
  s.dx = ADAPTER_ERROR_TEXT;
  set_hi(s.ax, DOS_PRINT_STRING);
  int_n(s, DOS_INTERRUPT, DETECT_AFTER_PRINT);
  return 1;
}

// 443B: the game stops.
int block_443b(CpuState& s) {
  s.cycles += 1;
  s.ip = FATAL_EXIT_HANG;
  return 1;
}

// ---- test_ega_planes ----

int block_443f(CpuState& s) {
  s.cycles += 2;
  s.ax = VIDEO_SET_MODE_0D;
  int_n(s, VIDEO_INTERRUPT, PLANES_AFTER_MODE_SET);
  return 1;
}

// 4444: plane 0 through write mode 0, then the rotate and OR with the latches.
int block_4444(CpuState& s) {
  s.cycles += 14;
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.dx = VGA_SEQUENCER_INDEX;
  s.ax = index_and_value(SEQ_MAP_MASK, PLANE_0);
  out16(s.dx, s.ax);
  s.dx = VGA_GRAPHICS_INDEX;
  s.ax = index_and_value(GC_MODE, WRITE_MODE_0);
  out16(s.dx, s.ax);
  s.ax = index_and_value(GC_READ_MAP_SELECT, READ_PLANE_0);
  out16(s.dx, s.ax);
  s.di = PLANE_TEST_OFFSET;
  mem_write_byte(s.es, s.di, PLANE_TEST_FIRST);
  cmp8(s, mem_read_byte(s.es, s.di), PLANE_TEST_FIRST);
  if (!cond(s, CC_E)) {
    s.ip = PLANES_FAILED;
    return 1;
  }
  s.cycles += 6;
  s.dx = VGA_GRAPHICS_INDEX;
  s.ax = index_and_value(GC_DATA_ROTATE, ROTATE_RIGHT_1_OR);
  out16(s.dx, s.ax);
  mem_write_byte(s.es, s.di, PLANE_TEST_SECOND);
  cmp8(s, mem_read_byte(s.es, s.di), PLANE_TEST_EXPECTED);
  s.ip = cond(s, CC_E) ? PLANES_PASSED : PLANES_FAILED;
  return 1;
}

int block_4479(CpuState& s) {
  s.cycles += 2;
  clc(s);
  ret_near(s);
  return 1;
}

int block_447b(CpuState& s) {
  s.cycles += 2;
  stc(s);
  ret_near(s);
  return 1;
}

// ---- set_video_mode ----

int block_447d(CpuState& s) {
  s.cycles += 14;
  push_nine(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.es = s.ax;
  s.ax = VIDEO_SET_MODE_0D;
  int_n(s, VIDEO_INTERRUPT, MODE_AFTER_MODE_SET);
  return 1;
}

// 4492: CRTC registers writable, page 0 shown, the palette registers.
int block_4492(CpuState& s) {
  s.cycles += 8;
  s.dx = VGA_CRTC_INDEX;
  s.ax = index_and_value(CRTC_VERTICAL_RETRACE_END, RETRACE_END_UNPROTECTED);
  out16(s.dx, s.ax);
  mem_write_word(s.ds, SHOWN_PAGE, PAGE_0);
  mem_write_word(s.ds, DRAW_PAGE, PAGE_1);
  s.ax = VIDEO_SET_PALETTE_REGISTERS;
  s.dx = SCREEN_PALETTE_REGISTERS;
  int_n(s, VIDEO_INTERRUPT, MODE_AFTER_PALETTE_REGISTERS);
  return 1;
}

// 44AD: the level's 16 DAC colours.
int block_44ad(CpuState& s) {
  s.cycles += 8;
  level_palette_to_dx(s);
  bios_load_dac16(s, MODE_AFTER_DAC);
  return 1;
}

int block_44c3(CpuState& s) {
  s.cycles += 10;
  pop_nine(s);
  ret_near(s);
  return 1;
}

// ---- wait_next_retrace ----

int block_44cd(CpuState& s) {
  s.cycles += 6;
  push(s, s.ax);
  push(s, s.dx);
  s.dx = VGA_INPUT_STATUS;
  set_hi(s.ax, STATUS_VERTICAL_RETRACE);
  cmp8(s, mem_read_byte(s.cs, DISPLAY_ADAPTER), DISPLAY_ADAPTER_MONO);
  if (!cond(s, CC_NE)) {
    s.cycles += 2;
    s.dx = MONO_INPUT_STATUS;
    set_hi(s.ax, MONO_STATUS_RETRACE);
  }
  s.ip = RETRACE_WAIT_END;
  return 1;
}

// 44E1: one status read while a retrace may still be on.
int block_44e1(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, in8(s.dx));
  test8(s, lo(s.ax), hi(s.ax));
  s.ip = cond(s, CC_NZ) ? RETRACE_WAIT_END : RETRACE_WAIT_START;
  return 1;
}

// 44E6: one status read until the next retrace begins.
int block_44e6(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, in8(s.dx));
  test8(s, lo(s.ax), hi(s.ax));
  if (cond(s, CC_Z)) {
    s.ip = RETRACE_WAIT_START;
    return 1;
  }
  s.cycles += 3;
  s.dx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- flip_pages_and_wait_tick ----

// 44FB: the comparison decides nothing.
int block_44fb(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, FRAME_WAIT_EXACT), 0);
  s.ip = FLIP_CALL;
  return 1;
}

int block_4502(CpuState& s) {
  s.cycles += 1;
  call_near(s, FLIP_PAGES, FLIP_AFTER_FLIP);
  return 1;
}

int block_4505(CpuState& s) {
  s.cycles += 1;
  call_near(s, WAIT_NEXT_FRAME_TICK, FLIP_AFTER_TICK);
  return 1;
}

int block_4508(CpuState& s) {
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// ---- flip_pages ----

int block_4509(CpuState& s) {
  s.cycles += 18;
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.dx);
  push(s, s.ds);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.dx = VGA_CRTC_INDEX;
  set_lo(s.ax, CRTC_START_ADDRESS_HIGH);
  set_hi(s.ax, mem_read_byte(s.ds, DRAW_PAGE + 1));
  out16(s.dx, s.ax);
  s.ax = mem_read_word(s.ds, DRAW_PAGE);
  const uint16_t shown = mem_read_word(s.ds, SHOWN_PAGE);
  mem_write_word(s.ds, SHOWN_PAGE, s.ax);
  s.ax = shown;
  mem_write_word(s.ds, DRAW_PAGE, s.ax);
  s.ds = pop(s);
  s.dx = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- the write modes ----

int block_452b(CpuState& s) {
  s.cycles += 10;
  push(s, s.ax);
  push(s, s.dx);
  s.dx = VGA_GRAPHICS_INDEX;
  s.ax = index_and_value(GC_MODE, WRITE_MODE_0);
  out16(s.dx, s.ax);
  s.ax = index_and_value(GC_DATA_ROTATE, ROTATE_NONE_REPLACE);
  out16(s.dx, s.ax);
  s.dx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

int block_453b(CpuState& s) {
  s.cycles += 11;
  push(s, s.ax);
  push(s, s.dx);
  s.dx = VGA_GRAPHICS_INDEX;
  s.ax = index_and_value(GC_MODE, WRITE_MODE_1);
  out16(s.dx, s.ax);
  s.dx = VGA_SEQUENCER_INDEX;
  s.ax = index_and_value(SEQ_MAP_MASK, ALL_PLANES);
  out16(s.dx, s.ax);
  s.dx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

// ---- the attribute switches ----

// The status read resets the flip-flop; the attribute index byte in AL follows.
void write_attribute_index(CpuState& s) {
  out8(s.dx, lo(s.ax));
  s.ax = pop(s);
  s.dx = pop(s);
  ret_near(s);
}

int block_3034(CpuState& s) {
  s.cycles += 10;
  push(s, s.dx);
  push(s, s.ax);
  s.dx = VGA_INPUT_STATUS;
  set_lo(s.ax, in8(s.dx));
  set_lo(s.dx, uint8_t(VGA_ATTRIBUTE));
  set_lo(s.ax, ATTRIBUTE_PALETTE_SOURCE);
  write_attribute_index(s);
  return 1;
}

int block_3042(CpuState& s) {
  s.cycles += 10;
  push(s, s.dx);
  push(s, s.ax);
  s.dx = VGA_INPUT_STATUS;
  set_lo(s.ax, in8(s.dx));
  set_lo(s.dx, uint8_t(VGA_ATTRIBUTE));
  set_lo(s.ax, xor8(s, lo(s.ax), lo(s.ax)));
  write_attribute_index(s);
  return 1;
}

const BlockListEntry video_layer_blocks[] = {
    {ENABLE_DISPLAY, 10, block_3034},
    {BLANK_DISPLAY, 10, block_3042},
    {DETECT_OR_SET_VIDEO, 7, block_43d2},
    {DETECT_AFTER_MODE_SET, 25, block_43e7},
    {DETECT_AFTER_PLANE_TEST, 3, block_4416},
    {DETECT_PRINT_FAILURE, 3, block_4434},
    {DETECT_AFTER_PRINT, 1, block_443b},
    {TEST_EGA_PLANES, 2, block_443f},
    {PLANES_AFTER_MODE_SET, 20, block_4444},
    {PLANES_PASSED, 2, block_4479},
    {PLANES_FAILED, 2, block_447b},
    {SET_VIDEO_MODE, 14, block_447d},
    {MODE_AFTER_MODE_SET, 8, block_4492},
    {MODE_AFTER_PALETTE_REGISTERS, 8, block_44ad},
    {MODE_AFTER_DAC, 10, block_44c3},
    {WAIT_NEXT_RETRACE, 8, block_44cd},
    {RETRACE_WAIT_END, 3, block_44e1},
    {RETRACE_WAIT_START, 6, block_44e6},
    {FLIP_PAGES_AND_WAIT_TICK, 2, block_44fb},
    {FLIP_CALL, 1, block_4502},
    {FLIP_AFTER_FLIP, 1, block_4505},
    {FLIP_AFTER_TICK, 1, block_4508},
    {FLIP_PAGES, 18, block_4509},
    {SET_WRITE_MODE0, 10, block_452b},
    {SET_WRITE_MODE1, 11, block_453b},
};

}  // namespace

extern const BlockList video_layer_block_list =
    make_block_list("graphics/video_layer", video_layer_blocks);
