// The program's persistent switches, the keys they are saved under, and where the settings
// file lives. Window-independent: built for Windows and natively (where it is tested).
//
//   settings_rules.cpp  setting_keys, append_path, compose_settings_path
#pragma once

#include <cstddef>
#include <cstdint>

// Seven switches, each read as off when 0 and on otherwise; the menu toggles store 0 or 1.
struct HostSettings {
  int32_t aspect_correction = 1;  // "Aspect"
  int32_t integer_scaling = 0;    // "Integer"
  int32_t smooth_scaling = 0;     // "Smooth"
  int32_t crt_scanlines = 0;      // "Crt"
  int32_t full_screen = 0;        // "FullScreen"
  int32_t mute = 0;               // "Mute"
  int32_t pause_inactive = 1;     // "PauseInactive"
};

// Section "Gronk2" of "Gronk2.ini"; the last accepted game folder is the key "GameDir".
inline constexpr const wchar_t* SETTINGS_SECTION = L"Gronk2";
inline constexpr const wchar_t* SETTINGS_FILE_NAME = L"Gronk2.ini";
inline constexpr const wchar_t* GAME_DIR_KEY = L"GameDir";
// The settings path buffer: 259 characters and the terminator.
inline constexpr size_t SETTINGS_PATH_CHARS = 260;

struct SettingKey {
  const wchar_t* key = nullptr;
  int32_t HostSettings::*field = nullptr;
  int32_t default_value = 0;
  int32_t read_at_start = 1;  // FullScreen is read only once the window exists
};

// In the order the keys are written.
inline constexpr int SETTING_KEY_COUNT = 7;
extern const SettingKey setting_keys[SETTING_KEY_COUNT];

// out := base + tail when the result (with its terminator) fits in out_chars; 1 when it
// fit, else 0 with out empty.
int append_path(wchar_t* out, size_t out_chars, const wchar_t* base, const wchar_t* tail);

// The settings file: app_data + "\Gronk2\Gronk2.ini" when the application-data folder is
// known (app_data not null), with folder := app_data + "\Gronk2" to create first; otherwise
// (or when that path would not fit) the executable's path with its file name replaced by
// "Gronk2.ini", and folder empty. 1 with a path, 0 when neither fits (no settings file).
int compose_settings_path(const wchar_t* app_data, const wchar_t* module_path, wchar_t* path,
                          wchar_t* folder, size_t chars);
