// The About box: a modal dialog built in memory (host/logic/about_template.cpp) with the
// program icon, two credit lines, the project's link, the licence text and an OK button the
// program draws itself, so that it can follow the dark app mode.
#include "host/host.h"

// These build on windows.h, which host.h includes.
#include <shellapi.h>
#include <uxtheme.h>
#include <vssym32.h>

#include "host/logic/about_logic.h"

// Runs a modal box whose look follows the system's light or dark setting while it is open.
// show_about_box builds the template and blocks in the dialog's own message loop, which sends each
// message to about_dialog_proc. On creation about_init makes the icon and brushes, then
// about_apply_theme sets about_dark; the colour and button drawing code reads that shared state at
// every paint. A settings change runs about_apply_theme again, and WM_DESTROY releases the
// handles.
int32_t about_dark = 0;

namespace {

// The colour messages hand out this brush without giving up ownership, so it has to live until
// about_destroy.
HBRUSH about_background_brush = nullptr;  // RGB 32, 32, 32
HBRUSH about_edit_brush = nullptr;        // RGB 43, 43, 43
HICON about_icon = nullptr;

constexpr COLORREF DARK_BACKGROUND = RGB(32, 32, 32);
constexpr COLORREF DARK_EDIT_BACKGROUND = RGB(43, 43, 43);
constexpr COLORREF DARK_LINK_TEXT = RGB(96, 205, 255);
constexpr COLORREF LIGHT_LINK_TEXT = RGB(0, 0, 204);

// wchar_t is 16 bits wide on Windows, so the pointer is only reinterpreted; nothing is copied or
// converted.
const wchar_t* wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// Dark colours need both brushes: if either could not be created, the colour messages fall back to
// system colours instead of returning a null brush.
bool colours_dark() { return about_dark && about_background_brush && about_edit_brush; }

INT_PTR about_static_colour(HWND dialog, HDC dc, HWND control) {
  // The link comes before the light-mode exit below because it has its own text colour in both
  // modes.
  if (control == GetDlgItem(dialog, ABOUT_LINK_ID)) {
    SetTextColor(dc, colours_dark() ? DARK_LINK_TEXT : LIGHT_LINK_TEXT);
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<INT_PTR>(colours_dark() ? about_background_brush
                                                    : GetSysColorBrush(COLOR_BTNFACE));
  }
  if (!colours_dark()) return FALSE;  // system colours
  SetTextColor(dc, RGB(255, 255, 255));
  // A read-only edit control asks for its colours through WM_CTLCOLORSTATIC as well, so the
  // licence text gets its lighter background here.
  if (control == GetDlgItem(dialog, ABOUT_LICENCE_ID)) {
    SetBkColor(dc, DARK_EDIT_BACKGROUND);
    return reinterpret_cast<INT_PTR>(about_edit_brush);
  }
  SetBkColor(dc, DARK_BACKGROUND);
  return reinterpret_cast<INT_PTR>(about_background_brush);
}

void about_init(HWND dialog) {
  // 64 pixels at 96 DPI, scaled to the dialog's monitor: at 144 DPI this gives 64 * 144 / 96 = 96.
  int size = MulDiv(64, int(GetDpiForWindow(dialog)), 96);
  // Loaded without LR_SHARED, so the icon belongs to this code and about_destroy must destroy it.
  about_icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1),
                                             IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  if (about_icon) {
    SendDlgItemMessageW(dialog, ABOUT_ICON_ID, STM_SETICON, reinterpret_cast<WPARAM>(about_icon),
                        0);
  }
  SetDlgItemTextW(dialog, ABOUT_LICENCE_ID, wide(about_licence_text));
  about_background_brush = CreateSolidBrush(DARK_BACKGROUND);
  about_edit_brush = CreateSolidBrush(DARK_EDIT_BACKGROUND);
  about_apply_theme(dialog);
  SetFocus(GetDlgItem(dialog, ABOUT_OK_ID));
}

void about_destroy() {
  if (about_background_brush) DeleteObject(about_background_brush);
  if (about_edit_brush) DeleteObject(about_edit_brush);
  if (about_icon) DestroyIcon(about_icon);
  // Cleared so that colours_dark answers false after the brushes are gone, and a second opening
  // starts from null handles.
  about_background_brush = nullptr;
  about_edit_brush = nullptr;
  about_icon = nullptr;
}

}  // namespace

void about_apply_theme(HWND dialog) {
  about_dark = system_uses_dark_mode() ? 1 : 0;
  // Has to run before theme_allow_dark_entry is tested: the entry points are looked up by it and
  // may still be null afterwards.
  load_theme_api();
  if (theme_allow_dark_entry) theme_allow_dark_entry(dialog, about_dark != 0);
  set_dark_title_bar(dialog, about_dark);
  if (HWND licence = GetDlgItem(dialog, ABOUT_LICENCE_ID)) {
    if (theme_allow_dark_entry) theme_allow_dark_entry(licence, about_dark != 0);
    // A null name puts the control back on its default theme when the mode returns to light.
    SetWindowTheme(licence, about_dark ? L"DarkMode_Explorer" : nullptr, nullptr);
    SendMessageW(licence, WM_THEMECHANGED, 0, 0);
  }
  InvalidateRect(GetDlgItem(dialog, ABOUT_OK_ID), nullptr, TRUE);
}

