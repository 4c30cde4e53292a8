// The game's block lists: joined without a fault, and a fault refused rather than
// silently overwritten; every block made from code bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "game/code_listing.h"

namespace {

int block_a(CpuState&) { return 1; }
int block_b(CpuState&) { return 1; }

TEST(GameBlockList, TheGameListsJoinWithoutAFault) {
  std::vector<BlockListEntry> joined;
  std::string problems;
  EXPECT_EQ(join_block_lists(game_block_lists, game_block_list_count, &joined, &problems), 1)
      << problems;
  EXPECT_EQ(joined.size(), game_blocks().size());
  for (size_t i = 1; i < joined.size(); ++i) ASSERT_LT(joined[i - 1].ip, joined[i].ip);
  for (const BlockListEntry& entry : joined) {
    EXPECT_NE(entry.block, nullptr) << std::hex << entry.ip;
    EXPECT_GE(entry.instructions, 1) << std::hex << entry.ip;
    // Blocks stand for the game's code: CS:0008 to CS:9DEB.
    EXPECT_GE(entry.ip, 0x0008) << std::hex << entry.ip;
    EXPECT_LE(entry.ip, 0x9DEB) << std::hex << entry.ip;
  }
}

TEST(GameBlockList, AnUnsortedListOrARepeatedIpIsRefused) {
  const BlockListEntry sorted[] = {{0x0100, 1, block_a}, {0x0200, 1, block_a}};
  const BlockListEntry unsorted[] = {{0x0300, 1, block_a}, {0x0250, 1, block_a}};
  const BlockListEntry repeats[] = {{0x0200, 2, block_b}};
  const BlockList a = make_block_list("a", sorted);
  const BlockList b = make_block_list("b", unsorted);
  const BlockList c = make_block_list("c", repeats);

  const BlockList* bad_order[] = {&a, &b};
  std::vector<BlockListEntry> joined;
  std::string problems;
  EXPECT_EQ(join_block_lists(bad_order, 2, &joined, &problems), 0);
  EXPECT_NE(problems.find("b: 0250 follows 0300"), std::string::npos) << problems;

  const BlockList* twice[] = {&a, &c};
  problems.clear();
  EXPECT_EQ(join_block_lists(twice, 2, &joined, &problems), 0);
  EXPECT_NE(problems.find("0200 has more than one block"), std::string::npos) << problems;
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[1].block, block_a) << "the first list's block is kept, not overwritten";
}

// Every block was generated from the listings' bytes: boot installs it only where the game
// holds the same bytes, so none may lack them.
TEST(GameBlockList, EveryBlockKnowsTheBytesItWasMadeFrom) {
  for (const BlockListEntry& entry : game_blocks()) {
    EXPECT_GT(entry.length, 0) << std::hex << entry.ip;
  }
}

// A block generated with a mended read stands in no listing's list: a mend's own list must
// install it, at its IP, over the bytes and with the count it was generated from, or the
// game's faulty read would run in the interpreter there.
TEST(GameBlockList, EveryMendedBlockIsInstalledAsGenerated) {
  ASSERT_GT(game_mended_block_count, 0u);
  const std::vector<BlockListEntry>& blocks = game_blocks();
  for (size_t i = 0; i < game_mended_block_count; ++i) {
    const BlockListEntry& mended = game_mended_blocks[i];
    SCOPED_TRACE(testing::Message() << std::hex << mended.ip);
    const BlockListEntry* installed = nullptr;
    for (const BlockListEntry& entry : blocks) {
      if (entry.ip == mended.ip) installed = &entry;
    }
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->block, mended.block);
    EXPECT_EQ(installed->instructions, mended.instructions);
    EXPECT_EQ(installed->length, mended.length);
    for (size_t j = 0; j < game_listing_block_list.count; ++j) {
      EXPECT_NE(game_listing_block_list.entries[j].ip, mended.ip) << "also in the listings' list";
    }
  }
}

}  // namespace
