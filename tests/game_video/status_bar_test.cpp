// The status bar: the panel on both pages, the fields drawn from their values and only
// when they change, the extra life every 25000 points, the blinking item box; add_life and
// spawn_score_popup stand in as stubs.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/actors/entry_points.h"
#include "game/graphics/entry_points.h"
#include "game/graphics/graphics_data.h"
#include "game/graphics/vga_registers.h"
#include "game/level/entry_points.h"
#include "game/memory_picture.h"
#include "tests/game_video/video_test_support.h"

namespace {

constexpr int BAR_LINE = 176;
constexpr int FIELD_LINE = 185;
constexpr int LIVES_AT_MOST = 99;
constexpr uint16_t EXTRA_LIFE_POPUP = 0x00E3;
// Item icon k's place in the box (the test's item_box_positions): x, line.
const int ICON_PLACES[ITEM_COUNT][2] = {{264, 176}, {280, 176}, {296, 176}, {272, 187}, {288, 187}};

struct Rectangle {
  int x, y, width, height;
  bool contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};
const Rectangle LIVES_FIELD = {40, FIELD_LINE, 16, 12};
// Seven glyphs of 16 pixels: the last six digits of the score, then a constant 0, so a score of
// 123 reads 0001230.
const Rectangle SCORE_FIELD = {72, FIELD_LINE, 112, 12};
const Rectangle ENERGY_FIELD = {200, FIELD_LINE, 48, 12};
const Rectangle ITEM_BOX = {264, BAR_LINE, 48, 23};

class StatusBarTest : public VideoHarness {
 protected:
  void SetUp() override {
    VideoHarness::SetUp();
    ASSERT_TRUE(set_mode());
    // add_life keeps AL and SI; at most 99 lives.
    stub(ADD_LIFE, [this](StubContext&) {
      if (ds_byte(LIVES) < LIVES_AT_MOST) set_ds_byte(LIVES, uint8_t(ds_byte(LIVES) + 1));
    });
    stub(SPAWN_SCORE_POPUP);
  }
  void values(uint8_t lives, uint32_t score, uint8_t hearts, uint8_t items) {
    set_ds_byte(LIVES, lives);
    set_ds_dword(SCORE, score);
    set_ds_byte(ENERGY_HEARTS, hearts);
    set_ds_byte(ITEM_BITS, items);
  }
  // Runs one frame's update. ES gets a mark of its own, so a routine that uses ES without
  // restoring it is caught in every test that comes through here; DS must come back as the data
  // segment.
  void update() {
    cpu.ds = DATA_SEGMENT;
    cpu.es = 0x1357;
    call_routine(UPDATE_STATUS_BAR);
    EXPECT_EQ(returned.ds, DATA_SEGMENT);
    EXPECT_EQ(returned.es, called.es);
  }
  void full_bar(uint8_t lives, uint32_t score, uint8_t hearts, uint8_t items) {
    values(lives, score, hearts, items);
    // Marks the thresholds within this score as already paid, so the update below grants nothing:
    // 12345678 / 25000 = 493. Without it a high starting score would call add_life and change the
    // lives under test.
    set_ds_word(LIVES_AWARDED, uint16_t(score / 25000));
    cpu.ds = DATA_SEGMENT;
    call_routine(DRAW_STATUS_BAR);
    update();
  }
  // The bytes of the back page written since bus record `first`, as (byte column, line).
  std::set<std::pair<int, int>> drawn_back_page_bytes(size_t first) {
    std::set<std::pair<int, int>> bytes;
    const uint32_t page = 0xA0000 + ds_word(DRAW_PAGE);
    for (size_t i = first; i < bus.size(); ++i) {
      if (bus[i].kind != BUS_VGA_WRITE) continue;
      // Unsigned subtraction: an address below the page wraps to a huge offset, so the one
      // comparison with 2000h drops writes on either side of the back page.
      const uint32_t offset = bus[i].address - page;
      if (offset < 0x2000) bytes.insert({int(offset % BYTES_PER_LINE), int(offset / BYTES_PER_LINE)});
    }
    return bytes;
  }
};

// The bar's fields as the values give them.
testing::AssertionResult shows_fields(const FrameImage& image, int lives, const std::string& score,
                                      int hearts, int items) {
  // One glyph only, so the lives passed in must be 0 to 9: the digit expected on the screen, not
  // the value in memory.
  testing::AssertionResult result = shows_bitmap(image, LIVES_FIELD.x, FIELD_LINE, glyph_16x12(lives));
  if (!result) return result << " (lives)";
  for (size_t i = 0; i < score.size(); ++i) {
    result = shows_bitmap(image, SCORE_FIELD.x + 16 * int(i), FIELD_LINE, glyph_16x12(score[i] - '0'));
    if (!result) return result << " (score digit " << i << ")";
  }
  for (int i = 0; i < 3; ++i) {
    const int glyph = i < hearts ? GLYPH_FULL_HEART : GLYPH_EMPTY_HEART;
    result = shows_bitmap(image, ENERGY_FIELD.x + 16 * i, FIELD_LINE, glyph_16x12(glyph));
    if (!result) return result << " (heart " << i << ")";
  }
  // The item box: the panel's background, then the icons of the set bits in their order.
  const ColourBitmap panel = status_panel();
  // The expected box is composed as a whole rather than checked icon by icon, so places without an
  // icon must show the bare checkerboard, and an icon left over from an earlier draw fails the
  // comparison.
  ColourBitmap box;
  box.width = ITEM_BOX.width;
  box.height = ITEM_BOX.height;
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) box.colours.push_back(panel.at(ITEM_BOX.x + x, y));
  }
  for (int k = 0; k < ITEM_COUNT; ++k) {
    if (!((items >> k) & 1)) continue;
    const ColourBitmap icon = glyph_16x12(GLYPH_FIRST_ITEM + k);
    for (int y = 0; y < icon.height; ++y) {
      for (int x = 0; x < icon.width; ++x) {
        // Row and column are relative to the box: icon 3 at (272, 187) starts at row 11, column 8,
        // index 11 * 48 + 8 = 536. The lowest icon row is 22, the last of the 23.
        box.colours[size_t(ICON_PLACES[k][1] - BAR_LINE + y) * box.width + ICON_PLACES[k][0] -
                    ITEM_BOX.x + x] = icon.at(x, y);
      }
    }
  }
  result = shows_bitmap(image, ITEM_BOX.x, ITEM_BOX.y, box);
  if (!result) return result << " (item box)";
  return testing::AssertionSuccess();
}

