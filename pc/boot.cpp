// Boot: GRKL.SQZ is read from the pack or the game folder, unpacked, checked as an MZ
// program, loaded at segment 0110h behind a program segment prefix at 0100h, and started
// with the little of a PC's memory the game relies on and the devices reset.
//
// The file comes from the user's disk, so every header field is checked before it is
// used: nothing is read outside the unpacked image, the module never reaches the service
// stubs in the ROM area, and relocations patch nothing but the module.
#include "pc/boot.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/audio/sound_blaster.h"
#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "pc/dos/host_files.h"
#include "pc/error_stream.h"
#include "pc/host_services.h"
#include "pc/keyboard.h"
#include "pc/pack.h"
#include "pc/ports.h"
#include "pc/sqz.h"
#include "pc/vga/vga.h"

constexpr const char* GAME_FILE_NAME = "GRKL.SQZ";
constexpr const char* MESSAGE_NOT_FOUND = "GRKL.SQZ was not found in\n%s";
constexpr const char* MESSAGE_NOT_A_FILE =
    "GRKL.SQZ in\n%s\nis a folder or a device, not the game file.";
constexpr const char* MESSAGE_UNREADABLE = "GRKL.SQZ in\n%s\ncannot be opened.";
constexpr const char* MESSAGE_DAMAGED = "GRKL.SQZ is damaged or not the expected version.";
// The program inside GRKL.SQZ is named by the file the user has: there is no GRKL.EXE.
constexpr const char* MESSAGE_TRUNCATED =
    "GRKL.SQZ is damaged: the program inside it is truncated.";

// No version of the game file comes near this; anything larger is not the game.
constexpr size_t MAX_GAME_FILE_SIZE = 16u << 20;

constexpr uint16_t PSP_SEGMENT = 0x0100;
constexpr uint16_t PROGRAM_LOAD_SEGMENT = 0x0110;
constexpr uint32_t LOAD_LINEAR = uint32_t(PROGRAM_LOAD_SEGMENT) << 4;
constexpr uint32_t STUB_LINEAR = 0xF0000;  // F000:0000, the service stubs
constexpr uint32_t MZ_MIN_SIZE = 64;


static int boot_fail(char* error, size_t error_size, const char* format, ...) {
  if (error_size > 0) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(error, error_size, format, args);
    va_end(args);
  }
  return 0;
}

static uint16_t image_word(const uint8_t* image, size_t offset) {
  return uint16_t(image[offset] | (image[offset + 1] << 8));
}

static void put_word(uint32_t linear, uint16_t value) {
  guest_memory[linear] = uint8_t(value);
  guest_memory[linear + 1] = uint8_t(value >> 8);
}

static void boot_clear_machine() {
  std::memset(guest_memory, 0, sizeof guest_memory);
  cpu_reset(cpu);
}

// Vector table, service stubs, BIOS data area and model byte, written straight into the
// array (the ROM area is read-only only for the processor).
static void boot_write_pc_memory() {
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t stub = STUB_LINEAR + 4 * n;
    guest_memory[stub + 0] = 0xF1;  // service trap
    guest_memory[stub + 1] = uint8_t(n);
    guest_memory[stub + 2] = 0xCF;  // IRET
    guest_memory[stub + 3] = 0x90;  // NOP
    put_word(4 * n, uint16_t(4 * n));
    put_word(4 * n + 2, 0xF000);
  }
  put_word(0x410, 0x0026);       // equipment list
  put_word(0x413, 0x0280);       // memory size: 640 KB
  guest_memory[0x449] = 0x03;    // video mode: 80 x 25 text
  guest_memory[0x44A] = 0x50;    // 80 text columns
  put_word(0x463, 0x03D4);       // CRT controller port (colour)
  guest_memory[0x484] = 0x18;    // text rows minus one
  guest_memory[0xFFFFE] = 0xFC;  // machine model: AT class
}

// A relocation entry (offset word, segment word relative to the load segment) as the
// linear address of the word it patches.
static uint32_t relocation_linear(const uint8_t* image, uint32_t entry) {
  return (image_word(image, entry + 2) + uint32_t(PROGRAM_LOAD_SEGMENT)) * 16 +
         image_word(image, entry);
}

// Where the parts of an MZ program lie in the unpacked file.
struct MzLayout {
  uint32_t header_bytes = 0;
  uint32_t module_size = 0;
  uint32_t relocation_table = 0;
  uint32_t relocation_count = 0;
};

