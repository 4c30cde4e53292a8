// Placeholder until this file's owner lands it.
#include "pc/ports.h"

PicState pic;
void pic_raise_request(int) {}
void pic_clear_request(int) {}
int pic_acknowledge_irq() { return -1; }
void pic_nonspecific_eoi() {}
