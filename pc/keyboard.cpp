// The keyboard controller (8042) as far as the game sees it: set-1 scan codes from the
// host wait in a 64-slot ring and reach port 60h one byte per IRQ 1. The next byte comes
// KBD_NEXT_BYTE_DELAY ticks after the previous interrupt was acknowledged, so even a
// handler that reads port 60h slowly sees every byte. Controller and keyboard commands
// (ports 60h and 64h written), typematic repeat and LEDs are not emulated.
#include "pc/keyboard.h"

#include "pc/clock.h"
#include "pc/ports.h"

KeyboardQueue keyboard;

static constexpr int32_t QUEUE_SLOTS = 64;

static bool queue_empty() { return keyboard.read_index == keyboard.write_index; }

void kbd_enqueue_scancode(uint8_t code, int pressed, int extended) {
  int32_t w = keyboard.write_index;
  // One slot always stays free; an event that does not fit is dropped whole, so the
  // game never sees an E0h prefix without its code.
  if ((w + 1) % QUEUE_SLOTS == keyboard.read_index) return;
  if (extended && (w + 2) % QUEUE_SLOTS == keyboard.read_index) return;
  if (extended) {
    keyboard.queue[w] = 0xE0;
    w = (w + 1) % QUEUE_SLOTS;
  }
  keyboard.queue[w] = pressed ? code : uint8_t(code | 0x80);
  keyboard.write_index = (w + 1) % QUEUE_SLOTS;
  // An idle controller sends at once (at the first pass of the next frame).
  if (keyboard.next_kbd_tick == NO_EVENT && keyboard.output_full == 0) {
    keyboard.next_kbd_tick = pit_now_ticks();
    frame_event_scheduled(keyboard.next_kbd_tick);
  }
}

void kbd_deliver_next() {
  keyboard.next_kbd_tick = NO_EVENT;
  // A byte that finds the output buffer full waits for the acknowledge.
  if (keyboard.output_full || queue_empty()) return;
  keyboard.data_byte = keyboard.queue[keyboard.read_index];
  keyboard.read_index = (keyboard.read_index + 1) % QUEUE_SLOTS;
  keyboard.output_full = 1;
  pic_raise_request(1);
}

void kbd_schedule_next() {
  keyboard.output_full = 0;
  if (!queue_empty()) {
    keyboard.next_kbd_tick = pit_now_ticks() + KBD_NEXT_BYTE_DELAY;
    frame_event_scheduled(keyboard.next_kbd_tick);
  }
}

uint8_t kbd_port_in(uint16_t port) {
  // Port 64h status: bit 0 output buffer full, bit 2 system flag (self-test passed),
  // bit 4 keyboard not inhibited.
  if (port == 0x64) return keyboard.output_full ? 0x15 : 0x14;
  // Port 60h data: the last byte delivered; reading does not empty the buffer.
  return keyboard.data_byte;
}

void kbd_boot_reset() {
  keyboard.read_index = 0;
  keyboard.write_index = 0;
  keyboard.data_byte = 0;
  keyboard.output_full = 0;
  keyboard.next_kbd_tick = NO_EVENT;
}
