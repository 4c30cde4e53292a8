// The copy of the last frame and its place in the client area.
#include <cstring>

#include "host/logic/display_logic.h"

int display_image_store(DisplayImage* image, int32_t width, int32_t height,
                        const uint32_t* pixels) {
  if (!pixels || width < 1 || height < 1) return 0;
  if (width > DISPLAY_MAX_WIDTH || height > DISPLAY_MAX_HEIGHT) return 0;
  std::memcpy(image->pixels, pixels, size_t(width) * size_t(height) * 4);
  image->width = width;
  image->height = height;
  return 1;
}

DisplayRect display_rect_for(int32_t width, int32_t height, int32_t aspect_correction,
                             int32_t integer_scaling, int32_t cw, int32_t ch) {
  DisplayRect rect;
  if (width < 1 || height < 1) return rect;
  double image_w = width;
  // A 320 x 200 picture was shown on a 4:3 monitor, so its pixels were taller than wide.
  double display_h = height;
  if (aspect_correction && width * 3 != height * 4) display_h = image_w * 3 * 0.25;

  double w = 0, h = 0;
  if (integer_scaling) {
    int64_t k = 1;
    while ((k + 1) * width <= cw && int64_t(double(k + 1) * display_h) <= ch) k += 1;
    w = double(k) * image_w;
    h = double(k) * display_h;
  } else {
    double sx = double(cw) / image_w;
    double sy = double(ch) / display_h;
    double s = sx < sy ? sx : sy;
    w = s * image_w;
    h = s * display_h;
  }
  // Centred; the halves truncate toward zero, also when the picture overflows.
  rect.top = int32_t((double(ch) - h) * 0.5 + 0.5);
  rect.left = int32_t((double(cw) - w) * 0.5 + 0.5);
  rect.right = int32_t(w + 0.5) + rect.left;
  rect.bottom = int32_t(h + 0.5) + rect.top;
  return rect;
}
