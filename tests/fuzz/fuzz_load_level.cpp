// Fuzz target: load_level (the game's translated blocks) on a level file of random
// contents, through the game-routine harness. The level file's bytes are what
// load_packed_file hands over (a stub puts them at `load_segment` as the loader leaves an
// unpacked file: the loader and its decoders have a fuzz target of their own, fuzz_loader,
// and packing and unpacking every input here took more time than all the rest), so every
// input byte reaches the level code: a map row count that does not fit the file, index
// values that point anywhere in the common tile file's segment, a level block read past the
// file's end, spawn entries of any length, moving blocks of any size, animation groups at
// the last tiles. Every access must stay inside guest memory (the sanitizers judge) and the
// call must return within its frame budget, unless the game itself is stuck in a walk of
// the spawn list that never ends (an entry of length 0, or a walk round the segment that
// never meets its end mark), which must then run a pass per block call: the host is never
// held. Such a walk is left as soon as it shows. Each input starts from the same machine,
// its snapshot put back (a walk that never ends rebases words all over the data segment).
//
// Every input starting at the same time, the timer would interrupt every load at the
// same points (or not at all): the input chooses the timer's rate, so that interrupts come
// at points of its choosing (before, the clock ran on from input to input, and where they
// came depended on the inputs before).
//
// Input: byte 0 the level (low 4 bits) and the timer's rate (high 4 bits: 0 the rate the
// boot left, a tick every 3.8 frames; n a tick every n x 3.4 ms), byte 1 its map row
// count, byte 2 the game mode, then the level file.
#include <cstdint>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/level/level_file.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/sound/sound_ports.h"
#include "game/system/entry_points.h"
#include "tests/fuzz/game_harness_fuzz.h"
#include "tests/support/machine_snapshot.h"
#include "tools/level_maker/level_maker.h"

namespace {

constexpr size_t HEADER_BYTES = 3;
constexpr uint16_t HEAP_SEGMENT = 0x3000;
constexpr uint16_t MEMORY_TOP_SEGMENT = 0x9000;
constexpr int LEVELS = 16;
constexpr int TIMER_RATE_SHIFT = 4;               // byte 0's high 4 bits
constexpr uint16_t TIMER_RELOAD_STEP = 0x1000;     // 3.4 ms of timer ticks
constexpr uint8_t TIMER_CHANNEL0_RATE = 0x34;      // channel 0, low then high byte, mode 2
// A load takes two frames or so; a walk of the spawn list round the whole segment (65536
// passes) three more.
constexpr int FRAMES_PER_LOAD = 10;
constexpr int FRAMES_TO_WALK = 5;  // a walk still going after this many never ends
// load_level's return address from rebase_script_sprites, on the stack below the call's
// sentinel and load_level's saved DS while the spawn list is walked.
constexpr uint16_t AFTER_SCRIPT_SPRITES = 0x4012;
constexpr uint16_t WALK_RETURN_SLOT = HARNESS_STACK_TOP - 6;
constexpr uint16_t MARKED_DS = 0x1234;

class LoadLevelFuzz : public FuzzHarness {
 public:
  std::vector<uint8_t> common_file;
  std::vector<uint8_t> backdrop_file;
  MachineSnapshot prepared;
  // The input's level file while load_level runs.
  const uint8_t* level_bytes = nullptr;
  size_t level_size = 0;

  // A file as load_packed_file leaves it: the bytes at `load_segment`, which moves past them
  // (by the paragraphs of their size plus one, in 16 bits); AX its segment, DS and ES the
  // data segment.
  void place_loaded_file(StubContext& c, const uint8_t* bytes, size_t size) {
    const uint16_t at = ds_word(LOAD_SEGMENT);
    for (size_t i = 0; i < size; ++i) {
      mem_write_byte(uint16_t(at + i / 16), uint16_t(i % 16), bytes[i]);
    }
    c.s.ax = at;
    c.s.ds = DATA_SEGMENT;
    c.s.es = DATA_SEGMENT;
    set_ds_word(LOAD_SEGMENT, uint16_t(at + (uint16_t(size) >> 4) + 1));
  }

