// The game's AdLib routines: the OPL register writer with its delay loops, the detector
// (the OPL's timer 1 made to overflow, seen in the status port) and the set-up of the
// AdLib sample mode, which turns the OPL into an 8-bit level DAC fed by a timer interrupt
// at 8403 Hz.
//
// adlib_write_register (1CEB), AL = register, AH = value:
//   1CEB  push ax / push cx / push dx / mov dx, 388h / out dx, al
//   1CF6  cmp byte [cs:cpu_class], 3 / jae 1D0C
//   1CFA  mov cx, 5
//   1CFD  loop 1CFD
//   1CFF  inc dx / mov al, ah / out dx, al
//   1D03  mov cx, 35
//   1D06  loop 1D06
//   1D08  pop dx / pop cx / pop ax / ret
//   1D0C  mov cx, 40 / jmp 1D10
//   1D10  loop 1D10
//   1D13  jmp 1D15
//   1D15  inc dx / mov al, ah / out dx, al
//   1D19  mov cx, 280
//   1D1C  loop 1D1C
//   1D1E  pop dx / pop cx / pop ax / ret
//
// detect_adlib (1D22):
//   1D22  mov ax, 2001h / call adlib_write_register
//   1D28  mov ax, 6304h / call adlib_write_register          ; both timers reset
//   1D2E  mov dx, 388h / mov cx, 0FFFFh
//   1D34  in al, dx
//   1D35  test al, 60h / jnz 1D63                              ; no timer may have run out
//   1D39  loop 1D34
//   1D3B  mov ax, 2304h / call adlib_write_register
//   1D41  mov cx, 0FFFFh
//   1D44  in al, dx
//   1D45  and al, 60h / cmp al, 40h / je 1D4F
//   1D4B  loop 1D44
//   1D4D  jmp 1D61
//   1D4F  mov ax, 4304h / call adlib_write_register
//   1D55  mov cx, 0FFFFh
//   1D58  in al, dx
//   1D59  and al, 60h / cmp al, 20h / je 1D65
//   1D5F  loop 1D58
//   1D61  jmp 1D63
//   1D63  stc / ret
//   1D65  clc / ret
//
// adlib_digital_setup (0853): 14 register writes (mov ax, value:register / call
// adlib_write_register), at 0853, 0859, ... 08A1; then
//   08A7  cli / mov dx, 388h
//   08AB  in al, dx
//   08AC  test al, 0F0h / jnz 08AB
//   08B0  mov ax, 00A0h / call adlib_write_register
//   08B6  mov ax, 20B0h / call adlib_write_register
//   08BC  mov ax, 3F40h / call adlib_write_register            ; register 40h stays selected
//   08C2  mov al, 8Eh / out 40h, al
//   08C6  mov al, 00h / out 40h, al                            ; 8,402.7 Hz
//   08CA  xor ax, ax / mov es, ax / mov word [es:0020h], sample_timer_interrupt_handler
//         mov [es:0022h], cs / sti
//   08DB  ret
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/sound/sound_blocks.h"
#include "game/sound/sound_ports.h"

namespace {

constexpr uint8_t FAST_CPU_CLASS = 3;  // from this class on, the long delays
constexpr uint16_t SLOW_REGISTER_DELAY = 5;
constexpr uint16_t SLOW_VALUE_DELAY = 35;
constexpr uint16_t FAST_REGISTER_DELAY = 40;
constexpr uint16_t FAST_VALUE_DELAY = 280;
constexpr uint16_t STATUS_POLLS = 0xFFFF;
constexpr uint8_t TIMER_FLAGS = 0x60;  // status bits 6 and 5: timer 1 and 2 overflow
constexpr uint8_t TIMER1_EXPIRED = 0x40;
constexpr uint8_t TIMER2_EXPIRED = 0x20;
constexpr uint8_t STATUS_BUSY_BITS = 0xF0;
constexpr uint16_t SAMPLE_TIMER_RELOAD = 0x008E;  // 8,402.7 Hz
constexpr int TIMER_VECTOR = 8;

enum : uint16_t {
  WR_CLASS = 0x1CF6,
  WR_SLOW_COUNT = 0x1CFA,
  WR_SLOW_DELAY = 0x1CFD,
  WR_SLOW_VALUE = 0x1CFF,
  WR_SLOW_VALUE_COUNT = 0x1D03,
  WR_SLOW_VALUE_DELAY = 0x1D06,
  WR_SLOW_DONE = 0x1D08,
  WR_FAST_COUNT = 0x1D0C,
  WR_FAST_DELAY = 0x1D10,
  WR_FAST_PAUSE = 0x1D13,
  WR_FAST_VALUE = 0x1D15,
  WR_FAST_VALUE_COUNT = 0x1D19,
  WR_FAST_VALUE_DELAY = 0x1D1C,
  WR_FAST_DONE = 0x1D1E,

