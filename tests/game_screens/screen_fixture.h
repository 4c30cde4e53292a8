// The fixture of the front-end screen tests: the video harness with a heap, the game's own
// keyboard handler on IRQ 1, a VGA adapter with palette fades on, the menus' data (font,
// palette, texts, scan-code table) in place; helpers that start a routine and run it frame
// by frame, type keys through the keyboard controller, and follow the DAC through the port
// traffic.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/game_screens/screen_data.h"
#include "tests/game_video/video_test_support.h"

constexpr uint16_t SCREEN_TEST_HEAP = 0x2000;
constexpr uint16_t SCREEN_TEST_MEMORY_TOP = 0x9000;
constexpr uint8_t TITLE_FADE_COLOURS = 0xA0;  // fade_colour_count after the title picture

using DacColours = std::array<uint8_t, DAC_BYTES>;

// The DAC as the port traffic set it, at every completed retrace wait (a read of 3DAh
// with the retrace bit set after one without).
std::vector<DacColours> dac_at_retraces(const std::vector<BusRecord>& bus);
// A text as the menus draw it: its string, menu_text_pos before it and menu_text_advance.
struct TextPlacement {
  std::string text;
  uint16_t position;
  uint8_t advance;
};
// The text bits (planes 2 and 3) the texts put on a 320 x 200 screen, 0 elsewhere.
std::vector<uint8_t> text_layer(const std::vector<TextPlacement>& texts);

// What CRTC start addresses and pel pannings the traffic wrote, in order.
struct ViewWrite {
  char what;  // 's' start address, 'p' panning
  uint16_t value;
};
std::vector<ViewWrite> view_writes(const std::vector<BusRecord>& bus);

// The number of completed retrace waits in the traffic.
int retraces_in(const std::vector<BusRecord>& bus);
// The renderer's widening of a 6-bit DAC value to 8 bits.
uint32_t rgb_of(const uint8_t* dac_entry);

class ScreenHarness : public VideoHarness {
 protected:
  void SetUp() override;

  // A near call of `ip` started (the current registers as inputs), run by frames().
  void start(uint16_t ip);
  // One whole emulated frame (the routine started runs on).
  void frame();
  void frames(int n);
  // The routine started has returned.
  bool finished() const;
  // Runs frames until it has returned.
  void finish(int max_frames);

  // A key through the keyboard controller (set-1 make code), delivered in this frame.
  void press(uint8_t scan_code);
  void release(uint8_t scan_code);
  // Pressed in one frame, released in the next.
  void type(uint8_t scan_code);

  // `bytes` packed as `name` into the game folder.
  void put_packed_file(const std::string& name, const std::vector<uint8_t>& bytes);
  // run_menu_screen with the callback, up to the first frame whose callback has drawn.
  void start_menu(uint16_t callback);

  // The frame on screen now.
  static FrameImage picture();
  // The menu frame on screen: its background bits are the background picture moved right
  // by the scroll (4 pixels a frame), its text bits the texts, on the 312 pixels shown.
  testing::AssertionResult shows_menu(const FrameImage& image, const std::vector<TextPlacement>& texts);

  std::vector<uint16_t> music_played;  // play_music's AX at every call
  int backgrounds_loaded = 0;
};
