// Where the game's Huffman and LZW decoders part from a careful reader, with streams
// written by hand: the two-symbol run count whose second symbol starts a new chunk takes
// 28h as its high byte; a run before any literal repeats the byte before the output; a
// tree longer than 414h bytes loses its last word to the first chunk; the last word of the
// stream is decoded whole, filler bits and all, and a symbol the end cuts is lost; an LZW clear
// followed by a clear stores a 00h byte; a first code 101h ends with nothing stored.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "pc/sqz.h"
#include "tests/game_loader/loader_fixture.h"
#include "tools/packers/sqz_pack.h"

namespace {

constexpr uint16_t HUFFMAN_CHUNK_BYTES = 0x2800;
constexpr uint16_t LEAF = 0x8000;

void put_word(std::vector<uint8_t>* out, uint16_t value) {
  out->push_back(uint8_t(value));
  out->push_back(uint8_t(value >> 8));
}

// A complete code tree of depth 8 whose leaf j stands for symbols[j]: each stream byte is
// one symbol. Pairs in heap order: pair k's children are nodes 2k+1 and 2k+2; nodes from
// 255 on are the leaves.
std::vector<uint8_t> byte_code_tree(const uint16_t (&symbols)[256]) {
  std::vector<uint8_t> tree;
  for (int k = 0; k < 255; ++k) {
    for (int b = 0; b < 2; ++b) {
      const int child = 2 * k + 1 + b;
      put_word(&tree, child < 255 ? uint16_t(4 * child) : uint16_t(LEAF | symbols[child - 255]));
    }
  }
  return tree;
}

std::vector<uint8_t> huffman_file(uint32_t size, const std::vector<uint8_t>& tree,
                                  const std::vector<uint8_t>& stream) {
  std::vector<uint8_t> file;
  sqz_write_header(&file, size, SQZ_METHOD_HUFFMAN_RLE);
  put_word(&file, uint16_t(tree.size()));
  file.insert(file.end(), tree.begin(), tree.end());
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}

std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DecoderQuirksTest : public LoaderTest {
 protected:
  // Loads the file; the bytes from the output's start.
  std::vector<uint8_t> load(const std::vector<uint8_t>& file, size_t count) {
    put_file("Q.SQZ", file);
    EXPECT_TRUE(call(LOAD_PACKED_FILE, 100));
    return guest_bytes(returned.ax, count);
  }
};

TEST_F(DecoderQuirksTest, ARunCountWhoseSecondSymbolStartsAChunkHasHighByte28h) {
  uint16_t symbols[256];
  for (int j = 0; j < 256; ++j) symbols[j] = uint16_t(j);
  symbols[0xFF] = 0x101;  // stream byte FFh: a run, its count in the next two symbols
  std::vector<uint8_t> stream;
  std::vector<uint8_t> expected;
  while (stream.size() < HUFFMAN_CHUNK_BYTES - 2) {
    stream.push_back(uint8_t(stream.size() * 7 % 255));
    expected.push_back(stream.back());
  }
  // 101h and the count's high symbol end the first chunk; the low symbol starts the next.
  stream.insert(stream.end(), {0xFF, 0x01, 0x05, 'Z'});
  expected.insert(expected.end(), 0x2805, expected.back());
  expected.push_back('Z');
  const std::vector<uint8_t> file = huffman_file(uint32_t(expected.size()), byte_code_tree(symbols), stream);
  EXPECT_TRUE(load(file, expected.size()) == expected);
  EXPECT_EQ(ds_word(LOAD_SEGMENT), TEST_HEAP_START + (expected.size() >> 4) + 1);

  // The host's reader takes the count 0105h as written.
  uint8_t* out = nullptr;
  size_t out_len = 0;
  unpack_sqz(file.data(), file.size(), &out, &out_len, 0);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out[HUFFMAN_CHUNK_BYTES - 2 + 0x105], 'Z');
  delete[] out;
}

TEST_F(DecoderQuirksTest, ARunBeforeAnyLiteralRepeatsTheByteBeforeTheOutput) {
  uint16_t symbols[256];
  for (int j = 0; j < 256; ++j) symbols[j] = uint16_t(j);
  symbols[0x80] = 0x104;  // a run of 4
  guest_memory[(uint32_t(TEST_HEAP_START) << 4) + 0xFFFF] = 0x77;  // output segment:FFFF
  const std::vector<uint8_t> file = huffman_file(5, byte_code_tree(symbols), {0x80, 'A'});
  EXPECT_EQ(load(file, 5), (std::vector<uint8_t>{0x77, 0x77, 0x77, 0x77, 'A'}));
}

