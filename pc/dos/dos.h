// DOS services (INT 21h): termination, printing, date and time, vectors and read-only
// files from the resource pack or the game folder.
//
//   dos.cpp        dos_services, the termination flag, the last printed message
//   dos_files.cpp  the 16 file slots, open/read/seek/close, host file access
//   host_files.cpp plain names and case-blind lookup in the game folder (host_files.h)
#pragma once

#include <cstdint>

void dos_services();
void dos_request_exit();
int dos_terminated();
// The return code of the ended program (AL of function 4Ch; 0 for function 00h).
uint8_t dos_return_code();
// A new boot: the program has not ended.
void dos_reset_program();
void dos_reset_handles();

extern char last_dos_message[256];

// ---- dos.cpp -------------------------------------------------------------------
extern uint32_t doslog_enabled;  // GK_DOSLOG: trace every INT 21h call and open

// DOS error codes, returned in AX with CF set.
constexpr uint16_t DOS_ERROR_INVALID_FUNCTION = 0x01;
constexpr uint16_t DOS_ERROR_FILE_NOT_FOUND = 0x02;
constexpr uint16_t DOS_ERROR_TOO_MANY_FILES = 0x04;
constexpr uint16_t DOS_ERROR_ACCESS_DENIED = 0x05;
constexpr uint16_t DOS_ERROR_INVALID_HANDLE = 0x06;
constexpr uint16_t DOS_ERROR_NO_MEMORY = 0x08;
constexpr uint16_t DOS_ERROR_SEEK = 0x19;

// ---- dos_files.cpp -------------------------------------------------------------
constexpr int DOS_FILE_SLOTS = 16;
constexpr uint16_t DOS_FIRST_FILE_HANDLE = 5;  // handles 5-20; 0-4 are the standard devices
constexpr uint16_t DOS_HANDLE_STDOUT = 1;
constexpr uint16_t DOS_HANDLE_STDERR = 2;

// Each returns 1 with the result in *result, or 0 with the DOS error code in *result:
// what AX receives. The name is the guest's text (a drive and folders may precede the
// file name; only the file name counts).
int dos_file_open(const char* name, uint16_t* result);
int dos_file_close(uint16_t handle, uint16_t* result);
// A write to a file handle: the files are read-only, so an open one refuses it (access
// denied) and any other is invalid.
int dos_file_write(uint16_t handle, uint16_t* result);
// Reads up to `count` bytes into guest memory from `linear` on (routed byte writes, no
// wrap at the end of the segment).
int dos_file_read(uint16_t handle, uint32_t linear, uint16_t count, uint16_t* result);
// origin 0 start, 1 current position, any other value the end; *position gets the new
// position (the low 32 bits of DX:AX).
int dos_file_seek(uint16_t handle, int origin, int32_t distance, uint32_t* position,
                  uint16_t* error);
