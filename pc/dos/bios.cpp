// BIOS services. The emulated PC has no BIOS code: every interrupt vector points to a stub
// F1h n CFh 90h in the ROM area, the interpreter hands n to bios_stub_dispatch, and the
// service below works on the processor state and guest memory before the stub's IRET.
#include "pc/dos/bios.h"

#include <cstdarg>
#include <cstdio>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/dos/dos.h"
#include "pc/error_stream.h"
#include "pc/host_services.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/vga/vga.h"

// BIOS data area (segment 0040h), linear addresses.
constexpr uint32_t BDA_EQUIPMENT = 0x410;   // word: equipment list
constexpr uint32_t BDA_VIDEO_MODE = 0x449;  // byte: current video mode
constexpr uint32_t BDA_TICK_COUNT = 0x46C;  // dword: timer ticks since boot

// The DAC holds 256 entries; block transfers never go beyond one pass over it.
constexpr uint32_t DAC_ENTRIES = 256;

constexpr uint8_t OPCODE_INT = 0xCD;  // INT n

uint16_t service_frame_word(int index) {
  return mem_read_word(cpu.ss, uint16_t(cpu.sp + 2 * index));
}

void service_set_frame_flag(uint16_t flag, int set) {
  uint16_t offset = uint16_t(cpu.sp + 4);
  uint16_t flags = mem_read_word(cpu.ss, offset);
  flags = set ? uint16_t(flags | flag) : uint16_t(flags & ~flag);
  mem_write_word(cpu.ss, offset, flags);
}

int service_caller(int n, uint16_t* cs, uint16_t* ip) {
  const InterruptEntry& entry = last_interrupt_entry;
  if (entry.vector != n || entry.ss != cpu.ss || cpu.sp > entry.sp) return 0;
  *cs = entry.cs;
  *ip = entry.ip;
  return 1;
}

void service_call_site(int n, uint16_t* cs, uint16_t* ip) {
  if (!service_caller(n, cs, ip)) {
    *cs = cpu.insn_cs;
    *ip = cpu.insn_ip;
    return;
  }
  uint16_t before = uint16_t(*ip - 2);
  if (mem_read_byte(*cs, before) == OPCODE_INT && mem_read_byte(*cs, uint16_t(*ip - 1)) == n) {
    *ip = before;
  }
}

void fatal_error(const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  error_stream_finish();  // what the program wrote comes before the message
  show_internal_error(message);
}

// Interrupts 00h and 06h: the processor's own faults, with the faulting instruction as
// the return address. Reached without the fault (the program jumped into the ROM area or
// starts there) the processor is executing the stub's bytes, which are no instruction.
[[noreturn]] static void processor_fault(int n, const char* format) {
  uint16_t cs = 0, ip = 0;
  if (service_caller(n, &cs, &ip)) fatal_error(format, cs, ip);
  fatal_error("Invalid opcode at %04X:%04X", cpu.insn_cs, cpu.insn_ip);
}

static uint8_t to_bcd(int value) {
  value %= 100;
  return uint8_t(((value / 10) << 4) | (value % 10));
}

static uint8_t al() { return uint8_t(cpu.ax); }
static uint8_t ah() { return uint8_t(cpu.ax >> 8); }
static void set_ah(uint8_t value) { cpu.ax = uint16_t((cpu.ax & 0x00FF) | (value << 8)); }
static void set_al(uint8_t value) { cpu.ax = uint16_t((cpu.ax & 0xFF00) | value); }

void bios_stub_dispatch(int n) {
  switch (n) {
    case 0x08: {  // IRQ 0, timer: count the tick (no midnight wrap, no INT 1Ch)
      uint32_t ticks = 0;
      for (int i = 0; i < 4; ++i) ticks |= uint32_t(guest_memory[BDA_TICK_COUNT + i]) << (8 * i);
      ticks += 1;
      for (int i = 0; i < 4; ++i) guest_memory[BDA_TICK_COUNT + i] = uint8_t(ticks >> (8 * i));
      pic_nonspecific_eoi();
      break;
    }
    case 0x09:  // IRQ 1, keyboard: the byte in port 60h is dropped, there is no key buffer
      keyboard.output_full = 0;
      pic_nonspecific_eoi();
      break;
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x0F: pic_nonspecific_eoi(); break;
    default: bios_interrupt_services(n); break;
  }
}

// INT 1Ah: tick count and the host's local clock in packed BCD.
static void bios_clock_services() {
  HostLocalTime now;
  switch (ah()) {
    case 0x00:  // read tick count; AL = 0: midnight never passed
      cpu.cx = mem_read_word_linear(BDA_TICK_COUNT + 2);
      cpu.dx = mem_read_word_linear(BDA_TICK_COUNT);
      set_al(0);
      break;
    case 0x02:  // real-time clock time
      host_local_time(&now);
      cpu.cx = uint16_t((to_bcd(now.hour) << 8) | to_bcd(now.minute));
      cpu.dx = uint16_t(to_bcd(now.second) << 8);
      service_set_frame_flag(FLAG_CF, 0);
      break;
    case 0x04:  // real-time clock date
      host_local_time(&now);
      cpu.cx = uint16_t((to_bcd(now.year / 100) << 8) | to_bcd(now.year));
      cpu.dx = uint16_t((to_bcd(now.month) << 8) | to_bcd(now.day));
      service_set_frame_flag(FLAG_CF, 0);
      break;
    default: break;
  }
}

