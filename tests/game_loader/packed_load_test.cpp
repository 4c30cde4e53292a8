// load_packed_file and load_raw_file over the real DOS services: files packed by our own
// encoders (Huffman with runs, LZW with the game's code pair) come back byte for byte at
// the heap top, with `load_segment` raised by the reservation; the host's reader of the
// same container agrees.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "pc/dos/dos.h"
#include "pc/sqz.h"
#include "tests/game_loader/loader_fixture.h"
#include "tools/packers/lz77_pack.h"
#include "tools/packers/sqz_pack.h"

namespace {

constexpr uint16_t HUFFMAN_CHUNK_BYTES = 0x2800;
constexpr uint16_t LZW_CHUNK_BYTES = 0x1C00;

// Bytes that a Huffman code gives 8 bits each: every value equally often and never two
// equal bytes in a row (no runs), so the stream is exactly as long as the data.
std::vector<uint8_t> flat_bytes(size_t size) {
  std::vector<uint8_t> data(size);
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t(i * 7);
  return data;
}

// Text-like bytes with repeats and runs: the encoders use their run and string codes.
std::vector<uint8_t> mixed_bytes(size_t size, unsigned seed) {
  std::vector<uint8_t> data;
  data.reserve(size);
  uint32_t state = seed;
  while (data.size() < size) {
    state = state * 1103515245u + 12345u;
    const unsigned kind = (state >> 16) % 8;
    if (kind == 0) {
      // A run (the game's files keep their code trees within 414h bytes: few symbols).
      const size_t length = (state >> 8) % 4 == 0 ? 300 + (state >> 10) % 8 : 3 + (state >> 8) % 24;
      data.insert(data.end(), length, uint8_t("-=* "[(state >> 24) % 4]));
    } else if (kind < 4 && data.size() > 64) {
      const size_t from = data.size() - 1 - (state >> 9) % 64;
      for (size_t i = 0; i < 12; ++i) data.push_back(data[from + i]);  // a repeat
    } else {
      data.push_back(uint8_t("the quick brown fox "[(state >> 20) % 20]));
    }
  }
  data.resize(size);
  return data;
}

std::vector<uint8_t> huffman_file(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> file;
  EXPECT_EQ(sqz_pack_huffman(data.data(), data.size(), &file), 1);
  EXPECT_LE(file[4] | (file[5] << 8), 0x414) << "a tree the game's work area holds";
  return file;
}

std::vector<uint8_t> lzw_file(const std::vector<uint8_t>& data, size_t clear_at = 0) {
  SqzLzwOptions options;
  options.clear_code = SQZ_GAME_CLEAR_CODE;
  options.end_code = SQZ_GAME_END_CODE;
  options.clear_at = clear_at;
  std::vector<uint8_t> file;
  EXPECT_EQ(sqz_pack_lzw(data.data(), data.size(), options, &file), 1);
  return file;
}

// The host's reader with the game's LZW pair (flag 0) gives the same bytes.
void expect_host_agrees(const std::vector<uint8_t>& file, const std::vector<uint8_t>& data) {
  uint8_t* out = nullptr;
  size_t out_len = 0;
  EXPECT_EQ(unpack_sqz(file.data(), file.size(), &out, &out_len, 0), 1);
  EXPECT_EQ(out_len, data.size());
  if (out != nullptr && out_len == data.size()) {
    EXPECT_EQ(std::vector<uint8_t>(out, out + out_len), data);
  }
  delete[] out;
}

uint16_t paragraphs_for(size_t size) { return uint16_t(((size & 0xFFFFF) >> 4) + 1); }

class PackedLoadTest : public LoaderTest {
 protected:
  // Loads `file` through load_packed_file and checks the result against `data`.
  void load_and_check(const char* what, const std::vector<uint8_t>& file,
                      const std::vector<uint8_t>& data, int max_frames = 400) {
    const uint16_t heap = ds_word(LOAD_SEGMENT);
    put_file("DATA.SQZ", file);
    ASSERT_TRUE(call(LOAD_PACKED_FILE, max_frames)) << what;
    EXPECT_EQ(returned.ax, heap) << what;
    EXPECT_EQ(returned.ds, DATA_SEGMENT) << what;
    EXPECT_EQ(ds_word(LOAD_SEGMENT), uint16_t(heap + paragraphs_for(data.size()))) << what;
    EXPECT_TRUE(guest_bytes(heap, data.size()) == data) << what;
    EXPECT_EQ(ds_byte(DOS_BUSY), 0) << what;
    expect_host_agrees(file, data);
  }
};

TEST_F(PackedLoadTest, HuffmanFilesComeBackByteForByte) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  };
  const Case cases[] = {
      {"empty", {}},
      {"one byte", {0x5A}},
      {"a stream of exactly one chunk", flat_bytes(HUFFMAN_CHUNK_BYTES)},
      {"a stream of one chunk and one byte", flat_bytes(HUFFMAN_CHUNK_BYTES + 1)},
      {"runs and text over several chunks and re-bases", mixed_bytes(0x16000, 1)},
  };
  for (const Case& c : cases) load_and_check(c.what, huffman_file(c.data), c.data);
}

