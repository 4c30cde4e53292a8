// gk-codegen: the game's listings (game/<subsystem>/*.asm, assembled by nasm into one code
// segment) turned into translated blocks, and the checks that hold the listings to what is
// known of the game's code (game/code_manifest.txt).
//
// Which file holds what:
//   listing.cpp    read_listing: the assembled segment, nasm's map and list files -> CodeImage
//   manifest.cpp   read_manifest: game/code_manifest.txt -> Manifest
//   analysis.cpp   plan_blocks: basic blocks of the listing; fit_check: the listing against
//                  the manifest
//   translate.cpp  translate_block: one block as C++ over cpu/block.h
//   emit.cpp       write_generated_sources: the block files, the block list, the code image
//   names.cpp      write_names_include: the nasm names from the C++ headers of game/
//   gk_codegen.cpp the command
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cpu/decode.h"
#include "game/code_listing.h"

// ---- listing.cpp -------------------------------------------------------------------------

struct SourceLine {
  std::string file;  // the listing, e.g. "game/sound/module_player.asm"
  int line = 0;
  std::string text;  // the source line as written (labels and comment included)
};

// One line of the listing that places bytes: an instruction or data.
struct ListingItem {
  uint16_t ip = 0;
  uint16_t length = 0;  // bytes the line places
  int is_code = 0;      // an instruction (not db/dw/dd/times)
  SourceLine source;
};

struct IpRange {
  uint16_t from = 0;
  uint32_t to = 0;  // one past the last byte
  std::string what;
};

struct AtMark {
  uint16_t asserted = 0;  // the IP the listing names
  uint16_t placed = 0;    // where the next line fell
  SourceLine source;
};

struct CodeImage {
  std::vector<uint8_t> bytes;   // 65536: the assembled segment, F1h where nothing is placed
  std::vector<uint8_t> placed;  // 65536: 1 where a listing places a byte
  std::map<uint16_t, ListingItem> items;     // by IP
  std::map<std::string, uint16_t> routines;  // routine name -> entry IP
  std::vector<AtMark> at_marks;
  std::set<uint16_t> guarded;               // instructions whose bytes a block checks first
  std::vector<IpRange> interpreted;         // code the interpreter runs: no blocks
  std::vector<IpRange> jump_tables;         // word tables of code IPs
  // Mended reads: by instruction IP, the hand-written function its memory operand's value
  // goes through (listing.inc's `mended`).
  std::map<uint16_t, std::string> mended_reads;
  std::vector<std::string> problems;        // lines that break the listing's conventions
};

// Reads the segment nasm assembled (`bin`), its map (sections and symbols) and its list
// file. 1 when all three could be read; conventions broken go to `image->problems`.
int read_listing(const std::string& bin_path, const std::string& map_path,
                 const std::string& list_path, CodeImage* image, std::string* error);

// ---- manifest.cpp ------------------------------------------------------------------------

// The register masks of game/code_listing.h.
int parse_registers(const std::string& text, uint32_t* mask);

struct ListedBlock {
  uint16_t ip = 0;
  int instructions = 0;
};

struct RoutineInfo {
  std::string name;
  uint16_t entry = 0;
  uint32_t in = 0, out = 0, keeps = 0;
  std::string flags;
  std::vector<ListedBlock> blocks;  // where the game's basic blocks are known
};

struct Manifest {
  std::vector<RoutineInfo> routines;
  std::map<uint16_t, std::string> named;  // other code IPs known by what happens there
  std::vector<std::vector<uint16_t>> shared;
  std::vector<IpRange> islands;
};

int read_manifest(const std::string& path, Manifest* manifest, std::string* error);

// ---- analysis.cpp ------------------------------------------------------------------------

struct PlannedBlock {
  uint16_t ip = 0;
  std::vector<Instruction> instructions;
  uint16_t length = 0;     // bytes
  int falls_through = 0;   // the last instruction goes on to `next_ip` (no transfer)
  uint16_t next_ip = 0;    // the IP after the last instruction
  std::string file;        // the listing of its first instruction
};

struct BlockPlan {
  std::map<uint16_t, Instruction> instructions;  // every instruction of the listings
  std::set<uint16_t> starts;
  std::vector<PlannedBlock> blocks;  // sorted by IP
};

void plan_blocks(const CodeImage& image, const Manifest& manifest, BlockPlan* plan);
// Every way the listing does not fit: one line each, naming the IP.
std::vector<std::string> fit_check(const CodeImage& image, const Manifest& manifest,
                                   const BlockPlan& plan);

// ---- translate.cpp -----------------------------------------------------------------------

// A mended read of a block: the instruction at `ip` reads its memory operand, of a byte
// (`wide` 0) or a word, through the hand-written C++ function `function`.
struct MendedRead {
  uint16_t ip = 0;
  std::string function;
  int wide = 0;
};

// The body of a block's function (the statements between the braces). 1, or 0 with a reason
// when an instruction has no translation (the block is then left to the interpreter). The
// block's mended reads are added to `mended` when it is given.
int translate_block(const PlannedBlock& block, const CodeImage& image, std::string* body,
                    std::string* reason, std::vector<MendedRead>* mended = nullptr);
// A body without its comments and blank lines: two blocks doing the same are one function,
// and IPs said to share a body must do the same, however their listings spell it.
std::string body_without_comments(const std::string& body);

// ---- emit.cpp ----------------------------------------------------------------------------

// Writes one .cpp per listing of `listing_files` and `generated_blocks.cpp` into `folder`: the
// block functions in namespace PREFIX_code, and PREFIX_listing_block_list (sorted by IP),
// PREFIX_mended_blocks, PREFIX_routine_interfaces and PREFIX_code_listing
// (game/code_listing.h declares them for the prefix "game"). A block with a mended read is
// a function of its own, mended_block_IP, listed in PREFIX_mended_blocks and not in the
// listing's block list. A file whose content is unchanged is left alone.
int write_generated_sources(const std::string& folder, const std::string& prefix,
                            const CodeImage& image, const Manifest& manifest, const BlockPlan& plan,
                            const std::vector<std::string>& listing_files, std::string* error);
// The name of the generated file for a listing ("game/sound/module_player.asm" ->
// "sound_module_player_blocks.cpp").
std::string generated_file_name(const std::string& listing);

// ---- names.cpp ---------------------------------------------------------------------------

// Every `constexpr` integer of the headers, lower-cased, as a nasm `equ`; routine entries
// that a listing defines with `routine` become `%define NAME.entry VALUE` instead, so the
// listing's own label carries the name.
int write_names_include(const std::vector<std::string>& headers,
                        const std::vector<std::string>& listings, const std::string& output,
                        std::string* error);
