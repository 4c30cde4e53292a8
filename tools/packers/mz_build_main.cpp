// mz-build: wraps a flat load module (nasm -f bin output) into an MZ executable (test tooling).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/packers/file_io.h"
#include "tools/packers/mz_build.h"

// Returns 2 so a wrong command line can be told from a failed step, for which fail returns 1.
static int usage() {
  std::fprintf(stderr,
               "usage: mz-build [--map FILE] [--entry [SEG:]OFF] [--stack SEG:OFF]\n"
               "                [--reloc SEG:OFF]... [--header-paragraphs N] [--last-page-512]\n"
               "                [--extra-declared N] <module.bin> <out.exe>\n"
               "  SEG and OFF are hex numbers or symbols of the nasm map; segments are relative\n"
               "  to the load segment. Defaults: entry 0:0, stack 0:FFFE, no relocations.\n");
  return 2;
}

static int fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "mz-build: %s: %s\n", what, text.c_str());
  return 1;
}

int main(int argc, char** argv) {
  // The defaults are kept as text because they go through the same mz_parse_address calls as
  // values from the command line.
  std::string map_path, entry = "0:0", stack = "0:FFFE";
  std::vector<std::string> relocs;
  MzBuildOptions options;
  std::string paths[2];
  int path_count = 0;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    // An option that needs a value but comes last matches no value branch; it falls through to the
    // check for leading dashes and ends in usage.
    int has_value = i + 1 < argc;
    if (arg == "--map" && has_value) {
      map_path = argv[++i];
    } else if (arg == "--entry" && has_value) {
      entry = argv[++i];
    } else if (arg == "--stack" && has_value) {
      stack = argv[++i];
    } else if (arg == "--reloc" && has_value) {
      relocs.push_back(argv[++i]);
    } else if (arg == "--header-paragraphs" && has_value) {
      // The number is read as decimal, unlike the hex SEG and OFF parts: 20 means 20 paragraphs,
      // or 320 bytes.
      options.header_paragraphs = uint16_t(std::stoul(argv[++i]));
    } else if (arg == "--extra-declared" && has_value) {
      options.extra_declared_bytes = uint32_t(std::stoul(argv[++i]));
    } else if (arg == "--last-page-512") {
      options.full_last_page_as_zero = 0;
    } else if (arg.rfind("--", 0) == 0 || path_count == 2) {
      return usage();
    } else {
      paths[path_count++] = arg;
    }
  }
  if (path_count != 2) return usage();

  // Addresses are resolved only after the whole command line is read, so --map may come after the
  // --entry, --stack or --reloc options that use its symbols. Without a map the symbol list stays
  // empty.
  std::vector<NasmSymbol> symbols;
  if (!map_path.empty() && !nasm_map_read(map_path, &symbols)) return fail("cannot read", map_path);
  if (!mz_parse_address(entry, symbols, &options.cs, &options.ip)) return fail("bad entry", entry);
  if (!mz_parse_address(stack, symbols, &options.ss, &options.sp)) return fail("bad stack", stack);
  // Relocations keep their command-line order, and the first one that does not parse ends the run.
  for (const std::string& text : relocs) {
    MzRelocation relocation;
    if (!mz_parse_address(text, symbols, &relocation.segment, &relocation.offset)) {
      return fail("bad relocation", text);
    }
    options.relocations.push_back(relocation);
  }

  std::vector<uint8_t> module, output;
  if (!read_whole_file(paths[0], &module)) return fail("cannot read", paths[0]);
  if (!mz_build(module.data(), module.size(), options, &output)) {
    return fail("header size too small or image too large for", paths[0]);
  }
  // The output file is first touched here, so a failure in any step above leaves an existing file
  // as it was.
  if (!write_whole_file(paths[1], output)) return fail("cannot write", paths[1]);
  return 0;
}
