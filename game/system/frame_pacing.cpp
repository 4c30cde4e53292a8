// Processor class detection at start-up, the wait that paces every drawn frame to three
// ticks of the game's 72.8 Hz timer, and the wait for fire (or F4) pressed and released.
//
// detect_cpu_type (1C0C):
//   1C0C  cli / push ds / push es / mov ax, 0B0Fh / mov ds, ax / xor ax, ax / mov es, ax
//         push word [es:0018h] / push word [es:001Ah]        ; the invalid-opcode vector
//         mov word [es:0018h], 1C4Bh / mov [es:001Ah], cs
//         mov cl, 20h / mov al, 1 / shl al, cl               ; an 8086 shifts 32 times: 0
//         cmp al, 1 / je 1C40
//         mov byte [cs:cpu_class], 0 / jmp 1C54
//   1C40  the probe: the game's own bytes, run by the interpreter (no block)
//   1C4B  mov byte [cs:cpu_class], 2 / add sp, 6              ; the probe was rejected
//   1C54  pop word [es:001Ah] / pop word [es:0018h] / sti
//   1C5F  pop es / pop ds / ret
//
// wait_next_frame_tick (1C65):
//   1C65  mov ax, 0B0Fh / mov ds, ax / mov byte [frame_wait_exact], 0
//   1C6F  mov ax, [last_frame_tick] / sub ax, [cs:pacing_tick_count] / jns 1C7B / neg ax
//   1C7B  cmp ax, 3 / jb 1C6F / jne 1C86 / inc byte [frame_wait_exact]
//   1C86  mov ax, [cs:pacing_tick_count] / mov [last_frame_tick], ax / ret
//
// wait_key_press_release (0BBE):
//   0BBE  mov ax, 0B0Fh / mov ds, ax
//   0BC3  call read_input
//   0BC6  mov al, [key_table + F4] / or al, [input_fire] / jz 0BC3
//   0BCF  call read_input
//   0BD2  mov al, [key_table + F4] / or al, [input_fire] / jnz 0BCF / ret
#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"

