// The synthetic game end to end: GRKL.SQZ built by tools/game_image is booted through
// boot_game with the game's blocks, and the frame scheduler runs it from the entry through
// the start-up, the title and the level start into level 1's frames, with the simple
// test-only stand-ins of synthetic_run.h for the front end, the player and the level state,
// so that the frames can be checked against a model. Every IP of the game's code segment
// without a block holds F1h, so a run that reaches one stops and names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/graphics/entry_points.h"
#include "game/memory_picture.h"
#include "game/level/level_file.h"
#include "game/system/entry_points.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/vga/vga.h"
#include "tests/game_video/status_graphics.h"
#include "tests/support/audio_samples.h"
#include "tests/support/image_checksum.h"
#include "tools/headless/headless_driver.h"
#include "tools/headless_host/headless_host.h"
#include "tools/level_maker/level_maker.h"
#include "tools/sprite_bank/sprite_bank.h"
#include "tests/game_image/synthetic_run.h"
#include "tests/support/temp_folder.h"
#include "tools/game_image/game_image.h"

namespace {

constexpr int START_UP_FRAMES = 3000;
constexpr int LEVEL_START_FRAMES = 3000;
constexpr int LEVEL_FRAMES = 40;  // game frames played before the picture is taken
constexpr uint8_t SOUND_BLASTER_IRQ = 7;
constexpr int SCREEN_WIDTH = 320;
constexpr int STATUS_BAR_LINE = 176;
constexpr int STATUS_BAR_LINES = 23;
constexpr int STATUS_LIVES_X = 40, STATUS_FIELDS_LINE = 185, STATUS_ENERGY_X = 200;
constexpr int EMPTY_HEART_GLYPH = 11;
// Set-1 make codes of the arrow keys the game reads for left and right.
constexpr uint8_t SCAN_RIGHT = 0x4D;
constexpr uint8_t SCAN_LEFT = 0x4B;
constexpr int WALK_PASSES = 60;    // frames a key is held
constexpr int SETTLE_PASSES = 20;  // frames after the release, for the camera to settle
constexpr uint16_t STEP_PIXELS = 4;  // the player stand-in's step a frame
// The game's camera scrolls right once the player's view column reaches 16, left once it is
// 4 or less; a scroll ends at view column 5 (15) or when he stands still on the ground.
constexpr int VIEW_COLUMNS = 20;
constexpr int SCROLL_RIGHT_COLUMN = 16;
constexpr int SCROLL_LEFT_COLUMN = 4;
constexpr uint8_t SCAN_SPACE = 0x39;  // fire
constexpr int MUSIC_PASSES = 60;
constexpr int FIRE_PASSES = 6;
constexpr double SAMPLE_RATE_HZ = 8403.0;  // the game's Sound Blaster rate
constexpr size_t WINDOW_FRAMES = AUDIO_RATE_HZ / 10;
// The whole first picture of level 1 (status bar and all), as image_checksum gives it.
constexpr uint64_t LEVEL_START_PICTURE = 0x407C609C9C15D447ull;
// The image's record copy at DS:0000 (game_image.cpp): no stray write may touch it.
const uint8_t RECORD_COPY_BYTES[] = {0x56, 0x57, 0x51, 0xB9, 0x09, 0x00,
                                     0xF3, 0xA5, 0x59, 0x5F, 0x5E, 0xC3};
constexpr int ENERGY_SLOTS = 3;

uint16_t ds_word(uint16_t offset) { return mem_read_word(DATA_SEGMENT, offset); }
uint8_t ds_byte(uint16_t offset) { return mem_read_byte(DATA_SEGMENT, offset); }

int start_up_done() { return ds_word(HEAP_MARK) != 0; }
int frame_loop_passes_at_least = 0;
int frame_loop_reached() { return synthetic_run.frame_loop_passes >= frame_loop_passes_at_least; }

// The renderer's widening of a 6-bit DAC value.
uint32_t widened(uint8_t v) { return uint32_t((v << 2) | (v >> 4)); }

// The colour number (0-15) whose DAC colour a pixel of the last presented frame shows, or
// -1; the frame may be the 320 x 200 picture doubled.
int shown_colour(int x, int y) {
  const uint32_t scale_x = headless.frame_width / SCREEN_WIDTH;
  const uint32_t scale_y = headless.frame_height / 200;
  const uint32_t pixel = headless.frame_pixels[size_t(y * scale_y) * headless.frame_width + x * scale_x];
  for (int colour = 0; colour < 16; ++colour) {
    const uint8_t* dac = &vga.dac[3 * colour];
    if ((widened(dac[0]) << 16 | widened(dac[1]) << 8 | widened(dac[2])) == pixel) return colour;
  }
  return -1;
}

// The play area as the level's map, tiles and backdrop and the player's sprite make it,
// for the camera the game has now (whole tiles, no fine offset, no shake).
std::vector<int> expected_play_area() {
  LevelDescription level;
  std::string error;
  EXPECT_EQ(level_parse(game_image_level_description(), &level, &error), 1) << error;
  const int camera_x = ds_word(CAMERA_X), camera_y = ds_word(CAMERA_Y);
  std::vector<int> picture(size_t(SCREEN_WIDTH) * PLAY_AREA_LINES);
  for (int y = 0; y < PLAY_AREA_LINES; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      const int row = camera_y + y / 16, column = camera_x + x / 16;
      const int tile = level.map[size_t(row) * MAP_COLUMNS + size_t(column)];
      const uint16_t index = level.tile_index[size_t(tile)];
      const std::vector<uint8_t>& graphic =
          index < FIRST_COMMON_GRAPHIC ? level.own_graphics[index]
                                       : level.common_graphics[index - FIRST_COMMON_GRAPHIC];
      const int colour = level_tile_pixel(graphic, x % 16, y % 16);
      picture[size_t(y) * SCREEN_WIDTH + x] = colour != 0 ? colour : backdrop_pixel(x, y);
    }
  }
  const SyntheticSprite player = synthetic_sprite_set()[GAME_IMAGE_PLAYER_SPRITE];
  const int left = ds_word(PLAYER_X) - camera_x * 16 - player.x_hotspot;
  const int top = ds_word(PLAYER_Y) - camera_y * 16 - player.y_hotspot;
  for (int y = 0; y < player.height; ++y) {
    for (int x = 0; x < player.width; ++x) {
      const int sx = left + x, sy = top + y;
      if (player.at(x, y) == 0 || sx < 0 || sx >= SCREEN_WIDTH || sy < 0 || sy >= PLAY_AREA_LINES) continue;
      picture[size_t(sy) * SCREEN_WIDTH + size_t(sx)] = player.at(x, y);
    }
  }
  return picture;
}

