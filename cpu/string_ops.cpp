// Placeholder until this file's owner lands it.
#include "cpu/cpu.h"

void cpu_string_op(CpuState&, int, int, int) {}
