/*
 * Checks how the game folder is chosen from several candidates, without touching a disk. Each case
 * lists the files that exist in a set, and path_in_set answers the rules' questions from it
 * through their context pointer. The candidates are first collected in order of preference, then
 * the first one holding GRKL.SQZ, directly or in its GRONK2 subfolder, is taken. The other tests
 * cover the length limit and the cutting of a module path to its folder.
 */
#include "host/logic/folder_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The paths that exist in a case, as the file-attribute query would answer.
int path_in_set(const wchar_t* path, void* context) {
  // The match is exact, including case and backslashes, so a case must list a path just as the
  // rules build it.
  return static_cast<std::set<std::wstring>*>(context)->count(path) ? 1 : 0;
}

}  // namespace

TEST(FolderRules, FirstAcceptedCandidateWinsInTheFixedOrder) {
  struct Case {
    const char* what;
    int argument_count;
    std::set<std::wstring> existing;
    // This is the candidate as it was offered, while `folder` is the path written out. They differ
    // when the file is in the subfolder: D:\arg wins, but D:\arg\GRONK2 is the result.
    const wchar_t* winner;  // the candidate accepted, or null
    const wchar_t* folder;
  };
  // The count includes the program's name, so 1 means that no argument was given and D:\arg must
  // be passed over even though its file exists.
  const Case cases[] = {
      {"argument first",
       2,
       {L"D:\\arg\\GRKL.SQZ", L"D:\\saved\\GRKL.SQZ", L"D:\\exe\\GRKL.SQZ"},
       L"D:\\arg",
       L"D:\\arg"},
      {"argument ignored without a second argument",
       1,
       {L"D:\\arg\\GRKL.SQZ", L"D:\\saved\\GRKL.SQZ"},
       L"D:\\saved",
       L"D:\\saved"},
      {"stale saved folder falls to the executable's",
       2,
       {L"D:\\exe\\GRKL.SQZ"},
       L"D:\\exe",
       L"D:\\exe"},
      {"current folder last", 2, {L"D:\\cwd\\GRKL.SQZ"}, L"D:\\cwd", L"D:\\cwd"},
      {"GRONK2 subfolder of the argument",
       2,
       {L"D:\\arg\\GRONK2\\GRKL.SQZ"},
       L"D:\\arg",
       L"D:\\arg\\GRONK2"},
      {"a directory named GRKL.SQZ counts",
       2,
       {L"D:\\saved\\GRKL.SQZ"},
       L"D:\\saved",
       L"D:\\saved"},
      {"nothing found: the user is asked", 2, {}, nullptr, L""},
  };
  for (const Case& c : cases) {
    const wchar_t* candidates[4] = {};
    int count = collect_folder_candidates(c.argument_count, L"D:\\arg", L"D:\\saved", L"D:\\exe",
                                          L"D:\\cwd", candidates);
    // The context pointer is not const, so the callback gets a copy of the case's set.
    std::set<std::wstring> existing = c.existing;
    // Starts out non-empty, so the case where nothing is found proves that the result was cleared,
    // not merely left alone.
    wchar_t out[FOLDER_CHARS] = {L'x'};
    int index = choose_game_folder(candidates, count, out, path_in_set, &existing);
    if (c.winner) {
      // Has to stop the test on a negative index, which the next line would use to read the array.
      ASSERT_GE(index, 0) << c.what;
      EXPECT_EQ(std::wstring(candidates[index]), std::wstring(c.winner)) << c.what;
    } else {
      EXPECT_EQ(index, -1) << c.what;
    }
    EXPECT_EQ(std::wstring(out), std::wstring(c.folder)) << c.what;
  }
}

TEST(FolderRules, EmptyAndOverlongCandidatesAreRefused) {
  std::set<std::wstring> existing;
  wchar_t out[FOLDER_CHARS];
  EXPECT_EQ(accept_game_folder_with(nullptr, out, path_in_set, &existing), 0);
  EXPECT_EQ(accept_game_folder_with(L"", out, path_in_set, &existing), 0);

  // 510 characters: the folder fits, the folder with "\GRKL.SQZ" (519) fits, with
  // "\GRONK2\GRKL.SQZ" (526) it would not.
  std::wstring folder = L"C:\\" + std::wstring(507, L'a');
  // Both files exist at first, and the direct one is enough to accept the folder.
  existing.insert(folder + L"\\GRKL.SQZ");
  existing.insert(folder + L"\\GRONK2\\GRKL.SQZ");
  EXPECT_EQ(accept_game_folder_with(folder.c_str(), out, path_in_set, &existing), 1);
  // Now just the file in the subfolder is left. It exists in the set, so the refusal comes from
  // the path's length, and `out` must be empty afterwards.
  existing.erase(folder + L"\\GRKL.SQZ");
  EXPECT_EQ(accept_game_folder_with(folder.c_str(), out, path_in_set, &existing), 0);
  EXPECT_EQ(out[0], 0);
}

TEST(FolderRules, ExecutableFolderIsThePathUpToItsLastBackslash) {
  wchar_t out[FOLDER_CHARS];
  folder_of_module_path(L"C:\\Games\\Gronk2\\Gronk2.exe", out, FOLDER_CHARS);
  EXPECT_EQ(std::wstring(out), L"C:\\Games\\Gronk2");
  // With no backslash there is nothing to cut, and the name is left whole.
  folder_of_module_path(L"Gronk2.exe", out, FOLDER_CHARS);
  EXPECT_EQ(std::wstring(out), L"Gronk2.exe");
}
