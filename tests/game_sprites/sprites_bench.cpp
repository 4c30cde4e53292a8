// Host time of draw_objects through the translated blocks with a full display list: all 116
// slots hold sprites of the synthetic set (every size, pixel shift, mirrored or not, some
// cut at the edges), drawn into the emulated VGA frame after frame. The blocks run from the
// game's own block table (not the test harness's wrappers), in cpu_run_until with
// interrupts off, as the game's frame loop would run them. Prints figures; no pass or fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "cpu/block.h"
#include "game/graphics/entry_points.h"
#include "game/memory_picture.h"
#include "tests/game_sprites/sprite_fixture.h"

namespace {

constexpr uint16_t BENCH_RETURN_IP = 0xFFF8;  // in the data segment's part: no game code
constexpr int FRAMES = 2000;
constexpr int ROUNDS = 3;
constexpr uint64_t SLICE_CYCLES = 1000000;

// draw_objects returns here: the run ends.
int bench_return_block(CpuState& s) {
  s.cycles += 1;
  s.stop = 1;
  return 1;
}

class SpritesBench : public SpriteHarness {};

TEST_F(SpritesBench, AFullDisplayList) {
  // 116 sprites over the play area: sizes, shifts and mirroring vary with the slot.
  const int sprite_of_slot[] = {0, 1, 2, 3, 4, 7};
  for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) {
    PlacedSprite placed;
    placed.sprite = sprite_of_slot[slot % 6];
    placed.left = (slot * 37) % 330 - 10;
    placed.top = (slot * 23) % 186 - 8;
    placed.mirrored = (slot / 3) % 2;
    place(slot, placed);
  }

  std::vector<BlockListEntry> blocks = game_blocks();
  blocks.push_back({BENCH_RETURN_IP, 1, bench_return_block});
  std::sort(blocks.begin(), blocks.end(),
            [](const BlockListEntry& a, const BlockListEntry& b) { return a.ip < b.ip; });
  build_block_table_from(blocks.data(), blocks.size(), 1);

  double best_ms = 1e9;
  uint64_t instructions = 0;
  uint16_t drawn = 0;
  for (int round = 0; round < ROUNDS; ++round) {
    const uint64_t cycles_before = cpu.cycles;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < FRAMES; ++frame) {
      cpu.cs = CODE_SEGMENT;
      cpu.ds = DATA_SEGMENT;
      cpu.flags = uint16_t(cpu.flags & ~(FLAG_IF | FLAG_DF));
      push(cpu, BENCH_RETURN_IP);
      cpu.ip = DRAW_OBJECTS;
      cpu.stop = 0;
      while (!cpu.stop) cpu_run_until(cpu, cpu.cycles + SLICE_CYCLES);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    best_ms = std::min(best_ms, ms / FRAMES);
    instructions = (cpu.cycles - cycles_before) / FRAMES;
  }
  for (int slot = 0; slot < SPRITE_OBJECT_COUNT; ++slot) drawn = uint16_t(drawn + ((sprite_word(slot) & SPRITE_WORD_DRAWN) != 0));
  std::printf("draw_objects, 116 slots (%u sprites on screen), best of %d runs of %d frames:\n", drawn, ROUNDS,
              FRAMES);
  std::printf("  %.3f ms of host time per frame, %.2f us per sprite drawn\n", best_ms, best_ms * 1000.0 / drawn);
  std::printf("  %llu emulated instructions per frame (%.0f million per second of host time)\n",
              static_cast<unsigned long long>(instructions), double(instructions) / best_ms / 1000.0);
  EXPECT_EQ(cpu.ip, BENCH_RETURN_IP + 0) << "draw_objects returned";
}

}  // namespace
