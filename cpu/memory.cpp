// GuestMemory: the array behind the routing of memory.h, and the routed accesses by
// segment and offset that memory.h keeps out of line.
#include "cpu/memory.h"

alignas(64) uint8_t guest_memory[GUEST_MEMORY_SIZE];

uint8_t mem_read_byte_routed(uint32_t linear) { return mem_read_byte_linear(linear); }

void mem_write_byte_routed(uint32_t linear, uint8_t value) { mem_write_byte_linear(linear, value); }

uint16_t mem_read_word_routed(uint16_t segment, uint16_t offset) {
  const uint8_t low = mem_read_byte_linear(mem_linear(segment, offset));
  const uint8_t high = mem_read_byte_linear(mem_linear(segment, uint16_t(offset + 1)));
  return uint16_t(low | (high << 8));
}

void mem_write_word_routed(uint16_t segment, uint16_t offset, uint16_t value) {
  mem_write_byte_linear(mem_linear(segment, offset), uint8_t(value));
  mem_write_byte_linear(mem_linear(segment, uint16_t(offset + 1)), uint8_t(value >> 8));
}