  DA_RESET_TIMERS = 0x1D28,
  DA_POLL_SETUP = 0x1D2E,
  DA_POLL_IDLE = 0x1D34,
  DA_TEST_IDLE = 0x1D35,
  DA_LOOP_IDLE = 0x1D39,
  DA_START_TIMER1 = 0x1D3B,
  DA_TIMER1_COUNT = 0x1D41,
  DA_POLL_TIMER1 = 0x1D44,
  DA_TEST_TIMER1 = 0x1D45,
  DA_LOOP_TIMER1 = 0x1D4B,
  DA_TIMER1_FAILED = 0x1D4D,
  DA_START_TIMER2 = 0x1D4F,
  DA_TIMER2_COUNT = 0x1D55,
  DA_POLL_TIMER2 = 0x1D58,
  DA_TEST_TIMER2 = 0x1D59,
  DA_LOOP_TIMER2 = 0x1D5F,
  DA_TIMER2_FAILED = 0x1D61,
  DA_ABSENT = 0x1D63,
  DA_FOUND = 0x1D65,

  DS_IDLE = 0x08A7,
  DS_POLL = 0x08AB,
  DS_TEST = 0x08AC,
  DS_LAST_WRITES = 0x08B0,
  DS_RELOAD_LOW = 0x08C2,
  DS_RELOAD_HIGH = 0x08C6,
  DS_HOOK = 0x08CA,
  DS_DONE = 0x08DB,
};

// `mov ax, value * 256 + register / call adlib_write_register`.
int write_register_call(CpuState& s, uint8_t reg, uint8_t value, uint16_t return_ip) {
  s.cycles += 2;
  s.ax = uint16_t(value << 8 | reg);
  call_near(s, ADLIB_WRITE_REGISTER, return_ip);
  return 1;
}

int count_block(CpuState& s, uint16_t count, uint16_t next_ip) {
  s.cycles += 1;
  s.cx = count;
  s.ip = next_ip;
  return 1;
}

int delay_loop(CpuState& s, uint16_t self_ip, uint16_t next_ip) {
  s.cycles += 1;
  s.ip = loop(s) ? self_ip : next_ip;
  return 1;
}

// inc dx / mov al, ah / out dx, al: the value to the data port.
int out_value(CpuState& s, uint16_t next_ip) {
  s.cycles += 3;
  s.dx = inc16(s, s.dx);
  set_lo(s.ax, hi(s.ax));
  out8(s.dx, lo(s.ax));
  s.ip = next_ip;
  return 1;
}

int restore_and_return(CpuState& s) {
  s.cycles += 4;
  s.dx = pop(s);
  s.cx = pop(s);
  s.ax = pop(s);
  ret_near(s);
  return 1;
}

int read_status(CpuState& s, uint16_t next_ip) {
  s.cycles += 1;
  set_lo(s.ax, in8(s.dx));
  s.ip = next_ip;
  return 1;
}

// and al, 60h / cmp al, expected / je found.
int test_timer(CpuState& s, uint8_t expected, uint16_t found_ip, uint16_t next_ip) {
  s.cycles += 3;
  set_lo(s.ax, and8(s, lo(s.ax), TIMER_FLAGS));
  cmp8(s, lo(s.ax), expected);
  s.ip = cond(s, CC_E) ? found_ip : next_ip;
  return 1;
}

// ---- adlib_write_register ----

int block_1ceb(CpuState& s) {
  s.cycles += 5;
  push(s, s.ax);
  push(s, s.cx);
  push(s, s.dx);
  s.dx = ADLIB_ADDRESS_PORT;
  out8(s.dx, lo(s.ax));
  s.ip = WR_CLASS;
  return 1;
}

int block_1cf6(CpuState& s) {
  s.cycles += 2;
  cmp8(s, mem_read_byte(s.cs, CPU_CLASS), FAST_CPU_CLASS);
  s.ip = cond(s, CC_AE) ? uint16_t(WR_FAST_COUNT) : uint16_t(WR_SLOW_COUNT);
  return 1;
}

int block_1cfa(CpuState& s) { return count_block(s, SLOW_REGISTER_DELAY, WR_SLOW_DELAY); }
int block_1cfd(CpuState& s) { return delay_loop(s, WR_SLOW_DELAY, WR_SLOW_VALUE); }
int block_1cff(CpuState& s) { return out_value(s, WR_SLOW_VALUE_COUNT); }
int block_1d03(CpuState& s) { return count_block(s, SLOW_VALUE_DELAY, WR_SLOW_VALUE_DELAY); }
int block_1d06(CpuState& s) { return delay_loop(s, WR_SLOW_VALUE_DELAY, WR_SLOW_DONE); }
int block_1d08(CpuState& s) { return restore_and_return(s); }

int block_1d0c(CpuState& s) {
  s.cycles += 2;
  s.cx = FAST_REGISTER_DELAY;
  s.ip = WR_FAST_DELAY;
  return 1;
}

int block_1d10(CpuState& s) { return delay_loop(s, WR_FAST_DELAY, WR_FAST_PAUSE); }

int block_1d13(CpuState& s) {
  s.cycles += 1;
  s.ip = WR_FAST_VALUE;
  return 1;
}

int block_1d15(CpuState& s) { return out_value(s, WR_FAST_VALUE_COUNT); }
int block_1d19(CpuState& s) { return count_block(s, FAST_VALUE_DELAY, WR_FAST_VALUE_DELAY); }
int block_1d1c(CpuState& s) { return delay_loop(s, WR_FAST_VALUE_DELAY, WR_FAST_DONE); }
int block_1d1e(CpuState& s) { return restore_and_return(s); }

// ---- detect_adlib ----

int block_1d22(CpuState& s) { return write_register_call(s, 0x01, 0x20, DA_RESET_TIMERS); }
int block_1d28(CpuState& s) { return write_register_call(s, 0x04, 0x63, DA_POLL_SETUP); }

int block_1d2e(CpuState& s) {
  s.cycles += 2;
  s.dx = ADLIB_ADDRESS_PORT;
  s.cx = STATUS_POLLS;
  s.ip = DA_POLL_IDLE;
  return 1;
}

int block_1d34(CpuState& s) { return read_status(s, DA_TEST_IDLE); }

int block_1d35(CpuState& s) {
  s.cycles += 2;
  test8(s, lo(s.ax), TIMER_FLAGS);
  s.ip = cond(s, CC_NZ) ? uint16_t(DA_ABSENT) : uint16_t(DA_LOOP_IDLE);
  return 1;
}

int block_1d39(CpuState& s) { return delay_loop(s, DA_POLL_IDLE, DA_START_TIMER1); }
int block_1d3b(CpuState& s) { return write_register_call(s, 0x04, 0x23, DA_TIMER1_COUNT); }
int block_1d41(CpuState& s) { return count_block(s, STATUS_POLLS, DA_POLL_TIMER1); }
int block_1d44(CpuState& s) { return read_status(s, DA_TEST_TIMER1); }
int block_1d45(CpuState& s) {
  return test_timer(s, TIMER1_EXPIRED, DA_START_TIMER2, DA_LOOP_TIMER1);
}
int block_1d4b(CpuState& s) { return delay_loop(s, DA_POLL_TIMER1, DA_TIMER1_FAILED); }

int block_1d4d(CpuState& s) {
  s.cycles += 1;
  s.ip = DA_TIMER2_FAILED;
  return 1;
}

int block_1d4f(CpuState& s) { return write_register_call(s, 0x04, 0x43, DA_TIMER2_COUNT); }
int block_1d55(CpuState& s) { return count_block(s, STATUS_POLLS, DA_POLL_TIMER2); }
int block_1d58(CpuState& s) { return read_status(s, DA_TEST_TIMER2); }
int block_1d59(CpuState& s) { return test_timer(s, TIMER2_EXPIRED, DA_FOUND, DA_LOOP_TIMER2); }
int block_1d5f(CpuState& s) { return delay_loop(s, DA_POLL_TIMER2, DA_TIMER2_FAILED); }

int block_1d61(CpuState& s) {
  s.cycles += 1;
  s.ip = DA_ABSENT;
  return 1;
}

int block_1d63(CpuState& s) {
  s.cycles += 2;
  stc(s);
  ret_near(s);
  return 1;
}

int block_1d65(CpuState& s) {
  s.cycles += 2;
  clc(s);
  ret_near(s);
  return 1;
}

// ---- adlib_digital_setup ----

// The first 14 writes: register, value, in this order.
constexpr uint8_t SETUP_WRITES[14][2] = {
    {0x01, 0x20}, {0xBD, 0x00}, {0xB0, 0x00}, {0x20, 0x21}, {0x60, 0xF0},
    {0x80, 0xF0}, {0xC0, 0x01}, {0xE0, 0x00}, {0x43, 0x3F}, {0x04, 0x60},
    {0x02, 0xF3}, {0xA0, 0x8F}, {0xB0, 0x2E}, {0x04, 0x23},
};
constexpr uint16_t SETUP_WRITE_BYTES = 6;  // mov ax, imm16 / call rel16

// 0853 + 6n: write n of the first 14.
int setup_write(CpuState& s) {
  const int n = (s.ip - ADLIB_DIGITAL_SETUP) / SETUP_WRITE_BYTES;
  return write_register_call(s, SETUP_WRITES[n][0], SETUP_WRITES[n][1],
                             uint16_t(s.ip + SETUP_WRITE_BYTES));
}

int block_08a7(CpuState& s) {
  s.cycles += 2;
  cli(s);
  s.dx = ADLIB_ADDRESS_PORT;
  s.ip = DS_POLL;
  return 1;
}

int block_08ab(CpuState& s) { return read_status(s, DS_TEST); }

// 08AC: the wait for a quiet status, a read a pass.
int block_08ac(CpuState& s) {
  s.cycles += 2;
  test8(s, lo(s.ax), STATUS_BUSY_BITS);
  s.ip = cond(s, CC_NZ) ? uint16_t(DS_POLL) : uint16_t(DS_LAST_WRITES);
  return 1;
}

int block_08b0(CpuState& s) { return write_register_call(s, 0xA0, 0x00, 0x08B6); }
int block_08b6(CpuState& s) { return write_register_call(s, 0xB0, 0x20, 0x08BC); }
int block_08bc(CpuState& s) { return write_register_call(s, 0x40, 0x3F, DS_RELOAD_LOW); }

int block_08c2(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, lo(SAMPLE_TIMER_RELOAD));
  out8(PIT_CHANNEL0, lo(s.ax));
  s.ip = DS_RELOAD_HIGH;
  return 1;
}

