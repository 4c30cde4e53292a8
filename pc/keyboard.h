// The keyboard controller: set-1 scan codes queued by the host, handed to the guest one
// byte per IRQ 1 through port 60h, each 600 PIT ticks after the previous acknowledge.
//
//   keyboard.cpp
#pragma once

#include <cstdint>

constexpr uint64_t KBD_NEXT_BYTE_DELAY = 600;  // PIT ticks

struct KeyboardQueue {
  uint8_t queue[64] = {};
  int32_t read_index = 0;
  int32_t write_index = 0;
  uint8_t data_byte = 0;         // what port 60h returns
  uint32_t output_full = 0;      // from a delivery until the interrupt is acknowledged
  uint64_t next_kbd_tick = ~uint64_t(0);
};

extern KeyboardQueue keyboard;

void kbd_enqueue_scancode(uint8_t code, int pressed, int extended);
void kbd_deliver_next();
void kbd_schedule_next();
uint8_t kbd_port_in(uint16_t port);  // 60h data, 64h status

// Empties the queue and the controller's timing for a new boot.
void kbd_boot_reset();