testing::AssertionResult play_area_as_expected() {
  const std::vector<int> expected = expected_play_area();
  for (int y = 0; y < PLAY_AREA_LINES; ++y) {
    for (int x = 0; x < SCREEN_WIDTH; ++x) {
      const int seen = shown_colour(x, y);
      if (seen != expected[size_t(y) * SCREEN_WIDTH + x]) {
        return testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") shows colour " << seen << ", expected "
               << expected[size_t(y) * SCREEN_WIDTH + x] << " (camera_x " << ds_word(CAMERA_X)
               << ", player_x " << ds_word(PLAYER_X) << ")";
      }
    }
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult shows_bitmap(int left, int top, const ColourBitmap& bitmap) {
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (shown_colour(left + x, top + y) != bitmap.at(x, y)) {
        return testing::AssertionFailure() << "pixel (" << left + x << ", " << top + y
                                           << ") shows colour " << shown_colour(left + x, top + y)
                                           << ", the bitmap has " << int(bitmap.at(x, y));
      }
    }
  }
  return testing::AssertionSuccess();
}

// The last presented frame as pictures/<name>.png in the test's build folder.
void write_picture(const std::string& name) {
  std::filesystem::create_directories(GK_PICTURE_DIR);
  const std::string path = std::string(GK_PICTURE_DIR) + "/" + name + ".png";
  EXPECT_EQ(write_png(path.c_str(), headless.frame_pixels.data(), headless.frame_width,
                      headless.frame_height), 1) << path;
}

