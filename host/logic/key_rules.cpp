/*
 * Routes window key messages and remembers, per key, whether the game is still owed a break code.
 * classify_key_message picks the route, key_message_scan_code extracts the code, and track_key
 * records the change and says whether the game gets it. The KeyTracker passed in is the only
 * state, shared by the three functions that update it.
 */
#include "host/logic/key_rules.h"

KeyAction classify_key_message(uint32_t message, uint32_t virtual_key, uint32_t lparam) {
  int repeat = (lparam & KEY_LPARAM_REPEAT) != 0;
  int alt = (lparam & KEY_LPARAM_ALT) != 0;
  switch (message) {
    case KEY_MESSAGE_KEYDOWN:
      if (virtual_key == VIRTUAL_KEY_F11) return repeat ? KEY_SWALLOWED : KEY_TOGGLE_FULL_SCREEN;
      return KEY_TO_GAME_DOWN;
    case KEY_MESSAGE_KEYUP:
      if (virtual_key == VIRTUAL_KEY_F11) return KEY_SWALLOWED;
      return KEY_TO_GAME_UP;
    case KEY_MESSAGE_SYSKEYDOWN:
      // Alt and F10 alone come here too and go to the game like any other key.
      if (virtual_key == VIRTUAL_KEY_RETURN && alt) {
        return repeat ? KEY_SWALLOWED : KEY_TOGGLE_FULL_SCREEN_GAME_GETS_RELEASE;
      }
      if ((virtual_key == VIRTUAL_KEY_F4 || virtual_key == VIRTUAL_KEY_SPACE) && alt) {
        return KEY_DEFAULT;
      }
      return KEY_TO_GAME_DOWN;
    case KEY_MESSAGE_SYSKEYUP: return KEY_TO_GAME_UP;
    default: return KEY_DEFAULT;
  }
}

int key_message_scan_code(uint32_t virtual_key, uint32_t lparam, uint8_t* scan, int* extended) {
  *scan = 0;
  *extended = 0;
  if (virtual_key == VIRTUAL_KEY_PAUSE) return 0;
  *scan = uint8_t((lparam >> 16) & 0x7F);
  *extended = (lparam & KEY_LPARAM_EXTENDED) && virtual_key != VIRTUAL_KEY_NUMLOCK ? 1 : 0;
  return 1;
}

int key_menu_swallowed(uint32_t character) { return character != ' '; }

int track_key(KeyTracker* tracker, uint8_t scan, int extended, int down, int game_running) {
  // Extended keys use the upper half: scan code 48h is entry 72, and its extended twin is entry
  // 256 + 72 = 328.
  uint8_t& state = tracker->key_down[(extended ? 256 : 0) + scan];
  if (down) {
    state = game_running ? KEY_DOWN : KEY_HELD_QUIET;
    return game_running;
  }
  // Read before the state is cleared, so a second release in a row finds KEY_UP and returns 0.
  const int owed = state == KEY_DOWN;
  state = KEY_UP;
  return owed && game_running;
}

void keep_release_for_game(KeyTracker* tracker, uint8_t scan, int extended, int game_running) {
  tracker->key_down[(extended ? 256 : 0) + scan] = game_running ? KEY_DOWN : KEY_HELD_QUIET;
}

int release_tracked_keys(KeyTracker* tracker, ScanEvent* out) {
  int count = 0;
  for (int index = 0; index < 512; index++) {
    if (tracker->key_down[index] != KEY_DOWN) continue;
    // Not KEY_UP, since the key may still be held: its real release then sends no second break
    // code, while an auto-repeat with the game running makes it KEY_DOWN again.
    tracker->key_down[index] = KEY_HELD_QUIET;
    // Entry 328 gives 328 & 7Fh = 48h, with extended set to 1 below.
    out[count].code = uint8_t(index & 0x7F);
    out[count].pressed = 0;
    out[count].extended = index >= 256 ? 1 : 0;
    count++;
  }
  return count;
}
