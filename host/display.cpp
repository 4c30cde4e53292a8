// The picture in the window: keeps a copy of each emulated frame, fits it into the client
// area (4:3 correction, integer or free scale, centred on black) and draws it with GDI,
// stretched directly or through an off-screen DIB on which the CRT scan-line effect is
// applied. The placement and the effect's arithmetic are in host/logic/.
#include "host/host.h"
#include "host/logic/display_logic.h"
#include "pc/host_services.h"
#include "pc/vga/vga.h"

namespace {

DisplayImage display_image;
int picture_painted = 0;  // 1 once present_frame has painted a frame of the game

// The off-screen surface of the CRT path: created once, its DIB remade only when the
// destination size changes.
struct CrtSurface {
  HDC memory_dc = nullptr;
  HBITMAP dib = nullptr;
  HGDIOBJ previous_bitmap = nullptr;
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t profile_src = 0;  // what the profile was built from; 0 forces a rebuild
  int32_t profile_ref = 0;
};

CrtSurface crt_surface;
ScanlineProfile scanline_profile;

BITMAPINFOHEADER image_header(int32_t width, int32_t height) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = -height;  // rows top first
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  return header;
}

// A dw x dh DIB in the memory DC; 0 when GDI cannot give one (the paint then stretches
// directly and the next paint tries again).
int prepare_crt_surface(HDC dc, int32_t dw, int32_t dh) {
  CrtSurface& s = crt_surface;
  if (s.dib && s.width == dw && s.height == dh) return 1;
  if (s.dib) {
    SelectObject(s.memory_dc, s.previous_bitmap);
    DeleteObject(s.dib);
    s.dib = nullptr;
    s.pixels = nullptr;
    s.width = s.height = 0;
  }
  if (!s.memory_dc) s.memory_dc = CreateCompatibleDC(dc);
  if (!s.memory_dc) return 0;
  BITMAPINFOHEADER header = image_header(dw, dh);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    return 0;
  }
  s.previous_bitmap = SelectObject(s.memory_dc, dib);
  s.dib = dib;
  s.pixels = static_cast<uint32_t*>(bits);
  s.width = dw;
  s.height = dh;
  s.profile_src = 0;
  s.profile_ref = 0;
  return 1;
}

// Rows of the picture in full screen on the window's monitor with the current options: the
// scan lines keep that pitch in a smaller window too.
int32_t reference_rows(int32_t dh) {
  HMONITOR monitor = MonitorFromWindow(host_state.main_window, MONITOR_DEFAULTTONEAREST);
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return dh;
  DisplayRect full = compute_display_rect(info.rcMonitor.right - info.rcMonitor.left,
                                          info.rcMonitor.bottom - info.rcMonitor.top);
  int32_t ref = full.bottom - full.top;
  return ref > 0 ? ref : dh;
}

int paint_crt(HDC dc, const DisplayRect& r) {
  const int32_t dw = r.right - r.left, dh = r.bottom - r.top;
  if (!prepare_crt_surface(dc, dw, dh)) return 0;
  CrtSurface& s = crt_surface;
  int32_t ref = reference_rows(dh);
  int32_t src = 2 * display_image.height;  // each line was scanned twice
  if (src != s.profile_src || ref != s.profile_ref) {
    build_scanline_profile(&scanline_profile, dh, src, ref);
    s.profile_src = src;
    s.profile_ref = ref;
  }
  GdiFlush();
  if (host_settings.smooth_scaling) {
    BITMAPINFOHEADER header = image_header(display_image.width, display_image.height);
    SetStretchBltMode(s.memory_dc, HALFTONE);
    SetBrushOrgEx(s.memory_dc, 0, 0, nullptr);
    StretchDIBits(s.memory_dc, 0, 0, dw, dh, 0, 0, display_image.width, display_image.height,
                  display_image.pixels, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                  SRCCOPY);
    GdiFlush();
    apply_scanline_profile(s.pixels, dw, dh, &scanline_profile);
  } else {
    render_crt_nearest(s.pixels, dw, dh, &display_image, &scanline_profile);
  }
  BitBlt(dc, r.left, r.top, dw, dh, s.memory_dc, 0, 0, SRCCOPY);
  return 1;
}

void fill_band(HDC dc, LONG left, LONG top, LONG right, LONG bottom) {
  if (right <= left || bottom <= top) return;  // the picture overflows on this side
  RECT band = {left, top, right, bottom};
  FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace

void present_frame(const FrameImage* image) {
  if (!image) return;
  display_image_store(&display_image, int32_t(image->width), int32_t(image->height), image->pixels);
  if (host_state.main_window && !IsIconic(host_state.main_window)) {
    HDC dc = GetDC(host_state.main_window);
    if (dc) {
      paint_frame(dc);
      ReleaseDC(host_state.main_window, dc);
      picture_painted = 1;
    }
  }
}

int display_picture_painted() { return picture_painted; }

DisplayRect compute_display_rect(int32_t cw, int32_t ch) {
  return display_rect_for(display_image.width, display_image.height,
                          host_settings.aspect_correction, host_settings.integer_scaling, cw, ch);
}

void paint_frame(HDC dc) {
  RECT client = {};
  GetClientRect(host_state.main_window, &client);
  DisplayRect r = compute_display_rect(client.right - client.left, client.bottom - client.top);
  fill_band(dc, client.left, client.top, client.right, r.top);
  fill_band(dc, client.left, r.bottom, client.right, client.bottom);
  fill_band(dc, client.left, r.top, r.left, r.bottom);
  fill_band(dc, r.right, r.top, client.right, r.bottom);

  const int32_t dw = r.right - r.left, dh = r.bottom - r.top;
  if (dw < 1 || dh < 1) return;
  if (host_settings.crt_scanlines && dw <= CRT_MAX_COLUMNS && dh <= CRT_MAX_ROWS) {
    if (paint_crt(dc, r)) return;
  }
  if (host_settings.smooth_scaling) {
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, nullptr);
  } else {
    SetStretchBltMode(dc, COLORONCOLOR);
  }
  BITMAPINFOHEADER header = image_header(display_image.width, display_image.height);
  StretchDIBits(dc, r.left, r.top, dw, dh, 0, 0, display_image.width, display_image.height,
                display_image.pixels, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                SRCCOPY);
}
