// The level-5 boss's two mended steps (level5_boss_mends.h).
#include "game/actors/level5_boss_mends.h"

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/actors/entry_points.h"
#include "game/memory_picture.h"

// The block at 6E12h, generated from the game's listing with its read of the group-2 frame
// through boss5_group2_frame_in_table.
namespace game_code {
int mended_block_6e12(CpuState& s);
}  // namespace game_code

uint8_t boss5_group2_frame_in_table(uint8_t value) {
  return value <= BOSS5_GROUP2_LAST_FRAME ? value : BOSS5_GROUP2_FRAME_OUTSIDE;
}

namespace {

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
    {BOSS5_GROUP2_KEY_FRAMES, BOSS5_GROUP2_KEY_FRAMES_INSTRUCTIONS, game_code::mended_block_6e12,
     BOSS5_GROUP2_KEY_FRAMES_LENGTH},
};

}  // namespace

const BlockList level5_boss_mends_block_list = make_block_list("actors/level5_boss_mends", ENTRIES);
