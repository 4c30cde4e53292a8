// The About box as an in-memory dialog template, and its texts.
#include "host/logic/about_logic.h"

// Writes a Windows dialog template as a run of 16-bit words into a fixed buffer and holds the
// texts the About box shows. dialog_template_begin restarts the buffer and writes the header; each
// dialog_template_add_item call then appends one control behind it. Both go through put_word,
// which does the bounds check, so a single overflow flag speaks for the whole template.
const char16_t about_caption[] = u"About Gronkel 2 v1.0";
const char16_t about_credit_line_1[] = u"Gronkel 2 player v1.0 for Windows";
const char16_t about_credit_line_2[] = u"Copyright \u00A9 The Gronkel 2 player developers";
const char16_t about_link_address[] = u"https://gronkel2-player.invalid/";
// Longer than the 1024 words of a DialogTemplate, so it could not travel inside the template;
// build_about_template leaves it out.
const char16_t about_licence_text[] =
    u"Gronkel 2 player for Windows\r\n"
    u"Copyright (c) The Gronkel 2 player developers\r\n"
    u"\r\n"
    u"MIT License\r\n"
    u"\r\n"
    u"Permission is hereby granted, free of charge, to any person obtaining a copy of this "
    u"software and associated documentation files (the \"Software\"), to deal in the Software "
    u"without restriction, including without limitation the rights to use, copy, modify, "
    u"merge, publish, distribute, sublicense, and/or sell copies of the Software, and to "
    u"permit persons to whom the Software is furnished to do so, subject to the following "
    u"conditions:\r\n"
    u"\r\n"
    u"The above copyright notice and this permission notice shall be included in all copies "
    u"or substantial portions of the Software.\r\n"
    u"\r\n"
    u"THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR IMPLIED, "
    u"INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY, FITNESS FOR A "
    u"PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE AUTHORS OR COPYRIGHT "
    u"HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, WHETHER IN AN ACTION OF "
    u"CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE "
    u"OR THE USE OR OTHER DEALINGS IN THE SOFTWARE.\r\n"
    u"\r\n"
    u"The game itself is not part of this program: it runs from the files of your own "
    u"copy of Gronkel 2, which remain the property of their owners.\r\n"
    u"\r\n"
    u"Built with GCC and MinGW-w64; their runtime libraries are used under the GCC Runtime "
    u"Library Exception and the MinGW-w64 runtime licence.";

namespace {
// A full buffer drops the word and sets `overflow`, which stays set until the next
// dialog_template_begin. Exactly 1024 words still fit.
void put_word(DialogTemplate* t, uint16_t word) {
  if (t->used >= int32_t(sizeof(t->words) / sizeof(t->words[0]))) {
    t->overflow = 1;
    return;
  }
  t->words[t->used++] = word;
}

// Low word first, the layout of a little-endian DWORD: 0x80C80000 becomes 0x0000, then 0x80C8.
void put_dword(DialogTemplate* t, uint32_t value) {
  put_word(t, uint16_t(value & 0xFFFF));
  put_word(t, uint16_t(value >> 16));
}

// A null text is written like an empty one, as the terminator alone.
void put_text(DialogTemplate* t, const char16_t* text) {
  for (; text && *text; ++text) put_word(t, uint16_t(*text));
  put_word(t, 0);
}
}  // namespace

// Must come before the first item. `item_count` is stored unchecked, so it has to equal the number
// of items added afterwards.
void dialog_template_begin(DialogTemplate* t, uint32_t style, uint16_t item_count, int16_t x,
                           int16_t y, int16_t width, int16_t height, const char16_t* caption,
                           uint16_t font_points, const char16_t* font_name) {
  t->used = 0;
  t->overflow = 0;
  put_dword(t, style);
  put_dword(t, 0);  // extended style
  put_word(t, item_count);
  put_word(t, uint16_t(x));
  put_word(t, uint16_t(y));
  put_word(t, uint16_t(width));
  put_word(t, uint16_t(height));
  put_word(t, 0);  // no menu
  put_word(t, 0);  // the default dialog class
  put_text(t, caption);
  // Windows looks for these fields only when the style has this bit; written without it, they
  // would be read as the start of the first item.
  if (style & DIALOG_SETFONT) {
    put_word(t, font_points);
    put_text(t, font_name);
  }
}

int dialog_template_add_item(DialogTemplate* t, uint32_t style, int16_t x, int16_t y, int16_t width,
                             int16_t height, uint16_t id, uint16_t class_atom,
                             const char16_t* text) {
  // `words` is 4-byte aligned, so an even index is a 4-byte boundary. The OK item takes 11 fixed
  // words, 3 for its text and 1 for the creation data: 15, so an item after it would need this
  // padding word.
  if (t->used & 1) put_word(t, 0);  // items start on a 4-byte boundary
  put_dword(t, style);
  put_dword(t, 0);  // extended style
  put_word(t, uint16_t(x));
  put_word(t, uint16_t(y));
  put_word(t, uint16_t(width));
  put_word(t, uint16_t(height));
  put_word(t, id);
  put_word(t, 0xFFFF);  // a class atom follows
  put_word(t, class_atom);
  put_text(t, text);
  put_word(t, 0);  // no creation data
  // Also 0 when an earlier write overflowed, even the header's.
  return t->overflow ? 0 : 1;
}

int build_about_template(DialogTemplate* t) {
  const uint32_t child = STYLE_CHILD | STYLE_VISIBLE;
  // ABOUT_ITEM_COUNT must match the seven calls below. Their order is also the Tab order: the
  // link, then OK.
  dialog_template_begin(t,
                        STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_CENTER |
                            DIALOG_MODALFRAME | DIALOG_SETFONT,
                        ABOUT_ITEM_COUNT, 0, 0, 260, 206, about_caption, 9, u"Segoe UI");
  dialog_template_add_item(t, child | STATIC_ICON | STATIC_REALSIZEIMAGE, 10, 8, 37, 34,
                           ABOUT_ICON_ID, CLASS_STATIC, u"");
  dialog_template_add_item(t, child, 56, 12, 194, 9, ABOUT_NO_ID, CLASS_STATIC,
                           about_credit_line_1);
  dialog_template_add_item(t, child, 56, 23, 194, 9, ABOUT_NO_ID, CLASS_STATIC,
                           about_credit_line_2);
  // Without STATIC_NOTIFY a static control does not report clicks to the dialog.
  dialog_template_add_item(t, child | STYLE_TABSTOP | STATIC_NOTIFY, 56, 34, 194, 9, ABOUT_LINK_ID,
                           CLASS_STATIC, about_link_address);
  dialog_template_add_item(t, child, 10, 58, 240, 9, ABOUT_NO_ID, CLASS_STATIC, u"Licenses:");
  dialog_template_add_item(
      t, child | STYLE_BORDER | STYLE_VSCROLL | EDIT_MULTILINE | EDIT_AUTOVSCROLL | EDIT_READONLY,
      10, 69, 240, 108, ABOUT_LICENCE_ID, CLASS_EDIT, u"");
  dialog_template_add_item(t, child | STYLE_TABSTOP | BUTTON_OWNERDRAW, 200, 184, 50, 15,
                           ABOUT_OK_ID, CLASS_BUTTON, u"OK");
  // The results of the single calls can be ignored because the flag keeps an overflow from any of
  // them.
  return t->overflow ? 0 : 1;
}
