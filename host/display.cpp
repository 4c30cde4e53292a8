// Placeholder: a plain stretch of the last frame until the scaling and CRT painter lands.
#include <cstring>

#include "host/host.h"
#include "pc/host_services.h"
#include "pc/vga/vga.h"

namespace {
uint32_t shown_pixels[640 * 480];
int shown_width = 320, shown_height = 200;
}  // namespace

void present_frame(const FrameImage* image) {
  shown_width = int(image->width);
  shown_height = int(image->height);
  std::memcpy(shown_pixels, image->pixels, size_t(shown_width) * shown_height * 4);
  if (host_state.main_window && !IsIconic(host_state.main_window)) {
    HDC dc = GetDC(host_state.main_window);
    paint_frame(dc);
    ReleaseDC(host_state.main_window, dc);
  }
}

void paint_frame(HDC dc) {
  RECT client;
  GetClientRect(host_state.main_window, &client);
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof(header);
  header.biWidth = shown_width;
  header.biHeight = -shown_height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, shown_width, shown_height,
                shown_pixels, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, SRCCOPY);
}
