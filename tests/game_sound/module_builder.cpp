// Synthetic music modules (module_builder.h).
#include "tests/game_sound/module_builder.h"

#include <algorithm>

#include "game/sound/entry_points.h"

namespace {

// Builds the bytes of a tracker module from a design: header, then patterns, then sample data,
// with no gaps. The header is allocated as zeros and filled in at fixed offsets, while the rest is
// appended, so the order of the loops is the layout. The small functions at the top supply values
// for the player's tables, which are placed in memory separately.
void put_big_endian(std::vector<uint8_t>* out, size_t at, uint16_t value) {
  (*out)[at] = uint8_t(value >> 8);
  (*out)[at + 1] = uint8_t(value);
}

}  // namespace

const uint16_t TEST_PERIODS[36] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

uint16_t test_step(int note) { return uint16_t((note - 1) * 16); }

// Command 0Eh falls under the default, although it lies between handled ones.
uint16_t music_effect_handler(int command) {
  switch (command) {
    case 0x0A: return MUSIC_EFFECT_VOLUME_SLIDE;
    case 0x0B: return MUSIC_EFFECT_POSITION_JUMP;
    case 0x0C: return MUSIC_EFFECT_SET_VOLUME;
    case 0x0D: return MUSIC_EFFECT_PATTERN_BREAK;
    case 0x0F: return MUSIC_EFFECT_SET_SPEED;
    default: return MUSIC_EFFECT_NONE;
  }
}

std::vector<uint8_t> build_module(const ModuleDesign& design) {
  const size_t sample_count = design.marked ? 31 : 15;
  // Marked: 20 + 930 + 2 + 128 + 4 = 1084 bytes; unmarked: 20 + 450 + 2 + 128 = 600.
  const size_t header_bytes = 20 + 30 * sample_count + 2 + 128 + (design.marked ? 4 : 0);
  std::vector<uint8_t> out(header_bytes, 0);
  for (size_t i = 0; i < sample_count && i < design.samples.size(); ++i) {
    const ModuleSample& sample = design.samples[i];
    const size_t at = 20 + 30 * i;
    // The length is in words. An odd byte would be missing from it but still be appended below,
    // which would shift the samples after it.
    put_big_endian(&out, at + 22, uint16_t(sample.data.size() / 2));
    out[at + 24] = sample.finetune;
    out[at + 25] = sample.volume;
    put_big_endian(&out, at + 26, sample.repeat_start_words);
    put_big_endian(&out, at + 28, sample.repeat_length_words);
  }
  const size_t song = 20 + 30 * sample_count;
  out[song] = design.song_length;
  out[song + 1] = 0x7F;
  for (size_t i = 0; i < design.orders.size() && i < 128; ++i) out[song + 2 + i] = design.orders[i];
  if (design.marked) {
    out[song + 130] = 'M';
    out[song + 131] = '.';
    out[song + 132] = 'K';
    out[song + 133] = '.';
  }
  for (const ModulePattern& pattern : design.patterns) {
    for (const auto& row : pattern) {
      for (const ModuleNote& note : row) {
        // The sample number is split over two bytes around the 12-bit period. Sample 17, period
        // 856 (358h), command 0Ch with 20h gives 13 58 1C 20.
        out.push_back(uint8_t((note.sample & 0xF0) | ((note.period >> 8) & 0x0F)));
        out.push_back(uint8_t(note.period));
        out.push_back(uint8_t((note.sample & 0x0F) << 4 | (note.effect & 0x0F)));
        out.push_back(note.parameter);
      }
    }
  }
  for (size_t i = 0; i < sample_count && i < design.samples.size(); ++i) {
    for (int8_t byte : design.samples[i].data) out.push_back(uint8_t(byte));
  }
  return out;
}
