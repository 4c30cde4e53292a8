// The front-end screen tests' fixture (screen_fixture.h).
#include "tests/game_screens/screen_fixture.h"

#include "cpu/block.h"
#include "cpu/memory.h"
#include "game/graphics/vga_registers.h"
#include "game/memory_picture.h"
#include "game/screens/entry_points.h"
#include "game/screens/menu_screens.h"
#include "game/sound/entry_points.h"
#include "game/system/entry_points.h"
#include "pc/keyboard.h"
#include "pc/vga/vga.h"
#include "tools/packers/sqz_pack.h"

namespace {

// Puts the emulated machine in the state the front-end routines expect, runs them frame by frame,
// and turns what they did into something a test can compare. SetUp fills guest memory and stubs
// music and resource loading; start sets up a call that frame and finish then carry on. The log
// readers replay recorded port traffic to recover palettes, start addresses and pannings.
// shows_menu combines the background bitmap with text_layer to predict each visible pixel.
constexpr int KEYBOARD_VECTOR = 9;
constexpr uint8_t MENU_TEST_CPU_CLASS = 0;
constexpr int MENU_VISIBLE_WIDTH = 312;  // 39 character clocks
constexpr int GLYPH_WIDTH = 16;
constexpr int CELL_WIDTH = 24;          // a glyph row and its 8 pixels of spill
constexpr int SHOWN_GLYPH_ROW = 2;

}  // namespace

std::vector<DacColours> dac_at_retraces(const std::vector<BusRecord>& bus) {
  std::vector<DacColours> states;
  // The replay starts from black, not from the real DAC: colours set before the log began are not
  // in the result.
  DacColours dac{};
  // Starting as if in retrace keeps a log that opens in mid-retrace from counting a wait whose
  // beginning it did not see.
  int index = 0, in_retrace = 1;
  for (const BusRecord& r : bus) {
    if (r.kind == BUS_PORT_OUT && r.address == VGA_DAC_WRITE_INDEX) {
      index = 3 * r.value;
    } else if (r.kind == BUS_PORT_OUT && r.address == VGA_DAC_DATA) {
      dac[size_t(index)] = r.value;
      // The index moves on after each component, as the DAC's does, so one index write serves a
      // whole run: index 10 followed by three data writes fills bytes 30-32. After byte 767 it
      // wraps to 0.
      index = (index + 1) % DAC_BYTES;
    } else if (r.kind == BUS_PORT_IN && r.address == VGA_INPUT_STATUS) {
      const int now = (r.value & STATUS_VERTICAL_RETRACE) != 0;
      // Only the change from clear to set counts, so repeated polls within one retrace add one
      // state.
      if (now && !in_retrace) states.push_back(dac);
      in_retrace = now;
    }
  }
  return states;
}

std::vector<uint8_t> text_layer(const std::vector<TextPlacement>& texts) {
  std::vector<uint8_t> layer(size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);
  for (const TextPlacement& t : texts) {
    for (size_t j = 0; j < t.text.size(); ++j) {
      // The advance is added before a character is drawn, hence j + 1: `position` lies one advance
      // before the first one. Cells are bytes of a 40-byte row, so cell 1282 is x 16, y 32.
      const int cell = t.position + t.advance * int(j + 1) + MENU_TEXT_BELOW;
      const int x0 = 8 * (cell % 40), y0 = cell / 40;
      const ColourBitmap glyph = menu_glyph(menu_glyph_of(t.text[j]));
      for (int r = 0; r < MENU_GLYPH_ROWS; ++r) {
        for (int x = 0; x < CELL_WIDTH; ++x) {
          // Skips the glyph's hidden rows, and leaves a blank empty whatever menu_glyph holds for
          // that number.
          const uint8_t bits = x < GLYPH_WIDTH && menu_glyph_of(t.text[j]) != MENU_BLANK_GLYPH
                                   ? glyph.at(x, r + SHOWN_GLYPH_ROW)
                                   : 0;
          // Assigned, not ORed: a later character replaces what an earlier one left in its 24
          // pixels, spill included, so the order of the texts matters where they overlap.
          layer[size_t(y0 + r) * SCREEN_WIDTH + x0 + x] = bits;
        }
      }
    }
  }
  return layer;
}

