// The sprite renderer: draw_objects draws the 116 slots of the display list
// `sprite_objects` into the back page, from the last slot to the first (a lower slot lies
// on top), clipped to the play area (320 x 176), mirrored through the bit-reverse table.
//
// Each sprite is a mask plane (bit set: opaque) and four colour planes. It is drawn with
// one mask pass, which clears its opaque pixels in all four planes at once (write mode 0,
// AND with the latches, the complement of the mask written), and up to four colour passes
// that OR its planes in, one map mask each. The pixel shift is the graphics controller's
// data rotation: the processor only splits each source byte into the part that stays in
// this destination byte (K, the high 8 - s bits) and the part that carries into the next
// (C, the low s bits). Every video byte written is read just before (XCHG), so the latches
// hold what lies there. Blinking sprites are drawn as a colour-0 silhouette (the mask pass
// only) on three frames of four; a flash request draws the opaque pixels in colour 15.
//
// Registers: the slot code works on DS = 0B0Fh, BX = the slot's record; the drawing on
// DS:SI = the sprite's data, ES:DI = A000h:the back page. The straight loops keep K and C
// in BL and BH and count rows in DH; the mirrored loops look bytes up in the bit-reverse
// table (CS: XLAT with BX), keep K and C in DL and DH and count rows in `sprite_rows_left`.
// Each row is one block call (a sprite row of every pass is a pass of its loop).
//
// draw_objects (26FA): every register kept; DF clear on entry and on return.
//   26FA  push ax / push bx / push cx / push dx / push di / push si / push ds / push es
//         push bp / mov ax, 0B0Fh / mov ds, ax / inc word [frame_counter]
//         mov bx, sprite_objects + 115 * 18
//   270F  mov [current_sprite_record], bx / cmp word [bx + 4], 0FFFFh / jne 271C
//   2719  jmp next_slot                                          ; "skip" below
//   271C  xor ax, ax / mov [cs:sprite_clipped], al / mov [cs:sprite_left_cut], al
//         mov [cs:sprite_right_cut], al / mov [cs:sprite_right_clip_flag], al
//         mov [cs:sprite_plane_skip], ax / and byte [bx + 5], 0DFh     ; not drawn (yet)
//         mov al, [bx + 5] / rol al, 1 / rcl byte [cs:sprite_mirror_bits], 1
//         mov ah, 1                                               ; mode: normal
//         mov al, [bx + 17] / or al, al / jz flash / dec al / mov [bx + 17], al / jz flash
//         test byte [frame_counter], 3 / jz flash / xor ah, ah / jmp mode   ; silhouette
//   flash: test byte [bx + 5], 40h / jz mode / mov ah, 10h
//   mode: mov [cs:sprite_draw_mode], ah
//         mov si, [bx + 4] / and si, 1FFFh / shl si, 1
//         mov cx, [si + sprite_size_table] / mov dx, [si + sprite_hotspot_table]
//         test byte [bx + 5], 80h / jz straight / mov al, cl / sub al, dl / mov dl, al
//   straight: mov al, dl / cbw / mov di, ax / mov ax, [bx] / sub ax, di      ; left
//         cmp si, 2 * 135h / jne world
//         mov [cs:sprite_left], ax / mov al, dh / cbw / add ax, [bx + 2] / jmp bottom
//   world: mov di, [camera_x] / shl di, 1 (4 times) / sub ax, di / mov [cs:sprite_left], ax
//         cmp ax, 320 / jge skip / mov di, ax / mov al, cl / xor ah, ah / add ax, di / js skip
//         mov al, dh / cbw / add ax, [bx + 2] / add ax, [shake_offset]
//         mov di, [camera_y] / shl di, 1 (4 times) / sub ax, di
//         mov dl, [fine_scroll_y] / xor dh, dh / sub ax, dx / or ax, ax / jle skip
//   bottom: mov [sprite_bottom], ax
//         mov [cs:sprite_visible_rows], ch / mov [cs:sprite_rows_left], ch
//         mov dl, ch / xor dh, dh / sub ax, dx / cmp ax, 176 / jge skip        ; top
//         mov [cs:sprite_top], ax
//         mov dl, cl / mov cl, [cs:pixel_shift] / shr dl, cl                   ; row bytes
//         mov [cs:sprite_row_bytes], dl / mov [cs:sprite_visible_bytes], dl
//         xor cx, cx / or ax, ax / jns top_in
//         neg ax / sub [cs:sprite_visible_rows], al / mul dl / mov cx, ax
//         mov [cs:sprite_plane_skip], ax / xor ax, ax
//   top_in: mul byte [row_stride] / add ax, [draw_page] / mov [cs:sprite_dest_offset], ax
//         mov ax, [si + sprite_data_segment_table] / mov [cs:sprite_src_segment], ax
//         mov ax, [si + sprite_data_offset_table] / add ax, cx
//         mov [cs:sprite_src_offset], ax
//         mov ax, [sprite_bottom] / sub ax, 176 / jle bottom_in
//         sub [cs:sprite_visible_rows], al / mul dl / add [cs:sprite_plane_skip], ax
//   bottom_in: mov ax, [cs:sprite_left] / mov cl, [cs:pixel_shift] / sar ax, cl
//         jns left_in
//         add [cs:sprite_visible_bytes], al / neg al / mov [cs:sprite_left_cut], al
//         mov byte [cs:sprite_clipped], 1 / jmp mark
//   left_in: add [cs:sprite_dest_offset], ax / add al, dl / sub al, 40 / jl mark
//         sub [cs:sprite_visible_bytes], al / mov [cs:sprite_right_cut], al
//         mov byte [cs:sprite_clipped], 1 / mov byte [cs:sprite_right_clip_flag], 0FFh
//   mark: or byte [bx + 5], 20h / and byte [bx + 5], 0BFh / call set_write_mode0
//   2808  xor cx, cx / mov ax, 0A000h / mov es, ax
//         mov dx, 3C4h / mov ax, 0F02h / out dx, ax                 ; all planes
//         mov cl, [cs:sprite_left] / and cl, 7                       ; s
//         mov ah, cl / or ah, 08h / mov al, 03h / mov dx, 3CEh / out dx, ax   ; rotate, AND
//         mov bl, 0FFh / shl bl, cl / mov bh, bl / not bh             ; K, C
//         lds si, [cs:sprite_src_offset]
//         or cl, [cs:sprite_clipped] / jnz shifted
//         test byte [cs:sprite_mirror_bits], 1 / jnz aligned_mirrored / jmp aligned
//   shifted: test byte [cs:sprite_mirror_bits], 1 / jnz shifted_mirrored
//
// Each of the four drawings (shifted 2858, shifted mirrored 2980, aligned 2B00, aligned
// mirrored 2BB0) starts alike; the mask pass is left out for a flash that is not cut:
//         cmp byte [cs:sprite_draw_mode], 10h / jne mask / cmp byte [cs:sprite_clipped], 0
//         je after_mask
//   mask: mov di, [cs:sprite_dest_offset]
//         straight: mov dh, [cs:sprite_visible_rows]
//         mirrored: mov dx, bx / mov bx, bit_reverse_table / std
//                   mov al, [cs:sprite_visible_rows] / mov [cs:sprite_rows_left], al
//
// One row, shifted (mask_row 2869, colour_row 2914); the mask pass writes the complement:
//   row:  xor ah, ah / mov cl, [cs:sprite_left_cut] / jcxz seeded
//         dec cx / add si, cx / lodsb / and al, bh / mov ah, al       ; carry seeded
//   seeded: mov cl, [cs:sprite_visible_bytes] / jcxz spill
//   byte: lodsb / mov dl, al / and dl, bh / and al, bl / or al, ah / mov ah, dl
//         (not al) / xchg al, [es:di] / inc di / loop byte
//   spill: mov al, ah / (not al) / cmp byte [cs:sprite_clipped], 0 / je spill_write
//         or al, [cs:sprite_right_clip_flag]        ; colour passes: and al, [...]
//   spill_write: xchg al, [es:di]
//         mov cl, [cs:sprite_right_cut] / add si, cx
//         mov cl, [cs:sprite_visible_bytes] / sub di, cx / add di, 40 / dec dh / jnz row
// Shifted mirrored (mask_row 2997, colour_row 2A79):
//   row:  xor cx, cx / mov cl, [cs:sprite_row_bytes] / add si, cx / dec si   ; last byte
//         xor ah, ah / mov cl, [cs:sprite_left_cut] / jcxz seeded
//         dec cx / sub si, cx / lodsb / cs xlat / and al, dh / mov ah, al
//   seeded: mov cl, [cs:sprite_visible_bytes] / jcxz spill
//   byte: lodsb / cs xlat / mov ch, al / and ch, dh / and al, dl / or al, ah / mov ah, ch
//         (not al) / xchg al, [es:di] / inc di / dec cl / jnz byte
//   spill: as above, then xor cx, cx / mov cl, [cs:sprite_right_cut] / sub si, cx
//         mov cl, [cs:sprite_row_bytes] / add si, cx / inc si                ; next row
//         mov cl, [cs:sprite_visible_bytes] / sub di, cx / add di, 40
//         dec byte [cs:sprite_rows_left] / jnz row
// Aligned (mask_row 2B11, colour_row 2B7C):
//   row:  mov cl, [cs:sprite_visible_bytes] / jcxz done
//   byte: lodsb / (not al) / xchg al, [es:di] / inc di / loop byte
//   done: mov cl, [cs:sprite_visible_bytes] / sub di, cx / add di, 40 / dec dh / jnz row
// Aligned mirrored (mask_row 2BC7, colour_row 2C64):
//   row:  xor cx, cx / mov cl, [cs:sprite_row_bytes] / add si, cx / dec si
//         mov cl, [cs:sprite_visible_bytes] / jcxz done
//   byte: lodsb / cs xlat / (not al) / xchg al, [es:di] / inc di / loop byte
//   done: mov cl, [cs:sprite_row_bytes] / add si, cx / inc si
//         mov cl, [cs:sprite_visible_bytes] / sub di, cx / add di, 40
//         dec byte [cs:sprite_rows_left] / jnz row
// After the mask pass (28C2, 2A0B, 2B2F, 2BF6); the aligned straight drawing leaves the NOT
// out (its flag is never read):
//         mov ah, [cs:sprite_left] / and ah, 7 / or ah, 10h / mov al, 03h / mov dx, 3CEh
//         out dx, ax                                                ; rotate, OR
//         mov dx, 3C4h / mov al, 02h / out dx, al / not byte [cs:sprite_right_clip_flag]
//         mov al, [cs:sprite_draw_mode] / or al, al / jnz colours / jmp next_slot
//   colours: mov byte [cs:sprite_plane_mask], 1 / cmp al, 10h / jne colour_pass
//         sub si, [cs:sprite_plane_skip] / cmp byte [cs:sprite_clipped], 0 / jne colour_pass
//         mov byte [cs:sprite_plane_mask], 0Fh
// A colour pass (28F6, 2A3F, 2B5E, 2C2A):
//   colour_pass: add si, [cs:sprite_plane_skip] / mov al, [cs:sprite_plane_mask]
//         cmp byte [cs:sprite_draw_mode], 10h / jne set / mov al, 0Fh
//   set:  mov dx, 3C5h / out dx, al / mov di, [cs:sprite_dest_offset]
//         straight: mov dh, [cs:sprite_visible_rows]
//         mirrored: mov cl, [cs:sprite_left] / and cl, 7 / mov dl, 0FFh / shl dl, cl
//                   mov dh, dl / not dh / mov bx, bit_reverse_table / std
//                   mov al, [cs:sprite_visible_rows] / mov [cs:sprite_rows_left], al
// and after its last row:
//         shl byte [cs:sprite_plane_mask], 1 / cmp byte [cs:sprite_plane_mask], 10h
//         jb colour_pass / jmp next_slot
//
//   2DD6  next_slot: cld / mov ax, 0B0Fh / mov ds, ax / mov bx, [current_sprite_record]
//         sub bx, 18 / cmp bx, sprite_objects / jb finished / jmp 270F
//   finished: pop bp / pop es / pop ds / pop si / pop di / pop dx / pop cx / pop bx
//         pop ax / ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/register_keep.h"
#include "game/graphics/sprite_data.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"

