// The synthetic game from its start to the attract demo, with the front end's own blocks: the year
// notice (confirmed with F4 by the key script front_end_run.keys), the two logos, the title, its
// time-out, the intro cut-scene, and the attract demo: the level map before level 0 and level 0
// played by the built-in demo stream up to its end marker (with the simple stand-ins of
// synthetic_run.h for the level's routines). Each screen is checked pixel by pixel, through the
// colours the DAC gives them, against the image's pictures, palettes and texts as the screens'
// routines are to show them; a PNG strip of the screens goes to pictures/front_end_run.png. The
// same run with all of the game's code interpreted presents the same frames, sound and memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/memory.h"
#include "game/memory_picture.h"
#include "game/screens/level_map.h"
#include "game/screens/entry_points.h"
#include "game/screens/game_over.h"
#include "game/screens/menu_screens.h"
#include "game/screens/special_screens.h"
#include "game/screens/title_sequence.h"
#include "pc/audio/audio.h"
#include "pc/audio/sound_blaster.h"
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/vga/vga.h"
#include "tests/devices/devices_fixture.h"
#include "tests/game_image/synthetic_run.h"
#include "tests/game_image/whole_game_run.h"
#include "tests/support/image_checksum.h"
#include "tests/support/temp_folder.h"
#include "tools/game_image/front_end_files.h"
#include "tools/game_image/game_image.h"
#include "tools/headless/headless_driver.h"
#include "tools/headless_host/headless_host.h"

namespace {

constexpr int MAX_FRAMES = 6000;
constexpr int FRAMES_AFTER_THE_END = 20;
constexpr int CLOCK_YEAR = 2026;
constexpr int WIDTH = GAME_IMAGE_PICTURE_WIDTH;
constexpr int HEIGHT = GAME_IMAGE_PICTURE_HEIGHT;
constexpr int MENU_RING_WIDTH = 312;  // 39 character clocks shown
constexpr int TEXT_CELL = 8;
constexpr int RING_ROW_BYTES = 40;
constexpr int INTRO_ROWS_WITHOUT_ACTORS = 120;  // the cut-scene's actors stand lower
constexpr int HOLD_FRAMES_BEFORE_LOOKING = 4;   // the hold's start address is latched by then
constexpr uint16_t DEMO_END_POSITION = 10;      // four pairs, then the end marker read
constexpr int YEAR_WITHOUT_NOTICE = 1995;
constexpr int STACK_SPARE_BYTES = 256;
// The game-over view: 200 rows of colour 0 above the picture; the letters (from x 44), figure
// and carousel stand above row 145 of the view once it has come down to row 185.
constexpr int GAME_OVER_BLACK_ROWS = 200;
constexpr int GAME_OVER_ROWS_WITHOUT_ACTORS = 145;
constexpr int GAME_OVER_ROWS_WITHOUT_ACTORS_END = PLAY_AREA_LINES;
constexpr int GAME_OVER_REST_FRAMES = 10;
constexpr uint8_t SCAN_SPACE = 0x39;
constexpr uint8_t SCAN_F4 = 0x3E;
const uint8_t SECRET_PICTURE_KEYS[3] = {SCAN_CTRL, SCAN_ALT, SCAN_E};
constexpr int KEYS_SETTLE_FRAMES = 5;
constexpr int GREY_PICTURE_MOST_FRAMES = 300;  // the screen loads two 66 KB files first
constexpr int GREY_SCREEN_WIDTH = 640, GREY_SCREEN_HEIGHT = 480;
constexpr uint16_t IDLE_PAIR = 0xFF00;  // no input for 256 readings
uint8_t ds_byte(uint16_t offset) { return mem_read_byte(DATA_SEGMENT, offset); }
uint16_t ds_word(uint16_t offset) { return mem_read_word(DATA_SEGMENT, offset); }

uint32_t rgb(const std::vector<uint8_t>& palette, int index) {
  auto widened = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
  const uint8_t* c = &palette[size_t(3 * index)];
  return widened(c[0]) << 16 | widened(c[1]) << 8 | widened(c[2]);
}

std::vector<uint8_t> faded_in(std::vector<uint8_t> palette, int colours) {
  for (size_t i = 0; i < palette.size(); ++i) {
    palette[i] = i < size_t(3 * colours) ? game_image_faded_in(palette[i]) : 0;
  }
  return palette;
}

// The last presented frame against a picture of `width` x `lines` whose pixel (x, y) must
// show the colour `expected` gives; the frame may be the picture scaled by whole factors.
testing::AssertionResult frame_shows(int width, int lines, const std::function<uint32_t(int, int)>& expected) {
  if (headless.frame_width % width != 0 || headless.frame_height % HEIGHT != 0) {
    return testing::AssertionFailure() << "the frame is " << headless.frame_width << " x "
                                       << headless.frame_height << ", not " << width << " wide";
  }
  const uint32_t sx = headless.frame_width / width, sy = headless.frame_height / HEIGHT;
  for (int y = 0; y < lines; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t seen = headless.frame_pixels[size_t(y * sy) * headless.frame_width + x * sx];
      if (seen != expected(x, y)) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows " << std::hex
                                           << seen << ", expected " << expected(x, y);
      }
    }
  }
  return testing::AssertionSuccess();
}

