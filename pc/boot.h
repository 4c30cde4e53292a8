// Boot: GRKL.SQZ from the pack or the game folder, unpacked, loaded at segment 0110h and
// started with the devices reset.
//
//   boot.cpp
#pragma once

#include <cstddef>
#include <cstdint>

// 1 on success; 0 with the message in `error` (truncated to `error_size`).
int boot_game(char* error, size_t error_size);

// The checks of boot_game without the boot: 1 when GRKL.SQZ (from the pack or the game
// folder) unpacks to a program that would load; 0 with the message boot_game would give.
// Guest memory, the processor and the devices are not touched, so a running game goes on.
int boot_check_game_file(char* error, size_t error_size);

// Steps of boot_game after the file was read, for tests and the fuzz target:
// unpacks `data` (a GRKL.SQZ image), checks and loads the MZ program at segment 0110h.
// Guest memory and the processor are reset first; the devices are not touched.
int boot_load_sqz(const uint8_t* data, size_t size, char* error, size_t error_size);