namespace {

constexpr uint16_t LAST_SPRITE_OBJECT =
    SPRITE_OBJECTS + SPRITE_OBJECT_SIZE * (SPRITE_OBJECT_COUNT - 1);  // 5720h
constexpr uint16_t SPRITE_WORD_HIGH = SPRITE_OBJECT_SPRITE_WORD + 1;  // the byte of bits 8-15
constexpr uint8_t HIGH_DRAWN = SPRITE_WORD_DRAWN >> 8;                // 20h
constexpr uint8_t HIGH_FLASH = SPRITE_WORD_FLASH >> 8;                // 40h
constexpr uint8_t HIGH_MIRRORED = SPRITE_WORD_MIRRORED >> 8;          // 80h
constexpr uint8_t BLINK_PHASE_BITS = 3;   // frame_counter & 3 = 0: a blinking sprite shows
constexpr uint8_t PIXEL_IN_BYTE = 7;      // x & 7: the rotate count
constexpr uint8_t GC_OPERATION_AND = 0x08;
constexpr uint8_t GC_OPERATION_OR = 0x10;
constexpr uint8_t MIRRORED_BIT = 0x01;    // `sprite_mirror_bits` bit 0: this slot's bit 15

// Block IPs inside draw_objects.
constexpr uint16_t SLOT_EXAMINE = 0x270F;
constexpr uint16_t DRAW_AFTER_MODE0 = 0x2808;
constexpr uint16_t NEXT_SLOT = 0x2DD6;

// The four drawings: shifted or byte-aligned and uncut, straight or mirrored.
enum SpriteDrawing { SHIFTED_STRAIGHT, SHIFTED_MIRRORED, ALIGNED_STRAIGHT, ALIGNED_MIRRORED };

struct DrawingIps {
  uint16_t mask_row = 0;
  uint16_t after_mask = 0;
  uint16_t colour_pass = 0;
  uint16_t colour_row = 0;
};
const DrawingIps DRAWING_IPS[] = {
    {0x2869, 0x28C2, 0x28F6, 0x2914},  // shifted
    {0x2997, 0x2A0B, 0x2A3F, 0x2A79},  // shifted mirrored
    {0x2B11, 0x2B2F, 0x2B5E, 0x2B7C},  // aligned
    {0x2BC7, 0x2BF6, 0x2C2A, 0x2C64},  // aligned mirrored
};

constexpr int is_mirrored(SpriteDrawing d) { return d == SHIFTED_MIRRORED || d == ALIGNED_MIRRORED; }
constexpr int is_shifted(SpriteDrawing d) { return d == SHIFTED_STRAIGHT || d == SHIFTED_MIRRORED; }

uint16_t record_field(const CpuState& s, uint16_t field) { return uint16_t(s.bx + field); }

uint8_t cs_byte(const CpuState& s, uint16_t offset) { return mem_read_byte(s.cs, offset); }
void set_cs_byte(const CpuState& s, uint16_t offset, uint8_t value) {
  mem_write_byte(s.cs, offset, value);
}
uint16_t cs_word(const CpuState& s, uint16_t offset) { return mem_read_word(s.cs, offset); }
void set_cs_word(const CpuState& s, uint16_t offset, uint16_t value) {
  mem_write_word(s.cs, offset, value);
}

// xchg al, [es:di]: the read loads the latches, the write goes through the rotation and
// the logical function.
void exchange_video_byte(CpuState& s) {
  const uint8_t old = mem_read_byte(s.es, s.di);
  mem_write_byte(s.es, s.di, lo(s.ax));
  set_lo(s.ax, old);
}

// cs xlat: AL := [CS:BX + AL].
void translate(CpuState& s) { set_lo(s.ax, mem_read_byte(s.cs, uint16_t(s.bx + lo(s.ax)))); }

// shl reg, 1 four times: tiles to pixels.
uint16_t tiles_to_pixels(CpuState& s, uint16_t value) {
  for (int i = 0; i < 4; ++i) value = shl16(s, value, 1);
  return value;
}

int skip_slot(CpuState& s) {
  s.cycles += 1;
  s.ip = NEXT_SLOT;
  return 1;
}

// ---- the slot loop ----

// 26FA: the entry; declines when the game's entry byte was changed.
int block_26fa(CpuState& s) {
  if (!code_byte_is(DRAW_OBJECTS_GUARD, DRAW_OBJECTS_ENTRY_BYTE)) return 0;
  s.cycles += 13;
  push_nine_bp_last(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  mem_write_word(s.ds, FRAME_COUNTER, inc16(s, mem_read_word(s.ds, FRAME_COUNTER)));
  s.bx = LAST_SPRITE_OBJECT;
  s.ip = SLOT_EXAMINE;
  return 1;
}

// 270F: one slot: free slots and sprites off the play area go to the next slot; a visible
// one gets its place, its cuts and its source, and the drawing starts.
int block_270f(CpuState& s) {
  s.cycles += 3;
  mem_write_word(s.ds, CURRENT_SPRITE_RECORD, s.bx);
  cmp16(s, mem_read_word(s.ds, record_field(s, SPRITE_OBJECT_SPRITE_WORD)), SPRITE_WORD_FREE);
  if (!cond(s, CC_NE)) return skip_slot(s);

  // Cuts cleared, not drawn yet, the mirror bit shifted in, mode normal.
  s.cycles += 11;
  s.ax = xor16(s, s.ax, s.ax);
  set_cs_byte(s, SPRITE_CLIPPED, lo(s.ax));
  set_cs_byte(s, SPRITE_LEFT_CUT, lo(s.ax));
  set_cs_byte(s, SPRITE_RIGHT_CUT, lo(s.ax));
  set_cs_byte(s, SPRITE_RIGHT_CLIP_FLAG, lo(s.ax));
  set_cs_word(s, SPRITE_PLANE_SKIP, s.ax);
  const uint16_t high = record_field(s, SPRITE_WORD_HIGH);
  mem_write_byte(s.ds, high, and8(s, mem_read_byte(s.ds, high), uint8_t(~HIGH_DRAWN)));
  set_lo(s.ax, mem_read_byte(s.ds, high));
  set_lo(s.ax, rol8(s, lo(s.ax), 1));
  set_cs_byte(s, SPRITE_MIRROR_BITS, rcl8(s, cs_byte(s, SPRITE_MIRROR_BITS), 1));
  set_hi(s.ax, SPRITE_MODE_NORMAL);

  // Blink and flash.
  const uint16_t blink = record_field(s, SPRITE_OBJECT_BLINK);
  s.cycles += 3;
  set_lo(s.ax, mem_read_byte(s.ds, blink));
  set_lo(s.ax, or8(s, lo(s.ax), lo(s.ax)));
  int look_at_flash = cond(s, CC_Z);
  if (!look_at_flash) {
    s.cycles += 3;
    set_lo(s.ax, dec8(s, lo(s.ax)));
    mem_write_byte(s.ds, blink, lo(s.ax));
    look_at_flash = cond(s, CC_Z);
    if (!look_at_flash) {
      s.cycles += 2;
      test8(s, mem_read_byte(s.ds, FRAME_COUNTER), BLINK_PHASE_BITS);
      look_at_flash = cond(s, CC_Z);
      if (!look_at_flash) {
        s.cycles += 2;
        set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
      }
    }
  }
  if (look_at_flash) {
    s.cycles += 2;
    test8(s, mem_read_byte(s.ds, high), HIGH_FLASH);
    if (!cond(s, CC_Z)) {
      s.cycles += 1;
      set_hi(s.ax, SPRITE_MODE_FLASH);
    }
  }
  s.cycles += 1;
  set_cs_byte(s, SPRITE_DRAW_MODE, hi(s.ax));

  // Size and hotspot; a mirrored sprite's x hotspot counts from its right edge.
  s.cycles += 7;
  s.si = mem_read_word(s.ds, record_field(s, SPRITE_OBJECT_SPRITE_WORD));
  s.si = and16(s, s.si, SPRITE_WORD_NUMBER);
  s.si = shl16(s, s.si, 1);
  s.cx = mem_read_word(s.ds, uint16_t(s.si + SPRITE_SIZE_TABLE));
  s.dx = mem_read_word(s.ds, uint16_t(s.si + SPRITE_HOTSPOT_TABLE));
  test8(s, mem_read_byte(s.ds, high), HIGH_MIRRORED);
  if (!cond(s, CC_Z)) {
    s.cycles += 3;
    set_lo(s.ax, lo(s.cx));
    set_lo(s.ax, sub8(s, lo(s.ax), lo(s.dx)));
    set_lo(s.dx, lo(s.ax));
  }
  s.cycles += 7;
  set_lo(s.ax, lo(s.dx));
  cbw(s);
  s.di = s.ax;
  s.ax = mem_read_word(s.ds, record_field(s, SPRITE_OBJECT_X));
  s.ax = sub16(s, s.ax, s.di);
  cmp16(s, s.si, uint16_t(2 * BOSS_BAR_SPRITE));
  if (!cond(s, CC_NE)) {
    // The boss health bar: screen coordinates, no tests.
    s.cycles += 5;
    set_cs_word(s, SPRITE_LEFT, s.ax);
    set_lo(s.ax, hi(s.dx));
    cbw(s);
    s.ax = add16(s, s.ax, mem_read_word(s.ds, record_field(s, SPRITE_OBJECT_Y)));
  } else {
    s.cycles += 9;
    s.di = mem_read_word(s.ds, CAMERA_X);
    s.di = tiles_to_pixels(s, s.di);
    s.ax = sub16(s, s.ax, s.di);
    set_cs_word(s, SPRITE_LEFT, s.ax);
    cmp16(s, s.ax, PLAY_AREA_WIDTH);
    if (cond(s, CC_GE)) return skip_slot(s);
    s.cycles += 5;
    s.di = s.ax;
    set_lo(s.ax, lo(s.cx));
    set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
    s.ax = add16(s, s.ax, s.di);
    if (cond(s, CC_S)) return skip_slot(s);
    s.cycles += 15;
    set_lo(s.ax, hi(s.dx));
    cbw(s);
    s.ax = add16(s, s.ax, mem_read_word(s.ds, record_field(s, SPRITE_OBJECT_Y)));
    s.ax = add16(s, s.ax, mem_read_word(s.ds, SHAKE_OFFSET));
    s.di = mem_read_word(s.ds, CAMERA_Y);
    s.di = tiles_to_pixels(s, s.di);
    s.ax = sub16(s, s.ax, s.di);
    set_lo(s.dx, mem_read_byte(s.ds, FINE_SCROLL_Y));
    set_hi(s.dx, xor8(s, hi(s.dx), hi(s.dx)));
    s.ax = sub16(s, s.ax, s.dx);
    s.ax = or16(s, s.ax, s.ax);
    if (cond(s, CC_LE)) return skip_slot(s);
  }

  // bottom: the rows, the top line, the bytes a row.
  s.cycles += 8;
  mem_write_word(s.ds, SPRITE_BOTTOM, s.ax);
  set_cs_byte(s, SPRITE_VISIBLE_ROWS, hi(s.cx));
  set_cs_byte(s, SPRITE_ROWS_LEFT, hi(s.cx));
  set_lo(s.dx, hi(s.cx));
  set_hi(s.dx, xor8(s, hi(s.dx), hi(s.dx)));
  s.ax = sub16(s, s.ax, s.dx);
  cmp16(s, s.ax, PLAY_AREA_LINES);
  if (cond(s, CC_GE)) return skip_slot(s);
  s.cycles += 9;
  set_cs_word(s, SPRITE_TOP, s.ax);
  set_lo(s.dx, lo(s.cx));
  set_lo(s.cx, cs_byte(s, PIXEL_SHIFT));
  set_lo(s.dx, shr8(s, lo(s.dx), lo(s.cx)));
  set_cs_byte(s, SPRITE_ROW_BYTES, lo(s.dx));
  set_cs_byte(s, SPRITE_VISIBLE_BYTES, lo(s.dx));
  s.cx = xor16(s, s.cx, s.cx);
  s.ax = or16(s, s.ax, s.ax);
  if (!cond(s, CC_NS)) {
    // Cut at the top: the first drawn row is row -top, on line 0.
    s.cycles += 6;
    s.ax = neg16(s, s.ax);
    set_cs_byte(s, SPRITE_VISIBLE_ROWS, sub8(s, cs_byte(s, SPRITE_VISIBLE_ROWS), lo(s.ax)));
    mul8(s, lo(s.dx));
    s.cx = s.ax;
    set_cs_word(s, SPRITE_PLANE_SKIP, s.ax);
    s.ax = xor16(s, s.ax, s.ax);
  }
  s.cycles += 11;
  mul8(s, mem_read_byte(s.ds, ROW_STRIDE));
  s.ax = add16(s, s.ax, mem_read_word(s.ds, DRAW_PAGE));
  set_cs_word(s, SPRITE_DEST_OFFSET, s.ax);
  s.ax = mem_read_word(s.ds, uint16_t(s.si + SPRITE_DATA_SEGMENT_TABLE));
  set_cs_word(s, SPRITE_SRC_SEGMENT, s.ax);
  s.ax = mem_read_word(s.ds, uint16_t(s.si + SPRITE_DATA_OFFSET_TABLE));
  s.ax = add16(s, s.ax, s.cx);
  set_cs_word(s, SPRITE_SRC_OFFSET, s.ax);
  s.ax = mem_read_word(s.ds, SPRITE_BOTTOM);
  s.ax = sub16(s, s.ax, PLAY_AREA_LINES);
  if (!cond(s, CC_LE)) {
    // Cut at the bottom.
    s.cycles += 3;
    set_cs_byte(s, SPRITE_VISIBLE_ROWS, sub8(s, cs_byte(s, SPRITE_VISIBLE_ROWS), lo(s.ax)));
    mul8(s, lo(s.dx));
    set_cs_word(s, SPRITE_PLANE_SKIP, add16(s, cs_word(s, SPRITE_PLANE_SKIP), s.ax));
  }

  // Left and right edges, in whole bytes.
  s.cycles += 4;
  s.ax = cs_word(s, SPRITE_LEFT);
  set_lo(s.cx, cs_byte(s, PIXEL_SHIFT));
  s.ax = sar16(s, s.ax, lo(s.cx));
  if (!cond(s, CC_NS)) {
    s.cycles += 5;
    set_cs_byte(s, SPRITE_VISIBLE_BYTES, add8(s, cs_byte(s, SPRITE_VISIBLE_BYTES), lo(s.ax)));
    set_lo(s.ax, neg8(s, lo(s.ax)));
    set_cs_byte(s, SPRITE_LEFT_CUT, lo(s.ax));
    set_cs_byte(s, SPRITE_CLIPPED, 1);
  } else {
    s.cycles += 4;
    set_cs_word(s, SPRITE_DEST_OFFSET, add16(s, cs_word(s, SPRITE_DEST_OFFSET), s.ax));
    set_lo(s.ax, add8(s, lo(s.ax), lo(s.dx)));
    set_lo(s.ax, sub8(s, lo(s.ax), BYTES_PER_LINE));
    if (!cond(s, CC_L)) {
      s.cycles += 4;
      set_cs_byte(s, SPRITE_VISIBLE_BYTES, sub8(s, cs_byte(s, SPRITE_VISIBLE_BYTES), lo(s.ax)));
      set_cs_byte(s, SPRITE_RIGHT_CUT, lo(s.ax));
      set_cs_byte(s, SPRITE_CLIPPED, 1);
      set_cs_byte(s, SPRITE_RIGHT_CLIP_FLAG, 0xFF);
    }
  }

  // mark: drawn this frame, the flash request used up.
  s.cycles += 3;
  mem_write_byte(s.ds, high, or8(s, mem_read_byte(s.ds, high), HIGH_DRAWN));
  mem_write_byte(s.ds, high, and8(s, mem_read_byte(s.ds, high), uint8_t(~HIGH_FLASH)));
  call_near(s, SET_WRITE_MODE0, DRAW_AFTER_MODE0);
  return 1;
}

// ---- the drawing ----

// The start of a drawing (after the choice in 2808): the mask pass unless the sprite
// flashes uncut; its rows from the destination's first byte.
void start_drawing(CpuState& s, SpriteDrawing d) {
  const DrawingIps& ips = DRAWING_IPS[d];
  s.cycles += 2;
  cmp8(s, cs_byte(s, SPRITE_DRAW_MODE), SPRITE_MODE_FLASH);
  if (!cond(s, CC_NE)) {
    s.cycles += 2;
    cmp8(s, cs_byte(s, SPRITE_CLIPPED), 0);
    if (cond(s, CC_E)) {
      s.ip = ips.after_mask;
      return;
    }
  }
  s.cycles += 1;
  s.di = cs_word(s, SPRITE_DEST_OFFSET);
  if (is_mirrored(d)) {
    s.cycles += 5;
    s.dx = s.bx;
    s.bx = BIT_REVERSE_TABLE;
    std_(s);
    set_lo(s.ax, cs_byte(s, SPRITE_VISIBLE_ROWS));
    set_cs_byte(s, SPRITE_ROWS_LEFT, lo(s.ax));
  } else {
    s.cycles += 1;
    set_hi(s.dx, cs_byte(s, SPRITE_VISIBLE_ROWS));
  }
  s.ip = ips.mask_row;
}

// 2808: back from set_write_mode0: all planes, rotate by s and AND; K and C; the source;
// then the drawing that fits.
int block_2808(CpuState& s) {
  s.cycles += 20;
  s.cx = xor16(s, s.cx, s.cx);
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.dx = VGA_SEQUENCER_INDEX;
  s.ax = index_and_value(SEQ_MAP_MASK, ALL_PLANES);
  out16(s.dx, s.ax);
  set_lo(s.cx, cs_byte(s, SPRITE_LEFT));
  set_lo(s.cx, and8(s, lo(s.cx), PIXEL_IN_BYTE));
  set_hi(s.ax, lo(s.cx));
  set_hi(s.ax, or8(s, hi(s.ax), GC_OPERATION_AND));
  set_lo(s.ax, GC_DATA_ROTATE);
  s.dx = VGA_GRAPHICS_INDEX;
  out16(s.dx, s.ax);
  set_lo(s.bx, 0xFF);
  set_lo(s.bx, shl8(s, lo(s.bx), lo(s.cx)));
  set_hi(s.bx, lo(s.bx));
  set_hi(s.bx, not8(hi(s.bx)));
  s.si = cs_word(s, SPRITE_SRC_OFFSET);
  s.ds = cs_word(s, SPRITE_SRC_SEGMENT);
  set_lo(s.cx, or8(s, lo(s.cx), cs_byte(s, SPRITE_CLIPPED)));
  SpriteDrawing d;
  if (!cond(s, CC_NZ)) {
    s.cycles += 2;
    test8(s, cs_byte(s, SPRITE_MIRROR_BITS), MIRRORED_BIT);
    if (!cond(s, CC_Z)) {
      d = ALIGNED_MIRRORED;
    } else {
      s.cycles += 1;
      d = ALIGNED_STRAIGHT;
    }
  } else {
    s.cycles += 2;
    test8(s, cs_byte(s, SPRITE_MIRROR_BITS), MIRRORED_BIT);
    d = cond(s, CC_NZ) ? SHIFTED_MIRRORED : SHIFTED_STRAIGHT;
  }
  start_drawing(s, d);
  return 1;
}

// The row's spill byte: the carry, which a right cut turns into a byte that changes
// nothing (FFh under AND, 00h under OR).
void write_spill(CpuState& s, int mask_pass) {
  s.cycles += 1;
  set_lo(s.ax, hi(s.ax));
  if (mask_pass) {
    s.cycles += 1;
    set_lo(s.ax, not8(lo(s.ax)));
  }
  s.cycles += 2;
  cmp8(s, cs_byte(s, SPRITE_CLIPPED), 0);
  if (!cond(s, CC_E)) {
    s.cycles += 1;
    const uint8_t flag = cs_byte(s, SPRITE_RIGHT_CLIP_FLAG);
    set_lo(s.ax, mask_pass ? or8(s, lo(s.ax), flag) : and8(s, lo(s.ax), flag));
  }
  s.cycles += 1;
  exchange_video_byte(s);
}

// One byte of a shifted row: AL the source byte (bit-reversed when mirrored); `keep` and
// `carry_part` the registers holding K and C; AH the carry.
void shifted_byte(CpuState& s, uint8_t keep, uint8_t carry_part, int mask_pass) {
  s.cycles += 5;
  const uint8_t next_carry = and8(s, lo(s.ax), carry_part);  // mov dl, al / and dl, bh
  set_lo(s.ax, and8(s, lo(s.ax), keep));
  set_lo(s.ax, or8(s, lo(s.ax), hi(s.ax)));
  set_hi(s.ax, next_carry);
  if (mask_pass) {
    s.cycles += 1;
    set_lo(s.ax, not8(lo(s.ax)));
  }
  s.cycles += 2;
  exchange_video_byte(s);
  s.di = uint16_t(s.di + 1);
}

// One row of a pass; 1 when another row follows.
int draw_row(CpuState& s, SpriteDrawing d, int mask_pass) {
  const int mirrored = is_mirrored(d);
  if (is_shifted(d)) {
    // K and C: BL, BH straight; DL, DH mirrored.
    const uint8_t keep = mirrored ? lo(s.dx) : lo(s.bx);
    const uint8_t carry_part = mirrored ? hi(s.dx) : hi(s.bx);
    if (mirrored) {
      s.cycles += 4;
      s.cx = xor16(s, s.cx, s.cx);
      set_lo(s.cx, cs_byte(s, SPRITE_ROW_BYTES));
      s.si = add16(s, s.si, s.cx);
      s.si = dec16(s, s.si);
    }
    s.cycles += 3;
    set_hi(s.ax, xor8(s, hi(s.ax), hi(s.ax)));
    set_lo(s.cx, cs_byte(s, SPRITE_LEFT_CUT));
    if (s.cx != 0) {
      // Bytes passed over, the last of them only seeding the carry.
      s.cycles += 5;
      s.cx = dec16(s, s.cx);
      s.si = mirrored ? sub16(s, s.si, s.cx) : add16(s, s.si, s.cx);
      lodsb(s);
      if (mirrored) {
        s.cycles += 1;
        translate(s);
      }
      set_lo(s.ax, and8(s, lo(s.ax), carry_part));
      set_hi(s.ax, lo(s.ax));
    }
    s.cycles += 2;
    set_lo(s.cx, cs_byte(s, SPRITE_VISIBLE_BYTES));
    if (s.cx != 0) {
      int more = 1;
      while (more) {
        s.cycles += 2;
        lodsb(s);
        if (mirrored) {
          s.cycles += 1;
          translate(s);
        }
        shifted_byte(s, keep, carry_part, mask_pass);
        if (mirrored) {
          // CH held the carry part (mov ch, al / and ch, dh); dec cl / jnz.
          s.cycles += 1;
          set_hi(s.cx, hi(s.ax));
          set_lo(s.cx, dec8(s, lo(s.cx)));
          more = cond(s, CC_NZ);
        } else {
          // DL held it (mov dl, al / and dl, bh); loop.
          set_lo(s.dx, hi(s.ax));
          more = loop(s);
        }
      }
    }
    write_spill(s, mask_pass);
    if (mirrored) {
      s.cycles += 6;
      s.cx = xor16(s, s.cx, s.cx);
      set_lo(s.cx, cs_byte(s, SPRITE_RIGHT_CUT));
      s.si = sub16(s, s.si, s.cx);
      set_lo(s.cx, cs_byte(s, SPRITE_ROW_BYTES));
      s.si = add16(s, s.si, s.cx);
      s.si = inc16(s, s.si);
    } else {
      s.cycles += 2;
      set_lo(s.cx, cs_byte(s, SPRITE_RIGHT_CUT));
      s.si = add16(s, s.si, s.cx);
    }
  } else {
    if (mirrored) {
      s.cycles += 4;
      s.cx = xor16(s, s.cx, s.cx);
      set_lo(s.cx, cs_byte(s, SPRITE_ROW_BYTES));
      s.si = add16(s, s.si, s.cx);
      s.si = dec16(s, s.si);
    }
    s.cycles += 2;
    set_lo(s.cx, cs_byte(s, SPRITE_VISIBLE_BYTES));
    if (s.cx != 0) {
      do {
        s.cycles += 4;
        lodsb(s);
        if (mirrored) {
          s.cycles += 1;
          translate(s);
        }
        if (mask_pass) {
          s.cycles += 1;
          set_lo(s.ax, not8(lo(s.ax)));
        }
        exchange_video_byte(s);
        s.di = uint16_t(s.di + 1);
      } while (loop(s));
    }
    if (mirrored) {
      s.cycles += 3;
      set_lo(s.cx, cs_byte(s, SPRITE_ROW_BYTES));
      s.si = add16(s, s.si, s.cx);
      s.si = inc16(s, s.si);
    }
  }
  // The next row: 40 - visible bytes after the last byte (or the spill byte).
  s.cycles += 5;
  set_lo(s.cx, cs_byte(s, SPRITE_VISIBLE_BYTES));
  s.di = sub16(s, s.di, s.cx);
  s.di = add16(s, s.di, BYTES_PER_LINE);
  if (mirrored) {
    set_cs_byte(s, SPRITE_ROWS_LEFT, dec8(s, cs_byte(s, SPRITE_ROWS_LEFT)));
  } else {
    set_hi(s.dx, dec8(s, hi(s.dx)));
  }
  return cond(s, CC_NZ);
}

void mask_row(CpuState& s, SpriteDrawing d) {
  s.ip = draw_row(s, d, 1) ? DRAWING_IPS[d].mask_row : DRAWING_IPS[d].after_mask;
}

// After the mask pass: rotate and OR, the map mask register selected, the colour passes
// (none for a silhouette).
void after_mask(CpuState& s, SpriteDrawing d) {
  s.cycles += 9;
  set_hi(s.ax, cs_byte(s, SPRITE_LEFT));
  set_hi(s.ax, and8(s, hi(s.ax), PIXEL_IN_BYTE));
  set_hi(s.ax, or8(s, hi(s.ax), GC_OPERATION_OR));
  set_lo(s.ax, GC_DATA_ROTATE);
  s.dx = VGA_GRAPHICS_INDEX;
  out16(s.dx, s.ax);
  s.dx = VGA_SEQUENCER_INDEX;
  set_lo(s.ax, SEQ_MAP_MASK);
  out8(s.dx, lo(s.ax));
  if (d != ALIGNED_STRAIGHT) {
    s.cycles += 1;
    set_cs_byte(s, SPRITE_RIGHT_CLIP_FLAG, not8(cs_byte(s, SPRITE_RIGHT_CLIP_FLAG)));
  }
  s.cycles += 3;
  set_lo(s.ax, cs_byte(s, SPRITE_DRAW_MODE));
  set_lo(s.ax, or8(s, lo(s.ax), lo(s.ax)));
  if (!cond(s, CC_NZ)) {
    skip_slot(s);
    return;
  }
  const uint16_t colour_pass = DRAWING_IPS[d].colour_pass;
  s.cycles += 3;
  set_cs_byte(s, SPRITE_PLANE_MASK, PLANE_0);
  cmp8(s, lo(s.ax), SPRITE_MODE_FLASH);
  s.ip = colour_pass;
  if (cond(s, CC_NE)) return;
  s.cycles += 3;
  s.si = sub16(s, s.si, cs_word(s, SPRITE_PLANE_SKIP));
  cmp8(s, cs_byte(s, SPRITE_CLIPPED), 0);
  if (cond(s, CC_NE)) return;
  s.cycles += 1;
  set_cs_byte(s, SPRITE_PLANE_MASK, ALL_PLANES);
}

// A colour pass: the source on to this plane's first drawn row, its map mask (0Fh for a
// flash), the rows from the destination's first byte.
void colour_pass(CpuState& s, SpriteDrawing d) {
  s.cycles += 4;
  s.si = add16(s, s.si, cs_word(s, SPRITE_PLANE_SKIP));
  set_lo(s.ax, cs_byte(s, SPRITE_PLANE_MASK));
  cmp8(s, cs_byte(s, SPRITE_DRAW_MODE), SPRITE_MODE_FLASH);
  if (!cond(s, CC_NE)) {
    s.cycles += 1;
    set_lo(s.ax, ALL_PLANES);
  }
  s.cycles += 3;
  s.dx = VGA_SEQUENCER_DATA;
  out8(s.dx, lo(s.ax));
  s.di = cs_word(s, SPRITE_DEST_OFFSET);
  if (is_mirrored(d)) {
    s.cycles += 10;
    set_lo(s.cx, cs_byte(s, SPRITE_LEFT));
    set_lo(s.cx, and8(s, lo(s.cx), PIXEL_IN_BYTE));
    set_lo(s.dx, 0xFF);
    set_lo(s.dx, shl8(s, lo(s.dx), lo(s.cx)));
    set_hi(s.dx, lo(s.dx));
    set_hi(s.dx, not8(hi(s.dx)));
    s.bx = BIT_REVERSE_TABLE;
    std_(s);
    set_lo(s.ax, cs_byte(s, SPRITE_VISIBLE_ROWS));
    set_cs_byte(s, SPRITE_ROWS_LEFT, lo(s.ax));
  } else {
    s.cycles += 1;
    set_hi(s.dx, cs_byte(s, SPRITE_VISIBLE_ROWS));
  }
  s.ip = DRAWING_IPS[d].colour_row;
}

// A row of a colour pass; after the last one the next plane, or the next slot.
void colour_row(CpuState& s, SpriteDrawing d) {
  if (draw_row(s, d, 0)) {
    s.ip = DRAWING_IPS[d].colour_row;
    return;
  }
  s.cycles += 3;
  set_cs_byte(s, SPRITE_PLANE_MASK, shl8(s, cs_byte(s, SPRITE_PLANE_MASK), 1));
  cmp8(s, cs_byte(s, SPRITE_PLANE_MASK), PAST_LAST_PLANE);
  if (cond(s, CC_B)) {
    s.ip = DRAWING_IPS[d].colour_pass;
    return;
  }
  skip_slot(s);
}

// The blocks of the four drawings: one stage of drawing D.
template <void (*STAGE)(CpuState&, SpriteDrawing), SpriteDrawing D>
int drawing_block(CpuState& s) {
  STAGE(s, D);
  return 1;
}

// 2DD6: the next slot down, or the end.
int block_2dd6(CpuState& s) {
  s.cycles += 7;
  cld(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.bx = mem_read_word(s.ds, CURRENT_SPRITE_RECORD);
  s.bx = sub16(s, s.bx, SPRITE_OBJECT_SIZE);
  cmp16(s, s.bx, SPRITE_OBJECTS);
  if (!cond(s, CC_B)) {
    s.cycles += 1;
    s.ip = SLOT_EXAMINE;
    return 1;
  }
  s.cycles += 10;
  pop_nine_bp_last(s);
  ret_near(s);
  return 1;
}

}  // namespace

const BlockListEntry sprites_blocks[] = {
    {DRAW_OBJECTS, 13, block_26fa},
    {SLOT_EXAMINE, 137, block_270f},
    {DRAW_AFTER_MODE0, 57, block_2808},
    {0x2869, 33, drawing_block<mask_row, SHIFTED_STRAIGHT>},
    {0x28C2, 21, drawing_block<after_mask, SHIFTED_STRAIGHT>},
    {0x28F6, 9, drawing_block<colour_pass, SHIFTED_STRAIGHT>},
    {0x2914, 35, drawing_block<colour_row, SHIFTED_STRAIGHT>},
    {0x2997, 44, drawing_block<mask_row, SHIFTED_MIRRORED>},
    {0x2A0B, 21, drawing_block<after_mask, SHIFTED_MIRRORED>},
    {0x2A3F, 18, drawing_block<colour_pass, SHIFTED_MIRRORED>},
    {0x2A79, 46, drawing_block<colour_row, SHIFTED_MIRRORED>},
    {0x2B11, 12, drawing_block<mask_row, ALIGNED_STRAIGHT>},
    {0x2B2F, 20, drawing_block<after_mask, ALIGNED_STRAIGHT>},
    {0x2B5E, 9, drawing_block<colour_pass, ALIGNED_STRAIGHT>},
    {0x2B7C, 15, drawing_block<colour_row, ALIGNED_STRAIGHT>},
    {0x2BC7, 20, drawing_block<mask_row, ALIGNED_MIRRORED>},
    {0x2BF6, 21, drawing_block<after_mask, ALIGNED_MIRRORED>},
    {0x2C2A, 18, drawing_block<colour_pass, ALIGNED_MIRRORED>},
    {0x2C64, 23, drawing_block<colour_row, ALIGNED_MIRRORED>},
    {NEXT_SLOT, 18, block_2dd6},
};
extern const BlockList sprites_block_list = make_block_list("graphics/sprites", sprites_blocks);
