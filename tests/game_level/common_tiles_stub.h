// load_resource as the level loader needs it, for the tests that run load_level: the common
// tile file (resource 7) read at `load_segment`, AX that segment, `load_segment` moved past
// the file. The file is read when the stub runs, so a test may change it between loads.
#pragma once

#include <cstdint>
#include <vector>

#include "cpu/memory.h"
#include "game/level/level_file.h"
#include "game/memory_picture.h"
#include "tests/support/game_harness.h"

inline StubEffect deliver_common_tiles(const std::vector<uint8_t>* file) {
  return [file](StubContext& c) {
    EXPECT_EQ(c.s.cx, COMMON_TILES_RESOURCE);
    const uint16_t at = mem_read_word(DATA_SEGMENT, LOAD_SEGMENT);
    for (size_t i = 0; i < file->size(); ++i) {
      mem_write_byte(uint16_t(at + i / 16), uint16_t(i % 16), (*file)[i]);
    }
    c.s.ax = at;
    mem_write_word(DATA_SEGMENT, LOAD_SEGMENT, uint16_t(at + (file->size() + 15) / 16));
  };
}