// ---- what each screen shows ----

int text_glyph(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return 15 + (c - 'A');
  return -1;
}

// The year notice: the five strings and the year (five cells, the first one blank) in the
// 8x12 font on black, in the game's fixed palette.
std::vector<uint8_t> year_notice_colours() {
  std::vector<uint8_t> colours(size_t(WIDTH) * HEIGHT, 0);
  auto text = [&](int line, int column, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
      const int g = text_glyph(s[i]);
      if (g < 0) continue;
      const ColourBitmap glyph = text_glyph_8x12(g);
      for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
          colours[size_t(line + y) * WIDTH + size_t((column + int(i)) * TEXT_CELL + x)] = glyph.at(x, y);
        }
      }
    }
  };
  const char* const* t = GAME_IMAGE_YEAR_NOTICE_TEXTS;
  text(60, 5, t[0]);
  const std::string year_line = std::string(t[1]) + " " + std::to_string(CLOCK_YEAR) + t[2];
  text(72, 0, year_line);
  text(144, 1, t[3]);
  text(156, 3, t[4]);
  return colours;
}

testing::AssertionResult shows_year_notice() {
  static const std::vector<uint8_t> colours = year_notice_colours();
  std::vector<uint8_t> fixed(48);
  for (uint16_t i = 0; i < 48; ++i) fixed[i] = ds_byte(uint16_t(FIXED_PALETTE + i));
  return frame_shows(WIDTH, HEIGHT, [&](int x, int y) { return rgb(fixed, colours[size_t(y) * WIDTH + x]); });
}

testing::AssertionResult shows_first_logo() {
  static const std::vector<uint8_t> palette = faded_in(game_image_first_logo_palette(), 16);
  return frame_shows(WIDTH, HEIGHT, [](int x, int y) { return rgb(palette, game_image_first_logo_pixel(x, y)); });
}

// The second logo under its overlay, in the morph's target colours.
testing::AssertionResult shows_morphed_second_logo() {
  static const std::vector<uint8_t> target = game_image_morph_target();
  return frame_shows(WIDTH, HEIGHT, [](int x, int y) {
    return rgb(target, y < GAME_IMAGE_LOGO_OVERLAY_ROWS ? game_image_logo_overlay_pixel(x, y)
                                                        : game_image_second_logo_pixel(x, y));
  });
}

testing::AssertionResult shows_title() {
  static const std::vector<uint8_t> palette = faded_in(game_image_title_palette(), TITLE_COLOURS);
  return frame_shows(WIDTH, HEIGHT, [](int x, int y) { return rgb(palette, game_image_title_pixel(x, y)); });
}

const ColourBitmap& intro_bitmap() {
  static const ColourBitmap bitmap = game_image_intro_bitmap();
  return bitmap;
}

std::vector<uint8_t> intro_palette() { return faded_in(game_image_intro_palette(), 16); }

// The intro picture faded in, above the actors' band.
testing::AssertionResult shows_intro() {
  static const std::vector<uint8_t> palette = intro_palette();
  return frame_shows(WIDTH, INTRO_ROWS_WITHOUT_ACTORS,
                     [](int x, int y) { return rgb(palette, intro_bitmap().at(x, y)); });
}

// Whether the band below the picture's top shows, where the picture has another colour,
// the fill colour of one of `sprites`.
int band_shows_a_fill_of(const std::vector<uint16_t>& sprites) {
  static const std::vector<uint8_t> palette = intro_palette();
  const std::vector<SyntheticSprite> bank = game_image_sprites();
  std::vector<uint32_t> fills;
  for (uint16_t n : sprites) fills.push_back(rgb(palette, bank[n].at(bank[n].width / 2, bank[n].height / 2)));
  const uint32_t sx = headless.frame_width / WIDTH, sy = headless.frame_height / HEIGHT;
  for (int y = INTRO_ROWS_WITHOUT_ACTORS; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const uint32_t seen = headless.frame_pixels[size_t(y * sy) * headless.frame_width + x * sx];
      if (seen != rgb(palette, intro_bitmap().at(x, y)) && std::count(fills.begin(), fills.end(), seen)) return 1;
    }
  }
  return 0;
}

std::vector<uint16_t> companion_sprites() {
  std::vector<uint16_t> sprites;
  for (uint16_t frame : GAME_IMAGE_COMPANION_FRAMES) sprites.push_back(uint16_t(COMPANION_SPRITE_BASE + frame));
  return sprites;
}

