// The game's blocks counted per subsystem (gk-headless --list-blocks): each block under the
// folder of its listing, the hand-written ones under their list's folder and counted as
// such, and every block of the game's list counted exactly once.
#include "tools/headless/block_subsystems.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/actors/level5_boss_mends.h"
#include "game/actors/spark_search_bound.h"
#include "game/actors/uncounted_heavy_items.h"
#include "game/graphics/entry_points.h"
#include "game/level/entry_points.h"
#include "game/screens/entry_points.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"

namespace {

// Searches the game's list from the front and gives nullptr when no block starts exactly at ip.
// The pointer goes into the container that game_blocks() hands out, so it is good only as long as
// that container is.
const BlockListEntry* game_block_at(uint16_t ip) {
  for (const BlockListEntry& entry : game_blocks()) {
    if (entry.ip == ip) return &entry;
  }
  return nullptr;
}

}  // namespace

TEST(BlockSubsystems, EachBlockUnderItsListingsFolder) {
  struct Case {
    uint16_t ip;
    const char* subsystem;
  };
  const Case cases[] = {{GAME_MAIN, "system"},
                        {COMPOSE_PLAYFIELD, "graphics"},
                        {UPDATE_PLAYER, "level"},
                        {PLAY_SOUND_EFFECT, "sound"},
                        {READ_RTC_YEAR, "screens"}};
  for (const Case& c : cases) {
    const BlockListEntry* entry = game_block_at(c.ip);
    // A fatal check, because the entry is dereferenced just below.
    ASSERT_NE(entry, nullptr) << std::hex << c.ip;
    // The count is run on a list of one block, so exactly one subsystem may come back, with one
    // block in it and none by hand.
    const std::vector<SubsystemBlocks> counts = count_blocks_by_subsystem({*entry});
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].subsystem, c.subsystem) << std::hex << c.ip;
    EXPECT_EQ(counts[0].blocks, 1u);
    EXPECT_EQ(counts[0].by_hand, 0u);
  }
}

TEST(BlockSubsystems, EveryBlockCountedOnceTheHandWrittenOnesAsSuch) {
  const std::vector<SubsystemBlocks> counts = count_blocks_by_subsystem(game_blocks());
  const std::set<std::string> folders = {"actors", "graphics", "level",
                                         "screens", "sound",   "system"};
  size_t blocks = 0, by_hand = 0;
  for (const SubsystemBlocks& count : counts) {
    // A folder name outside the set fails here, so a new subsystem folder has to be added to the
    // set as well.
    EXPECT_EQ(folders.count(count.subsystem), 1u) << count.subsystem;
    EXPECT_GT(count.blocks, 0u) << count.subsystem;
    blocks += count.blocks;
    by_hand += count.by_hand;
  }
  // A block left out would make the sum too small, and one counted under two folders would make it
  // too large.
  EXPECT_EQ(blocks, game_blocks().size());
  // The hand-written blocks come from these three lists. Another such list has to be added to this
  // sum, or the comparison below fails.
  const size_t hand_written = spark_search_bound_block_list.count +
                              uncounted_heavy_items_block_list.count +
                              level5_boss_mends_block_list.count;
  EXPECT_EQ(by_hand, hand_written);
  // They are all the actors' mends.
  for (const SubsystemBlocks& count : counts) {
    // With the total already matched above, zero everywhere else leaves the whole by-hand count to
    // the actors.
    if (count.subsystem != "actors") {
      EXPECT_EQ(count.by_hand, 0u) << count.subsystem;
    }
  }
}
