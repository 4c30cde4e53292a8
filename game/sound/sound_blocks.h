// Steps the sound driver's routines share, as whole blocks: a port written with a value
// loaded into AL, and a lone RET.
#pragma once

#include <cstdint>

#include "cpu/block.h"

// mov al, value / out port, al
inline int out_al_block(CpuState& s, uint16_t port, uint8_t value, uint16_t next_ip) {
  s.cycles += 2;
  set_lo(s.ax, value);
  out8(port, lo(s.ax));
  s.ip = next_ip;
  return 1;
}

// ret
inline int ret_block(CpuState& s) {
  s.cycles += 1;
  ret_near(s);
  return 1;
}
