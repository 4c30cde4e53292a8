// The level-5 boss's two mended steps (level5_boss_mends.h).
#include "game/actors/level5_boss_mends.h"

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/actors/entry_points.h"
#include "game/memory_picture.h"

namespace {

constexpr uint16_t GROUP1_FRAME = BOSS5_PART_FRAMES + 1;
constexpr uint16_t GROUP2_FRAME = BOSS5_PART_FRAMES + 2;
constexpr uint8_t LAST_BEAT_FRAME = 2;
constexpr uint8_t FLASH_END_DELAY = 5;

// Group 1 back to its last beat frame, group 2 one frame back, the beat later. Group 2 at
// frame 0 goes to the last beat frame instead of FFh: the next beat steps either to 0, so
// that beat and every one after it fall as the game's own do.
int boss5_flash_end(CpuState& s) {
  s.cycles += 3;
  mem_write_byte(s.ds, GROUP1_FRAME, LAST_BEAT_FRAME);
  const uint8_t group2 = mem_read_byte(s.ds, GROUP2_FRAME);
  // the game's DEC leaves CF alone, and the ADD after it sets every flag the DEC set
  mem_write_byte(s.ds, GROUP2_FRAME, group2 != 0 ? uint8_t(group2 - 1) : LAST_BEAT_FRAME);
  mem_write_byte(s.ds, BOSS5_DROP_TIMER, add8(s, mem_read_byte(s.ds, BOSS5_DROP_TIMER), FLASH_END_DELAY));
  s.ip = BOSS5_FLASH_COUNT_DOWN;
  return 1;
}

// The contact test of a minion's slot (DI) with the player (SI): a free slot touches nobody.
int boss5_minion_contact(CpuState& s) {
  s.cycles += 1;
  if (mem_read_word(s.ds, uint16_t(s.di + SPRITE_OBJECT_SPRITE_WORD)) == SPRITE_WORD_FREE) {
    clc(s);
    s.ip = BOSS5_MINION_CONTACT_RESULT;
    return 1;
  }
  push(s, BOSS5_MINION_CONTACT_RESULT);
  s.ip = SPRITES_OVERLAP_WITH_STOMP;
  return 1;
}

const BlockListEntry ENTRIES[] = {
    {BOSS5_MINION_CONTACT, 1, boss5_minion_contact, BOSS5_MINION_CONTACT_LENGTH},
    {BOSS5_FLASH_END, 3, boss5_flash_end, BOSS5_FLASH_END_LENGTH},
};

}  // namespace

const BlockList level5_boss_mends_block_list = make_block_list("actors/level5_boss_mends", ENTRIES);
