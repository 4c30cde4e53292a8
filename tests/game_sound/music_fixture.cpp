// The music tests' fixture (music_fixture.h).
#include "tests/game_sound/music_fixture.h"

#include "cpu/memory.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"

// Prepares the driver for the music tests and wraps its play, tick and mix routines as calls. A
// stub stands in for the resource loader and copies module_bytes to the music segment, so a test
// must fill them before play(). It also notes the enable bits at that moment, which tells whether
// sound was off during the load.
void MusicHarness::SetUp() {
  SoundHarness::SetUp();
  place_chain_state();
  set_cs_byte(SOUND_ENABLE_BITS, SOUND_BIT_OUTPUT);
  set_ds_word(MUSIC_SEGMENT, TEST_MUSIC_SEGMENT);
  place_player_tables();
  stub(LOAD_RESOURCE, [this](StubContext&) {
    resource_loads += 1;
    enable_bits_at_load = cs_byte(SOUND_ENABLE_BITS);
    // Linear addresses let a module run past 64 KB without a change of segment.
    const uint32_t buffer = uint32_t(ds_word(MUSIC_SEGMENT)) * 16;
    for (size_t i = 0; i < module_bytes.size(); ++i) guest_memory[buffer + i] = module_bytes[i];
  });
}

testing::AssertionResult MusicHarness::play(uint16_t resource) {
  cpu.ax = resource;
  return call(PLAY_MUSIC, 40);
}

testing::AssertionResult MusicHarness::tick() {
  cpu.flags &= uint16_t(~FLAG_IF);
  cpu.ds = DATA_SEGMENT;
  cpu.es = DATA_SEGMENT;
  return call(MUSIC_TICK);
}

testing::AssertionResult MusicHarness::mix(uint16_t channel) {
  cpu.flags &= uint16_t(~FLAG_IF);  // SP holds the sample's end while the block is mixed
  cpu.ds = DATA_SEGMENT;
  cpu.es = DATA_SEGMENT;
  // The channel variables are tables of words, so BX is a byte offset: channel 2 is 4.
  cpu.bx = uint16_t(2 * channel);
  return call(MIX_MUSIC_CHANNEL);
}

uint8_t MusicHarness::module_byte(uint32_t offset) const {
  return guest_memory[uint32_t(ds_word(MUSIC_SEGMENT)) * 16 + offset];
}
