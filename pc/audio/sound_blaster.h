// Sound Blaster (DSP 2.01, port 220h, IRQ 7) and channel 1 of the 8237 DMA controller.
//
//   sound_blaster.cpp  DSP ports, commands, block timing, GK_SBLOG
//   dma.cpp            DMA controller ports 00h-1Fh, 80h-8Fh (channel 1 only)
#pragma once

#include <cstdint>

struct SoundBlasterState {
  uint32_t reset_armed = 0;
  uint8_t command = 0;
  uint8_t params[2] = {};
  int32_t param_count = 0;
  int32_t param_pos = 0;
  uint8_t read_queue[16] = {};
  int32_t read_queue_len = 0;
  uint8_t dac_level = 0x80;
  uint32_t rate = 11025;
  uint16_t block_size = 0x07FF;
  uint32_t speaker_on = 0;
  uint32_t irq_pending = 0;
  uint32_t playing = 0;
  uint32_t auto_init = 0;
  uint32_t block_len = 0;
  uint64_t block_start_tick = 0, block_end_tick = 0;
  int32_t sblog_state = -1;
};

struct DmaChannel {
  uint16_t base_address = 0;
  uint16_t current_address = 0;
  uint16_t base_count = 0;
  uint16_t current_count = 0;
  uint8_t page = 0;
  uint8_t mode = 0;
  uint8_t mask = 1;
  uint8_t flip_flop = 0;
};

extern SoundBlasterState sb;
extern DmaChannel dma1;

// ---- sound_blaster.cpp ---------------------------------------------------------
uint8_t sb_port_in(uint16_t port);
void sb_port_out(uint16_t port, uint8_t value);
void sb_reset();
uint64_t sb_next_block_end();
void sb_dma_block_done();
void sb_start_dma_block(uint32_t length, int auto_init);
void sb_dsp_execute();
// Bytes a block plays in `ticks` PIT ticks at the current rate (truncating).
uint64_t sb_bytes_in_ticks(uint64_t ticks);

// ---- dma.cpp -------------------------------------------------------------------
uint8_t dma_port_in(uint16_t port);
void dma_port_out(uint16_t port, uint8_t value);
// Channel 1's offset from its base address `n` bytes beyond its current address: an
// auto-initialising channel wraps around its period (the base count + 1), a single-cycle
// one stops at terminal count, where the offset equals the period.
uint32_t dma_offset_after(uint32_t n);