// Checks the MZ program in `image` (the unpacked file) against what loading it needs;
// touches nothing.
static int boot_check_mz(const uint8_t* image, size_t image_size, MzLayout* layout, char* error,
                         size_t error_size) {
  uint32_t last_page_bytes = image_word(image, 0x02);
  uint32_t pages = image_word(image, 0x04);
  uint32_t relocation_count = image_word(image, 0x06);
  uint32_t header_bytes = uint32_t(image_word(image, 0x08)) * 16;
  uint32_t relocation_table = image_word(image, 0x18);
  if (last_page_bytes == 0) last_page_bytes = 512;
  if (pages == 0) return boot_fail(error, error_size, MESSAGE_DAMAGED);
  uint32_t program_size = (pages - 1) * 512 + last_page_bytes;
  if (program_size > image_size) return boot_fail(error, error_size, MESSAGE_TRUNCATED);
  if (header_bytes > program_size) return boot_fail(error, error_size, MESSAGE_DAMAGED);
  uint32_t module_size = program_size - header_bytes;
  if (LOAD_LINEAR + module_size > STUB_LINEAR) return boot_fail(error, error_size, MESSAGE_DAMAGED);
  if (relocation_table + 4 * relocation_count > program_size) {
    return boot_fail(error, error_size, MESSAGE_DAMAGED);
  }
  // Every relocated word lies inside the load module: a relocation patches the program,
  // never the memory around it (the vector table, the service stubs).
  for (uint32_t i = 0; i < relocation_count; ++i) {
    uint32_t linear = relocation_linear(image, relocation_table + 4 * i);
    if (linear < LOAD_LINEAR || linear + 2 > LOAD_LINEAR + module_size) {
      return boot_fail(error, error_size, MESSAGE_DAMAGED);
    }
  }
  layout->header_bytes = header_bytes;
  layout->module_size = module_size;
  layout->relocation_table = relocation_table;
  layout->relocation_count = relocation_count;
  return 1;
}

// The MZ program in `image` (the unpacked file) into guest memory at 0110h:0000h.
static int boot_load_mz(const uint8_t* image, size_t image_size, char* error, size_t error_size) {
  MzLayout layout;
  if (!boot_check_mz(image, image_size, &layout, error, error_size)) return 0;
  uint32_t header_bytes = layout.header_bytes;
  uint32_t module_size = layout.module_size;
  uint32_t relocation_table = layout.relocation_table;
  uint32_t relocation_count = layout.relocation_count;

  boot_write_pc_memory();
  std::memcpy(guest_memory + LOAD_LINEAR, image + header_bytes, module_size);
  for (uint32_t i = 0; i < relocation_count; ++i) {
    uint32_t linear = relocation_linear(image, relocation_table + 4 * i);
    uint16_t word = uint16_t(guest_memory[linear] | (guest_memory[linear + 1] << 8));
    put_word(linear, uint16_t(word + PROGRAM_LOAD_SEGMENT));
  }

  // Program segment prefix: INT 20h, the first segment beyond the program's memory, and
  // an empty command tail.
  uint32_t psp = uint32_t(PSP_SEGMENT) << 4;
  guest_memory[psp + 0x00] = 0xCD;
  guest_memory[psp + 0x01] = 0x20;
  put_word(psp + 0x02, 0xA000);
  guest_memory[psp + 0x80] = 0x00;
  guest_memory[psp + 0x81] = 0x0D;

  cpu.cs = uint16_t(image_word(image, 0x16) + PROGRAM_LOAD_SEGMENT);
  cpu.ip = image_word(image, 0x14);
  cpu.ss = uint16_t(image_word(image, 0x0E) + PROGRAM_LOAD_SEGMENT);
  cpu.sp = image_word(image, 0x10);
  cpu.ds = PSP_SEGMENT;
  cpu.es = PSP_SEGMENT;
  cpu.flags = FLAG_IF | FLAG_RESERVED1;
  return 1;
}

// The program image packed in `data` (a GRKL.SQZ image): 1 with *image (new[]) when it
// unpacks to something that starts like an MZ program, else 0 with the message.
static int boot_unpack_sqz(const uint8_t* data, size_t size, uint8_t** image, size_t* image_size,
                           char* error, size_t error_size) {
  *image = nullptr;
  *image_size = 0;
  if (size > MAX_GAME_FILE_SIZE) return boot_fail(error, error_size, MESSAGE_DAMAGED);
  if (data == nullptr) return boot_fail(error, error_size, MESSAGE_DAMAGED);
  int unpacked = unpack_sqz(data, size, image, image_size, 1);
  if (!unpacked || *image == nullptr || *image_size < MZ_MIN_SIZE || (*image)[0] != 'M' ||
      (*image)[1] != 'Z') {
    delete[] *image;
    *image = nullptr;
    return boot_fail(error, error_size, MESSAGE_DAMAGED);
  }
  return 1;
}

int boot_load_sqz(const uint8_t* data, size_t size, char* error, size_t error_size) {
  boot_clear_machine();
  uint8_t* image = nullptr;
  size_t image_size = 0;
  if (!boot_unpack_sqz(data, size, &image, &image_size, error, error_size)) return 0;
  // Every check comes before the first write, so a refused program leaves memory clear.
  int loaded = boot_load_mz(image, image_size, error, error_size);
  delete[] image;
  return loaded;
}

