// The free-spark search's step to the next record, written by hand: the game's step (add
// di, 6 / jmp back to the test) has no bound, so with all twenty spark records busy the
// search walks on past `spark_list` into the level's tile tables and the thread loop writes
// a spark there. The hand-written step ends the search after the last record and leaves the
// thread loop of spawn_thread_sparks through its RET: the thread places no spark then, and
// nothing outside the list is written. In every other case it does exactly what the
// game's two instructions do.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

constexpr uint16_t FIND_FREE_SPARK_TEST = 0x8017;     // cmp word [di], FFFFh / je
constexpr uint16_t FIND_FREE_SPARK_STEP = 0x801C;     // add di, 6 / jmp the test
constexpr uint16_t SPAWN_THREAD_SPARKS_LEAVE = 0x8000;  // the thread loop's RET
// The bytes of the step as the game has them (add di, 6 / jmp short the test): the block
// is installed only where the loaded code holds them.
constexpr uint16_t FIND_FREE_SPARK_STEP_LENGTH = 5;

extern const BlockList spark_search_bound_block_list;
