// Rain: a per-level schedule raises and lowers the number of particles over the level's
// running time, and that many particles fall as short streaks of colour 15 drawn straight
// into the back page after everything else (the page is composed afresh each frame, so
// nothing is erased). A particle is a byte offset into the play area that moves two lines
// down and one byte left a frame; the camera's column is taken off it, so the rain drifts
// against the scrolling. Each frame one random particle is thrown somewhere new.
//
// update_rain (3922): DS = data segment; DS, DI kept. A particle a pass.
//   3922  inc word [rain_timer] / test byte [frame_counter], 3 / jnz 3967
//         mov bx, [rain_schedule_ptr] / mov ax, [bx] / cmp ax, 0FFFFh / je 3967
//         cmp ax, [rain_timer] / jae 3953 / mov ax, [bx + 2] / add [rain_intensity], ax
//         mov ax, [bx + 6] / cmp ax, [rain_timer] / jae 3953
//         add word [rain_schedule_ptr], 6
//   3953  mov ax, [rain_intensity] / or ax, ax / jns 395C / xor ax, ax
//   395C  cmp ax, [bx + 4] / jle 3964 / mov ax, [bx + 4]
//   3964  mov [rain_intensity], ax
//   3967  mov cx, [rain_intensity] / jcxz 39DD / mov ax, 0A000h / mov es, ax
//         mov dx, 3CEh / mov ax, 1003h / out dx, ax / mov ax, 0005h / out dx, ax  ; OR, mode 0
//         mov dx, 3C4h / mov ax, 0F02h / out dx, ax / mov bp, cx / shr bp, 1
//         mov si, rain_particles
//   398B  lodsw / add ax, 4Fh / mov [si - 2], ax / push cx
//         mov cl, al / rol cl, 1 / and cl, 3                     ; the pixel in the byte
//         sub ax, [camera_x] / and ax, 1FFFh / cmp ax, 1B58h / jb 39AC
//         sub ax, 1B58h / mov [si - 2], ax                       ; back to the top
//   39AC  mov bx, [draw_page] / add bx, ax / mov dl, 2 / shl dl, cl / xchg dl, [es:bx]
//         mov dh, 3 / shl dh, cl / pop cx / cmp cx, bp / jbe 39C6
//         xchg dh, [es:bx + 40]                                  ; a second line, 2 pixels
//   39C6  loop 398B
//         call get_random_byte
//   39CB  mov bx, ax / shl bx, 1 / call get_random_byte
//   39D2  mov dh, al / call get_random_byte
//   39D7  mov dl, al / mov [bx + rain_particles], dx
//   39DD  ret
#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/tile_planes.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint8_t SCHEDULE_FRAMES_MASK = 0x03;  // the schedule works every fourth frame
constexpr uint16_t PARTICLE_STEP = 0x004F;       // two lines down, one byte left
constexpr uint8_t PIXEL_SELECT = 0x03;
constexpr uint16_t PAGE_OFFSET_MASK = 0x1FFF;
constexpr uint16_t PLAY_AREA_LAST_LINE = 0x1B58;  // line 175: 7000 bytes
constexpr uint8_t ROTATE_NONE_OR = 0x10;
constexpr uint8_t FIRST_LINE_PIXEL = 0x02;
constexpr uint8_t SECOND_LINE_PIXELS = 0x03;

// Block IPs inside the routine.
constexpr uint16_t RAIN_PARTICLE = 0x398B;
constexpr uint16_t RAIN_AFTER_INDEX = 0x39CB;
constexpr uint16_t RAIN_AFTER_HIGH = 0x39D2;
constexpr uint16_t RAIN_AFTER_LOW = 0x39D7;

