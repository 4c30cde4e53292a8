// Placeholder until this file's owner lands it.
#include "pc/ports.h"

PitChannel pit[3];
uint64_t next_irq0_tick = ~uint64_t(0);
uint8_t port61_value = 0;
uint32_t speaker_gate = 0;
uint32_t speaker_divisor = 65536;
void pit_load_counter(int, uint32_t) {}
uint16_t pit_read_count(int) { return 0; }
void speaker_set(int, uint32_t) {}
void ports_boot_reset() {}
