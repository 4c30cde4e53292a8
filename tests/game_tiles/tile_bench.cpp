// Host time of the playfield's per-frame work through the translated blocks: one
// compose_playfield (176 page lines from the ring, both seams in view) and one one-tile
// scroll each way (the entering column of 12 cells, the entering row of 20 cells, drawn
// with the see-through tiles of the synthetic set over the backdrop). The blocks run from
// the game's own block table (not the test harness's wrappers), in cpu_run_until with
// interrupts off, as the game's frame loop runs them. Prints figures; no pass or fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "tests/game_tiles/tile_test_support.h"

namespace {

constexpr uint16_t BENCH_RETURN_IP = 0xFFF8;  // in the data segment's part: no game code
constexpr int CALLS = 2000;
constexpr int ROUNDS = 3;
constexpr uint64_t SLICE_CYCLES = 1000000;

// The routine returns here: the run ends.
int bench_return_block(CpuState& s) {
  s.cycles += 1;
  s.stop = 1;
  return 1;
}

class TileBench : public TileHarness {
 protected:
  // Runs the routine at `ip` to its return.
  void run(uint16_t ip, uint16_t dx = 0) {
    cpu.cs = CODE_SEGMENT;
    cpu.ds = DATA_SEGMENT;
    cpu.dx = dx;
    cpu.flags = uint16_t(cpu.flags & ~(FLAG_IF | FLAG_DF));
    push(cpu, BENCH_RETURN_IP);
    cpu.ip = ip;
    cpu.stop = 0;
    while (!cpu.stop) cpu_run_until(cpu, cpu.cycles + SLICE_CYCLES);
  }
  // Best of the rounds: host time per pair of calls (there and back), emulated instructions.
  void measure(const char* what, uint16_t there, uint16_t back, uint16_t dx_there, uint16_t dx_back) {
    double best_us = 1e9;
    uint64_t instructions = 0;
    for (int round = 0; round < ROUNDS; ++round) {
      const uint64_t cycles_before = cpu.cycles;
      const auto start = std::chrono::steady_clock::now();
      for (int call = 0; call < CALLS; ++call) {
        run(there, dx_there);
        if (back) run(back, dx_back);
      }
      const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      const int made = back ? 2 * CALLS : CALLS;
      best_us = std::min(best_us, us / made);
      instructions = (cpu.cycles - cycles_before) / made;
    }
    std::printf("  %-48s %7.2f us of host time, %6llu emulated instructions (cycles)\n", what, best_us,
                static_cast<unsigned long long>(instructions));
  }
};

TEST_F(TileBench, ComposeAndOneTileScroll) {
  place_view({27, 17, 9, 0});  // ring column 7, ring row 5: both seams in view
  set_ds_word(RIGHT_SCROLL_LIMIT, 200);
  set_ds_word(DRAW_PAGE, PAGE_1);

  std::vector<BlockListEntry> blocks = game_blocks();
  blocks.push_back({BENCH_RETURN_IP, 1, bench_return_block});
  std::sort(blocks.begin(), blocks.end(),
            [](const BlockListEntry& a, const BlockListEntry& b) { return a.ip < b.ip; });
  build_block_table_from(blocks.data(), blocks.size(), 1);

  std::printf("The playfield through the translated blocks, best of %d runs of %d calls:\n", ROUNDS, CALLS);
  measure("compose_playfield (176 lines, both seams)", COMPOSE_PLAYFIELD, 0, 0, 0);
  measure("one-tile scroll right or left (12 cells)", SCROLL_RIGHT_TILE, SCROLL_LEFT_TILE, 0, 0);
  measure("one-tile scroll down or up (16 lines, 20 cells)", SCROLL_DOWN_PIXELS, SCROLL_UP_PIXELS, 16, 16);
  EXPECT_EQ(ds_word(CAMERA_X), 27);
  EXPECT_EQ(ds_word(CAMERA_Y), 17);
}

}  // namespace
