// BIOS services behind the ROM stubs F1h n CFh 90h at F000:(4n).
//
//   bios.cpp  bios_stub_dispatch, bios_interrupt_services, bios_video_services, fatal_error
#pragma once

void bios_stub_dispatch(int n);
void bios_interrupt_services(int n);
void bios_video_services();
// Formats the message and hands it to the host, which shows it and exits with code 3.
[[noreturn]] void fatal_error(const char* format, ...);