TEST_F(StatusBarTest, TheWholeBarOnBothPages) {
  full_bar(3, 123, 2, 0x15);
  EXPECT_EQ(calls(ADD_LIFE).size(), 0u);
  const FrameImage image = shown_picture();
  EXPECT_TRUE(shows_fields(image, 3, "0001230", 2, 0x15));
  // The panel around the fields.
  const ColourBitmap panel = status_panel();
  ColourBitmap left;
  left.width = 32;
  left.height = 23;
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 32; ++x) left.colours.push_back(panel.at(x, y));
  }
  EXPECT_TRUE(shows_bitmap(image, 0, BAR_LINE, left));
  // The rendered picture shows one page only, so the other is compared with it in video memory,
  // plane by plane.
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < STATUS_PANEL_PLANE_SIZE; ++i) {
      ASSERT_EQ(vga.planes[p][PAGE_0 + STATUS_BAR_PAGE_OFFSET + i],
                vga.planes[p][PAGE_1 + STATUS_BAR_PAGE_OFFSET + i])
          << "both pages show the same bar: plane " << p << " byte " << i;
    }
  }
  EXPECT_EQ(vga.gc[GC_MODE], WRITE_MODE_1) << "left after the copy";
  expect_picture_checksum(image, "status bar", 0xF53C4391ADF1E9D7ull);
  write_picture(image, "status_bar");
}

