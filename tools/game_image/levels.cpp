// The synthetic game's levels 1-15 (game_image.h); level 0 is in level_zero.cpp.
#include <string>

#include "tools/game_image/game_image.h"

std::string game_image_level_description(int level) {
  if (level == 0) return game_image_level_zero_description();
  // Until each level has its own: level 0's layout.
  return game_image_level_zero_description();
}
