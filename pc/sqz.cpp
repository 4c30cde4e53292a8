// Placeholder until this file's owner lands it.
#include "pc/sqz.h"

int unpack_sqz(const uint8_t*, size_t, uint8_t** out_buf, size_t*, int) { *out_buf = nullptr; return 0; }
int unpack_huffman_rle(const uint8_t*, size_t, uint8_t*, size_t) { return 0; }
int unpack_lzw(const uint8_t*, size_t, uint8_t*, size_t, int, int) { return 0; }