uint64_t frame_checksum() {
  return image_checksum(headless.frame_width, headless.frame_height, headless.frame_pixels.data());
}

// Runs until the frame loop has made `passes` passes in all.
testing::AssertionResult play_until_pass(int passes, int max_frames) {
  frame_loop_passes_at_least = passes;
  synthetic_run_frames_until(frame_loop_reached, max_frames);
  if (synthetic_run.trapped) return testing::AssertionFailure() << synthetic_run_trap_text();
  if (!frame_loop_reached()) {
    return testing::AssertionFailure() << "the frame loop made " << synthetic_run.frame_loop_passes
                                       << " passes in " << max_frames << " frames";
  }
  return testing::AssertionSuccess();
}

// Each run prints its host time per emulated second (a figure for the reader, never a
// limit: game_image_bench measures it for the README).
class EndToEnd : public testing::Test {
 protected:
  TempFolder folder;
  std::chrono::steady_clock::time_point run_start{};

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(synthetic_run_boot(folder.str(), &error)) << error;
    run_start = std::chrono::steady_clock::now();
  }

  void TearDown() override {
    const double host_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - run_start).count();
    const double emulated_s = double(frame_clock.emulated_frame_count) * 1000.0 / FRAME_RATE_MILLIHZ;
    if (emulated_s > 0) {
      std::printf("the run: %llu frames, %.2f emulated seconds, %.1f ms of host time per "
                  "emulated second (checks included)\n",
                  static_cast<unsigned long long>(frame_clock.emulated_frame_count), emulated_s,
                  host_ms / emulated_s);
    }
  }
};

// The entry runs through the start-up: the heap mark set where the heap stands, the sound
// card found at its IRQ with the music buffer and the effects on the heap, the status
// graphics and the foreground tiles kept, the sprite bank converted above them.
TEST_F(EndToEnd, StartUpCompletes) {
  synthetic_run_frames_until(start_up_done, START_UP_FRAMES);
  ASSERT_EQ(synthetic_run_trap_text(), "");
  ASSERT_TRUE(start_up_done()) << "no heap mark after " << START_UP_FRAMES << " frames";
  const uint16_t mark = ds_word(HEAP_MARK);
  EXPECT_GT(mark, HEAP_START_SEGMENT);
  EXPECT_EQ(mem_read_word(CODE_SEGMENT, MEMORY_TOP), 0xA000);
  EXPECT_EQ(mem_read_byte(CODE_SEGMENT, DISPLAY_ADAPTER), DISPLAY_ADAPTER_VGA);
  // The image's probe (an 80286 opcode, run by the interpreter) was rejected: the game's
  // handler set class 2 and put the interrupt 6 vector back (to the run's trap).
  EXPECT_EQ(mem_read_byte(CODE_SEGMENT, CPU_CLASS), 2);
  EXPECT_EQ(mem_read_word(0, 6 * 4 + 2), CODE_SEGMENT);
  EXPECT_NE(mem_read_word(0, 6 * 4), CPU_PROBE_INVALID_OPCODE_HANDLER);
  EXPECT_EQ(mem_read_byte(CODE_SEGMENT, BLASTER_MODE), 1);
  EXPECT_EQ(ds_byte(SB_IRQ), SOUND_BLASTER_IRQ);
  EXPECT_EQ(ds_word(STATUS_GRAPHICS_SEGMENT), HEAP_START_SEGMENT);
  const uint16_t effects = ds_word(EFFECTS_SEGMENT);
  const uint16_t music = ds_word(MUSIC_SEGMENT);
  const uint16_t foreground = ds_word(FOREGROUND_GRAPHICS_SEGMENT);
  const uint16_t bank = ds_word(SPRITE_BANK_SEGMENT);
  EXPECT_GT(effects, HEAP_START_SEGMENT);
  EXPECT_GT(music, effects);
  EXPECT_GT(foreground, music);
  EXPECT_GT(bank, foreground);
  EXPECT_LT(bank, mark);
  // The first sprite's data lies in the converted bank.
  EXPECT_GE(ds_word(SPRITE_DATA_SEGMENT_TABLE), bank);
  EXPECT_LT(ds_word(SPRITE_DATA_SEGMENT_TABLE), mark);
}

