// The synthetic game's levels 1-15 (game_image.h); level 0 is in level_zero.cpp.
#include <string>
#include <vector>

#include "tools/game_image/front_end_files.h"
#include "tools/game_image/game_image.h"

std::string game_image_level_description(int level) {
  if (level == 0) return game_image_level_zero_description();
  // Until each level has its own: level 0's layout.
  return game_image_level_zero_description();
}

std::vector<GameImageDataPatch> game_image_levels_data() { return {}; }

void game_image_add_level_sprites(std::vector<SyntheticSprite>*) {}
