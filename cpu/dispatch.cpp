// The run loop and the dispatch of translated blocks. A slice runs until `cycles` reaches
// its target: a pending hardware interrupt is taken between instructions (or between
// blocks) when IF allows; code in the game's code segment runs as translated blocks where
// one exists for IP, everything else through the interpreter.
#include "cpu/cpu.h"
#include "pc/ports.h"

TranslatedBlock block_table[65536];
int (*block_dispatcher)(CpuState& s, uint64_t target) = nullptr;

void build_block_table_from(const BlockListEntry* list, size_t count, int install) {
  for (TranslatedBlock& entry : block_table) entry = nullptr;
  for (size_t i = 0; i < count; ++i) block_table[list[i].ip] = list[i].block;
  block_dispatcher = install ? run_translated_blocks : nullptr;
}

void build_block_table(int install) {
  build_block_table_from(game_block_list, game_block_count, install);
}

// Chains blocks by direct table lookup until an interrupt may be due, the program stops or
// halts, the target is reached, execution leaves the code segment or reaches an IP
// without a block, or a block declines. A declining block is asked again as the first
// block of the next call, declines again, and the interpreter runs that instruction.
int run_translated_blocks(CpuState& s, uint64_t target) {
  if (s.cs != GAME_CODE_SEGMENT) return 0;
  TranslatedBlock block = block_table[s.ip];
  if (block == nullptr || !block(s)) return 0;
  for (;;) {
    if (s.irq_check | s.stop | s.halted) break;
    if (s.cycles >= target || s.cs != GAME_CODE_SEGMENT) break;
    block = block_table[s.ip];
    if (block == nullptr || !block(s)) break;
  }
  return 1;
}

void cpu_run_until(CpuState& s, uint64_t target) {
  while (s.cycles < target) {
    if (s.stop) return;
    if (s.irq_check) {
      s.irq_check = 0;
      if (s.flags & FLAG_IF) {
        // The interrupted instruction's address is in ip already.
        int vector = pic_acknowledge_irq();
        if (vector >= 0) cpu_interrupt(s, vector);
      }
    }
    if (s.halted) {
      // Asleep until the next device event, which the next slice brings.
      s.cycles = target;
      return;
    }
    if (block_dispatcher != nullptr && block_dispatcher(s, target)) continue;
    cpu_interpret_one(s);
  }
}