int block_08c6(CpuState& s) {
  s.cycles += 2;
  set_lo(s.ax, hi(SAMPLE_TIMER_RELOAD));
  out8(PIT_CHANNEL0, lo(s.ax));
  s.ip = DS_HOOK;
  return 1;
}

int block_08ca(CpuState& s) {
  s.cycles += 5;
  s.ax = xor16(s, s.ax, s.ax);
  s.es = s.ax;
  mem_write_word(s.es, ivt_offset(TIMER_VECTOR), SAMPLE_TIMER_INTERRUPT_HANDLER);
  mem_write_word(s.es, uint16_t(ivt_offset(TIMER_VECTOR) + 2), s.cs);
  sti(s);
  s.ip = DS_DONE;
  return 1;
}

}  // namespace

const BlockListEntry adlib_blocks[] = {
    {0x0853, 2, setup_write},
    {0x0859, 2, setup_write},
    {0x085F, 2, setup_write},
    {0x0865, 2, setup_write},
    {0x086B, 2, setup_write},
    {0x0871, 2, setup_write},
    {0x0877, 2, setup_write},
    {0x087D, 2, setup_write},
    {0x0883, 2, setup_write},
    {0x0889, 2, setup_write},
    {0x088F, 2, setup_write},
    {0x0895, 2, setup_write},
    {0x089B, 2, setup_write},
    {0x08A1, 2, setup_write},
    {DS_IDLE, 2, block_08a7},
    {DS_POLL, 1, block_08ab},
    {DS_TEST, 2, block_08ac},
    {DS_LAST_WRITES, 2, block_08b0},
    {0x08B6, 2, block_08b6},
    {0x08BC, 2, block_08bc},
    {DS_RELOAD_LOW, 2, block_08c2},
    {DS_RELOAD_HIGH, 2, block_08c6},
    {DS_HOOK, 5, block_08ca},
    {DS_DONE, 1, ret_block},
    {ADLIB_WRITE_REGISTER, 5, block_1ceb},
    {WR_CLASS, 2, block_1cf6},
    {WR_SLOW_COUNT, 1, block_1cfa},
    {WR_SLOW_DELAY, 1, block_1cfd},
    {WR_SLOW_VALUE, 3, block_1cff},
    {WR_SLOW_VALUE_COUNT, 1, block_1d03},
    {WR_SLOW_VALUE_DELAY, 1, block_1d06},
    {WR_SLOW_DONE, 4, block_1d08},
    {WR_FAST_COUNT, 2, block_1d0c},
    {WR_FAST_DELAY, 1, block_1d10},
    {WR_FAST_PAUSE, 1, block_1d13},
    {WR_FAST_VALUE, 3, block_1d15},
    {WR_FAST_VALUE_COUNT, 1, block_1d19},
    {WR_FAST_VALUE_DELAY, 1, block_1d1c},
    {WR_FAST_DONE, 4, block_1d1e},
    {DETECT_ADLIB, 2, block_1d22},
    {DA_RESET_TIMERS, 2, block_1d28},
    {DA_POLL_SETUP, 2, block_1d2e},
    {DA_POLL_IDLE, 1, block_1d34},
    {DA_TEST_IDLE, 2, block_1d35},
    {DA_LOOP_IDLE, 1, block_1d39},
    {DA_START_TIMER1, 2, block_1d3b},
    {DA_TIMER1_COUNT, 1, block_1d41},
    {DA_POLL_TIMER1, 1, block_1d44},
    {DA_TEST_TIMER1, 3, block_1d45},
    {DA_LOOP_TIMER1, 1, block_1d4b},
    {DA_TIMER1_FAILED, 1, block_1d4d},
    {DA_START_TIMER2, 2, block_1d4f},
    {DA_TIMER2_COUNT, 1, block_1d55},
    {DA_POLL_TIMER2, 1, block_1d58},
    {DA_TEST_TIMER2, 3, block_1d59},
    {DA_LOOP_TIMER2, 1, block_1d5f},
    {DA_TIMER2_FAILED, 1, block_1d61},
    {DA_ABSENT, 2, block_1d63},
    {DA_FOUND, 2, block_1d65},
};
extern const BlockList adlib_block_list = make_block_list("sound/adlib", adlib_blocks);