// What boot_read_game_file found.
enum GameFileRead {
  GAME_FILE_READ = 1,
  GAME_FILE_MISSING = 0,
  GAME_FILE_TOO_LARGE = -1,   // far too large to be the game
  GAME_FILE_NOT_A_FILE = -2,  // a folder or a device of that name
  GAME_FILE_UNREADABLE = -3,  // there, but it cannot be opened (a link to itself)
};

// GRKL.SQZ from the pack, else from the game folder (found without regard to case).
static GameFileRead boot_read_game_file(std::vector<uint8_t>* bytes) {
  size_t size = 0;
  const uint8_t* entry = pack_find(GAME_FILE_NAME, &size);
  if (entry != nullptr) {
    if (size > MAX_GAME_FILE_SIZE) return GAME_FILE_TOO_LARGE;
    bytes->assign(entry, entry + size);
    return GAME_FILE_READ;
  }
  std::ifstream file;
  if (!host_open_file(game_dir_utf8(), GAME_FILE_NAME, &file)) {
    switch (host_name_kind(game_dir_utf8(), GAME_FILE_NAME)) {
      case HOST_NAME_NOT_A_FILE: return GAME_FILE_NOT_A_FILE;
      case HOST_NAME_UNREADABLE: return GAME_FILE_UNREADABLE;
      case HOST_NAME_ABSENT: break;
    }
    return GAME_FILE_MISSING;
  }
  int64_t file_size = host_file_size(&file);
  if (file_size < 0) return GAME_FILE_MISSING;
  if (uint64_t(file_size) > MAX_GAME_FILE_SIZE) return GAME_FILE_TOO_LARGE;
  bytes->resize(size_t(file_size));
  if (host_file_read_at(&file, 0, bytes->data(), bytes->size()) != bytes->size()) {
    return GAME_FILE_MISSING;
  }
  return GAME_FILE_READ;
}

// The reasons a game file that boot_read_game_file did not give cannot be booted.
static int boot_missing_game_file(GameFileRead found, char* error, size_t error_size) {
  if (found == GAME_FILE_TOO_LARGE) return boot_fail(error, error_size, MESSAGE_DAMAGED);
  if (found == GAME_FILE_NOT_A_FILE) {
    return boot_fail(error, error_size, MESSAGE_NOT_A_FILE, game_dir_utf8());
  }
  if (found == GAME_FILE_UNREADABLE) {
    return boot_fail(error, error_size, MESSAGE_UNREADABLE, game_dir_utf8());
  }
  return boot_fail(error, error_size, MESSAGE_NOT_FOUND, game_dir_utf8());
}

int boot_check_game_file(char* error, size_t error_size) {
  std::vector<uint8_t> bytes;
  const GameFileRead found = boot_read_game_file(&bytes);
  if (found != GAME_FILE_READ) return boot_missing_game_file(found, error, error_size);
  uint8_t* image = nullptr;
  size_t image_size = 0;
  if (!boot_unpack_sqz(bytes.data(), bytes.size(), &image, &image_size, error, error_size)) {
    return 0;
  }
  MzLayout layout;
  int usable = boot_check_mz(image, image_size, &layout, error, error_size);
  delete[] image;
  if (usable && error_size > 0) error[0] = 0;
  return usable;
}

int boot_game(char* error, size_t error_size) {
  std::vector<uint8_t> bytes;
  const GameFileRead found = boot_read_game_file(&bytes);
  if (found != GAME_FILE_READ) {
    boot_clear_machine();
    return boot_missing_game_file(found, error, error_size);
  }
  if (!boot_load_sqz(bytes.data(), bytes.size(), error, error_size)) return 0;

  vga_reset();
  sb_reset();
  error_stream_reset();    // what a previous run left goes out; its repeat counts go
  dos_reset_handles();     // closes every DOS file, reads GK_DOSLOG
  dos_reset_program();     // a restart after the program ended runs again
  pit_load_counter(0, 0);  // channel 0: a count of 65536
  pit[0].mode = 3;
  pit[0].access_mode = 3;
  ports_boot_reset();  // no request or in-service bit and no speaker tone from a previous run
  kbd_boot_reset();    // no key of a previous run
  frame_clock_reset();
  portlog_enabled = std::getenv("GK_PORTLOG") != nullptr ? 1 : 0;
  const int blocks = std::getenv("GK_INTERP") == nullptr ? 1 : 0;
  const size_t installed = build_block_table(blocks);
  if (blocks) {
    error_stream_notice("translated blocks: %u of %u match the game's code\n",
                        unsigned(installed), unsigned(game_blocks().size()));
  }
  if (error_size > 0) error[0] = 0;
  return 1;
}
