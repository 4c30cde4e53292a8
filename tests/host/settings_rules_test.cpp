/*
 * Checks the table of settings keys against the defaults in HostSettings, and the choice of path
 * for the settings file. The path is tried under the application-data folder first, then beside
 * the executable, and the result is 0 when neither fits.
 */
#include "host/logic/settings_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(SettingsRules, KeysAreWrittenInTheirFixedOrderWithTheirDefaults) {
  const char* keys[] = {"Aspect",     "Integer", "Smooth",       "Crt",
                        "FullScreen", "Mute",    "PauseInactive"};
  HostSettings defaults;
  for (int i = 0; i < SETTING_KEY_COUNT; i++) {
    // The names are plain ASCII, so building the wide string from a char range widens them one to
    // one.
    EXPECT_EQ(std::wstring(setting_keys[i].key),
              std::wstring(keys[i], keys[i] + std::strlen(keys[i])));
    // The default is held both in the table and in HostSettings; reading the member through the
    // table's field pointer also shows that the row points at the right setting.
    EXPECT_EQ(setting_keys[i].default_value, defaults.*setting_keys[i].field) << keys[i];
    // Index 4 is FullScreen, the one key not read at start.
    EXPECT_EQ(setting_keys[i].read_at_start, i == 4 ? 0 : 1) << keys[i];
  }
}

TEST(SettingsRules, SettingsFileUnderAppDataElseBesideTheExecutable) {
  wchar_t path[SETTINGS_PATH_CHARS], folder[SETTINGS_PATH_CHARS];
  ASSERT_EQ(compose_settings_path(L"C:\\Users\\u\\AppData\\Roaming", L"D:\\g\\Gronk2.exe", path,
                                  folder, SETTINGS_PATH_CHARS),
            1);
  EXPECT_EQ(std::wstring(folder), L"C:\\Users\\u\\AppData\\Roaming\\Gronk2");
  EXPECT_EQ(std::wstring(path), L"C:\\Users\\u\\AppData\\Roaming\\Gronk2\\Gronk2.ini");

  // With no application-data folder the path falls back to the executable's own, and the folder
  // comes back empty.
  ASSERT_EQ(compose_settings_path(nullptr, L"D:\\g\\Gronk2.exe", path, folder, SETTINGS_PATH_CHARS),
            1);
  EXPECT_EQ(std::wstring(folder), L"");
  EXPECT_EQ(std::wstring(path), L"D:\\g\\Gronk2.ini");

  // An application-data folder too long for the buffer: beside the executable instead.
  std::wstring long_app_data = L"C:\\" + std::wstring(250, L'x');
  // The folder is 3 + 250 = 253 characters before \Gronk2\Gronk2.ini adds 18 more.
  ASSERT_EQ(compose_settings_path(long_app_data.c_str(), L"D:\\g\\Gronk2.exe", path, folder,
                                  SETTINGS_PATH_CHARS),
            1);
  EXPECT_EQ(std::wstring(path), L"D:\\g\\Gronk2.ini");
  EXPECT_EQ(std::wstring(folder), L"");

  // Neither fits: no settings file at all rather than a cut path.
  std::wstring long_module = L"D:\\" + std::wstring(252, L'y') + L"\\Gronk2.exe";
  // The executable's directory is 3 + 252 = 255 characters, and \Gronk2.ini adds 11, so the
  // fallback fails too.
  EXPECT_EQ(compose_settings_path(long_app_data.c_str(), long_module.c_str(), path, folder,
                                  SETTINGS_PATH_CHARS),
            0);
}
