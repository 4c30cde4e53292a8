// gk-theme-probe: the theming code of Gronk2.exe (host/theme.cpp) on its own, for the Wine
// test of what it decides that cannot be seen on the screen: under Wine the dark title bar
// (a DWM attribute, a stub there) and the dark menus (uxtheme entries Wine lacks) draw
// nothing, so Gronk2.exe shows no trace of them, and the Windows build they depend on
// appears nowhere either. Prints "windows_build N" (from ntdll's version query) and
// "main_window_dark 0|1" (the user's app mode in AppsUseLightTheme, as read at start).
#include <cstdio>

#include "host/host.h"

HostSettings host_settings;
HostState host_state;

int main() {
  apply_window_theme(0);  // no window: only the decision is made
  std::printf("windows_build %u\n", static_cast<unsigned>(windows_build));
  std::printf("main_window_dark %d\n", static_cast<int>(main_window_dark));
  return 0;
}
