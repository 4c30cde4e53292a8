// The CRT effect. A monitor's beam lights each scan line brightest at its centre and fades
// between lines; the picture's 200 lines were scanned twice (400 lines). Each destination row
// gets a beam level from its distance to the nearest line centre, and its pixels are scaled
// by that level in linear light, with darker colours lifted a little the way a real
// phosphor's bloom does, so that white stays white at full beam.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/logic/display_logic.h"

ScanlineTables scanline_tables;

namespace {
uint32_t row_scratch[DISPLAY_MAX_WIDTH];
int32_t column_map[CRT_MAX_COLUMNS];

// The level of a beam at distance d (0..0.5) from a line centre, from the line itself and
// its neighbour: raised-cosine spots 0.65 line pitches wide.
uint8_t beam_level(double d) {
  double a = std::min((1.0 - d) * 0.65, 0.5);
  double c = std::min(d * 0.65, 0.5);
  double v =
      (std::cos(a * 6.28318530717958) * 0.5 + 0.5) + (std::cos(c * 6.28318530717958) * 0.5 + 0.5);
  if (v > 1.0) v = 1.0;
  return uint8_t(std::floor(v * 255 + 0.5));
}
}  // namespace

void build_scanline_tables() {
  ScanlineTables& t = scanline_tables;
  if (t.built) return;
  // The sRGB power curve without its linear toe near black.
  for (int i = 0; i < 256; ++i) {
    double v = std::floor(std::pow((i / 255.0 + 0.055) / 1.055, 2.4) * 65535 + 0.5);
    t.srgb_to_linear[i] = uint16_t(std::clamp(v, 0.0, 65535.0));
  }
  for (int v = 0; v < 65536; ++v) {
    double s = std::floor((1.055 * std::pow(v / 65535.0, 0.41666666666666669) - 0.055) * 255 + 0.5);
    t.linear_to_srgb[v] = uint8_t(std::clamp(s, 0.0, 255.0));
  }
  // Gain 67/82 + 15/82 * L in the denominator: a full-beam white keeps 1.0, dark colours
  // are lifted by up to 82/67.
  for (int b = 0; b < 256; ++b) {
    double beam = b / 255.0;
    for (int m = 0; m < 256; ++m) {
      double l = std::max(t.srgb_to_linear[m] * beam / 65535.0, std::ldexp(1.0, -24));
      double gain = std::floor(beam / (0.8170731707317073 + 0.18292682926829268 * l) * 65536 + 0.5);
      t.beam_gain[b][m] = uint32_t(gain);
    }
  }
  t.built = 1;
}

void build_scanline_profile(ScanlineProfile* profile, int32_t rows, int32_t src, int32_t ref) {
  build_scanline_tables();
  if (rows > CRT_MAX_ROWS) rows = CRT_MAX_ROWS;
  if (src < 1) src = 1;
  if (ref < 1) ref = rows;
  if (ref < 1) ref = 1;
  // Where the destination rows per line are too few to show a line's shape, alternate bright
  // and dark rows instead: below 1.4 rows per line and between 1.75 and 2.25.
  int64_t src64 = src, ref64 = ref;
  bool positional = 4 * ref64 >= 9 * src64 || (5 * ref64 >= 7 * src64 && 4 * ref64 < 7 * src64);
  for (int32_t y = 0; y < rows; ++y) {
    double d;
    if (positional) {
      double pos = (y + 0.5) * double(src) / double(ref);
      d = std::fabs(pos - (std::floor(pos) + 0.5));
    } else {
      d = (y & 1) ? 0.5 : 0.0;
    }
    profile->level[y] = beam_level(d);
  }
}

void apply_scanline_row(uint32_t* pixels, int32_t count, int32_t beam) {
  build_scanline_tables();
  const ScanlineTables& t = scanline_tables;
  beam = std::clamp(beam, 0, 255);
  uint32_t previous_source = 0, previous_result = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t source = pixels[i];
    if (i > 0 && source == previous_source) {
      pixels[i] = previous_result;
      continue;
    }
    uint32_t r = (source >> 16) & 0xFF, g = (source >> 8) & 0xFF, b = source & 0xFF;
    uint32_t m = std::max(r, std::max(g, b));
    uint64_t k = t.beam_gain[beam][m];
    uint32_t channel[3] = {r, g, b};
    for (uint32_t& c : channel) {
      uint64_t linear = (uint64_t(t.srgb_to_linear[c]) * k) >> 16;
      c = t.linear_to_srgb[std::min<uint64_t>(linear, 65535)];
    }
    uint32_t result = channel[0] << 16 | channel[1] << 8 | channel[2];
    pixels[i] = result;
    previous_source = source;
    previous_result = result;
  }
}

void render_crt_nearest(uint32_t* dest, int32_t dw, int32_t dh, const DisplayImage* image,
                        const ScanlineProfile* profile) {
  if (dw < 1 || dh < 1 || dw > CRT_MAX_COLUMNS || dh > CRT_MAX_ROWS) return;
  const int32_t w = image->width, h = image->height;
  for (int32_t x = 0; x < dw; ++x) column_map[x] = int32_t((int64_t(w) * x) / dw);
  int32_t previous_sy = -1, previous_beam = -1;
  for (int32_t y = 0; y < dh; ++y) {
    uint32_t* row = dest + size_t(y) * size_t(dw);
    int32_t sy = int32_t((int64_t(y) * h) / dh);
    int32_t beam = profile->level[y];
    // At integer-like ratios most rows repeat the one above.
    if (sy == previous_sy && beam == previous_beam) {
      std::memcpy(row, row - dw, size_t(dw) * 4);
      continue;
    }
    std::memcpy(row_scratch, image->pixels + size_t(sy) * size_t(w), size_t(w) * 4);
    apply_scanline_row(row_scratch, w, beam);
    for (int32_t x = 0; x < dw; ++x) row[x] = row_scratch[column_map[x]];
    previous_sy = sy;
    previous_beam = beam;
  }
}

void apply_scanline_profile(uint32_t* dest, int32_t dw, int32_t dh,
                            const ScanlineProfile* profile) {
  if (dh > CRT_MAX_ROWS) dh = CRT_MAX_ROWS;
  for (int32_t y = 0; y < dh; ++y) {
    apply_scanline_row(dest + size_t(y) * size_t(dw), dw, profile->level[y]);
  }
}
