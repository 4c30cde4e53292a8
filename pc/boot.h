// Boot: GRKL.SQZ from the pack or the game folder, unpacked, loaded at segment 0110h and
// started with the devices reset.
//
//   boot.cpp
#pragma once

#include <cstddef>

// 1 on success; 0 with the message in `error` (truncated to `error_size`).
int boot_game(char* error, size_t error_size);
