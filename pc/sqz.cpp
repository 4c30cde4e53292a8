// The packed-file container of GRKL.SQZ. Header (4 bytes): byte 0 bits 0-3 are bits 16-19 of
// the unpacked size (bits 4-7 are not part of it), byte 1 the method (00h Huffman with runs,
// 10h LZW), bytes 2-3 the low 16 bits of the size. Every read of the packed data and every
// write of the output is bounded, so a damaged or hostile file only ever yields a failure.
#include "pc/sqz.h"

#include <cstring>
#include <new>

static const int SQZ_METHOD_HUFFMAN_RLE = 0x00;
static const int SQZ_METHOD_LZW = 0x10;

int unpack_sqz(const uint8_t* data, size_t len, uint8_t** out_buf, size_t* out_len, int flag) {
  *out_buf = nullptr;
  if (data == nullptr || len < 4) return 0;
  size_t size = size_t(data[0] & 0x0F) * 0x10000 + data[2] + size_t(data[3]) * 256;
  // Zero-filled, so a caller that looks at a failed result never sees stale heap bytes.
  uint8_t* buffer = new (std::nothrow) uint8_t[size ? size : 1]();
  if (buffer == nullptr) return 0;
  *out_buf = buffer;
  *out_len = size;
  switch (data[1]) {
    case SQZ_METHOD_LZW:
      return flag ? unpack_lzw(data, len, buffer, size, 257, 256)
                  : unpack_lzw(data, len, buffer, size, 256, 257);
    case SQZ_METHOD_HUFFMAN_RLE: return unpack_huffman_rle(data, len, buffer, size);
    default: return 0;
  }
}

// ---- Huffman with runs ----
// After the header: word T (tree size in bytes), the tree (pairs of words; in a pair the
// first word is taken for bit 0, the second for bit 1; bit 15 set marks a leaf whose bits
// 0-14 are the symbol, else the word is the byte offset of the child pair), then the bit
// stream, bit 7 of each byte first. Symbols 00h-FFh are literals; symbols with a non-zero
// high part are runs of the last literal: low byte 00h takes the count from the next
// symbol's whole value, 01h from the low bytes of the next two (high byte first), any other
// low byte n is a run of n.

// Writes `count` copies of `value`, cut at the end of the output.
static void write_run(uint8_t* dst, size_t dst_len, size_t* written, uint8_t value, size_t count) {
  size_t room = dst_len - *written;
  if (count > room) count = room;
  std::memset(dst + *written, value, count);
  *written += count;
}

int unpack_huffman_rle(const uint8_t* src, size_t src_len, uint8_t* dst, size_t dst_len) {
  if (src == nullptr || src_len < 6) return 0;
  size_t tree_bytes = src[4] + size_t(src[5]) * 256;
  if (6 + tree_bytes > src_len) return 0;
  const uint8_t* tree = src + 6;
  const uint8_t* stream = src + 6 + tree_bytes;
  size_t stream_bits = (src_len - 6 - tree_bytes) * 8;

  size_t written = 0;
  size_t pair = 0;  // word index of the current pair
  int mode = 0;     // 0 symbols, 1 count of a 100h run, 2/3 count bytes of a 101h run
  uint8_t last_literal = 0;
  uint8_t count_high = 0;
  size_t bit_pos = 0;
  while (written < dst_len) {
    if (bit_pos >= stream_bits) break;
    int bit = (stream[bit_pos >> 3] >> (7 - (bit_pos & 7))) & 1;
    bit_pos++;
    size_t index = pair + size_t(bit);
    if (index * 2 + 1 >= tree_bytes) return 0;  // the walk left the tree
    uint16_t word = uint16_t(tree[index * 2] | (tree[index * 2 + 1] << 8));
    if ((word & 0x8000) == 0) {
      pair = word / 2;
      continue;
    }
    pair = 0;
    uint8_t low = uint8_t(word & 0xFF);
    switch (mode) {
      case 0:
        if ((word & 0x7F00) == 0) {
          dst[written++] = low;
          last_literal = low;
        } else if (low == 0x00) {
          mode = 1;
        } else if (low == 0x01) {
          mode = 2;
        } else {
          write_run(dst, dst_len, &written, last_literal, low);
        }
        break;
      case 1:
        write_run(dst, dst_len, &written, last_literal, word & 0x7FFF);
        mode = 0;
        break;
      case 2:
        count_high = low;
        mode = 3;
        break;
      default:
        write_run(dst, dst_len, &written, last_literal, size_t(count_high) * 256 + low);
        mode = 0;
        break;
    }
  }
  return written == dst_len ? 1 : 0;
}

