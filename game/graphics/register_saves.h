// The register saves the graphics routines share: several of them keep every register by
// pushing the nine in one fixed order on entry and popping them in reverse before the RET.
#pragma once

#include "cpu/block.h"
#include "game/register_keep.h"  // the other usual order: DS, ES, BP pushed last

// push ax / push bx / push cx / push dx / push di / push si / push bp / push es / push ds
inline void push_nine(CpuState& s) {
  push(s, s.ax);
  push(s, s.bx);
  push(s, s.cx);
  push(s, s.dx);
  push(s, s.di);
  push(s, s.si);
  push(s, s.bp);
  push(s, s.es);
  push(s, s.ds);
}

// pop ds / pop es / pop bp / pop si / pop di / pop dx / pop cx / pop bx / pop ax
inline void pop_nine(CpuState& s) {
  s.ds = pop(s);
  s.es = pop(s);
  s.bp = pop(s);
  s.si = pop(s);
  s.di = pop(s);
  s.dx = pop(s);
  s.cx = pop(s);
  s.bx = pop(s);
  s.ax = pop(s);
}
