// The Windows program: shared state and the functions its files call of each other.
//
//   main.cpp          wWinMain, host_main, start_game, show_message, game_dir_utf8,
//                     show_internal_error
//   settings.cpp      the settings file: its place, reading and saving the switches, GameDir
//   folder.cpp        the game folder: acceptance, the folder picker, adopting a folder
//   window.cpp        main window: class, creation, main_window_proc, system menu, full screen
//   main_loop.cpp     the host main loop; clock, sleeping, message pump, quit flag, local time
//   scripted_run.cpp  --keys and --frames: a key script replayed against emulated frames
//   input.cpp         key_event, key_kept_by_window, release_all_keys, poll_gamepad
//   display.cpp       present_frame, paint_frame (scaling and the CRT effect)
//   audio_out.cpp     wave-out: audio_open, audio_push, audio_set_mute, audio_shutdown
//   about.cpp         show_about_box
//   theme.cpp         apply_window_theme, is_color_set_change
//   logic/            the window-independent rules, built and tested natively as well
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>

#include "host/logic/command_line_rules.h"
#include "host/logic/folder_rules.h"
#include "host/logic/settings_rules.h"  // HostSettings

struct HostState {
  wchar_t settings_path[260] = {};
  // UTF-8; room for the longest folder (519 UTF-16 units, at most 3 bytes each).
  char game_dir[1560] = {};
  int32_t game_running = 0;
  int32_t quit_requested = 0;
  int32_t app_inactive = 0;
  int32_t modal_depth = 0;
  HANDLE wait_timer = nullptr;
  int64_t perf_frequency = 0;
  HWND main_window = nullptr;
  WINDOWPLACEMENT saved_placement = {sizeof(WINDOWPLACEMENT), 0, 0, {}, {}, {}};
  int32_t frame_running = 0;  // 1 while the main loop runs an emulated frame
};

// A processor fault inside a frame: show_internal_error unwinds the frame to the main loop
// with it, which reports the fault and offers another game folder.
struct InternalErrorStop {
  char message[512] = {};
};

extern HostSettings host_settings;
extern HostState host_state;

// ---- main.cpp ------------------------------------------------------------------
inline constexpr const wchar_t* INTERNAL_ERROR_TITLE = L"Gronkel 2 - internal error";
int host_main(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show_command);
// Boots the game from the game folder or the built-in files; the boot error in a box when
// that fails.
bool start_game();
// The same without the box: false with the boot error in `error`.
bool boot_from_game_folder(char* error, size_t error_size);
// A message box over the main window with text in this code page (CP_UTF8 for the
// emulator's messages); the button the user chose.
int show_message(const char* text, UINT code_page, const wchar_t* title, UINT flags);

// ---- settings.cpp --------------------------------------------------------------
void locate_settings_file();
void load_settings();
void save_settings();
int read_full_screen_setting();
void read_saved_game_dir(wchar_t* out, size_t out_chars);
void save_game_dir(const wchar_t* folder);

// ---- folder.cpp ----------------------------------------------------------------
// The file-attribute query (a file or a directory of that name), as the folder rules ask it.
int path_has_attributes(const wchar_t* path, void* context);
bool game_file_exists(const wchar_t* folder);
bool accept_game_folder(const wchar_t* candidate, wchar_t* out);
bool browse_game_folder(HWND owner, wchar_t* out);
// Makes the folder the game folder (UTF-8); false when it cannot be expressed in the
// game_dir buffer.
bool use_game_folder(const wchar_t* folder);
// Saves the game folder as GameDir (nothing with the files built into the program); called
// once the game booted from it.
void save_booted_game_folder();
// Makes the folder the game folder when the game file there would boot (checked without
// touching the running game); otherwise keeps the game folder as it was and gives the
// reason in `error`.
bool try_game_folder(const wchar_t* folder, char* error, size_t error_size);
// The boot error with Retry (choose another folder) and Cancel; true for Retry.
bool ask_for_other_folder(const char* error);
// Why the game stopped (text in this code page), with Retry (start the game from another
// folder) and Cancel, in a box of this title and icon; true for Retry.
bool offer_other_folder(const char* reason, UINT code_page, const wchar_t* title, UINT icon);
// Asks for folders until the game boots from one; first, with `error`, the box of
// ask_for_other_folder. false when the user gives up: the game folder, and a running game,
// stay as they were.
bool locate_and_boot(const char* error);

