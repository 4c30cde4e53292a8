// The window-independent parts of the About box and the theming, built natively as well:
//
//   about_template.cpp  the dialog template built in memory, the box's texts and link
//   theme_rules.cpp     which dark-mode mechanisms a Windows build offers
#pragma once

#include <cstdint>

// ---- about_template.cpp ----------------------------------------------------------

// Window and control styles as Windows defines them (the template is plain data).
constexpr uint32_t STYLE_POPUP = 0x80000000, STYLE_CHILD = 0x40000000, STYLE_VISIBLE = 0x10000000;
constexpr uint32_t STYLE_CAPTION = 0x00C00000, STYLE_BORDER = 0x00800000;
constexpr uint32_t STYLE_VSCROLL = 0x00200000, STYLE_SYSMENU = 0x00080000;
constexpr uint32_t STYLE_TABSTOP = 0x00010000;
constexpr uint32_t DIALOG_CENTER = 0x0800, DIALOG_MODALFRAME = 0x80, DIALOG_SETFONT = 0x40;
constexpr uint32_t STATIC_ICON = 0x3, STATIC_REALSIZEIMAGE = 0x800, STATIC_NOTIFY = 0x100;
constexpr uint32_t EDIT_MULTILINE = 0x4, EDIT_AUTOVSCROLL = 0x40, EDIT_READONLY = 0x800;
constexpr uint32_t BUTTON_OWNERDRAW = 0xB;
constexpr uint16_t CLASS_BUTTON = 0x0080, CLASS_EDIT = 0x0081, CLASS_STATIC = 0x0082;

// Control ids of the About box.
constexpr uint16_t ABOUT_ICON_ID = 201, ABOUT_LINK_ID = 202, ABOUT_LICENCE_ID = 203;
constexpr uint16_t ABOUT_OK_ID = 1, ABOUT_NO_ID = 0xFFFF;
constexpr int32_t ABOUT_ITEM_COUNT = 7;

// The About box's texts. The link is fixed: it is the only address the box ever opens.
extern const char16_t about_caption[];
extern const char16_t about_credit_line_1[];
extern const char16_t about_credit_line_2[];
extern const char16_t about_link_address[];
extern const char16_t about_licence_text[];  // lines separated by CR LF

// A dialog template in memory (DLGTEMPLATE with its items), filled front to back. Every
// write is bounded by the buffer; a template that did not fit has `overflow` set.
struct DialogTemplate {
  alignas(4) uint16_t words[1024] = {};
  int32_t used = 0;
  int32_t overflow = 0;
};

// The header: style, no extended style, item count, position and size in dialog units, no
// menu, the default class, the caption, and (with DS_SETFONT) the font.
void dialog_template_begin(DialogTemplate* t, uint32_t style, uint16_t item_count, int16_t x,
                           int16_t y, int16_t width, int16_t height, const char16_t* caption,
                           uint16_t font_points, const char16_t* font_name);
// One item on a 4-byte boundary: style, no extended style, position, size, id, the class
// atom, the text and no creation data. 1 when it fitted.
int dialog_template_add_item(DialogTemplate* t, uint32_t style, int16_t x, int16_t y, int16_t width,
                             int16_t height, uint16_t id, uint16_t class_atom,
                             const char16_t* text);
// The About box: icon, two credit lines, the link, "Licenses:", the licence field and OK.
// 1 when the whole template fitted.
int build_about_template(DialogTemplate* t);

// ---- theme_rules.cpp -------------------------------------------------------------

// The DWM attribute that darkens a title bar on a Windows build: 0 where there is none
// (below 17763), 19 up to build 18984, 20 (DWMWA_USE_IMMERSIVE_DARK_MODE) from 18985.
uint32_t dark_title_bar_attribute(uint32_t windows_build);
// The uxtheme dark-mode entry points exist in this form from build 18362 on.
int theme_entries_usable(uint32_t windows_build);
