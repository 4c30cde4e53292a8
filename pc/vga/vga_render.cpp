// VGA frame rendering: registers, DAC, the four planes and the latched start address
// turned into a 32-bit image once per frame.
//
// One output row per character row of the CRT controller, so double-scanned and doubled
// lines collapse (modes 0Dh and 13h come out as 320x200, mode 12h as 640x480). Not
// emulated: the palette address source bit of the attribute index, the overscan border,
// horizontal timing, the byte-panning bits of the preset row scan register, text mode
// character cells (text mode shows as a black screen).
#include <cstring>

#include "pc/vga/vga.h"

static constexpr uint32_t MAX_WIDTH = 640;
static constexpr uint32_t MAX_HEIGHT = 480;

// The one pixel buffer, alive for the whole program and overwritten by every render.
static uint32_t frame_pixels[MAX_WIDTH * MAX_HEIGHT];

// Geometry of the displayed picture, from the CRT controller and attribute registers.
struct DisplayGeometry {
  uint32_t width = 0;          // pixels per row
  uint32_t height = 0;         // rows
  uint32_t address_shift = 0;  // 2 doubleword, 1 word, 0 byte mode
  uint32_t row_pitch = 0;      // addresses per row, before the shift
  uint32_t split_row = 0;      // first row of the lower part (line compare)
  uint32_t address_mask = 0;   // bits 13 and 14 dropped by CRTC 17h bits 0 and 1
  uint32_t panning = 0;        // pixels, attribute 13h
};

static DisplayGeometry display_geometry() {
  const uint8_t* crtc = vga.crtc;
  DisplayGeometry g;
  // CRTC 09h (maximum scan line): bits 0-4 lines per row - 1, bit 7 double scan.
  uint32_t lines_per_row = (crtc[0x09] & 0x1F) + 1u;
  if (crtc[0x09] & 0x80) lines_per_row *= 2;
  // CRTC 01h (horizontal display end) in character clocks of 8 pixels, 4 in 256-colour mode.
  uint32_t clock_pixels = (vga.gc[5] & 0x40) ? 4 : 8;
  g.width = (crtc[0x01] + 1u) * clock_pixels;
  if (g.width > MAX_WIDTH) g.width = MAX_WIDTH;
  // CRTC 12h (vertical display end) with its bits 8 and 9 in the overflow register 07h.
  uint32_t display_end =
      crtc[0x12] + ((crtc[0x07] & 0x02) ? 0x100u : 0u) + ((crtc[0x07] & 0x40) ? 0x200u : 0u);
  g.height = (display_end + 1) / lines_per_row;
  if (g.height > MAX_HEIGHT) g.height = MAX_HEIGHT;
  if (g.height == 0) {
    g.width = 320;
    g.height = 200;
  }
  // CRTC 14h bit 6 doubleword mode; CRTC 17h bit 6 byte (set) or word (clear) mode.
  if (crtc[0x14] & 0x40) {
    g.address_shift = 2;
  } else {
    g.address_shift = (crtc[0x17] & 0x40) ? 0 : 1;
  }
  g.row_pitch = 2u * crtc[0x13];  // CRTC 13h (offset)
  // CRTC 18h (line compare) with bit 8 in 07h bit 4 and bit 9 in 09h bit 6.
  uint32_t line_compare =
      crtc[0x18] + ((crtc[0x07] & 0x10) ? 0x100u : 0u) + ((crtc[0x09] & 0x40) ? 0x200u : 0u);
  g.split_row = (line_compare + lines_per_row) / lines_per_row;
  // CRTC 17h bit 0 clear: row scan counter bit 0 replaces address bit 13 (it stays 0);
  // bit 1 clear: bit 1 of the counter replaces address bit 14.
  g.address_mask = 0xFFFF;
  if ((crtc[0x17] & 0x01) == 0) g.address_mask &= ~0x2000u;
  if ((crtc[0x17] & 0x02) == 0) g.address_mask &= ~0x4000u;
  g.panning = vga.attr[0x13] & 7;  // attribute 13h: horizontal pel panning
  return g;
}

