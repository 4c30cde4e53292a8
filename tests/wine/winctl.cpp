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
//   gk-winctl end-focus                  closes the window of steal-focus (which then ends)
//   gk-winctl add-pack EXE PACK OUT      copies EXE to OUT with the file PACK as its resource
//                                        pack (RCDATA 100), as a release build carries the game
//   gk-winctl dialog TITLE [timeout_ms]  waits for a dialog box (a message box, the folder
//                                        picker) with this title; prints "text ..." for each
//                                        non-empty static text (line breaks as \n)
//   gk-winctl dialog-command TITLE ID    posts WM_COMMAND ID (1 OK, 2 Cancel, 4 Retry) to it
//   gk-winctl controls TITLE [timeout_ms]  waits for a dialog box with this title and lists
//                                        it: "dialog L T R B", one "control ID CLASS L T R B
//                                        LENGTH |TEXT|" per child window in creation order
//                                        (screen rectangles; TEXT cut to 60 characters, line
//                                        breaks as /), and "focus ID" for the focused child
//   gk-winctl wait-no-title TITLE [timeout_ms]  no visible top-level window has this title
//   gk-winctl wait-no-dialog TITLE [timeout_ms]  no dialog box with this title is visible
//   gk-winctl resize CLIENT_W CLIENT_H   gives the main window this client size (its
//                                        position stays); prints "client W H" as it is then
//   gk-winctl key KEY...                 posts a press and a release of each key to the main
//                                        window, with its scan code, as the keyboard would
//                                        (KEY: a letter or digit, or a virtual-key number)
//   gk-winctl theme light|dark|missing   sets (or removes) AppsUseLightTheme, the user's app
//                                        mode, and tells every top-level window, as Windows
//                                        does when the user switches it
//   gk-winctl cursor-window MS           shows a 200 x 100 window "gk-winctl cursors" at the
//                                        screen's top left whose left half shows the hand
//                                        pointer and right half the arrow, until the pointer
//                                        has been in both halves and left the window, or MS
//                                        milliseconds; once it has set a pointer its title
//                                        ends in " hand" or " arrow" (which one is set)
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

// The visible popup menus, with their screen rectangles printed when asked.
int count_popups(bool print) {
  HWND window = nullptr;
  int count = 0;
  while ((window = FindWindowExW(nullptr, window, L"#32768", nullptr)) != nullptr) {
    if (!IsWindowVisible(window)) continue;
    if (print) {
      RECT rect;
      GetWindowRect(window, &rect);
      print_rect("popup", rect);
    }
    count++;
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

// Another application in the foreground for a while (or until "end-focus" closes it), then
// gone.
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
  while (int(end - GetTickCount()) > 0 && IsWindow(window)) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(10);
  }
  if (IsWindow(window)) DestroyWindow(window);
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

BOOL CALLBACK print_control(HWND control, LPARAM) {
  wchar_t class_name[64] = {};
  GetClassNameW(control, class_name, 64);
  // GetWindowText would give only the window's caption of another process's control (an
  // edit control keeps its text elsewhere): the messages fetch the text itself.
  DWORD_PTR length = 0;
  SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
  wchar_t text[61] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, 61, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      5000, &copied);
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L'/';
  }
  char class_utf8[192] = {}, text_utf8[256] = {};
  WideCharToMultiByte(CP_UTF8, 0, class_name, -1, class_utf8, sizeof(class_utf8), nullptr, nullptr);
  WideCharToMultiByte(CP_UTF8, 0, text, -1, text_utf8, sizeof(text_utf8), nullptr, nullptr);
  RECT rect = {};
  GetWindowRect(control, &rect);
  std::printf("control %d %s %ld %ld %ld %ld %lu |%s|\n", GetDlgCtrlID(control), class_utf8,
              rect.left, rect.top, rect.right, rect.bottom, static_cast<unsigned long>(length),
              text_utf8);
  return TRUE;
}

int print_controls(HWND dialog) {
  RECT rect = {};
  GetWindowRect(dialog, &rect);
  print_rect("dialog", rect);
  EnumChildWindows(dialog, print_control, 0);
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) && info.hwndFocus) {
    std::printf("focus %d\n", GetDlgCtrlID(info.hwndFocus));
  }
  return 0;
}

int resize_client(HWND window, int width, int height) {
  LONG style = GetWindowLongW(window, GWL_STYLE);
  LONG ex_style = GetWindowLongW(window, GWL_EXSTYLE);
  RECT frame = {0, 0, width, height};
  AdjustWindowRectEx(&frame, DWORD(style), FALSE, DWORD(ex_style));
  // Another process's window: the call returns once its thread has moved it.
  if (!SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                    SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)) {
    return 1;
  }
  RECT client = {};
  GetClientRect(window, &client);
  std::printf("client %ld %ld\n", client.right, client.bottom);
  return client.right == width && client.bottom == height ? 0 : 1;
}

// A letter or digit names its own virtual key; anything else is a number.
UINT virtual_key(const wchar_t* name) {
  if (name[0] && !name[1]) {
    wchar_t c = name[0];
    if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
    if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return UINT(c);
  }
  return UINT(parse_number(name));
}

