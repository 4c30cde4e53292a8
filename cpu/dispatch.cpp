// Placeholder until this file's owner lands it.
#include "cpu/cpu.h"

TranslatedBlock block_table[65536];
int (*block_dispatcher)(CpuState&, uint64_t) = nullptr;
void build_block_table_from(const BlockListEntry*, size_t, int) {}
void build_block_table(int install) { build_block_table_from(game_block_list, game_block_count, install); }
int run_translated_blocks(CpuState&, uint64_t) { return 0; }
void cpu_run_until(CpuState& s, uint64_t target) { while (s.cycles < target && !s.stop) cpu_interpret_one(s); }
