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

// The caller of the service for vector n: the return address the interrupt entry pushed,
// while the processor is still inside that interrupt (its stack at or below the frame: the
// stub was entered through the vector, or the program's own handler passed the interrupt
// on). 0 when the stub was reached otherwise (a jump or call into the ROM area, or the
// program's entry point there): it then has no caller.
int service_caller(int n, uint16_t* cs, uint16_t* ip);
// Where a not-handled line places the call: the caller's INT n instruction (CDh n just
// before the return address), else the return address; the stub itself without a caller.
void service_call_site(int n, uint16_t* cs, uint16_t* ip);
