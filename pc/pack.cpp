// The resource pack: "GKPK", a u32 entry count (at most 256), then 24-byte entries (16-byte
// NUL-padded name of which 15 characters count, u32 offset from the start of the pack, u32
// size), the files' data anywhere after. The index points into the pack's bytes, which the
// caller keeps alive for the life of the process (resource memory does).
#include "pc/pack.h"

#include <cstring>

#include "pc/dos/host_files.h"

static const uint32_t PACK_MAX_ENTRIES = 256;
static const size_t PACK_HEADER_BYTES = 8;
static const size_t PACK_ENTRY_BYTES = 24;

struct PackIndexEntry {
  char name[16] = {};  // the 16th byte is always NUL
  const uint8_t* data = nullptr;
  size_t size = 0;
};

struct PackIndex {
  PackIndexEntry entries[PACK_MAX_ENTRIES];
  uint32_t count = 0;
};

static PackIndex pack_index;

static uint32_t read_u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int pack_open(const uint8_t* data, size_t size) {
  pack_index.count = 0;
  if (data == nullptr || size < PACK_HEADER_BYTES || std::memcmp(data, "GKPK", 4) != 0) return 0;
  uint32_t count = read_u32(data + 4);
  if (count > PACK_MAX_ENTRIES || size < PACK_HEADER_BYTES + PACK_ENTRY_BYTES * count) return 0;
  for (uint32_t i = 0; i < count; i++) {
    const uint8_t* record = data + PACK_HEADER_BYTES + PACK_ENTRY_BYTES * i;
    uint32_t offset = read_u32(record + 16);
    uint32_t length = read_u32(record + 20);
    if (offset > size || length > size - offset) return 0;
    PackIndexEntry& entry = pack_index.entries[i];
    std::memcpy(entry.name, record, 15);
    entry.name[15] = 0;
    entry.data = data + offset;
    entry.size = length;
  }
  pack_index.count = count;
  return 1;
}

bool pack_present() { return pack_index.count > 0; }

const uint8_t* pack_find(const char* name, size_t* size) {
  if (name == nullptr) return nullptr;
  const char* base = dos_base_name(name);
  if (*base == 0) return nullptr;  // a folder or drive names no file
  for (uint32_t i = 0; i < pack_index.count; i++) {
    const PackIndexEntry& entry = pack_index.entries[i];
    if (ascii_equal_ignoring_case(entry.name, base)) {
      if (size) *size = entry.size;
      return entry.data;
    }
  }
  return nullptr;
}
