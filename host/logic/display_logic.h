// The window-independent rules of the picture on screen, built natively as well:
//
//   display_rect.cpp  DisplayImage (the copy of the last frame) and where it goes in the
//                     client area: 4:3 correction, integer or free scale, centred
//   scanline.cpp      the CRT effect: linear-light tables, the scan-line profile of the
//                     destination rows, the row transform and the nearest-pixel CRT render
#pragma once

#include <cstdint>

// ---- display_rect.cpp ----------------------------------------------------------

constexpr int32_t DISPLAY_MAX_WIDTH = 640;
constexpr int32_t DISPLAY_MAX_HEIGHT = 480;

// The last frame the emulated VGA produced, 00RRGGBBh, rows top first, `width` words a row.
// Black 320 x 200 before the first frame.
struct DisplayImage {
  int32_t width = 320;
  int32_t height = 200;
  uint32_t pixels[DISPLAY_MAX_WIDTH * DISPLAY_MAX_HEIGHT] = {};
};

struct DisplayRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// Copies a width x height frame into `image`. A frame with no pixels or outside 1..640 x
// 1..480 is refused (0) and the previous picture stays.
int display_image_store(DisplayImage* image, int32_t width, int32_t height, const uint32_t* pixels);

// Where a width x height picture goes in a cw x ch client area. Aspect on shows a picture that
// is not already 4:3 with height width * 3 / 4; integer on scales by whole numbers only (at
// least 1, so a small client gets the picture at scale 1, overflowing and centred). The
// rectangle may reach outside the client area.
DisplayRect display_rect_for(int32_t width, int32_t height, int32_t aspect_correction,
                             int32_t integer_scaling, int32_t cw, int32_t ch);

// ---- scanline.cpp ----------------------------------------------------------------

// Largest destination the CRT path draws; a larger one is stretched without the effect.
constexpr int32_t CRT_MAX_ROWS = 8192;
constexpr int32_t CRT_MAX_COLUMNS = 8192;

// One beam level (0..255) per destination row, for the destination height it was built for.
struct ScanlineProfile {
  uint8_t level[CRT_MAX_ROWS] = {};
};

// Built once on first use and kept for the process's life.
struct ScanlineTables {
  int32_t built = 0;
  uint16_t srgb_to_linear[256] = {};
  uint8_t linear_to_srgb[65536] = {};
  uint32_t beam_gain[256][256] = {};  // 16.16 fixed point, [beam level][channel level]
};

extern ScanlineTables scanline_tables;

void build_scanline_tables();
// Levels for `rows` destination rows showing `src` scan lines at the line pitch of a picture
// `ref` rows high (ref < 1 means rows). Rows beyond CRT_MAX_ROWS are not built.
void build_scanline_profile(ScanlineProfile* profile, int32_t rows, int32_t src, int32_t ref);
// Darkens `count` pixels in place to the beam level, in linear light.
void apply_scanline_row(uint32_t* pixels, int32_t count, int32_t beam);
// Nearest-pixel CRT render of the whole picture into dw x dh pixels (rows of dw words):
// each destination row takes its source row through the beam level of its profile entry.
void render_crt_nearest(uint32_t* dest, int32_t dw, int32_t dh, const DisplayImage* image,
                        const ScanlineProfile* profile);
// The smooth path: the picture is already stretched into dest; darkens each row in place.
void apply_scanline_profile(uint32_t* dest, int32_t dw, int32_t dh, const ScanlineProfile* profile);