// Draws the button in both modes, despite the name; `background` may be null and is used only when
// `dark` is set.
void draw_dark_button(const DRAWITEMSTRUCT* item, int dark, HBRUSH background) {
  HDC dc = item->hDC;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(item->hwndItem, WM_GETFONT, 0, 0));
  HGDIOBJ previous_font = font ? SelectObject(dc, font) : nullptr;
  // Room for 32 characters and the terminator; GetWindowTextW cuts a longer caption.
  wchar_t text[33] = {};
  GetWindowTextW(item->hwndItem, text, 33);
  const bool pressed = (item->itemState & ODS_SELECTED) != 0;
  const bool focused = (item->itemState & ODS_FOCUS) != 0;
  RECT rect = item->rcItem;

  if (dark) {
    if (background) FillRect(dc, &rect, background);
    HBRUSH face = CreateSolidBrush(pressed ? RGB(45, 45, 45) : RGB(60, 60, 60));
    FillRect(dc, &rect, face);
    DeleteObject(face);
    HBRUSH frame = CreateSolidBrush(focused ? RGB(96, 205, 255) : RGB(100, 100, 100));
    FrameRect(dc, &rect, frame);
    DeleteObject(frame);
    SetTextColor(dc, RGB(255, 255, 255));
  } else {
    // OpenThemeData gives null when visual styles are off; the classic frame is drawn then.
    if (HTHEME theme = OpenThemeData(item->hwndItem, L"BUTTON")) {
      FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
      DrawThemeBackground(theme, dc, BP_PUSHBUTTON, pressed ? PBS_PRESSED : PBS_DEFAULTED, &rect,
                          nullptr);
      CloseThemeData(theme);
    } else {
      DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    }
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // Light mode marks the focus with a dotted rectangle; dark mode has already shown it by the
    // frame colour.
    if (focused && !(item->itemState & ODS_NOFOCUSRECT)) {
      RECT focus = rect;
      InflateRect(&focus, -3, -3);
      DrawFocusRect(dc, &focus);
    }
  }
  SetBkMode(dc, TRANSPARENT);
  RECT text_rect = rect;
  if (pressed) OffsetRect(&text_rect, 1, 1);
  UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  // The ampersand is still removed from the caption, but the underline under the access key is
  // left out.
  if (item->itemState & ODS_NOACCEL) format |= DT_HIDEPREFIX;
  DrawTextW(dc, text, -1, &text_rect, format);
  // The DC belongs to the sender of WM_DRAWITEM, so its own font goes back in.
  if (previous_font) SelectObject(dc, previous_font);
}

INT_PTR CALLBACK about_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: about_init(dialog); return FALSE;  // the focus is set
    case WM_DESTROY: about_destroy(); return FALSE;
    case WM_SETTINGCHANGE:
      if (is_color_set_change(lparam)) {
        about_apply_theme(dialog);
        RedrawWindow(dialog, nullptr, nullptr,
                     RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
      }
      return FALSE;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wparam) == GetDlgItem(dialog, ABOUT_LINK_ID)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        // A dialog procedure's TRUE only says the message was handled; the actual result travels
        // in DWLP_MSGRESULT. Without it the default handling could replace the hand cursor.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item->CtlID != ABOUT_OK_ID) return FALSE;
      draw_dark_button(item, about_dark, about_background_brush);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == ABOUT_LINK_ID) {
        if (HIWORD(wparam) != STN_CLICKED) return FALSE;
        // Only ever this fixed address.
        ShellExecuteW(dialog, L"open", wide(about_link_address), nullptr, nullptr, SW_SHOWNORMAL);
        return TRUE;
      }
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDOK);  // OK, Enter, Esc or the close box
        return TRUE;
      }
      return FALSE;
    case WM_CTLCOLORDLG:
      // Colour messages are an exception to the TRUE or FALSE convention: the brush itself is
      // returned, and FALSE leaves the default colours.
      return colours_dark() ? reinterpret_cast<INT_PTR>(about_background_brush) : FALSE;
    case WM_CTLCOLORSTATIC:
      return about_static_colour(dialog, reinterpret_cast<HDC>(wparam),
                                 reinterpret_cast<HWND>(lparam));
    default: return FALSE;
  }
}

void show_about_box() {
  static DialogTemplate about_template;
  if (!build_about_template(&about_template)) return;  // never shows a cut template
  // Raised for as long as DialogBoxIndirectParamW blocks, and lowered on its return even if the
  // dialog could not be created. It is a count, not a flag, so nested modal states balance.
  host_state.modal_depth += 1;
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                          reinterpret_cast<LPCDLGTEMPLATEW>(about_template.words),
                          host_state.main_window, about_dialog_proc, 0);
  host_state.modal_depth -= 1;
}
