// The game's usual way of keeping every register across a routine: the nine pushed on
// entry in the order AX, BX, CX, DX, DI, SI, DS, ES, BP and popped in reverse before the
// RET. The input reader, the tile routines, the sprite renderer and the sprite bank loader,
// among others, keep their callers' registers so.
#pragma once

#include "cpu/block.h"

// push ax / push bx / push cx / push dx / push di / push si / push ds / push es / push bp
inline void push_nine_bp_last(CpuState& s) {
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.di);
  push(s, s.si);
  push(s, s.ds);
  push(s, s.es);
  push(s, s.bp);
}

// pop bp / pop es / pop ds / pop si / pop di / pop dx / pop cx / pop bx / pop ax
inline void pop_nine_bp_last(CpuState& s) {
  s.bp = pop(s);
  s.es = pop(s);
  s.ds = pop(s);
  s.si = pop(s);
  s.di = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
}
