// The music tests' fixture: the sound harness with the Sound Blaster chain ready, the
// player's tables of the game's data segment placed (periods, steps, the effect handler
// table), a music buffer, and a stand-in for load_resource (a start-up routine) that puts
// the test's module into the buffer as the game's loader would after unpacking it.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/game_sound/module_builder.h"
#include "tests/game_sound/sound_fixture.h"

constexpr uint16_t TEST_MUSIC_SEGMENT = 0x4000;
constexpr uint16_t TEST_RESOURCE = 3;

class MusicHarness : public SoundHarness {
 protected:
  std::vector<uint8_t> module_bytes;
  int resource_loads = 0;
  uint8_t enable_bits_at_load = 0;  // sound_enable_bits while the module loads

  void SetUp() override;
  // play_music with AX = resource, interrupts as the game has them.
  testing::AssertionResult play(uint16_t resource = TEST_RESOURCE);
  // One music_tick or one mix_music_channel, called as sb_interrupt_handler does.
  testing::AssertionResult tick();
  testing::AssertionResult mix(uint16_t channel);
  uint16_t channel_word(uint16_t array, int channel) const {
    return ds_word(uint16_t(array + 2 * channel));
  }
  uint8_t module_byte(uint32_t offset) const;
};