TEST_F(PackedLoadTest, LzwFilesWithTheGamesCodePairComeBackByteForByte) {
  // The header is 4 bytes; the chunks of 1C00h bytes follow it.
  const FilePacker pack = [](const std::vector<uint8_t>& data, std::vector<uint8_t>* file) {
    *file = lzw_file(data);
    return 1;
  };
  const std::vector<uint8_t> one_chunk = data_packing_to(4 + LZW_CHUNK_BYTES, pack);
  const std::vector<uint8_t> chunk_and_one = data_packing_to(4 + LZW_CHUNK_BYTES + 1, pack);
  ASSERT_FALSE(one_chunk.empty());
  ASSERT_FALSE(chunk_and_one.empty());
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    size_t clear_at;
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"one byte", {0xA5}, 0},
      {"a few bytes", {1, 2, 1, 2, 1, 2, 1, 2, 3}, 0},
      {"a stream of exactly one chunk", one_chunk, 0},
      {"a stream of one chunk and one byte", chunk_and_one, 0},
      {"chunks, 12-bit codes, a full dictionary and a clear", mixed_bytes(0x14000, 2), 0x9000},
      {"incompressible bytes past the 8000h re-base", flat_bytes(0x11000), 0},
  };
  for (const Case& c : cases) load_and_check(c.what, lzw_file(c.data, c.clear_at), c.data);
}

TEST_F(PackedLoadTest, TheLargestFileBelowMemoryTopFitsAndOneParagraphMoreDoesNot) {
  // Room for 1FEh paragraphs of output: the work segment after them must stay below the top.
  struct Method {
    const char* what;
    std::vector<uint8_t> (*pack)(const std::vector<uint8_t>& data);
  };
  const Method methods[] = {
      {"Huffman", [](const std::vector<uint8_t>& data) { return huffman_file(data); }},
      {"LZW", [](const std::vector<uint8_t>& data) { return lzw_file(data); }},
  };
  for (const Method& m : methods) {
    SCOPED_TRACE(m.what);
    SetUp();
    set_cs_word(MEMORY_TOP, uint16_t(TEST_HEAP_START + 0x200));
    const std::vector<uint8_t> too_big = mixed_bytes(0x1FF0, 3);
    folder.write("BIG.SQZ", m.pack(too_big));
    const std::vector<uint8_t> largest = mixed_bytes(0x1FEF, 3);
    load_and_check("largest", m.pack(largest), largest);

    set_ds_word(LOAD_SEGMENT, TEST_HEAP_START);
    put_name("BIG.SQZ");
    record_video_calls();
    filter_dos();
    printed.clear();
    ASSERT_TRUE(run_into_hang(LOAD_PACKED_FILE));
    EXPECT_EQ(printed, (std::vector<std::string>{"NO MEMORY", "STOPPED"}));
    EXPECT_EQ(video_modes(), std::vector<uint16_t>{0x0003});
    EXPECT_EQ(ds_word(LOAD_SEGMENT), TEST_HEAP_START + 0x200);
  }
}

