// The sound tests' fixture: the game-routine harness with the data the game's sound
// driver expects in its data segment (the probe vectors, the effect lengths, the file name
// and messages), made here, and stubs for the loader and the Enter prompt, whose routines
// belong to the start-up code. Effects data is synthetic: the loader stub puts the bytes
// a test chooses at the heap top, as the game's loader would after unpacking the file.
#pragma once

#include <cstdint>
#include <vector>

#include "game/memory_picture.h"
#include "pc/ports.h"
#include "tests/game_sound/driver_data.h"
#include "tests/support/game_harness.h"

constexpr uint16_t TEST_HEAP_SEGMENT = 0x2000;  // load_segment before init_sound
constexpr uint16_t TEST_MEMORY_TOP = 0xA000;
// The BIOS's default handlers stand where the probe table does not name its own.
constexpr uint16_t NO_PROBE_VECTOR = 0xFFFF;

class SoundHarness : public GameHarness {
 protected:
  std::vector<uint8_t> effects_data;     // the unpacked effects file
  std::vector<uint16_t> effect_lengths;  // the 11 lengths of the game's data
  int effects_loads = 0;

  void SetUp() override;

  // The data segment as the game's data has it before init_sound runs, and the stubs.
  void place_sound_data();
  // The 11 effect lengths into sound_effect_table (offsets 0).
  void place_effect_lengths(const std::vector<uint16_t>& lengths);
  // A bus observer that takes the AdLib's two ports over (a card that answers the
  // detector), on top of the harness's recorder; `adlib_writes` gets (register, value).
  // `timers_that_run`: status bits 40h (timer 1) and 20h (timer 2) of the timers that work.
  void install_adlib_stub(uint8_t timers_that_run = 0x60);
  std::vector<std::pair<uint8_t, uint8_t>> adlib_writes;
};