// The walk-in: the player (a sprite of his walk) and the companion in front of the picture.
testing::AssertionResult shows_intro_walk() {
  testing::AssertionResult picture = shows_intro();
  if (!picture) return picture;
  if (!band_shows_a_fill_of(GAME_IMAGE_WALK_FRAMES)) return testing::AssertionFailure() << "no player";
  if (!band_shows_a_fill_of(companion_sprites())) return testing::AssertionFailure() << "no companion";
  return testing::AssertionSuccess();
}

// The chase: the player running back left with the companion's copies after him.
testing::AssertionResult shows_intro_chase() { return shows_intro_walk(); }

int intro_walk_in_view() {
  const int16_t x = int16_t(ds_word(PLAYER_X));
  return x >= 100 && x < 200 && ds_word(PLAYER_DIRECTION) == 0;
}
int intro_chase_in_view() {
  const int16_t x = int16_t(ds_word(PLAYER_X));
  return x >= 100 && x < 200 && ds_word(PLAYER_DIRECTION) == 0xFFFF;
}

// The level map while it holds: each ring byte shows the panorama column copied into it
// last (columns 0-78, panorama row r of column k at ring offset k + 40 r), with the level's
// marker stamped in, in the map's palette; what no column reached stays black.
testing::AssertionResult shows_level_map_held() {
  static const ColourBitmap panorama = game_image_panorama_bitmap();
  static const std::vector<uint8_t> palette = game_image_level_map_palette();
  const int level = ds_byte(LEVEL_NUMBER);
  const SyntheticSprite marker = game_image_sprites()[MARKER_SPRITE];
  const int marker_left = game_image_map_mark_x(level) / 8 * 8;
  const int marker_top = uint8_t(game_image_map_mark_row(level) - MARKER_ROW_BIAS);
  const int start = ds_word(MENU_START);
  const int panning = (ds_word(MENU_SCROLL_X) - 1) & 7;
  return frame_shows(MENU_RING_WIDTH, HEIGHT, [&](int x, int y) {
    const int offset = (start + RING_ROW_BYTES * y + ((x + panning) >> 3)) & MENU_RING_MASK;
    for (int k = PANORAMA_COLUMNS - 2; k >= 0; --k) {
      if (offset < k || (offset - k) % RING_ROW_BYTES != 0 || (offset - k) / RING_ROW_BYTES >= PANORAMA_ROWS) continue;
      const int px = 8 * k + ((x + panning) & 7), py = (offset - k) / RING_ROW_BYTES;
      const int mx = px - marker_left, my = py - marker_top;
      const int on_marker = mx >= 0 && my >= 0 && mx < marker.width && my < marker.height && marker.at(mx, my);
      return rgb(palette, on_marker ? marker.at(mx, my) : panorama.at(px, py));
    }
    return rgb(palette, 0);
  });
}

struct Screen {
  const char* name = "";
  testing::AssertionResult (*shows)() = nullptr;
  int (*ready)() = nullptr;  // whether to look at this frame at all
  int frame = -1;  // the first frame that showed it
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  std::string last_difference;
};

int always() { return 1; }
int game_ended() { return synthetic_run.games_ended > 0; }
int level_map_holding() {
  static int frames_held = 0;
  frames_held = ds_word(MENU_SCROLL_X) == LEVEL_MAP_SCROLL_END ? frames_held + 1 : 0;
  return frames_held == HOLD_FRAMES_BEFORE_LOOKING;
}

Screen screen(const char* name, testing::AssertionResult (*shows)(), int (*ready)() = always) {
  Screen s;
  s.name = name;
  s.shows = shows;
  s.ready = ready;
  return s;
}

// The screens in the order the run shows them.
std::vector<Screen> screens() {
  return {screen("year_notice", shows_year_notice),
          screen("first_logo", shows_first_logo),
          screen("second_logo_morphed", shows_morphed_second_logo),
          screen("title", shows_title),
          screen("intro", shows_intro),
          screen("intro_walk", shows_intro_walk, intro_walk_in_view),
          screen("intro_chase", shows_intro_chase, intro_chase_in_view),
          screen("level_map", shows_level_map_held, level_map_holding),
          screen("title_again", shows_title, game_ended)};
}

struct FrontEndPlay {
  std::vector<Screen> screens = ::screens();
  std::vector<uint64_t> pictures;  // every presented frame's checksum
  std::vector<int16_t> audio;
  std::vector<uint8_t> memory;
  std::string trap;
  int frames = 0;
  int demo_level_passes = 0;  // frame-loop passes of the attract demo
  int games_ended = 0;
  int done = 0;  // the play's end condition held
  // In the attract demo's level, as its last frame left them.
  uint16_t demo_walked_to_x = 0;  // the player's rightmost x
  uint16_t demo_last_x = 0;
  uint16_t demo_position = 0;
  int demo_playback = 0;
};

