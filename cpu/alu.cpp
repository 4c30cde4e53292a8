// Placeholder until this file's owner lands it.
#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/ports.h"
#include "pc/vga/vga.h"
#include "pc/dos/bios.h"

void cpu_set_szp_flags(CpuState&, uint32_t, int) {}
uint16_t cpu_alu(CpuState&, int, uint32_t a, uint32_t, int) { return uint16_t(a); }
int cpu_condition(const CpuState&, int) { return 0; }
uint16_t cpu_inc_dec_flags(CpuState&, uint32_t v, int, int) { return uint16_t(v); }
uint16_t cpu_shift_rotate(CpuState&, int, uint32_t v, uint32_t, int) { return uint16_t(v); }
int cpu_mul_div(CpuState&, int, uint32_t, int) { return 1; }
void cpu_daa_das(CpuState&, int) {}
void cpu_aaa_aas(CpuState&, int) {}
