// gk-xcursor: prints the pointer image the X server (DISPLAY) shows right now, read through
// the XFixes extension, as "cursor WIDTH HEIGHT HOT_X HOT_Y HASH" (HASH: FNV-1a over the
// ARGB pixels). The Wine tests compare it with the images of Windows' standard pointers.
// Exit code 0, 1 when the image cannot be read, 2 without a display.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  int event_base = 0, error_base = 0;
  int status = 1;
  if (XFixesQueryExtension(display, &event_base, &error_base)) {
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
      uint64_t hash = 14695981039346656037ull;
      const int count = int(image->width) * int(image->height);
      for (int i = 0; i < count; ++i) {
        uint32_t argb = uint32_t(image->pixels[i]);  // unsigned long, 32 bits used
        for (int byte = 0; byte < 4; ++byte) {
          hash ^= (argb >> (8 * byte)) & 0xFF;
          hash *= 1099511628211ull;
        }
      }
      std::printf("cursor %d %d %d %d %016" PRIx64 "\n", int(image->width), int(image->height),
                  int(image->xhot), int(image->yhot), hash);
      XFree(image);
      status = 0;
    }
  }
  XCloseDisplay(display);
  return status;
}
