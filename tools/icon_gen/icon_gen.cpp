// Draws the program icon, a green creature on a blue tile, and writes it as a Windows icon
// file with ten sizes (16 to 256 pixels), each a 32-bit image with alpha and its mask.
//
//   gk_icon_gen OUT.ico
//
// Shapes are signed-distance functions in a unit square, sampled 4 x 4 per pixel, so every
// size is drawn from the same artwork with smooth edges.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int ICON_SIZES[10] = {16, 20, 24, 32, 40, 48, 64, 96, 128, 256};

struct Colour {
  double r = 0, g = 0, b = 0, a = 0;  // straight alpha, 0..1
};

// Paints `top` over `under`.
Colour over(Colour under, Colour top) {
  double a = top.a + under.a * (1 - top.a);
  if (a <= 0) return Colour{};
  auto mix = [&](double t, double u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return Colour{mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

Colour rgb(int r, int g, int b) { return Colour{r / 255.0, g / 255.0, b / 255.0, 1.0}; }

double rounded_box(double x, double y, double cx, double cy, double half, double radius) {
  double qx = std::fabs(x - cx) - (half - radius), qy = std::fabs(y - cy) - (half - radius);
  double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

double ellipse(double x, double y, double cx, double cy, double rx, double ry) {
  // Distance scaled by the smaller radius: good enough for filling and outlines.
  double k = std::hypot((x - cx) / rx, (y - cy) / ry);
  return (k - 1.0) * std::min(rx, ry);
}

double circle(double x, double y, double cx, double cy, double r) {
  return std::hypot(x - cx, y - cy) - r;
}

// The colour of the artwork at (x, y) in the unit square; `line` is the outline width,
// at least one pixel at small sizes.
Colour sample(double x, double y, double line) {
  Colour c;
  if (rounded_box(x, y, 0.5, 0.5, 0.46, 0.18) <= 0) {
    double t = std::clamp((y - 0.04) / 0.92, 0.0, 1.0);
    c = Colour{(48 + (20 - 48) * t) / 255.0, (40 + (70 - 40) * t) / 255.0,
               (120 + (160 - 120) * t) / 255.0, 1.0};
  }
  const Colour outline = rgb(24, 84, 30), skin = rgb(104, 198, 72), belly = rgb(170, 226, 120);
  // Ears, then the body; each with its outline.
  const double ear_x[2] = {0.27, 0.73};
  for (double ex : ear_x) {
    double d = circle(x, y, ex, 0.30, 0.085);
    if (d <= 0) c = over(c, d > -line ? outline : skin);
  }
  double body = ellipse(x, y, 0.5, 0.58, 0.35, 0.31);
  if (body <= 0) {
    c = over(c, body > -line ? outline : skin);
    if (body <= -line && ellipse(x, y, 0.5, 0.72, 0.2, 0.13) <= 0) c = over(c, belly);
  }
  // Eyes looking up and to the right, the way the hero runs.
  const double eye_x[2] = {0.38, 0.62};
  for (double ex : eye_x) {
    double d = circle(x, y, ex, 0.47, 0.095);
    if (d <= 0) c = over(c, d > -line * 0.8 ? outline : rgb(255, 255, 255));
    if (circle(x, y, ex + 0.025, 0.455, 0.045) <= 0) c = over(c, rgb(16, 16, 24));
  }
  // A wide grin: the lower half of a ring.
  double mouth = std::fabs(circle(x, y, 0.5, 0.6, 0.13)) - std::max(line * 0.6, 0.018);
  if (mouth <= 0 && y > 0.64) c = over(c, outline);
  return c;
}

// One size as an icon image: BITMAPINFOHEADER (height doubled for the mask), the 32-bit
// pixels bottom row first (B, G, R, A), then the 1-bit mask (1 = transparent).
std::vector<uint8_t> render(int size) {
  const int n = 4;  // samples per pixel per axis
  const double line = std::max(0.03, 1.2 / size);
  std::vector<uint8_t> pixels(size_t(size) * size * 4);
  const int mask_stride = ((size + 31) / 32) * 4;
  std::vector<uint8_t> mask(size_t(mask_stride) * size, 0);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          Colour c = sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, line);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      uint8_t* out = &pixels[(size_t(size - 1 - py) * size + px) * 4];
      auto level = [](double v) { return uint8_t(std::clamp(std::lround(v * 255), 0L, 255L)); };
      if (a > 0) {
        out[0] = level(b / a);
        out[1] = level(g / a);
        out[2] = level(r / a);
      }
      out[3] = level(a / (n * n));
      if (out[3] == 0)
        mask[size_t(size - 1 - py) * mask_stride + px / 8] |= uint8_t(0x80 >> (px % 8));
    }
  }
  std::vector<uint8_t> image(40, 0);
  auto put32 = [&image](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) image[at + i] = uint8_t(v >> (8 * i));
  };
  put32(0, 40);                                      // biSize
  put32(4, uint32_t(size));                          // biWidth
  put32(8, uint32_t(size * 2));                      // biHeight: image and mask
  image[12] = 1;                                     // biPlanes
  image[14] = 32;                                    // biBitCount
  put32(20, uint32_t(pixels.size() + mask.size()));  // biSizeImage
  image.insert(image.end(), pixels.begin(), pixels.end());
  image.insert(image.end(), mask.begin(), mask.end());
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gk_icon_gen OUT.ico\n");
    return 2;
  }
  std::vector<std::vector<uint8_t>> images;
  for (int size : ICON_SIZES) images.push_back(render(size));

  // ICONDIR, ten ICONDIRENTRY records, then the images.
  std::vector<uint8_t> file;
  auto put16 = [&file](uint32_t v) {
    file.push_back(uint8_t(v));
    file.push_back(uint8_t(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  put16(0);  // reserved
  put16(1);  // icon
  put16(10);
  uint32_t offset = 6 + 16 * 10;
  for (size_t i = 0; i < images.size(); ++i) {
    int size = ICON_SIZES[i];
    file.push_back(uint8_t(size == 256 ? 0 : size));  // 0 means 256
    file.push_back(uint8_t(size == 256 ? 0 : size));
    file.push_back(0);  // no palette
    file.push_back(0);
    put16(1);   // planes
    put16(32);  // bits per pixel
    put32(uint32_t(images[i].size()));
    put32(offset);
    offset += uint32_t(images[i].size());
  }
  for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) {
    std::fprintf(stderr, "gk_icon_gen: cannot write %s\n", argv[1]);
    return 1;
  }
  bool ok = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok) std::fprintf(stderr, "gk_icon_gen: writing %s failed\n", argv[1]);
  return ok ? 0 : 1;
}
