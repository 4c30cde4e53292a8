// Test tooling (never part of the program): writes files in the GRKL.SQZ container, a
// 4-byte header (20-bit unpacked size, method byte) followed by Huffman-with-runs (00h) or
// LZW (10h) data. Besides whole-file packers it offers the low-level writers (a Huffman
// symbol stream, an LZW code stream) so tests can build exactly the stream they need,
// damaged ones included.
//
//   sqz_pack.cpp
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t SQZ_METHOD_HUFFMAN_RLE = 0x00;
constexpr uint8_t SQZ_METHOD_LZW = 0x10;
constexpr uint32_t SQZ_MAX_SIZE = 0xFFFFF;

// The LZW control codes of the boot loader's reader and of the game's own reader.
constexpr int SQZ_BOOT_CLEAR_CODE = 257;
constexpr int SQZ_BOOT_END_CODE = 256;
constexpr int SQZ_GAME_CLEAR_CODE = 256;
constexpr int SQZ_GAME_END_CODE = 257;

// Appends the 4-byte header. Bits 20 and up of `unpacked_size` are dropped; `high_bits`
// (0-15) goes into bits 4-7 of byte 0, which readers ignore.
void sqz_write_header(std::vector<uint8_t>* out, uint32_t unpacked_size, uint8_t method,
                      uint8_t high_bits = 0);

// Bits most significant first, bytes in order; the last byte is padded with 0 bits.
struct BitWriter {
  std::vector<uint8_t>* out = nullptr;
  uint32_t pending = 0;  // bits not yet stored, right-aligned
  int pending_bits = 0;
};
void bit_writer_start(BitWriter* writer, std::vector<uint8_t>* out);
void bit_write(BitWriter* writer, uint32_t value, int bit_count);  // bit_count 0-24
void bit_writer_flush(BitWriter* writer);

// ---- Huffman with runs ----
// Symbols as the reader sees them: 00h-FFh literal; 100h run whose count is the whole
// value of the next symbol; 101h run whose count is the low bytes of the next two symbols
// (high byte first); 102h-1FFh run of the low byte; any 15-bit value is allowed.

// Turns bytes into literals and runs of the previous byte, using all three run forms.
void sqz_huffman_symbols_for(const uint8_t* data, size_t size, std::vector<uint16_t>* symbols);
// Appends T, a complete Huffman code tree over the symbols that occur, and the bit stream.
// With fewer than two distinct symbols the root pair holds the same leaf twice (symbol 0
// when there are none). 0 when a symbol exceeds 7FFFh or the tree does not fit.
int sqz_huffman_encode(const std::vector<uint16_t>& symbols, std::vector<uint8_t>* out);
// A whole method-00h file. 0 when size exceeds FFFFFh.
int sqz_pack_huffman(const uint8_t* data, size_t size, std::vector<uint8_t>* out);

// ---- LZW ----
// Writes codes at the width the reader will use: it follows the reader's next free code
// and width rules (growth at 2^width up to 12 bits, no definitions once 4096 codes exist,
// reset on the clear code). It does not check the codes: tests write damaged streams too.
struct LzwCodeWriter {
  BitWriter bits;
  int clear_code = SQZ_BOOT_CLEAR_CODE;
  int end_code = SQZ_BOOT_END_CODE;
  int next_free = 258;
  int width = 9;
  int has_previous = 0;
};
void lzw_writer_start(LzwCodeWriter* writer, std::vector<uint8_t>* out, int clear_code,
                      int end_code);
void lzw_write_code(LzwCodeWriter* writer, int code);
void lzw_writer_flush(LzwCodeWriter* writer);

struct SqzLzwOptions {
  int clear_code = SQZ_BOOT_CLEAR_CODE;
  int end_code = SQZ_BOOT_END_CODE;
  // Clear the dictionary when it is full; otherwise it stays full and 12-bit codes go on.
  int clear_when_full = 1;
  // Start a new chain with a clear code at this input offset (none when 0 or >= size).
  size_t clear_at = 0;
  int write_end_code = 1;
};
// A whole method-10h file. 0 when size exceeds FFFFFh.
int sqz_pack_lzw(const uint8_t* data, size_t size, const SqzLzwOptions& options,
                 std::vector<uint8_t>* out);

// The packer the build uses: method SQZ_METHOD_HUFFMAN_RLE, or SQZ_METHOD_LZW with the
// given control codes and one clear code half-way through the input.
int sqz_pack(const uint8_t* data, size_t size, uint8_t method, int clear_code, int end_code,
             std::vector<uint8_t>* out);
