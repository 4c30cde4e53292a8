// The test tooling other tests build their fixtures with: MZ headers as the boot loader
// reads them, nasm map symbols, and the packer's choice of control codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pc/sqz.h"
#include "tools/packers/mz_build.h"
#include "tools/packers/sqz_pack.h"

using Bytes = std::vector<uint8_t>;

// Reads a little-endian word: the bytes 34 12 give 0x1234. There is no bounds check, so offset + 1
// must lie inside data. The int result runs from 0 to 65535 and never turns negative.
static int word_at(const Bytes& data, size_t offset) {
  return data[offset] | (data[offset + 1] << 8);
}

TEST(MzBuild, HeaderFields) {
  struct Case {
    const char* name;
    size_t module_size;
    int relocation_count;
    uint16_t header_paragraphs;
    // Picks how an exactly full last page is written in the header: 1 stores 0, 0 stores 512. It
    // matters only when the size is a multiple of 512, as in the two "fills the page" cases.
    int full_last_page_as_zero;
    uint32_t extra_declared;
    int header_bytes, pages, last_page;  // expected
  };
  // Expected values come from header + module + extra bytes, split into 512-byte pages. Two
  // relocations need 28 + 2 * 4 = 36 bytes, rounded up to 48, so 10 module bytes end at 58. The
  // last case declares 32 + 100 + 1000 = 1132 bytes: two full pages and 108 bytes in a third.
  const Case cases[] = {
      {"one byte", 1, 0, 0, 1, 0, 32, 1, 33},
      {"fills the page: 0", 512 - 32, 0, 0, 1, 0, 32, 1, 0},
      {"fills the page: 512", 512 - 32, 0, 0, 0, 0, 32, 1, 512},
      {"two pages and a byte", 1024 - 32 + 1, 0, 0, 1, 0, 32, 3, 1},
      {"relocations grow the header", 10, 2, 0, 1, 0, 48, 1, 58},
      {"header size given", 10, 0, 8, 1, 0, 128, 1, 138},
      {"declared beyond the data", 100, 0, 0, 1, 1000, 32, 3, 108},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes module(c.module_size, 0x90);
    MzBuildOptions options;
    // Four different values, so that a register stored in another's header field fails the test.
    options.cs = 0x12;
    options.ip = 0x34;
    options.ss = 0x56;
    options.sp = 0x78;
    for (int i = 0; i < c.relocation_count; i++) {
      options.relocations.push_back({uint16_t(i), uint16_t(0x100 + i)});
    }
    options.header_paragraphs = c.header_paragraphs;
    options.full_last_page_as_zero = c.full_last_page_as_zero;
    options.extra_declared_bytes = c.extra_declared;
    Bytes exe;
    ASSERT_EQ(mz_build(module.data(), module.size(), options, &exe), 1);
    EXPECT_EQ(exe[0], 'M');
    EXPECT_EQ(exe[1], 'Z');
    EXPECT_EQ(word_at(exe, 0x08) * 16, c.header_bytes);
    EXPECT_EQ(word_at(exe, 0x04), c.pages);
    EXPECT_EQ(word_at(exe, 0x02), c.last_page);
    // The extra declared bytes raise only the header's size fields; the file itself does not grow.
    EXPECT_EQ(exe.size(), size_t(c.header_bytes) + c.module_size);
    EXPECT_EQ(word_at(exe, 0x16), 0x12);
    EXPECT_EQ(word_at(exe, 0x14), 0x34);
    EXPECT_EQ(word_at(exe, 0x0E), 0x56);
    EXPECT_EQ(word_at(exe, 0x10), 0x78);
    EXPECT_EQ(word_at(exe, 0x06), c.relocation_count);
    for (int i = 0; i < c.relocation_count; i++) {
      // Each table entry is four bytes, offset first and then segment, the reverse of the order in
      // which the options take them.
      EXPECT_EQ(word_at(exe, word_at(exe, 0x18) + 4 * i), 0x100 + i);
      EXPECT_EQ(word_at(exe, word_at(exe, 0x18) + 4 * i + 2), i);
    }
    // The image size the loader computes: the file, plus what the header claims beyond it.
    int last = c.last_page ? c.last_page : 512;
    EXPECT_EQ(size_t((c.pages - 1) * 512 + last), exe.size() + c.extra_declared);
  }
  // A header too small for its relocation table is refused.
  MzBuildOptions crowded;
  crowded.header_paragraphs = 2;
  // Two paragraphs are 32 bytes, but the fixed fields and two entries need 36.
  crowded.relocations.resize(2);
  Bytes exe;
  EXPECT_EQ(mz_build(nullptr, 0, crowded, &exe), 0);
}

