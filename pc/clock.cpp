// Placeholder until this file's owner lands it.
#include "pc/clock.h"

FrameClock frame_clock;
uint64_t cycles_to_ticks(uint64_t c) { return c / 24000000 * 1193182 + c % 24000000 * 1193182 / 24000000; }
uint64_t ticks_to_cycles_ceil(uint64_t t) { return t / 1193182 * 24000000 + (t % 1193182 * 24000000 + 1193181) / 1193182; }
uint64_t pit_now_ticks() { return cycles_to_ticks(cpu.cycles); }
uint64_t frame_start(uint64_t f) { return f * 1193182000 / 70086; }
void frame_clock_reset() { frame_clock = FrameClock{}; }
int run_frame() { return 0; }
void cpu_skip_to_target() {}
