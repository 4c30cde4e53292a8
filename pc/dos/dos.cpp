// INT 21h: the little of DOS the game uses. There is no memory arena (allocation always
// fails) and files are read-only (writes to file handles are dropped); handles 1 and 2
// go to the standard error stream.
#include "pc/dos/dos.h"

#include <cstdio>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/dos/bios.h"
#include "pc/error_stream.h"
#include "pc/host_services.h"

char last_dos_message[256];
uint32_t doslog_enabled = 0;
static int program_terminated = 0;
static uint8_t program_return_code = 0;

void dos_request_exit() {
  program_terminated = 1;
  cpu.stop = 1;           // ends the processor slice at once
  error_stream_finish();  // the program's last words go out now
}

int dos_terminated() { return program_terminated; }
uint8_t dos_return_code() { return program_return_code; }

void dos_reset_program() {
  program_terminated = 0;
  program_return_code = 0;
}

static uint8_t ah() { return uint8_t(cpu.ax >> 8); }
static uint8_t al() { return uint8_t(cpu.ax); }
static void set_al(uint8_t value) { cpu.ax = uint16_t((cpu.ax & 0xFF00) | value); }

static void set_carry(int carry) { service_set_frame_flag(FLAG_CF, carry); }

// AX := the result; CF reports success (clear) or failure (set).
static void finish(int ok, uint16_t result) {
  cpu.ax = result;
  set_carry(!ok);
}

// Function 09h: the '$'-terminated text at DS:DX, at most 255 bytes kept.
static void dos_print_string() {
  size_t length = 0;
  while (length < sizeof last_dos_message - 1) {
    uint8_t c = mem_read_byte(cpu.ds, uint16_t(cpu.dx + length));
    if (c == '$') break;
    last_dos_message[length++] = char(c);
  }
  last_dos_message[length] = 0;
  char line[sizeof last_dos_message + 8];
  int n = std::snprintf(line, sizeof line, "DOS: %s\n", last_dos_message);
  error_stream_output(line, size_t(n));
}

// Function 3Dh: the NUL-terminated name at DS:DX, at most 127 characters.
static void dos_open() {
  char name[128];
  size_t length = 0;
  while (length < sizeof name - 1) {
    uint8_t c = mem_read_byte(cpu.ds, uint16_t(cpu.dx + length));
    if (c == 0) break;
    name[length++] = char(c);
  }
  name[length] = 0;
  uint16_t result = 0;
  int ok = dos_file_open(name, &result);
  finish(ok, result);
}

// Function 40h: the standard output and error devices take the bytes (the error stream);
// the other standard devices drop them; files are read-only.
static void dos_write() {
  uint16_t result = cpu.cx;
  int ok = 1;
  if (cpu.bx == DOS_HANDLE_STDOUT || cpu.bx == DOS_HANDLE_STDERR) {
    // Only the bytes that fit the frame's share are fetched: a program that writes 64 KB
    // again and again costs no more than one that writes once.
    static char bytes[0x10000];
    size_t room = error_stream_output_room();
    size_t count = cpu.cx < room ? cpu.cx : room;
    for (size_t i = 0; i < count; ++i) bytes[i] = char(mem_read_byte(cpu.ds, uint16_t(cpu.dx + i)));
    error_stream_output(bytes, count);
    error_stream_output_left_out(cpu.cx - count);
  } else if (cpu.bx >= DOS_FIRST_FILE_HANDLE) {
    ok = dos_file_write(cpu.bx, &result);
  }
  finish(ok, result);
}

static void dos_seek() {
  int32_t distance = int32_t((uint32_t(cpu.cx) << 16) | cpu.dx);
  uint32_t position = 0;
  uint16_t error = 0;
  if (dos_file_seek(cpu.bx, al(), distance, &position, &error)) {
    cpu.dx = uint16_t(position >> 16);
    finish(1, uint16_t(position));
  } else {
    finish(0, error);
  }
}

void dos_services() {
  if (doslog_enabled) {
    error_stream_trace("int21 ax=%04x bx=%04x cx=%04x dx=%04x\n", cpu.ax, cpu.bx, cpu.cx, cpu.dx);
  }
  HostLocalTime now;
  uint16_t result = 0;
  int ok = 0;
  switch (ah()) {
    case 0x00:  // terminate
      program_return_code = 0;
      dos_request_exit();
      break;
    case 0x4C:  // terminate with the return code in AL
      program_return_code = al();
      dos_request_exit();
      break;
    case 0x09: dos_print_string(); break;
    case 0x0B:  // input status: no character waiting
      set_al(0x00);
      break;
    case 0x19:  // current drive: C:
      set_al(0x02);
      break;
    case 0x1A:  // set disk transfer address: no function here uses it
      break;
    case 0x25: {  // set interrupt vector AL to DS:DX
      uint32_t entry = 4u * al();
      mem_write_byte_linear(entry, uint8_t(cpu.dx));
      mem_write_byte_linear(entry + 1, uint8_t(cpu.dx >> 8));
      mem_write_byte_linear(entry + 2, uint8_t(cpu.ds));
      mem_write_byte_linear(entry + 3, uint8_t(cpu.ds >> 8));
      break;
    }
    case 0x2A:  // date
      host_local_time(&now);
      cpu.cx = uint16_t(now.year);
      cpu.dx = uint16_t((now.month << 8) | (now.day & 0xFF));
      set_al(uint8_t(now.day_of_week));
      break;
    case 0x2C:  // time
      host_local_time(&now);
      cpu.cx = uint16_t((now.hour << 8) | (now.minute & 0xFF));
      cpu.dx = uint16_t(now.second << 8);
      break;
    case 0x30:  // version 5.0
      cpu.ax = 0x0005;
      cpu.bx = 0x0000;
      cpu.cx = 0x0000;
      break;
    case 0x35: {  // get interrupt vector AL into ES:BX
      uint32_t entry = 4u * al();
      cpu.bx = mem_read_word_linear(entry);
      cpu.es = mem_read_word_linear(entry + 2);
      break;
    }
    case 0x3D:  // open; the access mode in AL is ignored: every file is read-only
      dos_open();
      break;
    case 0x3E:
      ok = dos_file_close(cpu.bx, &result);
      if (ok) {
        set_carry(0);
      } else {
        finish(0, result);
      }
      break;
    case 0x3F:
      ok = dos_file_read(cpu.bx, mem_linear(cpu.ds, cpu.dx), cpu.cx, &result);
      finish(ok, result);
      break;
    case 0x40: dos_write(); break;
    case 0x42: dos_seek(); break;
    case 0x44:  // device control: every handle is a character device
      cpu.dx = 0x0080;
      set_carry(0);
      break;
    case 0x48:  // allocate memory: there is no arena
      cpu.bx = 0x0000;
      finish(0, DOS_ERROR_NO_MEMORY);
      break;
    case 0x49:  // free memory
    case 0x4A:  // resize memory
      set_carry(0);
      break;
    default: {
      uint16_t cs = 0, ip = 0;
      service_call_site(0x21, &cs, &ip);
      error_stream_diagnostic(DIAGNOSTIC_DOS_FUNCTION, ah(),
                              "int 21h ah=%02x not handled (at %04x:%04x)\n", ah(), cs, ip);
      finish(0, DOS_ERROR_INVALID_FUNCTION);
      break;
    }
  }
}
