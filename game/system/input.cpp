// The game's controls: the joystick detection and measurement on the PC game port, and
// read_input, which turns the key table, the stick or the attract demo's recorded stream
// into the six input flags once per frame and records every live reading into the demo
// buffer (pairs of input bits and a repeat count, ended by the word 55AAh).
//
// detect_joystick (0CBC): three tries to find a stick that rests and answers; the
// thresholds from its centre position.
//   0CBC  mov ax, 0B0Fh / mov ds, ax / mov byte [joystick_tries], 3
//   0CC6  mov byte [joystick_disabled], 0 / mov word [joystick_timeout], 0320h / cli
//         mov ah, 3 / mov cx, 0C80h / mov dx, 0201h
//   0CDA  in al, dx / test al, 3 / jz 0CE2 / and ah, 2                 ; first stick moves
//   0CE2  test al, 0Ch / jz 0CE9 / and ah, 1                           ; second stick moves
//   0CE9  loop 0CDA
//         mov al, 0FFh / test ah, 2 / jz 0CF5 / mov al, [joystick_shift_b]
//   0CF5  test ah, 1 / jz 0CFD / mov al, [joystick_shift_a]            ; the first one wins
//   0CFD  mov [joystick_shift], al / call read_joystick
//   0D03  jc 0D50 / cmp ax, 800 / jae 0D50 / cmp bx, 800 / jae 0D50
//         or ax, ax / jz 0D50 / or bx, bx / jz 0D50
//         mov cx, ax / shr cx, 1 / shr cx, 1 / mov dx, ax / sub dx, cx / mov [joystick_x_low], dx
//         mov cx, ax / shr cx, 1 / add ax, cx / mov [joystick_x_high], ax
//         mov cx, bx / shr cx, 1 / shr cx, 1 / mov dx, bx / sub dx, cx / mov [joystick_y_low], dx
//         add bx, cx / mov [joystick_y_high], bx
//         cmp ax, bx / jae 0D49 / mov ax, bx
//   0D49  shl ax, 1 / mov [joystick_timeout], ax / jmp 0D5B
//   0D50  dec byte [joystick_tries] / jnz 0D5D / mov byte [joystick_shift], 0FFh
//   0D5B  sti
//   0D5C  ret
//   0D5D  mov al, [joystick_shift_a] / xchg al, [joystick_shift_b] / mov [joystick_shift_a], al
//         jmp 0CC6
//
// read_joystick (0D6B): the buttons from one port reading, then the two axis one-shots
// timed in polls.
//   0D6B  pushf / mov cl, [joystick_shift] / or cl, cl / js 0DBE
//         cmp byte [joystick_disabled], 0 / jne 0DBE
//         mov dx, 0201h / in al, dx / shr al, cl / test al, 3 / jnz 0DBE  ; still timing
//         xor al, 30h / shr al, 1 / shr al, 1 / shr al, 1 / shr al, 1     ; 1 = pressed
//         xor bp, bp / xor di, di / xor bx, bx
//         shr al, 1 / sbb byte [input_fire], 0 / shr al, 1 / sbb byte [input_fire2], 0
//         mov si, [joystick_timeout] / cli / out dx, al                   ; one-shots start
//   0DA7  in al, dx / shr al, cl / test al, 3 / jz 0DB9
//         shr al, 1 / adc di, bp / shr al, 1 / adc bx, bp / dec si / jnz 0DA7
//   0DB9  mov ax, di / popf
//   0DBC  clc / ret
//   0DBE  popf
//   0DBF  stc / ret
//
// read_input (0DC1): every register kept, the flags not.
//   0DC1  push ax / push bx / push cx / push dx / push di / push si / push ds / push es / push bp
//         mov ax, 0B0Fh / mov ds, ax / cmp byte [demo_playback], 0 / je 0E60
//         cmp byte [last_scan_code], 0 / je 0DE2 / mov byte [exit_request], 1
//   0DE2  mov si, [demo_position] / or si, si / jz 0DFA / cmp byte [demo_repeat_left], 0 / jz 0DFA
//         dec byte [demo_repeat_left] / mov al, [demo_input_byte] / jmp 0E16
//   0DFA  mov ax, [si + demo_buffer] / add si, 2 / cmp ax, 55AAh / jne 0E0B
//         mov byte [exit_request], 1
//   0E0B  mov [demo_position], si / mov [demo_input_byte], al / mov [demo_repeat_left], ah
//   0E16  mov ah, al / and ah, 1 / mov [input_left], ah / shr al, 1     ; and so on for right,
//         ...                                                         ; up, down, fire, fire2
//         cmp byte [demo_playback], 1 / jne 0E60 / jmp 0F75
//   0E60  xor ax, ax / mov [input_fire], ax / mov [input_up], ax / mov [input_right], ax
//         call read_joystick
//   0E6E  jc keys / cmp ax, [joystick_x_low] / ja +n / mov byte [input_left], 0FFh / jmp y
//         cmp ax, [joystick_x_high] / jb y / mov byte [input_right], 0FFh
//      y: cmp bx, [joystick_y_low] / ja +n / mov byte [input_up], 0FFh / jmp keys
//         cmp bx, [joystick_y_high] / jb keys / mov byte [input_down], 0FFh
//   keys: mov al, [key_table + k1] / or al, [key_table + k2] ... / or [flag], al  ; each flag
//         mov si, [demo_position] / cmp si, 07FCh / jae 0F75
//         xor al, al / mov ah, [input_fire2] / shr ah, 1 / rcl al, 1 / ... input_left
//         or si, si / jnz next / mov ah, [level_number] / mov [demo_buffer + 7FFh], ah / jmp new
//   next: cmp al, [si + demo_buffer - 2] / jne new / cmp byte [si + demo_buffer - 1], 0FFh / je new
//         inc byte [si + demo_buffer - 1] / jmp 0F75
//    new: mov [si + demo_buffer], al / mov byte [si + demo_buffer + 1], 0
//         add word [demo_position], 2
//   0F75  pop bp / pop es / pop ds / pop si / pop di / pop dx / pop cx / pop bx / pop ax / ret
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/register_keep.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint16_t GAME_PORT = 0x201;  // axes one-shots (bits 0-3) and buttons (bits 4-7)
constexpr uint8_t STICK_AXES = 0x03;   // after the shift: x bit 0, y bit 1
constexpr uint8_t SECOND_STICK_AXES = 0x0C;
constexpr uint8_t STICK_BUTTONS = 0x30;      // after the shift: 0 while pressed
constexpr uint8_t BOTH_STICKS = 0x03;        // candidates: bit 0 first stick, bit 1 second
constexpr uint16_t DETECT_TIMEOUT = 0x0320;  // 800 polls
constexpr uint16_t IDLE_READS = 0x0C80;      // 3200 reads of the resting port
constexpr uint16_t MEASURE_LIMIT = 800;      // a centre count this high is no stick
constexpr uint8_t DETECT_TRIES = 3;
constexpr uint8_t NO_JOYSTICK = 0xFF;
constexpr uint8_t HELD = 0xFF;
constexpr uint8_t REPEAT_LIMIT = 0xFF;