int post_keys(HWND window, int count, wchar_t** names) {
  for (int i = 0; i < count; ++i) {
    UINT key = virtual_key(names[i]);
    UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    if (!key || !scan) return 2;
    LPARAM down = LPARAM(1 | scan << 16);
    LPARAM up = down | LPARAM(0xC0000000u);  // previous state down, transition up
    if (!PostMessageW(window, WM_KEYDOWN, key, down) || !PostMessageW(window, WM_KEYUP, key, up))
      return 1;
  }
  return 0;
}

int set_app_theme(const wchar_t* mode) {
  const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
  LSTATUS status;
  if (std::wcscmp(mode, L"missing") == 0) {
    status = RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme");
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  } else if (std::wcscmp(mode, L"light") == 0 || std::wcscmp(mode, L"dark") == 0) {
    DWORD light = std::wcscmp(mode, L"light") == 0 ? 1 : 0;
    status = RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &light,
                             sizeof(light));
  } else {
    return 2;
  }
  if (status != ERROR_SUCCESS) return 1;
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                      reinterpret_cast<LPARAM>(L"ImmersiveColorSet"), SMTO_ABORTIFHUNG, 5000,
                      &result);
  return 0;
}

// The left half sets the hand, the right half the arrow. Under Wine the X server shows a new
// pointer only once this thread has handled the move (SetCursor defines it on the X window
// there and then); until then it keeps the image it had: the empty pointer of a process that
// has set none yet, or the other half's. So, after each SetCursor, the title names the pointer
// now set ("gk-winctl cursors hand" or "... arrow"): a reader waits for that title before it
// reads the image.
LRESULT CALLBACK cursor_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETCURSOR && LOWORD(lparam) == HTCLIENT) {
    POINT point = {};
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    const bool left = point.x < 100;
    SetCursor(LoadCursorW(nullptr, left ? IDC_HAND : IDC_ARROW));
    const wchar_t* title = left ? L"gk-winctl cursors hand" : L"gk-winctl cursors arrow";
    wchar_t current[64] = {};
    GetWindowTextW(window, current, 64);
    if (std::wcscmp(current, title) != 0) SetWindowTextW(window, title);
    return TRUE;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

int cursor_window(int duration_ms) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = cursor_window_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"GkWinctlCursors";
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(WS_EX_TOPMOST, L"GkWinctlCursors", L"gk-winctl cursors",
                                WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                window_class.hInstance, nullptr);
  if (!window) return 1;
  UpdateWindow(window);
  DWORD end = GetTickCount() + DWORD(duration_ms);
  int seen_left = 0, seen_right = 0;
  while (int(end - GetTickCount()) > 0) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    POINT point = {};
    GetCursorPos(&point);
    const bool inside = point.x >= 0 && point.x < 200 && point.y >= 0 && point.y < 100;
    if (inside && point.x < 100) seen_left = 1;
    if (inside && point.x >= 100) seen_right = 1;
    if (!inside && seen_left && seen_right) break;
    Sleep(10);
  }
  DestroyWindow(window);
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
  } else if (std::wcscmp(command, L"end-focus") == 0) {
    HWND window = FindWindowW(L"GkWinctlFocus", nullptr);
    result = window && PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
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
  } else if (std::wcscmp(command, L"controls") == 0) {
    if (argc < 3) return usage();
    const wchar_t* title = argv[2];
    HWND dialog = wait_for(timeout_argument(argc, argv, 3), [title] { return find_dialog(title); });
    if (!dialog) return 1;
    result = print_controls(dialog);
  } else if (std::wcscmp(command, L"wait-no-title") == 0) {
    if (argc < 3) return usage();
    const wchar_t* title = argv[2];
    HWND still = wait_for(timeout_argument(argc, argv, 3), [title] {
      HWND found = FindWindowW(nullptr, title);
      return found && IsWindowVisible(found) ? nullptr : GetDesktopWindow();
    });
    result = still ? 0 : 1;
  } else if (std::wcscmp(command, L"wait-no-dialog") == 0) {
    if (argc < 3) return usage();
    const wchar_t* title = argv[2];
    HWND still = wait_for(timeout_argument(argc, argv, 3),
                          [title] { return find_dialog(title) ? nullptr : GetDesktopWindow(); });
    result = still ? 0 : 1;
  } else if (std::wcscmp(command, L"theme") == 0) {
    if (argc < 3) return usage();
    result = set_app_theme(argv[2]);
    if (result == 2) return usage();
  } else if (std::wcscmp(command, L"cursor-window") == 0) {
    if (argc < 3) return usage();
    result = cursor_window(int(parse_number(argv[2])));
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
    } else if (std::wcscmp(command, L"resize") == 0 && argc >= 4) {
      result = resize_client(window, int(parse_number(argv[2])), int(parse_number(argv[3])));
    } else if (std::wcscmp(command, L"key") == 0 && argc >= 3) {
      result = post_keys(window, argc - 2, argv + 2);
      if (result == 2) return usage();
    } else {
      return usage();
    }
  }
  std::fflush(stdout);
  return result;
}
