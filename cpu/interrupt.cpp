// Placeholder until this file's owner lands it.
#include "cpu/cpu.h"

void cpu_interrupt(CpuState&, int) {}
