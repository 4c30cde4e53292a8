// Shared set-up for the device tests: every device this area owns back to its power-on
// state, and emulated time moved by setting the processor's cycle counter.
#pragma once

#include <cstdint>

#include "cpu/cpu.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "tests/support/emulated_time.h"
#include "tools/headless_host/headless_host.h"

inline void devices_power_on() {
  headless_host_reset();
  cpu_reset(cpu);
  pic = PicState{};
  for (PitChannel& ch : pit) ch = PitChannel{};
  next_irq0_tick = NO_EVENT;
  port61_value = 0;
  speaker_gate = 0;
  speaker_divisor = 65536;
  portlog_enabled = 0;
  keyboard = KeyboardQueue{};
  frame_clock_reset();
}
