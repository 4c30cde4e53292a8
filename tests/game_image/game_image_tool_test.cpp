// gk-game-image, run as a user runs it: it writes the synthetic game into the folder it is
// given, making that folder (and the ones above it) when they do not exist yet, and says
// why when the folder cannot be had.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/driver_run.h"
#include "tests/support/temp_folder.h"

namespace {

DriverRun run_tool(const std::string& folder) {
  return run_command(std::string(GK_GAME_IMAGE_EXE) + " '" + folder + "'");
}

TEST(GameImageTool, WritesIntoAFolderItMakesOrFindsAndNamesOneItCannotHave) {
  TempFolder temp;
  temp.write("a file", {1});
  struct Case {
    const char* what;
    std::string folder;
    int exit_code;
    std::string output;  // a part of it
  };
  const Case cases[] = {
      {"two levels that do not exist", temp.str() + "/new/game", 0, ""},
      {"a folder that exists", temp.str(), 0, ""},
      {"a file in the way", temp.str() + "/a file/game", 1,
       "gk-game-image: cannot make the folder " + temp.str() + "/a file/game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DriverRun run = run_tool(c.folder);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
    if (c.exit_code == 0) {
      EXPECT_TRUE(std::filesystem::is_regular_file(c.folder + "/GRKL.SQZ"));
      EXPECT_TRUE(std::filesystem::is_regular_file(c.folder + "/LEVEL1.DAT"));
    }
  }
}

}  // namespace