static void render_256_colour_row(const DisplayGeometry& g, const uint32_t* colour, uint32_t base,
                                  uint32_t panning, uint32_t* out) {
  uint32_t half_pan = panning / 2;
  for (uint32_t x = 0; x < g.width; x++) {
    uint32_t u = x + half_pan;
    uint32_t address = ((base + u / 4) << g.address_shift) & g.address_mask;
    out[x] = colour[vga.planes[u & 3][address]];
  }
}

static void render_16_colour_row(const DisplayGeometry& g, const uint32_t* palette16, uint32_t base,
                                 uint32_t panning, uint32_t* out) {
  uint32_t p0 = 0, p1 = 0, p2 = 0, p3 = 0;
  for (uint32_t x = 0; x < g.width; x++) {
    uint32_t u = x + panning;
    if (x == 0 || (u & 7) == 0) {
      uint32_t address = ((base + u / 8) << g.address_shift) & g.address_mask;
      p0 = vga.planes[0][address];
      p1 = vga.planes[1][address];
      p2 = vga.planes[2][address];
      p3 = vga.planes[3][address];
    }
    uint32_t b = 7 - (u & 7);
    uint32_t c =
        ((p0 >> b) & 1) | ((p1 >> b) & 1) << 1 | ((p2 >> b) & 1) << 2 | ((p3 >> b) & 1) << 3;
    out[x] = palette16[c];
  }
}

void vga_render_frame(FrameImage* image) {
  // DAC entries (after the pixel mask) widened from 6 to 8 bits per component.
  uint32_t colour[256];
  for (uint32_t i = 0; i < 256; i++) {
    const uint8_t* entry = &vga.dac[3 * (i & vga.pel_mask)];
    uint32_t r = (entry[0] << 2) | (entry[0] >> 4);
    uint32_t g = (entry[1] << 2) | (entry[1] >> 4);
    uint32_t b = (entry[2] << 2) | (entry[2] >> 4);
    colour[i] = r << 16 | g << 8 | b;
  }
  image->pixels = frame_pixels;

  // Attribute 10h bit 0 clear (text mode) or sequencer 1 bit 5 (screen off): black.
  if ((vga.attr[0x10] & 0x01) == 0 || (vga.seq[1] & 0x20) != 0) {
    image->width = 320;
    image->height = 200;
    std::memset(frame_pixels, 0, 320 * 200 * sizeof frame_pixels[0]);
    return;
  }

  DisplayGeometry g = display_geometry();
  uint8_t mode_control = vga.attr[0x10];  // attribute 10h (mode control)
  int colour_256 = (vga.gc[5] & 0x40) != 0;

  // 16-colour path: colour number (after the colour plane enable, attribute 12h) ->
  // attribute palette register -> DAC index, with attribute 14h (colour select) supplying
  // the high bits: bits 0-3 of it replace palette bits 4-5 when attribute 10h bit 7 is set.
  uint32_t palette16[16];
  for (uint32_t c = 0; c < 16; c++) {
    uint8_t v = vga.attr[c & vga.attr[0x12] & 0x0F];
    uint32_t index;
    if (mode_control & 0x80) {
      index = ((vga.attr[0x14] & 0x0Fu) << 4) | (v & 0x0Fu);
    } else {
      index = ((vga.attr[0x14] & 0x0Cu) << 4) | (v & 0x3Fu);
    }
    palette16[c] = colour[index];
  }

  for (uint32_t y = 0; y < g.height; y++) {
    uint32_t base, panning;
    if (y < g.split_row) {
      base = y * g.row_pitch + vga.start_address_latched;
      panning = g.panning;
    } else {
      // Below the line compare the display restarts at address 0; attribute 10h bit 5
      // (pixel panning mode) exempts this part from panning.
      base = (y - g.split_row) * g.row_pitch;
      panning = (mode_control & 0x20) ? 0 : g.panning;
    }
    uint32_t* out = &frame_pixels[y * g.width];
    if (colour_256) {
      render_256_colour_row(g, colour, base, panning, out);
    } else {
      render_16_colour_row(g, palette16, base, panning, out);
    }
  }
  image->width = g.width;
  image->height = g.height;
}
