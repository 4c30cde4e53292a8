// Placeholder: light theme only until the theming lands.
#include "host/host.h"

void apply_window_theme(int) {}
bool is_color_set_change(LPARAM) { return false; }