TEST_F(DecoderQuirksTest, ATreeOf416hBytesLosesItsLastWordToTheFirstChunk) {
  // Root pair: bit 0 'A', bit 1 the pair at 414h, whose first word, the tree's last,
  // says 'B' in the file; the first chunk's first two bytes (80h 80h) land on it, a leaf
  // for 80h.
  std::vector<uint8_t> tree(0x416, 0);
  auto set = [&](size_t at, uint16_t value) {
    tree[at] = uint8_t(value);
    tree[at + 1] = uint8_t(value >> 8);
  };
  set(0, LEAF | 'A');
  set(2, 0x414);
  set(0x414, LEAF | 'B');
  const std::vector<uint8_t> stream = {0x80, 0x80};  // 1 0, six 0s, twice
  const std::vector<uint8_t> file = huffman_file(16, tree, stream);
  const std::vector<uint8_t> game = {0x80, 'A', 'A', 'A', 'A', 'A', 'A',
                                     0x80, 'A', 'A', 'A', 'A', 'A', 'A'};
  EXPECT_EQ(load(file, game.size()), game);

  // The host's reader keeps the whole tree: 'B' where the game has 80h.
  std::vector<uint8_t> host(16);
  unpack_huffman_rle(file.data(), file.size(), host.data(), host.size());
  EXPECT_EQ(host[0], 'B');
}

TEST_F(DecoderQuirksTest, TheLastWordIsDecodedWholeAndASymbolCutByTheEndIsLost) {
  // Codes A = 0, B = 10, C = 11: root pair at tree offset 0, its bit-1 child at offset 4.
  std::vector<uint8_t> abc_tree;
  for (uint16_t word :
       {uint16_t(LEAF | 'A'), uint16_t(4), uint16_t(LEAF | 'B'), uint16_t(LEAF | 'C')})
    put_word(&abc_tree, word);
  uint16_t identity[256];
  for (int j = 0; j < 256; ++j) identity[j] = uint16_t(j);
  struct Case {
    const char* what;
    std::vector<uint8_t> tree, stream;
    uint32_t size;
    std::vector<uint8_t> expected;  // then the byte after them untouched
  };
  const Case cases[] = {
      // 0, then 11 seven times, then a 1 whose second bit would be in a word that never comes.
      {"a symbol cut by the end is lost",
       abc_tree,
       {0x7F, 0xFF},
       9,
       {'A', 'C', 'C', 'C', 'C', 'C', 'C', 'C'}},
      // 11, then the fourteen filler bits of the word: fourteen more symbols past the size.
      {"the filler bits give symbols",
       abc_tree,
       {0xC0, 0x00},
       1,
       {'C', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'}},
      // Three bytes are read; the word they end in takes its low byte from the buffer as the
      // last chunk left it (here 'Q').
      {"an odd stream's last word ends in the buffer's old byte",
       byte_code_tree(identity),
       {1, 2, 3},
       3,
       {1, 2, 3, 'Q'}},
  };
  constexpr uint16_t CHUNK_IN_WORK_AREA = 0x041A;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_ds_word(LOAD_SEGMENT, TEST_HEAP_START);
    const uint16_t work = uint16_t(TEST_HEAP_START + (c.size >> 4) + 1);
    guest_memory[(uint32_t(work) << 4) + CHUNK_IN_WORK_AREA + c.stream.size()] = 'Q';
    guest_memory[(uint32_t(TEST_HEAP_START) << 4) + c.expected.size()] = 0xEE;
    EXPECT_EQ(load(huffman_file(c.size, c.tree, c.stream), c.expected.size() + 1),
              concat(c.expected, {0xEE}));
    EXPECT_EQ(ds_word(LOAD_SEGMENT), work);
  }
}

TEST_F(DecoderQuirksTest, LzwClearsAndEnds) {
  struct Case {
    const char* what;
    std::vector<int> codes;
    std::vector<uint8_t> expected;
    uint32_t size;
  };
  const Case cases[] = {
      {"a clear right after a clear stores 00h", {'A', 256, 256, 'B', 'B', 257}, {'A', 0x00, 'B', 'B'}, 4},
      {"a first code 101h stores nothing", {257}, {}, 0x40},
  };
  for (const Case& c : cases) {
    set_ds_word(LOAD_SEGMENT, TEST_HEAP_START);
    guest_memory[uint32_t(TEST_HEAP_START) << 4] = 0xEE;
    std::vector<uint8_t> file;
    sqz_write_header(&file, c.size, SQZ_METHOD_LZW);
    LzwCodeWriter writer;
    lzw_writer_start(&writer, &file, SQZ_GAME_CLEAR_CODE, SQZ_GAME_END_CODE);
    for (int code : c.codes) lzw_write_code(&writer, code);
    lzw_writer_flush(&writer);
    if (c.expected.empty()) {
      load(file, 0);
      EXPECT_EQ(guest_memory[uint32_t(TEST_HEAP_START) << 4], 0xEE) << c.what;
    } else {
      EXPECT_EQ(load(file, c.expected.size()), c.expected) << c.what;
    }
    EXPECT_EQ(ds_word(LOAD_SEGMENT), TEST_HEAP_START + (c.size >> 4) + 1) << c.what;
  }
}

}  // namespace
