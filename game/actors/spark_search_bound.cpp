// The free-spark search's bounded step (spark_search_bound.h).
#include "game/actors/spark_search_bound.h"

#include "cpu/block.h"
#include "game/level/effect_records.h"
#include "game/memory_picture.h"

namespace {

constexpr uint16_t SPARK_LIST_END = SPARK_LIST + SPARK_COUNT * SPARK_RECORD_SIZE;

// add di, 6 / jmp the test; past the last record: the return into the thread loop is
// dropped and its RET returns to whoever asked for the thread.
int find_free_spark_step(CpuState& s) {
  s.cycles += 2;
  s.di = add16(s, s.di, SPARK_RECORD_SIZE);
  if (s.di < SPARK_LIST_END) {
    s.ip = FIND_FREE_SPARK_TEST;
    return 1;
  }
  pop(s);
  s.ip = SPAWN_THREAD_SPARKS_LEAVE;
  return 1;
}

const BlockListEntry ENTRIES[] = {
    {FIND_FREE_SPARK_STEP, 2, find_free_spark_step, FIND_FREE_SPARK_STEP_LENGTH},
};

}  // namespace

const BlockList spark_search_bound_block_list = make_block_list("actors/spark_search_bound", ENTRIES);
