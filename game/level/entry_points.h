// Entry IPs of the game's level and player routines (code segment 0130h). Callers in every
// subsystem reach them by these names.
#pragma once

#include <cstdint>

constexpr uint16_t ADD_LIFE = 0x65D6;
