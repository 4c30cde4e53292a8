// The game's translated blocks counted per subsystem (block_subsystems.h).
#include "tools/headless/block_subsystems.h"

#include <map>

#include "game/code_listing.h"

namespace {

// The subsystem of a block list's name "subsystem/family".
std::string subsystem_of_list(const BlockList& list) {
  // An entry is named after the part before the first slash: "sound/mixer" gives "sound", and a
  // name with no slash is returned whole.
  const std::string name = list.name;
  const size_t slash = name.find('/');
  return slash == std::string::npos ? name : name.substr(0, slash);
}

// The mend's list holding this block (same IP and function), or null.
const BlockList* hand_written_list_of(const BlockListEntry& entry) {
  // Both the IP and the function must agree: an entry at the same IP with another function does
  // not count. The listings' own list is skipped, since its blocks are not hand-written. The first
  // match in list order wins.
  for (size_t i = 0; i < game_block_list_count; ++i) {
    const BlockList* list = game_block_lists[i];
    if (list == &game_listing_block_list) continue;
    for (size_t j = 0; j < list->count; ++j) {
      if (list->entries[j].ip == entry.ip && list->entries[j].block == entry.block) return list;
    }
  }
  return nullptr;
}

}  // namespace

// The function decides first, as a listing's blocks share one function; the hand-written lists are
// searched only when it belongs to no family. What neither step finds stays "other".
std::vector<SubsystemBlocks> count_blocks_by_subsystem(const std::vector<BlockListEntry>& blocks) {
  std::map<TranslatedBlock, const char*> subsystem_of_function;
  for (size_t i = 0; i < block_family_count; ++i) {
    subsystem_of_function[block_families[i].function] = block_families[i].subsystem;
  }
  // An ordered map, so the copy into the result below comes out sorted by name.
  std::map<std::string, SubsystemBlocks> counts;
  for (const BlockListEntry& entry : blocks) {
    std::string subsystem = "other";
    int by_hand = 0;
    const auto family = subsystem_of_function.find(entry.block);
    if (family != subsystem_of_function.end()) {
      subsystem = family->second;
    } else if (const BlockList* list = hand_written_list_of(entry)) {
      subsystem = subsystem_of_list(*list);
      by_hand = 1;
    }
    SubsystemBlocks& count = counts[subsystem];
    count.subsystem = subsystem;
    count.blocks += 1;
    count.by_hand += size_t(by_hand);
  }
  std::vector<SubsystemBlocks> out;
  for (const auto& [name, count] : counts) out.push_back(count);
  return out;
}

// The IPs come in list order, unsorted, and an IP held by two lists appears twice.
std::vector<uint16_t> hand_written_block_ips() {
  std::vector<uint16_t> ips;
  for (size_t i = 0; i < game_block_list_count; ++i) {
    const BlockList* list = game_block_lists[i];
    if (list == &game_listing_block_list) continue;
    for (size_t j = 0; j < list->count; ++j) ips.push_back(list->entries[j].ip);
  }
  return ips;
}