TEST(MzBuild, AddressesFromMapSymbolsAndHex) {
  std::string path = testing::TempDir() + "/tools_test.map";
  {
    // The inner scope closes the stream, so the text is on disk before the map is read.
    std::ofstream map(path);
    map << "\n- NASM Map file ---\n\nSource file:  a.asm\n\n-- Symbols ---\n\n"
           "---- Section .text ---\n\nReal              Virtual           Name\n"
           "               2                 2  msg\n"
           "             12F               12F  start\n"
           "             131               131  start.loop\n\n"
           "---- Section .data ---\n\nReal              Virtual           Name\n"
           "             134               134  d1\n";
  }
  std::vector<NasmSymbol> symbols;
  ASSERT_EQ(nasm_map_read(path, &symbols), 1);
  std::remove(path.c_str());
  // Symbols of both sections count; headings and column titles do not.
  ASSERT_EQ(symbols.size(), 4u);

  struct Case {
    const char* text;
    int ok;
    uint16_t segment, offset;
  };
  // A bare symbol gets segment 0. Before a colon stands a hexadecimal segment, so "10:msg" means
  // 0x10. An offset above FFFF is refused.
  const Case cases[] = {
      {"start", 1, 0, 0x12F}, {"start.loop", 1, 0, 0x131}, {"0:d1", 1, 0, 0x134},
      {"10:msg", 1, 0x10, 2}, {"0000:FFFE", 1, 0, 0xFFFE}, {"0x10:20h", 1, 0x10, 0x20},
      {"missing", 0, 0, 0},   {"1:10000", 0, 0, 0},        {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects 0xAAAA, so a success that leaves an output unwritten is caught.
    uint16_t segment = 0xAAAA, offset = 0xAAAA;
    EXPECT_EQ(mz_parse_address(c.text, symbols, &segment, &offset), c.ok);
    if (c.ok) {
      EXPECT_EQ(segment, c.segment);
      EXPECT_EQ(offset, c.offset);
    }
  }
}

// The packer's default for the boot loader puts a clear code half-way: the file does not
// unpack with the other control-code pair, which takes that clear code for an end code.
TEST(SqzPack, LzwControlCodesFollowTheChosenPair) {
  Bytes data(1000);
  for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t(i * 7 / 3);
  for (int game = 0; game <= 1; game++) {
    SCOPED_TRACE(game ? "game pair" : "boot pair");
    Bytes file;
    ASSERT_EQ(sqz_pack(data.data(), data.size(), SQZ_METHOD_LZW,
                       game ? SQZ_GAME_CLEAR_CODE : SQZ_BOOT_CLEAR_CODE,
                       game ? SQZ_GAME_END_CODE : SQZ_BOOT_END_CODE, &file),
              1);
    for (int flag = 0; flag <= 1; flag++) {
      uint8_t* out = nullptr;
      size_t out_len = 0;
      // Flag 1 reads the boot pair and flag 0 the game pair, so unpacking succeeds exactly when
      // flag and game differ.
      EXPECT_EQ(unpack_sqz(file.data(), file.size(), &out, &out_len, flag), flag != game ? 1 : 0);
      delete[] out;
    }
  }
}
