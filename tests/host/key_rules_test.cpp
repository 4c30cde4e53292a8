/*
 * Checks which key messages the window handles itself and which go on to the game, and how held
 * keys are let go. A message is first classified by its kind, virtual key and flag bits; if the
 * action sends it to the game, its scan code and extended flag are then taken from lParam. That
 * second step can still hold a key back, as it does for Pause. The tracker test feeds in presses
 * and releases, then asks for the release events that remain due.
 */
#include "host/logic/key_rules.h"

#include <gtest/gtest.h>

namespace {

// lParam of a key message: scan code in bits 16-23 plus flag bits.
constexpr uint32_t scan(uint32_t code) { return code << 16; }
// Short names keep each row of the table below readable; they are combined with scan() by OR, as
// the bits do not overlap.
constexpr uint32_t EXT = KEY_LPARAM_EXTENDED;
constexpr uint32_t ALT = KEY_LPARAM_ALT;
constexpr uint32_t REPEAT = KEY_LPARAM_REPEAT;

}  // namespace

TEST(KeyRules, WindowKeepsItsOwnKeysAndPassesTheRestToTheGame) {
  struct Case {
    const char* what;
    uint32_t message, virtual_key, lparam;
    KeyAction action;
    // When this is 0 the two fields after it are not compared.
    int reaches_game;  // key_message_scan_code result for keys sent on
    uint8_t scan_code;
    int extended;
  };
  // The Alt flag decides, not the kind of message: Enter as a system key without the flag goes to
  // the game. F11 toggles on its first press, while its repeats and release are swallowed, so
  // holding it does not flip the screen back and forth. For Alt+Enter the press stays with the
  // window but the release goes on to the game. The scan code is seven bits wide: 0xAE without its
  // top bit is 0x2E.
  const Case cases[] = {
      {"letter", KEY_MESSAGE_KEYDOWN, 'A', scan(0x1E), KEY_TO_GAME_DOWN, 1, 0x1E, 0},
      {"letter repeat", KEY_MESSAGE_KEYDOWN, 'A', scan(0x1E) | REPEAT, KEY_TO_GAME_DOWN, 1, 0x1E,
       0},
      {"letter up", KEY_MESSAGE_KEYUP, 'A', scan(0x1E), KEY_TO_GAME_UP, 1, 0x1E, 0},
      {"right arrow", KEY_MESSAGE_KEYDOWN, 0x27, scan(0x4D) | EXT, KEY_TO_GAME_DOWN, 1, 0x4D, 1},
      {"F11", KEY_MESSAGE_KEYDOWN, VIRTUAL_KEY_F11, scan(0x57), KEY_TOGGLE_FULL_SCREEN, 0, 0, 0},
      {"F11 repeat", KEY_MESSAGE_KEYDOWN, VIRTUAL_KEY_F11, scan(0x57) | REPEAT, KEY_SWALLOWED, 0, 0,
       0},
      {"F11 up", KEY_MESSAGE_KEYUP, VIRTUAL_KEY_F11, scan(0x57), KEY_SWALLOWED, 0, 0, 0},
      {"Alt+F11 goes to the game", KEY_MESSAGE_SYSKEYDOWN, VIRTUAL_KEY_F11, scan(0x57) | ALT,
       KEY_TO_GAME_DOWN, 1, 0x57, 0},
      {"Alt+Enter", KEY_MESSAGE_SYSKEYDOWN, VIRTUAL_KEY_RETURN, scan(0x1C) | ALT,
       KEY_TOGGLE_FULL_SCREEN_GAME_GETS_RELEASE, 0, 0, 0},
      {"Alt+Enter repeat", KEY_MESSAGE_SYSKEYDOWN, VIRTUAL_KEY_RETURN, scan(0x1C) | ALT | REPEAT,
       KEY_SWALLOWED, 0, 0, 0},
      {"Enter released with Alt", KEY_MESSAGE_SYSKEYUP, VIRTUAL_KEY_RETURN, scan(0x1C) | ALT,
       KEY_TO_GAME_UP, 1, 0x1C, 0},
      {"Enter as a system key without Alt", KEY_MESSAGE_SYSKEYDOWN, VIRTUAL_KEY_RETURN, scan(0x1C),
       KEY_TO_GAME_DOWN, 1, 0x1C, 0},
      {"Alt+F4 closes", KEY_MESSAGE_SYSKEYDOWN, VIRTUAL_KEY_F4, scan(0x3E) | ALT, KEY_DEFAULT, 0, 0,
       0},
      {"Alt+Space opens the menu", KEY_MESSAGE_SYSKEYDOWN, VIRTUAL_KEY_SPACE, scan(0x39) | ALT,
       KEY_DEFAULT, 0, 0, 0},
      {"Alt alone", KEY_MESSAGE_SYSKEYDOWN, 0x12, scan(0x38) | ALT, KEY_TO_GAME_DOWN, 1, 0x38, 0},
      {"Alt released", KEY_MESSAGE_SYSKEYUP, 0x12, scan(0x38), KEY_TO_GAME_UP, 1, 0x38, 0},
      {"right Alt", KEY_MESSAGE_SYSKEYDOWN, 0x12, scan(0x38) | ALT | EXT, KEY_TO_GAME_DOWN, 1, 0x38,
       1},
      {"F10", KEY_MESSAGE_SYSKEYDOWN, 0x79, scan(0x44), KEY_TO_GAME_DOWN, 1, 0x44, 0},
      {"Pause never reaches the game", KEY_MESSAGE_KEYDOWN, VIRTUAL_KEY_PAUSE, scan(0x45),
       KEY_TO_GAME_DOWN, 0, 0, 0},
      {"Pause up", KEY_MESSAGE_KEYUP, VIRTUAL_KEY_PAUSE, scan(0x45), KEY_TO_GAME_UP, 0, 0, 0},
      {"no scan code: the caller maps the key", KEY_MESSAGE_KEYDOWN, 'B', 0, KEY_TO_GAME_DOWN, 1, 0,
       0},
      {"bit 23 is not part of the code", KEY_MESSAGE_KEYDOWN, 'C', scan(0xAE), KEY_TO_GAME_DOWN, 1,
       0x2E, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_key_message(c.message, c.virtual_key, c.lparam), c.action) << c.what;
    // The remaining actions end in the window, so there is no scan code to ask for.
    if (c.action != KEY_TO_GAME_DOWN && c.action != KEY_TO_GAME_UP) continue;
    // Neither start value is expected in any row, so an output that was left unwritten shows up as
    // a difference.
    uint8_t code = 0xFF;
    int extended = -1;
    EXPECT_EQ(key_message_scan_code(c.virtual_key, c.lparam, &code, &extended), c.reaches_game)
        << c.what;
    if (!c.reaches_game) continue;
    EXPECT_EQ(code, c.scan_code) << c.what;
    EXPECT_EQ(extended, c.extended) << c.what;
  }
}