// The run's key script, with `more` (events in the same form) after it.
std::vector<KeyEvent> key_script(const std::string& more = "") {
  std::ifstream file(GK_FRONT_END_KEYS);
  std::stringstream text;
  text << file.rdbuf() << more;
  std::vector<KeyEvent> keys;
  std::string error;
  EXPECT_EQ(parse_key_script(text.str(), &keys, &error), 1) << error;
  EXPECT_FALSE(keys.empty()) << GK_FRONT_END_KEYS;
  return keys;
}

// Looks at the frame just presented for the next screen of the run (each in its turn).
void look_for_screens(FrontEndPlay* run, int frame) {
  for (Screen& screen : run->screens) {
    if (screen.frame >= 0) continue;
    if (!screen.ready()) return;
    const testing::AssertionResult shown = screen.shows();
    if (!shown) {
      screen.last_difference = shown.message();
      return;
    }
    screen.frame = frame;
    screen.width = headless.frame_width;
    screen.height = headless.frame_height;
    screen.pixels = headless.frame_pixels;
    return;
  }
}

int in_the_demos_level() { return ds_byte(DEMO_PLAYBACK) && synthetic_run.frame_loop_passes > 0; }

// The game has ended and the title is up again.
int title_again() { return synthetic_run.games_ended > 0 && shows_title(); }

// How a play goes: the code as blocks or interpreted, the clock's year, keys after those of
// the script, whether the screens are looked for, a look at every frame, and the frames to
// play (< 0: until `done` holds, and a little after).
struct PlayOptions {
  SyntheticCode code = SYNTHETIC_BLOCKS;
  int clock_year = CLOCK_YEAR;
  std::string more_keys;
  int look_at_screens = 1;
  void (*after_frame)(int frame) = nullptr;
  int frames = -1;
  int (*done)() = title_again;
};

FrontEndPlay play(const std::string& dir, const PlayOptions& options) {
  FrontEndPlay run;
  devices_power_on();
  dma1 = DmaChannel();
  audio_gen = AudioGenerator();
  std::string error;
  EXPECT_TRUE(synthetic_run_boot(dir, &error, options.code, nullptr, SYNTHETIC_FRONT_END_OWN)) << error;
  headless.use_fixed_time = true;
  headless.fixed_time.year = options.clock_year;
  headless.fixed_time.month = 12;
  headless.fixed_time.day = 18;
  headless.capture_audio = true;
  const std::vector<KeyEvent> keys = key_script(options.more_keys);
  size_t next_key = 0;
  int after_end = -1;
  const int limit = options.frames < 0 ? MAX_FRAMES : options.frames;
  for (int frame = 0; frame < limit; ++frame) {
    for (; next_key < keys.size() && keys[next_key].frame <= uint64_t(frame); ++next_key) {
      kbd_enqueue_scancode(keys[next_key].code, keys[next_key].pressed, keys[next_key].extended);
    }
    if (synthetic_run_frames_until(nullptr, 1) != 1) break;
    run.frames = frame + 1;
    run.pictures.push_back(image_checksum(headless.frame_width, headless.frame_height, headless.frame_pixels.data()));
    if (options.look_at_screens) look_for_screens(&run, frame);
    if (options.after_frame) options.after_frame(frame);
    if (in_the_demos_level()) {
      run.demo_playback = 1;
      run.demo_walked_to_x = std::max(run.demo_walked_to_x, ds_word(PLAYER_X));
      run.demo_last_x = ds_word(PLAYER_X);
      run.demo_position = ds_word(DEMO_POSITION);
    }
    if (options.frames < 0 && after_end < 0 && options.done()) after_end = 0;
    if (after_end >= 0 && ++after_end > FRAMES_AFTER_THE_END) break;
  }
  run.trap = synthetic_run_trap_text();
  run.demo_level_passes = synthetic_run.frame_loop_passes;
  run.games_ended = synthetic_run.games_ended;
  run.done = after_end >= 0;
  run.audio = headless.audio;
  run.memory.assign(guest_memory, guest_memory + GUEST_MEMORY_SIZE);
  return run;
}

uint8_t byte_of(const FrontEndPlay& run, uint16_t offset) { return run.memory[mem_linear(DATA_SEGMENT, offset)]; }
uint16_t word_of(const FrontEndPlay& run, uint16_t offset) {
  return uint16_t(byte_of(run, offset) | byte_of(run, uint16_t(offset + 1)) << 8);
}

// The screens side by side in one PNG, in the order of the run.
void write_strip(const std::vector<Screen>& shown) {
  std::vector<WholeGamePicture> pictures;
  for (const Screen& s : shown) {
    pictures.push_back({s.frame, s.name, int(s.width), int(s.height), s.pixels});
  }
  EXPECT_EQ(whole_game_write_pictures(pictures, "front_end_run"), 1);
}