// Block IPs inside the routines.
constexpr uint16_t DETECT_TRY = 0x0CC6;
constexpr uint16_t DETECT_IDLE_READ = 0x0CDA;
constexpr uint16_t DETECT_AFTER_MEASURE = 0x0D03;
constexpr uint16_t DETECT_RETURN = 0x0D5C;
constexpr uint16_t JOYSTICK_POLL = 0x0DA7;
constexpr uint16_t JOYSTICK_READING = 0x0DBC;
constexpr uint16_t JOYSTICK_NO_READING = 0x0DBF;
constexpr uint16_t INPUT_AFTER_JOYSTICK = 0x0E6E;
constexpr uint16_t INPUT_RETURN = 0x0F75;

// The keys of each flag, in the order read_input ORs them (set-1 make codes).
struct FlagKeys {
  uint16_t flag;
  uint8_t codes[4];
  int count;
};
const FlagKeys FLAG_KEYS[] = {
    {INPUT_FIRE, {0x1C, 0x39, 0x74, 0x57}, 4},   // Enter, Space, 74h, F11
    {INPUT_FIRE2, {0x4C, 0, 0, 0}, 1},           // keypad 5
    {INPUT_UP, {0x48, 0x7C, 0x29, 0x10}, 4},     // Up, 7Ch, grave accent, Q
    {INPUT_DOWN, {0x50, 0x7B, 0x4A, 0x1E}, 4},   // Down, 7Bh, keypad minus, A
    {INPUT_RIGHT, {0x4D, 0x79, 0x4E, 0x27}, 4},  // Right, 79h, keypad plus, semicolon
    {INPUT_LEFT, {0x4B, 0x7A, 0x2B, 0x26}, 4},   // Left, 7Ah, backslash, L
};
// The input bits of a pair, bit 0 first.
const uint16_t DEMO_BIT_FLAGS[] = {INPUT_LEFT, INPUT_RIGHT, INPUT_UP,
                                   INPUT_DOWN, INPUT_FIRE,  INPUT_FIRE2};

