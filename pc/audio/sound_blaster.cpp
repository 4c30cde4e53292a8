// The Sound Blaster's DSP (version 2.01) at base port 220h, interrupt line 7, 8-bit DMA
// channel 1.
//
// The card decodes four ports: reset (226h), read data (22Ah), write command/data and
// write status (22Ch), read status and interrupt acknowledge (22Eh). A DMA block is only
// timed here: no byte is moved. The sample generator (audio.cpp) reads each sample from
// guest memory at the position the block has reached and calls sb_dma_block_done when
// emulated time reaches the block's end. Not emulated: recording (input commands), ADPCM,
// MIDI, the mixer chip and DSP busy time (the write status is always ready).
#include "pc/audio/sound_blaster.h"

#include <cstdio>
#include <cstdlib>

#include "cpu/memory.h"
#include "pc/audio/audio.h"
#include "pc/clock.h"
#include "pc/ports.h"

SoundBlasterState sb;

constexpr int SB_IRQ = 7;

uint64_t sb_bytes_in_ticks(uint64_t ticks) { return rescale(ticks, PIT_CLOCK_HZ, sb.rate); }

static void sb_queue_byte(uint8_t value) {
  // A full queue drops the byte, as the real read buffer would overrun.
  if (sb.read_queue_len >= int32_t(sizeof(sb.read_queue))) return;
  sb.read_queue[sb.read_queue_len] = value;
  sb.read_queue_len += 1;
}

// PIT ticks that `length` bytes take at the current rate, rounded up.
static uint64_t sb_block_ticks_ceil(uint32_t length) {
  return rescale_ceil(length, sb.rate, PIT_CLOCK_HZ);
}

void sb_reset() {
  sb.dac_level = 0x80;
  sb.read_queue_len = 0;
  sb.param_pos = 0;
  sb.param_count = 0;
  sb.command = 0;
  sb.playing = 0;
  sb.speaker_on = 0;
  sb.irq_pending = 0;
  audio_gen.sample_count = 0;
  audio_gen.batch_fill = 0;
}

uint64_t sb_next_block_end() { return sb.playing ? sb.block_end_tick : NO_EVENT; }

static void sb_log_block(uint32_t length, int auto_init) {
  uint32_t start = (uint32_t(dma1.page) << 16) + dma1.current_address;
  uint32_t avg_count = length < 4096 ? length : 4096;
  uint64_t sum = 0;
  for (uint32_t i = 0; i < avg_count; ++i) sum += guest_memory[(start + i) & 0xFFFFF];
  uint32_t avg = avg_count ? uint32_t(sum / avg_count) : 0;
  std::fprintf(stderr,
               "sb block len %u auto %d rate %u dma %05x base %04x count %04x mode %02x mask %d "
               "avg %u\n",
               length, auto_init, sb.rate, start, dma1.base_address, dma1.base_count, dma1.mode,
               dma1.mask, avg);
}

void sb_start_dma_block(uint32_t length, int auto_init) {
  if (sb.sblog_state == -1) sb.sblog_state = std::getenv("GK_SBLOG") ? 1 : 0;
  if (sb.sblog_state == 1) sb_log_block(length, auto_init);
  uint64_t now = pit_now_ticks();
  sb.playing = 1;
  sb.auto_init = auto_init ? 1 : 0;
  sb.block_len = length;
  sb.block_start_tick = now;
  sb.block_end_tick = now + sb_block_ticks_ceil(length);
  // A block started inside a slice may end before the slice would: end the slice there so
  // that IRQ 7 comes on time.
  frame_event_scheduled(sb.block_end_tick);
}

void sb_dma_block_done() {
  // Where the DMA channel stands after the block.
  uint32_t done = dma_offset_after(sb.block_len);
  sb.irq_pending = 1;
  dma1.current_address = uint16_t(dma1.base_address + done);
  dma1.current_count = uint16_t(dma1.base_count - done);
  pic_raise_request(SB_IRQ);
  if (sb.auto_init) {
    // The next block follows without a gap.
    sb.block_start_tick = sb.block_end_tick;
    sb.block_end_tick += sb_block_ticks_ceil(sb.block_len);
  } else {
    sb.playing = 0;
  }
}