TEST(KeyRules, ReleaseAllSendsOneBreakPerHeldKeyNormalKeysFirst) {
  KeyTracker tracker;
  // After the tracker come the scan code, the extended flag, 1 for a press or 0 for a release, and
  // whether a game is running.
  track_key(&tracker, 0x4D, 1, 1, 1);  // Right arrow
  track_key(&tracker, 0x1E, 0, 1, 1);  // A
  track_key(&tracker, 0x1D, 0, 1, 1);  // left Ctrl
  track_key(&tracker, 0x1E, 0, 1, 1);  // A again (auto-repeat): still one key
  track_key(&tracker, 0x2C, 0, 1, 1);  // Z, then released by the user
  track_key(&tracker, 0x2C, 0, 0, 1);
  track_key(&tracker, 0x30, 0, 1, 0);  // B, pressed while no game ran: nothing to release

  ScanEvent events[512];
  // Five different keys were pressed, but Z was released and B was pressed without a game, which
  // leaves three. A wrong count ends the test before the events are read.
  ASSERT_EQ(release_tracked_keys(&tracker, events), 3);
  // The order is not that of the presses (0x4D, 0x1E, 0x1D): the normal keys come first by rising
  // code, then the extended one.
  EXPECT_EQ(events[0].code, 0x1D);
  EXPECT_EQ(events[1].code, 0x1E);
  EXPECT_EQ(events[2].code, 0x4D);
  EXPECT_EQ(events[2].extended, 1);
  for (int i = 0; i < 3; i++) EXPECT_EQ(events[i].pressed, 0);
  // Releasing also clears the tracker, so a second call does not send the same breaks again.
  EXPECT_EQ(release_tracked_keys(&tracker, events), 0);  // nothing held any more
}
