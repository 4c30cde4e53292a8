// Fuzz target: the game's file loader and its three decoders (Huffman with runs, LZW, LZ77)
// as translated blocks, through the game-routine harness over the real DOS services, on
// damaged and random files. The game trusts its files: a damaged one may make it write
// anywhere in the segments it addresses, or decode for ever. What must hold is the host's
// side: every guest access stays inside guest memory (the sanitizers judge) and every
// block call returns (libFuzzer's time-out judges), so a bounded number of frames ends
// whatever the file holds. Whether the routine returned is not judged (a file that makes
// the game overwrite its own stack or code can send it anywhere, up to a processor fault,
// which would end the program and here ends the input's call), and every input
// starts from the same booted PC (booted once; each input puts its snapshot back). An
// input runs for a number of cycles that grows with its size (a routine that is still
// going then stops), so that a short file that keeps a decoder going for ever costs little.
//
// Input: byte 0 the path (bits 0-1: 0 and 3 load_packed_file, 1 load_raw_file, 2 the LZ77
// decoder over the bytes in DOS memory as the resource cache runs it), byte 1 the room
// below `memory_top` in 100h paragraphs (0: the whole of conventional memory), then the
// file's bytes.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "tests/fuzz/game_harness_fuzz.h"
#include "tests/support/machine_snapshot.h"
#include "tools/headless_host/headless_host.h"

namespace {

constexpr size_t HEADER_BYTES = 2;
constexpr int FRAMES_PER_INPUT = 3;
// Cycles an input may take: the decoders take 60 to 150 cycles a byte of a good file; one
// that a damaged file keeps going stops at this many (or at the frames above, if sooner).
constexpr uint64_t CYCLES_PER_INPUT = 20000;
constexpr uint64_t CYCLES_PER_FILE_BYTE = 160;
constexpr uint16_t NAME_OFFSET = 0xA800;
constexpr uint16_t HEAP_START = 0x2000;
constexpr uint16_t TOP_OF_MEMORY = 0x9FFF;
constexpr uint16_t CACHED_COPY_SEGMENT = 0x1800;  // below the heap, as a cached resource
constexpr uint16_t PACKED_STREAM_START = 0x11;
constexpr uint8_t SOURCE_DOS_MEMORY = 1;
const char FILE_NAME[] = "FUZZ.DAT";

// A processor fault of the guest (the services of vectors 0 and 6), which would end the
// process with its message.
struct ProcessorFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void end_call(const char* message) { throw ProcessorFault(message); }

class LoaderFuzz : public FuzzHarness {
 public:
  MachineSnapshot booted;

  void prepare() {
    headless.on_internal_error = end_call;
    limit_cycles();
    machine_snapshot_take(&booted);
  }

  void run(const uint8_t* data, size_t size) {
    if (size < HEADER_BYTES) return;
    const int budget_frames =
        set_cycle_budget(CYCLES_PER_INPUT + CYCLES_PER_FILE_BYTE * (size - HEADER_BYTES));
    const int frames = budget_frames < FRAMES_PER_INPUT ? budget_frames : FRAMES_PER_INPUT;
    const std::vector<uint8_t> file(data + HEADER_BYTES, data + size);
    const uint16_t room = uint16_t(data[1] << 8);
    set_cs_word(MEMORY_TOP, room == 0 ? TOP_OF_MEMORY : uint16_t(HEAP_START + room));
    set_ds_word(LOAD_SEGMENT, HEAP_START);
    set_ds_string(NAME_OFFSET, FILE_NAME);
    cpu.dx = NAME_OFFSET;
    folder.write(FILE_NAME, file);
    try {
      call_path(data[0], file, frames);
    } catch (const ProcessorFault&) {
    }
    // Back to the booted PC within the input: the DOS file a stopped routine left open is
    // closed now, so that the input allocates no more than it frees (libFuzzer runs such an
    // input a second time to look for a leak).
    restart_from(booted);
  }

  // The path byte's routine on the file.
  void call_path(uint8_t path, const std::vector<uint8_t>& file, int frames) {
    switch (path & 3) {
      case 1:
        call(LOAD_RAW_FILE, frames);
        break;
      case 2: {
        const size_t kept = file.size() < 0xFFFF ? file.size() : 0xFFFF;
        for (size_t i = 0; i < kept; ++i) {
          guest_memory[(uint32_t(CACHED_COPY_SEGMENT) << 4) + i] = file[i];
        }
        set_cs_byte(LZ77_SOURCE_KIND, SOURCE_DOS_MEMORY);
        cpu.es = HEAP_START;
        cpu.di = 0;
        cpu.ds = CACHED_COPY_SEGMENT;
        cpu.si = PACKED_STREAM_START;
        call(LZ77_DECODE, frames);
        break;
      }
      default:
        call(LOAD_PACKED_FILE, frames);
    }
  }
};

LoaderFuzz* harness_instance = nullptr;

void stop_harness() { delete harness_instance; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  harness_instance = new LoaderFuzz();
  harness_instance->start();
  harness_instance->prepare();
  std::atexit(stop_harness);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness_instance->run(data, size);
  return 0;
}