void sb_dsp_execute() {
  uint32_t p0 = sb.params[0], p1 = sb.params[1];
  switch (sb.command) {
    // Direct DAC output: one sample level.
    case 0x10: sb.dac_level = uint8_t(p0); break;
    // 8-bit single-cycle DMA output; 91h is its high-speed form, which takes the length
    // from the parameters last received (those of the preceding 48h).
    case 0x14:
    case 0x91: sb_start_dma_block(p1 * 256 + p0 + 1, 0); break;
    // 8-bit auto-initialise DMA output, normal and high speed: blocks of the 48h size.
    case 0x1C:
    case 0x90: sb_start_dma_block(uint32_t(sb.block_size) + 1, 1); break;
    // Time constant: rate = 1000000 / (256 - t).
    case 0x40: sb.rate = 1000000 / (256 - p0); break;
    // DMA block size minus one.
    case 0x48: sb.block_size = uint16_t(p1 * 256 + p0); break;
    // Pause DMA: the block stops and no interrupt follows.
    case 0xD0: sb.playing = 0; break;
    // Continue DMA: the whole block is timed again from now.
    case 0xD4:
      if (sb.block_len != 0) {
        uint64_t now = pit_now_ticks();
        sb.playing = 1;
        sb.block_start_tick = now;
        sb.block_end_tick = now + rescale(sb.block_len, sb.rate, PIT_CLOCK_HZ);
        frame_event_scheduled(sb.block_end_tick);
      }
      break;
    // Speaker (the output amplifier) on and off, and its status.
    case 0xD1: sb.speaker_on = 1; break;
    case 0xD3: sb.speaker_on = 0; break;
    case 0xD8: sb_queue_byte(sb.speaker_on ? 0xFF : 0x00); break;
    // Exit auto-initialise: the running block ends normally and no next one follows.
    case 0xDA: sb.auto_init = 0; break;
    // Identification: the inverted parameter.
    case 0xE0: sb_queue_byte(uint8_t(~p0)); break;
    // DSP version 2.01.
    case 0xE1:
      sb_queue_byte(0x02);
      sb_queue_byte(0x01);
      break;
    // Interrupt request.
    case 0xF2:
      sb.irq_pending = 1;
      pic_raise_request(SB_IRQ);
      break;
    // 16h, 17h, 24h, 74h-77h (ADPCM output and recording, not emulated): the parameters
    // are taken and nothing happens. Unknown commands are ignored.
    default: break;
  }
}

static int sb_param_count(uint8_t command) {
  switch (command) {
    case 0x10:
    case 0x40:
    case 0xE0: return 1;
    case 0x14:
    case 0x16:
    case 0x17:
    case 0x24:
    case 0x48:
    case 0x74:
    case 0x75:
    case 0x76:
    case 0x77: return 2;
    default: return 0;
  }
}

static void sb_write_command_byte(uint8_t value) {
  if (sb.param_pos < sb.param_count) {
    sb.params[sb.param_pos] = value;
    sb.param_pos += 1;
    if (sb.param_pos == sb.param_count) {
      sb.param_count = 0;
      sb_dsp_execute();
    }
    return;
  }
  sb.command = value;
  sb.param_pos = 0;
  sb.param_count = sb_param_count(value);
  if (sb.param_count == 0) sb_dsp_execute();
}

uint8_t sb_port_in(uint16_t port) {
  switch (port) {
    case 0x22A: {  // read data
      if (sb.read_queue_len == 0) return 0xFF;
      uint8_t value = sb.read_queue[0];
      for (int32_t i = 1; i < sb.read_queue_len; ++i) sb.read_queue[i - 1] = sb.read_queue[i];
      sb.read_queue_len -= 1;
      return value;
    }
    case 0x22C: return 0x7F;  // write status: bit 7 clear, always ready
    case 0x22E:               // read status; the read acknowledges the 8-bit DMA interrupt
      if (sb.irq_pending) {
        sb.irq_pending = 0;
        pic_clear_request(SB_IRQ);
      }
      return sb.read_queue_len > 0 ? 0xFF : 0x7F;
    default: return 0xFF;  // 226h (reset) and the undecoded ports
  }
}

void sb_port_out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x226:  // reset: 1 arms, the following 0 resets the DSP
      if (value & 1) {
        sb.reset_armed = 1;
      } else if (sb.reset_armed) {
        sb.read_queue[0] = 0xAA;
        sb.read_queue_len = 1;
        sb.reset_armed = 0;
        sb.param_pos = 0;
        sb.param_count = 0;
        sb.playing = 0;
      }
      break;
    case 0x22C: sb_write_command_byte(value); break;  // write command/data
    default: break;                                   // read-only and undecoded ports
  }
}
