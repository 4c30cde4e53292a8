// Light or dark, following the user's Windows app mode: the main window's title bar and
// menus, and the About box (about.cpp). Menus and controls go dark through uxtheme entry
// points that exist only by ordinal; they are used only on builds where they have their
// present form (host/logic/theme_rules.cpp).
#include "host/host.h"

// These build on windows.h, which host.h includes.
#include <dwmapi.h>

#include "host/logic/about_logic.h"

uint32_t windows_build = 0;
ThemeAppModeFunction theme_app_mode_entry = nullptr;
ThemeAllowDarkFunction theme_allow_dark_entry = nullptr;
ThemePlainFunction theme_refresh_policy_entry = nullptr;
ThemePlainFunction theme_flush_menus_entry = nullptr;
int32_t main_window_dark = 0;

namespace {

int32_t theme_api_loaded = 0;

// ntdll's RtlGetVersion tells the true version; GetVersionEx lies to programs without a
// compatibility manifest entry.
using RtlGetVersionFunction = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);

}  // namespace

void load_theme_api() {
  if (theme_api_loaded) return;
  theme_api_loaded = 1;
  windows_build = 0;
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto rtl_get_version = ntdll ? reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(
                                     GetProcAddress(ntdll, "RtlGetVersion")))
                               : nullptr;
  if (!rtl_get_version) return;
  RTL_OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);  // 276
  if (rtl_get_version(&version) != 0 || version.dwMajorVersion < 10) return;
  windows_build = version.dwBuildNumber;
  if (!theme_entries_usable(windows_build)) return;
  HMODULE uxtheme = LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!uxtheme) return;
  auto by_ordinal = [uxtheme](int ordinal) {
    return reinterpret_cast<void*>(GetProcAddress(uxtheme, MAKEINTRESOURCEA(ordinal)));
  };
  auto app_mode = reinterpret_cast<ThemeAppModeFunction>(by_ordinal(135));
  auto allow_dark = reinterpret_cast<ThemeAllowDarkFunction>(by_ordinal(133));
  auto refresh_policy = reinterpret_cast<ThemePlainFunction>(by_ordinal(104));
  auto flush_menus = reinterpret_cast<ThemePlainFunction>(by_ordinal(136));
  // All four or none.
  if (!app_mode || !allow_dark || !refresh_policy || !flush_menus) return;
  theme_app_mode_entry = app_mode;
  theme_allow_dark_entry = allow_dark;
  theme_refresh_policy_entry = refresh_policy;
  theme_flush_menus_entry = flush_menus;
}

bool system_uses_dark_mode() {
  DWORD light = 1;
  DWORD size = sizeof(light);
  LSTATUS status = RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return status == ERROR_SUCCESS && light == 0;
}

bool is_color_set_change(LPARAM lparam) {
  if (!lparam) return false;
  return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(lparam), -1, L"ImmersiveColorSet",
                              -1, TRUE) == CSTR_EQUAL;
}

void set_dark_title_bar(HWND window, int dark) {
  uint32_t attribute = dark_title_bar_attribute(windows_build);
  if (!attribute) return;
  BOOL value = dark ? TRUE : FALSE;
  DwmSetWindowAttribute(window, attribute, &value, sizeof(value));
}

void apply_window_theme(int frame_changed) {
  load_theme_api();
  int dark = system_uses_dark_mode() ? 1 : 0;
  main_window_dark = dark;
  if (theme_app_mode_entry) {
    theme_app_mode_entry(dark ? 2 : 3);  // 2 force dark, 3 force light
    theme_refresh_policy_entry();
    theme_flush_menus_entry();
  }
  HWND window = host_state.main_window;
  if (!window) return;
  if (theme_allow_dark_entry) theme_allow_dark_entry(window, dark != 0);
  set_dark_title_bar(window, dark);
  if (frame_changed) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}
