// gk-level-make DESCRIPTION FOLDER LEVEL-NAME BACKDROP-NAME COMMON-NAME: writes the packed
// level file, the packed backdrop and the common tile file made from the description
// (tools/level_maker/level_maker.h) into the folder.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/level_maker/level_maker.h"
#include "tools/packers/file_io.h"

// Exits with 2 for a wrong argument count and 1 for any later failure. The folder must already
// exist, since opening a file for writing does not create it.
int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: gk-level-make DESCRIPTION FOLDER LEVEL-NAME BACKDROP-NAME COMMON-NAME\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "gk-level-make: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  LevelDescription level;
  std::string error;
  if (!level_parse(text.str(), &level, &error)) {
    std::fprintf(stderr, "gk-level-make: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  // Both packed files are made in memory before the first write, so a file too large to pack
  // leaves the folder untouched. The second argument picks the packing: 1 for LZW, 0 for Huffman
  // and runs.
  std::vector<uint8_t> level_file, backdrop;
  if (!level_pack_file(level_file_bytes(level), 1, &level_file) ||
      !level_pack_file(backdrop_picture_bytes(), 0, &backdrop)) {
    std::fprintf(stderr, "gk-level-make: a file is too large to pack\n");
    return 1;
  }
  const std::string folder = argv[2];
  // Stops at the first failed write, and files written before it stay. The common tile file goes
  // out unpacked.
  if (!write_whole_file(folder + "/" + argv[3], level_file) ||
      !write_whole_file(folder + "/" + argv[4], backdrop) ||
      !write_whole_file(folder + "/" + argv[5], common_tile_file_bytes(level))) {
    std::fprintf(stderr, "gk-level-make: cannot write into %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
