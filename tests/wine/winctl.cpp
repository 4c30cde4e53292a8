// gk-winctl: a remote control for Gronk2.exe in the Wine tests. It runs beside the program
// (same Wine prefix), finds its window, posts commands to it and prints what it sees, one
// "name values" line per fact. Exit code 0 on success, 1 when the window or item was not
// found in time, 2 on a usage error.
//
//   gk-winctl wait-window [timeout_ms]   the main window (class Gronk2Window) is visible
//   gk-winctl wait-title TITLE [timeout_ms]   a visible top-level window with this title
//   gk-winctl wait-gone [timeout_ms]     the main window no longer exists
//   gk-winctl info                       client, window, monitor rectangles, style, title
//   gk-winctl syscommand ID [LPARAM]     posts WM_SYSCOMMAND (numbers in C notation)
//   gk-winctl close                      ends an open menu (WM_CANCELMODE), then posts WM_CLOSE
//                                        to the main window
//   gk-winctl popups [timeout_ms]        screen rectangles of the open popup menus, one
//                                        "popup L T R B" line each, waiting for at least one
//   gk-winctl foreground                 makes the main window the foreground window
//   gk-winctl steal-focus MS             shows a window of its own in the foreground for MS
//                                        milliseconds (another application becomes active)
//   gk-winctl add-pack EXE PACK OUT      copies EXE to OUT with the file PACK as its resource
//                                        pack (RCDATA 100), as a release build carries the game
//   gk-winctl dialog TITLE [timeout_ms]  waits for a dialog box (a message box, the folder
//                                        picker) with this title; prints "text ..." for each
//                                        non-empty static text (line breaks as \n)
//   gk-winctl dialog-command TITLE ID    posts WM_COMMAND ID (1 OK, 2 Cancel, 4 Retry) to it
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

constexpr const wchar_t* MAIN_CLASS = L"Gronk2Window";

HWND main_window() { return FindWindowW(MAIN_CLASS, nullptr); }

unsigned long parse_number(const wchar_t* text) { return std::wcstoul(text, nullptr, 0); }

int timeout_argument(int argc, wchar_t** argv, int index) {
  return argc > index ? int(parse_number(argv[index])) : 10000;
}

// Polls until found() returns a window or the time is up.
template <typename Finder>
HWND wait_for(int timeout_ms, Finder found) {
  for (int waited = 0;; waited += 50) {
    HWND window = found();
    if (window) return window;
    if (waited >= timeout_ms) return nullptr;
    Sleep(50);
  }
}

void print_rect(const char* name, const RECT& rect) {
  std::printf("%s %ld %ld %ld %ld\n", name, rect.left, rect.top, rect.right, rect.bottom);
}

struct PopupSearch {
  int count = 0;
};

BOOL CALLBACK print_popup(HWND window, LPARAM context) {
  wchar_t class_name[16] = {};
  GetClassNameW(window, class_name, 16);
  if (std::wcscmp(class_name, L"#32768") != 0 || !IsWindowVisible(window)) return TRUE;
  RECT rect;
  GetWindowRect(window, &rect);
  print_rect("popup", rect);
  reinterpret_cast<PopupSearch*>(context)->count += 1;
  return TRUE;
}

int count_popups(bool print) {
  PopupSearch search;
  if (print) {
    EnumWindows(print_popup, reinterpret_cast<LPARAM>(&search));
    return search.count;
  }
  // Count silently by looking for the menu class.
  HWND window = nullptr;
  int count = 0;
  while ((window = FindWindowExW(nullptr, window, L"#32768", nullptr)) != nullptr) {
    if (IsWindowVisible(window)) count++;
  }
  return count;
}

HWND find_dialog(const wchar_t* title) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, L"#32770", title)) != nullptr) {
    if (IsWindowVisible(window)) return window;
  }
  return nullptr;
}

BOOL CALLBACK print_static_text(HWND child, LPARAM) {
  wchar_t class_name[16] = {};
  GetClassNameW(child, class_name, 16);
  if (_wcsicmp(class_name, L"Static") != 0) return TRUE;
  wchar_t text[1024] = {};
  GetWindowTextW(child, text, 1024);
  if (!text[0]) return TRUE;
  char utf8[3072] = {};
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof(utf8), nullptr, nullptr);
  std::printf("text ");
  for (const char* p = utf8; *p; ++p) {
    if (*p == '\n') {
      std::printf("\\n");
    } else if (*p != '\r') {
      std::putchar(*p);
    }
  }
  std::printf("\n");
  return TRUE;
}

// Another application in the foreground for a while, then gone.
int steal_focus(int duration_ms) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"GkWinctlFocus";
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, L"GkWinctlFocus", L"gk-winctl focus", WS_OVERLAPPEDWINDOW, 600,
                                600, 200, 100, nullptr, nullptr, window_class.hInstance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  std::printf("foreground %d\n", GetForegroundWindow() == window ? 1 : 0);
  std::fflush(stdout);
  DWORD end = GetTickCount() + DWORD(duration_ms);
  while (int(end - GetTickCount()) > 0) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
  DestroyWindow(window);
  return 0;
}

