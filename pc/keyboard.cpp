// Placeholder until this file's owner lands it.
#include "pc/keyboard.h"

KeyboardQueue keyboard;
void kbd_enqueue_scancode(uint8_t, int, int) {}
void kbd_deliver_next() {}
void kbd_schedule_next() {}
uint8_t kbd_port_in(uint16_t) { return 0xFF; }
void kbd_boot_reset() {}
