// cpu_bench: the speed of the machine core on a fixed 8086 workload of arithmetic, memory
// moves, string instructions, calls and jumps (about 207 million instructions), run three
// times from the same start: by the interpreter one call at a time, through the run loop
// with blocks off, and through the run loop with four hand-written translated blocks
// installed. Prints emulated instructions per second for each (the fastest of three
// repetitions) and checks that all runs end in the same registers and memory.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "cpu/block.h"
#include "cpu/cpu.h"
#include "cpu/memory.h"

namespace {

// The workload, placed at 0130:0008 (IPs in the left column).
uint8_t workload[] = {
    0xB8, 0x00, 0x20,  // 0008 mov ax, 2000h
    0x8E, 0xD8,        // 000B mov ds, ax
    0x8E, 0xC0,        // 000D mov es, ax
    0xB8, 0x00, 0x30,  // 000F mov ax, 3000h
    0x8E, 0xD0,        // 0012 mov ss, ax
    0xBC, 0xFE, 0xFF,  // 0014 mov sp, FFFEh
    0xFC,              // 0017 cld
    0xBD, 0x19, 0x00,  // 0018 mov bp, 25
    0xB9, 0x60, 0xEA,  // 001B top: mov cx, 60000
    0x51,              // 001E outer: push cx
    0x31, 0xF6,        // 001F xor si, si
    0xBF, 0x00, 0x01,  // 0021 mov di, 0100h
    0xB9, 0x10, 0x00,  // 0024 mov cx, 16
    0xF3, 0xA5,        // 0027 rep movsw
    0xB9, 0x08, 0x00,  // 0029 mov cx, 8
    0xBB, 0x00, 0x02,  // 002C mov bx, 0200h
    0x8B, 0x07,        // 002F inner: mov ax, [bx]
    0x01, 0xC8,        // 0031 add ax, cx
    0x11, 0xC2,        // 0033 adc dx, ax
    0x35, 0x5A, 0x5A,  // 0035 xor ax, 5A5Ah
    0xD1, 0xE0,        // 0038 shl ax, 1
    0x89, 0x47, 0x02,  // 003A mov [bx+2], ax
    0x43,              // 003D inc bx
    0x43,              // 003E inc bx
    0xE8, 0x1C, 0x00,  // 003F call 005Eh
    0xE2, 0xEB,        // 0042 loop inner
    0xB0, 0x07,        // 0044 mov al, 7
    0xBF, 0x00, 0x03,  // 0046 mov di, 0300h
    0xB9, 0x08, 0x00,  // 0049 mov cx, 8
    0xF3, 0xAA,        // 004C rep stosb
    0xBE, 0x00, 0x03,  // 004E mov si, 0300h
    0xAC,              // 0051 lodsb
    0x3C, 0x07,        // 0052 cmp al, 7
    0x75, 0x13,        // 0054 jne 0069h
    0x59,              // 0056 pop cx
    0x49,              // 0057 dec cx
    0x75, 0xC4,        // 0058 jnz outer
    0x4D,              // 005A dec bp
    0x75, 0xBE,        // 005B jnz top
    0xF4,              // 005D hlt
    0x89, 0xD0,        // 005E sub1: mov ax, dx
    0x25, 0xFF, 0x0F,  // 0060 and ax, 0FFFh
    0x83, 0xE8, 0x03,  // 0063 sub ax, 3
    0xF7, 0xD8,        // 0066 neg ax
    0xC3,              // 0068 ret
    0xF4,              // 0069 hlt
};

// The immediate of `mov bp, 25`: the number of passes of 60000 outer loops.
constexpr int OUTER_COUNT_BYTE = 0x0019 - 0x0008;

// ---- hand-written translated blocks for four IPs ------------------------------------

// 001E: push cx / xor si, si / mov di, 0100h / mov cx, 16 / rep movsw / mov cx, 8 /
// mov bx, 0200h
int block_001e(CpuState& s) {
  s.cycles += 7;
  push(s, s.cx);
  s.si = xor16(s, s.si, s.si);
  s.di = 0x0100;
  s.cx = 16;
  rep_movsw(s);
  s.cx = 8;
  s.bx = 0x0200;
  s.ip = 0x002F;
  return 1;
}

// 002F: mov ax, [bx] / add ax, cx / adc dx, ax / xor ax, 5A5Ah / shl ax, 1 /
// mov [bx+2], ax / inc bx / inc bx / call 005Eh
int block_002f(CpuState& s) {
  s.cycles += 9;
  s.ax = mem_read_word(s.ds, s.bx);
  s.ax = add16(s, s.ax, s.cx);
  s.dx = adc16(s, s.dx, s.ax);
  s.ax = xor16(s, s.ax, 0x5A5A);
  s.ax = shl16(s, s.ax, 1);
  mem_write_word(s.ds, s.bx + 2, s.ax);
  s.bx = inc16(s, s.bx);
  s.bx = inc16(s, s.bx);
  call_near(s, 0x005E, 0x0042);
  return 1;
}

// 0042: loop inner
int block_0042(CpuState& s) {
  s.cycles += 1;
  s.ip = loop(s) ? 0x002F : 0x0044;
  return 1;
}

// 005E: mov ax, dx / and ax, 0FFFh / sub ax, 3 / neg ax / ret
int block_005e(CpuState& s) {
  s.cycles += 5;
  s.ax = s.dx;
  s.ax = and16(s, s.ax, 0x0FFF);
  s.ax = sub16(s, s.ax, 3);
  s.ax = neg16(s, s.ax);
  ret_near(s);
  return 1;
}

const BlockListEntry BENCH_BLOCKS[] = {
    {0x001E, 7, block_001e},
    {0x002F, 9, block_002f},
    {0x0042, 1, block_0042},
    {0x005E, 5, block_005e},
};

// ---- runs ----------------------------------------------------------------------------

constexpr uint64_t SLICE_CYCLES = CPU_CLOCK_HZ / 70;  // about one VGA frame

void load_workload() {
  std::memset(guest_memory, 0, GUEST_MEMORY_SIZE);
  std::memcpy(guest_memory + mem_linear(GAME_CODE_SEGMENT, 0x0008), workload, sizeof workload);
  cpu_reset(cpu);
  cpu.cs = GAME_CODE_SEGMENT;
  cpu.ip = 0x0008;
}

struct Outcome {
  CpuState state;
  uint64_t checksum = 0;
  double seconds = 0;
};

uint64_t memory_checksum() {
  uint64_t sum = 0;
  for (uint32_t a = 0x20000; a < 0x40000; ++a) sum = sum * 31 + guest_memory[a];
  return sum;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The interpreter alone, one call per instruction; counts the instructions.
Outcome run_interpreter_direct(uint64_t& instructions) {
  load_workload();
  instructions = 0;
  auto start = std::chrono::steady_clock::now();
  while (!cpu.halted) {
    cpu_interpret_one(cpu);
    ++instructions;
  }
  Outcome out;
  out.seconds = seconds_since(start);
  out.state = cpu;
  out.checksum = memory_checksum();
  return out;
}

// The run loop in frame-sized slices, as the frame scheduler calls it.
Outcome run_slices(int with_blocks) {
  load_workload();
  build_block_table_from(BENCH_BLOCKS, sizeof BENCH_BLOCKS / sizeof BENCH_BLOCKS[0], with_blocks);
  auto start = std::chrono::steady_clock::now();
  while (!cpu.halted) cpu_run_until(cpu, cpu.cycles + SLICE_CYCLES);
  Outcome out;
  out.seconds = seconds_since(start);
  out.state = cpu;
  out.checksum = memory_checksum();
  build_block_table_from(nullptr, 0, 0);
  return out;
}

int same_outcome(const Outcome& a, const Outcome& b) {
  const CpuState& x = a.state;
  const CpuState& y = b.state;
  return x.ax == y.ax && x.bx == y.bx && x.cx == y.cx && x.dx == y.dx && x.sp == y.sp &&
         x.bp == y.bp && x.si == y.si && x.di == y.di && x.cs == y.cs && x.ip == y.ip &&
         x.ss == y.ss && x.ds == y.ds && x.es == y.es && x.flags == y.flags &&
         a.checksum == b.checksum;
}

void print_rate(const char* what, uint64_t instructions, double seconds) {
  std::printf("%-44s %7.3f s  %8.1f million instructions/s\n", what, seconds,
              double(instructions) / seconds / 1e6);
}

// Each run is repeated; the fastest of the repetitions counts, as the machine is shared.
constexpr int REPEATS = 3;

Outcome fastest(Outcome a, const Outcome& b) {
  if (b.seconds < a.seconds) a.seconds = b.seconds;
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  // --short: one twenty-fifth of the workload, run once, for profilers and simulators.
  const int short_run = argc > 1 && std::strcmp(argv[1], "--short") == 0;
  if (short_run) workload[OUTER_COUNT_BYTE] = 1;
  const int repeats = short_run ? 1 : REPEATS;
  uint64_t instructions = 0;
  Outcome direct = run_interpreter_direct(instructions);
  const uint64_t cycles = direct.state.cycles;
  Outcome interpreted = run_slices(0);
  Outcome blocks = run_slices(1);
  for (int i = 1; i < repeats; ++i) {
    direct = fastest(direct, run_interpreter_direct(instructions));
    interpreted = fastest(interpreted, run_slices(0));
    blocks = fastest(blocks, run_slices(1));
  }

  std::printf("workload: %llu instructions, %llu cycles with string repetitions\n",
              (unsigned long long)instructions, (unsigned long long)cycles);
  print_rate("interpreter, one call per instruction", instructions, direct.seconds);
  print_rate("interpreter through cpu_run_until", instructions, interpreted.seconds);
  print_rate("cpu_run_until with 4 translated blocks", instructions, blocks.seconds);
  if (!same_outcome(direct, interpreted) || !same_outcome(direct, blocks)) {
    std::printf("MISMATCH: the runs ended in different states\n");
    return 1;
  }
  std::printf("all three runs end in the same registers and memory\n");
  return 0;
}
