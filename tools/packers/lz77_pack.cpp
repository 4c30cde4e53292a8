// The LZ77 writer (lz77_pack.h).
#include "tools/packers/lz77_pack.h"

#include <algorithm>

namespace {

// Stands where a short copy has its low offset byte; with a high byte of FFh it would mean
// distance 1, which length 2 copies never use.
constexpr uint8_t LZ77_END_BYTE = 0xFF;
constexpr int HASH_SIZE = 1 << 15;
// Candidates tried per position; a higher limit may find longer copies but takes more time on
// repetitive data.
constexpr int CHAIN_LIMIT = 256;

void write_bits_msb_first(Lz77Writer* writer, int value, int count) {
  for (int i = count - 1; i >= 0; --i) lz77_write_bit(writer, (value >> i) & 1);
}

// The long form's offset bits after the byte L, for H = the offset's high byte.
void write_long_offset(Lz77Writer* writer, int high) {
  // `high` must be E0h-FFh, which distances 1-8192 guarantee. Nearer offsets get shorter codes,
  // from 2 bits for FEh-FFh up to 8 for E0h-EFh. After the first value bit, 1 or 01 ends the code,
  // while 00 leads into value bits separated by a flag, 1 to stop and 0 to go on. Distance 3000 is
  // offset F448h, so v = 4 and the bits are 1, 00, 0, 0, 0, 1.
  if (high >= 0xFE) {
    write_bits_msb_first(writer, high - 0xFE, 1);
    lz77_write_bit(writer, 1);
  } else if (high >= 0xFC) {
    write_bits_msb_first(writer, high - 0xFC, 1);
    write_bits_msb_first(writer, 0b01, 2);
  } else if (high >= 0xF8) {
    const int v = high - 0xF8;
    lz77_write_bit(writer, v >> 1);
    write_bits_msb_first(writer, 0b00, 2);
    lz77_write_bit(writer, v & 1);
    lz77_write_bit(writer, 1);
  } else if (high >= 0xF0) {
    const int v = high - 0xF0;
    lz77_write_bit(writer, v >> 2);
    write_bits_msb_first(writer, 0b00, 2);
    lz77_write_bit(writer, (v >> 1) & 1);
    lz77_write_bit(writer, 0);
    lz77_write_bit(writer, v & 1);
    lz77_write_bit(writer, 1);
  } else {
    const int v = high - 0xE0;
    lz77_write_bit(writer, v >> 3);
    write_bits_msb_first(writer, 0b00, 2);
    lz77_write_bit(writer, (v >> 2) & 1);
    lz77_write_bit(writer, 0);
    lz77_write_bit(writer, (v >> 1) & 1);
    lz77_write_bit(writer, 0);
    lz77_write_bit(writer, v & 1);
  }
}

// Takes lengths 3-272. Length 12 gives 000000 and then 011 (12 - 9); length 272 gives 000001 and
// the byte FFh (272 - 17), the largest that fits.
void write_long_length(Lz77Writer* writer, int length) {
  if (length <= 6) {
    write_bits_msb_first(writer, 1, length - 2);  // 1, 01, 001, 0001
  } else if (length <= 8) {
    write_bits_msb_first(writer, 0b00001, 5);
    lz77_write_bit(writer, length - 7);
  } else if (length <= 16) {
    write_bits_msb_first(writer, 0b000000, 6);
    write_bits_msb_first(writer, length - 9, 3);
  } else {
    write_bits_msb_first(writer, 0b000001, 6);
    lz77_write_byte(writer, uint8_t(length - 17));
  }
}

// `from` lies before `at`, but the match may run past `at` into the bytes being matched. That is
// how a run of one value becomes a single copy at distance 1.
size_t match_length(const uint8_t* data, size_t size, size_t at, size_t from) {
  size_t n = 0;
  while (at + n < size && n < size_t(LZ77_MAX_LENGTH) && data[from + n] == data[at + n]) ++n;
  return n;
}

// Different triples can share a hash, so a chain entry is only a candidate and match_length
// compares the real bytes.
uint32_t hash3(const uint8_t* p) { return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & (HASH_SIZE - 1); }

}  // namespace

// Byte 14 holds size bits 16-21 above the two low bits, and bytes 15-16 hold the rest, low byte
// first: 12345h becomes 04h 45h 23h. Higher size bits are dropped here, so lz77_pack checks the
// size beforehand.
void lz77_write_header(std::vector<uint8_t>* out, uint32_t unpacked_size, uint8_t size_low_bits) {
  const uint8_t header[LZ77_HEADER_SIZE] = {
      0xB4, 0x4C, 0x00, 0x00, 0x9D, 0x89, 0x64, 0x6C, 0, 0, 0, 0, 0, 0,
      uint8_t((((unpacked_size >> 16) & 0x3F) << 2) | (size_low_bits & 3)),
      uint8_t(unpacked_size), uint8_t(unpacked_size >> 8)};
  out->insert(out->end(), header, header + LZ77_HEADER_SIZE);
}

