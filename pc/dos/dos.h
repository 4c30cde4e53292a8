// DOS services (INT 21h): termination, printing, date and time, vectors and read-only
// files from the resource pack or the game folder.
//
//   dos.cpp        dos_services, the termination flag, the last printed message
//   dos_files.cpp  the 16 file slots, open/read/seek/close, host file access
#pragma once

#include <cstdint>

void dos_services();
void dos_request_exit();
int dos_terminated();
void dos_reset_handles();

extern char last_dos_message[256];
