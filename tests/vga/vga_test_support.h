// Helpers for the VGA tests: a fresh adapter and clock, register writes through the
// ports the way a program makes them, and emulated time set to a given PIT tick.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"
#include "pc/clock.h"
#include "pc/vga/vga.h"
#include "tests/support/emulated_time.h"

// Program-start state of the adapter (all zero, pel mask FFh), then the power-on reset;
// the clock at frame 0 with its retrace window, time 0.
inline void vga_test_power_on() {
  static const VgaState program_start;
  vga = program_start;
  vga_reset();
  cpu_reset(cpu);
  frame_clock = FrameClock{};
  frame_clock_begin(0);
}

inline void out_seq(uint8_t index, uint8_t value) {
  vga_port_out(0x3C4, index);
  vga_port_out(0x3C5, value);
}

inline void out_gc(uint8_t index, uint8_t value) {
  vga_port_out(0x3CE, index);
  vga_port_out(0x3CF, value);
}

inline void out_crtc(uint8_t index, uint8_t value) {
  vga_port_out(0x3D4, index);
  vga_port_out(0x3D5, value);
}

// Resets the flip-flop through a status read, then writes index and data.
inline void out_attr(uint8_t index, uint8_t value) {
  vga_port_in(0x3DA);
  vga_port_out(0x3C0, index);
  vga_port_out(0x3C0, value);
}

inline void out_dac(uint8_t entry, uint8_t red, uint8_t green, uint8_t blue) {
  vga_port_out(0x3C8, entry);
  vga_port_out(0x3C9, red);
  vga_port_out(0x3C9, green);
  vga_port_out(0x3C9, blue);
}
