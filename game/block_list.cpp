// The game's translated blocks: the lists joined into the one sorted list that boot installs
// (game_blocks in cpu/dispatch.cpp), and the test of a block against the loaded code.
//
// Every block is generated from the listings (game/*/*.asm, see game/listing.inc) by
// gk-codegen: one block per basic block of the game's code, with the bytes it was made from
// (game/code_listing.h). A few steps mend a fault of the game's code, in lists of their own
// (game/actors/spark_search_bound.h, game/actors/uncounted_heavy_items.h,
// game/actors/level5_boss_mends.h): written by hand, where their listings leave those bytes
// to them, or generated with one read mended by hand (game_mended_blocks). A test refuses
// an unsorted list and an IP with two blocks.
#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "game/actors/level5_boss_mends.h"
#include "game/actors/spark_search_bound.h"
#include "game/actors/uncounted_heavy_items.h"
#include "game/code_listing.h"

const BlockList* const game_block_lists[] = {
    &game_listing_block_list,  // generated from game/*/*.asm
    &spark_search_bound_block_list,  // written by hand: the free-spark search's bound
    &uncounted_heavy_items_block_list,  // written by hand: heavy items below the counted kinds
    &level5_boss_mends_block_list,   // the level-5 boss's two mends
};
const size_t game_block_list_count = std::size(game_block_lists);

int game_block_matches_loaded_code(const BlockListEntry& entry) {
  if (entry.length == 0) return 1;  // a test's own block, not made from code bytes
  if (size_t(entry.ip) + entry.length > game_code_listing_size) return 0;
  for (uint16_t i = 0; i < entry.length; ++i) {
    const uint16_t offset = uint16_t(entry.ip + i);
    if (mem_read_byte(GAME_CODE_SEGMENT, offset) != game_code_listing[offset]) return 0;
  }
  return 1;
}
