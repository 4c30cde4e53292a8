// Interrupt entry through the interrupt vector table at linear 0: software interrupts,
// processor exceptions and the hardware interrupts the run loop takes all come here.
#include "cpu/cpu.h"
#include "cpu/memory.h"

InterruptEntry last_interrupt_entry;

void cpu_interrupt(CpuState& s, int vector) {
  // The return address is whatever the caller left in ip.
  s.sp = uint16_t(s.sp - 2);
  mem_write_word(s.ss, s.sp, s.flags);
  s.sp = uint16_t(s.sp - 2);
  mem_write_word(s.ss, s.sp, s.cs);
  s.sp = uint16_t(s.sp - 2);
  mem_write_word(s.ss, s.sp, s.ip);
  last_interrupt_entry = InterruptEntry{vector & 0xFF, s.ss, s.sp, s.cs, s.ip};
  s.flags &= uint16_t(~(FLAG_IF | FLAG_TF));
  const uint32_t entry = uint32_t(vector & 0xFF) * 4;
  s.ip = mem_read_word_linear(entry);
  s.cs = mem_read_word_linear(entry + 2);
  s.halted = 0;  // a halted processor resumes in the handler
}
