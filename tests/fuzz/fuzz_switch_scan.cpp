// Fuzz target: the switch scan of game_main (the game's translated blocks) with a random
// command tail, through the game-routine harness on the booted PC. A length byte of 80h or
// more makes the scan count near 65536 bytes through the segment of the program segment
// prefix: the scan must still end by itself within its frame budget (a tail byte a block
// call), touch only the three switch bytes of the code segment, and reach the start-up.
//
// Input: up to 128 bytes for the PSP from offset 80h (the length byte, then the tail).
#include <cstdint>

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/system/entry_points.h"
#include "tests/fuzz/game_harness_fuzz.h"

namespace {

constexpr uint16_t PSP = 0x0100;  // where the boot loader puts the program segment prefix
constexpr uint16_t COMMAND_TAIL = 0x0080;
constexpr size_t TAIL_AREA = 0x80;
constexpr uint16_t SWITCH_BITS = 0x007F;  // the bits the letters can change
constexpr int SCAN_FRAMES = 20;
constexpr int CRITICAL_ERROR_VECTOR = 0x24;

class SwitchScanFuzz : public FuzzHarness {
 public:
  uint8_t adapter = 0, sound = 0;
  uint16_t flags = 0;

  void prepare() {
    // The scan ends at the vector swap, the first call of the start-up.
    stub(SWAP_GAME_INTERRUPT_VECTORS, [](StubContext& context) {
      context.handled = 1;
      context.s.ip = HARNESS_RETURN_IP;
    });
    adapter = cs_byte(DISPLAY_ADAPTER);
    sound = cs_byte(SOUND_ENABLED);
    flags = cs_word(SWITCH_FLAGS);
  }

  void run(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < TAIL_AREA; ++i) {
      guest_memory[mem_linear(PSP, uint16_t(COMMAND_TAIL + i))] = i < size ? data[i] : 0x0D;
    }
    set_cs_byte(DISPLAY_ADAPTER, adapter);
    set_cs_byte(SOUND_ENABLED, sound);
    set_cs_word(SWITCH_FLAGS, flags);
    set_ds_word(LOAD_SEGMENT, 0);
    cpu.sp = HARNESS_STACK_TOP;
    cpu.ds = PSP;
    cpu.es = PSP;
    cpu.flags = FLAG_IF | FLAG_RESERVED1;
    call_or_fail(GAME_MAIN, SCAN_FRAMES);
    const uint8_t new_adapter = cs_byte(DISPLAY_ADAPTER);
    const uint8_t new_sound = cs_byte(SOUND_ENABLED);
    const uint16_t new_flags = cs_word(SWITCH_FLAGS);
    if (new_adapter != adapter && new_adapter != DISPLAY_ADAPTER_FORCED) fail("display_adapter");
    if (new_sound != sound && new_sound != 0) fail("sound_enabled");
    if ((new_flags | SWITCH_BITS) != (flags | SWITCH_BITS))
      fail("switch_flags beyond the switches");
    if (ds_word(LOAD_SEGMENT) != HEAP_START_SEGMENT) fail("the heap start");
    if (vector(CRITICAL_ERROR_VECTOR) !=
        ((uint32_t(CODE_SEGMENT) << 16) | CRITICAL_ERROR_HANDLER)) {
      fail("the critical-error vector");
    }
    if (returned.flags & FLAG_IF) fail("interrupts on during the scan");
  }
};

SwitchScanFuzz* harness_instance = nullptr;

void stop_harness() { delete harness_instance; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  harness_instance = new SwitchScanFuzz();
  harness_instance->start();
  harness_instance->prepare();
  std::atexit(stop_harness);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  harness_instance->run(data, size);
  return 0;
}