// ---- detect_joystick ----

// 0CBC detect_joystick.
int block_0cbc(CpuState& s) {
  s.cycles += 3;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  mem_write_byte(s.ds, JOYSTICK_TRIES, DETECT_TRIES);
  s.ip = DETECT_TRY;
  return 1;
}

// 0CC6: one try; interrupts stay off until the detection ends.
int block_0cc6(CpuState& s) {
  s.cycles += 6;
  mem_write_byte(s.ds, JOYSTICK_DISABLED, 0);
  mem_write_word(s.ds, JOYSTICK_TIMEOUT, DETECT_TIMEOUT);
  cli(s);
  set_hi(s.ax, BOTH_STICKS);
  s.cx = IDLE_READS;
  s.dx = GAME_PORT;
  s.ip = DETECT_IDLE_READ;
  return 1;
}

// 0CDA: one read of the resting port a pass (3200 of them); a stick whose axis bits are
// not both 0 without a trigger is dropped. After the last read the shift of the stick
// that stayed and the measurement.
int block_0cda(CpuState& s) {
  s.cycles += 3;
  set_lo(s.ax, in8(s.dx));
  test8(s, lo(s.ax), STICK_AXES);
  if (cond(s, CC_NZ)) {
    s.cycles += 1;
    set_hi(s.ax, and8(s, hi(s.ax), 0x02));
  }
  s.cycles += 2;
  test8(s, lo(s.ax), SECOND_STICK_AXES);
  if (cond(s, CC_NZ)) {
    s.cycles += 1;
    set_hi(s.ax, and8(s, hi(s.ax), 0x01));
  }
  s.cycles += 1;
  if (loop(s)) {
    s.ip = DETECT_IDLE_READ;
    return 1;
  }
  s.cycles += 3;
  set_lo(s.ax, NO_JOYSTICK);
  test8(s, hi(s.ax), 0x02);
  if (cond(s, CC_NZ)) {
    s.cycles += 1;
    set_lo(s.ax, mem_read_byte(s.ds, JOYSTICK_SHIFT_B));
  }
  s.cycles += 2;
  test8(s, hi(s.ax), 0x01);
  if (cond(s, CC_NZ)) {
    s.cycles += 1;
    set_lo(s.ax, mem_read_byte(s.ds, JOYSTICK_SHIFT_A));
  }
  s.cycles += 2;
  mem_write_byte(s.ds, JOYSTICK_SHIFT, lo(s.ax));
  call_near(s, READ_JOYSTICK, DETECT_AFTER_MEASURE);
  return 1;
}

