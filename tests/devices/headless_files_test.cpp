// The headless driver's output files and key script. The PNG is checked by inflating it
// with zlib, an independent decoder.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/headless/headless_driver.h"
#include "tools/packers/file_io.h"

namespace {

// Only the first byte needs the cast: promoted to int, a value of 80h or more shifted by 24 would
// reach the sign bit, while the other three always fit.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

TEST(HeadlessFilesTest, PngDecodesToThePixels) {
  // Large enough for several stored blocks (more than 65535 bytes of image data).
  const uint32_t w = 320, h = 200;
  std::vector<uint32_t> pixels(w * h);
  // The unsigned product wraps, which spreads the values over all three colour bytes. The mask
  // keeps the top byte zero because RGB output has no room for it, and the comparison at the end
  // takes in the whole word.
  for (uint32_t i = 0; i < w * h; i++) pixels[i] = (i * 2654435761u) & 0xFFFFFF;
  std::vector<uint8_t> png = encode_png(pixels.data(), w, h);

  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_EQ(std::memcmp(png.data(), signature, 8), 0);
  std::vector<uint8_t> idat;
  size_t pos = 8;
  std::vector<std::string> chunk_types;
  // Each chunk has 12 bytes besides its data (length, type and CRC), so an IEND with no data still
  // passes this test.
  while (pos + 12 <= png.size()) {
    uint32_t len = be32(&png[pos]);
    std::string type(png.begin() + pos + 4, png.begin() + pos + 8);
    chunk_types.push_back(type);
    // Must stop the test here: the CRC and data reads below trust len.
    ASSERT_LE(pos + 12 + len, png.size());
    // The CRC covers the type and the data but not the length field, hence the start at pos + 4
    // and the 4 extra bytes.
    uint32_t crc = uint32_t(crc32(0, &png[pos + 4], 4 + len));
    EXPECT_EQ(be32(&png[pos + 8 + len]), crc) << type;
    if (type == "IHDR") {
      EXPECT_EQ(be32(&png[pos + 8]), w);
      EXPECT_EQ(be32(&png[pos + 12]), h);
      EXPECT_EQ(png[pos + 16], 8);  // depth
      EXPECT_EQ(png[pos + 17], 2);  // RGB
    }
    if (type == "IDAT") idat.insert(idat.end(), &png[pos + 8], &png[pos + 8 + len]);
    pos += 12 + len;
  }
  EXPECT_EQ(pos, png.size());
  EXPECT_EQ(chunk_types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));

  // Each row is one filter byte and then w RGB triples: 961 bytes, 192200 for the picture.
  std::vector<uint8_t> raw(size_t(w * 3 + 1) * h);
  uLongf raw_len = uLongf(raw.size());
  // uncompress fails if the output exceeds the buffer and otherwise sets raw_len to the size
  // produced, so the two checks together demand the exact size.
  ASSERT_EQ(uncompress(raw.data(), &raw_len, idat.data(), uLong(idat.size())), Z_OK);
  ASSERT_EQ(raw_len, raw.size());
  for (uint32_t y = 0; y < h; y++) {
    const uint8_t* row = &raw[size_t(y) * (w * 3 + 1)];
    // Filter type 0 stores bytes unchanged, which is why the pixels can be compared without
    // undoing a prediction.
    ASSERT_EQ(row[0], 0);
    for (uint32_t x = 0; x < w; x++) {
      uint32_t p = pixels[y * w + x];
      uint32_t got = uint32_t(row[1 + 3 * x]) << 16 | row[2 + 3 * x] << 8 | row[3 + 3 * x];
      ASSERT_EQ(got, p) << x << "," << y;
    }
  }
}

TEST(HeadlessFilesTest, ChecksumsMatchZlib) {
  for (size_t n : {size_t(0), size_t(1), size_t(5551), size_t(200000)}) {
    std::vector<uint8_t> data(n);
    // i * 7 alone repeats every 256 bytes; adding i >> 8 makes neighbouring 256-byte runs differ.
    for (size_t i = 0; i < n; i++) data[i] = uint8_t(i * 7 + (i >> 8));
    // zlib takes the starting value as first argument, 0 for CRC-32 and 1 for Adler-32, so those
    // are the results expected for empty data.
    EXPECT_EQ(crc32_of(data.data(), n), uint32_t(crc32(0, data.data(), uInt(n)))) << n;
    EXPECT_EQ(adler32_of(data.data(), n), uint32_t(adler32(1, data.data(), uInt(n)))) << n;
  }
}

