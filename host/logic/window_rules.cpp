/*
 * Small calculations for the window and the emulation loop: sizes, hold and mute conditions,
 * message checks and wait times. Each result depends on the arguments alone, so the functions can
 * be called in any order.
 */
#include "host/logic/window_rules.h"

#include <cstring>

int32_t mul_div_round(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t product = int64_t(a) * b;
  int64_t magnitude = product < 0 ? -product : product;
  int64_t divisor = c < 0 ? -int64_t(c) : int64_t(c);
  // Adding half the divisor to the magnitude rounds halves away from zero: 5 * 1 / 2 gives 3, and
  // -5 * 1 / 2 gives -3.
  int64_t quotient = (magnitude + divisor / 2) / divisor;
  return int32_t(((product < 0) != (c < 0)) ? -quotient : quotient);
}

void initial_client_size(int32_t dpi, int32_t work_area_height, int32_t* width, int32_t* height) {
  int32_t w = mul_div_round(960, dpi, 96);
  int32_t h = mul_div_round(720, dpi, 96);
  int32_t limit = work_area_height * 9 / 10;
  // With dpi 96 and a work area of 720 the limit is 648, so 960 x 720 becomes 720 x 540. Shrinking
  // stops once h is 400 or less, even if that is still above the limit.
  while (h > limit && h > 400) {
    w = w * 3 / 4;
    h = h * 3 / 4;
  }
  *width = w;
  *height = h;
}

int emulation_held(int32_t game_running, int32_t modal_depth, int32_t minimised,
                   int32_t app_inactive, int32_t pause_inactive) {
  return !game_running || modal_depth != 0 || minimised || (app_inactive && pause_inactive);
}

int effective_mute(int32_t mute, int32_t app_inactive, int32_t pause_inactive) {
  return (mute || (app_inactive && pause_inactive)) ? 1 : 0;
}

int dos_message_is_fatal(const char* message, size_t capacity) {
  size_t length = 0;
  while (length < capacity && message[length]) length++;
  // Written as i + 5 <= length because length - 5 would wrap around for a shorter message.
  for (size_t i = 0; i + 5 <= length; i++) {
    if (std::memcmp(message + i, "FATAL", 5) == 0) return 1;
  }
  return 0;
}

int64_t wait_due_time_100ns(uint64_t us) {
  uint64_t wait_us = us < SLEEP_LIMIT_US ? us : SLEEP_LIMIT_US;
  // Windows timers take a negative due time as relative, in 100 ns units: 1500 us gives -15000.
  return -10 * int64_t(wait_us);
}

uint32_t sleep_fallback_ms(uint64_t us) {
  uint64_t wait_us = us < SLEEP_LIMIT_US ? us : SLEEP_LIMIT_US;
  // Rounds down: 1999 us gives 1 ms, and anything below 1000 us gives 0.
  return uint32_t(wait_us / 1000);
}
