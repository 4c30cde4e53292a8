// BIOS services behind the ROM stubs F1h n CFh 90h at F000:(4n).
//
//   bios.cpp  bios_stub_dispatch, bios_interrupt_services, bios_video_services, fatal_error,
//             the interrupt-frame flag helpers shared with the DOS services
#pragma once

#include <cstdint>

void bios_stub_dispatch(int n);
void bios_interrupt_services(int n);
void bios_video_services();
// Formats the message and hands it to the host, which shows it and exits with code 3.
[[noreturn]] void fatal_error(const char* format, ...);

// The frame the interrupt pushed lies at SS:SP while a service runs: IP, CS, FLAGS.
// Services report CF and ZF by rewriting the FLAGS word there; the stub's IRET loads it.
uint16_t service_frame_word(int index);  // 0 IP, 1 CS, 2 FLAGS
void service_set_frame_flag(uint16_t flag, int set);
