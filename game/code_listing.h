// What the build generates from the game's listings (game/<subsystem>/*.asm, see
// game/listing.inc): the translated blocks, the assembled code they were made from, and the
// register interface of every known routine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cpu/cpu.h"

// The blocks generated from the listings, sorted by IP; each entry's `length` is the number
// of code bytes it was translated from.
extern const BlockList game_listing_block_list;

// The blocks generated with a mended read (game/listing.inc's `mended`), sorted by IP: each
// is installed by the block list of its mend, not by the listings' list.
extern const BlockListEntry game_mended_blocks[];
extern const size_t game_mended_block_count;

// The code segment as the listings assemble it, from offset 0 on: F1h wherever no listing
// places a byte (the invalid opcode).
extern const uint8_t game_code_listing[];
extern const size_t game_code_listing_size;

// Registers as a routine's interface names them: bit n (n = 0-7) for the word register n in
// encoding order (AX CX DX BX SP BP SI DI), bits 8-11 for ES CS SS DS, and bits 16-23 for a
// byte half named alone (AL CL DL BL AH CH DH BH). All bits: every register.
constexpr uint32_t REGS_WORD_SHIFT = 0;
constexpr uint32_t REGS_SEGMENT_SHIFT = 8;
constexpr uint32_t REGS_BYTE_SHIFT = 16;
constexpr uint32_t REGS_ALL = 0xFFFFFFFFu;

// A routine's entry and the registers it takes, returns and keeps.
struct RoutineInterface {
  uint16_t entry = 0;
  const char* name = "";
  uint32_t in = 0;
  uint32_t out = 0;
  uint32_t keeps = 0;
};
extern const RoutineInterface game_routine_interfaces[];
extern const size_t game_routine_interface_count;
