// The VGA adapter: register file, four 64 KB planes, latches, input-status timing, and
// the conversion of each frame into a 32-bit image.
//
//   vga_regs.cpp    ports 3B0h-3DFh, mode tables, vga_set_mode, vga_reset, status timing
//   vga_memory.cpp  vga_mem_read / vga_mem_write (read and write modes, chain-4, odd/even)
//   vga_render.cpp  vga_render_frame
#pragma once

#include <cstdint>

struct VgaState {
  uint8_t misc_output = 0;
  uint8_t seq_index = 0, seq[8] = {};
  uint8_t crtc_index = 0, crtc[32] = {};
  uint8_t gc_index = 0, gc[16] = {};
  uint8_t attr_index = 0, attr[32] = {};
  uint8_t attr_flip_flop = 0;
  uint8_t dac[768] = {};
  uint8_t dac_write_index = 0, dac_write_component = 0;
  uint8_t dac_read_index = 0, dac_read_component = 0;
  uint8_t dac_state = 0;
  uint8_t pel_mask = 0xFF;
  uint8_t planes[4][65536] = {};
  uint8_t latches[4] = {};
  uint16_t start_address_latched = 0;
  int32_t idle_poll_count = 0;
  uint32_t in_vertical_retrace = 0;
  uint32_t display_disabled = 0;
};

extern VgaState vga;

// Status reads with an unchanged retrace bit before the processor slice is cut short.
constexpr int32_t IDLE_POLL_LIMIT = 32;

// ---- vga_regs.cpp --------------------------------------------------------------
uint8_t vga_port_in(uint16_t port);
void vga_port_out(uint16_t port, uint8_t value);
void vga_reset();
void vga_set_mode(int mode);
void vga_default_palette();
void vga_latch_start_address();
void vga_update_status_timing();

// ---- vga_memory.cpp ------------------------------------------------------------
uint8_t vga_mem_read(uint32_t linear);
void vga_mem_write(uint32_t linear, uint8_t value);
// Runs of byte accesses (cpu/memory.h).
void vga_mem_read_run(uint32_t linear, int32_t step, uint32_t count, uint8_t* destination,
                      int32_t destination_step);
void vga_mem_write_run(uint32_t linear, int32_t step, uint32_t count, const uint8_t* source,
                       int32_t source_step);

// ---- vga_render.cpp ------------------------------------------------------------
struct FrameImage {
  uint32_t width = 0;                // at most 640
  uint32_t height = 0;               // at most 480
  const uint32_t* pixels = nullptr;  // 00RRGGBBh, rows top first; owned by the renderer
};

void vga_render_frame(FrameImage* image);