// From the title into level 1: the level's files loaded (map, tiles, backdrop, level
// block), its music playing, and each frame composed of the playfield, the player's sprite
// and the status bar: the play area pixel for pixel against the map, tiles, backdrop and
// sprite, the status bar's panel and fields against the status graphics.
TEST_F(EndToEnd, LevelOneFramesAreComposed) {
  ASSERT_TRUE(play_until_pass(LEVEL_FRAMES, LEVEL_START_FRAMES));
  EXPECT_EQ(ds_byte(LEVEL_NUMBER), GAME_IMAGE_LEVEL);
  EXPECT_EQ(ds_byte(MAP_ROWS), GAME_IMAGE_MAP_ROWS);
  const uint16_t map = ds_word(MAP_SEGMENT);
  EXPECT_GE(map, ds_word(HEAP_MARK)) << "the level's map lies above the heap mark";
  EXPECT_EQ(mem_read_byte(uint16_t(map + 11 * MAP_COLUMNS / 16), 0), 1) << "the floor tile";
  EXPECT_EQ(ds_word(LEVEL_START_X), GAME_IMAGE_START_X);
  EXPECT_EQ(ds_word(PLAYER_X), GAME_IMAGE_START_X);
  EXPECT_EQ(ds_byte(uint16_t(RESOURCE_FLAGS + GAME_IMAGE_LEVEL_MUSIC)) & 1, 1) << "the level's music plays";
  EXPECT_EQ(ds_word(RAIN_SCHEDULE_PTR), GAME_IMAGE_RAIN_SCHEDULES + RAIN_ENTRY_SIZE * GAME_IMAGE_LEVEL);
  // The feet on the floor (map row 11) are below the camera's resting rows: the level
  // start's camera moved the view down to the map's last rows.
  EXPECT_EQ(ds_word(CAMERA_X), 0);
  EXPECT_EQ(ds_word(CAMERA_Y), GAME_IMAGE_MAP_ROWS - 11);

  EXPECT_TRUE(play_area_as_expected());
  ColourBitmap panel_left = status_panel();
  panel_left.width = STATUS_LIVES_X;
  std::vector<uint8_t> left_colours;
  for (int y = 0; y < STATUS_BAR_LINES; ++y) {
    for (int x = 0; x < STATUS_LIVES_X; ++x) left_colours.push_back(status_panel().at(x, y));
  }
  panel_left.colours = left_colours;
  EXPECT_TRUE(shows_bitmap(0, STATUS_BAR_LINE, panel_left)) << "the panel";
  EXPECT_TRUE(shows_bitmap(STATUS_LIVES_X, STATUS_FIELDS_LINE, glyph_16x12(ds_byte(LIVES)))) << "lives";
  for (int k = ds_byte(ENERGY_HEARTS); k < ENERGY_SLOTS; ++k) {
    EXPECT_TRUE(shows_bitmap(STATUS_ENERGY_X + 16 * k, STATUS_FIELDS_LINE, glyph_16x12(EMPTY_HEART_GLYPH)))
        << "empty heart " << k;
  }
  write_picture("level1_start");
  std::printf("level 1 start picture checksum %016llX\n",
              static_cast<unsigned long long>(frame_checksum()));
  EXPECT_EQ(frame_checksum(), LEVEL_START_PICTURE);
  for (uint16_t i = 0; i < sizeof RECORD_COPY_BYTES; ++i) {
    EXPECT_EQ(ds_byte(i), RECORD_COPY_BYTES[i]) << "DS:" << i << " written";
  }
}