std::vector<ViewWrite> view_writes(const std::vector<BusRecord>& bus) {
  constexpr uint8_t PANNING_INDEX = ATTRIBUTE_PALETTE_SOURCE | ATTRIBUTE_PEL_PANNING;
  std::vector<ViewWrite> writes;
  uint8_t crtc_index = 0, high = 0;
  int attribute_data = 0, panning_next = 0;
  for (const BusRecord& r : bus) {
    if (r.kind != BUS_PORT_OUT) {
      // Reading the input status makes the next attribute write an index again; without following
      // this, index and data writes would be swapped.
      if (r.kind == BUS_PORT_IN && r.address == VGA_INPUT_STATUS) attribute_data = 0;
      continue;
    }
    if (r.address == VGA_CRTC_INDEX) crtc_index = r.value;
    if (r.address == VGA_CRTC_INDEX + 1 && crtc_index == CRTC_START_ADDRESS_HIGH) high = r.value;
    // A start address is recorded when its low byte is written, with the last high byte seen: 1Fh
    // then 40h gives 1F40h. A high byte alone records nothing.
    if (r.address == VGA_CRTC_INDEX + 1 && crtc_index == CRTC_START_ADDRESS_LOW) {
      writes.push_back(ViewWrite{'s', uint16_t(high << 8 | r.value)});
    }
    if (r.address == VGA_ATTRIBUTE) {
      // The attribute port takes index and data in turn, so a panning is a data write directly
      // after the panning index.
      if (attribute_data && panning_next) writes.push_back(ViewWrite{'p', r.value});
      panning_next = !attribute_data && r.value == PANNING_INDEX;
      attribute_data = !attribute_data;
    }
  }
  return writes;
}

int retraces_in(const std::vector<BusRecord>& bus) { return int(dac_at_retraces(bus).size()); }

uint32_t rgb_of(const uint8_t* e) {
  // Repeats the top two bits at the bottom, so the range ends at full white: 63 becomes 252 + 3 =
  // 255, and 33 becomes 132 + 2 = 134.
  auto widen = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
  return widen(e[0]) << 16 | widen(e[1]) << 8 | widen(e[2]);
}

void ScreenHarness::SetUp() {
  // Must come first: the code below reads the status graphics segment from guest memory and
  // overrides settings.
  VideoHarness::SetUp();
  set_cs_byte(DISPLAY_ADAPTER, DISPLAY_ADAPTER_VGA);
  set_cs_byte(CPU_CLASS, MENU_TEST_CPU_CLASS);
  set_cs_byte(FADE_COLOUR_COUNT, TITLE_FADE_COLOURS);
  set_cs_word(MEMORY_TOP, SCREEN_TEST_MEMORY_TOP);
  // Load segment and heap mark start equal; tests compare the load segment with this value to see
  // that a picture was not kept.
  set_ds_word(LOAD_SEGMENT, SCREEN_TEST_HEAP);
  set_ds_word(HEAP_MARK, SCREEN_TEST_HEAP);

  // The menus' data.
  const std::vector<uint8_t> font = menu_font();
  const uint16_t graphics = ds_word(STATUS_GRAPHICS_SEGMENT);
  for (size_t i = 0; i < font.size(); ++i) {
    guest_memory[mem_linear(graphics, uint16_t(MENU_FONT + i))] = font[i];
  }
  set_ds_bytes(MENU_PALETTE, menu_palette());
  set_ds_string(OPTION_HEADING_TEXT, OPTION_HEADING);
  set_ds_string(MODE0_NAME_TEXT, MODE0_NAME);
  set_ds_string(MODE1_NAME_TEXT, MODE1_NAME);
  set_ds_string(PASSWORD_PROMPT_TEXT, PASSWORD_PROMPT);
  // Four '[' characters, which menu_glyph_of turns into the framed block of an empty place.
  set_ds_string(PASSWORD_FIELD, "[[[[");
  set_ds_bytes(SCAN_CODE_CHAR_TABLE, scan_code_chars());

  stub(PLAY_MUSIC, [this](StubContext& c) { music_played.push_back(c.s.ax); });
  // The menu background (resource 6) at load_segment, which the load leaves as it is.
  stub(LOAD_RESOURCE, [this](StubContext& c) {
    backgrounds_loaded += 1;
    EXPECT_EQ(c.s.cx, MENU_BACKGROUND_RESOURCE);
    const uint16_t segment = ds_word(LOAD_SEGMENT);
    const std::vector<uint8_t> background = menu_background();
    for (size_t i = 0; i < background.size(); ++i) {
      guest_memory[mem_linear(segment, uint16_t(i))] = background[i];
    }
    c.s.ax = segment;
  });
  stub_pacing_timer();
  // IRQ 1 arrives as interrupt 9, so queued keys reach the game's own handler.
  set_vector(KEYBOARD_VECTOR, CODE_SEGMENT, KEYBOARD_INTERRUPT_HANDLER);
}

