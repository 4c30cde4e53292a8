// Emulated time for the device tests: it is the processor's cycle counter, so a test moves
// it by setting that counter.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"
#include "pc/clock.h"

// Sets emulated time to exactly PIT tick t.
inline void set_now_ticks(uint64_t t) { cpu.cycles = ticks_to_cycles_ceil(t); }
