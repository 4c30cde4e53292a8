// The program's entry: start-up in order (COM, timers, command line, settings, game files,
// window, audio, first boot), the main loop, shut-down; restarting the game; message boxes
// with the emulator's texts; reporting a processor fault.
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "host/host.h"
#include "host/logic/window_rules.h"
#include "pc/boot.h"
#include "pc/host_services.h"
#include "pc/pack.h"

HostSettings host_settings;
HostState host_state;

namespace {

// Not in every SDK's headers: a waitable timer with high-resolution expiry (Windows 10 1803+).
constexpr DWORD WAITABLE_TIMER_HIGH_RESOLUTION_FLAG = 0x00000002;
constexpr int GAME_PACK_RESOURCE_ID = 100;

void create_wait_timer() {
  host_state.wait_timer = CreateWaitableTimerExW(
      nullptr, nullptr, WAITABLE_TIMER_HIGH_RESOLUTION_FLAG, TIMER_ALL_ACCESS);
  if (!host_state.wait_timer) host_state.wait_timer = CreateWaitableTimerW(nullptr, TRUE, nullptr);
}

// The game files built into the executable (RCDATA 100), when present and valid.
int open_resource_pack() {
  HRSRC info = FindResourceW(nullptr, MAKEINTRESOURCEW(GAME_PACK_RESOURCE_ID),
                             MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!info) return 0;
  HGLOBAL handle = LoadResource(nullptr, info);
  if (!handle) return 0;
  const void* data = LockResource(handle);
  DWORD size = SizeofResource(nullptr, info);
  if (!data || size == 0) return 0;
  return pack_open(static_cast<const uint8_t*>(data), size);
}

// The first candidate folder that holds the game, else the user's choice. false when the
// user gave up.
bool find_game_folder(const wchar_t* folder_argument, wchar_t* folder) {
  // A relative folder argument is made absolute, so that the saved GameDir does not
  // depend on the folder the program was started from.
  wchar_t argument_path[FOLDER_CHARS] = {};
  if (folder_argument && folder_argument[0]) {
    DWORD length = GetFullPathNameW(folder_argument, FOLDER_CHARS, argument_path, nullptr);
    if (length == 0 || length >= FOLDER_CHARS) argument_path[0] = 0;
  }
  wchar_t saved_dir[FOLDER_CHARS] = {};
  read_saved_game_dir(saved_dir, FOLDER_CHARS);
  wchar_t module_path[FOLDER_CHARS] = {};
  DWORD module_length = GetModuleFileNameW(nullptr, module_path, FOLDER_CHARS);
  if (module_length >= FOLDER_CHARS) module_path[0] = 0;  // truncated: not a usable folder
  wchar_t executable_folder[FOLDER_CHARS] = {};
  folder_of_module_path(module_path, executable_folder, FOLDER_CHARS);
  wchar_t current_folder[FOLDER_CHARS] = {};
  DWORD current_length = GetCurrentDirectoryW(FOLDER_CHARS, current_folder);
  if (current_length == 0 || current_length >= FOLDER_CHARS) current_folder[0] = 0;

  const wchar_t* candidates[4] = {};
  const int argument_count = folder_argument ? 2 : 1;
  int count = collect_folder_candidates(argument_count, argument_path, saved_dir, executable_folder,
                                        current_folder, candidates);
  if (choose_game_folder(candidates, count, folder, path_has_attributes, nullptr) >= 0) return true;
  MessageBoxW(nullptr,
              L"Gronkel 2 needs the files of the original DOS game.\n\n"
              L"In the next window, choose the folder of your Gronkel 2 installation (the "
              L"folder with GRKL.SQZ, or the one above it).",
              L"Gronkel 2", MB_ICONINFORMATION);
  return browse_game_folder(nullptr, folder);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR command_line, int show_command) {
  return host_main(instance, previous, command_line, show_command);
}

int host_main(HINSTANCE instance, HINSTANCE, LPWSTR, int show_command) {
  int argument_count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &argument_count);
  if (!arguments) argument_count = 0;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  host_state.perf_frequency = frequency.QuadPart;
  timeBeginPeriod(1);
  create_wait_timer();

  CommandLine command_line;
  if (!parse_command_line(argument_count, arguments, &command_line)) {
    const std::string message = std::string(command_line.error) + ".\n\n" + COMMAND_LINE_USAGE;
    show_message(message.c_str(), CP_UTF8, L"Gronkel 2", MB_ICONERROR);
    return 1;
  }
  if (!scripted_run_start(command_line)) return 1;

  locate_settings_file();
  load_settings();

  if (open_resource_pack()) {
    std::snprintf(host_state.game_dir, sizeof(host_state.game_dir), ".");
  } else {
    wchar_t folder[FOLDER_CHARS] = {};
    if (!find_game_folder(command_line.folder, folder)) return 1;
    // A folder that cannot be handed over in UTF-8 would fail in a misleading way later.
    if (!use_game_folder(folder)) return 1;
  }

  apply_window_theme(0);
  if (!create_main_window(instance)) return 1;
  apply_window_theme(0);
  build_system_menu();
  ShowWindow(host_state.main_window, show_command);
  UpdateWindow(host_state.main_window);
  if (read_full_screen_setting()) {
    set_fullscreen(1);
    update_menu_checks();
  }

  audio_open();
  audio_set_mute(host_settings.mute);
  audio_start_warm_up();
  char error[512] = {};
  if (!boot_from_game_folder(error, sizeof(error))) {
    // A folder with a damaged game file is no dead end: another one can be chosen.
    if (pack_present()) {
      show_message(error, CP_UTF8, L"Gronkel 2", MB_ICONERROR);
      return 1;
    }
    if (!locate_and_boot(error)) return 1;
  }

  const int exit_code = run_host_loop();

  audio_shutdown();
  DestroyWindow(host_state.main_window);
  host_state.main_window = nullptr;
  if (arguments) LocalFree(arguments);
  return exit_code;
}

bool boot_from_game_folder(char* error, size_t error_size) {
  release_all_keys();
  host_state.game_running = 0;
  if (!boot_game(error, error_size)) return false;
  scripted_run_restart();
  host_state.game_running = 1;
  save_booted_game_folder();
  return true;
}

bool start_game() {
  char error[512] = {};
  if (boot_from_game_folder(error, sizeof(error))) return true;
  show_message(error, CP_UTF8, L"Gronkel 2", MB_ICONERROR);
  return false;
}

int show_message(const char* text, UINT code_page, const wchar_t* title, UINT flags) {
  wchar_t wide[700] = {};
  if (!MultiByteToWideChar(code_page, 0, text, -1, wide, 700)) wide[0] = 0;
  return MessageBoxW(host_state.main_window, wide, title, flags);
}

const char* game_dir_utf8() { return host_state.game_dir; }

void show_internal_error(const char* message_utf8) {
  // Inside a frame the game stops there, and the main loop reports it.
  if (host_state.frame_running) {
    InternalErrorStop stop;
    std::snprintf(stop.message, sizeof(stop.message), "%s", message_utf8);
    throw stop;
  }
  show_message(message_utf8, CP_UTF8, INTERNAL_ERROR_TITLE, MB_ICONERROR);
  ExitProcess(3);
}
