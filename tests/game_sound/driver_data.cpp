// The sound driver's data as the tests place it (driver_data.h).
#include "tests/game_sound/driver_data.h"

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/sound/entry_points.h"
#include "tests/game_sound/module_builder.h"

// Writes the driver's tables and variables straight into guest memory, so that tests can run
// single routines without the driver's initialization. One function serves the Sound Blaster
// chain, the other the module player; both use fixed addresses and overwrite what is there.
void place_chain_state() {
  constexpr uint16_t SB_BASE = 0x220;
  mem_write_word(CODE_SEGMENT, SB_BASE_PORT, SB_BASE);
  mem_write_word(CODE_SEGMENT, SB_READ_DATA_PORT, SB_BASE | 0x0A);
  mem_write_word(CODE_SEGMENT, SB_WRITE_PORT, SB_BASE | 0x0C);
  mem_write_word(CODE_SEGMENT, SB_STATUS_PORT, SB_BASE | 0x0E);
  mem_write_byte(CODE_SEGMENT, BLASTER_MODE, 1);
  const uint16_t buffers[2] = {MIX_BUFFER_A, MIX_BUFFER_B};
  const uint16_t descriptors[2] = {DMA_DESCRIPTOR_A, DMA_DESCRIPTOR_B};
  for (int i = 0; i < 2; ++i) {
    // A descriptor is three bytes, the DMA page and then the 16-bit offset: buffer A at linear
    // 0C1B9h gives 00 and C1B9h.
    const uint32_t linear = uint32_t(DATA_SEGMENT) * 16 + buffers[i];
    mem_write_byte(DATA_SEGMENT, descriptors[i], uint8_t(linear >> 16));
    mem_write_word(DATA_SEGMENT, uint16_t(descriptors[i] + 1), uint16_t(linear));
  }
  // The first interrupt swaps these, so buffer B is the first to play.
  mem_write_word(DATA_SEGMENT, PLAY_BUFFER_PTR, MIX_BUFFER_A);
  mem_write_word(DATA_SEGMENT, PLAY_DESCRIPTOR_PTR, DMA_DESCRIPTOR_A);
  mem_write_word(DATA_SEGMENT, FILL_BUFFER_PTR, MIX_BUFFER_B);
  mem_write_word(DATA_SEGMENT, FILL_DESCRIPTOR_PTR, DMA_DESCRIPTOR_B);
  // 65 rows of 64 bytes, one per volume: volume 32 turns sample 5 into 160 >> 6 = 2, and volume 64
  // leaves it unchanged.
  for (int v = 0; v <= 64; ++v) {
    for (int s = 0; s < 64; ++s) {
      mem_write_byte(DATA_SEGMENT, uint16_t(VOLUME_TABLE + 64 * v + s), uint8_t((v * s) >> 6));
    }
  }
}

void place_player_tables() {
  for (int i = 0; i < 36; ++i) {
    mem_write_word(DATA_SEGMENT, uint16_t(PERIOD_TABLE + 2 * i), TEST_PERIODS[i]);
    // Notes count from 1, so the steps start at the table's second word.
    mem_write_word(DATA_SEGMENT, uint16_t(STEP_TABLE + 2 * (i + 1)), test_step(i + 1));
  }
  for (int command = 0; command < 16; ++command) {
    mem_write_word(DATA_SEGMENT, uint16_t(MUSIC_EFFECT_HANDLERS + 2 * command),
                   music_effect_handler(command));
  }
}
