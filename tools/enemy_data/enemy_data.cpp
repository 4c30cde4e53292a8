// The synthetic enemy data (enemy_data.h).
#include "tools/enemy_data/enemy_data.h"

#include "game/actors/enemy_records.h"
#include "game/level/level_records.h"
#include "game/memory_picture.h"

#include <cmath>

namespace {

// Builds tables for synthetic enemies: animation scripts, substitute frames, ambush offsets,
// circle tables, sprites and spawn records. The frame numbering in enemy_data_frame is the root:
// sequences, sprite numbers and substitute ranges are derived from it. The offset functions
// measure the same sequences that the script writer emits, but add the sizes of the first word,
// header and death mark by hand, so a change of layout must be made in both. Nothing is kept
// between calls, so their order is free.
constexpr int SEQUENCES = 4;  // three, then the death sequence
constexpr uint16_t FIRST_WORD_UNTESTED = 0x0000;
constexpr int CIRCLE_ANGLES = 256;
// 127 is the largest magnitude that fits int8_t with either sign; 128 would overflow at the
// positive peak.
constexpr double CIRCLE_RADIUS = 127.0;

void put_word(std::vector<uint8_t>* bytes, uint16_t value) {
  bytes->push_back(uint8_t(value));
  bytes->push_back(uint8_t(value >> 8));
}

// The words of one type: header, type, the sequences with their jumps, the death mark
// before the last.
std::vector<uint16_t> type_words(int type) {
  std::vector<uint16_t> words = {ANIM_TYPE_HEADER, uint16_t(type)};
  for (int n = 0; n < SEQUENCES; ++n) {
    if (n == SEQUENCES - 1) words.push_back(ANIM_DEATH_MARK);
    const std::vector<uint16_t> frames = enemy_data_sequence(type, n);
    words.insert(words.end(), frames.begin(), frames.end());
    // The distance is in bytes, counted from the jump word itself: three frames give -6, stored as
    // FFFAh, which leads back to the first frame.
    words.push_back(uint16_t(-2 * int(frames.size())));
  }
  return words;
}

}  // namespace

uint16_t enemy_data_frame(int type, int k) {
  return uint16_t(ENEMY_DATA_FRAMES_PER_TYPE * type + k);
}

uint16_t enemy_data_sprite(int type, int k) {
  return uint16_t(enemy_data_frame(type, k) + SECOND_RANGE_SPRITE);
}

std::vector<uint16_t> enemy_data_sequence(int type, int sequence) {
  const auto f = [type](int k) { return enemy_data_frame(type, k); };
  switch (sequence) {
    case 0: return {f(0), uint16_t(f(1) | ENEMY_DATA_ACTION_FLAG), f(2)};
    case 1: return {f(3), uint16_t(f(4) | ENEMY_DATA_ACTION_FLAG)};
    case 2: return {uint16_t(f(5) | ENEMY_DATA_ACTION_FLAG)};
    default: return {f(6), f(7)};
  }
}

std::vector<uint16_t> enemy_data_script_words() {
  // This word puts type 0's header two bytes into the table, which the + 2 in
  // enemy_data_script_offset accounts for.
  std::vector<uint16_t> words = {FIRST_WORD_UNTESTED};
  for (int t = 0; t < ENEMY_DATA_TYPES; ++t) {
    const std::vector<uint16_t> type = type_words(t);
    words.insert(words.end(), type.begin(), type.end());
  }
  return words;
}

uint16_t enemy_data_script_offset(int type) {
  uint16_t at = uint16_t(ENEMY_ANIM_SCRIPTS + 2);
  // A type takes 15 words: 2 of header, 4 + 3 + 2 for the first sequences with their jumps, the
  // mark, and 3 for the death. Type 2 therefore starts 60 bytes after type 0.
  for (int t = 0; t < type; ++t) at = uint16_t(at + 2 * type_words(t).size());
  return at;
}

// For sequences 0 to 3 the result lies 4, 12, 18 and 24 bytes past the type's header.
uint16_t enemy_data_sequence_offset(int type, int sequence) {
  uint16_t at = uint16_t(enemy_data_script_offset(type) + 4);
  for (int n = 0; n < sequence; ++n) {
    at = uint16_t(at + 2 * (enemy_data_sequence(type, n).size() + 1));
  }
  if (sequence == SEQUENCES - 1) at = uint16_t(at + 2);  // past the death mark
  return at;
}

