// The run loop and the dispatch of translated blocks, with blocks written by hand for
// small programs of our own placed in the game's code segment 0130h.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "pc/ports.h"
#include "tests/cpu/cpu_test_util.h"

namespace {

constexpr uint16_t HANDLER_SEGMENT = 0x4000;

// Runs until the processor halts, one instruction or one block at a time: each slice's
// target is one cycle ahead, so the halt leaves `cycles` at the true count.
void run_stepwise_until_halted() {
  for (int guard = 0; !cpu.halted && guard < 100000; ++guard) cpu_run_until(cpu, cpu.cycles + 1);
  ASSERT_TRUE(cpu.halted);
}

void push_word(CpuState& s, uint16_t value) {
  s.sp = uint16_t(s.sp - 2);
  mem_write_word(s.ss, s.sp, value);
}

uint16_t pop_word(CpuState& s) {
  uint16_t value = mem_read_word(s.ss, s.sp);
  s.sp = uint16_t(s.sp + 2);
  return value;
}

// ---- a chain ended by STI ------------------------------------------------------------

int marker_runs = 0;

int block_sti(CpuState& s) {  // 0100: sti
  s.cycles += 1;
  s.flags |= FLAG_IF;
  s.irq_check = 1;
  s.ip = 0x0101;
  return 1;
}

int block_marker(CpuState& s) {  // 0101: mov ax, 1111h
  marker_runs += 1;
  s.cycles += 1;
  s.ax = 0x1111;
  s.ip = 0x0104;
  return 1;
}

const BlockListEntry STI_BLOCKS[] = {{0x0100, 1, block_sti}, {0x0101, 1, block_marker}};

void setup_sti_chain() {
  reset_machine();
  marker_runs = 0;
  build_block_table_from(STI_BLOCKS, 2, 1);
  set_vector(8, HANDLER_SEGMENT, 0x0000);
  place(HANDLER_SEGMENT, 0x0000, {0xF4});  // the handler halts
  cpu.cs = GAME_CODE_SEGMENT;
  cpu.ip = 0x0100;
  cpu.ss = 0x2000;
  cpu.sp = 0x1000;
}

TEST(DispatchTest, StiEndsTheChain) {
  setup_sti_chain();
  EXPECT_EQ(run_translated_blocks(cpu, 1000), 1);
  EXPECT_EQ(cpu.ip, 0x0101);
  EXPECT_EQ(marker_runs, 0);
}

TEST(DispatchTest, APendingInterruptIsTakenBeforeTheBlockAfterSti) {
  setup_sti_chain();
  pic_raise_request(0);  // the timer, pending while IF is clear
  cpu_run_until(cpu, 1000);
  EXPECT_EQ(cpu.cs, HANDLER_SEGMENT);
  EXPECT_EQ(marker_runs, 0);
  EXPECT_EQ(stack_word(cpu, 0), 0x0101);  // returns to the next block
  EXPECT_EQ(stack_word(cpu, 1), GAME_CODE_SEGMENT);
  EXPECT_TRUE(cpu.halted);
}

// ---- a block that declines when its code byte changed --------------------------------

int push_blocks_run = 0;

int block_26fa(CpuState& s) {  // 26FA: push ax (translated from the byte 50h)
  if (mem_read_byte(GAME_CODE_SEGMENT, 0x26FA) != 0x50) return 0;
  push_blocks_run += 1;
  s.cycles += 1;
  push_word(s, s.ax);
  s.ip = 0x26FB;
  return 1;
}

int block_26fb(CpuState& s) {  // 26FB: mov bx, 2222h / hlt
  s.cycles += 2;
  s.bx = 0x2222;
  s.halted = 1;
  s.ip = 0x26FF;
  return 1;
}

const BlockListEntry DECLINE_BLOCKS[] = {{0x26FA, 1, block_26fa}, {0x26FB, 2, block_26fb}};

TEST(DispatchTest, ABlockDeclinesWhenItsCodeByteChanged) {
  struct Case {
    uint8_t code_byte;
    int block_runs;
    uint16_t pushed;
  } cases[] = {
      {0x50, 1, 0xAAAA},  // PUSH AX: the block runs
      {0x53, 0, 0xBBBB},  // changed to PUSH BX: the interpreter runs it from memory
  };
  for (const Case& c : cases) {
    reset_machine();
    push_blocks_run = 0;
    build_block_table_from(DECLINE_BLOCKS, 2, 1);
    place(GAME_CODE_SEGMENT, 0x26FA, {c.code_byte, 0xBB, 0x22, 0x22, 0xF4});
    cpu.cs = GAME_CODE_SEGMENT;
    cpu.ip = 0x26FA;
    cpu.ss = 0x2000;
    cpu.sp = 0x1000;
    cpu.ax = 0xAAAA;
    cpu.bx = 0xBBBB;
    run_stepwise_until_halted();
    EXPECT_EQ(push_blocks_run, c.block_runs);
    EXPECT_EQ(stack_word(cpu, 0), c.pushed);
    EXPECT_EQ(cpu.bx, 0x2222);  // the next IP's block ran
    EXPECT_EQ(cpu.ip, 0x26FF);
    EXPECT_EQ(cpu.cycles, 3u);
  }
}

TEST(DispatchTest, NoBlockRunsOutsideTheGameCodeSegment) {
  reset_machine();
  push_blocks_run = 0;
  build_block_table_from(DECLINE_BLOCKS, 2, 1);
  cpu.cs = 0xF000;
  cpu.ip = 0x26FA;
  place(0xF000, 0x26FA, {0x50});
  EXPECT_EQ(run_translated_blocks(cpu, 1000), 0);
  EXPECT_EQ(push_blocks_run, 0);
}

// ---- slice ends ------------------------------------------------------------------------

TEST(DispatchTest, ASliceWhoseTargetIsReachedExecutesNothing) {
  const uint64_t targets[] = {100, 50};
  for (uint64_t target : targets) {
    reset_machine();
    set_vector(8, HANDLER_SEGMENT, 0x0000);
    cpu.cs = 0x1000;
    cpu.ip = 0x0100;
    cpu.sp = 0x1000;
    cpu.flags |= FLAG_IF;
    cpu.cycles = 100;
    pic_raise_request(0);
    cpu_run_until(cpu, target);
    EXPECT_EQ(cpu.cycles, 100u);
    EXPECT_EQ(cpu.cs, 0x1000);
    EXPECT_EQ(cpu.ip, 0x0100);
    EXPECT_EQ(cpu.irq_check, 1u);  // still to be looked at
    EXPECT_EQ(pic.irr, 0x01);
  }
}

TEST(DispatchTest, HaltedWithInterruptsOffSleepsThroughEverySlice) {
  reset_machine();
  set_vector(8, HANDLER_SEGMENT, 0x0000);
  place(HANDLER_SEGMENT, 0x0000, {0xF4});
  cpu.cs = 0x1000;
  cpu.ip = 0x0101;
  cpu.sp = 0x1000;
  cpu.halted = 1;
  pic_raise_request(0);
  for (uint64_t target = 1000; target <= 3000; target += 1000) {
    cpu_run_until(cpu, target);
    EXPECT_EQ(cpu.cycles, target);
    EXPECT_EQ(cpu.halted, 1u);
    EXPECT_EQ(cpu.ip, 0x0101);
  }
  // With IF set the pending interrupt wakes the processor in its handler.
  cpu.flags |= FLAG_IF;
  cpu.irq_check = 1;
  cpu_run_until(cpu, 4000);
  EXPECT_EQ(cpu.cs, HANDLER_SEGMENT);
  EXPECT_EQ(stack_word(cpu, 0), 0x0101);
}

// ---- the interpreter's own run of instructions ---------------------------------------

// The interpreter goes on from instruction to instruction inside cpu_interpret_run. After
// an instruction that changes CS it must fetch from the new segment; after one that sets
// irq_check or halted (itself or through a port) it must return to the run loop at once.
struct RunCase {
  const char* what;
  std::vector<uint8_t> code;   // at 1000:0100
  void (*setup)(CpuState& s);  // may be null
  int stops;                   // 1: returns after this one instruction; 0: goes on at 5000:0000
};

TEST(DispatchTest, TheInterpreterFollowsNewCodeSegmentsAndStopsWhereTheRunLoopMustLook) {
  const RunCase cases[] = {
      {"JMP ptr16:16", {0xEA, 0x00, 0x00, 0x00, 0x50}, nullptr, 0},
      {"CALL ptr16:16", {0x9A, 0x00, 0x00, 0x00, 0x50}, nullptr, 0},
      {"JMP m16:16", {0xFF, 0x2F}, nullptr, 0},   // JMP FAR [BX]
      {"CALL m16:16", {0xFF, 0x1F}, nullptr, 0},  // CALL FAR [BX]
      {"RETF", {0xCB}, [](CpuState& s) { s.sp = 0x0FFA; }, 0},
      {"IRET to FLAGS with IF clear", {0xCF}, [](CpuState& s) { s.sp = 0x0FFA; }, 0},
      {"MOV CS, AX: the same IP in the new segment",
       {0x8E, 0xC8},
       [](CpuState& s) { s.ax = 0x5FF0; },  // 5FF0:0102 is 6000:0002
       0},
      {"INT 21h", {0xCD, 0x21}, nullptr, 0},
      {"an invalid opcode", {0x0F}, nullptr, 0},
      {"a divide error", {0xF6, 0xF7}, nullptr, 0},  // DIV BH with BH = 0
      {"STI", {0xFB}, nullptr, 1},
      {"POPF", {0x9D}, [](CpuState& s) { s.sp = 0x0FF8; }, 1},
      {"IRET to FLAGS with IF set", {0xCF}, [](CpuState& s) { s.sp = 0x0FF4; }, 1},
      {"HLT", {0xF4}, nullptr, 1},
      {"OUT 21h, AL: the interrupt mask", {0xE6, 0x21}, nullptr, 1},
      {"OUTSB to port 21h", {0x6E}, [](CpuState& s) { s.dx = 0x21; }, 1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    reset_machine();
    for (int n = 0; n < 256; ++n) set_vector(n, 0x5000, 0x0000);
    // Every target runs MOV AX, 1234h / HLT; the old segment holds zeros there.
    place(0x5000, 0x0000, {0xB8, 0x34, 0x12, 0xF4});
    place(0x6000, 0x0002, {0xB8, 0x34, 0x12, 0xF4});
    cpu.cs = 0x1000, cpu.ip = 0x0100;
    cpu.ss = 0x2000, cpu.sp = 0x1000;
    cpu.ds = 0x3000, cpu.bx = 0x0010;
    place(0x3000, 0x0010, {0x00, 0x00, 0x00, 0x50});  // the far pointer 5000:0000
    // Stack words from 0FF4h: IP 0, CS 5000h, FLAGS 0202h (POPF from 0FF8h), then IP 0,
    // CS 5000h, FLAGS 0002h from 0FFAh.
    place(0x2000, 0x0FF4, {0x00, 0x00, 0x00, 0x50, 0x02, 0x02, 0x00, 0x00, 0x00, 0x50, 0x02, 0x00});
    if (c.setup != nullptr) c.setup(cpu);
    uint32_t linear = mem_linear(cpu.cs, cpu.ip);
    for (uint8_t b : c.code) guest_memory[linear++] = b;
    cpu_interpret_run(cpu, 1000);
    if (c.stops) {
      EXPECT_EQ(cpu.cycles, 1u);
    } else {
      EXPECT_EQ(cpu.cycles, 3u);
      EXPECT_EQ(cpu.ax, 0x1234);
      EXPECT_TRUE(cpu.halted);
    }
  }
}

// ---- a program run interpreted and through blocks -----------------------------------

// Placed at 0130:0008 (IPs on the left); its data lives in the code segment, like the
// game's own variables, and it rewrites one of its instructions.
const uint8_t PROGRAM[] = {
    0x8C, 0xC8,                                      // 0008 mov ax, cs
    0x8E, 0xD8,                                      // 000A mov ds, ax
    0x8E, 0xC0,                                      // 000C mov es, ax
    0x8E, 0xD0,                                      // 000E mov ss, ax
    0xBC, 0x00, 0x04,                                // 0010 mov sp, 0400h
    0xFC,                                            // 0013 cld
    0xB9, 0x05, 0x00,                                // 0014 mov cx, 5
    0x31, 0xDB,                                      // 0017 xor bx, bx
    0x31, 0xD2,                                      // 0019 xor dx, dx
    0x01, 0xCB,                                      // 001B loop_top: add bx, cx
    0xE8, 0x33, 0x00,                                // 001D call 0053h
    0xE2, 0xF9,                                      // 0020 loop loop_top
    0xBE, 0x58, 0x00,                                // 0022 mov si, 0058h (table)
    0xBF, 0x60, 0x00,                                // 0025 mov di, 0060h (copy)
    0xB9, 0x04, 0x00,                                // 0028 mov cx, 4
    0xF3, 0xA5,                                      // 002B rep movsw
    0xB8, 0x00, 0x01,                                // 002D mov ax, 0100h
    0x40,                                            // 0030 patch_site: inc ax (becomes dec ax)
    0x80, 0x3E, 0x30, 0x00, 0x48,                    // 0031 cmp byte [0030h], 48h
    0x74, 0x07,                                      // 0036 je 003Fh
    0xC6, 0x06, 0x30, 0x00, 0x48,                    // 0038 mov byte [0030h], 48h
    0xEB, 0xF1,                                      // 003D jmp patch_site
    0xA3, 0x68, 0x00,                                // 003F mov [0068h], ax
    0xEB, 0x06,                                      // 0042 jmp 004Ah (into the middle of a block)
    0xC7, 0x06, 0x6A, 0x00, 0xFF, 0xFF,              // 0044 mov word [006Ah], 0FFFFh
    0x89, 0x1E, 0x6C, 0x00,                          // 004A mov [006Ch], bx
    0x89, 0x16, 0x6E, 0x00,                          // 004E mov [006Eh], dx
    0xF4,                                            // 0052 hlt
    0xD1, 0xE2,                                      // 0053 twice: shl dx, 1
    0x01, 0xDA,                                      // 0055 add dx, bx
    0xC3,                                            // 0057 ret
    0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44,  // 0058 table
};

int program_block_runs = 0;
int program_block_declines = 0;

int block_001b(CpuState& s) {  // add bx, cx / call 0053h
  program_block_runs += 1;
  s.cycles += 2;
  s.bx = cpu_alu(s, 0, s.bx, s.cx, 1);
  push_word(s, 0x0020);
  s.ip = 0x0053;
  return 1;
}

int block_0020(CpuState& s) {  // loop 001Bh
  program_block_runs += 1;
  s.cycles += 1;
  s.cx = uint16_t(s.cx - 1);
  s.ip = s.cx != 0 ? 0x001B : 0x0022;
  return 1;
}

int block_0022(CpuState& s) {  // mov si / mov di / mov cx / rep movsw / mov ax, 0100h
  program_block_runs += 1;
  s.cycles += 5;
  s.si = 0x0058;
  s.di = 0x0060;
  s.cx = 4;
  cpu_string_op(s, 0xA5, -1, 0xF3);
  s.ax = 0x0100;
  s.ip = 0x0030;
  return 1;
}

int block_0030(CpuState& s) {  // inc ax / cmp byte [0030h], 48h / je 003Fh
  if (mem_read_byte(GAME_CODE_SEGMENT, 0x0030) != 0x40) {
    program_block_declines += 1;
    return 0;
  }
  program_block_runs += 1;
  s.cycles += 3;
  s.ax = cpu_inc_dec_flags(s, s.ax, 0, 1);
  cpu_alu(s, 7, mem_read_byte(s.ds, 0x0030), 0x48, 0);
  s.ip = cpu_condition(s, 4) ? 0x003F : 0x0038;
  return 1;
}

int block_0038(CpuState& s) {  // mov byte [0030h], 48h / jmp 0030h
  program_block_runs += 1;
  s.cycles += 2;
  mem_write_byte(s.ds, 0x0030, 0x48);
  s.ip = 0x0030;
  return 1;
}

int block_0044(CpuState& s) {  // the jump at 0042h enters this block in its middle
  program_block_runs += 1;
  s.cycles += 4;
  mem_write_word(s.ds, 0x006A, 0xFFFF);
  mem_write_word(s.ds, 0x006C, s.bx);
  mem_write_word(s.ds, 0x006E, s.dx);
  s.halted = 1;
  s.ip = 0x0053;
  return 1;
}

int block_0053(CpuState& s) {  // shl dx, 1 / add dx, bx / ret
  program_block_runs += 1;
  s.cycles += 3;
  s.dx = cpu_shift_rotate(s, 4, s.dx, 1, 1);
  s.dx = cpu_alu(s, 0, s.dx, s.bx, 1);
  s.ip = pop_word(s);
  return 1;
}

const BlockListEntry PROGRAM_BLOCKS[] = {
    {0x001B, 2, block_001b}, {0x0020, 1, block_0020}, {0x0022, 5, block_0022},
    {0x0030, 3, block_0030}, {0x0038, 2, block_0038}, {0x0044, 4, block_0044},
    {0x0053, 3, block_0053},
};

struct Snapshot {
  CpuState state;
  std::vector<uint8_t> segment;  // the program's segment, data and stack included
};

Snapshot run_program(int with_blocks, int stepwise) {
  reset_machine();
  program_block_runs = 0;
  program_block_declines = 0;
  std::memcpy(guest_memory + mem_linear(GAME_CODE_SEGMENT, 0x0008), PROGRAM, sizeof PROGRAM);
  build_block_table_from(PROGRAM_BLOCKS, sizeof PROGRAM_BLOCKS / sizeof PROGRAM_BLOCKS[0],
                         with_blocks);
  cpu.cs = GAME_CODE_SEGMENT;
  cpu.ip = 0x0008;
  if (stepwise) {
    run_stepwise_until_halted();
  } else {
    cpu_run_until(cpu, 100000);
  }
  Snapshot snap;
  snap.state = cpu;
  const uint8_t* base = guest_memory + mem_linear(GAME_CODE_SEGMENT, 0);
  snap.segment.assign(base, base + 0x10000);
  return snap;
}

void expect_same(const Snapshot& a, const Snapshot& b, int compare_cycles) {
  const CpuState& x = a.state;
  const CpuState& y = b.state;
  const uint16_t xr[] = {x.ax, x.cx, x.dx, x.bx, x.sp, x.bp, x.si,
                         x.di, x.es, x.cs, x.ss, x.ds, x.ip, x.flags};
  const uint16_t yr[] = {y.ax, y.cx, y.dx, y.bx, y.sp, y.bp, y.si,
                         y.di, y.es, y.cs, y.ss, y.ds, y.ip, y.flags};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(xr[i], yr[i]) << "register " << i;
  EXPECT_EQ(x.halted, y.halted);
  if (compare_cycles) {
    EXPECT_EQ(x.cycles, y.cycles);
  }
  EXPECT_TRUE(a.segment == b.segment);
}

TEST(DispatchTest, AProgramRunsTheSameInterpretedAndThroughBlocks) {
  const Snapshot interpreted = run_program(0, 1);
  // What the program computes, so that the comparison compares something.
  EXPECT_EQ(mem_read_word(GAME_CODE_SEGMENT, 0x0068), 0x0100);  // inc ax, then dec ax
  EXPECT_EQ(mem_read_word(GAME_CODE_SEGMENT, 0x006A), 0x0000);  // skipped by the jump
  EXPECT_EQ(mem_read_word(GAME_CODE_SEGMENT, 0x006C), 15);      // 5 + 4 + 3 + 2 + 1
  EXPECT_EQ(mem_read_word(GAME_CODE_SEGMENT, 0x0066), 0x4444);  // the copy's last word
  EXPECT_EQ(guest_memory[mem_linear(GAME_CODE_SEGMENT, 0x0030)], 0x48);

  const Snapshot blocks = run_program(1, 1);
  EXPECT_GT(program_block_runs, 10);
  EXPECT_EQ(program_block_declines, 1);  // at the rewritten instruction
  expect_same(interpreted, blocks, 1);

  // In one large slice the halt skips to the target: the same state otherwise.
  const Snapshot blocks_one_slice = run_program(1, 0);
  expect_same(interpreted, blocks_one_slice, 0);
  EXPECT_EQ(blocks_one_slice.state.cycles, 100000u);
}

// ---- a divide error inside a block ---------------------------------------------------

int div_block_finished = 0;

// 0200: mov ax, 1234h / mov bl, 0 / div bl / mov cx, 5555h / jmp 020Ah
int block_0200(CpuState& s) {
  s.cycles += 3;
  s.ax = 0x1234;
  s.bx &= 0xFF00;
  s.insn_cs = s.cs;
  s.insn_ip = 0x0205;
  s.ip = 0x0207;
  if (!cpu_mul_div(s, 6, s.bx & 0xFF, 0)) return 1;  // interrupt 0 entered: stop here
  div_block_finished = 1;
  s.cycles += 2;
  s.cx = 0x5555;
  s.ip = 0x020A;
  return 1;
}

const BlockListEntry DIV_BLOCKS[] = {{0x0200, 5, block_0200}};

void setup_divide_block() {
  reset_machine();
  div_block_finished = 0;
  build_block_table_from(DIV_BLOCKS, 1, 1);
  place(GAME_CODE_SEGMENT, 0x0200,
        {0xB8, 0x34, 0x12, 0xB3, 0x00, 0xF6, 0xF3, 0xB9, 0x55, 0x55, 0xEB, 0xFE});
  cpu.cs = GAME_CODE_SEGMENT;
  cpu.ip = 0x0200;
  cpu.ss = 0x2000;
  cpu.sp = 0x1000;
}

TEST(DispatchTest, ADivideErrorInsideABlockStopsTheBlock) {
  setup_divide_block();
  set_vector(0, HANDLER_SEGMENT, 0x0000);
  place(HANDLER_SEGMENT, 0x0000, {0xF4});
  cpu_run_until(cpu, 1000);
  EXPECT_EQ(div_block_finished, 0);
  EXPECT_EQ(cpu.cx, 0);
  EXPECT_EQ(cpu.cs, HANDLER_SEGMENT);
  EXPECT_EQ(stack_word(cpu, 0), 0x0205);  // the DIV itself
  EXPECT_EQ(stack_word(cpu, 1), GAME_CODE_SEGMENT);
  EXPECT_TRUE(cpu.halted);
}

[[noreturn]] void throw_internal_error(const char* message) { throw std::runtime_error(message); }

TEST(DispatchTest, ADivideErrorInsideABlockIsReportedAtTheDivide) {
  setup_divide_block();
  set_vector(0, 0xF000, 0x0000);
  place(0xF000, 0x0000, {0xF1, 0x00, 0xCF, 0x90});  // the BIOS stub of interrupt 0
  headless.on_internal_error = throw_internal_error;
  std::string message;
  try {
    cpu_run_until(cpu, 1000);
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "Divide error at 0130:0205");
  EXPECT_EQ(div_block_finished, 0);
}

}  // namespace