TEST_F(PackedLoadTest, DosBusyIsRaisedForEveryDosCallOfThePackedLoaderOnly) {
  constexpr uint8_t OPEN = 0x3D, CLOSE = 0x3E, READ = 0x3F, SEEK = 0x42;
  constexpr uint8_t BUSY_BEFORE = 2;
  const std::vector<uint8_t> data = mixed_bytes(0x16000, 5);  // several chunks of each method
  // LZ77 packs those too well for a refill of its F000h-byte buffer: bytes without repeats.
  std::vector<uint8_t> noise(0x11000);
  uint32_t state = 11;
  for (uint8_t& byte : noise) byte = uint8_t((state = state * 1103515245u + 12345u) >> 16);
  std::vector<uint8_t> lz77;
  ASSERT_TRUE(lz77_pack(noise.data(), noise.size(), &lz77));
  ASSERT_GT(lz77.size(), 0xF000u + 17);
  struct Case {
    const char* what;
    uint16_t loader;
    std::vector<uint8_t> file;
    std::set<uint8_t> functions;
    uint8_t busy_in_calls, busy_after;
  };
  const Case cases[] = {
      {"Huffman", LOAD_PACKED_FILE, huffman_file(data), {OPEN, READ, CLOSE}, 1, 0},
      {"LZW", LOAD_PACKED_FILE, lzw_file(data), {OPEN, READ, SEEK, CLOSE}, 1, 0},
      {"LZ77", LOAD_PACKED_FILE, lz77, {OPEN, READ, SEEK, CLOSE}, 1, 0},
      {"raw: left alone", LOAD_RAW_FILE, lz77, {OPEN, READ, CLOSE}, BUSY_BEFORE, BUSY_BEFORE},
  };
  filter_dos();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_ds_word(LOAD_SEGMENT, TEST_HEAP_START);
    set_ds_byte(DOS_BUSY, BUSY_BEFORE);
    put_file("BUSY.DAT", c.file);
    dos_calls.clear();
    ASSERT_TRUE(call(c.loader, 400));
    std::set<uint8_t> functions;
    for (const DosCall& d : dos_calls) {
      functions.insert(d.function);
      EXPECT_EQ(d.busy, c.busy_in_calls) << "function " << std::hex << int(d.function);
    }
    EXPECT_EQ(functions, c.functions);
    if (c.loader == LOAD_PACKED_FILE) {
      EXPECT_GT(dos_calls.size(), 5u) << "chunks read";
    }
    EXPECT_EQ(ds_byte(DOS_BUSY), c.busy_after);
  }
}

TEST_F(PackedLoadTest, RawFilesAreCopiedAndCutAtFFFEh) {
  struct Case {
    const char* what;
    size_t size;
  };
  const Case cases[] = {
      {"empty", 0}, {"one byte", 1}, {"one paragraph", 16}, {"FFFEh bytes", 0xFFFE},
      {"longer than FFFEh bytes", 0x12345},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> data = mixed_bytes(c.size, 4);
    const uint16_t heap = ds_word(LOAD_SEGMENT);
    put_file("RAW.DAT", data);
    set_ds_byte(LOADER_KIND, 0);
    guest_memory[(uint32_t(heap) << 4) + 0xFFFE] = 0xEE;  // one past the longest read
    ASSERT_TRUE(call(LOAD_RAW_FILE)) << c.what;
    const size_t kept = c.size < 0xFFFE ? c.size : 0xFFFE;
    EXPECT_EQ(returned.ax, heap) << c.what;
    EXPECT_EQ(ds_word(LOAD_SEGMENT), uint16_t(heap + (kept >> 4) + 1)) << c.what;
    EXPECT_TRUE(guest_bytes(heap, kept) ==
                std::vector<uint8_t>(data.begin(), data.begin() + long(kept)))
        << c.what;
    EXPECT_EQ(ds_byte(LOADER_KIND), 0) << c.what;
    EXPECT_EQ(guest_memory[(uint32_t(heap) << 4) + 0xFFFE], 0xEE) << c.what;
  }
}

}  // namespace
