// The resource pack: validation of the whole pack and lookups by base name.
#include "pc/pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/packers/pack_write.h"

using Bytes = std::vector<uint8_t>;

// Checks that a pack is accepted or refused as a whole, and that files in an accepted pack are
// found by base name. Packs come from the real writer; damaged ones are copies with single fields
// overwritten. Opening a pack replaces the shared index, which points into the caller's bytes, so
// the pack must outlive its lookups. A failed write is reported without stopping the test, as a
// fatal assertion can't be used in a function that returns a value.
static Bytes make_pack(const std::vector<PackWriteEntry>& entries) {
  Bytes pack;
  EXPECT_EQ(pack_write(entries, &pack, 1), 1);
  return pack;
}

static Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

static void put_u32(Bytes* pack, size_t at, uint32_t value) {
  for (int i = 0; i < 4; i++) (*pack)[at + i] = uint8_t(value >> (8 * i));
}

class PackTest : public testing::Test {
 protected:
  // The test's local packs are gone by now, so the index is emptied to keep pointers to freed
  // bytes from reaching the next test.
  void TearDown() override { pack_open(nullptr, 0); }
};

TEST_F(PackTest, Validation) {
  Bytes two = make_pack({{"A.DAT", text("aaaa")}, {"B.DAT", text("bb")}});
  // The last entry's data end exactly at the end of the pack.
  Bytes ends_at_end = two;
  Bytes one_past_end = two;
  // After the 8-byte header each entry takes 24 bytes, with the data offset at 16 and the size at
  // 20. This is therefore the second entry's size, raised from 2 to 3.
  put_u32(&one_past_end, 8 + 24 + 20, 3);
  Bytes offset_past_end = two;
  // Even an entry of size 0 may not start past the end, while an offset equal to the pack's size
  // is still accepted below.
  put_u32(&offset_past_end, 8 + 24 + 16, uint32_t(two.size() + 1));
  put_u32(&offset_past_end, 8 + 24 + 20, 0);
  Bytes empty_at_end = two;
  put_u32(&empty_at_end, 8 + 24 + 16, uint32_t(two.size()));
  put_u32(&empty_at_end, 8 + 24 + 20, 0);
  Bytes wrapping = two;  // offset + size overflows 32 bits
  // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, which lies inside the pack, so a check on the wrapped
  // sum would let it through.
  put_u32(&wrapping, 8 + 16, 0xFFFFFFF0u);
  put_u32(&wrapping, 8 + 20, 0x20);
  Bytes bad_first_good_second = two;
  // The second entry stays valid, so a check that looked at the last entry alone would miss this.
  put_u32(&bad_first_good_second, 8 + 20, 0x7FFFFFFF);

  // 256 entries is the most a pack may hold. Equal names don't make it invalid.
  std::vector<PackWriteEntry> many(256, PackWriteEntry{"F", text("x")});
  Bytes count_256 = make_pack(many);
  many.push_back(PackWriteEntry{"G", text("y")});
  Bytes count_257 = make_pack(many);

  Bytes table_cut = two;
  table_cut.resize(8 + 24 * 2 - 1);
  put_u32(&table_cut, 8 + 24 + 16, 0);
  put_u32(&table_cut, 8 + 24 + 20, 0);
  put_u32(&table_cut, 8 + 16, 0);
  put_u32(&table_cut, 8 + 20, 0);

  Bytes bad_magic = two;
  bad_magic[3] = 'X';
  Bytes lower_magic = two;
  lower_magic[0] = 'g';

  struct Case {
    const char* name;
    Bytes pack;
    int result;
    // Kept apart from result because a pack with no entries opens with 1 and still doesn't count
    // as present.
    bool present;
  };
  const Case cases[] = {
      {"two files", two, 1, true},
      {"8 bytes, count 0", {'G', 'K', 'P', 'K', 0, 0, 0, 0}, 1, false},
      {"7 bytes", {'G', 'K', 'P', 'K', 0, 0, 0}, 0, false},
      {"nothing", {}, 0, false},
      {"bad magic", bad_magic, 0, false},
      {"magic in lower case", lower_magic, 0, false},
      {"data end exactly at the end", ends_at_end, 1, true},
      {"data one byte past the end", one_past_end, 0, false},
      {"offset past the end", offset_past_end, 0, false},
      {"empty file at the very end", empty_at_end, 1, true},
      {"offset plus size wraps around", wrapping, 0, false},
      {"first entry bad", bad_first_good_second, 0, false},
      {"256 entries", count_256, 1, true},
      {"257 entries", count_257, 0, false},
      {"table cut short", table_cut, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A valid pack first, so a refusal visibly empties the index.
    ASSERT_EQ(pack_open(two.data(), two.size()), 1);
    EXPECT_EQ(pack_open(c.pack.empty() ? nullptr : c.pack.data(), c.pack.size()), c.result);
    EXPECT_EQ(pack_present(), c.present);
    size_t size = 0;
    if (c.result == 0) {
      // A.DAT was in the pack opened just before, so finding it here would mean that the refused
      // open left the old index in place.
      EXPECT_EQ(pack_find("A.DAT", &size), nullptr);
    }
  }
}

TEST_F(PackTest, FindByBaseName) {
  Bytes pack = make_pack({
      {"GRKL.SQZ", text("program")},
      {"LEVEL1.DAT", text("first")},
      {"LEVEL1.DAT", text("second")},
      {"ABCDEFGHIJKLMNOP", text("sixteen")},
      {"", text("nameless")},
      {"lower.txt", text("lower")},
      {"EMPTY", {}},
  });
  ASSERT_EQ(pack_open(pack.data(), pack.size()), 1);

  struct Case {
    const char* name;
    // An empty string is not the same as null: EMPTY must be found, with a non-null pointer and
    // size 0.
    const char* found;  // the data, or null when absent
  };
  // Everything up to the last backslash, slash or colon is ignored, and case doesn't matter on
  // either side. Only the stored name is cut to 15 characters, so asking for all 16 finds nothing.
  const Case cases[] = {
      {"GRKL.SQZ", "program"},
      {"grkl.sqz", "program"},
      {"c:\\games\\gronk2\\grkl.sqz", "program"},
      {"C:GRKL.SQZ", "program"},
      {"data/sub/Grkl.Sqz", "program"},
      {"GRKL.SQ", nullptr},
      {"GRKL.SQZX", nullptr},
      {"GRKL", nullptr},
      {"GRKL.SQZ\\", nullptr},
      {"level1.dat", "first"},         // duplicates: the first entry wins
      {"ABCDEFGHIJKLMNO", "sixteen"},  // a 16-character name counts by 15
      {"abcdefghijklmno", "sixteen"},
      {"ABCDEFGHIJKLMNOP", nullptr},
      {"LOWER.TXT", "lower"},
      {"EMPTY", ""},
      {"", nullptr},  // no base name names no file, not even a nameless entry
      {"C:\\GAMES\\", nullptr},
      {"MISSING.DAT", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with a wrong value, so a lookup that finds a file without setting the size shows up,
    // above all for EMPTY.
    size_t size = 9999;
    const uint8_t* data = pack_find(c.name, &size);
    if (c.found == nullptr) {
      EXPECT_EQ(data, nullptr);
      continue;
    }
    // Fatal, because the next line would otherwise build a string from a null pointer.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, data + size), c.found);
    // The index points into the pack's own bytes.
    EXPECT_TRUE(data >= pack.data() && data + size <= pack.data() + pack.size());
  }
  // A null name is a plain miss, and the size pointer may be null as well.
  EXPECT_EQ(pack_find(nullptr, nullptr), nullptr);
}
