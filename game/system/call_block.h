// The call shapes the game's start-up and loop code is made of: a lone near call, a call
// after DS is loaded with the data segment, and a file load that keeps DS and ES around
// the loader (which loads both itself).
#pragma once

#include <cstdint>

#include "cpu/block.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"

constexpr uint16_t NEAR_CALL_SIZE = 3;
// mov ax, 0B0Fh / mov ds, ax / call: 3 + 2 + 3 bytes.
constexpr uint16_t DATA_SEGMENT_CALL_SIZE = 8;

// call target (at `SITE`).
template <uint16_t SITE, uint16_t TARGET>
int call_block(CpuState& s) {
  s.cycles += 1;
  call_near(s, TARGET, uint16_t(SITE + NEAR_CALL_SIZE));
  return 1;
}

// mov ax, 0B0Fh / mov ds, ax / call target (from `START`).
template <uint16_t START, uint16_t TARGET>
int data_segment_call_block(CpuState& s) {
  s.cycles += 3;
  s.ax = DATA_SEGMENT;
  s.ds = s.ax;
  call_near(s, TARGET, uint16_t(START + DATA_SEGMENT_CALL_SIZE));
  return 1;
}

// push ds / push es / mov dx, name / call load_packed_file: 4 instructions.
inline void call_packed_file_loader(CpuState& s, uint16_t name, uint16_t return_ip) {
  push(s, s.ds);
  push(s, s.es);
  s.dx = name;
  call_near(s, LOAD_PACKED_FILE, return_ip);
}

// pop es / pop ds, after the loader: 2 instructions.
inline void restore_after_loader(CpuState& s) {
  s.es = pop(s);
  s.ds = pop(s);
}
