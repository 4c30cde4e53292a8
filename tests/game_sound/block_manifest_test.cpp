// The sound driver's blocks against the list of its basic blocks: for each routine the
// (IP, instruction count) pairs of the game's code, held here as data. Every pair is
// registered with that count, the sound files register no block beyond them, and the two
// probe handlers the interpreter runs have none.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cpu/cpu.h"

// Compares the basic blocks that the program registers for the sound driver with a table written
// out here. One test looks up each listed pair among the registered blocks, another looks up each
// registered sound block in the table, so together they require both sets to be equal. A third
// checks that no list at all registers the addresses left to the interpreter. Whoever splits,
// merges or adds a block in a sound routine has to change the table along with it.
extern const BlockList* const game_block_lists[];
extern const size_t game_block_list_count;

namespace {

struct RoutineBlocks {
  const char* routine;
  // The IP is hexadecimal, the count decimal. Adjacent literals are joined without a separator, so
  // a continued line must end with a blank: without it "0828/1" and "082B/3" would be read as 828h
  // with 1082 instructions and then Bh with 3.
  const char* blocks;  // "IP/count IP/count ..."
};

// The order within a routine does not matter, since the pairs go into a map: play_music ends with
// 02C9, which lies below its first block.
const RoutineBlocks SOUND_BLOCKS[] = {
    {"init_sound",
     "07C9/12 07D9/3 07E4/4 07EC/9 0802/5 080E/1 0811/1 0813/2 081B/1 081E/1 0820/2 0828/1 "
     "082B/3 0839/4 0843/1 0845/2 0849/10"},
    {"init_sound_blaster",
     "1D6F/3 1D77/2 1D7A/1 1D7D/1 1D7F/1 1D81/2 1D84/3 1D8D/1 1D8E/2 1D92/1 1D94/3 1D9B/2 "
     "1D9F/12 1DC7/4 1DD2/2 1DD7/2 1DD9/2 1DDD/1 1DE0/1 1DE3/1 1DE6/1 1DE8/2 1DED/1 1DEF/4 "
     "1DF8/1 1DFA/2 1DFF/1 1E01/2 1E05/2 1E09/2 1E0D/2 1E11/2 1E15/2 1E19/2 1E1E/2 1E22/2 "
     "1E26/2 1E2B/1 1E2D/3 1E35/1 1E37/3 1E3E/1 1E40/1 1E43/1 1E46/1 1E49/2 1E4E/1 1E50/3 "
     "1E59/2 1E5E/2 1E62/1 1E65/2 1E6A/2 1E6D/2 1E71/1 1E74/7 1E86/4 1E90/1 1E92/12 1EAA/3 "
     "1EB1/8 1EC3/7 1ED6/3 1EDE/5 1EEE/4 1EFF/5 1F0C/2 1F11/3 1F18/1 1F1B/2 1F23/3 1F2F/7 "
     "1F3F/6 1F4B/3 1F56/1 1F58/1 1F5B/2 1F60/1 1F62/1 1F65/2 1F6A/1 1F6C/1 1F6F/1"},
    {"sb_dsp_write", "1C8E/4 1C97/1 1C98/2 1C9C/2 1C9F/3"},
    {"sb_dsp_write_timeout",
     "1CA2/7 1CB0/1 1CB3/1 1CB4/2 1CB8/1 1CBA/2 1CBD/6 1CC3/2 1CC6/2 1CCE/1 1CD1/2 1CD6/2 "
     "1CDB/3 1CE2/1 1CE5/6"},
    {"wait_vertical_retrace", "1F70/7 1F81/1 1F83/1 1F84/2 1F88/1 1F89/2 1F8D/3"},
    {"swap_irq_probe_vectors", "1F91/2 1F97/7 1FA9/4 1FB3/2 1FB8/4 1FC4/3 1FCC/1 1FCD/1"},
    {"irq2_probe_handler", "1FCE/4 1FD6/3 1FDE/3"},
    {"irq7_probe_handler", "2010/4 2018/3 2020/3"},
    {"adlib_write_register",
     "1CEB/5 1CF6/2 1CFA/1 1CFD/1 1CFF/3 1D03/1 1D06/1 1D08/4 1D0C/2 1D10/1 1D13/1 1D15/3 "
     "1D19/1 1D1C/1 1D1E/4"},
    {"detect_adlib",
     "1D22/2 1D28/2 1D2E/2 1D34/1 1D35/2 1D39/1 1D3B/2 1D41/1 1D44/1 1D45/3 1D4B/1 1D4D/1 "
     "1D4F/2 1D55/1 1D58/1 1D59/3 1D5F/1 1D61/1 1D63/2 1D65/2"},
    {"adlib_digital_setup",
     "0853/2 0859/2 085F/2 0865/2 086B/2 0871/2 0877/2 087D/2 0883/2 0889/2 088F/2 0895/2 "
     "089B/2 08A1/2 08A7/2 08AB/1 08AC/2 08B0/2 08B6/2 08BC/2 08C2/2 08C6/2 08CA/5 08DB/1"},
    {"dma_page_and_offset", "2026/14 2044/3 204C/1"},
    {"play_sound_effect", "0282/2 028A/2 0292/13 02A9/15 02C8/1"},
    {"play_music",
     "02CC/12 02E3/4 02ED/2 02F4/2 02FD/1 0300/3 030A/2 030E/2 0315/1 031A/2 031D/3 0328/8 "
     "0342/2 034A/1 034C/1 0351/19 0380/11 039E/1 03A1/4 03AC/3 03B2/1 03B4/2 03B7/10 03D3/12 "
     "03F2/3 03F8/7 0405/1 0407/3 0410/7 0425/3 042A/8 043F/4 0444/13 046F/1 0470/2 0478/1 "
     "047B/2 0482/11 02C9/1"},
    {"music_tick",
     "227C/1 227E/3 2286/2 228C/1 228E/2 2293/1 2296/1 229A/4 22A1/2 22A7/18 22D7/4 22DF/4 "
     "22E7/4 22EF/3 22FA/4 2304/1 2306/2 230F/1 2310/1"},
    {"music_read_note",
     "2311/6 2324/14 2344/12 236D/2 2372/5 2382/5 2390/1 2391/6 239D/3 23A3/1 23A5/2 23AA/4 "
     "23B6/3 23BC/1 23BF/2 23C4/5 23CF/2"},
    {"mix_music_channel",
     "218F/13 21B2/1 21B5/17 21E6/11 21F9/1 21FB/1 21FD/10 221A/5 222A/3 2231/4 2237/1 "
     "2239/14 2261/4 226D/3 2277/1 227B/1"},
    {"timer_interrupt_handler", "075C/9 0770/3 0779/3 077F/2 0783/4 078D/8 07A5/2 07A9/4"},
    {"advance_pacing_tick", "07AD/4 07BF/3 07C4/2 07C6/1"},
    {"sample_timer_interrupt_handler",
     "06E9/2 06EE/2 06F2/2 06F6/3 06FF/2 0703/2 0707/4 0715/1 0718/7 0725/4 0731/13 0752/2 "
     "0756/6"},
    {"sb_interrupt_handler",
     "204D/15 2064/5 2072/1 2075/9 2091/2 2095/2 209A/2 209E/2 20A2/2 20A7/2 20AB/2 20AF/2 "
     "20B4/3 20BC/3 20C3/2 20CC/1 20CF/6 20E0/2 20E6/1 20E9/16 2112/3 2119/2 2122/2 2127/2 "
     "212D/2 2133/2 213A/2 2140/2 2144/10"},
    {"sb_kick_playback",
     "214E/6 2159/2 215D/2 2162/2 2166/2 216A/2 216F/2 2173/2 2177/2 217C/3 2184/3 218B/4"},
};

// The probe handlers of IRQ 3 and IRQ 5 run in the interpreter.
const unsigned INTERPRETED[] = {0x1FE4, 0x1FFA};

// Turns one table text into IP and count. Reading stops at the end of the text or at the first
// entry that does not fit the format; blocks lost that way turn up in NoBlockBeyondTheList as
// registered but not listed.
std::map<unsigned, unsigned> parse(const char* text) {
  std::map<unsigned, unsigned> pairs;
  unsigned ip = 0, count = 0;
  int used = 0;
  // %n stores how many characters were used and does not add to the result, hence the comparison
  // with 2. From "07C9/12 07D9/3" it gives 7; the blank left in front of the next entry is skipped
  // by %x.
  while (std::sscanf(text, "%x/%u%n", &ip, &count, &used) == 2) {
    // An IP repeated within one text keeps the last count and is one entry in the size.
    pairs[ip] = count;
    text += used;
  }
  return pairs;
}

// Every block the sound files register: IP -> instruction count.
std::map<unsigned, unsigned> registered_sound_blocks() {
  std::map<unsigned, unsigned> blocks;
  for (size_t i = 0; i < game_block_list_count; ++i) {
    const BlockList& list = *game_block_lists[i];
    // With start position 0, rfind can match only at the beginning, so this is a prefix test. A
    // list must carry a name starting with "sound/" to take part in the first two tests.
    if (std::string(list.name).rfind("sound/", 0) != 0) continue;
    for (size_t k = 0; k < list.count; ++k) {
      // The key is the IP without a segment; if two sound lists hold the same IP, the later one's
      // count stays.
      blocks[list.entries[k].ip] = list.entries[k].instructions;
    }
  }
  return blocks;
}

TEST(SoundBlockManifest, EveryListedBlockIsRegisteredWithItsCount) {
  const std::map<unsigned, unsigned> registered = registered_sound_blocks();
  for (const RoutineBlocks& routine : SOUND_BLOCKS) {
    for (const auto& [ip, count] : parse(routine.blocks)) {
      auto found = registered.find(ip);
      // This has to stop the test, because the next line reads through the iterator. A wrong count
      // only adds a failure, so several can be seen in one run.
      ASSERT_NE(found, registered.end()) << routine.routine << ": no block at " << std::hex << ip;
      EXPECT_EQ(found->second, count) << routine.routine << ": block " << std::hex << ip;
    }
  }
}

TEST(SoundBlockManifest, NoBlockBeyondTheList) {
  std::map<unsigned, unsigned> listed;
  for (const RoutineBlocks& routine : SOUND_BLOCKS) {
    // insert leaves an IP that is already there alone, so an address given by two routines makes
    // the merged map smaller than the total below.
    for (const auto& pair : parse(routine.blocks)) listed.insert(pair);
  }
  size_t total = 0;
  for (const RoutineBlocks& routine : SOUND_BLOCKS) total += parse(routine.blocks).size();
  EXPECT_EQ(listed.size(), total) << "an IP is listed by two routines";
  for (const auto& [ip, count] : registered_sound_blocks()) {
    EXPECT_TRUE(listed.count(ip)) << "block " << std::hex << ip << " is not in the list";
  }
}

TEST(SoundBlockManifest, InterpretedProbeHandlersHaveNoBlock) {
  for (size_t i = 0; i < game_block_list_count; ++i) {
    // Lists from outside the sound files are searched as well: a block at one of these addresses
    // would be an error wherever it was registered.
    const BlockList& list = *game_block_lists[i];
    for (size_t k = 0; k < list.count; ++k) {
      for (unsigned ip : INTERPRETED) {
        EXPECT_NE(list.entries[k].ip, ip) << list.name << " registers " << std::hex << ip;
      }
    }
  }
}

}  // namespace