// Holds a key for `passes` frames of the frame loop, then lets it go and waits until the
// camera has settled.
testing::AssertionResult walk(uint8_t scan_code, int passes) {
  kbd_enqueue_scancode(scan_code, 1, 0);
  testing::AssertionResult held = play_until_pass(synthetic_run.frame_loop_passes + passes, 4 * passes);
  if (!held) return held;
  kbd_enqueue_scancode(scan_code, 0, 0);
  return play_until_pass(synthetic_run.frame_loop_passes + SETTLE_PASSES, 4 * SETTLE_PASSES);
}

// The arrow keys, through the keyboard controller, the game's keyboard handler and its
// read_input, move the player; the game's camera follows him by whole tiles through the
// scroll routines (a scroll right starts at view column 16, a scroll left at 4, and stops
// when he stands still on the ground), and the composed picture shows the map there.
TEST_F(EndToEnd, CameraFollowsScriptedInput) {
  ASSERT_TRUE(play_until_pass(LEVEL_FRAMES, LEVEL_START_FRAMES));
  ASSERT_EQ(ds_word(CAMERA_X), 0);

  ASSERT_TRUE(walk(SCAN_RIGHT, WALK_PASSES));
  const uint16_t right_x = ds_word(PLAYER_X);
  std::printf("walked right to x %u, camera_x %u\n", right_x, ds_word(CAMERA_X));
  // The flags of one frame move the player in the next, and the key reaches the game a
  // frame or so after it was queued.
  EXPECT_GE(right_x, GAME_IMAGE_START_X + STEP_PIXELS * (WALK_PASSES - 3));
  EXPECT_LE(right_x, GAME_IMAGE_START_X + STEP_PIXELS * WALK_PASSES);
  const int right_camera = ds_word(CAMERA_X);
  EXPECT_GT(right_camera, 0) << "the view scrolled right";
  EXPECT_GE(right_x / 16 - right_camera, SCROLL_LEFT_COLUMN + 1);
  EXPECT_LT(right_x / 16 - right_camera, SCROLL_RIGHT_COLUMN);
  EXPECT_EQ(ds_word(RING_COL), ds_word(CAMERA_X) % RING_COLUMNS);
  EXPECT_TRUE(play_area_as_expected());
  write_picture("level1_walked_right");

  ASSERT_TRUE(walk(SCAN_LEFT, WALK_PASSES / 2));
  const uint16_t left_x = ds_word(PLAYER_X);
  std::printf("walked left to x %u, camera_x %u\n", left_x, ds_word(CAMERA_X));
  EXPECT_LT(left_x, right_x);
  EXPECT_LT(ds_word(CAMERA_X), right_camera) << "the view scrolled left";
  EXPECT_GE(left_x / 16 - ds_word(CAMERA_X), 0);
  EXPECT_LT(left_x / 16 - ds_word(CAMERA_X), VIEW_COLUMNS);
  EXPECT_TRUE(play_area_as_expected());
  write_picture("level1_walked_back");
  EXPECT_EQ(synthetic_run_trap_text(), "");
}

// The frequency of the image's music note at period-table index i: the player gives it
// note number i + 1, whose step is 1 + i / 16 sample bytes an output byte (the image's step
// table), over the square wave's period.
double note_frequency_hz(int period_index) {
  return SAMPLE_RATE_HZ * (1.0 + period_index / 16.0) / GAME_IMAGE_MUSIC_SAMPLE_BYTES;
}

