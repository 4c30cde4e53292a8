// VGA memory at A0000h-BFFFFh: the memory map window, chain-4, odd/even and planar
// addressing, the latches, read modes 0 and 1 and write modes 0-3.
//
// The planar paths are the hottest of the adapter (the game's blitters move video memory
// byte by byte through write modes 0 and 1), so the four planes are handled together as
// one 32-bit word: byte p of the word belongs to plane p.
#include "pc/ports.h"
#include "pc/vga/vga.h"

// Graphics controller register 6 bits 2-3 (memory map) -> window base and size.
static const uint32_t window_base[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
static const uint32_t window_size[4] = {0x20000, 0x10000, 0x8000, 0x8000};

// A 4-bit plane set -> FFh in byte p for every plane p in the set.
static const uint32_t plane_bytes[16] = {
    0x00000000, 0x000000FF, 0x0000FF00, 0x0000FFFF, 0x00FF0000, 0x00FF00FF, 0x00FFFF00, 0x00FFFFFF,
    0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF};

// Window offset of a linear address, or -1 when the address lies outside the window
// chosen by the memory map. Offsets are 16-bit: the 128 KB map 0 repeats after 64 KB.
static inline int32_t window_offset(uint32_t linear) {
  uint32_t map = (vga.gc[6] >> 2) & 3;
  uint32_t relative = linear - window_base[map];
  if (relative >= window_size[map]) return -1;
  return int32_t(relative & 0xFFFF);
}

static inline uint32_t latch_word() {
  return uint32_t(vga.latches[0]) | uint32_t(vga.latches[1]) << 8 | uint32_t(vga.latches[2]) << 16 |
         uint32_t(vga.latches[3]) << 24;
}

static uint8_t vga_device_read(uint32_t linear) {
  int32_t offset = window_offset(linear);
  if (offset < 0) return 0xFF;
  uint8_t memory_mode = vga.seq[4];  // sequencer 4: bit 2 sequential, bit 3 chain-4
  if ((memory_mode & 0x0C) == 0x04) {
    // Planar: every read loads all four latches.
    vga.latches[0] = vga.planes[0][offset];
    vga.latches[1] = vga.planes[1][offset];
    vga.latches[2] = vga.planes[2][offset];
    vga.latches[3] = vga.planes[3][offset];
    uint8_t mode = vga.gc[5];                                   // graphics 5: bit 3 read mode
    if ((mode & 0x08) == 0) return vga.latches[vga.gc[4] & 3];  // read map select
    // Read mode 1: a bit is set where every plane in the colour don't-care set (graphics
    // 7) matches the colour compare (graphics 2). Planes outside the set count as matching.
    uint32_t colour = plane_bytes[vga.gc[2] & 0x0F];
    uint32_t care = plane_bytes[vga.gc[7] & 0x0F];
    uint32_t match = ~(latch_word() ^ colour) | ~care;
    return uint8_t(match & match >> 8 & match >> 16 & match >> 24);
  }
  if (memory_mode & 0x08) {
    // Chain-4: the low two address bits choose the plane.
    return vga.planes[offset & 3][offset & ~3];
  }
  // Odd/even: the low address bit and read map select bit 1 choose the plane.
  return vga.planes[(vga.gc[4] & 2) | (offset & 1)][offset & ~1];
}

static void vga_device_write(uint32_t linear, uint8_t value) {
  int32_t offset = window_offset(linear);
  if (offset < 0) return;
  uint8_t map_mask = vga.seq[2];     // sequencer 2: planes written
  uint8_t memory_mode = vga.seq[4];  // sequencer 4: bit 2 sequential, bit 3 chain-4
  if ((memory_mode & 0x0C) != 0x04) {
    int plane = (memory_mode & 0x08) ? (offset & 3) : (offset & 1);
    int address = (memory_mode & 0x08) ? (offset & ~3) : (offset & ~1);
    if (map_mask & (1 << plane)) vga.planes[plane][address] = value;
    return;
  }

  uint32_t latch = latch_word();
  uint32_t result;
  uint8_t write_mode = vga.gc[5] & 3;  // graphics 5 bits 0-1
  if (write_mode == 1) {
    // Latch copy: the four latched bytes go back unchanged.
    result = latch;
  } else {
    uint8_t rotate = vga.gc[3] & 7;  // graphics 3 bits 0-2: rotate count
    uint8_t rotated = uint8_t(value >> rotate | value << (8 - rotate));
    uint32_t source;
    uint8_t bit_mask = vga.gc[8];  // graphics 8: bit mask
    if (write_mode == 0) {
      // Planes with set/reset enabled (graphics 1) take their set/reset bit (graphics 0).
      uint32_t enabled = plane_bytes[vga.gc[1] & 0x0F];
      source = (plane_bytes[vga.gc[0] & 0x0F] & enabled) | (rotated * 0x01010101u & ~enabled);
    } else if (write_mode == 2) {
      source = plane_bytes[value & 0x0F];  // bit p of the unrotated value fills plane p
    } else {
      source = plane_bytes[vga.gc[0] & 0x0F];  // set/reset, masked by the rotated value
      bit_mask = rotated & bit_mask;
    }
    switch ((vga.gc[3] >> 3) & 3) {  // graphics 3 bits 3-4: logical operation
      case 0: break;
      case 1: source &= latch; break;
      case 2: source |= latch; break;
      case 3: source ^= latch; break;
    }
    uint32_t mask = bit_mask * 0x01010101u;
    result = (source & mask) | (latch & ~mask);
  }
  if (map_mask & 1) vga.planes[0][offset] = uint8_t(result);
  if (map_mask & 2) vga.planes[1][offset] = uint8_t(result >> 8);
  if (map_mask & 4) vga.planes[2][offset] = uint8_t(result >> 16);
  if (map_mask & 8) vga.planes[3][offset] = uint8_t(result >> 24);
}

uint8_t vga_mem_read(uint32_t linear) {
  if (bus_observer == nullptr) return vga_device_read(linear);
  uint8_t value = 0xFF;
  if (bus_observer->before != nullptr && bus_observer->before(BUS_VGA_READ, linear, &value)) {
    return value;
  }
  value = vga_device_read(linear);
  if (bus_observer->after != nullptr) bus_observer->after(BUS_VGA_READ, linear, value);
  return value;
}

void vga_mem_write(uint32_t linear, uint8_t value) {
  if (bus_observer == nullptr) return vga_device_write(linear, value);
  if (bus_observer->before != nullptr && bus_observer->before(BUS_VGA_WRITE, linear, &value)) {
    return;
  }
  vga_device_write(linear, value);
  if (bus_observer->after != nullptr) bus_observer->after(BUS_VGA_WRITE, linear, value);
}
