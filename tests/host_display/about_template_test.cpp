// The About box's in-memory dialog template and the theming rules per Windows build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/logic/about_logic.h"

namespace {

// Reads a template back the way the dialog manager does.
struct TemplateReader {
  const DialogTemplate* t;
  // Counts 16-bit words, not bytes, so an odd value means the position is not on a 4-byte
  // boundary.
  int32_t at = 0;
  uint16_t word() { return t->words[at++]; }
  uint32_t dword() {
    // The low word comes first. Reading it in its own statement fixes the order, which two calls
    // to word() in one expression would not.
    uint32_t low = word();
    return low | uint32_t(word()) << 16;
  }
  std::u16string text() {
    // The loop also consumes the terminating zero, leaving the reader at the field after the
    // string.
    std::u16string s;
    while (uint16_t w = word()) s.push_back(char16_t(w));
    return s;
  }
};

struct ItemExpect {
  uint32_t style;
  int16_t x, y, w, h;
  // An id of 0xFFFF is used for the static texts; atom is the number of a predefined window class.
  uint16_t id, atom;
  std::u16string text;
};

TEST(AboutTemplate, HoldsTheHeaderAndSevenItems) {
  static DialogTemplate t;
  ASSERT_EQ(build_about_template(&t), 1);
  // Every read moves the reader on, so the checks below must follow the template's layout exactly;
  // one read too many or too few shifts all later ones.
  TemplateReader r{&t};
  EXPECT_EQ(r.dword(), 0x80C808C0u);
  EXPECT_EQ(r.dword(), 0u);
  // The item count in the header must match the number of items that follow.
  EXPECT_EQ(r.word(), 7);
  const uint16_t box[4] = {0, 0, 260, 206};
  for (uint16_t v : box) EXPECT_EQ(r.word(), v);
  EXPECT_EQ(r.word(), 0);  // menu
  EXPECT_EQ(r.word(), 0);  // class
  EXPECT_EQ(r.text(), u"About Gronkel 2 v1.0");
  // Point size and typeface are present only because the style includes DS_SETFONT (0x40).
  EXPECT_EQ(r.word(), 9);
  EXPECT_EQ(r.text(), u"Segoe UI");

  const ItemExpect items[7] = {
      {0x50000803, 10, 8, 37, 34, 201, 0x82, u""},
      {0x50000000, 56, 12, 194, 9, 0xFFFF, 0x82, about_credit_line_1},
      {0x50000000, 56, 23, 194, 9, 0xFFFF, 0x82, about_credit_line_2},
      {0x50010100, 56, 34, 194, 9, 202, 0x82, u"https://gronkel2-player.invalid/"},
      {0x50000000, 10, 58, 240, 9, 0xFFFF, 0x82, u"Licenses:"},
      {0x50A00844, 10, 69, 240, 108, 203, 0x81, u""},
      {0x5001000B, 200, 184, 50, 15, 1, 0x80, u"OK"},
  };
  for (int i = 0; i < 7; ++i) {
    const ItemExpect& e = items[i];
    // Items start on 4-byte boundaries. Strings vary in length, so a single zero word is needed
    // whenever the previous item ends at an odd word.
    if (r.at & 1) {
      EXPECT_EQ(r.word(), 0) << "padding before item " << i;
    }
    EXPECT_EQ(r.at % 2, 0) << "item " << i << " on a 4-byte boundary";
    EXPECT_EQ(r.dword(), e.style) << i;
    EXPECT_EQ(r.dword(), 0u) << i;
    EXPECT_EQ(int16_t(r.word()), e.x) << i;
    EXPECT_EQ(int16_t(r.word()), e.y) << i;
    EXPECT_EQ(int16_t(r.word()), e.w) << i;
    EXPECT_EQ(int16_t(r.word()), e.h) << i;
    EXPECT_EQ(r.word(), e.id) << i;
    // 0xFFFF says that a class atom follows instead of a class name: 0x80 is a button, 0x81 an
    // edit control, 0x82 a static.
    EXPECT_EQ(r.word(), 0xFFFF) << i;
    EXPECT_EQ(r.word(), e.atom) << i;
    EXPECT_TRUE(r.text() == e.text) << i;
    EXPECT_EQ(r.word(), 0) << "creation data of item " << i;
  }
  // The reader has consumed exactly the words written, with nothing left over.
  EXPECT_EQ(r.at, t.used);
}

TEST(AboutTemplate, WritesStopAtTheEndOfTheBuffer) {
  static DialogTemplate t;
  // A marker in the last word, so the final check can tell that the text really reached the end of
  // the buffer.
  t.words[1023] = 0x1234;
  std::u16string long_text(3000, u'x');
  dialog_template_begin(&t, DIALOG_SETFONT, 1, 0, 0, 10, 10, u"t", 9, u"f");
  EXPECT_EQ(dialog_template_add_item(&t, 0, 0, 0, 1, 1, 1, CLASS_STATIC, long_text.c_str()), 0);
  EXPECT_EQ(t.overflow, 1);
  // The count stops at the capacity of 1024 words although the text alone has 3000 characters.
  EXPECT_EQ(t.used, 1024);
  EXPECT_EQ(t.words[1023], u'x');
}

TEST(ThemeRules, DarkModeMechanismsPerWindowsBuild) {
  struct BuildCase {
    uint32_t build, attribute;
    int entries;
  };
  // The builds sit on both sides of the changes: theme entries become usable at 18362, and the
  // attribute goes from 19 to 20 at 18985.
  const BuildCase cases[] = {{0, 0, 0},      {17134, 0, 0},  {17763, 19, 0}, {18361, 19, 0},
                             {18362, 19, 1}, {18984, 19, 1}, {18985, 20, 1}, {22631, 20, 1}};
  for (const BuildCase& c : cases) {
    EXPECT_EQ(dark_title_bar_attribute(c.build), c.attribute) << c.build;
    EXPECT_EQ(theme_entries_usable(c.build), c.entries) << c.build;
  }
}

}  // namespace
