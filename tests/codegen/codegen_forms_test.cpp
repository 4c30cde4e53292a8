// Every instruction form gk-codegen translates (forms.asm, our own listing): each block
// generated from it runs from random registers, flags and memory and is compared with the
// interpreter running the same bytes (block_check.h): registers, flags, cycles, memory,
// port traffic and the successor.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "tools/headless/block_check.h"
#include "tools/headless_host/headless_host.h"

extern const BlockList forms_listing_block_list;
extern const uint8_t forms_code_listing[];
extern const size_t forms_code_listing_size;

namespace {

constexpr uint16_t CODE_SEGMENT = GAME_CODE_SEGMENT;
constexpr uint32_t TRIALS_PER_BLOCK = 6;
// Data, extra and stack segments start in this range, so that no access reaches the code
// (0130:0000-FFFF), the interrupt vectors or the VGA window.
constexpr uint16_t LOWEST_SEGMENT = 0x2000;
constexpr uint16_t SEGMENT_SPAN = 0x6000;
constexpr uint16_t FLAGS_WRITABLE = 0x0FD5;

TranslatedBlock table[65536];

TEST(CodegenForms, EveryBlockDoesWhatTheInterpreterDoesWithItsBytes) {
  ASSERT_GT(forms_listing_block_list.count, 0u);
  headless_host_reset();
  cpu_reset(cpu);
  build_block_table_from(nullptr, 0, 0);
  std::mt19937 random(0x5EED);
  // Random memory everywhere below the VGA window; the vectors point anywhere.
  for (uint32_t at = 0; at < VGA_WINDOW_START; at += 4) {
    const uint32_t word = random();
    std::memcpy(guest_memory + at, &word, 4);
  }
  for (size_t i = 0; i < forms_listing_block_list.count; ++i) {
    const BlockListEntry& entry = forms_listing_block_list.entries[i];
    table[entry.ip] = entry.block;
  }
  BlockCheckOptions options;
  options.checks_per_ip = TRIALS_PER_BLOCK;
  block_check_start_unwrapped(table, options);

  for (size_t i = 0; i < forms_listing_block_list.count; ++i) {
    const BlockListEntry& entry = forms_listing_block_list.entries[i];
    for (uint32_t trial = 0; trial < TRIALS_PER_BLOCK; ++trial) {
      std::memcpy(guest_memory + mem_linear(CODE_SEGMENT, 0), forms_code_listing,
                  forms_code_listing_size);
      CpuState s;
      for (uint16_t* r : {&s.ax, &s.cx, &s.dx, &s.bx, &s.bp, &s.si, &s.di}) *r = uint16_t(random());
      // Small counts now and then, so that the repeated string instructions and the loops
      // also end on a count.
      if (trial % 2 == 0) s.cx = uint16_t(random() % 8);
      s.sp = uint16_t(random() | 0x0100);
      s.ds = uint16_t(LOWEST_SEGMENT + random() % SEGMENT_SPAN);
      s.es = uint16_t(LOWEST_SEGMENT + random() % SEGMENT_SPAN);
      s.ss = uint16_t(LOWEST_SEGMENT + random() % SEGMENT_SPAN);
      s.cs = CODE_SEGMENT;
      s.ip = entry.ip;
      s.flags = uint16_t((random() & FLAGS_WRITABLE) | FLAG_RESERVED1);
      cpu = s;
      ASSERT_EQ(block_check_run(cpu, entry.block), 1) << std::hex << entry.ip;
    }
  }
  const BlockCheckSummary summary = block_check_summary();
  EXPECT_EQ(summary.checked, forms_listing_block_list.count);
  EXPECT_EQ(summary.differing, 0u) << block_check_report();
  EXPECT_EQ(summary.flags_differing, 0u) << block_check_report();
  block_check_stop();
}

}  // namespace
