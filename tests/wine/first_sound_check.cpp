// gk-firstsound: reads what reaches the sound server (raw 44100 Hz interleaved stereo signed
// 16-bit little-endian frames from parec --raw on its standard input) and, the moment the
// first sound arrives (a left sample beyond the presence level), reads the screen (DISPLAY)
// to see whether the picture is there already.
//
//   gk-firstsound RRGGBB PIXELS SECONDS
//
// Prints "first sound: N pixels of RRGGBB on the screen" and ends with 0 when there are at
// least PIXELS of them, 1 when there are fewer, 2 without a display or without sound within
// SECONDS.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int PRESENCE_LEVEL = 4000;  // the test tones swing by about 16000
constexpr int BYTES_PER_FRAME = 4;

double seconds_now() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The pixels of the screen that have the colour (00RRGGBBh); -1 when it cannot be read.
long screen_pixels_of(Display* display, unsigned long colour) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes screen = {};
  if (!XGetWindowAttributes(display, root, &screen)) return -1;
  XImage* image = XGetImage(display, root, 0, 0, unsigned(screen.width), unsigned(screen.height),
                            AllPlanes, ZPixmap);
  if (!image) return -1;
  long count = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) count += (XGetPixel(image, x, y) & 0xFFFFFF) == colour;
  }
  XDestroyImage(image);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: gk-firstsound RRGGBB PIXELS SECONDS\n");
    return 2;
  }
  const unsigned long colour = std::strtoul(argv[1], nullptr, 16);
  const long wanted = std::atol(argv[2]);
  const double end = seconds_now() + std::atof(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  unsigned char chunk[16384];
  size_t kept = 0;  // bytes of an incomplete frame carried over to the next read
  while (seconds_now() < end) {
    pollfd input = {STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 100) <= 0) continue;
    const ssize_t got = read(STDIN_FILENO, chunk + kept, sizeof(chunk) - kept);
    if (got <= 0) break;
    const size_t bytes = kept + size_t(got);
    const size_t frames = bytes / BYTES_PER_FRAME;
    for (size_t i = 0; i < frames; ++i) {
      const unsigned char* frame = chunk + i * BYTES_PER_FRAME;
      if (std::abs(int(int16_t(frame[0] | frame[1] << 8))) < PRESENCE_LEVEL) continue;
      const long seen = screen_pixels_of(display, colour);
      std::printf("first sound: %ld pixels of %06lX on the screen\n", seen, colour);
      return seen >= wanted ? 0 : 1;
    }
    kept = bytes % BYTES_PER_FRAME;
    for (size_t i = 0; i < kept; ++i) chunk[i] = chunk[frames * BYTES_PER_FRAME + i];
  }
  std::printf("no sound within %s s\n", argv[3]);
  return 2;
}
