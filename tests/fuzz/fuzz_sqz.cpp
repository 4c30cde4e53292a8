// Fuzz target: the packed-file reader with both LZW code pairs. Whatever the input, it
// returns 0 or 1 and stays inside its buffers; on success unpack_sqz hands back exactly the
// size the header gives.
//
// Allocating up to 1 MB per run is slow under AddressSanitizer, so files whose header asks
// for more than 64 KB go to the method readers directly, with the output placed at the very
// end of a static array: a write past it lands in the array's redzone. The readers take
// as long as their output, so that output is limited to 256 KB there (the unit tests unpack
// the full 1 MB); the readers only stop earlier, their paths stay the same.
#include <cstdint>
#include <cstdlib>

#include "pc/sqz.h"

static const size_t DIRECT_LIMIT = 0x10000;
static uint8_t output_area[0x40000];

static void check_allocating(const uint8_t* data, size_t size, int flag) {
  uint8_t* out = nullptr;
  size_t out_len = 0;
  int result = unpack_sqz(data, size, &out, &out_len, flag);
  if (result != 0 && result != 1) std::abort();
  if (size < 4) {
    if (result != 0 || out != nullptr) std::abort();
    return;
  }
  size_t expected = size_t(data[0] & 0x0F) * 0x10000 + data[2] + size_t(data[3]) * 256;
  if (out == nullptr || out_len != expected) std::abort();
  delete[] out;
}

static void check_direct(const uint8_t* data, size_t size, size_t out_size) {
  uint8_t* out = output_area + sizeof output_area - out_size;
  int results[3] = {unpack_huffman_rle(data, size, out, out_size),
                    unpack_lzw(data, size, out, out_size, 257, 256),
                    unpack_lzw(data, size, out, out_size, 256, 257)};
  for (int result : results) {
    if (result != 0 && result != 1) std::abort();
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t out_size =
      size >= 4 ? size_t(data[0] & 0x0F) * 0x10000 + data[2] + size_t(data[3]) * 256 : 0;
  if (out_size <= DIRECT_LIMIT) {
    check_allocating(data, size, 1);
    check_allocating(data, size, 0);
  } else {
    check_direct(data, size, out_size < sizeof output_area ? out_size : sizeof output_area);
  }
  return 0;
}