// ---- LZW ----
// Codes of 9 to 12 bits, most significant bit first, from offset 4. 0-255 are bytes, the
// clear and end codes are 256/257 in one order or the other, 258 is the first dictionary
// code. The width grows when the next free code reaches 2^width (up to 12); the dictionary
// stops growing at 4096 codes.

static const int LZW_TABLE_SIZE = 4096;
static const uint16_t LZW_NONE = 0xFFFF;

// The dictionary, indexed by code; one call at a time uses it.
static uint16_t lzw_prefix[LZW_TABLE_SIZE];
static uint8_t lzw_last_byte[LZW_TABLE_SIZE];
static uint8_t lzw_first_byte[LZW_TABLE_SIZE];
static uint16_t lzw_length[LZW_TABLE_SIZE];

static void lzw_define(int code, int prefix, uint8_t last_byte) {
  lzw_prefix[code] = uint16_t(prefix);
  lzw_last_byte[code] = last_byte;
  lzw_first_byte[code] = lzw_first_byte[prefix];
  lzw_length[code] = uint16_t(lzw_length[prefix] + 1);
}

// `width` bits (9 to 12) from bit `bit_pos` of the stream, most significant first; the
// caller has checked that they lie inside the stream's `stream_bytes`.
static int read_code(const uint8_t* stream, size_t stream_bytes, size_t bit_pos, int width) {
  size_t at = bit_pos >> 3;
  uint32_t window = 0;
  for (size_t i = 0; i < 3; i++) {
    window = (window << 8) | (at + i < stream_bytes ? stream[at + i] : 0);
  }
  return int((window >> (24 - int(bit_pos & 7) - width)) & ((1u << width) - 1));
}

int unpack_lzw(const uint8_t* src, size_t src_len, uint8_t* dst, size_t dst_len, int clear_code,
               int end_code) {
  for (int code = 0; code < 256; code++) {
    lzw_prefix[code] = LZW_NONE;
    lzw_last_byte[code] = uint8_t(code);
    lzw_first_byte[code] = uint8_t(code);
    lzw_length[code] = 1;
  }
  size_t stream_bits = (src != nullptr && src_len > 4) ? (src_len - 4) * 8 : 0;
  size_t bit_pos = 0;
  int previous = -1;
  int next_free = 258;
  int width = 9;
  size_t written = 0;
  while (written < dst_len) {
    if (stream_bits - bit_pos < size_t(width)) break;  // a partial code is dropped
    int code = read_code(src + 4, src_len - 4, bit_pos, width);
    bit_pos += size_t(width);
    if (code == clear_code) {
      previous = -1;
      width = 9;
      next_free = 258;
      continue;
    }
    if (code == end_code) break;
    if (code == 256 || code == 257) return 0;  // a control code of the other pair: no string
    if (code < next_free) {
      if (previous >= 0 && next_free < LZW_TABLE_SIZE) {
        lzw_define(next_free++, previous, lzw_first_byte[code]);
      }
    } else {
      // Only the code about to be defined may appear: the previous string plus its own
      // first byte.
      if (previous < 0 || code != next_free || next_free >= LZW_TABLE_SIZE) return 0;
      lzw_define(next_free++, previous, lzw_first_byte[previous]);
    }
    // The string comes out last byte first along the prefix chain; the bytes that would
    // fall past the end of the output are walked over first. (A chain always holds `length`
    // entries; the checks for its end only guard the tables.)
    size_t length = lzw_length[code];
    size_t room = dst_len - written;
    size_t kept = length < room ? length : room;
    int walk = code;
    for (size_t i = length; i > kept; i--) {
      if (walk == LZW_NONE) return 0;
      walk = lzw_prefix[walk];
    }
    for (size_t i = kept; i-- > 0;) {
      if (walk == LZW_NONE) return 0;
      dst[written + i] = lzw_last_byte[walk];
      walk = lzw_prefix[walk];
    }
    written += kept;
    previous = code;
    if (next_free == (1 << width) && width < 12) width++;
  }
  return written == dst_len ? 1 : 0;
}
