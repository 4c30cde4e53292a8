// Keyboard routing: which key messages the window keeps for itself (F11, Alt+Enter, Alt+F4,
// Alt+Space) and which reach the game as set-1 scan codes, and the table of keys the game
// has been told are down. Window-independent: built for Windows and natively.
//
//   key_rules.cpp
#pragma once

#include <cstdint>

// Window message numbers and virtual keys, as Windows defines them.
inline constexpr uint32_t KEY_MESSAGE_KEYDOWN = 0x0100;     // WM_KEYDOWN
inline constexpr uint32_t KEY_MESSAGE_KEYUP = 0x0101;       // WM_KEYUP
inline constexpr uint32_t KEY_MESSAGE_SYSKEYDOWN = 0x0104;  // WM_SYSKEYDOWN
inline constexpr uint32_t KEY_MESSAGE_SYSKEYUP = 0x0105;    // WM_SYSKEYUP
inline constexpr uint32_t VIRTUAL_KEY_RETURN = 0x0D;
inline constexpr uint32_t VIRTUAL_KEY_PAUSE = 0x13;
inline constexpr uint32_t VIRTUAL_KEY_SPACE = 0x20;
inline constexpr uint32_t VIRTUAL_KEY_F4 = 0x73;
inline constexpr uint32_t VIRTUAL_KEY_F11 = 0x7A;
inline constexpr uint32_t VIRTUAL_KEY_NUMLOCK = 0x90;

// Key-message lParam bits.
inline constexpr uint32_t KEY_LPARAM_EXTENDED = 1u << 24;
inline constexpr uint32_t KEY_LPARAM_ALT = 1u << 29;     // context code: Alt held
inline constexpr uint32_t KEY_LPARAM_REPEAT = 1u << 30;  // previous state: already down

enum KeyAction {
  KEY_TO_GAME_DOWN,        // key_event (down)
  KEY_TO_GAME_UP,          // key_event (up)
  KEY_TOGGLE_FULL_SCREEN,  // F11, first press (its release is swallowed too)
  // Alt+Enter, first press: Enter's release, which reaches the window as a key message, still
  // goes to the game as a keyboard's break code would (keep_release_for_game).
  KEY_TOGGLE_FULL_SCREEN_GAME_GETS_RELEASE,
  KEY_SWALLOWED,           // handled: nothing happens (repeats of the toggles, F11 release)
  KEY_DEFAULT,             // left to the default processing (Alt+F4 closes, Alt+Space menu)
};

// What the window procedure does with a key message.
KeyAction classify_key_message(uint32_t message, uint32_t virtual_key, uint32_t lparam);

// The scan code of a key message for the game: bits 16-22 of lParam, and the extended flag
// (bit 24), except for NumLock, which Windows marks extended though the keyboard sends 45h
// without an E0h prefix. scan is 0 when the message carries none (the caller then maps the
// virtual key). 0 for the Pause key, which the game never sees; else 1.
int key_message_scan_code(uint32_t virtual_key, uint32_t lparam, uint8_t* scan, int* extended);

// SC_KEYMENU's lParam: the character typed with Alt (0 for Alt or F10 alone, 13 for
// Alt+Enter). Only Alt+Space opens the system menu; with any other key the keys were the
// game's, and the menu loop the default processing would start (only to beep) releases
// every key the game holds. 1 when the command is swallowed.
int key_menu_swallowed(uint32_t character);

struct ScanEvent {
  uint8_t code = 0;  // set-1 scan code without the break bit
  uint8_t pressed = 0;
  uint8_t extended = 0;
};

// What the game was told of each key, indexed by extended * 256 + scan code.
enum KeyState : uint8_t {
  KEY_UP = 0,
  KEY_DOWN = 1,        // held, and the game is owed its break code (it got the make code)
  KEY_HELD_QUIET = 2,  // held, but its release is nothing to the game: the game never got
                       // the make code (the press went to a dialog or a menu, or came while
                       // no game ran), or it already got the break code (release_all)
};
struct KeyTracker {
  uint8_t key_down[512] = {};  // KeyState
};

// Records a press or a release; 1 when the game is to get it. With the game running, every
// press (an auto-repeat is a keyboard's typematic repeat, and a key held on from a dialog
// starts reaching the game with it); a release only when the game got the key's make code
// and not yet its break code. A release the game did not get a press for would be a break
// code out of nowhere, and the game's menus take no input while the last byte read is one.
// Without a running game nothing reaches it (the key is still recorded as held).
int track_key(KeyTracker* tracker, uint8_t scan, int extended, int down, int game_running);

// The window kept the key's press for itself (Enter of Alt+Enter): its release still reaches
// the game, as a keyboard's break code would.
void keep_release_for_game(KeyTracker* tracker, uint8_t scan, int extended, int game_running);

// Marks every key still down as released for the game and lists its release, normal keys first, then extended ones
// (index order). out must hold 512 events; returns how many were stored.
int release_tracked_keys(KeyTracker* tracker, ScanEvent* out);