std::vector<SubstituteFrame> enemy_data_substitutes() {
  // Both ends of a range belong to it, so a single frame has `from` equal to `to`.
  return {{enemy_data_sprite(1, 0), enemy_data_sprite(1, 2), 3},
          {enemy_data_sprite(2, 5), enemy_data_sprite(2, 5), 7},
          {0xFFFF, 0xFFFF, 0}};
}

std::vector<uint8_t> enemy_data_substitute_bytes() {
  std::vector<uint8_t> bytes;
  for (const SubstituteFrame& s : enemy_data_substitutes()) {
    put_word(&bytes, s.from);
    put_word(&bytes, s.to);
    put_word(&bytes, s.replacement);
  }
  return bytes;
}

std::vector<int16_t> enemy_data_ambush_offsets() {
  return {0x90, -0x90, 0x60, -0x60, 0xB0, -0xB0, 0x30, -0x30};
}

int8_t enemy_data_circle_x(int angle) {
  return int8_t(std::lround(CIRCLE_RADIUS * std::sin(2 * M_PI * angle / CIRCLE_ANGLES)));
}

int8_t enemy_data_circle_y(int angle) {
  return int8_t(std::lround(CIRCLE_RADIUS * std::cos(2 * M_PI * angle / CIRCLE_ANGLES)));
}

std::vector<uint8_t> enemy_data_circle_x_bytes() {
  std::vector<uint8_t> bytes;
  // The cast keeps the two's complement bits: -127 is stored as 81h.
  for (int a = 0; a < CIRCLE_ANGLES; ++a) bytes.push_back(uint8_t(enemy_data_circle_x(a)));
  return bytes;
}

std::vector<uint8_t> enemy_data_circle_y_bytes() {
  std::vector<uint8_t> bytes;
  for (int a = 0; a < CIRCLE_ANGLES; ++a) bytes.push_back(uint8_t(enemy_data_circle_y(a)));
  return bytes;
}

std::vector<SyntheticSprite> enemy_data_sprite_set() {
  const std::vector<SyntheticSprite> bank = synthetic_sprite_set();
  const SyntheticSprite blank{1, 1, 0, 1, {0}};
  // One past the last frame of the last type, so the highest enemy sprite number is still a valid
  // index.
  const int count = SECOND_RANGE_SPRITE + ENEMY_DATA_TYPES * ENEMY_DATA_FRAMES_PER_TYPE;
  std::vector<SyntheticSprite> sprites(size_t(count), blank);
  for (int t = 0; t < ENEMY_DATA_TYPES; ++t) {
    for (int k = 0; k < ENEMY_DATA_FRAMES_PER_TYPE; ++k) sprites[enemy_data_sprite(t, k)] = bank[size_t(k)];
  }
  for (const SubstituteFrame& s : enemy_data_substitutes()) {
    // The end record is no range; without this test its replacement 0 would overwrite the first
    // common sprite.
    if (s.from == 0xFFFF) continue;
    sprites[size_t(FIRST_RANGE_SPRITE + s.replacement)] = bank[s.replacement % bank.size()];
  }
  return sprites;
}

std::vector<uint8_t> spawn_entry_bytes(const SpawnEntryData& entry) {
  std::vector<uint8_t> bytes;
  // The length counts its own byte, so two parameters give 0Fh. At most 241 parameters fit: 242
  // would give FFh, the list's end mark.
  bytes.push_back(uint8_t(SPAWN_PARAMETERS + entry.parameters.size()));
  bytes.push_back(entry.type);
  put_word(&bytes, entry.sprite);
  bytes.push_back(entry.flags);
  bytes.push_back(entry.hit_points);
  bytes.push_back(entry.delay);
  bytes.push_back(entry.timer);
  bytes.push_back(uint8_t(entry.popup_base));
  put_word(&bytes, entry.x);
  put_word(&bytes, entry.y);
  bytes.insert(bytes.end(), entry.parameters.begin(), entry.parameters.end());
  return bytes;
}

std::vector<uint8_t> spawn_list_bytes(const std::vector<SpawnEntryData>& entries) {
  std::vector<uint8_t> bytes;
  for (const SpawnEntryData& entry : entries) {
    const std::vector<uint8_t> one = spawn_entry_bytes(entry);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  bytes.push_back(0xFF);
  return bytes;
}