// With the clock at 2026 the year notice comes first; its key wait reads the controls over
// and over, and read_input records every live reading into the demo buffer: the attract
// demo then replays that wait (idle pairs all through the buffer) instead of the built-in
// stream, as the game does; a key in the demo ends the game, and the title is up again.
TEST(FrontEndRun, FromTheStartThroughEveryScreenIntoTheAttractDemoAndTheInterpreterShowsTheSame) {
  TempFolder folder;
  const FrontEndPlay blocks = play(folder.str(), PlayOptions{});
  EXPECT_EQ(blocks.trap, "");
  EXPECT_EQ(blocks.done, 1) << "the title again";
  std::vector<Screen> shown;
  int previous = -1;
  for (const Screen& screen : blocks.screens) {
    EXPECT_GE(screen.frame, 0) << screen.name << " was not shown; the last frame looked at: "
                               << screen.last_difference;
    if (screen.frame < 0) continue;
    std::printf("%s at frame %d\n", screen.name, screen.frame);
    EXPECT_GT(screen.frame, previous) << screen.name;
    previous = screen.frame;
    if (std::string(screen.name) != "intro") shown.push_back(screen);
  }
  write_strip(shown);
  // The year notice waits for the key: the first logo comes after the key script's F4.
  const std::vector<KeyEvent> keys = key_script();
  EXPECT_GT(blocks.screens[1].frame, int(keys.front().frame));
  // The attract demo: level 0, the mode of the built-in stream, the notice's wait replayed.
  EXPECT_EQ(blocks.demo_playback, 1);
  EXPECT_EQ(byte_of(blocks, LEVEL_NUMBER), GAME_IMAGE_LEVEL);
  EXPECT_EQ(byte_of(blocks, ACTIVE_GAME_MODE), GAME_IMAGE_DEMO_MODE);
  EXPECT_GT(blocks.demo_level_passes, 0) << "the demo's level was not played";
  EXPECT_EQ(blocks.games_ended, 1) << "the key in the demo ends the game";
  // Idle pairs of 256 readings each, up to the last one the recording can write (which it
  // wrote once and then stopped), then the image's end marker.
  for (uint16_t at = 0; at + 2 < DEMO_RECORD_LIMIT; at += 2) {
    ASSERT_EQ(word_of(blocks, uint16_t(DEMO_BUFFER + at)), IDLE_PAIR) << "the demo buffer at " << at;
  }
  EXPECT_EQ(word_of(blocks, uint16_t(DEMO_BUFFER + DEMO_RECORD_LIMIT - 2)), 0);
  EXPECT_EQ(word_of(blocks, uint16_t(DEMO_BUFFER + DEMO_RECORD_LIMIT)), DEMO_STREAM_END);
  EXPECT_EQ(blocks.demo_walked_to_x, GAME_IMAGE_START_X) << "the replayed wait does not walk";
  // The stack stayed in its room, with room to spare.
  int untouched = 0;
  while (byte_of(blocks, uint16_t(GAME_IMAGE_STACK_BOTTOM + untouched)) == GAME_IMAGE_STACK_FILL) untouched += 1;
  EXPECT_GE(untouched, STACK_SPARE_BYTES) << "the stack reached DS:" << std::hex << GAME_IMAGE_STACK_BOTTOM + untouched;
  std::printf("the run: %d frames, %d passes of the demo's level; %d bytes of the stack's room never used\n",
              blocks.frames, blocks.demo_level_passes, untouched);

  PlayOptions interpreted_options;
  interpreted_options.code = SYNTHETIC_INTERPRETED;
  interpreted_options.look_at_screens = 0;
  interpreted_options.frames = blocks.frames;
  const FrontEndPlay interpreted = play(folder.str(), interpreted_options);
  EXPECT_EQ(interpreted.trap, "");
  ASSERT_EQ(interpreted.pictures.size(), blocks.pictures.size());
  for (size_t i = 0; i < blocks.pictures.size(); ++i) {
    ASSERT_EQ(interpreted.pictures[i], blocks.pictures[i]) << "the picture of frame " << i;
  }
  EXPECT_TRUE(interpreted.audio == blocks.audio) << "the sound";
  for (uint32_t at = 0; at < GUEST_MEMORY_SIZE; ++at) {
    ASSERT_EQ(interpreted.memory[at], blocks.memory[at]) << "memory at " << std::hex << at;
  }
}

