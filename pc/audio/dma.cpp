// The 8237 DMA controller, as far as channel 1 (the Sound Blaster's) needs it: ports
// 00h-1Fh and 80h-8Fh reach here.
//
// No byte is moved: the sample generator reads the samples from guest memory itself.
// The channel's current address and count are brought up to date at each block end
// (sound_blaster.cpp) and computed from emulated time when read during a block.
// Not emulated: channels 0, 2 and 3, the second controller, memory-to-memory transfers,
// the request and temporary registers, and the terminal-count bits clearing on a status
// read.
#include "pc/audio/sound_blaster.h"
#include "pc/clock.h"

DmaChannel dma1;

// Bytes of the running block played by now (0 when no block runs).
static uint32_t dma_bytes_played() {
  if (!sb.playing) return 0;
  uint64_t now = pit_now_ticks();
  if (now <= sb.block_start_tick) return 0;
  uint64_t n = sb_bytes_in_ticks(now - sb.block_start_tick);
  return n < sb.block_len ? uint32_t(n) : sb.block_len;
}

uint32_t dma_offset_after(uint32_t n) {
  uint32_t moved = uint32_t(uint16_t(dma1.current_address - dma1.base_address)) + n;
  uint32_t period = uint32_t(dma1.base_count) + 1;  // a count of FFFFh is 65536 bytes
  if (dma1.mode & 0x10) return moved % period;      // mode bit 4: auto-initialise
  return moved < period ? moved : period;
}

// The address and count registers share one byte pointer: low byte first, then high.
static uint8_t dma_flip_flop_byte(uint16_t word) {
  uint8_t value = dma1.flip_flop ? uint8_t(word >> 8) : uint8_t(word);
  dma1.flip_flop ^= 1;
  return value;
}

// A write lands in the same half of the base and the current register.
static uint16_t dma_with_byte(uint16_t word, uint8_t value) {
  return dma1.flip_flop ? uint16_t((word & 0x00FF) | (value << 8))
                        : uint16_t((word & 0xFF00) | value);
}

static void dma_flip_flop_store(uint16_t* base, uint16_t* current, uint8_t value) {
  *base = dma_with_byte(*base, value);
  *current = dma_with_byte(*current, value);
  dma1.flip_flop ^= 1;
}

uint8_t dma_port_in(uint16_t port) {
  switch (port) {
    case 0x02:  // channel 1 current address
      return dma_flip_flop_byte(uint16_t(dma1.current_address + dma_bytes_played()));
    case 0x03:  // channel 1 current count
      return dma_flip_flop_byte(uint16_t(dma1.current_count - dma_bytes_played()));
    case 0x08: return sb.playing ? 0x00 : 0x02;  // status: terminal count of channel 1
    default: return 0xFF;
  }
}

void dma_port_out(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x02:  // channel 1 base and current address
      dma_flip_flop_store(&dma1.base_address, &dma1.current_address, value);
      break;
    case 0x03:  // channel 1 base and current count
      dma_flip_flop_store(&dma1.base_count, &dma1.current_count, value);
      break;
    case 0x0A:  // single mask bit: bits 0-1 channel, bit 2 mask
      if ((value & 3) == 1) dma1.mask = (value >> 2) & 1;
      break;
    case 0x0B:  // mode: bits 0-1 channel; bit 4 auto-initialise is the one that matters here
      if ((value & 3) == 1) dma1.mode = value;
      break;
    case 0x0C: dma1.flip_flop = 0; break;  // clear byte pointer flip-flop
    case 0x0D:                             // master clear
      dma1.mask = 1;
      dma1.flip_flop = 0;
      break;
    case 0x0F: dma1.mask = (value >> 1) & 1; break;  // write all mask bits: bit 1 channel 1
    case 0x83: dma1.page = value; break;             // channel 1 page register (address bits 16-23)
    default: break;
  }
}