int add_pack(const wchar_t* exe, const wchar_t* pack, const wchar_t* out) {
  HANDLE file =
      CreateFileW(pack, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  static char data[4 << 20];
  DWORD size = 0;
  BOOL read = ReadFile(file, data, sizeof(data), &size, nullptr);
  CloseHandle(file);
  if (!read || size == 0 || size == sizeof(data)) return 1;
  if (!CopyFileW(exe, out, FALSE)) return 1;
  HANDLE update = BeginUpdateResourceW(out, FALSE);
  if (!update) return 1;
  if (!UpdateResourceW(update, MAKEINTRESOURCEW(10), MAKEINTRESOURCEW(100),  // RT_RCDATA
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), data, size)) {
    EndUpdateResourceW(update, TRUE);
    return 1;
  }
  return EndUpdateResourceW(update, FALSE) ? 0 : 1;
}

int print_info(HWND window) {
  RECT client = {}, frame = {};
  GetClientRect(window, &client);
  GetWindowRect(window, &frame);
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  std::printf("client %ld %ld\n", client.right - client.left, client.bottom - client.top);
  std::printf("client_origin %ld %ld\n", origin.x, origin.y);
  print_rect("window", frame);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
  print_rect("monitor", monitor.rcMonitor);
  print_rect("work_area", monitor.rcWork);
  LONG style = GetWindowLongW(window, GWL_STYLE);
  std::printf("style 0x%08lx\n", static_cast<unsigned long>(style));
  std::printf("popup %d\n", (style & WS_POPUP) ? 1 : 0);
  std::printf("caption %d\n", (style & WS_CAPTION) == WS_CAPTION ? 1 : 0);
  std::printf("iconic %d\n", IsIconic(window) ? 1 : 0);
  std::printf("foreground %d\n", GetForegroundWindow() == window ? 1 : 0);
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  char title_utf8[768] = {};
  WideCharToMultiByte(CP_UTF8, 0, title, -1, title_utf8, sizeof(title_utf8), nullptr, nullptr);
  std::printf("title %s\n", title_utf8);
  return 0;
}

int usage() {
  std::fprintf(stderr, "usage: gk-winctl COMMAND ... (see the top of tests/wine/winctl.cpp)\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return usage();
  const wchar_t* command = argv[1];
  int result = 0;
  if (std::wcscmp(command, L"wait-window") == 0) {
    HWND window = wait_for(timeout_argument(argc, argv, 2), [] {
      HWND found = main_window();
      return found && IsWindowVisible(found) ? found : nullptr;
    });
    result = window ? 0 : 1;
  } else if (std::wcscmp(command, L"wait-title") == 0) {
    if (argc < 3) return usage();
    const wchar_t* title = argv[2];
    HWND window = wait_for(timeout_argument(argc, argv, 3), [title] {
      HWND found = FindWindowW(nullptr, title);
      return found && IsWindowVisible(found) ? found : nullptr;
    });
    result = window ? 0 : 1;
  } else if (std::wcscmp(command, L"wait-gone") == 0) {
    int timeout_ms = timeout_argument(argc, argv, 2);
    HWND still = wait_for(timeout_ms, [] { return main_window() ? nullptr : GetDesktopWindow(); });
    result = still ? 0 : 1;
  } else if (std::wcscmp(command, L"add-pack") == 0) {
    if (argc < 5) return usage();
    result = add_pack(argv[2], argv[3], argv[4]);
  } else if (std::wcscmp(command, L"steal-focus") == 0) {
    if (argc < 3) return usage();
    result = steal_focus(int(parse_number(argv[2])));
  } else if (std::wcscmp(command, L"dialog") == 0) {
    if (argc < 3) return usage();
    const wchar_t* title = argv[2];
    HWND dialog = wait_for(timeout_argument(argc, argv, 3), [title] { return find_dialog(title); });
    if (!dialog) return 1;
    EnumChildWindows(dialog, print_static_text, 0);
  } else if (std::wcscmp(command, L"dialog-command") == 0) {
    if (argc < 4) return usage();
    HWND dialog = find_dialog(argv[2]);
    if (!dialog) return 1;
    result = PostMessageW(dialog, WM_COMMAND, WPARAM(parse_number(argv[3])), 0) ? 0 : 1;
  } else if (std::wcscmp(command, L"popups") == 0) {
    HWND any = wait_for(timeout_argument(argc, argv, 2),
                        [] { return count_popups(false) ? GetDesktopWindow() : nullptr; });
    if (!any) return 1;
    count_popups(true);
  } else {
    HWND window = main_window();
    if (!window) {
      std::fprintf(stderr, "gk-winctl: no Gronk2Window\n");
      return 1;
    }
    if (std::wcscmp(command, L"info") == 0) {
      result = print_info(window);
    } else if (std::wcscmp(command, L"syscommand") == 0 && argc >= 3) {
      LPARAM lparam = argc >= 4 ? LPARAM(parse_number(argv[3])) : 0;
      result = PostMessageW(window, WM_SYSCOMMAND, WPARAM(parse_number(argv[2])), lparam) ? 0 : 1;
    } else if (std::wcscmp(command, L"close") == 0) {
      PostMessageW(window, WM_CANCELMODE, 0, 0);
      result = PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    } else if (std::wcscmp(command, L"foreground") == 0) {
      result = SetForegroundWindow(window) ? 0 : 1;
    } else {
      return usage();
    }
  }
  std::fflush(stdout);
  return result;
}
