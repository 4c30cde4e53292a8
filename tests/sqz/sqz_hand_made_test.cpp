// One small file per method, every byte worked out by hand from the layout of the container
// rather than made by our packer: a reading of the format that the packer and the unpacker
// share (the Huffman tree's pair order or child offsets, the run forms, the LZW bit order,
// the point where the code width grows, the control codes) fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc/sqz.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes repeat(char value, size_t count) { return Bytes(count, uint8_t(value)); }

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// ---- Huffman with runs (method 00h) ----
//
// Tree, 16 bytes (T = 0010h), four pairs of little-endian words; in a pair the first word is
// taken for bit 0, the second for bit 1; bit 15 set marks a leaf, else the word is the byte
// offset of the child pair:
//   offset  0: 0004h (inner, pair at 4)  8041h (leaf 'A')
//   offset  4: 8105h (leaf, run of 5)    0008h (inner, pair at 8)
//   offset  8: 8042h (leaf 'B')          000Ch (inner, pair at 12)
//   offset 12: 8100h (leaf, run whose count is the next symbol's whole value)
//              8101h (leaf, run whose count is the low bytes of the next two symbols)
// So the codes are 'A' 1, 105h 00, 'B' 010, 100h 0110, 101h 0111.
//
// Symbols and what they write (a run repeats the last literal):
//   'A'                        A                 (1)
//   105h                       AAAAA             (00)
//   'B'                        B                 (010)
//   100h, count 105h = 261     B x 261           (0110 00)
//   'A'                        A                 (1)
//   101h, counts 100h, 'B'     A x 0042h = 66    (0111 0110 010): high byte 00h, low 42h
//   'B'                        B                 (010)
// Output: A x 6, B x 262, A x 67, B: 336 = 0150h bytes.
//
// Bit stream, bit 7 of each byte first (27 bits, then 5 padding bits that are never read
// because the output is complete):
//   1 00 010 0110 00 1 0111 0110 010 010 00000
//   10001001 10001011 10110010 01000000 = 89 8B B2 40
const Bytes HUFFMAN_FILE = {
    0x00, 0x00, 0x50, 0x01,                          // size 00150h, method 00h
    0x10, 0x00,                                      // T = 16
    0x04, 0x00, 0x41, 0x80, 0x05, 0x81, 0x08, 0x00,  // pairs at 0 and 4
    0x42, 0x80, 0x0C, 0x00, 0x00, 0x81, 0x01, 0x81,  // pairs at 8 and 12
    0x89, 0x8B, 0xB2, 0x40,                          // bit stream
};

// ---- LZW (method 10h) ----
//
// Codes are written most significant bit first, the bits of each byte from bit 7 down,
// 9 bits wide until the next free code reaches 512. Every code but the first after a start
// or a clear defines the next free code (from 258) as the previous string plus the first
// byte of the current one; a code equal to the next free code is the previous string plus
// its own first byte. The same stream serves both code pairs, with the clear code and the
// end code exchanged: the boot loader's reader clears at 257 and ends at 256, the game's at
// 256 and 257.
//
// The head, eight 9-bit codes (9 bytes):
//   041h 'A'   A                    no definition after the start
//   042h 'B'   B                    258 = AB
//   102h 258   AB                   259 = BA
//   104h 260   ABA (next free)      260 = ABA
//   103h 259   BA                   261 = ABAB
//   105h 261   ABAB                 262 = BAA
//   043h 'C'   C                    263 = ABABC
//   clear      (boot 101h, game 100h): width 9, next free 258
//   001000001 001000010 100000010 100000100 100000011 100000101 001000011 10000000x
//   = 20 90 A0 50 48 1C 14 87, then 01 (boot) or 00 (game)
//
// The fill, 248 codes 041h 'A' (the first defines nothing, the others 258 to 504 as AA):
// eight of them fill 9 bytes, 001000001 x 8 = 20 90 48 24 12 09 04 82 41, 31 times.
//
// The tail, seven 9-bit codes; the last one makes the next free code 512, so the width grows
// to 10 bits after it:
//   042h 'B'   B                    505 = AB
//   1F9h 505   AB                   506 = BA
//   1FBh 507   ABA (next free)      507 = ABA
//   043h 'C'   C                    508 = ABAC
//   044h 'D'   D                    509 = CD
//   045h 'E'   E                    510 = DE
//   1FFh 511   EE (next free)       511 = EE; next free 512: width 10
// then three 10-bit codes:
//   1FCh 508   ABAC                 512 = EEA
//   200h 512   EEA                  513 = ABACE
//   end        (boot 100h, game 101h), then 3 padding bits
//   001000010 111111001 111111011 001000011 001000100 001000101 111111111
//   0111111100 1000000000 010000000x 000
//   = 21 7E 7F 64 32 21 17 FE FE 40 08, then 00 (boot) or 08 (game)
//
// Output: ABABABABAABABC (14), A x 248, BABABACDEEEABACEEA (18): 280 = 0118h bytes.
Bytes lzw_file(uint8_t head_last_byte, uint8_t tail_last_byte) {
  const Bytes header = {0x00, 0x10, 0x18, 0x01};  // size 00118h, method 10h
  const Bytes head = {0x20, 0x90, 0xA0, 0x50, 0x48, 0x1C, 0x14, 0x87, head_last_byte};
  const Bytes eight_a = {0x20, 0x90, 0x48, 0x24, 0x12, 0x09, 0x04, 0x82, 0x41};
  Bytes fill;
  for (int i = 0; i < 31; i++) fill = concat({fill, eight_a});
  const Bytes tail = {0x21, 0x7E, 0x7F, 0x64, 0x32, 0x21, 0x17, 0xFE, 0xFE, 0x40, 0x08,
                      tail_last_byte};
  return concat({header, head, fill, tail});
}

const int BOOT_PAIR = 1;  // unpack_sqz's flag: clear 257, end 256
const int GAME_PAIR = 0;  // clear 256, end 257

TEST(SqzHandMade, EachMethodUnpacksToTheBytesWorkedOutByHand) {
  const Bytes lzw_output = concat({text("ABABABABAABABC"), repeat('A', 248),
                                   text("BABABACDEEEABACEEA")});
  struct Case {
    const char* name;
    Bytes file;
    int flag;
    int result;
    Bytes output;  // when result is 1
  } cases[] = {
      {"huffman with runs", HUFFMAN_FILE, BOOT_PAIR, 1,
       concat({repeat('A', 6), repeat('B', 262), repeat('A', 67), repeat('B', 1)})},
      {"lzw, boot pair", lzw_file(0x01, 0x00), BOOT_PAIR, 1, lzw_output},
      {"lzw, game pair", lzw_file(0x00, 0x08), GAME_PAIR, 1, lzw_output},
      // Read with the other pair, the clear code after the head ends the stream 266 bytes short.
      {"lzw, boot pair read as the game's", lzw_file(0x01, 0x00), GAME_PAIR, 0, {}},
      {"lzw, game pair read as the boot loader's", lzw_file(0x00, 0x08), BOOT_PAIR, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t* out = nullptr;
    size_t out_len = 0;
    EXPECT_EQ(unpack_sqz(c.file.data(), c.file.size(), &out, &out_len, c.flag), c.result);
    ASSERT_NE(out, nullptr);
    if (c.result == 1) {
      EXPECT_EQ(Bytes(out, out + out_len), c.output);
    }
    delete[] out;
  }
}

}  // namespace
