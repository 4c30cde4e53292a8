// The port bus and the devices that live directly on it: the 8259 interrupt controller,
// the 8253 timer and system control port 61h.
//
//   ports.cpp  io_port_in / io_port_out (routing, GK_PORTLOG, the bus observer)
//   pic.cpp    PicState
//   pit.cpp    PitChannel, port 61h, the speaker gate
#pragma once

#include <cstdint>

// ---- ports.cpp -----------------------------------------------------------------
uint8_t io_port_in(uint16_t port);
void io_port_out(uint16_t port, uint8_t value);

extern uint32_t portlog_enabled;  // GK_PORTLOG: trace unclaimed ports

// A watcher of the processor's device traffic, for the game-routine tests and the block
// checker: every port IN and OUT and every byte read or written in the VGA window
// (A0000h-BFFFFh, linear address). `before` may take an access over: it returns 1 and the
// device is not asked (an IN or read then yields *value; an OUT or write is dropped).
// Otherwise the device performs it and `after` sees the value read or written.
// No observer (the program's case) costs one test per access.
enum BusAccessKind : int { BUS_PORT_IN, BUS_PORT_OUT, BUS_VGA_READ, BUS_VGA_WRITE };
struct BusObserver {
  int (*before)(BusAccessKind kind, uint32_t address, uint8_t* value) = nullptr;
  void (*after)(BusAccessKind kind, uint32_t address, uint8_t value) = nullptr;
};
extern BusObserver* bus_observer;

// ---- pic.cpp -------------------------------------------------------------------
struct PicState {
  uint8_t irr = 0;         // interrupt request register
  uint8_t isr = 0;         // in-service register
  uint8_t imr = 0xB8;      // mask: IRQ 3, 4, 5, 7 masked
  uint8_t init_step = 0;   // bytes after ICW1 still to swallow (1-3), 0 normal
  uint32_t read_isr = 0;   // port 20h reads isr (1) or irr (0)
};

extern PicState pic;

void pic_raise_request(int n);
void pic_clear_request(int n);
// The vector (8 + n) of the highest-priority pending interrupt, or -1.
int pic_acknowledge_irq();
void pic_nonspecific_eoi();
// Ports 20h and 21h.
uint8_t pic_port_in(uint16_t port);
void pic_port_out(uint16_t port, uint8_t value);

// ---- pit.cpp -------------------------------------------------------------------
struct PitChannel {
  uint32_t reload = 0;        // 1-65536; 0 = never loaded
  uint8_t mode = 0;           // counting mode 0-5
  uint8_t access_mode = 0;    // 1 low, 2 high, 3 low then high
  uint8_t write_flip_flop = 0;
  uint8_t read_flip_flop = 0;
  uint8_t low_byte = 0;
  uint16_t latched_count = 0;
  uint32_t latched = 0;
  uint64_t start_tick = 0;    // PIT tick of the last load
};

extern PitChannel pit[3];
extern uint64_t next_irq0_tick;   // next timer interrupt, advanced by the frame scheduler
extern uint8_t port61_value;
extern uint32_t speaker_gate;     // read by the sample generator
extern uint32_t speaker_divisor;  // 1-65536

void pit_load_counter(int channel, uint32_t value);
uint16_t pit_read_count(int channel);
void speaker_set(int gate, uint32_t divisor);
// Ports 40h-42h (counts) and 43h (control word, writes only).
uint8_t pit_port_in(uint16_t port);
void pit_port_out(uint16_t port, uint8_t value);
// Port 61h.
uint8_t port61_read();
void port61_write(uint8_t value);

// What a new boot clears so that a restart starts with a quiet controller and speaker
// (requests and in-service bits, the speaker gate).
void ports_boot_reset();
