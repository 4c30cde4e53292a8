// The virtual clock and the frame scheduler.
//
// Emulated time is the processor's cycle counter (24 MHz). Devices read time in PIT
// ticks (1,193,182 Hz) through pit_now_ticks. One run_frame advances time by one VGA
// frame of 70.086 Hz and runs the processor in slices that end at the next device event.
//
//   clock.cpp  conversions, FrameClock, run_frame, cpu_skip_to_target
#pragma once

#include <cstdint>

#include "cpu/cpu.h"

constexpr uint64_t PIT_CLOCK_HZ = 1193182;
constexpr uint64_t FRAME_RATE_MILLIHZ = 70086;
constexpr uint32_t LINES_PER_FRAME = 449;
constexpr uint32_t RETRACE_START_LINE = 412;
constexpr uint32_t RETRACE_END_LINE = 414;
// An event that is not scheduled: compares greater than every real time.
constexpr uint64_t NO_EVENT = ~uint64_t(0);

struct FrameClock {
  uint64_t emulated_frame_count = 0;  // frames completed since boot
  uint64_t frame_start_tick = 0;      // start of the frame being run
  uint64_t retrace_start_tick = 0;    // vertical retrace window of the frame being run
  uint64_t retrace_end_tick = 0;
  uint32_t retrace_latched = 0;       // 1 once the start address was latched this frame
  uint64_t slice_target = 0;          // cycle count at which the current slice ends
  uint64_t pacing_base_us = 0;        // host clock at the pacing base
  uint64_t pacing_base_tick = 0;      // PIT tick that corresponds to pacing_base_us
  uint32_t frame_in_progress = 0;     // run_frame_until left the frame in its middle
};

extern FrameClock frame_clock;

// value x to_rate / from_rate: a count at one rate as a count at another (both rates in
// the same unit), truncated or rounded up. The value is split into whole units of
// from_rate and a remainder, so nothing overflows as long as from_rate x to_rate fits
// 64 bits. Inline, so that constant rates turn the divisions into multiplications.
constexpr uint64_t rescale(uint64_t value, uint64_t from_rate, uint64_t to_rate) {
  return value / from_rate * to_rate + value % from_rate * to_rate / from_rate;
}
constexpr uint64_t rescale_ceil(uint64_t value, uint64_t from_rate, uint64_t to_rate) {
  return value / from_rate * to_rate + (value % from_rate * to_rate + from_rate - 1) / from_rate;
}

uint64_t cycles_to_ticks(uint64_t c);
uint64_t ticks_to_cycles_ceil(uint64_t t);
// The current emulated time in PIT ticks.
uint64_t pit_now_ticks();
// First PIT tick of frame f.
uint64_t frame_start(uint64_t f);

// Resets the clock at boot: frame 0, pacing base at the host clock's now.
void frame_clock_reset();
// Sets frame_start_tick and the retrace window of frame f and clears retrace_latched
// (run_frame does this at the start of every frame).
void frame_clock_begin(uint64_t f);
// The end of the next processor slice in PIT ticks: the earliest of the frame end, the
// next timer interrupt, the next keyboard byte, the end of the Sound Blaster block and a
// retrace edge still ahead; at least now + 1.
uint64_t frame_slice_end_tick(uint64_t now, uint64_t frame_end);

// Runs one frame; 1 to go on, 0 when the DOS program has ended or the host asked to quit.
int run_frame();
// The same, but it leaves the frame in its middle (returning 2) after the slice in which
// *leave became non-zero; the next call goes on with the rest of that frame. A block that
// sets *leave also sets cpu.stop, so that the slice ends at once. (The game-routine test
// harness stops the emulated PC at a routine's return this way.)
int run_frame_until(const uint32_t* leave);

// The idle skip: raises cycles to the slice target so that a busy-wait ends the slice.
void cpu_skip_to_target();
// A device scheduled an event at PIT tick `tick` while a slice runs: when that is before
// the slice's end, the slice ends early (after the current instruction or block) so that
// the event is handled on time. Devices call it whenever they set an event time.
void frame_event_scheduled(uint64_t tick);
// Cycles added by the idle skip since boot (the headless driver's statistics).
extern uint64_t idle_skipped_cycles;