void bios_interrupt_services(int n) {
  switch (n) {
    case 0x00: processor_fault(n, "Divide error at %04X:%04X");
    case 0x06: processor_fault(n, "Invalid opcode at %04X:%04X");
    case 0x10: bios_video_services(); break;
    case 0x11:  // equipment list
      cpu.ax = mem_read_word_linear(BDA_EQUIPMENT);
      break;
    case 0x12:  // conventional memory size in KB
      cpu.ax = 0x0280;
      break;
    case 0x15:  // system services: none supported
      set_ah(0x86);
      service_set_frame_flag(FLAG_CF, 1);
      break;
    case 0x16:  // keyboard services: no key is ever available or waited for
      if (ah() == 0x01 || ah() == 0x11) {
        service_set_frame_flag(FLAG_ZF, 1);
      } else {
        cpu.ax = 0x0000;
      }
      break;
    case 0x1A: bios_clock_services(); break;
    case 0x20:  // program terminate
      dos_request_exit();
      break;
    case 0x21: dos_services(); break;
    case 0x2F:  // multiplex: AX comes back unchanged, so AL = 00h for "no XMS driver"
      break;
    case 0x33:  // no mouse driver
      cpu.ax = 0x0000;
      break;
    case 0x67:  // no expanded memory manager
      set_ah(0x80);
      break;
    case 0x01:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x1B:
    case 0x1C:
    case 0x23:
    case 0x24:
    case 0x28: break;
    default:
      error_stream_diagnostic(DIAGNOSTIC_INTERRUPT, n, "int %02xh ax=%04x not handled\n", n,
                              cpu.ax);
      break;
  }
}

// INT 10h AH = 10h: palette registers through the attribute controller, DAC entries
// through ports 3C7h-3C9h. Ports go straight to the VGA, in the order a BIOS uses them.
static void bios_palette_services() {
  uint8_t bl = uint8_t(cpu.bx), bh = uint8_t(cpu.bx >> 8);
  switch (al()) {
    case 0x00:             // set one palette register
      vga_port_in(0x3DA);  // input status 1: resets the attribute flip-flop
      vga_port_out(0x3C0, bl & 0x1F);
      vga_port_out(0x3C0, bh);
      vga_port_out(0x3C0, 0x20);  // palette address source on: picture visible again
      break;
    case 0x01:  // set the border (overscan register 11h)
      vga_port_in(0x3DA);
      vga_port_out(0x3C0, 0x11);
      vga_port_out(0x3C0, bh);
      vga_port_out(0x3C0, 0x20);
      break;
    case 0x02:  // 16 palette registers and the border from ES:DX, 17 bytes
      vga_port_in(0x3DA);
      for (int i = 0; i < 16; ++i) {
        vga_port_out(0x3C0, uint8_t(i));
        vga_port_out(0x3C0, mem_read_byte(cpu.es, uint16_t(cpu.dx + i)));
      }
      vga_port_out(0x3C0, 0x11);
      vga_port_out(0x3C0, mem_read_byte(cpu.es, uint16_t(cpu.dx + 16)));
      vga_port_out(0x3C0, 0x20);
      break;
    case 0x10:  // set one DAC entry: DH red, CH green, CL blue
      vga_port_out(0x3C8, bl);
      vga_port_out(0x3C9, uint8_t(cpu.dx >> 8));
      vga_port_out(0x3C9, uint8_t(cpu.cx >> 8));
      vga_port_out(0x3C9, uint8_t(cpu.cx));
      break;
    case 0x12: {  // set CX DAC entries from BX on, 3 bytes each from ES:DX
      uint32_t bytes = 3 * (cpu.cx < DAC_ENTRIES ? cpu.cx : DAC_ENTRIES);
      vga_port_out(0x3C8, bl);
      for (uint32_t i = 0; i < bytes; ++i) {
        vga_port_out(0x3C9, mem_read_byte(cpu.es, uint16_t(cpu.dx + i)));
      }
      break;
    }
    case 0x15:  // read one DAC entry
      vga_port_out(0x3C7, bl);
      cpu.dx = uint16_t((cpu.dx & 0x00FF) | (vga_port_in(0x3C9) << 8));
      cpu.cx = uint16_t((cpu.cx & 0x00FF) | (vga_port_in(0x3C9) << 8));
      cpu.cx = uint16_t((cpu.cx & 0xFF00) | vga_port_in(0x3C9));
      break;
    case 0x17: {  // read CX DAC entries from BX on into ES:DX
      uint32_t bytes = 3 * (cpu.cx < DAC_ENTRIES ? cpu.cx : DAC_ENTRIES);
      vga_port_out(0x3C7, bl);
      for (uint32_t i = 0; i < bytes; ++i) {
        mem_write_byte(cpu.es, uint16_t(cpu.dx + i), vga_port_in(0x3C9));
      }
      break;
    }
    default: break;
  }
}

void bios_video_services() {
  switch (ah()) {
    case 0x00:  // set mode; bit 7 (keep memory) is not emulated
      vga_set_mode(al() & 0x7F);
      mem_write_byte_linear(BDA_VIDEO_MODE, al() & 0x7F);
      break;
    case 0x03:  // cursor shape and position
      cpu.cx = 0x0000;
      cpu.dx = 0x0000;
      break;
    case 0x08:  // character and attribute at the cursor: a space, light grey
      cpu.ax = 0x0720;
      break;
    case 0x0F:  // current mode, 80 columns, page 0
      cpu.ax = uint16_t(0x5000 | mem_read_byte_linear(BDA_VIDEO_MODE));
      cpu.bx &= 0x00FF;
      break;
    case 0x10: bios_palette_services(); break;
    case 0x12:  // alternate select, BL = 10h: EGA information (colour, 256 KB)
      if (uint8_t(cpu.bx) == 0x10) {
        cpu.bx = 0x0003;
        cpu.cx = 0x0009;
      }
      break;
    case 0x1A:  // display combination: VGA with analog colour display
      if (al() == 0x00) {
        cpu.ax = 0x001A;
        cpu.bx = 0x0008;
      }
      break;
    default: break;
  }
}
