// Reads the 8-bit RGB PNG files the headless driver writes (tests link zlib and gk_packers
// for this).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/packers/file_io.h"

// Decodes the image into 00RRGGBBh pixels; false when the file is not such a PNG.
inline bool read_png(const std::string& path, uint32_t* w, uint32_t* h,
                     std::vector<uint32_t>* pixels) {
  std::vector<uint8_t> png;
  if (!read_whole_file(path, &png) || png.size() < 8) return false;
  *w = *h = 0;
  std::vector<uint8_t> idat;
  for (size_t pos = 8; pos + 12 <= png.size();) {
    uint32_t len = uint32_t(png[pos]) << 24 | png[pos + 1] << 16 | png[pos + 2] << 8 | png[pos + 3];
    if (pos + 12 + size_t(len) > png.size()) return false;
    std::string type(png.begin() + pos + 4, png.begin() + pos + 8);
    const uint8_t* d = &png[pos + 8];
    if (type == "IHDR" && len >= 8) {
      *w = uint32_t(d[0]) << 24 | d[1] << 16 | d[2] << 8 | d[3];
      *h = uint32_t(d[4]) << 24 | d[5] << 16 | d[6] << 8 | d[7];
    }
    if (type == "IDAT") idat.insert(idat.end(), d, d + len);
    pos += 12 + len;
  }
  if (*w == 0 || *h == 0 || *w > 4096 || *h > 4096) return false;
  std::vector<uint8_t> raw(size_t(*w * 3 + 1) * *h);
  uLongf raw_len = uLongf(raw.size());
  if (uncompress(raw.data(), &raw_len, idat.data(), uLong(idat.size())) != Z_OK) return false;
  if (raw_len != raw.size()) return false;
  pixels->resize(size_t(*w) * *h);
  for (uint32_t y = 0; y < *h; y++) {
    for (uint32_t x = 0; x < *w; x++) {
      const uint8_t* p = &raw[size_t(y) * (*w * 3 + 1) + 1 + 3 * x];
      (*pixels)[size_t(y) * *w + x] = uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
    }
  }
  return true;
}
