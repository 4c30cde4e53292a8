// Synthetic data of the front-end screen tests (front_end_data.h).
#include "tests/game_front_end/front_end_data.h"

#include <cmath>

#include "game/memory_picture.h"
#include "tests/game_video/video_test_support.h"

namespace {

// Builds the screen tests' inputs by formula, so the bytes fed to the game and the pixels expected
// from it have one source. The picture functions pass the matching bitmap through planar_bytes, so
// changing a bitmap's formula changes input and expectation together. Scripts and circle tables
// are raw guest bytes, with words stored low byte first.
constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 200;
constexpr int PANORAMA_PLANE_BYTES = 16000;
constexpr int GREY_PLANE_BYTES = 33200;
constexpr int GREY_FIRST_FILE_BYTES = 0x0400;
constexpr int CIRCLE_STEPS = 256;
constexpr double CIRCLE_AMPLITUDE = 127.0;

// Colours keep their low four bits, so a formula may run past 15: 16 becomes 0. The formula is a
// plain function pointer, so a lambda passed here cannot capture.
ColourBitmap bitmap_of(int width, int height, int (*colour)(int x, int y)) {
  ColourBitmap b{width, height, std::vector<uint8_t>(size_t(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.colours[size_t(y) * width + x] = uint8_t(colour(x, y) & 15);
  }
  return b;
}

void put_word(std::vector<uint8_t>* out, uint16_t word) {
  out->push_back(uint8_t(word));
  out->push_back(uint8_t(word >> 8));
}

std::vector<uint8_t> circle_factors(double phase) {
  std::vector<uint8_t> table;
  for (int a = 0; a < CIRCLE_STEPS; ++a) {
    // A phase of pi / 2 turns the cosine into a sine. Amplitude 127 keeps the rounded value within
    // a signed byte: at phase 0, entry 128 is -127, stored as 0x81.
    const double v = std::cos(2.0 * M_PI * a / CIRCLE_STEPS - phase) * CIRCLE_AMPLITUDE;
    table.push_back(uint8_t(int8_t(std::lround(v))));
  }
  return table;
}

}  // namespace

std::vector<uint8_t> anim_script(const std::vector<uint16_t>& frames, int loop_to, uint16_t at) {
  std::vector<uint8_t> bytes;
  for (uint16_t frame : frames) put_word(&bytes, frame);
  if (loop_to >= 0) {
    // The jump counts from the jump word's own address, so `at` cancels out. Four frames at 0x100
    // with loop_to 1 put the word at 0x108, holding 0x102 - 0x108 = -6, or 0xFFFA.
    const uint16_t jump_at = uint16_t(at + 2 * frames.size());
    put_word(&bytes, uint16_t(at + 2 * loop_to - jump_at));
  }
  return bytes;
}

std::vector<uint8_t> demo_stream(uint8_t level, uint8_t mode) {
  std::vector<uint8_t> buffer(DEMO_BUFFER_SIZE);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint8_t(0x31 + i * 7);
  const uint8_t pairs[][2] = {{0x10, 12}, {0x14, 3}, {0x11, 0}, {0x00, 40}, {0x08, 20}};
  size_t at = 0;
  for (const auto& pair : pairs) {
    buffer[at++] = pair[0];
    buffer[at++] = pair[1];
  }
  buffer[at++] = uint8_t(DEMO_STREAM_END);
  buffer[at++] = uint8_t(DEMO_STREAM_END >> 8);
  buffer[DEMO_STREAM_LEVEL] = level;
  buffer[DEMO_STREAM_MODE] = mode;
  return buffer;
}

const std::vector<uint16_t> WALK_FRAMES = {20, 21, 22, 21};
const std::vector<uint16_t> COMPANION_FRAMES = {0, 1, 2};

ColourBitmap panorama_bitmap() {
  // Hills of colour bands, crossed by dotted diagonals so that neighbouring rows differ.
  return bitmap_of(PANORAMA_WIDTH, PICTURE_HEIGHT, [](int x, int y) {
    // The hill line climbs from 120 to 159 over 80 columns, then falls from 160 to 120 over the
    // next 80. Below it, 8 + x / 40 reaches 16 at x = 320 and wraps to colour 0.
    const int hill = 120 + (x % 160 < 80 ? x % 80 : 80 - x % 80) / 2;
    return (y < hill ? 1 + y / 20 : 8 + x / 40) + ((x + 3 * y) % 11 == 0 ? 4 : 0);
  });
}

std::vector<uint8_t> panorama_picture() {
  std::vector<uint8_t> picture = planar_bytes(panorama_bitmap());
  picture.resize(size_t(4) * PANORAMA_PLANE_BYTES);
  return picture;
}

std::vector<uint8_t> level_map_palette() { return level_palette(6); }

SyntheticSprite marker_sprite() { return synthetic_sprite(16, 10, 4, 10, 31); }

ColourBitmap game_over_bitmap() {
  return bitmap_of(PICTURE_WIDTH, PICTURE_HEIGHT,
                   [](int x, int y) { return (x + 2 * y) / 9 + ((x / 40 + y / 25) & 1) * 5; });
}

std::vector<uint8_t> game_over_picture() { return planar_bytes(game_over_bitmap()); }

std::vector<uint8_t> game_over_palette() { return level_palette(9); }

const char* const GAME_OVER_WORDS = "GAMEOVER";

std::vector<uint8_t> circle_x_factors() { return circle_factors(0.0); }
std::vector<uint8_t> circle_y_factors() { return circle_factors(M_PI / 2); }

const char* const YEAR_NOTICE_TEXTS[5] = {"NOTICE FOR", "IT IS THE YEAR", " AD",
                                          "THIS GAME IS OLDER THAN YOU THINK", "PRESS FIRE"};
const char* const SECRET_TEXT_LINES[9] = {"LINE ONE",     "TWO",           "THE THIRD LINE",
                                          "FOUR",         "FIVE AND MORE", "SIX",
                                          "SEVEN",        "EIGHT IS HERE", "NINE AT THE BOTTOM"};

ColourBitmap grey_picture_bitmap() {
  // At (80, 52) the terms are 2, 10 and 100 / 97 = 1, which gives colour 13.
  return bitmap_of(GREY_WIDTH, GREY_HEIGHT, [](int x, int y) { return x / 40 + (y / 26) * 5 + (x ^ y) / 97; });
}

std::vector<std::vector<uint8_t>> grey_picture_files() {
  const std::vector<uint8_t> planes = planar_bytes(grey_picture_bitmap());
  std::vector<uint8_t> first(GREY_FIRST_FILE_BYTES);
  for (size_t i = 0; i < first.size(); ++i) first[i] = uint8_t(i * 13);
  const auto plane = planes.begin();
  // A plane is 80 bytes by 415 rows, 33200 bytes, so planar_bytes must deliver at least 132800
  // bytes or the last range would run past its end.
  return {first,
          std::vector<uint8_t>(plane, plane + 2 * GREY_PLANE_BYTES),
          std::vector<uint8_t>(plane + 2 * GREY_PLANE_BYTES, plane + 4 * GREY_PLANE_BYTES)};
}

std::vector<uint8_t> grey_palette_registers() {
  std::vector<uint8_t> registers;
  // Since 7 and 16 share no factor, the 16 colours get 16 different entries, and none keeps its
  // own number: 0 goes to 3, 1 to 10, 15 to 12.
  for (int c = 0; c < 16; ++c) registers.push_back(uint8_t((c * 7 + 3) % 16));
  registers.push_back(0);  // the overscan
  return registers;
}