// ---- window.cpp ----------------------------------------------------------------
LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void build_system_menu();
void update_menu_checks();
void set_fullscreen(int on);
// The title for the state the program is in: stopped at the end of a scripted run, paused
// while inactive, or plain.
void update_window_title();
// Registers the window class and creates the main window at its starting size; 1 or 0.
int create_main_window(HINSTANCE instance);

// ---- main_loop.cpp -------------------------------------------------------------
// Runs frames, or pumps messages and waits while the emulation is held, until a quit; the
// process's exit code (0, or 3 after a processor fault the user did not get past).
int run_host_loop();

// ---- scripted_run.cpp ----------------------------------------------------------
// Takes the run's options; reads and parses the key script (the path as given). false when
// the script cannot be used, after a box that says why.
bool scripted_run_start(const CommandLine& command_line);
// The game booted again: the script starts again from its first event.
void scripted_run_restart();
// Queues every event of the script whose frame the emulation has reached (before a frame).
void scripted_run_queue_keys();
// 1 once the emulation has run the --frames count: it is then held on the last picture.
int scripted_run_ended();
// The frame count of --frames (0: none).
uint64_t scripted_run_frame_limit();

// ---- input.cpp -----------------------------------------------------------------
void key_event(WPARAM vk, LPARAM lparam, int down);
// A press the window keeps for itself (Alt+Enter) whose release still goes to the game.
void key_kept_by_window(WPARAM vk, LPARAM lparam);
void release_all_keys();
void poll_gamepad();

// ---- display.cpp ---------------------------------------------------------------
// present_frame is declared in pc/host_services.h.
void paint_frame(HDC dc);
// 1 once present_frame has painted a frame of the game into the window.
int display_picture_painted();
struct DisplayRect;  // host/logic/display_logic.h
// Where the picture goes in a cw x ch client area with the current image and settings.
DisplayRect compute_display_rect(int32_t cw, int32_t ch);

// ---- audio_out.cpp -------------------------------------------------------------
// audio_push is declared in pc/host_services.h.
int audio_open();
void audio_set_mute(int on);
void audio_shutdown();
// Starts the device on silence; audio_warming_up then keeps it fed, and says 1 while the
// game is to wait for the device to keep time (0 at once without a device). The game's sound
// is then held until audio_picture_shown: its first picture comes no later than its sound.
void audio_start_warm_up();
int audio_warming_up();
// The game's first picture is on the screen: its sound may go to the device.
void audio_picture_shown();

// ---- about.cpp -----------------------------------------------------------------
void show_about_box();
INT_PTR CALLBACK about_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Re-reads the app mode and recolours the open About box.
void about_apply_theme(HWND dialog);
void draw_dark_button(const DRAWITEMSTRUCT* item, int dark, HBRUSH background);
extern int32_t about_dark;

// ---- theme.cpp -----------------------------------------------------------------
void apply_window_theme(int frame_changed);
bool is_color_set_change(LPARAM lparam);
// The Windows build number (0 below Windows 10 or when unknown) and the uxtheme dark-mode
// entry points looked up by ordinal, all four present or all null; fixed by the first
// load_theme_api.
using ThemeAppModeFunction = int(WINAPI*)(int mode);  // 2 force dark, 3 force light
using ThemeAllowDarkFunction = bool(WINAPI*)(HWND window, bool allow);
using ThemePlainFunction = void(WINAPI*)();
extern uint32_t windows_build;
extern ThemeAppModeFunction theme_app_mode_entry;        // ordinal 135
extern ThemeAllowDarkFunction theme_allow_dark_entry;    // ordinal 133
extern ThemePlainFunction theme_refresh_policy_entry;    // ordinal 104
extern ThemePlainFunction theme_flush_menus_entry;       // ordinal 136
extern int32_t main_window_dark;
void load_theme_api();
bool system_uses_dark_mode();
// The DWM attribute that darkens a title bar, where the build has one.
void set_dark_title_bar(HWND window, int dark);
