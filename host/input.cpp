// Keyboard and game pad into the emulated keyboard controller: key messages become set-1
// scan codes; the keys the game was told are down are released when the window loses the
// keyboard; the XInput pad (loaded at run time, so the program starts without it) becomes
// arrow, Enter, Esc, F1, P, Space and keypad-5 keys.
#include <xinput.h>

#include "host/host.h"
#include "host/logic/key_rules.h"
#include "host/logic/pad_rules.h"
#include "pc/keyboard.h"

namespace {

using XInputGetStateFn = DWORD(WINAPI*)(DWORD user_index, XINPUT_STATE* state);

KeyTracker key_tracker;
uint32_t pad_buttons = 0;
XInputGetStateFn xinput_get_state = nullptr;
int xinput_looked_up = 0;

void enqueue_events(const ScanEvent* events, int count) {
  if (!host_state.game_running) return;
  for (int i = 0; i < count; i++) {
    kbd_enqueue_scancode(events[i].code, events[i].pressed, events[i].extended);
  }
}

void look_up_xinput() {
  xinput_looked_up = 1;
  HMODULE library = LoadLibraryExW(L"xinput1_4.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library) {
    library = LoadLibraryExW(L"xinput9_1_0.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  if (!library) return;
  xinput_get_state = reinterpret_cast<XInputGetStateFn>(
      reinterpret_cast<void*>(GetProcAddress(library, "XInputGetState")));
}

}  // namespace

void key_event(WPARAM vk, LPARAM lparam, int down) {
  uint8_t scan = 0;
  int extended = 0;
  if (!key_message_scan_code(uint32_t(vk), uint32_t(lparam), &scan, &extended)) return;
  if (scan == 0) scan = uint8_t(MapVirtualKeyW(UINT(vk), MAPVK_VK_TO_VSC));
  if (track_key(&key_tracker, scan, extended, down, host_state.game_running)) {
    kbd_enqueue_scancode(scan, down, extended);
  }
}

void key_kept_by_window(WPARAM vk, LPARAM lparam) {
  uint8_t scan = 0;
  int extended = 0;
  if (!key_message_scan_code(uint32_t(vk), uint32_t(lparam), &scan, &extended)) return;
  if (scan == 0) scan = uint8_t(MapVirtualKeyW(UINT(vk), MAPVK_VK_TO_VSC));
  keep_release_for_game(&key_tracker, scan, extended, host_state.game_running);
}

void release_all_keys() {
  ScanEvent events[512];
  int count = release_tracked_keys(&key_tracker, events);
  enqueue_events(events, count);
}

void poll_gamepad() {
  if (!xinput_looked_up) look_up_xinput();
  uint32_t mask = 0;
  if (xinput_get_state && host_state.game_running &&
      GetForegroundWindow() == host_state.main_window) {
    XINPUT_STATE state = {};
    if (xinput_get_state(0, &state) == ERROR_SUCCESS) {
      mask = pad_mask_from_state(state.Gamepad.wButtons, state.Gamepad.sThumbLX,
                                 state.Gamepad.sThumbLY);
    }
  }
  if (mask == pad_buttons) return;
  ScanEvent events[PAD_MAPPING_COUNT];
  int count = pad_mask_events(pad_buttons, mask, events);
  enqueue_events(events, count);
  pad_buttons = mask;
}
