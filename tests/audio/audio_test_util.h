// Shared set-up for the sound tests: a machine with a quiet card, a clear DMA channel and
// captured audio, and helpers to move emulated time and talk to the ports through the port bus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/audio/audio.h"
#include "pc/audio/sound_blaster.h"
#include "pc/clock.h"
#include "pc/ports.h"
#include "tests/support/audio_samples.h"
#include "tests/support/emulated_time.h"
#include "tools/headless_host/headless_host.h"

inline void sound_test_reset() {
  headless_host_reset();
  headless.capture_audio = true;
  cpu = CpuState{};
  pic = PicState{};
  sb = SoundBlasterState{};
  sb.sblog_state = 0;
  dma1 = DmaChannel{};
  audio_gen = AudioGenerator{};
  for (PitChannel& channel : pit) channel = PitChannel{};
  port61_value = 0;
  speaker_set(0, 0);
}

// The PC speaker as a program sets it: timer channel 2 in mode 3 with `divisor` (0 is
// 65536), and port 61h with the gate and data bits.
inline void speaker_program(uint32_t divisor, int on) {
  io_port_out(0x43, 0xB6);
  io_port_out(0x42, uint8_t(divisor));
  io_port_out(0x42, uint8_t(divisor >> 8));
  io_port_out(0x61, on ? 0x03 : 0x00);
}

inline void dsp_write(std::initializer_list<int> bytes) {
  for (int b : bytes) io_port_out(0x22C, uint8_t(b));
}

// Programs DMA channel 1 as a driver does: mask, clear flip-flop, mode, address, page,
// count - 1, unmask.
inline void dma_program(uint8_t mode, uint32_t linear, uint16_t count_minus_one) {
  io_port_out(0x0A, 0x05);
  io_port_out(0x0C, 0x00);
  io_port_out(0x0B, mode);
  io_port_out(0x02, uint8_t(linear));
  io_port_out(0x02, uint8_t(linear >> 8));
  io_port_out(0x83, uint8_t(linear >> 16));
  io_port_out(0x03, uint8_t(count_minus_one));
  io_port_out(0x03, uint8_t(count_minus_one >> 8));
  io_port_out(0x0A, 0x01);
}

// Channel 1's current address and count as a driver reads them (flip-flop cleared first).
inline uint16_t dma_read_address() {
  io_port_out(0x0C, 0);
  uint8_t lo = io_port_in(0x02);
  return uint16_t(lo | (io_port_in(0x02) << 8));
}

inline uint16_t dma_read_count() {
  io_port_out(0x0C, 0);
  uint8_t lo = io_port_in(0x03);
  return uint16_t(lo | (io_port_in(0x03) << 8));
}
