// Placeholder until this file's owner lands it.
#include "pc/ports.h"

uint32_t portlog_enabled = 0;
uint8_t io_port_in(uint16_t) { return 0xFF; }
void io_port_out(uint16_t, uint8_t) {}
