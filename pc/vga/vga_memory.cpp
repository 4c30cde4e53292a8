// VGA memory at A0000h-BFFFFh: the memory map window, chain-4, odd/even and planar
// addressing, the latches, read modes 0 and 1 and write modes 0-3.
//
// The planar paths are the hottest of the adapter (the game's blitters move video memory
// byte by byte through write modes 0 and 1), so the four planes are handled together as
// one 32-bit word: byte p of the word belongs to plane p.
#include <cstddef>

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

// What a planar read does, as the registers decide it: they cannot change within a run of
// accesses (no port access comes between), so a run decides it once.
struct PlanarRead {
  uint32_t compare = 0;   // graphics 5 bit 3: read mode 1, the colour compare
  uint32_t read_map = 0;  // graphics 4: read map select, the plane read mode 0 reads
};

static PlanarRead planar_read_setup() {
  PlanarRead r;
  r.compare = vga.gc[5] & 0x08;
  r.read_map = vga.gc[4] & 3;
  return r;
}

// Planar: every read loads all four latches.
static inline uint8_t planar_read(const PlanarRead& r, int32_t offset) {
  vga.latches[0] = vga.planes[0][offset];
  vga.latches[1] = vga.planes[1][offset];
  vga.latches[2] = vga.planes[2][offset];
  vga.latches[3] = vga.planes[3][offset];
  if (r.compare == 0) return vga.latches[r.read_map];
  // Read mode 1: a bit is set where every plane in the colour don't-care set (graphics
  // 7) matches the colour compare (graphics 2). Planes outside the set count as matching.
  uint32_t colour = plane_bytes[vga.gc[2] & 0x0F];
  uint32_t care = plane_bytes[vga.gc[7] & 0x0F];
  uint32_t match = ~(latch_word() ^ colour) | ~care;
  return uint8_t(match & match >> 8 & match >> 16 & match >> 24);
}

static inline int planar_memory() {
  return (vga.seq[4] & 0x0C) == 0x04;  // sequencer 4: bit 2 sequential, bit 3 chain-4
}

static uint8_t vga_device_read(uint32_t linear) {
  int32_t offset = window_offset(linear);
  if (offset < 0) return 0xFF;
  if (planar_memory()) return planar_read(planar_read_setup(), offset);
  if (vga.seq[4] & 0x08) {
    // Chain-4: the low two address bits choose the plane.
    return vga.planes[offset & 3][offset & ~3];
  }
  // Odd/even: the low address bit and read map select bit 1 choose the plane.
  return vga.planes[(vga.gc[4] & 2) | (offset & 1)][offset & ~1];
}

// The planes a planar write writes, its write mode and the latches, as the registers
// decide them (once for a run, like the read above; the latches do not change within a run
// of writes).
struct PlanarWrite {
  uint8_t map_mask = 0;    // sequencer 2: planes written
  uint8_t write_mode = 0;  // graphics 5 bits 0-1
  uint32_t latch = 0;
};

static PlanarWrite planar_write_setup() {
  PlanarWrite w;
  w.map_mask = vga.seq[2];
  w.write_mode = vga.gc[5] & 3;
  w.latch = latch_word();
  return w;
}

static inline void planar_write(const PlanarWrite& w, int32_t offset, uint8_t value) {
  uint32_t result;
  if (w.write_mode == 1) {
    // Latch copy: the four latched bytes go back unchanged.
    result = w.latch;
  } else {
    uint8_t rotate = vga.gc[3] & 7;  // graphics 3 bits 0-2: rotate count
    uint8_t rotated = uint8_t(value >> rotate | value << (8 - rotate));
    uint32_t source;
    uint8_t bit_mask = vga.gc[8];  // graphics 8: bit mask
    if (w.write_mode == 0) {
      // Planes with set/reset enabled (graphics 1) take their set/reset bit (graphics 0).
      uint32_t enabled = plane_bytes[vga.gc[1] & 0x0F];
      source = (plane_bytes[vga.gc[0] & 0x0F] & enabled) | (rotated * 0x01010101u & ~enabled);
    } else if (w.write_mode == 2) {
      source = plane_bytes[value & 0x0F];  // bit p of the unrotated value fills plane p
    } else {
      source = plane_bytes[vga.gc[0] & 0x0F];  // set/reset, masked by the rotated value
      bit_mask = rotated & bit_mask;
    }
    switch ((vga.gc[3] >> 3) & 3) {  // graphics 3 bits 3-4: logical operation
      case 0: break;
      case 1: source &= w.latch; break;
      case 2: source |= w.latch; break;
      case 3: source ^= w.latch; break;
    }
    uint32_t mask = bit_mask * 0x01010101u;
    result = (source & mask) | (w.latch & ~mask);
  }
  if (w.map_mask & 1) vga.planes[0][offset] = uint8_t(result);
  if (w.map_mask & 2) vga.planes[1][offset] = uint8_t(result >> 8);
  if (w.map_mask & 4) vga.planes[2][offset] = uint8_t(result >> 16);
  if (w.map_mask & 8) vga.planes[3][offset] = uint8_t(result >> 24);
}

static void vga_device_write(uint32_t linear, uint8_t value) {
  int32_t offset = window_offset(linear);
  if (offset < 0) return;
  if (planar_memory()) return planar_write(planar_write_setup(), offset, value);
  uint8_t map_mask = vga.seq[2];     // sequencer 2: planes written
  uint8_t memory_mode = vga.seq[4];
  int plane = (memory_mode & 0x08) ? (offset & 3) : (offset & 1);
  int address = (memory_mode & 0x08) ? (offset & ~3) : (offset & ~1);
  if (map_mask & (1 << plane)) vga.planes[plane][address] = value;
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

// The i-th address of a run.
static inline uint32_t run_address(uint32_t linear, int32_t step, uint32_t i) {
  return uint32_t(int64_t(linear) + int64_t(i) * step);
}

void vga_mem_read_run(uint32_t linear, int32_t step, uint32_t count, uint8_t* destination,
                      int32_t destination_step) {
  if (bus_observer != nullptr || !planar_memory()) {
    for (uint32_t i = 0; i < count; ++i) {
      destination[ptrdiff_t(i) * destination_step] = vga_mem_read(run_address(linear, step, i));
    }
    return;
  }
  const PlanarRead r = planar_read_setup();
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t offset = window_offset(run_address(linear, step, i));
    destination[ptrdiff_t(i) * destination_step] = offset < 0 ? 0xFF : planar_read(r, offset);
  }
}

void vga_mem_write_run(uint32_t linear, int32_t step, uint32_t count, const uint8_t* source,
                       int32_t source_step) {
  if (bus_observer != nullptr || !planar_memory()) {
    for (uint32_t i = 0; i < count; ++i) {
      vga_mem_write(run_address(linear, step, i), source[ptrdiff_t(i) * source_step]);
    }
    return;
  }
  const PlanarWrite w = planar_write_setup();
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t offset = window_offset(run_address(linear, step, i));
    if (offset >= 0) planar_write(w, offset, source[ptrdiff_t(i) * source_step]);
  }
}