void ScreenHarness::start(uint16_t ip) {
  // Only an IP is pushed, so the routine must end in a near return. Other registers stay as the
  // test set them, which is how arguments are passed.
  push(cpu, HARNESS_RETURN_IP);
  cpu.cs = CODE_SEGMENT;
  cpu.ip = ip;
  cpu.halted = 0;
}

// A failed ASSERT leaves only this helper; the calling test runs on unless it checks for a fatal
// failure.
void ScreenHarness::frame() { ASSERT_TRUE(run_idle_frames(1)); }

void ScreenHarness::frames(int n) {
  for (int i = 0; i < n; ++i) frame();
}

bool ScreenHarness::finished() const { return cpu.ip == HARNESS_IDLE_IP; }

void ScreenHarness::finish(int max_frames) {
  ASSERT_TRUE(run_until([this] { return finished(); }, max_frames));
}

void ScreenHarness::press(uint8_t scan_code) { kbd_enqueue_scancode(scan_code, 1, 0); }

void ScreenHarness::release(uint8_t scan_code) { kbd_enqueue_scancode(scan_code, 0, 0); }

// Takes two frames, so the make and break codes arrive in separate ones.
void ScreenHarness::type(uint8_t scan_code) {
  press(scan_code);
  frame();
  release(scan_code);
  frame();
}

void ScreenHarness::put_packed_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> packed;
  // If packing fails, no file is written.
  ASSERT_EQ(sqz_pack_huffman(bytes.data(), bytes.size(), &packed), 1);
  folder.write(name, packed);
}

void ScreenHarness::start_menu(uint16_t callback) {
  ASSERT_TRUE(set_mode());
  cpu.dx = callback;
  // Needed before the wait below, which ends when the scroll is no longer 0: a value left by an
  // earlier menu would end it at once.
  set_ds_word(MENU_SCROLL_X, 0);  // as the set-up leaves it (a screen before moved it)
  start(RUN_MENU_SCREEN);
  // The set-up (the font's eight copies) takes a few frames; then one frame a retrace.
  ASSERT_TRUE(run_until([this] { return ds_word(MENU_SCROLL_X) != 0; }, 40));
}

FrameImage ScreenHarness::picture() {
  FrameImage image;
  vga_render_frame(&image);
  return image;
}

testing::AssertionResult ScreenHarness::shows_menu(const FrameImage& image,
                                                   const std::vector<TextPlacement>& texts) {
  if (image.width != MENU_VISIBLE_WIDTH || image.height != SCREEN_HEIGHT) {
    return testing::AssertionFailure() << "a " << image.width << "x" << image.height << " screen";
  }
  // The 16-bit negative of the old x: FFFCh means the background has moved 4 pixels right, and 0
  // stays 0.
  const int moved = (0x10000 - ds_word(MENU_OLD_X)) % 0x10000;
  const ColourBitmap background = menu_background_bitmap();
  const std::vector<uint8_t> text = text_layer(texts);
  for (int y = 0; y < SCREEN_HEIGHT; ++y) {
    for (int x = 0; x < MENU_VISIBLE_WIDTH; ++x) {
      const int c = colour_at(image, x, y);
      // Adding the width after the first remainder keeps the column from going negative: x 0 moved
      // by 4 shows column 316.
      const int picture_x = ((x - moved) % SCREEN_WIDTH + SCREEN_WIDTH) % SCREEN_WIDTH;
      const int want_background = background.at(picture_x, y);
      const int want_text = text[size_t(y) * SCREEN_WIDTH + x];
      // Text occupies bits 2-3 and background bits 0-1, so text 3 over background 1 must be colour
      // 13.
      if (c != (want_text << 2 | want_background)) {
        return testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") shows colour " << c << ", not text " << want_text
               << " over background " << want_background << " (moved " << moved << ")";
      }
    }
  }
  return testing::AssertionSuccess();
}
