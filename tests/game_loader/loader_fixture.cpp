// The loader tests' fixture (loader_fixture.h).
#include "tests/game_loader/loader_fixture.h"

#include <algorithm>

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/memory_picture.h"

namespace {

// Builds the setting the loader tests run in and steers the DOS and video interrupts during a
// load. Setup places the heap bounds and '$'-ended texts in guest memory; a test then stores a
// file and its name and enters a loader routine. Interrupts 21h and 10h can be pointed at stubs in
// the game's code segment, which record the calls, and the DOS stub passes on, answers or fails
// each one. A separate search finds data whose packed file has an exact length.
constexpr int VIDEO_VECTOR = 0x10;
constexpr int DOS_VECTOR = 0x21;
// Harness stubs in the part of segment 0130h where no game code lies.
constexpr uint16_t VIDEO_STUB = 0xFFE0;
constexpr uint16_t DOS_FILTER_STUB = 0xFFE2;
constexpr uint8_t DOS_READ_FUNCTION = 0x3F;
constexpr uint8_t DOS_PRINT_FUNCTION = 0x09;
constexpr uint16_t DOS_ERROR_ACCESS_DENIED_CODE = 0x05;

constexpr uint32_t GENERATORS_TRIED = 16;
constexpr int PREFIX_ATTEMPTS = 12;

std::vector<uint8_t> generated_bytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> data(size);
  for (uint8_t& byte : data) byte = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  return data;
}

}  // namespace

// Searches by proportional correction: pack a prefix, compare the size with the target, rescale
// the prefix. A new seed gives other bytes when twelve attempts miss, since some sizes may be
// skipped for one sequence.
std::vector<uint8_t> data_packing_to(size_t file_size, const FilePacker& pack) {
  auto packed_size = [&](const std::vector<uint8_t>& all, size_t n) {
    std::vector<uint8_t> file;
    // A failed pack counts as size 0, so it can't match a nonzero target.
    if (!pack(std::vector<uint8_t>(all.begin(), all.begin() + long(n)), &file)) return size_t(0);
    return file.size();
  };
  for (uint32_t seed = 1; seed <= GENERATORS_TRIED; ++seed) {
    // Random bytes pack to about a fixed ratio of their size: each try corrects the prefix
    // by the ratio the last one showed (a few packs, where the packers are slow).
    const std::vector<uint8_t> all = generated_bytes(2 * file_size, seed);
    long long n = (long long)(file_size / 2);
    for (int attempt = 0; attempt < PREFIX_ATTEMPTS; ++attempt) {
      const size_t size = packed_size(all, size_t(n));
      if (size == file_size) return std::vector<uint8_t>(all.begin(), all.begin() + n);
      // With a target of 1000, a 500-byte prefix that packs to 800 gives 200 * 500 / 800 = 125, so
      // 625 bytes are tried next. The divisor 1 guards against a packed size of 0.
      long long step = ((long long)file_size - (long long)size) * n / (long long)(size ? size : 1);
      // Integer division can round a small miss to 0, which would pack the same prefix again; one
      // byte either way keeps the search moving.
      if (step == 0) step = size < file_size ? 1 : -1;
      // The clamp keeps the prefix inside the generated bytes.
      n = std::min(std::max(n + step, 0LL), (long long)all.size());
    }
  }
  return {};
}

void LoaderTest::SetUp() {
  GameHarness::SetUp();
  // From 2000h to 9000h leaves 7000h paragraphs, 448 KB.
  set_cs_word(MEMORY_TOP, TEST_MEMORY_TOP);
  set_ds_word(LOAD_SEGMENT, TEST_HEAP_START);
  // The game's texts come with its files; these stand for them.
  set_ds_string(OUT_OF_MEMORY_MESSAGE, "NO MEMORY$");
  set_ds_string(CRITICAL_ERROR_MESSAGE, "CRITICAL$");
  set_ds_string(BAD_PACKED_FILE_MESSAGE, "BAD FILE$");
  set_ds_string(XMS_ERROR_MESSAGE, "XMS ERROR$");
  set_ds_string(READ_ERROR_MESSAGE, "READ ERROR$");
  set_ds_string(OPEN_FAILED_MESSAGE, "CANNOT OPEN $");
  set_ds_string(FATAL_EXIT_MESSAGE, "STOPPED$");
  set_ds_string(PROMPT_ENTER_MESSAGE, "PRESS ENTER$");
}

