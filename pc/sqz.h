// The packed-file container of GRKL.SQZ: a 4-byte header and Huffman-with-runs (00h) or
// LZW (10h) data.
//
//   sqz.cpp
#pragma once

#include <cstddef>
#include <cstdint>

// Allocates *out_buf with new[] (the caller frees it with delete[], whatever the result).
// flag non-zero: LZW clear code 257, end code 256; zero: clear 256, end 257.
int unpack_sqz(const uint8_t* data, size_t len, uint8_t** out_buf, size_t* out_len, int flag);
int unpack_huffman_rle(const uint8_t* src, size_t src_len, uint8_t* dst, size_t dst_len);
int unpack_lzw(const uint8_t* src, size_t src_len, uint8_t* dst, size_t dst_len, int clear_code,
               int end_code);
