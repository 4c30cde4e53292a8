// The port bus: every IN and OUT of the processor, interpreted or translated, reaches the
// device that owns the port here. The address ranges are decided first (VGA, Sound
// Blaster, DMA controller), single ports after them.
#include "pc/ports.h"

#include <cstdio>

#include "cpu/cpu.h"
#include "pc/audio/sound_blaster.h"
#include "pc/error_stream.h"
#include "pc/keyboard.h"
#include "pc/vga/vga.h"

uint32_t portlog_enabled = 0;
BusObserver* bus_observer = nullptr;

static bool is_dma_port(uint16_t port) { return port < 0x20 || (port >= 0x80 && port <= 0x8F); }

static uint8_t device_port_in(uint16_t port) {
  if (port >= 0x3B0 && port <= 0x3DF) return vga_port_in(port);
  if (port >= 0x210 && port <= 0x26F) return sb_port_in(port);
  if (is_dma_port(port)) return dma_port_in(port);
  switch (port) {
    case 0x20:  // PIC command: IRR or ISR (OCW3 chooses)
    case 0x21:  // PIC interrupt mask register
      return pic_port_in(port);
    case 0x40:  // PIT channel 0 count
    case 0x41:  // PIT channel 1 count
    case 0x42:  // PIT channel 2 count
      return pit_port_in(port);
    case 0x60:  // keyboard controller data
    case 0x64:  // keyboard controller status
      return kbd_port_in(port);
    case 0x61: return port61_read();  // system control port B
    case 0x201: return 0xF0;          // game port: no joystick, axes low, buttons up
    case 0x388:                       // AdLib status: not emulated, no card
    case 0x389: return 0xFF;
    default: break;
  }
  if (portlog_enabled) error_stream_trace("in %04x at %04x:%04x\n", port, cpu.insn_cs, cpu.insn_ip);
  return 0xFF;
}

static void device_port_out(uint16_t port, uint8_t value) {
  if (port >= 0x3B0 && port <= 0x3DF) return vga_port_out(port, value);
  if (port >= 0x210 && port <= 0x26F) return sb_port_out(port, value);
  if (is_dma_port(port)) return dma_port_out(port, value);
  switch (port) {
    case 0x20:  // PIC ICW1 / OCW2 / OCW3
    case 0x21:  // PIC ICW2-4 / OCW1 (mask)
      return pic_port_out(port, value);
    case 0x40:  // PIT channel 0 load
    case 0x41:  // PIT channel 1 load
    case 0x42:  // PIT channel 2 load
    case 0x43:  // PIT control word
      return pit_port_out(port, value);
    case 0x61: return port61_write(value);  // system control port B: speaker gate and data
    case 0x60:   // keyboard controller data: commands to the keyboard not emulated
    case 0x64:   // keyboard controller commands: not emulated
    case 0x201:  // game port trigger: no joystick
    case 0x388:  // AdLib index: no card
    case 0x389:  // AdLib data: no card
    case 0x3F2:  // floppy controller digital output: no drive
      return;
    default: break;
  }
  if (portlog_enabled) {
    error_stream_trace("out %04x,%02x at %04x:%04x\n", port, value, cpu.insn_cs, cpu.insn_ip);
  }
}

uint8_t io_port_in(uint16_t port) {
  if (bus_observer == nullptr) return device_port_in(port);
  uint8_t value = 0xFF;
  if (bus_observer->before != nullptr && bus_observer->before(BUS_PORT_IN, port, &value)) {
    return value;
  }
  value = device_port_in(port);
  if (bus_observer->after != nullptr) bus_observer->after(BUS_PORT_IN, port, value);
  return value;
}

void io_port_out(uint16_t port, uint8_t value) {
  if (bus_observer == nullptr) return device_port_out(port, value);
  if (bus_observer->before != nullptr && bus_observer->before(BUS_PORT_OUT, port, &value)) return;
  device_port_out(port, value);
  if (bus_observer->after != nullptr) bus_observer->after(BUS_PORT_OUT, port, value);
}
