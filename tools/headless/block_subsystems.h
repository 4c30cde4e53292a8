// The game's translated blocks counted per subsystem: the folder game/<subsystem>/ of the
// listing a block was generated from, or of the block list of the mend a block belongs to.
//
//   block_subsystems.cpp   the count
//   (build) block_families.cpp   each listing's block function with its subsystem, made from
//                          the generated sources' declarations (block_families.cmake)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cpu/cpu.h"

// A listing's generated block function (every block of game/<subsystem>/<family>.asm calls
// it) and the folder it lies in.
struct BlockFamily {
  TranslatedBlock function = nullptr;
  const char* subsystem = "";
};
extern const BlockFamily block_families[];
extern const size_t block_family_count;

struct SubsystemBlocks {
  std::string subsystem;
  size_t blocks = 0;
  size_t by_hand = 0;  // of them, blocks listed by hand where the game's code is mended
};

// The blocks of `blocks` (the game's joined list) per subsystem, sorted by name; a block
// neither a listing's nor in a named block list of the game counts under "other".
std::vector<SubsystemBlocks> count_blocks_by_subsystem(const std::vector<BlockListEntry>& blocks);
// The IPs of the game's blocks that mend its code (every list of the game but the listings').
std::vector<uint16_t> hand_written_block_ips();