// 0D03: a measurement of the centre position decides the try. Success sets the four
// thresholds (16-bit arithmetic, shifts truncate) and the time-out; a failure swaps the
// two shift values and tries again, three times in all.
int block_0d03(CpuState& s) {
  int failed = 0;
  s.cycles += 1;
  if (cond(s, CC_C)) {
    failed = 1;
  } else {
    s.cycles += 2;
    cmp16(s, s.ax, MEASURE_LIMIT);
    if (cond(s, CC_AE)) {
      failed = 1;
    } else {
      s.cycles += 2;
      cmp16(s, s.bx, MEASURE_LIMIT);
      if (cond(s, CC_AE)) {
        failed = 1;
      } else {
        s.cycles += 2;
        s.ax = or16(s, s.ax, s.ax);
        if (cond(s, CC_Z)) {
          failed = 1;
        } else {
          s.cycles += 2;
          s.bx = or16(s, s.bx, s.bx);
          if (cond(s, CC_Z)) failed = 1;
        }
      }
    }
  }
  if (!failed) {
    s.cycles += 18;
    s.cx = s.ax;
    s.cx = shr16(s, s.cx, 1);
    s.cx = shr16(s, s.cx, 1);
    s.dx = s.ax;
    s.dx = sub16(s, s.dx, s.cx);
    mem_write_word(s.ds, JOYSTICK_X_LOW, s.dx);
    s.cx = s.ax;
    s.cx = shr16(s, s.cx, 1);
    s.ax = add16(s, s.ax, s.cx);
    mem_write_word(s.ds, JOYSTICK_X_HIGH, s.ax);
    s.cx = s.bx;
    s.cx = shr16(s, s.cx, 1);
    s.cx = shr16(s, s.cx, 1);
    s.dx = s.bx;
    s.dx = sub16(s, s.dx, s.cx);
    mem_write_word(s.ds, JOYSTICK_Y_LOW, s.dx);
    s.bx = add16(s, s.bx, s.cx);
    mem_write_word(s.ds, JOYSTICK_Y_HIGH, s.bx);
    s.cycles += 2;
    cmp16(s, s.ax, s.bx);  // the larger high threshold; x wins a tie
    if (cond(s, CC_B)) {
      s.cycles += 1;
      s.ax = s.bx;
    }
    s.cycles += 4;
    s.ax = shl16(s, s.ax, 1);
    mem_write_word(s.ds, JOYSTICK_TIMEOUT, s.ax);
    sti(s);
    s.ip = DETECT_RETURN;
    return 1;
  }
  s.cycles += 2;
  mem_write_byte(s.ds, JOYSTICK_TRIES, dec8(s, mem_read_byte(s.ds, JOYSTICK_TRIES)));
  if (cond(s, CC_NZ)) {
    // The two shift values change places; the idle test's verdicts stay with the sticks.
    s.cycles += 4;
    set_lo(s.ax, mem_read_byte(s.ds, JOYSTICK_SHIFT_A));
    const uint8_t other = mem_read_byte(s.ds, JOYSTICK_SHIFT_B);
    mem_write_byte(s.ds, JOYSTICK_SHIFT_B, lo(s.ax));
    set_lo(s.ax, other);
    mem_write_byte(s.ds, JOYSTICK_SHIFT_A, lo(s.ax));
    s.ip = DETECT_TRY;
    return 1;
  }
  s.cycles += 2;
  mem_write_byte(s.ds, JOYSTICK_SHIFT, NO_JOYSTICK);
  sti(s);
  s.ip = DETECT_RETURN;
  return 1;
}

// 0D5C (after the STI).
int block_0d5c(CpuState& s) {
  s.cycles += 1;
  ret_near(s);
  return 1;
}

// ---- read_joystick ----

// 0DBE: no reading; the caller's flags back (an interrupt may be due), CF set after.
int joystick_no_reading(CpuState& s) {
  s.cycles += 1;
  popf(s);
  s.ip = JOYSTICK_NO_READING;
  return 1;
}

