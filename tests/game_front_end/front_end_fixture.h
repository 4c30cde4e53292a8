// The fixture of the title, cut-scene, level-map, game-over and special-screen tests: the
// front-end screens' harness (keys through the keyboard controller, the menus' data) with
// load_resource serving our pictures by resource number, the screens' sprites converted
// on the heap, the circle tables, the record copy at the data segment's start; a way to
// look at every frame the game draws (the frame pacing's wait stands in and returns at
// once); and a model of sprites painted over a picture.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/game_front_end/front_end_data.h"
#include "tests/game_screens/screen_fixture.h"
#include "tests/game_sprites/sprite_install.h"

constexpr uint16_t FRONT_END_SPRITE_SEGMENT = 0x7000;  // the screens' converted sprites

// A slot as draw_objects paints it: the sprite word (mirroring, number) at x, y.
struct SlotView {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t sprite_word = 0;
};

class FrontEndHarness : public ScreenHarness {
 protected:
  void SetUp() override;

  // load_resource's files by resource number (loaded at load_segment, which stays), and
  // the numbers asked for, in order.
  std::map<uint16_t, std::vector<uint8_t>> resources;
  std::vector<uint16_t> resources_loaded;

  // The sprites the screens show, installed at their numbers.
  std::map<int, SyntheticSprite> screen_sprites;
  void install_screen_sprites();

  // Calls `on_frame` at every frame drawn (the pacing wait after the page flip), with the
  // page just drawn about to be shown.
  void observe_frames(std::function<void()> on_frame);
  // The page just drawn, as the adapter shows it once its start address is latched.
  static FrameImage drawn_picture();

  // The slot's record.
  uint16_t slot_address(int slot) const;
  SlotView slot(int slot) const;
  void set_slot(int slot, const SlotView& view);

  // `picture` (colour numbers, 320 a row) with the used slots painted as draw_objects
  // does, from the last slot to the first, the play area's 176 lines only, moved up by
  // `scroll_lines`.
  std::vector<uint8_t> with_sprites(std::vector<uint8_t> picture, int scroll_lines) const;
  // The play area's pixels of the picture against the expected colours.
  static testing::AssertionResult play_area_shows(const FrameImage& image,
                                                  const std::vector<uint8_t>& expected);
};

// A bitmap's colours, row after row (320 a row).
std::vector<uint8_t> colours_of(const ColourBitmap& bitmap);
