// gk-game-image FOLDER: writes the synthetic game (game_image.h) into FOLDER: GRKL.SQZ and
// every data file it opens, so that gk-headless or the program can boot it.
#include <cstdio>
#include <string>

#include "tools/game_image/game_image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gk-game-image FOLDER\n");
    return 2;
  }
  std::string error;
  if (!game_image_write_folder(argv[1], &error)) {
    std::fprintf(stderr, "gk-game-image: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
