// VGA register file: the port interface at 3B0h-3DFh, the BIOS mode tables, mode set and
// reset, the default palette, the start-address latch and the input-status timing.
#include <cstring>

#include "pc/clock.h"
#include "pc/vga/vga.h"

VgaState vga;

// One BIOS parameter table: the registers a mode set loads, 64 bytes per mode.
struct VgaModeTable {
  uint8_t misc_output;
  uint8_t seq[5];    // sequencer 0-4
  uint8_t crtc[25];  // CRTC 00h-18h
  uint8_t gc[9];     // graphics controller 0-8
  uint8_t attr[21];  // attribute controller 00h-14h
  uint8_t unused[3];
};
static_assert(sizeof(VgaModeTable) == 64, "mode tables are 64 bytes");

// Mode 03h (80x25 text) is the default table: every mode without a table of its own, and
// the power-on state.
static const VgaModeTable mode_table_default = {
    0x67,
    {0x00, 0x00, 0x03, 0x00, 0x02},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
     0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00},
    {0, 0, 0}};

// Mode 0Dh: 320x200, 16 colours, planar, double-scanned 200 lines.
static const VgaModeTable mode_table_0d = {
    0x63,
    {0x03, 0x09, 0x0F, 0x00, 0x06},
    {0x2D, 0x27, 0x28, 0x90, 0x2B, 0x80, 0xBF, 0x1F, 0x00, 0xC0, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x14, 0x00, 0x96, 0xB9, 0xE3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10, 0x11, 0x12,
     0x13, 0x14, 0x15, 0x16, 0x17, 0x01, 0x00, 0x0F, 0x00, 0x00},
    {0, 0, 0}};

// Mode 12h: 640x480, 16 colours, planar.
static const VgaModeTable mode_table_12 = {
    0xE3,
    {0x03, 0x01, 0x0F, 0x00, 0x06},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0x0B, 0x3E, 0x00, 0x40, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0xEA, 0x8C, 0xDF, 0x28, 0x00, 0xE7, 0x04, 0xE3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
     0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x01, 0x00, 0x0F, 0x00, 0x00},
    {0, 0, 0}};

// Mode 13h: 320x200, 256 colours, chain-4, doubleword addressing.
static const VgaModeTable mode_table_13 = {
    0x63,
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
     0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00},
    {0, 0, 0}};

// ---- Input status 1 timing -------------------------------------------------------

void vga_update_status_timing() {
  uint64_t t = pit_now_ticks();
  uint64_t s = frame_clock.frame_start_tick;
  uint64_t e = frame_start(frame_clock.emulated_frame_count + 1);
  vga.in_vertical_retrace =
      (frame_clock.retrace_start_tick <= t && t < frame_clock.retrace_end_tick) ? 1 : 0;
  // One scan line in PIT ticks (37 at the emulated rate); the frame is 449 lines, of
  // which lines 0-399 are displayed and each line blanks during its last fifth.
  uint64_t line_ticks = e > s ? (e - s) / LINES_PER_FRAME : 0;
  uint64_t r = t > s ? t - s : 0;
  uint32_t disabled = 0;
  if (r >= 400 * line_ticks) disabled = 1;  // vertical blanking
  if (line_ticks != 0 && (r % line_ticks) >= line_ticks * 4 / 5) disabled = 1;
  vga.display_disabled = disabled;
}

// Input status 1 (3BAh/3DAh). Reading it resets the attribute flip-flop. A game that polls
// it in a tight loop waiting for the retrace bit would burn host time: after more than
// IDLE_POLL_LIMIT reads without a change, the processor slice ends and emulated time
// jumps to the next scheduled event.
static uint8_t read_input_status() {
  uint32_t previous_retrace = vga.in_vertical_retrace;
  vga_update_status_timing();
  vga.attr_flip_flop = 0;
  uint8_t value = uint8_t((vga.display_disabled ? 0x01 : 0) | (vga.in_vertical_retrace ? 0x08 : 0));
  if (vga.in_vertical_retrace == previous_retrace) {
    vga.idle_poll_count += 1;
    if (vga.idle_poll_count > IDLE_POLL_LIMIT) {
      vga.idle_poll_count = 0;
      cpu_skip_to_target();
    }
  } else {
    vga.idle_poll_count = 0;
  }
  return value;
}

// ---- Ports -----------------------------------------------------------------------

uint8_t vga_port_in(uint16_t port) {
  switch (port) {
    case 0x3B4:
    case 0x3D4: return vga.crtc_index;  // CRTC index
    case 0x3B5:
    case 0x3D5: return vga.crtc[vga.crtc_index & 0x1F];  // CRTC data
    case 0x3BA:
    case 0x3DA: return read_input_status();              // input status 1
    case 0x3C0: return vga.attr_index;                   // attribute index
    case 0x3C1: return vga.attr[vga.attr_index & 0x1F];  // attribute data read
    case 0x3C2: return 0x10;                             // input status 0
    case 0x3C4: return vga.seq_index;                    // sequencer index
    case 0x3C5: return vga.seq[vga.seq_index & 7];       // sequencer data
    case 0x3C6: return vga.pel_mask;                     // DAC pixel mask
    case 0x3C7: return vga.dac_state;                    // DAC state
    case 0x3C8: return vga.dac_write_index;              // DAC write index
    case 0x3C9: {                                        // DAC data read
      uint8_t value = vga.dac[3 * vga.dac_read_index + vga.dac_read_component];
      if (++vga.dac_read_component >= 3) {
        vga.dac_read_component = 0;
        vga.dac_read_index++;  // wraps from 255 to 0
      }
      return value;
    }
    case 0x3CC: return vga.misc_output;              // miscellaneous output read
    case 0x3CE: return vga.gc_index;                 // graphics controller index
    case 0x3CF: return vga.gc[vga.gc_index & 0x0F];  // graphics controller data
    default: return 0xFF;  // not emulated (feature control, monochrome latches, ...)
  }
}