// 0D6B read_joystick: the buttons from one reading, then the one-shots triggered.
int block_0d6b(CpuState& s) {
  s.cycles += 4;
  pushf(s);
  set_lo(s.cx, mem_read_byte(s.ds, JOYSTICK_SHIFT));
  set_lo(s.cx, or8(s, lo(s.cx), lo(s.cx)));
  if (cond(s, CC_S)) return joystick_no_reading(s);
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, JOYSTICK_DISABLED), 0);
  if (cond(s, CC_NE)) return joystick_no_reading(s);
  s.cycles += 5;
  s.dx = GAME_PORT;
  set_lo(s.ax, in8(s.dx));
  set_lo(s.ax, shr8(s, lo(s.ax), lo(s.cx)));
  test8(s, lo(s.ax), STICK_AXES);
  if (cond(s, CC_NZ)) return joystick_no_reading(s);  // a one-shot still runs
  s.cycles += 15;
  set_lo(s.ax, xor8(s, lo(s.ax), STICK_BUTTONS));
  set_lo(s.ax, shr8(s, lo(s.ax), 1));
  set_lo(s.ax, shr8(s, lo(s.ax), 1));
  set_lo(s.ax, shr8(s, lo(s.ax), 1));
  set_lo(s.ax, shr8(s, lo(s.ax), 1));
  s.bp = xor16(s, s.bp, s.bp);
  s.di = xor16(s, s.di, s.di);
  s.bx = xor16(s, s.bx, s.bx);
  set_lo(s.ax, shr8(s, lo(s.ax), 1));  // button 1 into CF
  mem_write_byte(s.ds, INPUT_FIRE, sbb8(s, mem_read_byte(s.ds, INPUT_FIRE), 0));
  set_lo(s.ax, shr8(s, lo(s.ax), 1));  // button 2 into CF
  mem_write_byte(s.ds, INPUT_FIRE2, sbb8(s, mem_read_byte(s.ds, INPUT_FIRE2), 0));
  s.si = mem_read_word(s.ds, JOYSTICK_TIMEOUT);
  cli(s);
  out8(s.dx, lo(s.ax));
  s.ip = JOYSTICK_POLL;
  return 1;
}

// 0DA7: one poll a pass: each axis counts while its one-shot runs, until both have
// dropped or the time-out's polls are made.
int block_0da7(CpuState& s) {
  s.cycles += 4;
  set_lo(s.ax, in8(s.dx));
  set_lo(s.ax, shr8(s, lo(s.ax), lo(s.cx)));
  test8(s, lo(s.ax), STICK_AXES);
  if (cond(s, CC_NZ)) {
    s.cycles += 6;
    set_lo(s.ax, shr8(s, lo(s.ax), 1));
    s.di = adc16(s, s.di, s.bp);
    set_lo(s.ax, shr8(s, lo(s.ax), 1));
    s.bx = adc16(s, s.bx, s.bp);
    s.si = dec16(s, s.si);
    if (cond(s, CC_NZ)) {
      s.ip = JOYSTICK_POLL;
      return 1;
    }
  }
  s.cycles += 2;
  s.ax = s.di;
  popf(s);
  s.ip = JOYSTICK_READING;
  return 1;
}

// 0DBC: a reading (after the POPF).
int block_0dbc(CpuState& s) {
  s.cycles += 2;
  clc(s);
  ret_near(s);
  return 1;
}

// 0DBF: no reading (after the POPF).
int block_0dbf(CpuState& s) {
  s.cycles += 2;
  stc(s);
  ret_near(s);
  return 1;
}

// ---- read_input ----

// The live reading starts: all six flags cleared (three word writes), then the stick.
int start_live_reading(CpuState& s) {
  s.cycles += 5;
  s.ax = xor16(s, s.ax, s.ax);
  mem_write_word(s.ds, INPUT_FIRE, s.ax);
  mem_write_word(s.ds, INPUT_UP, s.ax);
  mem_write_word(s.ds, INPUT_RIGHT, s.ax);
  call_near(s, READ_JOYSTICK, INPUT_AFTER_JOYSTICK);
  return 1;
}

