// Fuzz target: the instruction interpreter with random code and a random processor state;
// the sanitizers are the only judges. The PC around it is the booted one: interrupt
// vectors to the service stubs, devices reset, the DOS and BIOS services behind the stubs
// (serving an empty game folder). A processor fault that would end the process (the
// services of vectors 0 and 6) ends the run instead.
//
// Input: 26 bytes of registers (AX CX DX BX SP BP SI DI ES CS SS DS IP, low byte first),
// 2 bytes of FLAGS, 1 byte of options (bit 0 halted, bit 1 irq_check), then the code,
// placed at CS:IP. The processor runs for at most RUN_CYCLES cycles.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/audio/sound_blaster.h"
#include "pc/dos/dos.h"
#include "pc/keyboard.h"
#include "pc/ports.h"
#include "pc/vga/vga.h"
#include "tools/headless_host/headless_host.h"

namespace {

constexpr uint64_t RUN_CYCLES = 20000;
constexpr size_t STATE_BYTES = 29;
constexpr uint32_t STUB_LINEAR = 0xF0000;

void boot_memory() {
  std::memset(guest_memory, 0, sizeof guest_memory);
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t stub = STUB_LINEAR + 4 * n;
    guest_memory[stub + 0] = 0xF1;  // service trap
    guest_memory[stub + 1] = uint8_t(n);
    guest_memory[stub + 2] = 0xCF;  // IRET
    guest_memory[stub + 3] = 0x90;
    guest_memory[4 * n + 0] = uint8_t(4 * n);
    guest_memory[4 * n + 1] = uint8_t((4 * n) >> 8);
    guest_memory[4 * n + 2] = 0x00;
    guest_memory[4 * n + 3] = 0xF0;
  }
}

struct ProcessorFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void end_run(const char* message) { throw ProcessorFault(message); }

uint16_t word_at(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

std::filesystem::path empty_folder;  // the game folder, removed when the fuzzer ends

void remove_folder() {
  std::error_code ec;
  std::filesystem::remove_all(empty_folder, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  headless_host_reset();
  headless.use_fixed_time = true;
  headless.on_internal_error = end_run;
  empty_folder =
      std::filesystem::temp_directory_path() / ("gk-fuzz-cpu-" + std::to_string(getpid()));
  std::filesystem::create_directories(empty_folder);
  std::atexit(remove_folder);
  headless.game_dir = empty_folder.string();
  build_block_table(0);  // the interpreter alone
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < STATE_BYTES) return 0;
  boot_memory();
  cpu_reset(cpu);
  uint16_t* registers[] = {&cpu.ax, &cpu.cx, &cpu.dx, &cpu.bx, &cpu.sp, &cpu.bp, &cpu.si,
                           &cpu.di, &cpu.es, &cpu.cs, &cpu.ss, &cpu.ds, &cpu.ip, &cpu.flags};
  for (size_t i = 0; i < std::size(registers); ++i) *registers[i] = word_at(data + 2 * i);
  cpu.halted = data[28] & 1;
  cpu.irq_check = (data[28] >> 1) & 1;
  // The code, byte by byte from CS:IP on (IP wrapping as a fetch does); the ROM area takes
  // it too, as the boot loader's writes do.
  for (size_t i = STATE_BYTES; i < size && i - STATE_BYTES < 0x10000; ++i) {
    guest_memory[mem_linear(cpu.cs, uint16_t(cpu.ip + (i - STATE_BYTES)))] = data[i];
  }
  vga_reset();
  sb_reset();
  dos_reset_handles();
  ports_boot_reset();
  kbd_boot_reset();
  try {
    cpu_run_until(cpu, RUN_CYCLES);
  } catch (const ProcessorFault&) {
  }
  return 0;
}
