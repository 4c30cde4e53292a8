// The heavy items below the counted kinds (uncounted_heavy_items.h).
#include "game/actors/uncounted_heavy_items.h"

#include "cpu/block.h"
#include "game/actors/item_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"

namespace {

// mov dx, [si + vy] / cmp dx, heavy_fall_vy / jl the count, with AX = the item's kind (the
// sprite number - 35h). Below kind 57 the count is done here without the two tables: the
// flags stay those of the compare (the next record's step sets its own before reading any).
int heavy_item_fall_test(CpuState& s) {
  s.cycles += HEAVY_ITEM_FALL_TEST_INSTRUCTIONS;
  s.dx = mem_read_word(s.ds, uint16_t(s.si + BOUNCING_ITEM_VY));
  cmp16(s, s.dx, uint16_t(HEAVY_FALL_VY));
  if (!cond(s, CC_L)) {
    s.ip = HEAVY_ITEM_BOUNCE;
    return 1;
  }
  if (s.ax >= KIND_COUNTED_FIRST) {
    s.ip = ITEM_COUNT_STEP;
    return 1;
  }
  mem_write_word(s.ds, ITEMS_COLLECTED, uint16_t(mem_read_word(s.ds, ITEMS_COLLECTED) + 1));
  s.bx = mem_read_word(s.ds, uint16_t(s.si + BOUNCING_ITEM_PLACEMENT));
  if (s.bx != NO_RECORD) {
    mem_write_word(s.ds, BONUSES_COLLECTED, uint16_t(mem_read_word(s.ds, BONUSES_COLLECTED) + 1));
    mem_write_word(s.ds, uint16_t(s.bx + BONUS_SPRITE), NO_RECORD);
  }
  s.ip = ITEM_PICKUP_NEXT;
  return 1;
}

const BlockListEntry ENTRIES[] = {
    {HEAVY_ITEM_FALL_TEST, HEAVY_ITEM_FALL_TEST_INSTRUCTIONS, heavy_item_fall_test, HEAVY_ITEM_FALL_TEST_LENGTH},
};

}  // namespace

const BlockList uncounted_heavy_items_block_list = make_block_list("actors/uncounted_heavy_items", ENTRIES);