// The strength of one frequency in a stretch of the left channel (Goertzel), its mean taken
// out.
double strength(const std::vector<int16_t>& stereo, size_t first, size_t count, double hz) {
  double mean = 0;
  for (size_t i = first; i < first + count; ++i) mean += stereo[2 * i];
  mean /= double(count);
  const double coefficient = 2 * std::cos(2 * M_PI * hz / AUDIO_RATE_HZ);
  double s1 = 0, s2 = 0;
  for (size_t i = first; i < first + count; ++i) {
    const double s = (stereo[2 * i] - mean) + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// Of the 36 notes the period table knows, the one a stretch sounds most strongly.
int loudest_note(const std::vector<int16_t>& stereo, size_t first, size_t count) {
  int best = 0;
  for (int i = 1; i < 36; ++i) {
    if (strength(stereo, first, count, note_frequency_hz(i)) >
        strength(stereo, first, count, note_frequency_hz(best))) {
      best = i;
    }
  }
  return best;
}

int in_phrase(int period_index) {
  for (int k = 0; k < GAME_IMAGE_MUSIC_NOTES; ++k) {
    if (GAME_IMAGE_MUSIC_PERIODS[k] == period_index) return 1;
  }
  return 0;
}

// One note of the phrase is followed by the other somewhere in it (the phrase loops).
int follows_in_phrase(int before, int after) {
  for (int k = 0; k < GAME_IMAGE_MUSIC_NOTES; ++k) {
    if (GAME_IMAGE_MUSIC_PERIODS[k] == before &&
        GAME_IMAGE_MUSIC_PERIODS[(k + 1) % GAME_IMAGE_MUSIC_NOTES] == after) {
      return 1;
    }
  }
  return 0;
}

// How closely a stretch of the left channel follows the image's effect: the effect's
// samples (signed, as the game's set-up reads the effects file), each held for its share
// of the output rate, slid over the frames [first, last); the best correlation coefficient
// found. Music mixed over it lowers the figure; other data played in the effect's place
// leaves it near 0.
double best_effect_match(const std::vector<int16_t>& stereo, size_t first, size_t last) {
  const std::vector<uint8_t> samples = game_image_effect(SYNTHETIC_RUN_EFFECT);
  const size_t length = size_t(double(samples.size()) * AUDIO_RATE_HZ / SAMPLE_RATE_HZ);
  std::vector<double> pattern(length);
  double pattern_mean = 0;
  for (size_t j = 0; j < length; ++j) {
    pattern[j] = double(int8_t(samples[size_t(double(j) * SAMPLE_RATE_HZ / AUDIO_RATE_HZ)]));
    pattern_mean += pattern[j];
  }
  pattern_mean /= double(length);
  double pattern_energy = 0;
  for (double& v : pattern) {
    v -= pattern_mean;
    pattern_energy += v * v;
  }
  // Running sums of the signal and its square, for each stretch's own mean and energy.
  std::vector<double> sum(last - first + 1, 0), square_sum(last - first + 1, 0);
  for (size_t i = first; i < last; ++i) {
    sum[i - first + 1] = sum[i - first] + stereo[2 * i];
    square_sum[i - first + 1] = square_sum[i - first] + double(stereo[2 * i]) * stereo[2 * i];
  }
  double best = 0;
  for (size_t at = first; at + length <= last; ++at) {
    double product = 0;
    for (size_t j = 0; j < length; ++j) product += stereo[2 * (at + j)] * pattern[j];
    const double window_sum = sum[at - first + length] - sum[at - first];
    const double energy =
        square_sum[at - first + length] - square_sum[at - first] - window_sum * window_sum / double(length);
    if (energy > 0) best = std::max(best, product / std::sqrt(energy * pattern_energy));
  }
  return best;
}

// The level's music through the game's module player, mixer and Sound Blaster chain, and an
// effect started by fire over it, captured from the emulated card into a WAV file: every
// tenth of a second of the music sounds a note of the image's phrase, the notes follow in
// the phrase's order, and the effect's tone and waveform come out only once fire is pressed.
TEST_F(EndToEnd, MusicAndAnEffectInTheWav) {
  ASSERT_TRUE(play_until_pass(LEVEL_FRAMES, LEVEL_START_FRAMES));
  EXPECT_EQ(mem_read_byte(CODE_SEGMENT, SOUND_ENABLE_BITS), SOUND_BIT_OUTPUT | SOUND_BIT_MUSIC);
  headless.capture_audio = true;
  headless.audio.clear();
  ASSERT_TRUE(play_until_pass(synthetic_run.frame_loop_passes + MUSIC_PASSES, 4 * MUSIC_PASSES));
  const size_t music_frames = headless.audio.size() / 2;
  EXPECT_EQ(synthetic_run.effects_started, 0);
  ASSERT_TRUE(walk(SCAN_SPACE, FIRE_PASSES));
  EXPECT_GT(synthetic_run.effects_started, 0);
  // The effect played out: from its place in the converted effects data to its end.
  const uint16_t effect_entry = uint16_t(SOUND_EFFECT_TABLE + 4 * SYNTHETIC_RUN_EFFECT);
  EXPECT_EQ(ds_word(EFFECT_BYTES_LEFT), 0);
  EXPECT_EQ(ds_word(EFFECT_POSITION), ds_word(effect_entry) + ds_word(uint16_t(effect_entry + 2)));
  EXPECT_GT(ds_word(uint16_t(effect_entry + 2)), 0);

  std::filesystem::create_directories(GK_PICTURE_DIR);
  const std::string path = std::string(GK_PICTURE_DIR) + "/level1_sound.wav";
  ASSERT_EQ(write_wav(path.c_str(), headless.audio.data(), headless.audio.size() / 2), 1);
  std::vector<int16_t> sound;
  ASSERT_EQ(read_wav_samples(path, &sound), 1);

  // The music, a tenth of a second at a time (a window where the note changes may sound
  // either note).
  int windows = 0, on_phrase = 0, in_order = 1;
  int previous = -1;
  std::string heard;
  for (size_t first = 0; first + WINDOW_FRAMES <= music_frames; first += WINDOW_FRAMES) {
    const int note = loudest_note(sound, first, WINDOW_FRAMES);
    windows += 1;
    heard += " " + std::to_string(note);
    if (!in_phrase(note)) continue;
    on_phrase += 1;
    if (previous >= 0 && note != previous && !follows_in_phrase(previous, note)) in_order = 0;
    previous = note;
  }
  EXPECT_GE(windows, 20);
  EXPECT_GE(on_phrase, windows * 9 / 10) << "heard:" << heard;
  EXPECT_EQ(in_order, 1) << "heard:" << heard;
  // The effect's tone (its first half period at the card's rate), strongest in 20 ms windows
  // after fire and before it.
  const double effect_hz = SAMPLE_RATE_HZ / (2.0 * game_image_effect_half_period(SYNTHETIC_RUN_EFFECT));
  const size_t short_window = AUDIO_RATE_HZ / 50;
  double before = 0, after = 0;
  for (size_t first = 0; first + short_window <= sound.size() / 2; first += short_window) {
    const double s = strength(sound, first, short_window, effect_hz);
    if (first + short_window <= music_frames) before = std::max(before, s);
    if (first >= music_frames) after = std::max(after, s);
  }
  std::printf("music heard as period indices:%s; effect tone %.0f Hz: %.3g before fire, %.3g after\n",
              heard.c_str(), effect_hz, before, after);
  EXPECT_GT(after, 10 * before);
  // The effect's own waveform, not just some sound near its pitch, comes out after fire.
  const double match_before = best_effect_match(sound, 0, music_frames);
  const double match_after = best_effect_match(sound, music_frames, sound.size() / 2);
  std::printf("the effect's waveform: correlation %.2f before fire, %.2f after\n", match_before,
              match_after);
  EXPECT_GT(match_after, 0.5);
  EXPECT_LT(match_before, 0.25);
}

}  // namespace