// One frame of the recorded stream: a key byte that arrived ends the demo, and so does
// the end marker (whose bytes are still decoded as input). The position is not checked
// against the buffer's size: the stream must carry its marker.
void play_demo_frame(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, LAST_SCAN_CODE), 0);
  if (cond(s, CC_NE)) {
    s.cycles += 1;
    mem_write_byte(s.ds, EXIT_REQUEST, 1);
  }
  s.cycles += 3;
  s.si = mem_read_word(s.ds, DEMO_POSITION);
  s.si = or16(s, s.si, s.si);
  int next_pair = cond(s, CC_Z);
  if (!next_pair) {
    s.cycles += 2;
    cmp8(s, mem_read_byte(s.ds, DEMO_REPEAT_LEFT), 0);
    next_pair = cond(s, CC_Z);
  }
  if (next_pair) {
    s.cycles += 4;
    s.ax = mem_read_word(s.ds, uint16_t(s.si + DEMO_BUFFER));
    s.si = add16(s, s.si, 2);
    cmp16(s, s.ax, DEMO_STREAM_END);
    if (cond(s, CC_E)) {
      s.cycles += 1;
      mem_write_byte(s.ds, EXIT_REQUEST, 1);
    }
    s.cycles += 3;
    mem_write_word(s.ds, DEMO_POSITION, s.si);
    mem_write_byte(s.ds, DEMO_INPUT_BYTE, lo(s.ax));
    mem_write_byte(s.ds, DEMO_REPEAT_LEFT, hi(s.ax));
  } else {
    s.cycles += 3;
    mem_write_byte(s.ds, DEMO_REPEAT_LEFT, dec8(s, mem_read_byte(s.ds, DEMO_REPEAT_LEFT)));
    set_lo(s.ax, mem_read_byte(s.ds, DEMO_INPUT_BYTE));
  }
  // Each flag 0 or 1 from its bit, left first.
  for (int bit = 0; bit < 6; ++bit) {
    s.cycles += 3;
    set_hi(s.ax, lo(s.ax));
    set_hi(s.ax, and8(s, hi(s.ax), 1));
    mem_write_byte(s.ds, DEMO_BIT_FLAGS[bit], hi(s.ax));
    if (bit < 5) {
      s.cycles += 1;
      set_lo(s.ax, shr8(s, lo(s.ax), 1));
    }
  }
}

// 0DC1 read_input: the registers saved; the demo frame in playback, and the live reading
// unless `demo_playback` is exactly 1.
int block_0dc1(CpuState& s) {
  s.cycles += 13;
  push_nine_bp_last(s);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  cmp8(s, mem_read_byte(s.ds, DEMO_PLAYBACK), 0);
  if (cond(s, CC_E)) return start_live_reading(s);
  play_demo_frame(s);
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.ds, DEMO_PLAYBACK), 1);
  if (cond(s, CC_NE)) return start_live_reading(s);
  s.cycles += 1;
  s.ip = INPUT_RETURN;
  return 1;
}

