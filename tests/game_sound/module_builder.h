// Synthetic four-channel music modules for the sound tests, in the tracker layout the
// game's player reads (15 sample headers, or 31 with the "M.K." mark; big-endian words),
// and the player's tables of the game's data segment as the tests place them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct ModuleSample {
  std::vector<int8_t> data;  // signed 8-bit, an even number of bytes
  uint8_t finetune = 0;
  uint8_t volume = 64;
  uint16_t repeat_start_words = 0;
  uint16_t repeat_length_words = 1;  // 1 word: no loop
};

struct ModuleNote {
  uint8_t sample = 0;   // 1-31, 0 none
  uint16_t period = 0;  // 0 none
  uint8_t effect = 0;   // command 0-15
  uint8_t parameter = 0;
};

constexpr int MODULE_ROWS = 64;
constexpr int MODULE_CHANNELS = 4;
using ModulePattern = std::array<std::array<ModuleNote, MODULE_CHANNELS>, MODULE_ROWS>;

struct ModuleDesign {
  int marked = 1;  // 31 samples and "M.K.", else 15 samples
  std::vector<ModuleSample> samples;
  uint8_t song_length = 1;
  std::vector<uint8_t> orders;  // up to 128
  std::vector<ModulePattern> patterns;
};

// The module's bytes: header, then the patterns up to the largest order entry among all 128
// (a test can make more patterns than the song uses), then the sample data.
std::vector<uint8_t> build_module(const ModuleDesign& design);

// The 36 periods the player knows (the usual tracker periods of three octaves, C to B), and
// a step table of our own: note n plays 1 + (n - 1) / 16 bytes of the sample per output byte.
extern const uint16_t TEST_PERIODS[36];
uint16_t test_step(int note);
// The module player's effect handler for an effect command, as the game's table has them
// (tracker commands 0Ah-0Fh; the others do nothing).
uint16_t music_effect_handler(int command);