// With the clock before 1996 there is no notice: nothing reads the controls before the
// attract demo, which plays the built-in stream: idle through the level map, then the player
// walks right and back, and the end marker ends the game: the title again.
TEST(FrontEndRun, WithoutTheYearNoticeTheAttractDemoPlaysTheBuiltInStreamToItsEndMarker) {
  TempFolder folder;
  PlayOptions options;
  options.clock_year = YEAR_WITHOUT_NOTICE;
  options.look_at_screens = 0;
  const FrontEndPlay run = play(folder.str(), options);
  EXPECT_EQ(run.trap, "");
  EXPECT_EQ(run.demo_playback, 1);
  EXPECT_GT(run.demo_level_passes, 0) << "the demo's level was not played";
  EXPECT_GT(run.demo_walked_to_x, GAME_IMAGE_START_X) << "the stream walks right";
  EXPECT_LT(run.demo_last_x, run.demo_walked_to_x) << "and back";
  EXPECT_EQ(run.demo_position, DEMO_END_POSITION) << "the end marker read";
  EXPECT_EQ(run.games_ended, 1);
  EXPECT_EQ(run.done, 1) << "the title again";
  std::printf("the demo: %d passes of its level, the player walked to x %u and back to %u\n",
              run.demo_level_passes, run.demo_walked_to_x, run.demo_last_x);
}

// The option menu through the title's '1': what a frame of it shows, and the game mode.
struct MenuLook {
  int frames = 0;             // frames of the menu looked at
  int palette_frames = 0;     // of them with the menu's palette in the DAC
  int heading_frames = 0;     // with text colours in the heading's rows and none above
  int mode_before_key = -1;   // game_mode before the cursor key, and at the menu's end
  int mode_at_end = -1;
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
};
MenuLook menu_look;

constexpr int MENU_KEY_FRAME = 1300;  // the cursor key of the script below
const char* const OPTION_MENU_KEYS =
    "1200 press 02\n1205 release 02\n"       // '1' at the title
    "1300 press 4D ext\n1305 release 4D ext\n"  // cursor right: the other mode
    "1400 press 39\n1405 release 39\n";      // Space: the game starts

void look_at_the_menu(int frame) {
  // From the menu's first frame (the set-up before it sets the palette) to its end.
  if (ds_word(MENU_CALLBACK) != MENU_OPTIONS_FRAME || ds_byte(MENU_DONE) || ds_word(MENU_SCROLL_X) == 0) return;
  if (frame < MENU_KEY_FRAME) menu_look.mode_before_key = ds_byte(GAME_MODE);
  menu_look.mode_at_end = ds_byte(GAME_MODE);
  menu_look.frames += 1;
  const std::vector<uint8_t> palette = game_image_menu_palette();
  if (std::equal(palette.begin(), palette.end(), vga.dac)) menu_look.palette_frames += 1;
  // The heading's cells are drawn two rows below its position (0C38h: row 78): its glyph
  // rows 2-13 fill rows 80-91 of the screen; every text colour has bit 2 or 3.
  const int heading_top = OPTION_HEADING_POS / RING_ROW_BYTES + 2;
  int text_in_heading = 0, text_above = 0;
  const uint32_t sx = headless.frame_width / MENU_RING_WIDTH, sy = headless.frame_height / HEIGHT;
  for (int y = 0; y < heading_top + 12; ++y) {
    for (int x = 0; x < MENU_RING_WIDTH; ++x) {
      const uint32_t seen = headless.frame_pixels[size_t(y * sy) * headless.frame_width + x * sx];
      for (int c = 4; c < 16; ++c) {
        if (seen != rgb(palette, c)) continue;
        (y >= heading_top ? text_in_heading : text_above) += 1;
      }
    }
  }
  if (text_in_heading > 0 && text_above == 0) {
    menu_look.heading_frames += 1;
    if (menu_look.pixels.empty()) {
      menu_look.pixels = headless.frame_pixels;
      menu_look.width = headless.frame_width;
      menu_look.height = headless.frame_height;
    }
  }
}

// The game-over screen once its view has come down to the picture: above the picture the
// strip's rows of colour 0 (left of the letters), below the actors the picture's rows, in
// its palette.
testing::AssertionResult shows_game_over_view() {
  static const ColourBitmap picture = game_image_game_over_bitmap();
  static const std::vector<uint8_t> palette = game_image_game_over_palette();
  const int pan = ds_byte(FINE_SCROLL_Y);
  return frame_shows(WIDTH, PLAY_AREA_LINES, [&](int x, int y) {
    const int strip_row = pan + y - GAME_OVER_BLACK_ROWS;
    if (y >= GAME_OVER_ROWS_WITHOUT_ACTORS && y < GAME_OVER_ROWS_WITHOUT_ACTORS_END) return rgb(palette, picture.at(x, strip_row));
    if (strip_row < 0 && x < LETTER_FIRST_X) return rgb(palette, 0);  // left of the letters
    const uint32_t sx = headless.frame_width / WIDTH, sy = headless.frame_height / HEIGHT;
    return headless.frame_pixels[size_t(y * sy) * headless.frame_width + x * sx];  // the actors' rows
  });
}

