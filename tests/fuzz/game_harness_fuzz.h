// The game-routine harness (tests/support/game_harness.h) outside a test program, for the
// fuzz targets of the game's translated blocks: one booted PC for the whole fuzzing run,
// whose routines are called as the tests call them. A call that fails (the routine did not
// return within its frame budget, or reached an IP without a block) or a broken promise of
// the routine ends the process, so that the fuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/clock.h"
#include "tools/headless_host/headless_host.h"
#include "tests/support/game_harness.h"

// The blocks in force before limit_cycles wrapped them, and the cycle count at which the
// processor stops running them (the wrapper halts it there).
inline TranslatedBlock fuzz_unlimited_blocks[65536] = {};
inline uint64_t fuzz_cycle_limit = UINT64_MAX;

// Every block IP while limit_cycles is in force: past the limit the processor halts with
// interrupts off instead of running the block, so that the rest of the call's frames pass
// without running anything. It carries no coverage counters (like the dispatcher that
// calls it): it runs the same way before every block, whatever the input.
__attribute__((no_sanitize("coverage"))) inline int fuzz_limited_block(CpuState& s) {
  if (s.cycles < fuzz_cycle_limit) return fuzz_unlimited_blocks[s.ip](s);
  s.cycles += 1;
  s.flags = uint16_t(s.flags & ~FLAG_IF);
  s.halted = 1;
  return 1;
}

class FuzzHarness : public GameHarness {
 public:
  // The blocks are not compared with the interpreter here: the tests do that, and a fuzzing
  // run calls them millions of times.
  FuzzHarness() { check_blocks = 0; }
  void TestBody() override {}

  // Boots the harness once; a failure here is the set-up's, not an input's. The stubs come
  // after it.
  void start() {
    SetUp();
    if (testing::Test::HasFailure()) fail("the harness did not start");
    unwrap_blocks();
    headless.keep_frames = false;
  }

  // The game's blocks straight in the table, without the harness's wrapper: a fuzzing run
  // calls millions of blocks, and the wrapper's record of the IPs run (for the tests'
  // failure messages and coverage) took a tree insertion and a lookup a block. Stubs
  // installed afterwards go through the harness as before.
  static void unwrap_blocks() {
    for (const BlockListEntry& entry : game_blocks()) {
      if (block_table[entry.ip] != nullptr) block_table[entry.ip] = entry.block;
    }
  }

  [[noreturn]] static void fail(const std::string& what) {
    std::fprintf(stderr, "fuzz: %s\n", what.c_str());
    std::abort();
  }

  void call_or_fail(uint16_t ip, int max_frames) {
    testing::AssertionResult result = call(ip, max_frames);
    if (!result) fail(result.message());
    forget_calls();
    bus.clear();  // the port record of the served interrupts would only grow
  }

  // 1 when the last call returned with every register it started with (those the harness
  // chose for the registers the routine takes no input in, too) and the stack as it was.
  int kept_registers_and_stack() const {
    const CpuState& c = called;
    const CpuState& r = returned;
    return r.ax == c.ax && r.bx == c.bx && r.cx == c.cx && r.dx == c.dx && r.si == c.si &&
           r.di == c.di && r.bp == c.bp && r.ds == c.ds && r.es == c.es &&
           r.sp == HARNESS_STACK_TOP;
  }

  // Puts the cycle limit in front of the game's blocks in the table as it stands (after
  // SetUp and the stubs; the harness's own blocks, the return and the idle loop, always
  // run); set_cycle_budget then chooses the limit. A routine that a damaged input keeps
  // running for ever costs what the input's budget allows, not whole frames.
  static void limit_cycles() {
    for (const BlockListEntry& entry : game_blocks()) {
      const uint16_t ip = entry.ip;
      if (block_table[ip] == nullptr || block_table[ip] == fuzz_limited_block) continue;
      fuzz_unlimited_blocks[ip] = block_table[ip];
      block_table[ip] = fuzz_limited_block;
    }
  }
  // The limit `cycles` from now; the frames a call with this budget needs at most (those it
  // starts in and runs into).
  static int set_cycle_budget(uint64_t cycles) {
    fuzz_cycle_limit = cpu.cycles + cycles;
    const uint64_t cycles_per_frame = CPU_CLOCK_HZ * 1000 / FRAME_RATE_MILLIHZ;
    return int(cycles / cycles_per_frame) + 2;
  }
};