TEST_F(StatusBarTest, OnlyTheChangedFieldIsRedrawn) {
  full_bar(3, 123, 2, 0x15);
  const std::vector<uint32_t> before = pixels_of(shown_picture());

  set_ds_dword(SCORE, 124);
  // Switched on only now, so that the full draw above is not recorded; the index taken next marks
  // where this update's writes begin.
  record_vga = 1;
  size_t first = bus.size();
  update();
  const std::set<std::pair<int, int>> drawn = drawn_back_page_bytes(first);
  EXPECT_FALSE(drawn.empty());
  for (const auto& byte : drawn) {
    // Checking the leftmost pixel of each byte is enough, since the field's edges, x 72 and 184,
    // fall on byte boundaries.
    EXPECT_TRUE(SCORE_FIELD.contains(byte.first * 8, byte.second))
        << "a back-page write at (" << byte.first * 8 << ", " << byte.second << ")";
  }
  const FrameImage image = shown_picture();
  EXPECT_TRUE(shows_fields(image, 3, "0001240", 2, 0x15));
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (before[size_t(y) * 320 + x] != image.pixels[size_t(y) * 320 + x]) {
        EXPECT_TRUE(SCORE_FIELD.contains(x, y)) << "changed pixel (" << x << ", " << y << ")";
      }
    }
  }

  // Nothing changed: nothing drawn, nothing copied.
  first = bus.size();
  update();
  for (size_t i = first; i < bus.size(); ++i) EXPECT_NE(bus[i].kind, BUS_VGA_WRITE);
  EXPECT_EQ(cs_byte(GLYPHS_DRAWN), 0);
}

TEST_F(StatusBarTest, AnExtraLifeForEvery25000Points) {
  struct Case {
    const char* what;
    uint16_t awarded;
    uint32_t score;
    size_t add_life_calls, popups;
    uint16_t awarded_after;
  };
  // The lives due are score / 25000 less those already awarded: 75000 with 1 awarded gives 3 - 1 =
  // 2 calls but a single popup. The last two rows sit on either side of the signed byte limit: 128
  // are all granted, of 129 none is, though the popup appears and the awarded count still moves to
  // 129.
  const Case cases[] = {
      {"24999: none yet", 0, 24999, 0, 0, 0},
      {"25000: the first", 0, 25000, 1, 1, 1},
      {"49999 after one: none", 1, 49999, 0, 0, 1},
      {"three thresholds in one frame", 0, 75000, 3, 1, 3},
      {"two more after one", 1, 75000, 2, 1, 3},
      {"128 at once", 0, 128u * 25000, 128, 1, 128},
      {"129 at once: the count in AL is negative at once", 0, 129u * 25000, 0, 1, 129},
  };
  full_bar(2, 0, 3, 0);
  for (const Case& c : cases) {
    // Back to 2 for each case, as the stub has raised it. The recorded calls pile up across cases,
    // so they are compared as differences.
    set_ds_byte(LIVES, 2);
    set_ds_word(LIVES_AWARDED, c.awarded);
    set_ds_dword(SCORE, c.score);
    const size_t lives_before = calls(ADD_LIFE).size();
    const size_t popups_before = calls(SPAWN_SCORE_POPUP).size();
    update();
    EXPECT_EQ(calls(ADD_LIFE).size() - lives_before, c.add_life_calls) << c.what;
    EXPECT_EQ(calls(SPAWN_SCORE_POPUP).size() - popups_before, c.popups) << c.what;
    EXPECT_EQ(ds_word(LIVES_AWARDED), c.awarded_after) << c.what;
    if (c.popups) {
      const StubCall popup = calls(SPAWN_SCORE_POPUP).back();
      EXPECT_EQ(popup.regs.ax, EXTRA_LIFE_POPUP) << c.what;
      EXPECT_EQ(popup.regs.si, PLAYER_X) << c.what;
    }
  }
}

TEST_F(StatusBarTest, From24999To25000TheLivesFieldShowsTheExtraLife) {
  full_bar(2, 24999, 3, 0);
  set_ds_dword(SCORE, 25000);
  update();
  EXPECT_EQ(calls(ADD_LIFE).size(), 1u);
  EXPECT_EQ(ds_byte(LIVES), 3);
  EXPECT_EQ(calls(SPAWN_SCORE_POPUP).size(), 1u);
  // The extra life comes before the fields are looked at: the same frame shows it.
  EXPECT_TRUE(shows_fields(shown_picture(), 3, "0250000", 3, 0));
  // LIVES_AWARDED is now 1 and 25000 / 25000 - 1 = 0, so a second frame on the same score grants
  // nothing.
  update();
  EXPECT_EQ(calls(ADD_LIFE).size(), 1u) << "granted once";
}

