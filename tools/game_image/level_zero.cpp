// Level 0 of the synthetic game: the level the attract demo and the scripted play run
// through (game_image.h).
#include <string>
#include <vector>

#include "game/level/level_records.h"
#include "game/memory_picture.h"
#include "tools/game_image/front_end_files.h"
#include "tools/game_image/game_image.h"

std::string game_image_level_zero_description() {
  std::string text =
      "# The synthetic level: a floor, columns every eight tiles, platforms, a backdrop\n"
      "# behind the see-through tile 0, a moving block in a column (its map patch).\n"
      "rows 12\n"
      "tile 0 own clear\n"
      "tile 1 own solid 6\n"
      "tile 2 own checker 12\n"
      "tile 3 own stripes 4 14\n"
      "tile 4 common 0\n"
      "tile 5 common 1\n"
      "common 0 solid 2\n"
      "common 1 stripes 9 10\n"
      "start 48 176\n"
      "sprite-bases 0x200 0x300\n";
  std::string floor = "map 11 0";
  for (int c = 0; c < 256; ++c) floor += c % 16 == 15 ? " 5" : " 1";
  text += floor + "\n";
  for (int c = 4; c < 256; c += 8) {
    for (int r = 8; r <= 10; ++r) text += "map " + std::to_string(r) + " " + std::to_string(c) + " 3\n";
  }
  for (int c = 10; c < 250; c += 12) text += "map 5 " + std::to_string(c) + " 2 2 4 2\n";
  text += "scroll-limit " + std::to_string(GAME_IMAGE_RIGHT_SCROLL_LIMIT) + "\n";
  text += "moving 0 8 20 2 2 2\n";
  // No roaming boss; the spawn list stays empty.
  text += "byte " + std::to_string(ROAMING_BOSS + BOSS_STATE - LEVEL_BLOCK) + " 0xFF\n";
  return text;
}

std::vector<GameImageDataPatch> game_image_level_zero_data() { return {}; }

void game_image_add_level_zero_sprites(std::vector<SyntheticSprite>*) {}
