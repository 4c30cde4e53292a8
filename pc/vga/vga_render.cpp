// Placeholder until this file's owner lands it.
#include "pc/vga/vga.h"

static uint32_t frame_pixels[640 * 480];
void vga_render_frame(FrameImage* image) { image->width = 320; image->height = 200; image->pixels = frame_pixels; }
