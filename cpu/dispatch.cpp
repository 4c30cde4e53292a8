// The run loop and the dispatch of translated blocks. A slice runs until `cycles` reaches
// its target: a pending hardware interrupt is taken between instructions (or between
// blocks) when IF allows; code in the game's code segment runs as translated blocks where
// one exists for IP, everything else through the interpreter.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "cpu/cpu.h"
#include "pc/ports.h"

TranslatedBlock block_table[65536];
// The instructions of the block at each IP (0 where none is known): a block that would run
// past the slice's target is left to the interpreter, which stops exactly there, so a
// hardware interrupt is taken at the same instruction with blocks as without.
uint16_t block_instructions[65536];
// The same as the block list gave it, for restore_block.
static uint16_t listed_instructions[65536];
int (*block_dispatcher)(CpuState& s, uint64_t target) = nullptr;
uint64_t block_run_target = ~uint64_t(0);

void build_block_table_from(const BlockListEntry* list, size_t count, int install) {
  for (TranslatedBlock& entry : block_table) entry = nullptr;
  for (uint16_t& n : block_instructions) n = 0;
  for (size_t i = 0; i < count; ++i) {
    block_table[list[i].ip] = list[i].block;
    // (A block with no code bytes behind it is never left to the interpreter.)
    block_instructions[list[i].ip] = list[i].length > 0 ? list[i].instructions : 0;
  }
  std::copy(std::begin(block_instructions), std::end(block_instructions),
            std::begin(listed_instructions));
  block_dispatcher = install ? run_translated_blocks : nullptr;
}

void install_stand_in_block(uint16_t ip, TranslatedBlock block) {
  block_table[ip] = block;
  block_instructions[ip] = 0;
}

void restore_block(uint16_t ip, TranslatedBlock block) {
  block_table[ip] = block;
  block_instructions[ip] = block == nullptr ? 0 : listed_instructions[ip];
}

int join_block_lists(const BlockList* const* lists, size_t list_count,
                     std::vector<BlockListEntry>* joined, std::string* problems) {
  char line[160];
  int sound = 1;
  joined->clear();
  for (size_t l = 0; l < list_count; ++l) {
    const BlockList& list = *lists[l];
    for (size_t i = 0; i < list.count; ++i) {
      if (i > 0 && list.entries[i].ip <= list.entries[i - 1].ip) {
        std::snprintf(line, sizeof line, "%s: %04X follows %04X (the list is not sorted by IP)\n",
                      list.name, list.entries[i].ip, list.entries[i - 1].ip);
        *problems += line;
        sound = 0;
      }
      joined->push_back(list.entries[i]);
    }
  }
  // A stable sort keeps the first of a repeated IP in front.
  std::stable_sort(joined->begin(), joined->end(),
                   [](const BlockListEntry& a, const BlockListEntry& b) { return a.ip < b.ip; });
  size_t kept = 0;
  for (size_t i = 0; i < joined->size(); ++i) {
    if (kept > 0 && (*joined)[i].ip == (*joined)[kept - 1].ip) {
      std::snprintf(line, sizeof line, "%04X has more than one block\n", (*joined)[i].ip);
      *problems += line;
      sound = 0;
      continue;
    }
    (*joined)[kept++] = (*joined)[i];
  }
  joined->resize(kept);
  return sound;
}

const std::vector<BlockListEntry>& game_blocks() {
  static std::vector<BlockListEntry> joined;
  static int made = 0;
  if (!made) {
    std::string problems;
    if (!join_block_lists(game_block_lists, game_block_list_count, &joined, &problems)) {
      std::fprintf(stderr, "translated blocks: %s", problems.c_str());
    }
    made = 1;
  }
  return joined;
}

size_t build_block_table(int install) {
  std::vector<BlockListEntry> matching;
  for (const BlockListEntry& entry : game_blocks()) {
    if (game_block_matches_loaded_code(entry)) matching.push_back(entry);
  }
  build_block_table_from(matching.data(), matching.size(), install);
  return matching.size();
}

// Chains blocks by direct table lookup until an interrupt may be due, the program stops or
// halts, the target is reached (or the next block would run past it), execution leaves the
// code segment or reaches an IP without a block, or a block declines. A declining block is asked again as the first
// block of the next call, declines again, and the interpreter runs that instruction.
int run_translated_blocks(CpuState& s, uint64_t target) {
  if (s.cs != GAME_CODE_SEGMENT) return 0;
  block_run_target = target;
  TranslatedBlock block = block_table[s.ip];
  if (s.cycles + block_instructions[s.ip] > target) return 0;
  if (block == nullptr || !block(s)) return 0;
  for (;;) {
    if (!block_chain_may_go_on(s, target)) break;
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
    // One instruction, and more as long as none of the conditions above can have changed.
    cpu_interpret_run(s, target);
  }
}
