// Placeholder until this file's owner lands it.
#include "cpu/cpu.h"

void cpu_interpret_one(CpuState& s) { s.cycles += 1; }