// 0E6E: the stick's position against the thresholds (unsigned), the keys ORed in, and
// the frame recorded while the buffer has room.
int block_0e6e(CpuState& s) {
  s.cycles += 1;
  if (cond(s, CC_NC)) {
    s.cycles += 2;
    cmp16(s, s.ax, mem_read_word(s.ds, JOYSTICK_X_LOW));
    if (cond(s, CC_BE)) {
      s.cycles += 2;
      mem_write_byte(s.ds, INPUT_LEFT, HELD);
    } else {
      s.cycles += 2;
      cmp16(s, s.ax, mem_read_word(s.ds, JOYSTICK_X_HIGH));
      if (cond(s, CC_AE)) {
        s.cycles += 1;
        mem_write_byte(s.ds, INPUT_RIGHT, HELD);
      }
    }
    s.cycles += 2;
    cmp16(s, s.bx, mem_read_word(s.ds, JOYSTICK_Y_LOW));
    if (cond(s, CC_BE)) {
      s.cycles += 2;
      mem_write_byte(s.ds, INPUT_UP, HELD);
    } else {
      s.cycles += 2;
      cmp16(s, s.bx, mem_read_word(s.ds, JOYSTICK_Y_HIGH));
      if (cond(s, CC_AE)) {
        s.cycles += 1;
        mem_write_byte(s.ds, INPUT_DOWN, HELD);
      }
    }
  }
  for (const FlagKeys& keys : FLAG_KEYS) {
    s.cycles += uint64_t(keys.count + 1);
    set_lo(s.ax, mem_read_byte(s.ds, uint16_t(KEY_TABLE + keys.codes[0])));
    for (int k = 1; k < keys.count; ++k) {
      set_lo(s.ax, or8(s, lo(s.ax), mem_read_byte(s.ds, uint16_t(KEY_TABLE + keys.codes[k]))));
    }
    mem_write_byte(s.ds, keys.flag, or8(s, mem_read_byte(s.ds, keys.flag), lo(s.ax)));
  }

  s.cycles += 3;
  s.si = mem_read_word(s.ds, DEMO_POSITION);
  cmp16(s, s.si, DEMO_RECORD_LIMIT);
  if (cond(s, CC_AE)) {
    s.ip = INPUT_RETURN;  // the buffer is full: nothing stored or counted
    return 1;
  }
  // The input bits: fire2, fire, down, up, right, left shifted in from bit 5 down to bit 0.
  s.cycles += 1;
  set_lo(s.ax, xor8(s, lo(s.ax), lo(s.ax)));
  for (int bit = 5; bit >= 0; --bit) {
    s.cycles += 3;
    set_hi(s.ax, mem_read_byte(s.ds, DEMO_BIT_FLAGS[bit]));
    set_hi(s.ax, shr8(s, hi(s.ax), 1));
    set_lo(s.ax, rcl8(s, lo(s.ax), 1));
  }
  s.cycles += 2;
  s.si = or16(s, s.si, s.si);
  if (cond(s, CC_Z)) {
    // The first pair of a recording: the level is noted in the stream's last byte.
    s.cycles += 3;
    set_hi(s.ax, mem_read_byte(s.ds, LEVEL_NUMBER));
    mem_write_byte(s.ds, uint16_t(DEMO_BUFFER + DEMO_STREAM_LEVEL), hi(s.ax));
  } else {
    s.cycles += 2;
    cmp8(s, lo(s.ax), mem_read_byte(s.ds, uint16_t(s.si + DEMO_BUFFER - 2)));
    if (cond(s, CC_E)) {
      s.cycles += 2;
      const uint16_t count_at = uint16_t(s.si + DEMO_BUFFER - 1);
      cmp8(s, mem_read_byte(s.ds, count_at), REPEAT_LIMIT);
      if (cond(s, CC_NE)) {
        s.cycles += 2;
        mem_write_byte(s.ds, count_at, inc8(s, mem_read_byte(s.ds, count_at)));
        s.ip = INPUT_RETURN;
        return 1;
      }
    }
  }
  s.cycles += 3;
  mem_write_byte(s.ds, uint16_t(s.si + DEMO_BUFFER), lo(s.ax));
  mem_write_byte(s.ds, uint16_t(s.si + DEMO_BUFFER + 1), 0);
  mem_write_word(s.ds, DEMO_POSITION, add16(s, mem_read_word(s.ds, DEMO_POSITION), 2));
  s.ip = INPUT_RETURN;
  return 1;
}

// 0F75: the registers back.
int block_0f75(CpuState& s) {
  s.cycles += 10;
  pop_nine_bp_last(s);
  ret_near(s);
  return 1;
}

const BlockListEntry input_blocks[] = {
    {DETECT_JOYSTICK, 3, block_0cbc},       {DETECT_TRY, 6, block_0cc6},
    {DETECT_IDLE_READ, 18, block_0cda},     {DETECT_AFTER_MEASURE, 41, block_0d03},
    {DETECT_RETURN, 1, block_0d5c},         {READ_JOYSTICK, 27, block_0d6b},
    {JOYSTICK_POLL, 12, block_0da7},        {JOYSTICK_READING, 2, block_0dbc},
    {JOYSTICK_NO_READING, 2, block_0dbf},   {READ_INPUT, 63, block_0dc1},
    {INPUT_AFTER_JOYSTICK, 78, block_0e6e}, {INPUT_RETURN, 10, block_0f75},
};

}  // namespace

extern const BlockList input_block_list = make_block_list("system/input", input_blocks);
