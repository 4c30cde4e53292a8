// Hand-made streams: the corners of both methods and every kind of damage. Damage gives
// result 0; nothing is ever written outside the output.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/sqz.h"
#include "tools/packers/sqz_pack.h"

using Bytes = std::vector<uint8_t>;

static Bytes repeat(uint8_t value, size_t count) { return Bytes(count, value); }

static Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A method-00h file: header with size `size`, then a Huffman tree over `symbols` and the
// stream of exactly those symbols.
static Bytes huffman_file(uint32_t size, const std::vector<uint16_t>& symbols) {
  Bytes file;
  sqz_write_header(&file, size, SQZ_METHOD_HUFFMAN_RLE);
  EXPECT_EQ(sqz_huffman_encode(symbols, &file), 1);
  return file;
}

// A method-00h file with a tree and stream given word by word and byte by byte.
static Bytes huffman_raw(uint32_t size, uint16_t tree_bytes, const std::vector<uint16_t>& words,
                         const Bytes& stream) {
  Bytes file;
  sqz_write_header(&file, size, SQZ_METHOD_HUFFMAN_RLE);
  file.push_back(uint8_t(tree_bytes));
  file.push_back(uint8_t(tree_bytes >> 8));
  for (uint16_t word : words) {
    file.push_back(uint8_t(word));
    file.push_back(uint8_t(word >> 8));
  }
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

// A method-10h file of the given codes, written at the widths a reader with this clear
// code uses.
static Bytes lzw_file(uint32_t size, const std::vector<int>& codes, int clear_code = 257,
                      int end_code = 256) {
  Bytes file;
  sqz_write_header(&file, size, SQZ_METHOD_LZW);
  LzwCodeWriter writer;
  lzw_writer_start(&writer, &file, clear_code, end_code);
  for (int code : codes) lzw_write_code(&writer, code);
  lzw_writer_flush(&writer);
  return file;
}

static Bytes text(const char* s) { return Bytes(s, s + std::char_traits<char>::length(s)); }

struct StreamCase {
  const char* name;
  Bytes file;
  int flag;      // the LZW code pair
  int result;    // of unpack_sqz
  Bytes output;  // when result is 1
};

static std::vector<StreamCase> stream_cases() {
  const uint16_t A = 'A', B = 'B';
  // The dictionary fills after 3840 codes (3838 definitions); 12-bit codes go on after it.
  std::vector<int> fill;
  Bytes fill_output;
  for (int i = 0; i < 3840; i++) {
    fill.push_back(i % 256);
    fill_output.push_back(uint8_t(i));
  }
  std::vector<int> after_full = fill;
  after_full.push_back(4095);  // defined by code 3838: bytes of codes 3837 and 3838
  after_full.push_back(7);
  Bytes after_full_output = concat({fill_output, {uint8_t(3837 % 256), uint8_t(3838 % 256), 7}});
  std::vector<int> past_full = fill;
  past_full.push_back(4095);
  past_full.push_back(4095);  // nothing new is defined any more: fine
  Bytes past_full_output = concat({fill_output,
                                   {uint8_t(3837 % 256), uint8_t(3838 % 256)},
                                   {uint8_t(3837 % 256), uint8_t(3838 % 256)}});
  // After 3838 codes the next free code is 4095: the special case defines the last entry.
  std::vector<int> last_free(fill.begin(), fill.begin() + 3838);
  last_free.push_back(4095);
  Bytes last_free_output(fill_output.begin(), fill_output.begin() + 3838);
  last_free_output.push_back(uint8_t(3837 % 256));
  last_free_output.push_back(uint8_t(3837 % 256));
  std::vector<int> above_free(fill.begin(), fill.begin() + 3837);
  above_free.push_back(4095);

  return {
      // Container.
      {"empty file", {}, 1, 0, {}},
      {"three bytes", {0x00, 0x10, 0x00}, 1, 0, {}},
      {"method 20h", {0x00, 0x20, 0x01, 0x00, 0xFF, 0xFF}, 1, 0, {}},
      {"method 01h", {0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, 1, 0, {}},
      // Size 0.
      {"lzw size 0, header only", {0x00, 0x10, 0x00, 0x00}, 1, 1, {}},
      {"lzw size 0, garbage after", {0x00, 0x10, 0x00, 0x00, 0xFF, 0xFF, 0xFF}, 1, 1, {}},
      {"huffman size 0, header only", {0x00, 0x00, 0x00, 0x00}, 1, 0, {}},
      {"huffman size 0, five bytes", {0x00, 0x00, 0x00, 0x00, 0x00}, 1, 0, {}},
      {"huffman size 0, tree beyond the file",
       {0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 1, 2},
       1,
       0,
       {}},
      {"huffman size 0, empty tree", {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 1, 1, {}},
      {"size bits 16-19 only", concat({{0x01, 0x10, 0x00, 0x00}}), 1, 0, {}},
      // Huffman tree walks.
      {"tree one byte short", huffman_raw(1, 4, {0x8041}, {0x00}), 1, 0, {}},
      {"walk to a pair outside the tree", huffman_raw(1, 4, {0x0008, 0x8041}, {0x00}), 1, 0, {}},
      {"walk to the missing second word", huffman_raw(1, 2, {0x8041}, {0x80}), 1, 0, {}},
      {"odd tree size: the last word is cut",
       huffman_raw(1, 3, {0x8041, 0x8042}, {0x80}),
       1,
       0,
       {}},
      {"inner entry to itself eats the stream",
       huffman_raw(1, 4, {0x0000, 0x0000}, {0x00}),
       1,
       0,
       {}},
      // Pair 0: bit 0 to pair 1, bit 1 'A'; pair 1: 'B', 'C'. Bits 00 1 01: B A C.
      {"tree walk through an inner pair",
       huffman_raw(3, 8, {0x0004, 0x8041, 0x8042, 0x8043}, {0x28}), 1, 1, text("BAC")},
      // Huffman symbols.
      // Three 1-bit codes and five padding bits: at most 8 bytes.
      {"stream ends before the size", huffman_file(20, {A, B, A}), 1, 0, {}},
      {"trailing bytes after the last symbol", concat({huffman_file(2, {A, B}), {0xFF, 0x12}}), 1,
       1, text("AB")},
      {"run before any literal repeats 00h", huffman_file(5, {0x105}), 1, 1, repeat(0, 5)},
      {"run count 0 through 100h", huffman_file(2, {A, 0x100, 0, B}), 1, 1, text("AB")},
      {"run count 0 through 101h", huffman_file(2, {A, 0x101, 0, 0, B}), 1, 1, text("AB")},
      // Each run is followed by a 'B', so a count too large shows.
      {"100h with count symbol 1FFh", huffman_file(513, {A, 0x100, 0x1FF, B}), 1, 1,
       concat({repeat(A, 512), {B}})},
      {"100h takes all 15 bits of the count", huffman_file(0x8001, {A, 0x100, 0x7FFF, B}), 1, 1,
       concat({repeat(A, 0x8000), {B}})},
      {"101h count high byte first", huffman_file(260, {A, 0x101, 0x01, 0x02, B}), 1, 1,
       concat({repeat(A, 259), {B}})},
      {"101h count bytes are low bytes", huffman_file(260, {A, 0x101, 0x301, 0x402, B}), 1, 1,
       concat({repeat(A, 259), {B}})},
      {"run repeats the last literal, not the run", huffman_file(7, {A, 0x103, B, 0x103}), 1, 1,
       text("AAAABBB")},
      {"symbol above 1FFh acts by its low byte", huffman_file(7, {A, 0x305, B}), 1, 1,
       text("AAAAAAB")},
      {"7F00h acts as 100h", huffman_file(5, {A, 0x7F00, 3, B}), 1, 1, text("AAAAB")},
      {"7F01h acts as 101h", huffman_file(5, {A, 0x7F01, 0, 3, B}), 1, 1, text("AAAAB")},
      {"run cut at the end", huffman_file(10, {A, 0x1FF}), 1, 1, repeat(A, 10)},
      // Bits 0000000 1: seven 'A' then 100h, whose count never comes.
      {"run waiting for its count", huffman_raw(8, 4, {0x8041, 0x8100}, {0x01}), 1, 0, {}},
      // LZW codes.
      {"lzw literals", lzw_file(3, {A, B, A}), 1, 1, text("ABA")},
      {"lzw first code 258 fails", lzw_file(1, {258}), 1, 0, {}},
      {"lzw code above the next free code", lzw_file(3, {A, 259}), 1, 0, {}},
      {"lzw code 258 after the first literal", lzw_file(3, {A, 258}), 1, 1, text("AAA")},
      {"lzw code equal to next free right after a clear", lzw_file(4, {A, B, 257, 258}), 1, 0, {}},
      {"lzw new chain after a clear", lzw_file(5, {B, A, 257, A, 258}), 1, 1, text("BAAAA")},
      {"lzw dictionary entry reused", lzw_file(6, {A, B, 258, 259}), 1, 1, text("ABABBA")},
      {"lzw end code stops early", lzw_file(2, {A, 256, B}), 1, 0, {}},
      {"lzw same file, game pair: 256 clears", lzw_file(2, {A, 256, B}, 256, 257), 0, 1,
       text("AB")},
      {"lzw 257 clears with the boot pair", lzw_file(2, {A, 257, B}), 1, 1, text("AB")},
      {"lzw 257 ends with the game pair", lzw_file(2, {A, 257, B}, 256, 257), 0, 0, {}},
      {"lzw no end code needed", lzw_file(2, {A, B}), 1, 1, text("AB")},
      {"lzw data after the size is not read", concat({lzw_file(2, {A, B}), {0xFF, 0xFF}}), 1, 1,
       text("AB")},
      {"lzw stream ends before the size", lzw_file(3, {A, B}), 1, 0, {}},
      {"lzw partial code dropped", concat({{0x00, 0x10, 0x02, 0x00}, {0x20, 0x80}}), 1, 0, {}},
      {"lzw string cut at the end", lzw_file(2, {A, 258}), 1, 1, text("AA")},
      {"lzw full dictionary, 12-bit codes go on", lzw_file(3843, after_full), 1, 1,
       after_full_output},
      {"lzw full dictionary, no new entries", lzw_file(3844, past_full), 1, 1, past_full_output},
      {"lzw last code defined through its own string", lzw_file(3840, last_free), 1, 1,
       last_free_output},
      {"lzw code above the next free near the end", lzw_file(3840, above_free), 1, 0, {}},
  };
}

TEST(SqzStreams, Table) {
  for (const StreamCase& c : stream_cases()) {
    SCOPED_TRACE(c.name);
    uint8_t* out = nullptr;
    size_t out_len = 12345;
    int result = unpack_sqz(c.file.data(), c.file.size(), &out, &out_len, c.flag);
    EXPECT_EQ(result, c.result);
    if (c.file.size() < 4) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    ASSERT_NE(out, nullptr);  // the buffer belongs to the caller whatever the result
    size_t size = (c.file[0] & 0x0F) * 0x10000 + c.file[2] + c.file[3] * 256;
    EXPECT_EQ(out_len, size);
    if (result == 1) {
      EXPECT_EQ(Bytes(out, out + out_len), c.output);
    }
    delete[] out;
  }
}

// The method readers never write past dst_len, also when a run or a string would go on.
TEST(SqzStreams, OutputStopsAtTheEnd) {
  struct Case {
    const char* name;
    Bytes file;
    size_t dst_len;
  };
  const uint16_t A = 'A';
  const Case cases[] = {
      {"huffman run", huffman_file(3, {A, 0x1FF}), 3},
      {"huffman 100h run", huffman_file(3, {A, 0x100, 0x7FFF}), 3},
      {"huffman literal after the end", huffman_file(2, {A, A, A, A}), 2},
      {"lzw string", lzw_file(2, {A, 258}), 2},
      {"lzw long string", lzw_file(4, {A, 258, 259, 260}), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes dst(c.dst_len + 64, 0xEE);
    int result = c.file[1] == SQZ_METHOD_LZW
                     ? unpack_lzw(c.file.data(), c.file.size(), dst.data(), c.dst_len, 257, 256)
                     : unpack_huffman_rle(c.file.data(), c.file.size(), dst.data(), c.dst_len);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + c.dst_len), repeat('A', c.dst_len));
    EXPECT_EQ(Bytes(dst.begin() + c.dst_len, dst.end()), repeat(0xEE, 64));
  }
}
