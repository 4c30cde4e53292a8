// gk-codegen: the game's listings as translated blocks (codegen.h).
//
//   gk-codegen names OUTPUT --headers H... --listings L...
//       the nasm names (game_names.inc) from the C++ headers of game/
//   gk-codegen generate FOLDER CODE.bin CODE.map CODE.lst MANIFEST --listings L... [--prefix P]
//       the block files, the block list and the code image into FOLDER (symbols named with the
//       prefix, "game" unless --prefix gives another)
//   gk-codegen check CODE.bin CODE.map CODE.lst MANIFEST
//       the fit check: one line per way the listings do not fit what is known of the game's
//       code; exit status 1 when there is any
//   gk-codegen blocks CODE.bin CODE.map CODE.lst MANIFEST
//       every block as "IP INSTRUCTIONS BYTES LISTING"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/codegen/codegen.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: gk-codegen names OUTPUT --headers H... --listings L...\n"
               "       gk-codegen generate FOLDER CODE.bin CODE.map CODE.lst MANIFEST --listings L... "
               "[--prefix P]\n"
               "       gk-codegen check CODE.bin CODE.map CODE.lst MANIFEST\n"
               "       gk-codegen blocks CODE.bin CODE.map CODE.lst MANIFEST\n");
  return 2;
}

// The words after `flag` up to the next word starting with "--".
std::vector<std::string> words_after(int argc, char** argv, const char* flag) {
  std::vector<std::string> words;
  int in = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--", 2) == 0) {
      in = std::strcmp(argv[i], flag) == 0;
      continue;
    }
    if (in) words.push_back(argv[i]);
  }
  return words;
}

int load(const char* bin, const char* map, const char* list, const char* manifest_path,
         CodeImage* image, Manifest* manifest, BlockPlan* plan) {
  std::string error;
  if (!read_listing(bin, map, list, image, &error) ||
      !read_manifest(manifest_path, manifest, &error)) {
    std::fprintf(stderr, "gk-codegen: %s\n", error.c_str());
    return 0;
  }
  plan_blocks(*image, *manifest, plan);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  std::string error;
  if (command == "names") {
    if (!write_names_include(words_after(argc, argv, "--headers"),
                             words_after(argc, argv, "--listings"), argv[2], &error)) {
      std::fprintf(stderr, "gk-codegen: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  CodeImage image;
  Manifest manifest;
  BlockPlan plan;
  if (command == "generate") {
    if (argc < 7) return usage();
    if (!load(argv[3], argv[4], argv[5], argv[6], &image, &manifest, &plan)) return 1;
    const std::vector<std::string> prefix = words_after(argc, argv, "--prefix");
    if (!write_generated_sources(argv[2], prefix.empty() ? "game" : prefix[0], image, manifest,
                                 plan, words_after(argc, argv, "--listings"), &error)) {
      std::fprintf(stderr, "gk-codegen: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  if (argc < 6) return usage();
  if (!load(argv[2], argv[3], argv[4], argv[5], &image, &manifest, &plan)) return 1;
  if (command == "check") {
    const std::vector<std::string> problems = fit_check(image, manifest, plan);
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    std::printf("%zu blocks; %zu problems\n", plan.blocks.size(), problems.size());
    return problems.empty() ? 0 : 1;
  }
  if (command == "blocks") {
    for (const PlannedBlock& b : plan.blocks) {
      std::printf("%04X %zu %u %s\n", b.ip, b.instructions.size(), unsigned(b.length),
                  b.file.c_str());
    }
    return 0;
  }
  return usage();
}
