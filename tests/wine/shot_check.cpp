// gk-shotcheck: reads a screenshot of the Wine tests (a binary PPM of the whole X screen)
// and checks what the Windows program's display code put into the client area against the
// test pictures of programs/test_pattern.asm. Where the picture must lie the display test
// says (rectangles derived by hand); the CRT check darkens the expected colours with the
// scan-line rules of host/logic (the display tests check a few rows of it by hand). Prints
// one line per mismatch; exit code 0 when everything matched, 1 on a mismatch, 2 on a
// usage error or an unreadable file.
//
//   gk-shotcheck picture-at PPM CLIENT_X CLIENT_Y CW CH L T R B W H SMOOTH PATTERN
//       the W x H picture scaled into the rectangle L T R B (client coordinates) of the
//       CW x CH client area at (CLIENT_X, CLIENT_Y) of the screen: black bands around it,
//       the picture's edges on the rectangle's edges and its pixels where the rectangle puts
//       them
//   gk-shotcheck picture PPM CLIENT_X CLIENT_Y CW CH W H ASPECT INTEGER SMOOTH PATTERN
//       the same, in the rectangle the placement rule of host/logic gives (printed as
//       "rect L T R B"): for tests that only need to see the picture shown
//   gk-shotcheck crt PPM CLIENT_X CLIENT_Y CW CH L T R B W H SMOOTH PATTERN REF_ROWS
//       picture-at with the CRT effect: every row of three columns of the picture darkened
//       to the scan-line profile, whose line pitch is that of a picture REF_ROWS rows high
//       (its height in full screen on the monitor)
//   gk-shotcheck frame PPM CLIENT_X CLIENT_Y CW CH REFERENCE_PPM ASPECT INTEGER
//       the picture REFERENCE_PPM (a frame gk-headless wrote, its size the picture's) in the
//       rectangle the placement rule gives, without smoothing or the CRT effect: black bands
//       around it and the centre of every one of its pixels showing that pixel
//   gk-shotcheck column PPM X Y0 Y1 RRGGBB
//       every pixel of column X from row Y0 to Y1 - 1 has this colour
//   gk-shotcheck count PPM L T R B RRGGBB
//       prints how many pixels of the rectangle have exactly this colour
//   gk-shotcheck pixels PPM X Y [X Y]...
//       prints the colour of each pixel as RRGGBB, one a line
//
// PATTERN: bars or grey (programs/test_pattern.asm).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/logic/display_logic.h"

namespace {

struct Screen {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
};

Screen screen;
int mismatches = 0;

int read_token(std::FILE* file, int* value) {
  int c = std::fgetc(file);
  while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
    if (c == '#') {
      while (c != '\n' && c != EOF) c = std::fgetc(file);
    }
    c = std::fgetc(file);
  }
  if (c < '0' || c > '9') return 0;
  *value = 0;
  while (c >= '0' && c <= '9') {
    *value = *value * 10 + (c - '0');
    c = std::fgetc(file);
  }
  return 1;  // the single white-space character after the number is consumed
}

int load_ppm_into(const char* path, Screen* image) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  int maximum = 0;
  int ok = std::fgetc(file) == 'P' && std::fgetc(file) == '6' && read_token(file, &image->width) &&
           read_token(file, &image->height) && read_token(file, &maximum) && maximum == 255 &&
           image->width > 0 && image->height > 0;
  if (ok) {
    image->rgb.resize(size_t(image->width) * size_t(image->height) * 3);
    ok = std::fread(image->rgb.data(), 1, image->rgb.size(), file) == image->rgb.size();
  }
  std::fclose(file);
  return ok;
}

int load_ppm(const char* path) { return load_ppm_into(path, &screen); }

