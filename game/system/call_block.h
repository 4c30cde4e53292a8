// The block of a lone near call, as the game's start-up and loop code is full of them:
// `call target` at `site`, returning to the instruction after it (a near CALL is 3 bytes).
#pragma once

#include <cstdint>

#include "cpu/block.h"

constexpr uint16_t NEAR_CALL_SIZE = 3;

template <uint16_t SITE, uint16_t TARGET>
int call_block(CpuState& s) {
  s.cycles += 1;
  call_near(s, TARGET, uint16_t(SITE + NEAR_CALL_SIZE));
  return 1;
}
