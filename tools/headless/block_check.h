// The block check: every translated block that runs is compared with the interpreter
// running the game's own bytes over the same stretch of code.
//
//   block_check.cpp  block_check_start / block_check_stop, the comparison, the report
//
// block_check_start puts one wrapper in front of every block of block_table. On the first
// executions of each block IP (BlockCheckOptions.checks_per_ip) the wrapper
//   1. keeps the registers and a copy of guest memory,
//   2. runs the real block while a bus observer records its port and VGA-window accesses,
//   3. keeps the block's result (registers, memory), puts the memory of step 1 back and
//      interprets instructions on a copy of the registers of step 1 until CS:IP equals the
//      block's successor: port and VGA reads get the values the block's run read, writes are
//      recorded instead of performed, and no interrupt is taken,
//   4. compares the two results and puts the block's result back, so the run goes on exactly
//      as it would without the check (the devices saw only the block's own accesses).
// The interpreter's stretch also ends where the game's code cannot go on inside one block:
// when CS changes (an INT, a far transfer, a divide error entering its handler), after an
// instruction that asks for an interrupt check or halts (STI, POPF, an IRET that sets IF,
// HLT), at the start of another block, or after `max_instructions`.
//
// Cycles added by the display-status idle skip during the block's run are left out of the
// comparison (the replayed reads do not skip).
//
// Without block_check_start nothing of this runs: the wrapper and the observer exist only
// while the check is on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cpu/cpu.h"

struct BlockCheckOptions {
  uint32_t checks_per_ip = 4;         // executions of one block IP compared
  uint32_t max_instructions = 10000;  // the longest stretch the interpreter runs
  // Block IPs block_check_start leaves unwrapped, so never compared: the blocks written by
  // hand where the game's code has a fault to mend differ from its bytes on purpose.
  std::vector<uint16_t> not_compared;
};

// What the check found at one block IP (the first differing execution; a difference of
// registers, memory or traffic replaces an earlier one of flags alone).
struct BlockCheckFinding {
  uint16_t ip = 0;
  int differs = 0;   // 1: registers, cycles, memory, port or VGA traffic or the successor
                     // differ; 0: the flags alone
  std::string text;  // the report: a heading line naming the IP, then one line a difference
};

// Counts of block IPs (not of executions).
struct BlockCheckSummary {
  uint32_t checked = 0;          // compared with the interpreter at least once
  uint32_t differing = 0;        // of those: registers, memory, traffic or successor differed
  uint32_t flags_differing = 0;  // of those: the flags alone differed
};

// Wraps every block now in block_table (installed by boot or by a test) but those of
// `not_compared`. Clears the results of an earlier check.
void block_check_start(const BlockCheckOptions& options);
// Puts the real blocks back into block_table; the results stay until the next start.
void block_check_stop();

// The check without the wrapper, for a caller that runs blocks itself (the game-routine
// harness): `blocks` (65536 entries) says where blocks start, for the end of the
// interpreter's stretch; block_check_run then runs one block, checked as the wrapper would
// (while its IP has checks left), and returns what the block returned.
void block_check_start_unwrapped(const TranslatedBlock* blocks, const BlockCheckOptions& options);
int block_check_run(CpuState& s, TranslatedBlock block);

BlockCheckSummary block_check_summary();
// Sorted by IP.
std::vector<BlockCheckFinding> block_check_findings();
// The findings' texts, then "blocks checked N, differing N" and
// "blocks whose flags alone differ N", each line ending in a newline.
std::string block_check_report();