// 00RRGGBBh at (x, y) of an image; FFFFFFFFh outside it.
uint32_t pixel_of(const Screen& image, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0xFFFFFFFF;
  const uint8_t* p = &image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// 00RRGGBBh at (x, y) of the screen; FFFFFFFFh outside it.
uint32_t pixel(int32_t x, int32_t y) { return pixel_of(screen, x, y); }

constexpr uint32_t RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, WHITE = 0xFFFFFF;
constexpr uint32_t YELLOW = 0xFFFF00, BLACK = 0x000000;
constexpr uint32_t GREY = 0x828282;  // DAC level 32 widened to 8 bits

// The colour of pixel (x, y) of the program's w x h picture.
uint32_t pattern_pixel(const std::string& pattern, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (pattern == "grey") return GREY;
  if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return YELLOW;
  if (y >= h / 2) return GREY;
  static const uint32_t bars[4] = {RED, GREEN, BLUE, WHITE};
  return bars[(x * 4) / w];
}

void expect_pixel(int32_t x, int32_t y, uint32_t expected, const std::string& what) {
  uint32_t got = pixel(x, y);
  if (got == expected) return;
  std::printf("%s: pixel (%d,%d) is %06X, expected %06X\n", what.c_str(), x, y, got, expected);
  mismatches += 1;
}

struct Placement {
  int32_t client_x = 0, client_y = 0, cw = 0, ch = 0;
  int32_t width = 0, height = 0, aspect = 0, integer = 0, smooth = 0;
  std::string pattern;
  DisplayRect rect;
};

int32_t number(const char* text) { return int32_t(std::strtol(text, nullptr, 10)); }

// CLIENT_X CLIENT_Y CW CH W H ASPECT INTEGER SMOOTH PATTERN: the rectangle from the rule.
int parse_placement(char** args, Placement* p) {
  int32_t* numbers[] = {&p->client_x, &p->client_y, &p->cw,      &p->ch,    &p->width,
                        &p->height,   &p->aspect,   &p->integer, &p->smooth};
  for (int i = 0; i < 9; ++i) *numbers[i] = number(args[i]);
  p->pattern = args[9];
  if (p->pattern != "bars" && p->pattern != "grey") return 0;
  p->rect = display_rect_for(p->width, p->height, p->aspect, p->integer, p->cw, p->ch);
  std::printf("rect %d %d %d %d\n", p->rect.left, p->rect.top, p->rect.right, p->rect.bottom);
  return 1;
}

// CLIENT_X CLIENT_Y CW CH L T R B W H SMOOTH PATTERN: the rectangle as given.
int parse_placement_at(char** args, Placement* p) {
  int32_t* numbers[] = {&p->client_x,    &p->client_y, &p->cw,          &p->ch,
                        &p->rect.left,   &p->rect.top, &p->rect.right,  &p->rect.bottom,
                        &p->width,       &p->height,   &p->smooth};
  for (int i = 0; i < 11; ++i) *numbers[i] = number(args[i]);
  p->pattern = args[11];
  return (p->pattern == "bars" || p->pattern == "grey") && p->width > 0 && p->height > 0 &&
         p->rect.right > p->rect.left && p->rect.bottom > p->rect.top;
}

// The black bands in the middle of each side the picture leaves free.
void check_bands(const Placement& p) {
  const DisplayRect& r = p.rect;
  const int32_t x0 = p.client_x, y0 = p.client_y;
  const int32_t mid_y = (std::max(r.top, 0) + std::min(r.bottom, p.ch)) / 2;
  if (r.top > 0) expect_pixel(x0 + p.cw / 2, y0 + r.top / 2, BLACK, "band above");
  if (r.bottom < p.ch) expect_pixel(x0 + p.cw / 2, y0 + (r.bottom + p.ch) / 2, BLACK, "band below");
  if (r.left > 0) expect_pixel(x0 + r.left / 2, y0 + mid_y, BLACK, "band left");
  if (r.right < p.cw) expect_pixel(x0 + (r.right + p.cw) / 2, y0 + mid_y, BLACK, "band right");
}

// Where the picture's frame lies inside the client area, its outermost screen pixels show
// the frame and the next ones outward the band: the picture ends exactly at the rectangle.
// (Smooth scaling blends the edge: not looked at there.)
void check_edges(const Placement& p) {
  if (p.smooth || p.pattern != "bars") return;
  const DisplayRect& r = p.rect;
  const int32_t x0 = p.client_x, y0 = p.client_y;
  const int32_t mid_x = (std::max(r.left, 0) + std::min(r.right, p.cw)) / 2;
  const int32_t mid_y = (std::max(r.top, 0) + std::min(r.bottom, p.ch)) / 2;
  struct Edge {
    const char* what;
    int32_t inside, x, y, dx, dy;  // the picture's last pixel and the step outward
  };
  const Edge edges[] = {{"top edge", r.top >= 0, mid_x, r.top, 0, -1},
                        {"bottom edge", r.bottom <= p.ch, mid_x, r.bottom - 1, 0, 1},
                        {"left edge", r.left >= 0, r.left, mid_y, -1, 0},
                        {"right edge", r.right <= p.cw, r.right - 1, mid_y, 1, 0}};
  for (const Edge& e : edges) {
    if (!e.inside) continue;
    expect_pixel(x0 + e.x, y0 + e.y, YELLOW, e.what);
    const int32_t out_x = e.x + e.dx, out_y = e.y + e.dy;
    if (out_x >= 0 && out_y >= 0 && out_x < p.cw && out_y < p.ch) {
      expect_pixel(x0 + out_x, y0 + out_y, BLACK, std::string(e.what) + ", band beyond it");
    }
  }
}

// The centre of a source pixel shows that pixel. Smooth scaling blends neighbours, so there
// only the middle of each area of the picture is looked at.
void check_picture(const Placement& p) {
  const DisplayRect& r = p.rect;
  const int32_t w = p.width, h = p.height;
  const int32_t dw = r.right - r.left, dh = r.bottom - r.top;
  std::vector<std::pair<int32_t, int32_t>> points = {{w / 8, h / 4},
                                                     {3 * w / 8, h / 4},
                                                     {5 * w / 8, h / 4},
                                                     {7 * w / 8, h / 4},
                                                     {w / 2, 3 * h / 4}};
  if (!p.smooth)
    points.insert(points.end(), {{0, 0}, {w - 1, h - 1}, {1, 1}, {w - 2, 1}, {20, 120}});
  for (auto [sx, sy] : points) {
    int32_t x = r.left + int32_t((sx + 0.5) * dw / w);
    int32_t y = r.top + int32_t((sy + 0.5) * dh / h);
    if (x < 0 || y < 0 || x >= p.cw || y >= p.ch) continue;  // outside the client area
    expect_pixel(p.client_x + x, p.client_y + y, pattern_pixel(p.pattern, sx, sy, w, h),
                 "source pixel " + std::to_string(sx) + "," + std::to_string(sy));
  }
}

void check_crt(const Placement& p, int32_t reference_rows) {
  const DisplayRect& r = p.rect;
  const int32_t dw = r.right - r.left, dh = r.bottom - r.top;
  static ScanlineProfile profile;
  build_scanline_profile(&profile, dh, 2 * p.height, reference_rows);
  int32_t darker_rows = 0;
  const int32_t columns[3] = {dw / 8, dw / 2, 7 * dw / 8};
  // Smooth scaling may blend the picture's edge with its surroundings: edge rows are left out.
  const int32_t margin = p.smooth ? 3 : 0;
  for (int32_t y = margin; y < dh - margin; ++y) {
    for (int32_t x : columns) {
      int32_t sx = int32_t(int64_t(p.width) * x / dw), sy = int32_t(int64_t(y) * p.height / dh);
      uint32_t expected = pattern_pixel(p.pattern, sx, sy, p.width, p.height);
      apply_scanline_row(&expected, 1, profile.level[y]);
      uint32_t got = pixel(p.client_x + r.left + x, p.client_y + r.top + y);
      if (got != expected) {
        std::printf("row %d column %d (beam %d): %06X, expected %06X\n", y, x,
                    int(profile.level[y]), got, expected);
        if (++mismatches > 20) return;
      }
    }
    darker_rows += profile.level[y] < 200;
  }
  if (darker_rows <= dh / 5) {
    std::printf("only %d of %d rows darkened between the lines\n", darker_rows, dh);
    mismatches += 1;
  }
}

// Every pixel of the reference picture at the centre of its place in the rectangle; the
// mismatches are counted, the first twenty printed.
void check_frame(const Placement& p, const Screen& reference) {
  const DisplayRect& r = p.rect;
  const int32_t dw = r.right - r.left, dh = r.bottom - r.top;
  long differing = 0;
  for (int32_t sy = 0; sy < reference.height; ++sy) {
    for (int32_t sx = 0; sx < reference.width; ++sx) {
      const int32_t x = r.left + int32_t((sx + 0.5) * dw / reference.width);
      const int32_t y = r.top + int32_t((sy + 0.5) * dh / reference.height);
      if (x < 0 || y < 0 || x >= p.cw || y >= p.ch) continue;  // outside the client area
      const uint32_t expected = pixel_of(reference, sx, sy);
      const uint32_t got = pixel(p.client_x + x, p.client_y + y);
      if (got == expected) continue;
      if (++differing <= 20) {
        std::printf("picture pixel (%d,%d) shows %06X, expected %06X\n", sx, sy, got, expected);
      }
    }
  }
  if (differing) {
    std::printf("%ld of %d picture pixels differ\n", differing, reference.width * reference.height);
    mismatches += 1;
  }
}

uint32_t parse_colour(const char* text) { return uint32_t(std::strtoul(text, nullptr, 16)); }

int usage() {
  std::fprintf(stderr,
               "usage: gk-shotcheck picture-at|picture|crt|frame|column|count|pixels PPM ... (see "
               "tests/wine/shot_check.cpp)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  if (!load_ppm(argv[2])) {
    std::fprintf(stderr, "gk-shotcheck: cannot read %s\n", argv[2]);
    return 2;
  }
  char** args = argv + 3;
  const int count = argc - 3;
  const bool by_rule = command == "picture" && count == 10;
  if (by_rule || (command == "picture-at" && count == 12)) {
    Placement p;
    if (!(by_rule ? parse_placement(args, &p) : parse_placement_at(args, &p))) return usage();
    check_bands(p);
    check_edges(p);
    check_picture(p);
  } else if (command == "crt" && count == 13) {
    Placement p;
    if (!parse_placement_at(args, &p)) return usage();
    if (p.rect.bottom - p.rect.top > CRT_MAX_ROWS) return usage();  // the effect stops there
    check_bands(p);
    check_crt(p, number(args[12]));
  } else if (command == "frame" && count == 7) {
    Screen reference;
    if (!load_ppm_into(args[4], &reference)) {
      std::fprintf(stderr, "gk-shotcheck: cannot read %s\n", args[4]);
      return 2;
    }
    Placement p;
    p.client_x = number(args[0]);
    p.client_y = number(args[1]);
    p.cw = number(args[2]);
    p.ch = number(args[3]);
    p.width = reference.width;
    p.height = reference.height;
    p.aspect = number(args[5]);
    p.integer = number(args[6]);
    p.rect = display_rect_for(p.width, p.height, p.aspect, p.integer, p.cw, p.ch);
    std::printf("rect %d %d %d %d\n", p.rect.left, p.rect.top, p.rect.right, p.rect.bottom);
    check_bands(p);
    check_frame(p, reference);
  } else if (command == "column" && count == 4) {
    const int32_t x = std::atoi(args[0]);
    const uint32_t colour = parse_colour(args[3]);
    for (int32_t y = std::atoi(args[1]); y < std::atoi(args[2]) && mismatches <= 20; ++y) {
      expect_pixel(x, y, colour, "column");
    }
  } else if (command == "count" && count == 5) {
    const uint32_t colour = parse_colour(args[4]);
    long found = 0;
    for (int32_t y = std::atoi(args[1]); y < std::atoi(args[3]); ++y) {
      for (int32_t x = std::atoi(args[0]); x < std::atoi(args[2]); ++x)
        found += pixel(x, y) == colour;
    }
    std::printf("%ld\n", found);
  } else if (command == "pixels" && count >= 2 && count % 2 == 0) {
    for (int i = 0; i < count; i += 2)
      std::printf("%06X\n", pixel(std::atoi(args[i]), std::atoi(args[i + 1])));
  } else {
    return usage();
  }
  return mismatches ? 1 : 0;
}
