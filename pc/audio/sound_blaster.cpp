// Placeholder until this file's owner lands it.
#include "pc/audio/sound_blaster.h"

SoundBlasterState sb;
uint8_t sb_port_in(uint16_t) { return 0xFF; }
void sb_port_out(uint16_t, uint8_t) {}
void sb_reset() {}
uint64_t sb_next_block_end() { return ~uint64_t(0); }
void sb_dma_block_done() {}
void sb_start_dma_block(uint32_t, int) {}
void sb_dsp_execute() {}
