// Fuzz target: read_input (the game's translated blocks) with a random demo stream and
// demo state, through the game-routine harness on the booted PC. Playback does not check
// its position against the buffer, so a stream without its end marker, or a position far
// outside the buffer, reads on through the data segment: every access must stay inside
// guest memory (the sanitizers judge), every call must return within its frame budget, and
// the registers and the stack must come back as the routine promises.
//
// Input: byte 0 `demo_playback`, bytes 1-2 `demo_position` (low byte first), byte 3
// `demo_input_byte`, byte 4 `demo_repeat_left`, byte 5 `last_scan_code`, byte 6 the
// number of calls (1-64), then up to 2048 bytes of stream for `demo_buffer` (the rest of
// the buffer zero) and up to 128 bytes of `key_table`.
#include <cstdint>
#include <cstring>

#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "tests/fuzz/game_harness_fuzz.h"

namespace {

constexpr size_t HEADER_BYTES = 7;
constexpr int MAX_CALLS = 64;
constexpr int FRAMES_PER_CALL = 5;

class ReadInputFuzz : public FuzzHarness {
 public:
  void run(const uint8_t* data, size_t size) {
    if (size < HEADER_BYTES) return;
    const uint8_t* stream = data + HEADER_BYTES;
    const size_t stream_size = std::min(size - HEADER_BYTES, size_t(DEMO_BUFFER_SIZE));
    const uint8_t* keys = stream + stream_size;
    const size_t key_count = std::min(size - HEADER_BYTES - stream_size, size_t(KEY_TABLE_SIZE));
    for (uint16_t i = 0; i < DEMO_BUFFER_SIZE; ++i) {
      set_ds_byte(uint16_t(DEMO_BUFFER + i), i < stream_size ? stream[i] : 0);
    }
    for (uint16_t i = 0; i < KEY_TABLE_SIZE; ++i) {
      set_ds_byte(uint16_t(KEY_TABLE + i), i < key_count ? keys[i] : 0);
    }
    set_ds_byte(DEMO_PLAYBACK, data[0]);
    set_ds_word(DEMO_POSITION, uint16_t(data[1] | data[2] << 8));
    set_ds_byte(DEMO_INPUT_BYTE, data[3]);
    set_ds_byte(DEMO_REPEAT_LEFT, data[4]);
    set_ds_byte(LAST_SCAN_CODE, data[5]);
    set_ds_byte(EXIT_REQUEST, 0);
    set_ds_byte(JOYSTICK_SHIFT, 0xFF);
    const int call_count = 1 + data[6] % MAX_CALLS;
    for (int n = 0; n < call_count; ++n) {
      cpu.ax = 0x1111, cpu.bx = 0x2222, cpu.cx = 0x3333, cpu.dx = 0x4444;
      cpu.si = 0x5555, cpu.di = 0x6666, cpu.bp = 0x7777;
      cpu.ds = 0x1234, cpu.es = 0x4321;
      call_or_fail(READ_INPUT, FRAMES_PER_CALL);
      if (!kept_registers_and_stack()) {
        fail("read_input did not keep the registers and the stack");
      }
      for (uint16_t flag = INPUT_FIRE; flag <= INPUT_LEFT; ++flag) {
        const uint8_t value = ds_byte(flag);
        if (data[0] == 1 && value > 1) fail("a played flag is neither 0 nor 1");
      }
    }
  }
};

ReadInputFuzz* harness_instance = nullptr;

void stop_harness() { delete harness_instance; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  harness_instance = new ReadInputFuzz();
  harness_instance->start();
  std::atexit(stop_harness);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness_instance->run(data, size);
  return 0;
}