// Also called for each following flag word. The word's place is kept as an offset because growing
// the vector can move its storage.
void lz77_writer_start(Lz77Writer* writer, std::vector<uint8_t>* out) {
  writer->out = out;
  writer->flag_at = out->size();
  writer->bits = 0;
  out->push_back(0);
  out->push_back(0);
}

void lz77_write_bit(Lz77Writer* writer, int bit) {
  // Bits 0-7 land in the first byte and 8-15 in the second, so bit 9 sets mask 02h of the second
  // byte.
  if (bit) (*writer->out)[writer->flag_at + size_t(writer->bits / 8)] |= uint8_t(1 << (writer->bits % 8));
  writer->bits += 1;
  if (writer->bits == 16) lz77_writer_start(writer, writer->out);
}

void lz77_write_byte(Lz77Writer* writer, uint8_t byte) { writer->out->push_back(byte); }

void lz77_write_literal(Lz77Writer* writer, uint8_t byte) {
  lz77_write_bit(writer, 1);
  lz77_write_byte(writer, byte);
}

// The distance is stored as a negative 16-bit offset: 2 becomes FFFEh and 2304 becomes F700h. The
// range checks come before the first write, so a return of 0 leaves the stream unchanged.
int lz77_write_copy(Lz77Writer* writer, int distance, int length) {
  const int offset = 0x10000 - distance;
  const uint8_t low = uint8_t(offset);
  const int high = offset >> 8;
  if (length == 2) {
    if (distance < 2 || distance > LZ77_SHORT_MAX_DISTANCE) return 0;
    lz77_write_bit(writer, 0);
    lz77_write_bit(writer, 0);
    lz77_write_byte(writer, low);
    if (high == 0xFF) {
      lz77_write_bit(writer, 0);
    } else {
      lz77_write_bit(writer, 1);
      // High bytes F7h-FEh map to 0-7, which is why the short form ends at distance 2304.
      write_bits_msb_first(writer, high - 0xF7, 3);
    }
    return 1;
  }
  if (length < 3 || length > LZ77_MAX_LENGTH || distance < 1 || distance > LZ77_MAX_DISTANCE) {
    return 0;
  }
  lz77_write_bit(writer, 0);
  lz77_write_bit(writer, 1);
  lz77_write_byte(writer, low);
  write_long_offset(writer, high);
  write_long_length(writer, length);
  return 1;
}

void lz77_write_end(Lz77Writer* writer) {
  lz77_write_bit(writer, 0);
  lz77_write_bit(writer, 0);
  lz77_write_byte(writer, LZ77_END_BYTE);
  lz77_write_bit(writer, 0);
}

// Greedy: takes the longest copy found at each position without looking ahead. Empty input gives
// just the header and the end code.
int lz77_pack(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  if (size > LZ77_MAX_SIZE) return 0;
  out->clear();
  lz77_write_header(out, uint32_t(size));
  Lz77Writer writer;
  lz77_writer_start(&writer, out);
  // `head` holds the newest position for each hash and `previous` links each position to the next
  // older one; -1 ends a chain.
  std::vector<int> head(HASH_SIZE, -1);
  std::vector<int> previous(size, -1);
  auto insert = [&](size_t at) {
    // The last two positions have no full triple to hash.
    if (at + 3 > size) return;
    const uint32_t h = hash3(data + at);
    previous[at] = head[h];
    head[h] = int(at);
  };
  size_t at = 0;
  while (at < size) {
    size_t best_length = 0, best_distance = 0;
    if (at + 3 <= size) {
      int chain = CHAIN_LIMIT;
      for (int from = head[hash3(data + at)]; from >= 0 && chain > 0; from = previous[from], --chain) {
        const size_t distance = at - size_t(from);
        // Chains run from new to old, so all further candidates would be even farther away.
        if (distance > size_t(LZ77_MAX_DISTANCE)) break;
        const size_t length = match_length(data, size, at, size_t(from));
        // Only a strictly longer match replaces the best, so equal lengths keep the nearest
        // distance, whose code is never longer.
        if (length > best_length) best_length = length, best_distance = distance;
      }
    }
    // The chains index triples and cannot be relied on for pairs, so pairs are searched directly,
    // nearest first. Distance 1 is left out because it would read as the end code.
    if (best_length < 3) {
      best_length = 0;
      // A pair of bytes within reach of the short forms.
      const size_t reach = std::min(at, size_t(LZ77_SHORT_MAX_DISTANCE));
      for (size_t distance = 2; distance <= reach && at + 2 <= size; ++distance) {
        if (data[at - distance] == data[at] && data[at - distance + 1] == data[at + 1]) {
          best_length = 2, best_distance = distance;
          break;
        }
      }
    }
    if (best_length >= 2) {
      // The searches above keep distance and length within the encodable ranges, so the result
      // needs no check.
      lz77_write_copy(&writer, int(best_distance), int(best_length));
    } else {
      best_length = 1;
      lz77_write_literal(&writer, data[at]);
    }
    // Positions inside a copy are indexed too, so later matches can start in the middle of it.
    for (size_t i = 0; i < best_length; ++i) insert(at + i);
    at += best_length;
  }
  lz77_write_end(&writer);
  return 1;
}
