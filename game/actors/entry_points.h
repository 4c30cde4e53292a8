// Entry IPs of the game's enemy, item and boss routines (code segment 0130h). Callers in
// every subsystem reach them by these names.
#pragma once

#include <cstdint>

constexpr uint16_t SPAWN_SCORE_POPUP = 0x8875;