std::vector<uint8_t> LoaderTest::guest_bytes(uint16_t segment, size_t count) const {
  const uint32_t start = uint32_t(segment) << 4;
  return std::vector<uint8_t>(guest_memory + start, guest_memory + start + count);
}

void LoaderTest::set_guest_bytes(uint16_t segment, const std::vector<uint8_t>& bytes) {
  const uint32_t start = uint32_t(segment) << 4;
  for (size_t i = 0; i < bytes.size(); ++i) guest_memory[start + i] = bytes[i];
}

void LoaderTest::put_name(const std::string& name) {
  set_ds_string(TEST_NAME_OFFSET, name);
  cpu.dx = TEST_NAME_OFFSET;
}

void LoaderTest::put_file(const std::string& name, const std::vector<uint8_t>& file) {
  folder.write(name, file);
  put_name(name);
}

testing::AssertionResult LoaderTest::start_until(uint16_t ip, const std::function<bool()>& done,
                                                 int max_frames) {
  // Stands in for the return address of a near call. A routine that never returns leaves it on the
  // stack, so repeated runs must reset SP.
  push(cpu, HARNESS_RETURN_IP);
  cpu.cs = CODE_SEGMENT;
  cpu.ip = ip;
  cpu.halted = 0;
  return run_until(done, max_frames);
}

testing::AssertionResult LoaderTest::run_into_hang(uint16_t ip) {
  testing::AssertionResult entered = start_until(ip, [] { return cpu.ip == HANG_LOOP_IP; });
  if (!entered) return entered;
  // The loop goes on, interrupts enabled, while frames keep coming.
  testing::AssertionResult idle = run_idle_frames(3);
  if (!idle) return idle;
  if (cpu.ip != HANG_LOOP_IP) return testing::AssertionFailure() << "left the hang: " << where();
  if (!(cpu.flags & FLAG_IF)) return testing::AssertionFailure() << "interrupts off in the hang";
  return testing::AssertionSuccess();
}

void LoaderTest::filter_dos(int failing_read) {
  // Saved on the first call only: later the vector already points at the stub, which would then
  // forward to itself.
  if (dos_vector == 0) dos_vector = vector(DOS_VECTOR);
  const uint32_t dos = dos_vector;
  // Read numbering restarts here, while the printed texts and recorded calls keep accumulating
  // until a test clears them.
  reads_seen = 0;
  set_vector(DOS_VECTOR, CODE_SEGMENT, DOS_FILTER_STUB);
  stub_interrupt(DOS_FILTER_STUB, [this, dos, failing_read](StubContext& c) {
    dos_calls.push_back({hi(c.s.ax), mem_read_byte(DATA_SEGMENT, DOS_BUSY)});
    if (hi(c.s.ax) == DOS_PRINT_FUNCTION) {
      std::string text;
      // The length cap ends the scan if no '$' turns up.
      for (uint16_t at = c.s.dx; mem_read_byte(c.s.ds, at) != '$' && text.size() < 256; ++at) {
        text.push_back(char(mem_read_byte(c.s.ds, at)));
      }
      printed.push_back(text);
    }
    // Runs before the read count, so a read the hook answers is not numbered.
    if (dos_hook && dos_hook(c.s)) return;
    if (hi(c.s.ax) == DOS_READ_FUNCTION && ++reads_seen == failing_read) {
      // INT pushed flags, CS and IP, so the flags lie 4 bytes above SP; IRET restores that copy,
      // and a carry set only in the live flags would be lost.
      const uint16_t flags_at = uint16_t(c.s.sp + 4);
      mem_write_word(c.s.ss, flags_at, uint16_t(mem_read_word(c.s.ss, flags_at) | FLAG_CF));
      c.s.ax = DOS_ERROR_ACCESS_DENIED_CODE;
      return;  // IRET with the carry
    }
    // Jumps to DOS with the interrupt frame still in place, so its own IRET goes straight back to
    // the game.
    c.s.cs = uint16_t(dos >> 16);
    c.s.ip = uint16_t(dos);
    c.handled = 1;
  });
}

void LoaderTest::record_video_calls() {
  set_vector(VIDEO_VECTOR, CODE_SEGMENT, VIDEO_STUB);
  stub_interrupt(VIDEO_STUB);
}

std::vector<uint16_t> LoaderTest::video_modes() const {
  std::vector<uint16_t> modes;
  for (const StubCall& c : calls(VIDEO_STUB)) {
    // AH = 00h sets the mode; AX is kept whole, so mode 0Dh appears as 000Dh.
    if (hi(c.regs.ax) == 0x00) modes.push_back(c.regs.ax);
  }
  return modes;
}
