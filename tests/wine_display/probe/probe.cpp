// A small Windows program that drives the display, audio, About box and theming code of
// Gronk2.exe on its own, for the tests under Wine. It prints what it did on the standard
// output (one line each, flushed) and, where the test looks at the screen, waits until the
// test creates the file named by GK_PROBE_QUIT.
//
//   display W H ASPECT INTEGER SMOOTH CRT CLIENT_W CLIENT_H PATTERN
//       a borderless window at (0, 0) with that client size showing a synthetic W x H frame
//       (PATTERN: grey, bars or white)
//   about light|dark|missing
//       sets AppsUseLightTheme (or removes it), opens the About box, lists its controls;
//       GK_PROBE_COMMAND names a file whose contents "dark" or "light" switch the setting
//       while the box is open, as the system does; "cursor..." reports the pointer's
//       shape; "sync..." is echoed once the input and painting before it are done
//   audio MUTE SECONDS
//       opens wave-out and pushes a tone at the real-time rate, then shuts down (GK_AUDIOLOG)
#include "host/host.h"

// These build on windows.h, which host.h includes.
#include <shellapi.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/logic/about_logic.h"
#include "host/logic/display_logic.h"
#include "pc/host_services.h"
#include "pc/vga/vga.h"
#include "tests/wine_display/probe/pattern.h"

HostSettings host_settings;
HostState host_state;

namespace {

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::printf("\n");
  std::fflush(stdout);
}

bool file_exists(const wchar_t* path) {
  return path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

std::string read_small_file(const wchar_t* path) {
  std::string text;
  if (!path) return text;
  if (std::FILE* f = _wfopen(path, L"rb")) {
    char buffer[64] = {};
    size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, f);
    std::fclose(f);
    text.assign(buffer, n);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Pumps messages until the quit file appears (or 60 s pass).
void wait_for_quit_file() {
  const wchar_t* quit_path = _wgetenv(L"GK_PROBE_QUIT");
  for (int i = 0; i < 60 * 50 && !file_exists(quit_path); ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(20);
  }
}

LRESULT CALLBACK probe_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      paint_frame(dc);
      EndPaint(window, &paint);
      return 0;
    }
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

HWND create_probe_window(int client_w, int client_h, DWORD style) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = probe_window_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = L"Gronk2ProbeWindow";
  RegisterClassExW(&window_class);
  return CreateWindowExW(0, L"Gronk2ProbeWindow", L"Gronkel 2 probe", style, 0, 0, client_w,
                         client_h, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

int run_display(int argc, wchar_t** argv) {
  if (argc < 11) return 2;
  const int w = _wtoi(argv[2]), h = _wtoi(argv[3]);
  host_settings.aspect_correction = _wtoi(argv[4]);
  host_settings.integer_scaling = _wtoi(argv[5]);
  host_settings.smooth_scaling = _wtoi(argv[6]);
  host_settings.crt_scanlines = _wtoi(argv[7]);
  const int client_w = _wtoi(argv[8]), client_h = _wtoi(argv[9]);
  char pattern[32] = {};
  WideCharToMultiByte(CP_UTF8, 0, argv[10], -1, pattern, 31, nullptr, nullptr);

  HWND window = create_probe_window(client_w, client_h, WS_POPUP | WS_VISIBLE);
  if (!window) return 3;
  host_state.main_window = window;
  UpdateWindow(window);

  std::vector<uint32_t> pixels(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = pattern_pixel(pattern, x, y, w, h);
  }
  FrameImage frame;
  frame.width = uint32_t(w);
  frame.height = uint32_t(h);
  frame.pixels = pixels.data();
  present_frame(&frame);
  // Let the window's own paint run too before the test looks.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  GdiFlush();
  DisplayRect r = compute_display_rect(client_w, client_h);
  say("rect %d %d %d %d", r.left, r.top, r.right, r.bottom);
  say("ready");
  wait_for_quit_file();
  DestroyWindow(window);
  return 0;
}

// ---- About box ------------------------------------------------------------------

const wchar_t PERSONALIZE_KEY[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

void set_apps_light(const char* mode) {
  if (std::strcmp(mode, "missing") == 0) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, PERSONALIZE_KEY, L"AppsUseLightTheme");
    return;
  }
  DWORD light = std::strcmp(mode, "dark") == 0 ? 0 : 1;
  RegSetKeyValueW(HKEY_CURRENT_USER, PERSONALIZE_KEY, L"AppsUseLightTheme", REG_DWORD, &light,
                  sizeof(light));
}

HWND about_dialog = nullptr;
std::string last_command;

void print_rect(const char* what, HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  say("%s %ld %ld %ld %ld", what, r.left, r.top, r.right, r.bottom);
}

BOOL CALLBACK list_control(HWND control, LPARAM) {
  wchar_t class_name[64] = {};
  GetClassNameW(control, class_name, 64);
  wchar_t text[128] = {};
  GetWindowTextW(control, text, 128);
  // One line each: line breaks shown as slashes, long texts cut at 60 characters.
  text[60] = 0;
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L'/';
  }
  char class_utf8[64] = {}, text_utf8[384] = {};
  WideCharToMultiByte(CP_UTF8, 0, class_name, -1, class_utf8, 63, nullptr, nullptr);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, text_utf8, 383, nullptr, nullptr);
  RECT r = {};
  GetWindowRect(control, &r);
  say("control %d %s %08lX %ld %ld %ld %ld |%s|", GetDlgCtrlID(control), class_utf8,
      (unsigned long)GetWindowLongW(control, GWL_STYLE), r.left, r.top, r.right, r.bottom,
      text_utf8);
  return TRUE;
}

