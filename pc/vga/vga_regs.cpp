// Placeholder until this file's owner lands it.
#include "pc/vga/vga.h"

VgaState vga;
uint8_t vga_port_in(uint16_t) { return 0xFF; }
void vga_port_out(uint16_t, uint8_t) {}
void vga_reset() {}
void vga_set_mode(int) {}
void vga_default_palette() {}
void vga_latch_start_address() {}
void vga_update_status_timing() {}
