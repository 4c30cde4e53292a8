// Placeholder until this file's owner lands it.
#include "pc/dos/bios.h"
#include "pc/host_services.h"
#include "cpu/cpu.h"

void bios_stub_dispatch(int n) { bios_interrupt_services(n); }
void bios_interrupt_services(int) {}
void bios_video_services() {}
void fatal_error(const char* format, ...) { show_internal_error(format); }
