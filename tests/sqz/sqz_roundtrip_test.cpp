// Files made by our packer unpack to the original bytes, for both methods and both LZW code
// conventions, from empty files up to 300 KB.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "pc/sqz.h"
#include "tools/packers/sqz_pack.h"

static std::vector<uint8_t> random_bytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> data(size);
  for (uint8_t& byte : data) byte = uint8_t(random());
  return data;
}

// Runs of every length class the packer encodes differently (short, 100h form, 101h form,
// longer than one run symbol can say), with a few literals in between.
static std::vector<uint8_t> long_runs(size_t size) {
  static const size_t lengths[] = {1, 2, 3, 17, 255, 256, 300, 4000, 32767, 32768, 40000, 70000};
  std::vector<uint8_t> data;
  uint8_t value = 0x41;
  for (size_t i = 0; data.size() < size; i++) {
    size_t length = lengths[i % std::size(lengths)];
    for (size_t k = 0; k < length && data.size() < size; k++) data.push_back(value);
    value = uint8_t(value * 5 + 3);
  }
  return data;
}

// Text-like data: a small alphabet with repeats, so the LZW dictionary fills with long strings.
static std::vector<uint8_t> text_like(size_t size) {
  std::mt19937 random(7);
  static const char* words[] = {"gronk ", "level ", "sprite ", "tile ", "\r\n", "boss "};
  std::vector<uint8_t> data;
  while (data.size() < size) {
    const char* word = words[random() % std::size(words)];
    for (const char* p = word; *p && data.size() < size; p++) data.push_back(uint8_t(*p));
  }
  return data;
}

struct RoundTripCase {
  const char* name;
  std::vector<uint8_t> data;
};

static std::vector<RoundTripCase> round_trip_cases() {
  return {
      {"empty", {}},
      {"one byte", {0x5A}},
      {"255 random", random_bytes(255, 1)},
      {"4096 random", random_bytes(4096, 2)},
      {"70 KB of long runs", long_runs(70 * 1024)},
      {"300 KB random", random_bytes(300 * 1024, 3)},
      {"200 KB text", text_like(200 * 1024)},
      {"largest size", long_runs(0xFFFFF)},
  };
}

static void expect_unpacks_to(const std::vector<uint8_t>& file, const std::vector<uint8_t>& data,
                              int flag) {
  uint8_t* out = nullptr;
  size_t out_len = 0;
  int ok = unpack_sqz(file.data(), file.size(), &out, &out_len, flag);
  EXPECT_EQ(ok, 1);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out_len, data.size());
  if (ok && out_len == data.size()) {
    EXPECT_TRUE(std::equal(data.begin(), data.end(), out));
  }
  delete[] out;
}

TEST(SqzRoundTrip, Huffman) {
  for (const RoundTripCase& c : round_trip_cases()) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file;
    ASSERT_EQ(sqz_pack_huffman(c.data.data(), c.data.size(), &file), 1);
    EXPECT_EQ(file[1], SQZ_METHOD_HUFFMAN_RLE);
    expect_unpacks_to(file, c.data, 1);
  }
}

TEST(SqzRoundTrip, LzwBootAndGameCodes) {
  struct Convention {
    int clear_code, end_code, flag;
  };
  const Convention conventions[] = {{SQZ_BOOT_CLEAR_CODE, SQZ_BOOT_END_CODE, 1},
                                    {SQZ_GAME_CLEAR_CODE, SQZ_GAME_END_CODE, 0}};
  for (const RoundTripCase& c : round_trip_cases()) {
    for (const Convention& convention : conventions) {
      for (int clear_when_full = 0; clear_when_full <= 1; clear_when_full++) {
        SCOPED_TRACE(testing::Message() << c.name << " flag " << convention.flag
                                        << " clear_when_full " << clear_when_full);
        SqzLzwOptions options;
        options.clear_code = convention.clear_code;
        options.end_code = convention.end_code;
        options.clear_when_full = clear_when_full;
        options.clear_at = c.data.size() / 2;
        std::vector<uint8_t> file;
        ASSERT_EQ(sqz_pack_lzw(c.data.data(), c.data.size(), options, &file), 1);
        EXPECT_EQ(file[1], SQZ_METHOD_LZW);
        expect_unpacks_to(file, c.data, convention.flag);
      }
    }
  }
}

// Bits 4-7 of header byte 0 are not part of the size.
TEST(SqzRoundTrip, HighBitsOfTheHeaderAreIgnored) {
  std::vector<uint8_t> data = long_runs(0x12345);
  std::vector<uint8_t> file;
  ASSERT_EQ(sqz_pack_huffman(data.data(), data.size(), &file), 1);
  file[0] |= 0xF0;
  expect_unpacks_to(file, data, 1);
}
