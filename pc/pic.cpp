// The 8259 programmable interrupt controller, single (no cascade), as the PC wires it:
// vector base 8 (IRQ n is interrupt 8 + n), fixed priority with IRQ 0 highest, fully
// nested mode. Rotation commands, special mask mode, poll mode and level triggering are
// not emulated; the initialisation sequence is accepted and otherwise ignored.
#include "cpu/cpu.h"
#include "pc/keyboard.h"
#include "pc/ports.h"

PicState pic;

void pic_raise_request(int n) {
  pic.irr |= uint8_t(1 << n);
  cpu.irq_check = 1;
}

void pic_clear_request(int n) { pic.irr &= uint8_t(~(1 << n)); }

int pic_acknowledge_irq() {
  for (int n = 0; n < 8; n++) {
    uint8_t bit = uint8_t(1 << n);
    // An interrupt in service blocks itself and every lower priority.
    if (pic.isr & bit) return -1;
    if (pic.irr & ~pic.imr & bit) {
      pic.isr |= bit;
      pic.irr &= uint8_t(~bit);
      return 8 + n;
    }
  }
  return -1;
}

// Ends interrupt n. The keyboard controller only sends its next byte once IRQ 1 has been
// acknowledged.
static void pic_end_interrupt(int n) {
  pic.isr &= uint8_t(~(1 << n));
  if (n == 1) kbd_schedule_next();
  cpu.irq_check = 1;
}

// Ends the highest-priority interrupt in service.
void pic_nonspecific_eoi() {
  for (int n = 0; n < 8; n++) {
    if (pic.isr & (1 << n)) {
      pic_end_interrupt(n);
      return;
    }
  }
  cpu.irq_check = 1;
}

uint8_t pic_port_in(uint16_t port) {
  if (port == 0x21) return pic.imr;         // OCW1: interrupt mask register
  return pic.read_isr ? pic.isr : pic.irr;  // port 20h: the register OCW3 chose
}

void pic_port_out(uint16_t port, uint8_t value) {
  if (port == 0x21) {
    // ICW2, ICW3 and ICW4 follow ICW1 here; the PC's values are fixed, so exactly three
    // bytes are swallowed whatever ICW1 announced.
    if (pic.init_step != 0) {
      pic.init_step = uint8_t(pic.init_step == 3 ? 0 : pic.init_step + 1);
      return;
    }
    pic.imr = value;  // OCW1: interrupt mask
    cpu.irq_check = 1;
    return;
  }
  if (value & 0x10) {  // ICW1: start of initialisation
    pic.init_step = 1;
    pic.imr = 0;
    pic.isr = 0;
    return;
  }
  if ((value & 0x18) == 0x08) {  // OCW3: read register select
    pic.read_isr = (value & 3) == 3 ? 1 : 0;
    return;
  }
  if ((value & 0xE0) == 0x20) {  // OCW2: non-specific end of interrupt
    pic_nonspecific_eoi();
    return;
  }
  if ((value & 0xE0) == 0x60) {  // OCW2: specific end of interrupt for level value & 7
    pic_end_interrupt(value & 7);
    return;
  }
  // OCW2 rotation commands: not emulated.
}