int block_3922(CpuState& s) {
  s.cycles += 3;
  mem_write_word(s.ds, RAIN_TIMER, inc16(s, mem_read_word(s.ds, RAIN_TIMER)));
  test8(s, mem_read_byte(s.ds, FRAME_COUNTER), SCHEDULE_FRAMES_MASK);
  if (cond(s, CC_E)) {
    s.cycles += 4;
    s.bx = mem_read_word(s.ds, RAIN_SCHEDULE_PTR);
    s.ax = mem_read_word(s.ds, s.bx);
    cmp16(s, s.ax, RAIN_SCHEDULE_END);
    if (!cond(s, CC_E)) {
      s.cycles += 2;
      cmp16(s, s.ax, mem_read_word(s.ds, RAIN_TIMER));
      if (!cond(s, CC_AE)) {
        // The entry has started: its change, and on to the next entry once that starts.
        s.cycles += 5;
        s.ax = mem_read_word(s.ds, uint16_t(s.bx + RAIN_ENTRY_CHANGE));
        mem_write_word(s.ds, RAIN_INTENSITY, add16(s, mem_read_word(s.ds, RAIN_INTENSITY), s.ax));
        s.ax = mem_read_word(s.ds, uint16_t(s.bx + RAIN_ENTRY_SIZE));
        cmp16(s, s.ax, mem_read_word(s.ds, RAIN_TIMER));
        if (!cond(s, CC_AE)) {
          s.cycles += 1;
          mem_write_word(s.ds, RAIN_SCHEDULE_PTR,
                         add16(s, mem_read_word(s.ds, RAIN_SCHEDULE_PTR), RAIN_ENTRY_SIZE));
        }
      }
      // 3953: clamped to 0 .. the entry's maximum.
      s.cycles += 3;
      s.ax = mem_read_word(s.ds, RAIN_INTENSITY);
      s.ax = or16(s, s.ax, s.ax);
      if (cond(s, CC_S)) {
        s.cycles += 1;
        s.ax = xor16(s, s.ax, s.ax);
      }
      s.cycles += 2;
      cmp16(s, s.ax, mem_read_word(s.ds, uint16_t(s.bx + RAIN_ENTRY_MAXIMUM)));
      if (!cond(s, CC_LE)) {
        s.cycles += 1;
        s.ax = mem_read_word(s.ds, uint16_t(s.bx + RAIN_ENTRY_MAXIMUM));
      }
      s.cycles += 1;
      mem_write_word(s.ds, RAIN_INTENSITY, s.ax);
    }
  }
  // 3967
  s.cycles += 2;
  s.cx = mem_read_word(s.ds, RAIN_INTENSITY);
  if (s.cx == 0) {
    s.cycles += 1;
    ret_near(s);
    return 1;
  }
  s.cycles += 13;
  s.ax = VIDEO_SEGMENT;
  s.es = s.ax;
  s.dx = VGA_GRAPHICS_INDEX;
  s.ax = index_and_value(GC_DATA_ROTATE, ROTATE_NONE_OR);
  out16(s.dx, s.ax);
  s.ax = index_and_value(GC_MODE, WRITE_MODE_0);
  out16(s.dx, s.ax);
  s.dx = VGA_SEQUENCER_INDEX;
  s.ax = index_and_value(SEQ_MAP_MASK, ALL_PLANES);
  out16(s.dx, s.ax);
  s.bp = s.cx;
  s.bp = shr16(s, s.bp, 1);
  s.si = RAIN_PARTICLES;
  s.ip = RAIN_PARTICLE;
  return 1;
}

// 398B: one particle moved and drawn.
int block_398b(CpuState& s) {
  s.cycles += 11;
  lodsw(s);
  s.ax = add16(s, s.ax, PARTICLE_STEP);
  mem_write_word(s.ds, uint16_t(s.si - 2), s.ax);
  push(s, s.cx);
  set_lo(s.cx, lo(s.ax));
  set_lo(s.cx, rol8(s, lo(s.cx), 1));
  set_lo(s.cx, and8(s, lo(s.cx), PIXEL_SELECT));
  s.ax = sub16(s, s.ax, mem_read_word(s.ds, CAMERA_X));
  s.ax = and16(s, s.ax, PAGE_OFFSET_MASK);
  cmp16(s, s.ax, PLAY_AREA_LAST_LINE);
  if (!cond(s, CC_B)) {
    s.cycles += 2;
    s.ax = sub16(s, s.ax, PLAY_AREA_LAST_LINE);
    mem_write_word(s.ds, uint16_t(s.si - 2), s.ax);
  }
  // 39AC
  s.cycles += 10;
  s.bx = mem_read_word(s.ds, DRAW_PAGE);
  s.bx = add16(s, s.bx, s.ax);
  set_lo(s.dx, FIRST_LINE_PIXEL);
  set_lo(s.dx, shl8(s, lo(s.dx), lo(s.cx)));
  set_lo(s.dx, exchange_video_byte(s, s.bx, lo(s.dx)));
  set_hi(s.dx, SECOND_LINE_PIXELS);
  set_hi(s.dx, shl8(s, hi(s.dx), lo(s.cx)));
  s.cx = pop(s);
  cmp16(s, s.cx, s.bp);
  if (!cond(s, CC_BE)) {
    s.cycles += 1;
    set_hi(s.dx, exchange_video_byte(s, uint16_t(s.bx + BYTES_PER_LINE), hi(s.dx)));
  }
  // 39C6
  s.cycles += 1;
  if (loop(s)) {
    s.ip = RAIN_PARTICLE;
    return 1;
  }
  s.cycles += 1;
  call_near(s, GET_RANDOM_BYTE, RAIN_AFTER_INDEX);
  return 1;
}

int block_39cb(CpuState& s) {
  s.cycles += 3;
  s.bx = s.ax;
  s.bx = shl16(s, s.bx, 1);
  call_near(s, GET_RANDOM_BYTE, RAIN_AFTER_HIGH);
  return 1;
}

int block_39d2(CpuState& s) {
  s.cycles += 2;
  set_hi(s.dx, lo(s.ax));
  call_near(s, GET_RANDOM_BYTE, RAIN_AFTER_LOW);
  return 1;
}

int block_39d7(CpuState& s) {
  s.cycles += 3;
  set_lo(s.dx, lo(s.ax));
  mem_write_word(s.ds, uint16_t(s.bx + RAIN_PARTICLES), s.dx);
  ret_near(s);
  return 1;
}

const BlockListEntry rain_blocks[] = {
    {UPDATE_RAIN, 31, block_3922},
    {RAIN_PARTICLE, 23, block_398b},
    {RAIN_AFTER_INDEX, 3, block_39cb},
    {RAIN_AFTER_HIGH, 2, block_39d2},
    {RAIN_AFTER_LOW, 3, block_39d7},
};

}  // namespace

extern const BlockList rain_block_list = make_block_list("graphics/rain", rain_blocks);