TEST(HeadlessFilesTest, WavHeaderAndSamples) {
  const int16_t frames[] = {1, -1, 32767, -32768, 0, 256};
  std::string path = ::testing::TempDir() + "gk_headless_test.wav";
  // The count is in stereo frames, not samples: 3 frames of 2 samples of 2 bytes give the 12 data
  // bytes expected below.
  ASSERT_EQ(write_wav(path.c_str(), frames, 3), 1);
  std::vector<uint8_t> b;
  ASSERT_EQ(read_whole_file(path, &b), 1);
  std::remove(path.c_str());
  ASSERT_EQ(b.size(), 44u + 12);
  auto le32 = [&](int at) {
    return uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  auto le16 = [&](int at) { return uint32_t(b[at] | b[at + 1] << 8); };
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  // The RIFF size leaves out its own 8-byte header: 56 - 8 = 48.
  EXPECT_EQ(le32(4), 36u + 12);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(le32(16), 16u);
  EXPECT_EQ(le16(20), 1u);  // PCM
  EXPECT_EQ(le16(22), 2u);  // stereo
  EXPECT_EQ(le32(24), 44100u);
  EXPECT_EQ(le32(28), 176400u);
  EXPECT_EQ(le16(32), 4u);
  EXPECT_EQ(le16(34), 16u);
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(le32(40), 12u);
  // The cast restores the sign: -1 is stored as FF FF, which le16 returns as 65535.
  for (int i = 0; i < 6; i++) EXPECT_EQ(int16_t(le16(44 + 2 * i)), frames[i]);
}

TEST(HeadlessFilesTest, KeyScript) {
  std::vector<KeyEvent> events;
  std::string error;
  ASSERT_EQ(parse_key_script("# menu\n"
                             "110 press 48 ext  # cursor up\n"
                             "100 press 1C\n"
                             "\n"
                             "105 release 0x1c\n"
                             "100 release 1Ch\n",
                             &events, &error),
            1)
      << error;
  ASSERT_EQ(events.size(), 4u);
  // Events come out ordered by frame, and those of one frame keep their script order, so the press
  // at 100 stays ahead of the release written last.
  struct Want {
    uint64_t frame;
    uint8_t code;
    int pressed, extended;
  } want[] = {{100, 0x1C, 1, 0}, {100, 0x1C, 0, 0}, {105, 0x1C, 0, 0}, {110, 0x48, 1, 1}};
  for (size_t i = 0; i < 4; i++) {
    EXPECT_EQ(events[i].frame, want[i].frame) << i;
    EXPECT_EQ(events[i].code, want[i].code) << i;
    EXPECT_EQ(events[i].pressed, want[i].pressed) << i;
    EXPECT_EQ(events[i].extended, want[i].extended) << i;
  }

  struct Bad {
    const char* text;
    const char* error;
  } bad[] = {
      {"1 press", "line 1: expected FRAME press|release CODE [ext]"},
      {"\nx press 1C", "line 2: bad frame number \"x\""},
      {"1 hold 1C", "line 1: expected press or release, not \"hold\""},
      {"1 press 9C", "line 1: bad scan code \"9C\" (hex 01-7F)"},
      {"1 press 0", "line 1: bad scan code \"0\" (hex 01-7F)"},
      {"1 press 1C e0", "line 1: expected ext, not \"e0\""},
      {"-1 press 1C", "line 1: bad frame number \"-1\""},
  };
  // On the first pass events still holds the four from the good script, so this also shows that a
  // failed parse empties the list.
  for (const Bad& b : bad) {
    EXPECT_EQ(parse_key_script(b.text, &events, &error), 0) << b.text;
    EXPECT_EQ(error, b.error);
    EXPECT_TRUE(events.empty());
  }
}

// A message quotes at most the start of a bad word: a script of one 8 MB line gives one short
// line of error text, not a copy of the line.
TEST(HeadlessFilesTest, KeyScriptErrorsQuoteTheStartOfALongWord) {
  // All digits, so as a frame number it fails by its size and not by a stray character.
  const std::string long_word(8 << 20, '7');
  const std::string quoted = "\"" + std::string(32, '7') + "...\"";
  // The limit is 32 bytes. With 31 x's the two-byte character would straddle it, so the quote
  // stops at 31; with 30 it ends exactly at 32 and the word is quoted whole, without dots.
  struct Bad {
    std::string text;
    std::string error;
  } bad[] = {
      {long_word + " press 1C", "line 1: bad frame number " + quoted},
      {"1 " + long_word + " 1C", "line 1: expected press or release, not " + quoted},
      {"1 press " + long_word, "line 1: bad scan code " + quoted + " (hex 01-7F)"},
      {"1 press 1C " + long_word, "line 1: expected ext, not " + quoted},
      // Cut before a character of several bytes, never inside it.
      {"1 press " + std::string(31, 'x') + "\xC3\xA9z",
       "line 1: bad scan code \"" + std::string(31, 'x') + "...\" (hex 01-7F)"},
      {"1 press " + std::string(30, 'x') + "\xC3\xA9",
       "line 1: bad scan code \"" + std::string(30, 'x') + "\xC3\xA9\" (hex 01-7F)"},
  };
  std::vector<KeyEvent> events;
  std::string error;
  for (const Bad& b : bad) {
    EXPECT_EQ(parse_key_script(b.text, &events, &error), 0);
    EXPECT_EQ(error, b.error);
  }
}

}  // namespace
