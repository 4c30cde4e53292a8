// Test tooling (never part of the program): writes resource packs ("GKPK", a count, 24-byte
// entries of name, offset and size, then the files' data).
//
//   pack_write.cpp
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackWriteEntry {
  std::string name;  // at most 16 characters, stored NUL-padded
  std::vector<uint8_t> data;
};

// Entries in the given order, their data after the table in the same order. 0 when a name
// is longer than 16 characters or there are more than 256 entries (pass allow_any_count
// to write larger counts for tests of the reader).
int pack_write(const std::vector<PackWriteEntry>& entries, std::vector<uint8_t>* out,
               int allow_any_count = 0);
