// Windows key messages as the game receives them: the bytes the emulated keyboard
// controller queues for a series of key messages, as the window procedure routes them
// (classify_key_message, key_message_scan_code, track_key, kbd_enqueue_scancode), against
// what a real keyboard sends in scan-code set 1 for the same keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/logic/key_rules.h"
#include "pc/keyboard.h"

namespace {

// A step: a key message, or one of two window events that are not key messages.
constexpr uint32_t STEP_RELEASE_ALL = 1;  // focus lost, or a menu or size loop entered
constexpr uint32_t STEP_KEY_MENU = 2;     // SC_KEYMENU with this character (lparam)
constexpr uint32_t STEP_GAME_RUNNING = 3;  // the game stops (lparam 0) or runs again (1)

struct Step {
  uint32_t message = 0;
  uint32_t virtual_key = 0;
  uint32_t lparam = 0;
};

// lParam of a first press and of a release: scan code in bits 16-23, the extended flag,
// Alt held (bit 29), previous state (bit 30), transition (bit 31).
constexpr uint32_t EXT = KEY_LPARAM_EXTENDED;
constexpr uint32_t ALT = KEY_LPARAM_ALT;
constexpr uint32_t press(uint32_t scan, uint32_t flags = 0) { return scan << 16 | 1 | flags; }
constexpr uint32_t release(uint32_t scan, uint32_t flags = 0) {
  return scan << 16 | 1 | KEY_LPARAM_REPEAT | 0x80000000u | flags;
}

Step down(uint32_t vk, uint32_t scan, uint32_t flags = 0) {
  return {KEY_MESSAGE_KEYDOWN, vk, press(scan, flags)};
}
Step up(uint32_t vk, uint32_t scan, uint32_t flags = 0) {
  return {KEY_MESSAGE_KEYUP, vk, release(scan, flags)};
}
Step sys_down(uint32_t vk, uint32_t scan, uint32_t flags = 0) {
  return {KEY_MESSAGE_SYSKEYDOWN, vk, press(scan, ALT | flags)};
}
Step sys_up(uint32_t vk, uint32_t scan, uint32_t flags = 0) {
  return {KEY_MESSAGE_SYSKEYUP, vk, release(scan, ALT | flags)};
}
Step repeat(Step step) {
  step.lparam |= KEY_LPARAM_REPEAT;
  return step;
}

// Windows virtual keys.
constexpr uint32_t VK_SHIFT_KEY = 0x10, VK_CONTROL_KEY = 0x11, VK_MENU_KEY = 0x12;
constexpr uint32_t VK_ESCAPE_KEY = 0x1B, VK_UP_KEY = 0x26, VK_INSERT_KEY = 0x2D;
constexpr uint32_t VK_DELETE_KEY = 0x2E, VK_LWIN_KEY = 0x5B, VK_NUMPAD8_KEY = 0x68;
constexpr uint32_t VK_DIVIDE_KEY = 0x6F, VK_F1_KEY = 0x70;

KeyTracker tracker;
int game_running = 1;

void release_all() {
  ScanEvent events[512];
  int count = release_tracked_keys(&tracker, events);
  if (!game_running) return;
  for (int i = 0; i < count; i++) {
    kbd_enqueue_scancode(events[i].code, events[i].pressed, events[i].extended);
  }
}

// The window procedure's part (host/window.cpp, host/input.cpp).
void window_step(const Step& step) {
  if (step.message == STEP_RELEASE_ALL) return release_all();
  if (step.message == STEP_GAME_RUNNING) {
    game_running = int(step.lparam);
    return;
  }
  if (step.message == STEP_KEY_MENU) {
    // The default processing opens the menu loop, which releases every key first.
    if (!key_menu_swallowed(step.lparam)) release_all();
    return;
  }
  KeyAction action = classify_key_message(step.message, step.virtual_key, step.lparam);
  uint8_t scan = 0;
  int extended = 0;
  if (!key_message_scan_code(step.virtual_key, step.lparam, &scan, &extended)) return;
  if (action == KEY_TOGGLE_FULL_SCREEN_GAME_GETS_RELEASE) {
    keep_release_for_game(&tracker, scan, extended, game_running);
    return;
  }
  if (action != KEY_TO_GAME_DOWN && action != KEY_TO_GAME_UP) return;
  int down = action == KEY_TO_GAME_DOWN;
  if (track_key(&tracker, scan, extended, down, game_running)) {
    kbd_enqueue_scancode(scan, down, extended);
  }
}

// What the controller holds for the game, as "1D E0 9D".
std::string queued_bytes() {
  std::string text;
  for (int32_t i = keyboard.read_index; i != keyboard.write_index; i = (i + 1) % 64) {
    char hex[4];
    std::snprintf(hex, sizeof(hex), "%02X ", keyboard.queue[i]);
    text += hex;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace

TEST(KeySequences, KeyMessagesBecomeTheKeyboardsSetOneSequences) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* bytes;  // what a keyboard sends for these keys
  };
  const Case cases[] = {
      {"letter A", {down('A', 0x1E), up('A', 0x1E)}, "1E 9E"},
      {"letter held: typematic makes, one break",
       {down('A', 0x1E), repeat(down('A', 0x1E)), up('A', 0x1E)},
       "1E 1E 9E"},
      {"Esc", {down(VK_ESCAPE_KEY, 0x01), up(VK_ESCAPE_KEY, 0x01)}, "01 81"},
      {"F1", {down(VK_F1_KEY, 0x3B), up(VK_F1_KEY, 0x3B)}, "3B BB"},
      {"Enter", {down(VIRTUAL_KEY_RETURN, 0x1C), up(VIRTUAL_KEY_RETURN, 0x1C)}, "1C 9C"},
      {"keypad Enter",
       {down(VIRTUAL_KEY_RETURN, 0x1C, EXT), up(VIRTUAL_KEY_RETURN, 0x1C, EXT)},
       "E0 1C E0 9C"},
      {"left Shift", {down(VK_SHIFT_KEY, 0x2A), up(VK_SHIFT_KEY, 0x2A)}, "2A AA"},
      {"right Shift", {down(VK_SHIFT_KEY, 0x36), up(VK_SHIFT_KEY, 0x36)}, "36 B6"},
      {"left Ctrl", {down(VK_CONTROL_KEY, 0x1D), up(VK_CONTROL_KEY, 0x1D)}, "1D 9D"},
      {"right Ctrl",
       {down(VK_CONTROL_KEY, 0x1D, EXT), up(VK_CONTROL_KEY, 0x1D, EXT)},
       "E0 1D E0 9D"},
      {"left Alt alone",
       {sys_down(VK_MENU_KEY, 0x38), up(VK_MENU_KEY, 0x38), {STEP_KEY_MENU, 0, 0}},
       "38 B8"},
      {"right Alt alone",
       {sys_down(VK_MENU_KEY, 0x38, EXT), up(VK_MENU_KEY, 0x38, EXT), {STEP_KEY_MENU, 0, 0}},
       "E0 38 E0 B8"},
      {"Alt+X, X let go first",
       {sys_down(VK_MENU_KEY, 0x38),
        sys_down('X', 0x2D),
        {STEP_KEY_MENU, 0, 'x'},
        sys_up('X', 0x2D),
        up(VK_MENU_KEY, 0x38)},
       "38 2D AD B8"},
      {"Alt+X, Alt let go first",
       {sys_down(VK_MENU_KEY, 0x38),
        sys_down('X', 0x2D),
        {STEP_KEY_MENU, 0, 'x'},
        up(VK_MENU_KEY, 0x38),
        up('X', 0x2D)},
       "38 2D B8 AD"},
      {"NumLock (Windows marks it extended)",
       {down(VIRTUAL_KEY_NUMLOCK, 0x45, EXT), up(VIRTUAL_KEY_NUMLOCK, 0x45, EXT)},
       "45 C5"},
      {"Pause: the game never sees it",
       {down(VIRTUAL_KEY_PAUSE, 0x45), up(VIRTUAL_KEY_PAUSE, 0x45)},
       ""},
      {"keypad /", {down(VK_DIVIDE_KEY, 0x35, EXT), up(VK_DIVIDE_KEY, 0x35, EXT)}, "E0 35 E0 B5"},
      {"keypad 8", {down(VK_NUMPAD8_KEY, 0x48), up(VK_NUMPAD8_KEY, 0x48)}, "48 C8"},
      {"Up arrow", {down(VK_UP_KEY, 0x48, EXT), up(VK_UP_KEY, 0x48, EXT)}, "E0 48 E0 C8"},
      {"Insert and Delete",
       {down(VK_INSERT_KEY, 0x52, EXT), up(VK_INSERT_KEY, 0x52, EXT),
        down(VK_DELETE_KEY, 0x53, EXT), up(VK_DELETE_KEY, 0x53, EXT)},
       "E0 52 E0 D2 E0 53 E0 D3"},
      {"left Windows key",
       {down(VK_LWIN_KEY, 0x5B, EXT), up(VK_LWIN_KEY, 0x5B, EXT)},
       "E0 5B E0 DB"},
      {"Ctrl and right Ctrl held together",
       {down(VK_CONTROL_KEY, 0x1D), down(VK_CONTROL_KEY, 0x1D, EXT), up(VK_CONTROL_KEY, 0x1D),
        up(VK_CONTROL_KEY, 0x1D, EXT)},
       "1D E0 1D 9D E0 9D"},
      // The window keeps Alt+Enter (full screen): the game sees the Alt and Enter's break
      // code, never its make code.
      {"Alt+Enter",
       {sys_down(VK_MENU_KEY, 0x38), sys_down(VIRTUAL_KEY_RETURN, 0x1C),
        sys_up(VIRTUAL_KEY_RETURN, 0x1C), up(VK_MENU_KEY, 0x38)},
       "38 9C B8"},
      // Alt+Space opens the system menu; its loop releases the Alt at once, and the keys'
      // own releases go to the menu.
      {"Alt+Space",
       {sys_down(VK_MENU_KEY, 0x38), sys_down(VIRTUAL_KEY_SPACE, 0x39), {STEP_KEY_MENU, 0, ' '}},
       "38 B8"},
      // Focus lost while B is held: the game sees B released at once, and not again when
      // the key itself comes up.
      {"held while the focus goes",
       {down('B', 0x30), {STEP_RELEASE_ALL, 0, 0}, up('B', 0x30)},
       "30 B0"},
      // The game gets a key's release only when it got its press. Return pressed in the
      // About box closes it; the window gets only its release.
      {"Return that closed a dialog", {up(VIRTUAL_KEY_RETURN, 0x1C)}, ""},
      // Esc pressed in the system menu leaves it; the window gets only its release.
      {"Esc that left the system menu",
       {sys_down(VK_MENU_KEY, 0x38), sys_down(VIRTUAL_KEY_SPACE, 0x39), {STEP_KEY_MENU, 0, ' '},
        up(VK_ESCAPE_KEY, 0x01)},
       "38 B8"},
      // Held on as the dialog closes: its repeats reach the window as presses, and then the
      // game gets its release.
      {"Return held while a dialog closed",
       {repeat(down(VIRTUAL_KEY_RETURN, 0x1C)), up(VIRTUAL_KEY_RETURN, 0x1C)},
       "1C 9C"},
      // Pressed while no game ran: the game never got the press, so not the release either.
      {"pressed before the game ran",
       {{STEP_GAME_RUNNING, 0, 0}, down('A', 0x1E), {STEP_GAME_RUNNING, 0, 1}, up('A', 0x1E)},
       ""},
  };
  for (const Case& c : cases) {
    tracker = KeyTracker{};
    game_running = 1;
    kbd_boot_reset();
    for (const Step& step : c.steps) window_step(step);
    EXPECT_EQ(queued_bytes(), c.bytes) << c.what;
    // Every key is up again: nothing is left to release.
    ScanEvent events[512];
    EXPECT_EQ(release_tracked_keys(&tracker, events), 0) << c.what;
  }
}
