// GuestMemory: 1 MB plus 64 KB of emulated memory, addressed as segment * 16 + offset
// without the 8086's 20-bit wrap (FFFF:0010 is linear 100000h).
//
//   000000h-09FFFFh  RAM
//   0A0000h-0BFFFFh  the VGA window: vga_mem_read / vga_mem_write
//   0C0000h-0FFFFFh  ROM area: reads the array (service stubs, model byte), drops writes
//   100000h-10FFFFh  RAM (the 64 KB above 1 MB)
//
// Linear addresses of 110000h and above (only linear operations and the DOS file read
// can form them) are folded to their low 20 bits.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

constexpr uint32_t GUEST_MEMORY_SIZE = 0x110000;
constexpr uint32_t VGA_WINDOW_START = 0xA0000;
constexpr uint32_t ROM_AREA_START = 0xC0000;
constexpr uint32_t ROM_AREA_END = 0x100000;

// The array itself. Boot fills it directly; everything else goes through the routing.
extern uint8_t guest_memory[GUEST_MEMORY_SIZE];

// Provided by the VGA emulation (pc/vga): linear address A0000h-BFFFFh.
uint8_t vga_mem_read(uint32_t linear);
void vga_mem_write(uint32_t linear, uint8_t value);
// Runs of byte accesses, the same as `count` calls of the two above in order, the i-th at
// linear + i x step, its byte to or from destination or source [i x the other step] (a
// source step of 0 writes the same byte every time). A repeated string instruction makes
// them: no register can change within the run, so the adapter decides once a run what the
// registers ask for.
void vga_mem_read_run(uint32_t linear, int32_t step, uint32_t count, uint8_t* destination,
                      int32_t destination_step);
void vga_mem_write_run(uint32_t linear, int32_t step, uint32_t count, const uint8_t* source,
                       int32_t source_step);

inline uint32_t mem_linear(uint16_t segment, uint16_t offset) {
  return (uint32_t(segment) << 4) + offset;
}

inline uint32_t mem_fold(uint32_t linear) {
  return linear >= GUEST_MEMORY_SIZE ? (linear & 0xFFFFF) : linear;
}

inline uint8_t mem_read_byte_linear(uint32_t linear) {
  linear = mem_fold(linear);
  if (linear - VGA_WINDOW_START < ROM_AREA_START - VGA_WINDOW_START) return vga_mem_read(linear);
  return guest_memory[linear];
}

inline void mem_write_byte_linear(uint32_t linear, uint8_t value) {
  linear = mem_fold(linear);
  if (linear - VGA_WINDOW_START < ROM_AREA_END - VGA_WINDOW_START) {
    if (linear < ROM_AREA_START) vga_mem_write(linear, value);
    return;  // ROM area: writes are dropped
  }
  guest_memory[linear] = value;
}

// The accesses by segment and offset take the common case, plain memory below the VGA
// window, inline with one comparison; everything else goes through the routing above, in
// the out-of-line forms of memory.cpp (which keeps the inline code small where it is used).
uint8_t mem_read_byte_routed(uint32_t linear);
void mem_write_byte_routed(uint32_t linear, uint8_t value);
uint16_t mem_read_word_routed(uint16_t segment, uint16_t offset);
void mem_write_word_routed(uint16_t segment, uint16_t offset, uint16_t value);

inline uint8_t mem_read_byte(uint16_t segment, uint16_t offset) {
  const uint32_t linear = mem_linear(segment, offset);
  if (linear < VGA_WINDOW_START) return guest_memory[linear];
  return mem_read_byte_routed(linear);
}

inline void mem_write_byte(uint16_t segment, uint16_t offset, uint8_t value) {
  const uint32_t linear = mem_linear(segment, offset);
  if (linear < VGA_WINDOW_START) {
    guest_memory[linear] = value;
    return;
  }
  mem_write_byte_routed(linear, value);
}

// The two array bytes at linear and linear + 1 as a little-endian word, in one host access
// where the host is little-endian.
inline uint16_t array_word(uint32_t linear) {
  if constexpr (std::endian::native == std::endian::little) {
    uint16_t value = 0;
    std::memcpy(&value, guest_memory + linear, 2);
    return value;
  } else {
    return uint16_t(guest_memory[linear] | (guest_memory[linear + 1] << 8));
  }
}

inline void set_array_word(uint32_t linear, uint16_t value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(guest_memory + linear, &value, 2);
  } else {
    guest_memory[linear] = uint8_t(value);
    guest_memory[linear + 1] = uint8_t(value >> 8);
  }
}

// Word accesses are two routed byte accesses, low byte first; the high byte's offset
// wraps within the segment. Both bytes in plain memory: the array word.
inline uint16_t mem_read_word(uint16_t segment, uint16_t offset) {
  const uint32_t linear = mem_linear(segment, offset);
  if (linear + 1 < VGA_WINDOW_START && offset != 0xFFFF) return array_word(linear);
  return mem_read_word_routed(segment, offset);
}

inline void mem_write_word(uint16_t segment, uint16_t offset, uint16_t value) {
  const uint32_t linear = mem_linear(segment, offset);
  if (linear + 1 < VGA_WINDOW_START && offset != 0xFFFF) {
    set_array_word(linear, value);
    return;
  }
  mem_write_word_routed(segment, offset, value);
}

// Bytes at linear and linear + 1, each routed (interrupt vectors, BIOS data words).
inline uint16_t mem_read_word_linear(uint32_t linear) {
  return uint16_t(mem_read_byte_linear(linear) | (mem_read_byte_linear(linear + 1) << 8));
}
