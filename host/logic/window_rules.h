// The window's starting size, the rules of the main loop (when the emulation is held, when
// the sound is muted, when the game's last message is shown) and the waits. Window-
// independent: built for Windows and natively (where it is tested).
//
//   window_rules.cpp
#pragma once

#include <cstddef>
#include <cstdint>

// a * b / c rounded to the nearest integer, halves away from zero, as Windows' MulDiv
// (-1 when c is 0).
int32_t mul_div_round(int32_t a, int32_t b, int32_t c);

// The client size the window starts with: 960 x 720 at 96 dpi, scaled for dpi, then shrunk
// by 3/4 steps while it is taller than 9/10 of the work area and taller than 400 pixels.
void initial_client_size(int32_t dpi, int32_t work_area_height, int32_t* width, int32_t* height);

// The emulation is held (no frame runs) while no game runs, a modal loop is open, the
// window is minimised, or the application is inactive with pause-when-inactive on.
int emulation_held(int32_t game_running, int32_t modal_depth, int32_t minimised,
                   int32_t app_inactive, int32_t pause_inactive);

// Sound is silenced while muted, and while inactive with pause-when-inactive on.
int effective_mute(int32_t mute, int32_t app_inactive, int32_t pause_inactive);

// 1 when the game's last printed DOS message (a buffer of capacity bytes, not necessarily
// terminated) is not empty and contains "FATAL".
int dos_message_is_fatal(const char* message, size_t capacity);

// sleep_microseconds waits at most 200 ms.
inline constexpr uint64_t SLEEP_LIMIT_US = 200000;
// The held main loop waits 15 ms between message pumps.
inline constexpr uint64_t HELD_WAIT_US = 15000;

// The due time of a relative waitable-timer wait (negative, 100-ns units).
int64_t wait_due_time_100ns(uint64_t us);
// The whole milliseconds of the Sleep fallback (under 1 ms becomes 0).
uint32_t sleep_fallback_ms(uint64_t us);
