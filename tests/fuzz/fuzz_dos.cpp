// Fuzz target: the DOS services (INT 21h) with random register sets and names against a
// small game folder: files in several spellings, an empty file, a subfolder, symbolic
// links out of the folder and within it, and a resource pack when the first byte says so.
//
// Input: byte 0 options (bit 0: serve from the pack as well), byte 1 the number of calls
// (at most 64), then 9 bytes per call: function, AL, BX, CX and DX (words, low byte first)
// and a selector byte; the rest of the input fills the data segment from offset 0, where
// the calls find their names and texts. Each call goes through the interrupt entry and the
// service stub as a program's INT 21h does. Checked: a handle given out lies in 5-20, a read
// returns no more than was asked for, and no byte of the file outside the folder is read.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cpu/cpu.h"
#include "cpu/memory.h"
#include "pc/dos/dos.h"
#include "pc/pack.h"
#include "tests/dos/service_frame.h"
#include "tools/headless_host/headless_host.h"
#include "tools/packers/pack_write.h"

namespace {

constexpr uint16_t DATA_SEGMENT = 0x2000;
constexpr size_t CALL_BYTES = 9;
constexpr uint8_t OUTSIDE_BYTE = 0xEE;  // every byte of the file outside the folder

// The functions a game's file code calls, for selector bytes with bit 7 set.
constexpr uint8_t FILE_FUNCTIONS[] = {0x3D, 0x3E, 0x3F, 0x40, 0x42, 0x44, 0x09, 0x1A, 0x48};

std::vector<uint8_t> pack_bytes;
std::filesystem::path folder_root;  // removed when the fuzzer ends

void remove_folder() {
  std::error_code ec;
  std::filesystem::remove_all(folder_root, ec);
}

void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void make_folder() {
  folder_root =
      std::filesystem::temp_directory_path() / ("gk-fuzz-dos-" + std::to_string(getpid()));
  const std::filesystem::path& root = folder_root;
  std::filesystem::remove_all(root);
  std::atexit(remove_folder);
  std::filesystem::path game = root / "game";
  std::vector<uint8_t> counting(0x300);
  for (size_t i = 0; i < counting.size(); ++i) counting[i] = uint8_t(i % 251 % 0xE0);
  write_file(game / "DATA.BIN", counting);
  write_file(game / "Level1.Dat", {1, 2, 3});
  write_file(game / "TWICE.DAT", {4});
  write_file(game / "twice.dat", {5});
  write_file(game / "EMPTY.DAT", {});
  write_file(game / "SUB" / "INNER.DAT", {6});
  write_file(root / "SECRET.TXT", std::vector<uint8_t>(64, OUTSIDE_BYTE));
  std::error_code ec;
  std::filesystem::create_symlink("../SECRET.TXT", game / "LINK.TXT", ec);
  std::filesystem::create_symlink("DATA.BIN", game / "ALIAS.BIN", ec);
  std::filesystem::create_symlink("..", game / "UP", ec);
  headless.game_dir = game.string();
  pack_write({{"PACKED.DAT", counting}, {"DATA.BIN", {9, 9}}, {"EMPTY.PAK", {}}}, &pack_bytes);
}

uint16_t word_at(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  headless_host_reset();
  headless.use_fixed_time = true;
  make_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::memset(guest_memory, 0, sizeof guest_memory);
  cpu_reset(cpu);
  dos_reset_handles();
  if (data[0] & 1) {
    pack_open(pack_bytes.data(), pack_bytes.size());
  } else {
    pack_open(nullptr, 0);
  }
  size_t calls = data[1] % 65;
  if (size < 2 + calls * CALL_BYTES) calls = (size - 2) / CALL_BYTES;
  const uint8_t* text = data + 2 + calls * CALL_BYTES;
  size_t text_size = size - 2 - calls * CALL_BYTES;
  if (text_size > 0x10000) text_size = 0x10000;
  std::memcpy(guest_memory + uint32_t(DATA_SEGMENT) * 16, text, text_size);

  for (size_t i = 0; i < calls; ++i) {
    const uint8_t* c = data + 2 + i * CALL_BYTES;
    uint8_t function = c[8] & 0x80 ? FILE_FUNCTIONS[c[0] % sizeof FILE_FUNCTIONS] : c[0];
    if (function == 0x00 || function == 0x4C) continue;  // an ended program stays ended
    uint16_t cx = word_at(c + 4);
    cpu.ds = DATA_SEGMENT;
    int carry = call_service_with(0x21, uint16_t(function << 8 | c[1]), word_at(c + 2), cx,
                                  word_at(c + 6)) &
                FLAG_CF;
    if (carry) continue;
    if (function == 0x3D && (cpu.ax < 5 || cpu.ax > 20)) std::abort();
    if (function == 0x3F) {
      if (cpu.ax > cx) std::abort();
      uint32_t start = mem_linear(DATA_SEGMENT, word_at(c + 6));
      for (uint32_t k = 0; k < cpu.ax && start + k < 0xA0000; ++k) {
        if (guest_memory[start + k] == OUTSIDE_BYTE) std::abort();  // read from outside
      }
    }
  }
  dos_reset_handles();
  pack_open(nullptr, 0);
  return 0;
}
