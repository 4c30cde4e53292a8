// The fit check (gk-codegen): the game's listings against what is known of the game's code,
// and small listings made to break it, each failure named by its IP.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/codegen/codegen.h"

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> check(const std::string& folder, const std::string& manifest_path) {
  CodeImage image;
  Manifest manifest;
  BlockPlan plan;
  std::string error;
  const std::string code = folder + "/game_code";
  EXPECT_EQ(read_listing(code + ".bin", code + ".map", code + ".lst", &image, &error), 1) << error;
  EXPECT_EQ(read_manifest(manifest_path, &manifest, &error), 1) << error;
  plan_blocks(image, manifest, &plan);
  return fit_check(image, manifest, plan);
}

TEST(FitCheck, TheGamesListingsFit) {
  const std::vector<std::string> problems = check(GK_GAME_CODE_DIR, GK_GAME_CODE_MANIFEST);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(FitCheck, ARoutineThatFitsItsBlocks) {
  const std::vector<std::string> problems =
      check(std::string(GK_FIT_FIXTURES) + "/fit_base", std::string(GK_FIT_SOURCES) + "/fit_manifest.txt");
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Every IN and OUT of the game's code ends its block, as the game's own blocks do, and the
// instruction after it starts the next one (a block the end chains into).
TEST(BlockPlan, EveryPortAccessOfTheGamesCodeEndsItsBlock) {
  CodeImage image;
  Manifest manifest;
  BlockPlan plan;
  std::string error;
  const std::string code = std::string(GK_GAME_CODE_DIR) + "/game_code";
  ASSERT_EQ(read_listing(code + ".bin", code + ".map", code + ".lst", &image, &error), 1) << error;
  ASSERT_EQ(read_manifest(GK_GAME_CODE_MANIFEST, &manifest, &error), 1) << error;
  plan_blocks(image, manifest, &plan);
  int ending = 0;
  for (const PlannedBlock& block : plan.blocks) {
    for (size_t i = 0; i < block.instructions.size(); ++i) {
      const Instruction& insn = block.instructions[i];
      if (!is_port_access(insn)) continue;
      ASSERT_EQ(i + 1, block.instructions.size()) << std::hex << insn.ip << " inside the block at " << block.ip;
      EXPECT_TRUE(block.falls_through) << std::hex << block.ip;
      const bool kept_by_interpreter =
          std::any_of(image.interpreted.begin(), image.interpreted.end(),
                      [&](const IpRange& r) { return block.next_ip >= r.from && block.next_ip < r.to; });
      if (plan.instructions.count(block.next_ip) && !kept_by_interpreter) {
        EXPECT_TRUE(plan.starts.count(block.next_ip)) << std::hex << block.next_ip << " after a port access";
      }
      ++ending;
    }
  }
  EXPECT_GT(ending, 200) << "the sound, video and timer code's port accesses";
}

// Each misreading is named by the IP where it shows.
TEST(FitCheck, MisreadingsAreNamedByTheirIp) {
  struct Case {
    const char* fixture;
    const char* manifest;
    const char* named;  // what one of the problems must say
  } cases[] = {
      {"fit_added", "fit_manifest.txt", "2008 (fit_routine): listed with 2 instructions, the listing's block has 3"},
      {"fit_added", "fit_manifest.txt", "200C: the listing's line after `at 200C` is assembled at 200D"},
      {"fit_longer", "fit_manifest.txt", "2008: the listing's line after `at 2008` is assembled at 2009"},
      {"fit_longer", "fit_manifest.txt", "2008 (fit_routine block 2008/2): falls inside the instruction"},
      {"fit_base", "fit_count_manifest.txt", "2008 (fit_routine): listed with 3 instructions, the listing's block has 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " with " + c.manifest);
    const std::string text = joined(check(std::string(GK_FIT_FIXTURES) + "/" + c.fixture,
                                          std::string(GK_FIT_SOURCES) + "/" + c.manifest));
    EXPECT_NE(text.find(c.named), std::string::npos) << text;
  }
}

std::string file_text(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A mended read (listing.inc's `mended`): its block is generated as a function of its own,
// listed apart from the listing's blocks, with the read going through the named function;
// before an instruction that reads no memory operand the mark is refused, naming the IP.
TEST(Generate, AMendedReadMakesItsBlockAFunctionOfItsOwn) {
  struct Case {
    const char* fixture;
    int generated;
    std::vector<std::string> in_blocks;  // in the listing's generated file
    std::vector<std::string> in_list;    // in generated_blocks.cpp
    std::string error;
  } cases[] = {
      {"mended_read", 1,
       {"uint16_t fixture_kept_in_range(uint16_t value);\n",
        "int mended_block_2000(CpuState& s) {\n",
        "s.ax = fixture_kept_in_range(mem_read_word(s.ds, uint16_t(s.bx + 0x04)));"},
       {"{0x2008, 2, forms_code::blocks_tests_codegen_mended_read, 4},",
        "forms_mended_blocks[] = {\n    {0x2000, 3, forms_code::mended_block_2000, 8},\n};",
        "forms_mended_block_count = 1;"},
       ""},
      {"mended_write", 0, {}, {}, "2009: a mended read on an instruction that reads no ModR/M memory operand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    CodeImage image;
    Manifest manifest;
    BlockPlan plan;
    std::string error;
    const std::string code = std::string(GK_FIT_FIXTURES) + "/" + c.fixture + "/game_code";
    ASSERT_EQ(read_listing(code + ".bin", code + ".map", code + ".lst", &image, &error), 1) << error;
    ASSERT_EQ(read_manifest(std::string(GK_FIT_SOURCES) + "/fit_manifest.txt", &manifest, &error), 1) << error;
    plan_blocks(image, manifest, &plan);
    EXPECT_TRUE(fit_check(image, manifest, plan).empty());
    const TempFolder folder;
    const std::filesystem::path& out = folder.path;
    const std::string listing = std::string("tests/codegen/") + c.fixture + ".asm";
    error.clear();
    EXPECT_EQ(write_generated_sources(out.string(), "forms", image, manifest, plan, {listing}, &error),
              c.generated);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    const std::string blocks = file_text(out / generated_file_name(listing));
    const std::string list = file_text(out / "generated_blocks.cpp");
    for (const std::string& text : c.in_blocks) EXPECT_NE(blocks.find(text), std::string::npos) << text;
    for (const std::string& text : c.in_list) EXPECT_NE(list.find(text), std::string::npos) << text;
    if (c.generated) EXPECT_EQ(list.find("{0x2000, 3, forms_code::blocks_"), std::string::npos);
  }
}

}  // namespace
