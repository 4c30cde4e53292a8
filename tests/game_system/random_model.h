// A model of the game's two random generators, their arithmetic written here: the tests of
// the generators and of the code that draws from them follow it.
#pragma once

#include <cstdint>

// get_random_byte's four bytes of state; next() is the byte it returns.
struct ByteGenerator {
  uint8_t s0 = 0, s1 = 0, s2 = 0;
  uint16_t w = 0;
  uint8_t next() {
    w = uint16_t(w + s0);
    s0 = uint8_t(s0 + 3 + (w >> 8));
    s1 = uint8_t(2 * uint8_t(s1 + s2) + s0);
    s2 = uint8_t(s2 ^ s0 ^ s1);
    return s1;
  }
};

// get_random_word: the seed after `seed`, which it returns.
inline uint16_t next_random_word(uint16_t seed) {
  const uint16_t v = uint16_t(seed + 0x9248);
  return uint16_t((v >> 3) | (v << 13));
}
