// The list of translated blocks of the game's code segment (segment 0130h), sorted by IP.
// Each game folder adds its routines' blocks here as they are written; until then every
// instruction of the game runs through the interpreter.
#include "cpu/cpu.h"

namespace {
// A list may not be empty in C++; the terminator row is not part of the count.
const BlockListEntry blocks[] = {
    {0, nullptr},
};
}  // namespace

const BlockListEntry* const game_block_list = blocks;
const size_t game_block_count = 0;