  void prepare() {
    set_cs_word(MEMORY_TOP, MEMORY_TOP_SEGMENT);
    call_or_fail(SET_VIDEO_MODE, 5);
    for (int n = 0; n < LEVELS; ++n) {
      set_ds_byte(uint16_t(BACKDROP_LETTER_TABLE + n), uint8_t('A' + n));
      set_ds_byte(uint16_t(SECRET_LEVEL_TABLE + n), n % 3 ? NO_SECRET_LEVEL : uint8_t(n + 1));
    }
    set_ds_string(LEVEL_FILE_NAME, "LEVEL1.DAT");
    set_ds_string(BACKDROP_FILE_NAME, "BACKA.DAT");
    LevelDescription level;
    std::string error;
    level_parse("common 0 solid 5\ncommon 1 checker 9\n", &level, &error);
    common_file = common_tile_file_bytes(level);
    backdrop_file = backdrop_picture_bytes();
    // load_packed_file: the level file (named at `level_file_name`), else the backdrop.
    stub(LOAD_PACKED_FILE, [this](StubContext& c) {
      if (c.s.dx == LEVEL_FILE_NAME) {
        place_loaded_file(c, level_bytes, level_size);
      } else {
        place_loaded_file(c, backdrop_file.data(), backdrop_file.size());
      }
    });
    // load_resource: the common tile file at `load_segment`, which it moves past it.
    stub(LOAD_RESOURCE, [this](StubContext& c) {
      const uint16_t at = ds_word(LOAD_SEGMENT);
      for (size_t i = 0; i < common_file.size(); ++i) {
        mem_write_byte(uint16_t(at + i / 16), uint16_t(i % 16), common_file[i]);
      }
      c.s.ax = at;
      set_ds_word(LOAD_SEGMENT, uint16_t(at + (common_file.size() + 15) / 16));
    });
    stub(COMPUTE_LEVEL_CODE, [](StubContext& c) { c.s.ax = 0x1234; });
    machine_snapshot_take(&prepared);
  }

  // load_level has not returned and is inside rebase_script_sprites' walk.
  static int walking() {
    return mem_read_word(HARNESS_STACK_SEGMENT, WALK_RETURN_SLOT) == AFTER_SCRIPT_SPRITES;
  }

  void run(const uint8_t* data, size_t size) {
    if (size < HEADER_BYTES) return;
    const int level = data[0] % LEVELS;
    level_bytes = data + HEADER_BYTES;
    level_size = size - HEADER_BYTES;
    restart_from(prepared);
    set_ds_byte(uint16_t(LEVEL_ROWS_TABLE + level), data[1]);
    set_ds_byte(ACTIVE_GAME_MODE, data[2]);
    set_ds_word(LOAD_SEGMENT, HEAP_SEGMENT);
    cpu.sp = HARNESS_STACK_TOP;
    cpu.ax = uint16_t(0xFF00 | level);
    cpu.ds = MARKED_DS;
    const uint16_t timer_rate = uint16_t(data[0] >> TIMER_RATE_SHIFT);
    if (timer_rate != 0) {
      const uint16_t reload = uint16_t(timer_rate * TIMER_RELOAD_STEP);
      io_port_out(PIT_COMMAND, TIMER_CHANNEL0_RATE);
      io_port_out(PIT_CHANNEL0, uint8_t(reload));
      io_port_out(PIT_CHANNEL0, uint8_t(reload >> 8));
    }
    // A frame at a time, so that a walk that never ends is left as soon as it shows: one
    // that stands on an entry of length 0 (the walk moves SI on by that byte), or one still
    // going after FRAMES_TO_WALK frames. The port record is not kept (nothing reads it), so
    // that the video memory accesses, hundreds of thousands a load, cost no more than they
    // must.
    BusObserver* recorder = bus_observer;
    bus_observer = nullptr;
    testing::AssertionResult result = call(LOAD_LEVEL, 1);
    uint16_t ds_back = returned.ds;
    int walk_frames = 0;
    for (int frame = 1; !result && frame < FRAMES_PER_LOAD; ++frame) {
      if (walking()) {
        walk_frames += 1;
        if (mem_read_byte(cpu.ds, cpu.si) == 0 || walk_frames > FRAMES_TO_WALK) break;
      }
      result = run_until([] { return cpu.cs == CODE_SEGMENT && cpu.ip == HARNESS_IDLE_IP; }, 1);
      ds_back = cpu.ds;
    }
    bus_observer = recorder;
    forget_calls();
    bus.clear();
    if (!result && walking()) return;
    if (!result) fail(result.message());
    if (ds_back != MARKED_DS) fail("load_level did not keep DS");
    const uint16_t map_end = uint16_t(ds_word(MAP_SEGMENT) + data[1] * 16);
    if (ds_byte(MAP_ROWS) != data[1] || ds_word(LOAD_SEGMENT) != map_end) {
      fail("the heap does not end after the map");
    }
  }
};

LoadLevelFuzz* harness_instance = nullptr;

void stop_harness() { delete harness_instance; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  harness_instance = new LoadLevelFuzz();
  harness_instance->start();
  harness_instance->prepare();
  std::atexit(stop_harness);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness_instance->run(data, size);
  return 0;
}
