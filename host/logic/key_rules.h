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
  KEY_TOGGLE_FULL_SCREEN,  // F11 or Alt+Enter, first press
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
  KEY_DOWN = 1,                 // the game got its make code
  KEY_RELEASED_FOR_GAME = 2,    // still held, but the game already got its break code
};
struct KeyTracker {
  uint8_t key_down[512] = {};   // KeyState
};

// Records a press or a release; 1 when the game is to get it: every press (an auto-repeat is
// a keyboard's typematic repeat) and every release, except that of a key already released
// for the game while it was held (release_tracked_keys), which is not released a second
// time. A release whose press the window kept (Enter of Alt+Enter) still reaches the game,
// as a keyboard's break code would.
int track_key(KeyTracker* tracker, uint8_t scan, int extended, int down);

// Marks every key still down as released for the game and lists its release, normal keys first, then extended ones
// (index order). out must hold 512 events; returns how many were stored.
int release_tracked_keys(KeyTracker* tracker, ScanEvent* out);
