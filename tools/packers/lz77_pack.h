// Test tooling (never part of the program): writes the game's LZ77 files (DietPacking): a
// 17-byte header (bytes B4h 4Ch, the signature 9Dh 89h 64h 6Ch at offset 4, the 22-bit
// unpacked size in bytes 14-16) and a stream of 16-bit flag words (bits taken from bit 0
// up) interleaved with whole bytes. Besides the whole-file packer it offers the code
// writers, so tests can build exactly the stream they need, damaged ones included.
//
//   lz77_pack.cpp
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t LZ77_HEADER_SIZE = 17;
constexpr uint32_t LZ77_MAX_SIZE = 0x3FFFFF;
constexpr int LZ77_MAX_DISTANCE = 8192;
constexpr int LZ77_SHORT_MAX_DISTANCE = 2304;  // copies of length 2
constexpr int LZ77_MAX_LENGTH = 272;

// Appends the header. `size_low_bits` (0-3) goes into the unused bits 0-1 of byte 14.
void lz77_write_header(std::vector<uint8_t>* out, uint32_t unpacked_size,
                       uint8_t size_low_bits = 0);

// The bit stream: a flag word is reserved in the output as soon as the previous one is
// full, before any byte that follows, exactly where the reader loads it.
struct Lz77Writer {
  std::vector<uint8_t>* out = nullptr;
  size_t flag_at = 0;  // offset of the flag word being filled
  int bits = 0;        // bits already in it
};
void lz77_writer_start(Lz77Writer* writer, std::vector<uint8_t>* out);
void lz77_write_bit(Lz77Writer* writer, int bit);
void lz77_write_byte(Lz77Writer* writer, uint8_t byte);
void lz77_write_literal(Lz77Writer* writer, uint8_t byte);
// A copy of `length` bytes from `distance` bytes back: length 2 takes a short form
// (distance 2-2304), lengths 3-272 the long one (distance 1-8192). 0 when not encodable.
int lz77_write_copy(Lz77Writer* writer, int distance, int length);
void lz77_write_end(Lz77Writer* writer);

// A whole file: literals and the longest copies found, then the end code. 0 when size
// exceeds LZ77_MAX_SIZE.
int lz77_pack(const uint8_t* data, size_t size, std::vector<uint8_t>* out);
