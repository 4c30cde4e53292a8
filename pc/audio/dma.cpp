// Placeholder until this file's owner lands it.
#include "pc/audio/sound_blaster.h"

DmaChannel dma1;
uint8_t dma_port_in(uint16_t) { return 0xFF; }
void dma_port_out(uint16_t, uint8_t) {}
