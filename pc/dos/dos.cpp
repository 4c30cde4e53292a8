// Placeholder until this file's owner lands it.
#include "pc/dos/dos.h"
#include "cpu/cpu.h"

char last_dos_message[256];
static int program_terminated = 0;
void dos_services() {}
void dos_request_exit() { program_terminated = 1; cpu.stop = 1; }
int dos_terminated() { return program_terminated; }
void dos_reset_handles() {}
