// Placeholder About box until the real one lands.
#include "host/host.h"

void show_about_box() {
  host_state.modal_depth += 1;
  MessageBoxW(host_state.main_window, L"Gronkel 2", L"About Gronkel 2 v1.0", MB_OK);
  host_state.modal_depth -= 1;
}
