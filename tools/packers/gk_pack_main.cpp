// gk-pack: writes a resource pack of files (test tooling).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/packers/file_io.h"
#include "tools/packers/pack_write.h"

static int usage() {
  std::fprintf(stderr,
               "usage: gk-pack <out.pack> [NAME=]FILE...\n"
               "  each file is stored under NAME, else under its base name (at most 16\n"
               "  characters), in the order given\n");
  return 2;
}

// With an output name alone the entry list stays empty and is still handed to the pack writer. The
// pack is built whole in memory, so the output file is opened only after all inputs were read.
int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::vector<PackWriteEntry> entries;
  for (int i = 2; i < argc; i++) {
    std::string arg = argv[i];
    PackWriteEntry entry;
    std::string path = arg;
    // The first '=' splits: "A=dir/b=c" stores dir/b=c as A. A bare path that contains '=' is
    // therefore split too and needs an explicit NAME.
    size_t equals = arg.find('=');
    if (equals != std::string::npos) {
      entry.name = arg.substr(0, equals);
      path = arg.substr(equals + 1);
    } else {
      size_t slash = arg.find_last_of("/\\");
      entry.name = slash == std::string::npos ? arg : arg.substr(slash + 1);
    }
    // Also catches "=FILE" and a path ending in a slash, which both give an empty name.
    if (entry.name.empty() || entry.name.size() > 16) {
      std::fprintf(stderr, "gk-pack: name '%s' must have 1 to 16 characters\n", entry.name.c_str());
      return 1;
    }
    if (!read_whole_file(path, &entry.data)) {
      std::fprintf(stderr, "gk-pack: cannot read %s\n", path.c_str());
      return 1;
    }
    entries.push_back(std::move(entry));
  }
  std::vector<uint8_t> pack;
  if (!pack_write(entries, &pack)) {
    std::fprintf(stderr, "gk-pack: more than 256 files or data beyond 4 GB\n");
    return 1;
  }
  if (!write_whole_file(argv[1], pack)) {
    std::fprintf(stderr, "gk-pack: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
