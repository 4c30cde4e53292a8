// Which dark-mode mechanisms a Windows 10 or later build offers. The title-bar attribute
// appeared in build 17763 as number 19 and was renumbered 20 in build 18985; the uxtheme
// entry points that let menus and controls go dark have their present form from 18362.
#include "host/logic/about_logic.h"

uint32_t dark_title_bar_attribute(uint32_t windows_build) {
  if (windows_build < 17763) return 0;
  return windows_build < 18985 ? 19 : 20;
}

int theme_entries_usable(uint32_t windows_build) { return windows_build >= 18362 ? 1 : 0; }
