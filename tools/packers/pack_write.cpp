/*
 * Builds the whole pack in a local buffer and hands it over only on success, so a refused pack
 * leaves the caller's vector unchanged.
 */
#include "tools/packers/pack_write.h"

static void put_u32(std::vector<uint8_t>* out, uint32_t value) {
  for (int i = 0; i < 4; i++) out->push_back(uint8_t(value >> (8 * i)));
}

int pack_write(const std::vector<PackWriteEntry>& entries, std::vector<uint8_t>* out,
               int allow_any_count) {
  if (entries.size() > 256 && !allow_any_count) return 0;
  std::vector<uint8_t> pack = {'G', 'K', 'P', 'K'};
  put_u32(&pack, uint32_t(entries.size()));
  // The first file's data follows the 8-byte header and the table: with two entries it starts at 8
  // + 48 = 56. The 64-bit sum cannot wrap before the range check.
  uint64_t data_offset = 8 + 24 * uint64_t(entries.size());
  for (const PackWriteEntry& entry : entries) {
    if (entry.name.size() > 16) return 0;
    for (size_t i = 0; i < 16; i++) {
      pack.push_back(i < entry.name.size() ? uint8_t(entry.name[i]) : 0);
    }
    if (data_offset + entry.data.size() > 0xFFFFFFFFu) return 0;
    put_u32(&pack, uint32_t(data_offset));
    put_u32(&pack, uint32_t(entry.data.size()));
    data_offset += entry.data.size();
  }
  for (const PackWriteEntry& entry : entries) {
    pack.insert(pack.end(), entry.data.begin(), entry.data.end());
  }
  *out = std::move(pack);
  return 1;
}
