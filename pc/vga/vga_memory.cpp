// Placeholder until this file's owner lands it.
#include "pc/vga/vga.h"

uint8_t vga_mem_read(uint32_t) { return 0xFF; }
void vga_mem_write(uint32_t, uint8_t) {}