void vga_port_out(uint16_t port, uint8_t value) {
  vga.idle_poll_count = 0;
  switch (port) {
    case 0x3B4:
    case 0x3D4: vga.crtc_index = value; break;  // CRTC index
    case 0x3B5:
    case 0x3D5: vga.crtc[vga.crtc_index & 0x1F] = value; break;  // CRTC data
    case 0x3C0:  // attribute controller: index and data alternate on one port
      if (vga.attr_flip_flop == 0) {
        vga.attr_index = value;  // bit 5 (palette address source) kept, not acted on
        vga.attr_flip_flop = 1;
      } else {
        // Registers 15h-1Fh do not exist; their data writes are dropped.
        if ((vga.attr_index & 0x1F) < 0x15) vga.attr[vga.attr_index & 0x1F] = value;
        vga.attr_flip_flop = 0;
      }
      break;
    case 0x3C2: vga.misc_output = value; break;             // miscellaneous output
    case 0x3C4: vga.seq_index = value; break;               // sequencer index
    case 0x3C5: vga.seq[vga.seq_index & 7] = value; break;  // sequencer data
    case 0x3C6: vga.pel_mask = value; break;                // DAC pixel mask
    case 0x3C7:                                             // DAC read index
      vga.dac_read_index = value;
      vga.dac_read_component = 0;
      vga.dac_state = 0;
      break;
    case 0x3C8:  // DAC write index
      vga.dac_write_index = value;
      vga.dac_write_component = 0;
      vga.dac_state = 3;
      break;
    case 0x3C9:  // DAC data write, 6 bits
      vga.dac[3 * vga.dac_write_index + vga.dac_write_component] = value & 0x3F;
      if (++vga.dac_write_component >= 3) {
        vga.dac_write_component = 0;
        vga.dac_write_index++;  // wraps from 255 to 0
      }
      break;
    case 0x3CE: vga.gc_index = value; break;                 // graphics controller index
    case 0x3CF: vga.gc[vga.gc_index & 0x0F] = value; break;  // graphics controller data
    default: break;  // not emulated (3C1h and 3CCh are read-only, feature control, ...)
  }
}

// ---- Mode set --------------------------------------------------------------------

void vga_default_palette() {
  // The 64 colours of the EGA rule: bits 2/1/0 give 2/3 of red/green/blue, bits 5/4/3
  // the other 1/3.
  for (int n = 0; n < 64; n++) {
    vga.dac[3 * n + 0] = uint8_t(21 * (2 * ((n >> 2) & 1) + ((n >> 5) & 1)));
    vga.dac[3 * n + 1] = uint8_t(21 * (2 * ((n >> 1) & 1) + ((n >> 4) & 1)));
    vga.dac[3 * n + 2] = uint8_t(21 * (2 * ((n >> 0) & 1) + ((n >> 3) & 1)));
  }
}

static void load_mode_table(const VgaModeTable& table) {
  vga.misc_output = table.misc_output;
  std::memset(vga.seq, 0, sizeof vga.seq);
  std::memset(vga.gc, 0, sizeof vga.gc);
  std::memset(vga.crtc, 0, sizeof vga.crtc);
  std::memset(vga.attr, 0, sizeof vga.attr);
  std::memcpy(vga.seq, table.seq, sizeof table.seq);
  std::memcpy(vga.crtc, table.crtc, sizeof table.crtc);
  std::memcpy(vga.gc, table.gc, sizeof table.gc);
  std::memcpy(vga.attr, table.attr, sizeof table.attr);
  // Palette address source set (index 20h): the display reads the palette.
  vga.attr_index = 0x20;
  vga.attr_flip_flop = 0;
  std::memset(vga.planes, 0, sizeof vga.planes);
  vga.pel_mask = 0xFF;
  std::memset(vga.dac, 0, sizeof vga.dac);
  vga_default_palette();
  vga.start_address_latched = 0;
}

void vga_set_mode(int mode) {
  const VgaModeTable* table = &mode_table_default;
  if (mode == 0x0D) table = &mode_table_0d;
  if (mode == 0x12) table = &mode_table_12;
  if (mode == 0x13) table = &mode_table_13;
  load_mode_table(*table);
  if (mode == 0x13) {
    // Entries 16-31: a grey ramp 3, 7, 11, ... 63.
    for (int i = 0; i < 16; i++) {
      uint8_t level = uint8_t(4 * i + 3);
      vga.dac[3 * (16 + i) + 0] = level;
      vga.dac[3 * (16 + i) + 1] = level;
      vga.dac[3 * (16 + i) + 2] = level;
    }
  }
}

// Power-on state: besides the registers of the default mode, the latches, the DAC and index
// registers and the status timing (a restart must not inherit the previous run's count of
// status polls, which decides when the idle skip comes).
void vga_reset() {
  static const VgaState power_on;
  vga = power_on;
  load_mode_table(mode_table_default);
}

void vga_latch_start_address() {
  vga.start_address_latched = uint16_t(vga.crtc[0x0C] << 8 | vga.crtc[0x0D]);
}