// The secret picture: 640 x 415 in the grey levels 4c of its colours c (the image's palette
// registers send colour c to DAC entry c), black below.
testing::AssertionResult shows_grey_picture() {
  static const ColourBitmap picture = game_image_grey_bitmap();
  if (headless.frame_width != GREY_SCREEN_WIDTH || headless.frame_height != GREY_SCREEN_HEIGHT) {
    return testing::AssertionFailure() << "the frame is " << headless.frame_width << " x " << headless.frame_height;
  }
  for (int y = 0; y < GREY_SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < GREY_SCREEN_WIDTH; ++x) {
      const uint32_t v = y < picture.height ? uint32_t(GREY_LEVEL_STEP * picture.at(x, y)) : 0;
      const uint32_t level = (v << 2) | (v >> 4);
      const uint32_t seen = headless.frame_pixels[size_t(y) * GREY_SCREEN_WIDTH + x];
      if (seen != (level << 16 | level << 8 | level)) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") shows " << std::hex << seen;
      }
    }
  }
  return testing::AssertionSuccess();
}

struct GameOverLook {
  int keys_down_frame = -1;  // Ctrl, Alt and E pressed: the secret picture's keys
  int grey_frames = 0;       // frames of the secret picture seen
  int grey_shown = 0;
  std::string grey_difference;
  int f4_frame = -1;
  int quit_asked = 0;
  int frames_at_rest = 0;  // frames since the view came down
  int shown = 0;
  std::string difference;
  std::vector<uint32_t> pixels;
  uint32_t width = 0, height = 0;
};
GameOverLook game_over_look;

// Ten passes into the new game's level the game is quit (the exit request, as the quit key
// raises it); once the game-over view has come down and stayed a while, it must show the
// picture, and Space ends the screen.
void quit_and_look_at_the_game_over(int frame) {
  GameOverLook& look = game_over_look;
  look_at_the_menu(frame);
  if (!ds_byte(DEMO_PLAYBACK) && synthetic_run.frame_loop_passes >= 10 && look.keys_down_frame < 0) {
    for (uint8_t key : SECRET_PICTURE_KEYS) kbd_enqueue_scancode(key, 1, 0);
    look.keys_down_frame = frame;
  }
  if (look.keys_down_frame >= 0 && frame == look.keys_down_frame + KEYS_SETTLE_FRAMES && !look.quit_asked) {
    mem_write_byte(DATA_SEGMENT, EXIT_REQUEST, 1);
    look.quit_asked = 1;
  }
  // The secret picture once its two files have come in (or a while later); then the keys go
  // and F4 confirms.
  if (headless.frame_width == GREY_SCREEN_WIDTH && look.f4_frame < 0) {
    const testing::AssertionResult shown = shows_grey_picture();
    look.grey_shown = bool(shown);
    look.grey_difference = shown.message();
    if (!shown && ++look.grey_frames < GREY_PICTURE_MOST_FRAMES) return;
    write_png((std::string(GK_PICTURE_DIR) + "/secret_picture.png").c_str(), headless.frame_pixels.data(),
              headless.frame_width, headless.frame_height);
    for (uint8_t key : SECRET_PICTURE_KEYS) kbd_enqueue_scancode(key, 0, 0);
    kbd_enqueue_scancode(SCAN_F4, 1, 0);
    look.f4_frame = frame;
  }
  if (look.f4_frame >= 0 && frame == look.f4_frame + KEYS_SETTLE_FRAMES) kbd_enqueue_scancode(SCAN_F4, 0, 0);
  if (synthetic_run.games_ended == 0 || ds_byte(FINE_SCROLL_Y) != GAME_OVER_LAST_PAN_ROW) return;
  if (++game_over_look.frames_at_rest != GAME_OVER_REST_FRAMES) return;
  const testing::AssertionResult shown = shows_game_over_view();
  game_over_look.shown = bool(shown);
  game_over_look.difference = shown.message();
  game_over_look.pixels = headless.frame_pixels;
  game_over_look.width = headless.frame_width;
  game_over_look.height = headless.frame_height;
  // Fire held for a few frames, so that a frame of the screen reads it.
  kbd_enqueue_scancode(SCAN_SPACE, 1, 0);
}