void CALLBACK about_timer(HWND, UINT, UINT_PTR, DWORD) {
  if (!about_dialog) {
    // The box is shown once its modal loop first finds the queue empty.
    HWND dialog = FindWindowW(L"#32770", L"About Gronkel 2 v1.0");
    if (!dialog || !IsWindowVisible(dialog)) return;
    about_dialog = dialog;
    print_rect("dialog", about_dialog);
    EnumChildWindows(about_dialog, list_control, 0);
    int length = GetWindowTextLengthW(GetDlgItem(about_dialog, ABOUT_LICENCE_ID));
    say("licence_length %d", length);
    HWND focus = GetFocus();
    say("focus %d", focus ? GetDlgCtrlID(focus) : -1);
    say("modal_depth %d", host_state.modal_depth);
    say("ready");
    return;
  }
  std::string command = read_small_file(_wgetenv(L"GK_PROBE_COMMAND"));
  if (command.empty() || command == last_command) return;
  last_command = command;
  if (command.rfind("sync", 0) == 0) {
    // Timers come after input and painting: what came before this has been handled.
    say("%s", command.c_str());
    return;
  }
  if (command.rfind("cursor", 0) == 0) {
    // The pointer the user sees now, after the test moved it.
    CURSORINFO info = {};
    info.cbSize = sizeof(info);
    GetCursorInfo(&info);
    const char* shape = info.hCursor == LoadCursorW(nullptr, IDC_HAND)    ? "hand"
                        : info.hCursor == LoadCursorW(nullptr, IDC_ARROW) ? "arrow"
                                                                          : "other";
    say("%s %s", command.c_str(), shape);
    return;
  }
  if (command == "dark" || command == "light") {
    set_apps_light(command.c_str());
    // What Windows sends every top-level window when the app mode changes.
    SendMessageW(about_dialog, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    UpdateWindow(about_dialog);
    say("switched %s", command.c_str());
  }
}

int run_about(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  char mode[16] = {};
  WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, mode, 15, nullptr, nullptr);
  set_apps_light(mode);
  // An owner window away from the screen's corner; the box centres itself.
  host_settings.aspect_correction = 1;
  HWND window = create_probe_window(640, 480, WS_POPUP | WS_VISIBLE);
  host_state.main_window = window;
  apply_window_theme(0);
  say("windows_build %u", windows_build);
  say("main_window_dark %d", main_window_dark);
  SetTimer(nullptr, 0, 100, about_timer);
  show_about_box();
  say("about_closed modal_depth %d", host_state.modal_depth);
  DestroyWindow(window);
  return 0;
}

// ---- Audio ------------------------------------------------------------------------

int run_audio(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const int mute = _wtoi(argv[2]);
  const double seconds = _wtof(argv[3]);
  int opened = audio_open();
  say("audio_open %d", opened);
  audio_set_mute(mute);
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  const int batch = 735;  // one 60 Hz frame of 44100 Hz sound
  std::vector<int16_t> frames(size_t(batch) * 2);
  int64_t frame_number = 0;
  int pushes = 0;
  for (;;) {
    QueryPerformanceCounter(&now);
    double elapsed = double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    if (elapsed >= seconds) break;
    // Keep pace with real time: push when the next batch is due.
    if (double(frame_number) / 44100.0 > elapsed) {
      Sleep(2);
      continue;
    }
    for (int i = 0; i < batch; ++i, ++frame_number) {
      int16_t v =
          int16_t(8000 * std::sin(2 * 3.14159265358979 * 440.0 * double(frame_number) / 44100.0));
      frames[size_t(i) * 2] = v;
      frames[size_t(i) * 2 + 1] = v;
    }
    audio_push(frames.data(), batch);
    pushes += 1;
  }
  say("pushed %d", pushes);
  audio_shutdown();
  say("audio_shutdown");
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 2) return 2;
  int result = 2;
  if (std::wcscmp(argv[1], L"display") == 0) result = run_display(argc, argv);
  if (std::wcscmp(argv[1], L"about") == 0) result = run_about(argc, argv);
  if (std::wcscmp(argv[1], L"audio") == 0) result = run_audio(argc, argv);
  LocalFree(argv);
  return result;
}