TEST_F(StatusBarTest, FieldValuesAsShown) {
  struct Case {
    const char* what;
    uint8_t lives;
    uint32_t score;
    uint8_t hearts;
    int lives_shown;
    const char* score_shown;
  };
  const Case cases[] = {
      {"12 lives show 9", 12, 0, 0, 9, "0000000"},
      {"no hearts: three empty ones", 1, 999999, 0, 1, "9999990"},
      {"seven digits: the last six", 0, 12345678, 3, 0, "3456780"},
  };
  for (const Case& c : cases) {
    full_bar(c.lives, c.score, c.hearts, 0);
    EXPECT_TRUE(shows_fields(shown_picture(), c.lives_shown, c.score_shown, c.hearts, 0)) << c.what;
  }
  // The cache holds 12: going to 11 draws the 9 again.
  full_bar(12, 0, 0, 0);
  // Both 12 and 11 show as 9, so the picture can't tell whether a redraw took place; the write
  // record can. What counts as a change is the real number of lives, not the digit shown.
  set_ds_byte(LIVES, 11);
  record_vga = 1;
  const size_t first = bus.size();
  update();
  EXPECT_FALSE(drawn_back_page_bytes(first).empty());
  EXPECT_EQ(ds_byte(LIVES_CACHE), 11);
  EXPECT_TRUE(shows_fields(shown_picture(), 9, "0000000", 0, 0));
}

TEST_F(StatusBarTest, TheItemBoxBlinksAllFiveThenShowsTheItems) {
  full_bar(3, 0, 3, 0x05);
  set_ds_byte(ITEM_BLINK, 4);
  struct Frame {
    uint16_t frame_counter;
    uint8_t blink;
    int items_shown;
  };
  // ITEM_BITS stays 05h throughout: the box shows all five, none, all five, and then just bits 0
  // and 2 once the blink count is 0.
  const Frame frames[] = {{1, 4, 0x1F}, {2, 3, 0x00}, {3, 2, 0x1F}, {4, 0, 0x05}};
  for (const Frame& f : frames) {
    set_ds_word(FRAME_COUNTER, f.frame_counter);
    set_ds_byte(ITEM_BLINK, f.blink);
    update();
    EXPECT_TRUE(shows_fields(shown_picture(), 3, "0000000", 3, f.items_shown))
        << "frame " << f.frame_counter;
    EXPECT_EQ(ds_byte(ITEM_BLINK), f.blink) << "never written here";
  }
  EXPECT_EQ(ds_byte(ITEM_CACHE), 0x05);
}

TEST_F(StatusBarTest, NothingChangesWhileALifeIsLost) {
  full_bar(3, 10, 2, 0x01);
  set_ds_byte(DEATH_COUNTDOWN, 2);
  // All four values differ from what is drawn and 60000 passes two thresholds, so an update that
  // ignored the countdown would show up in the checks below.
  values(1, 60000, 0, 0x1F);
  record_vga = 1;
  const size_t first = bus.size();
  update();
  for (size_t i = first; i < bus.size(); ++i) EXPECT_NE(bus[i].kind, BUS_VGA_WRITE);
  EXPECT_EQ(calls(ADD_LIFE).size(), 0u);
  EXPECT_EQ(ds_word(LIVES_AWARDED), 0);
  EXPECT_TRUE(shows_fields(shown_picture(), 3, "0000100", 2, 0x01));
  set_ds_byte(DEATH_COUNTDOWN, 0);
  update();
  // 60000 / 25000 = 2: the thresholds passed during the death were held back, not lost, because
  // LIVES_AWARDED was left at 0.
  EXPECT_EQ(calls(ADD_LIFE).size(), 2u) << "granted once the death is over";
}

}  // namespace
