// The 8253 programmable interval timer (1,193,182 Hz input) and system control port 61h.
//
// Channel 0 drives IRQ 0, channel 1 (DRAM refresh on a real PC) only counts, channel 2
// feeds the speaker. Counts are computed from emulated time at the moment of a read; the
// frame scheduler raises IRQ 0 at next_irq0_tick. Gate inputs, BCD counting, the
// read-back command and the exact output waveforms of modes 1, 4 and 5 are not emulated.
#include "pc/clock.h"
#include "pc/ports.h"

PitChannel pit[3];
uint64_t next_irq0_tick = NO_EVENT;
uint8_t port61_value = 0;
uint32_t speaker_gate = 0;
uint32_t speaker_divisor = 65536;

void speaker_set(int gate, uint32_t divisor) {
  speaker_gate = gate ? 1 : 0;
  speaker_divisor = divisor == 0 ? 65536 : divisor;
}

void pit_load_counter(int channel, uint32_t value) {
  PitChannel& ch = pit[channel];
  uint64_t now = pit_now_ticks();
  ch.reload = value == 0 ? 65536 : value;
  ch.start_tick = now;
  if (channel == 0) {
    next_irq0_tick = now + ch.reload;
    frame_event_scheduled(next_irq0_tick);
  }
  if (channel == 2) speaker_set((port61_value & 3) == 3, value);
}

uint16_t pit_read_count(int channel) {
  const PitChannel& ch = pit[channel];
  // A channel that was never loaded has no count yet; it reads 0 (and nothing divides
  // by its missing reload).
  if (ch.reload == 0) return 0;
  uint64_t elapsed = pit_now_ticks() - ch.start_tick;
  if (ch.mode != 0) return uint16_t(ch.reload - elapsed % ch.reload);
  // Mode 0 counts down once, then wraps through FFFFh and goes on counting.
  if (elapsed < ch.reload) return uint16_t(ch.reload - elapsed);
  return uint16_t(ch.reload - elapsed + 0xFFFF);
}

uint8_t pit_port_in(uint16_t port) {
  PitChannel& ch = pit[port & 3];
  uint16_t count = ch.latched ? ch.latched_count : pit_read_count(port & 3);
  switch (ch.access_mode) {
    case 1:  // low byte only
      ch.latched = 0;
      return uint8_t(count);
    case 2:  // high byte only
      ch.latched = 0;
      return uint8_t(count >> 8);
    default:  // low then high; a latch stays until its high byte was read
      if (ch.read_flip_flop == 0) {
        ch.read_flip_flop = 1;
        return uint8_t(count);
      }
      ch.read_flip_flop = 0;
      ch.latched = 0;
      return uint8_t(count >> 8);
  }
}

void pit_port_out(uint16_t port, uint8_t value) {
  if (port == 0x43) {  // control word: channel (7-6), access (5-4), mode (3-1), BCD (0)
    int c = value >> 6;
    if (c == 3) return;  // read-back command: not emulated
    PitChannel& ch = pit[c];
    if ((value & 0x30) == 0) {  // counter latch command
      ch.latched_count = pit_read_count(c);
      ch.latched = 1;
      return;
    }
    // A control word neither reloads nor restarts the count and keeps a pending latch.
    ch.access_mode = uint8_t((value >> 4) & 3);
    uint8_t mode = uint8_t((value >> 1) & 7);
    ch.mode = mode >= 6 ? uint8_t(mode & 3) : mode;  // 6 and 7 are modes 2 and 3
    ch.write_flip_flop = 0;
    ch.read_flip_flop = 0;
    return;
  }
  int c = port & 3;
  PitChannel& ch = pit[c];
  switch (ch.access_mode) {
    case 1: pit_load_counter(c, value); return;                 // low byte only
    case 2: pit_load_counter(c, uint32_t(value) << 8); return;  // high byte only
    default:                                                    // low then high
      if (ch.write_flip_flop == 0) {
        ch.low_byte = value;
        ch.write_flip_flop = 1;
        return;
      }
      ch.write_flip_flop = 0;
      pit_load_counter(c, uint32_t(value) << 8 | ch.low_byte);
  }
}

// Port 61h read: bits 0-3 as written (0 timer 2 gate, 1 speaker data), bit 4 the DRAM
// refresh toggle (flips every 18 ticks, about 15 us), bit 5 timer channel 2's output.
// Bits 6-7 (parity and I/O channel check) read 0.
uint8_t port61_read() {
  uint64_t now = pit_now_ticks();
  uint8_t value = port61_value & 0x0F;
  if ((now / 18) & 1) value |= 0x10;
  const PitChannel& ch2 = pit[2];
  if (ch2.reload != 0 && (now - ch2.start_tick) % ch2.reload < ch2.reload / 2) value |= 0x20;
  return value;
}

// Port 61h write: bits 0 and 1 together let channel 2's square wave reach the speaker.
void port61_write(uint8_t value) {
  port61_value = value;
  speaker_set((value & 3) == 3, pit[2].reload & 0xFFFF);
}

// A new boot starts with a quiet interrupt controller and speaker: requests and
// in-service bits of the previous run would otherwise block or fire into the new
// program, and a half-sent initialisation would swallow its first mask writes. The mask
// stays as the previous program left it, like the rest of the chip's programming.
// Channels 1 and 2 keep their programming but count from the new clock's zero, as their
// old start times belong to the previous run's clock.
void ports_boot_reset() {
  pic.irr = 0;
  pic.isr = 0;
  pic.init_step = 0;
  pic.read_isr = 0;
  port61_value = 0;
  speaker_set(0, pit[2].reload & 0xFFFF);
  pit[1].start_tick = 0;
  pit[2].start_tick = 0;
}