namespace {

constexpr uint16_t INVALID_OPCODE_VECTOR = 6;
constexpr uint8_t CPU_CLASS_8086 = 0;
constexpr uint8_t CPU_CLASS_PROBE_REJECTED = 2;
constexpr uint16_t CPU_PROBE = 0x1C40;
constexpr uint16_t CPU_PROBE_DONE = 0x1C54;
constexpr uint16_t CPU_PROBE_RETURN = 0x1C5F;
constexpr uint16_t FRAME_TICK_WAIT = 0x1C6F;
constexpr uint16_t TICKS_PER_FRAME = 3;
constexpr uint16_t KEY_F4_SLOT = KEY_TABLE + 0x3E;
constexpr uint16_t WAIT_PRESS_RETURN = 0x0BC6;
constexpr uint16_t WAIT_RELEASE_RETURN = 0x0BD2;

// 1C0C detect_cpu_type: installs the probe handler and shifts AL = 1 by 32.
int block_1c0c(CpuState& s) {
  s.cycles += 16;
  cli(s);
  push(s, s.ds);
  push(s, s.es);
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  s.ax = xor16(s, s.ax, s.ax);
  s.es = s.ax;
  push(s, mem_read_word(s.es, ivt_offset(INVALID_OPCODE_VECTOR)));
  push(s, mem_read_word(s.es, ivt_offset(INVALID_OPCODE_VECTOR) + 2));
  mem_write_word(s.es, ivt_offset(INVALID_OPCODE_VECTOR), CPU_PROBE_HANDLER);
  mem_write_word(s.es, ivt_offset(INVALID_OPCODE_VECTOR) + 2, s.cs);
  set_lo(s.cx, 0x20);
  set_lo(s.ax, 1);
  set_lo(s.ax, shl8(s, lo(s.ax), lo(s.cx)));
  cmp8(s, lo(s.ax), 1);
  if (cond(s, CC_E)) {
    s.ip = CPU_PROBE;
    return 1;
  }
  s.cycles += 2;
  mem_write_byte(s.cs, CPU_CLASS, CPU_CLASS_8086);
  s.ip = CPU_PROBE_DONE;
  return 1;
}

// 1C4B cpu_probe_invalid_opcode_handler: the probe raised interrupt 6; its frame is
// dropped and the detection goes on at 1C54.
int block_1c4b(CpuState& s) {
  s.cycles += 2;
  mem_write_byte(s.cs, CPU_CLASS, CPU_CLASS_PROBE_REJECTED);
  s.sp = add16(s, s.sp, 6);
  s.ip = CPU_PROBE_DONE;
  return 1;
}

// 1C54: the invalid-opcode vector back; interrupts on.
int block_1c54(CpuState& s) {
  s.cycles += 3;
  mem_write_word(s.es, ivt_offset(INVALID_OPCODE_VECTOR) + 2, pop(s));
  mem_write_word(s.es, ivt_offset(INVALID_OPCODE_VECTOR), pop(s));
  sti(s);
  s.ip = CPU_PROBE_RETURN;
  return 1;
}

// 1C5F (after the STI).
int block_1c5f(CpuState& s) {
  s.cycles += 3;
  s.es = pop(s);
  s.ds = pop(s);
  ret_near(s);
  return 1;
}

// 1C65 wait_next_frame_tick.
int block_1c65(CpuState& s) {
  s.cycles += 3;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  mem_write_byte(s.ds, FRAME_WAIT_EXACT, 0);
  s.ip = FRAME_TICK_WAIT;
  return 1;
}

// 1C6F: one pass of the wait for three timer ticks since the last frame; the distance is
// a signed 16-bit difference made positive, so the counter's wrap needs no care.
int block_1c6f(CpuState& s) {
  s.cycles += 3;
  s.ax = mem_read_word(s.ds, LAST_FRAME_TICK);
  s.ax = sub16(s, s.ax, mem_read_word(s.cs, PACING_TICK_COUNT));
  if (cond(s, CC_S)) {
    s.cycles += 1;
    s.ax = neg16(s, s.ax);
  }
  s.cycles += 2;
  cmp16(s, s.ax, TICKS_PER_FRAME);
  if (cond(s, CC_B)) {
    s.ip = FRAME_TICK_WAIT;  // the timer interrupt has not come yet
    return 1;
  }
  s.cycles += 1;
  if (cond(s, CC_E)) {
    s.cycles += 1;
    mem_write_byte(s.ds, FRAME_WAIT_EXACT, inc8(s, mem_read_byte(s.ds, FRAME_WAIT_EXACT)));
  }
  s.cycles += 3;
  s.ax = mem_read_word(s.cs, PACING_TICK_COUNT);
  mem_write_word(s.ds, LAST_FRAME_TICK, s.ax);
  ret_near(s);
  return 1;
}

// 0BBE wait_key_press_release.
int block_0bbe(CpuState& s) {
  s.cycles += 3;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  call_near(s, READ_INPUT, WAIT_PRESS_RETURN);
  return 1;
}

// AL := the F4 key slot OR `input_fire`: ZF set while neither is down.
void test_fire_or_f4(CpuState& s) {
  set_lo(s.ax, mem_read_byte(s.ds, KEY_F4_SLOT));
  set_lo(s.ax, or8(s, lo(s.ax), mem_read_byte(s.ds, INPUT_FIRE)));
}

// 0BC6: after reading the controls, while waiting for the press.
int block_0bc6(CpuState& s) {
  s.cycles += 4;
  test_fire_or_f4(s);
  // jz 0BC3: the call at 0BC3 returns here again; else the call at 0BCF.
  call_near(s, READ_INPUT, cond(s, CC_Z) ? WAIT_PRESS_RETURN : WAIT_RELEASE_RETURN);
  return 1;
}

// 0BD2: after reading the controls, while waiting for the release.
int block_0bd2(CpuState& s) {
  s.cycles += 3;
  test_fire_or_f4(s);
  if (cond(s, CC_NZ)) {
    s.cycles += 1;
    call_near(s, READ_INPUT, WAIT_RELEASE_RETURN);
    return 1;
  }
  s.cycles += 1;
  ret_near(s);
  return 1;
}

const BlockListEntry frame_pacing_blocks[] = {
    {WAIT_KEY_PRESS_RELEASE, 3, block_0bbe},          {WAIT_PRESS_RETURN, 4, block_0bc6},
    {WAIT_RELEASE_RETURN, 4, block_0bd2}, {DETECT_CPU_TYPE, 18, block_1c0c},
    {CPU_PROBE_HANDLER, 2, block_1c4b}, {CPU_PROBE_DONE, 3, block_1c54},
    {CPU_PROBE_RETURN, 3, block_1c5f},  {WAIT_NEXT_FRAME_TICK, 3, block_1c65},
    {FRAME_TICK_WAIT, 11, block_1c6f},
};

}  // namespace

extern const BlockList frame_pacing_block_list =
    make_block_list("system/frame_pacing", frame_pacing_blocks);