// '1' at the title opens the option menu over its background in its palette with its
// heading; a cursor key toggles the mode, Space starts a game at level 0 in that mode, whose
// recording starts in the demo buffer the title sequence filled; the level map comes first.
// Quitting the game with Ctrl, Alt and E held shows the secret picture first (until F4),
// then the game-over screen, whose view comes down to its picture; fire ends it, and the
// title is up again.
TEST(FrontEndRun, TheTitlesOneOpensTheOptionMenuAndSpaceStartsAGameInTheModeChosen) {
  TempFolder folder;
  menu_look = MenuLook();
  game_over_look = GameOverLook();
  PlayOptions options;
  options.more_keys = OPTION_MENU_KEYS;
  options.look_at_screens = 0;
  options.after_frame = quit_and_look_at_the_game_over;
  const FrontEndPlay run = play(folder.str(), options);
  EXPECT_EQ(run.trap, "");
  EXPECT_GT(menu_look.frames, 100);
  EXPECT_EQ(menu_look.palette_frames, menu_look.frames) << "the menu's palette";
  EXPECT_GT(menu_look.heading_frames, menu_look.frames / 2) << "the heading's text";
  EXPECT_EQ(menu_look.mode_before_key, 0);
  EXPECT_EQ(menu_look.mode_at_end, 1);
  EXPECT_EQ(byte_of(run, ACTIVE_GAME_MODE), 1);
  // The new game's recording (the title again leaves the buffer as the game left it).
  EXPECT_EQ(byte_of(run, uint16_t(DEMO_BUFFER + DEMO_STREAM_MODE)), 1);
  EXPECT_EQ(byte_of(run, uint16_t(DEMO_BUFFER + DEMO_STREAM_LEVEL)), 0);
  EXPECT_NE(word_of(run, DEMO_BUFFER), DEMO_STREAM_END) << "the new game recorded";
  EXPECT_GT(run.demo_level_passes, 0);
  EXPECT_EQ(run.games_ended, 1);
  EXPECT_EQ(game_over_look.grey_shown, 1) << "the secret picture: " << game_over_look.grey_difference;
  EXPECT_EQ(game_over_look.shown, 1) << game_over_look.difference;
  EXPECT_EQ(run.done, 1) << "the title again";
  ASSERT_FALSE(menu_look.pixels.empty());
  ASSERT_FALSE(game_over_look.pixels.empty());
  std::filesystem::create_directories(GK_PICTURE_DIR);
  const std::string menu = std::string(GK_PICTURE_DIR) + "/option_menu.png";
  EXPECT_EQ(write_png(menu.c_str(), menu_look.pixels.data(), menu_look.width, menu_look.height), 1);
  const std::string game_over = std::string(GK_PICTURE_DIR) + "/game_over.png";
  EXPECT_EQ(write_png(game_over.c_str(), game_over_look.pixels.data(), game_over_look.width, game_over_look.height), 1);
}

// The level-code screen through the title's '2': four digits typed, the code rejected and
// remembered, Space leaves without a code, and the title is up again. The '2' that opened
// the screen is still the last scan code when its first frame looks (its release comes
// later), so it is the first digit; 1, 2 and A follow, and B comes while the rejected code
// shows, when no key is taken.
constexpr uint16_t TYPED_CODE = 0x212A;
int password_screen_seen = 0;
uint16_t typed_value = 0;
void look_at_the_password_screen(int) {
  if (ds_word(MENU_CALLBACK) == PASSWORD_ENTRY_FRAME && !ds_byte(MENU_DONE)) {
    password_screen_seen = 1;
    if (ds_byte(PASSWORD_STATE) == PASSWORD_REJECTED) typed_value = ds_word(PASSWORD_VALUE);
  }
}
int title_after_the_password_screen() { return password_screen_seen && shows_title(); }

const char* const PASSWORD_KEYS =
    "1200 press 03\n1205 release 03\n"  // '2' at the title
    "1300 press 02\n1305 release 02\n1320 press 03\n1325 release 03\n"  // 1, 2
    "1340 press 1E\n1345 release 1E\n1360 press 30\n1365 release 30\n"  // A, B
    "1600 press 39\n1605 release 39\n";  // Space, once the rejected code is gone

TEST(FrontEndRun, TheTitlesTwoOpensTheLevelCodeScreenWhichTakesHexDigitsAndSpaceLeavesIt) {
  TempFolder folder;
  password_screen_seen = 0;
  typed_value = 0;
  PlayOptions options;
  options.more_keys = PASSWORD_KEYS;
  options.look_at_screens = 0;
  options.after_frame = look_at_the_password_screen;
  options.done = title_after_the_password_screen;
  const FrontEndPlay run = play(folder.str(), options);
  EXPECT_EQ(run.trap, "");
  EXPECT_EQ(password_screen_seen, 1);
  EXPECT_EQ(typed_value, TYPED_CODE) << "the digits through the scan-code table";
  EXPECT_EQ(word_of(run, uint16_t(WRONG_CODE_HISTORY + 4)), TYPED_CODE) << "the rejected code remembered";
  EXPECT_EQ(byte_of(run, LEVEL_NUMBER), NO_LEVEL_CODE);
  EXPECT_EQ(run.done, 1) << "the title again";
}

}  // namespace
