// The main window: its class and starting size, the window procedure, the system menu with
// the program's commands and checks, and the switch between window and full screen.
#include <cwchar>

#include "host/host.h"
#include "host/logic/key_rules.h"
#include "host/logic/window_rules.h"
#include "pc/pack.h"

namespace {

constexpr const wchar_t* WINDOW_CLASS_NAME = L"Gronk2Window";
constexpr const wchar_t* WINDOW_TITLE = L"Gronkel 2";
constexpr const wchar_t* WINDOW_TITLE_PAUSED = L"Gronkel 2 (paused)";
constexpr int ICON_RESOURCE_ID = 1;
// These limits apply to the whole window, frame and title bar included, because WM_GETMINMAXINFO
// measures the outer size and not the client area.
constexpr int MIN_TRACK_WIDTH = 340;
constexpr int MIN_TRACK_HEIGHT = 280;

// System-menu commands (WM_SYSCOMMAND values; the low four bits are Windows' own).
constexpr UINT COMMAND_FULL_SCREEN = 0x1010;
// A new command needs a multiple of 16, different from the others and below 0xF000, where Windows'
// own SC_ commands begin; system_command clears the low four bits before comparing.
constexpr UINT COMMAND_ASPECT = 0x1020;
constexpr UINT COMMAND_INTEGER = 0x1030;
constexpr UINT COMMAND_SMOOTH = 0x1040;
constexpr UINT COMMAND_MUTE = 0x1050;
constexpr UINT COMMAND_LOCATE = 0x1060;
constexpr UINT COMMAND_RESTART = 0x1070;
constexpr UINT COMMAND_ABOUT = 0x1080;
constexpr UINT COMMAND_PAUSE_INACTIVE = 0x1090;
constexpr UINT COMMAND_CRT = 0x10A0;


// Any nonzero value counts as on, so a 5 read from the settings file becomes 0 here and 1 the next
// time.
void toggle(int32_t* setting) { *setting = *setting ? 0 : 1; }

// The setting is not flipped here: set_fullscreen still needs its old value, then stores and saves
// the new one itself.
void toggle_full_screen() {
  set_fullscreen(host_settings.full_screen ? 0 : 1);
  update_menu_checks();
}

// The pointer must be to a field of host_settings, since save_settings writes from there. The
// invalidated window is repainted through WM_PAINT, so the change shows even while the emulation
// is held and no new frame comes.
void toggle_display_setting(int32_t* setting) {
  toggle(setting);
  save_settings();
  update_menu_checks();
  InvalidateRect(host_state.main_window, nullptr, FALSE);
}

// Inactivity silences the device without touching host_settings.mute, so the user's own choice is
// back in force once the application is active again.
void apply_mute() {
  audio_set_mute(
      effective_mute(host_settings.mute, host_state.app_inactive, host_settings.pause_inactive));
}

// Cancel leaves the running game as it is. When the new boot fails, start_game shows the reason
// and game_running stays 0, which holds the main loop.
void restart_game_command() {
  if (MessageBoxW(host_state.main_window, L"Restart the game from the beginning?", L"Gronkel 2",
                  MB_ICONQUESTION | MB_OKCANCEL) == IDOK)
    start_game();
}

// Dialogs dispatch messages in loops of their own; the raised modal_depth marks the emulation as
// held meanwhile. It is a count and not a flag because menu and sizing loops raise it too and may
// overlap with this.
void locate_game_command() {
  host_state.modal_depth += 1;
  locate_and_boot(nullptr);
  host_state.modal_depth -= 1;
}

// 1 when the command is one of the program's own (then carried out), else 0.
int program_command(UINT command) {
  switch (command) {
    case COMMAND_FULL_SCREEN: toggle_full_screen(); return 1;
    case COMMAND_ASPECT: toggle_display_setting(&host_settings.aspect_correction); return 1;
    case COMMAND_INTEGER: toggle_display_setting(&host_settings.integer_scaling); return 1;
    case COMMAND_SMOOTH: toggle_display_setting(&host_settings.smooth_scaling); return 1;
    case COMMAND_CRT: toggle_display_setting(&host_settings.crt_scanlines); return 1;
    case COMMAND_MUTE:
      // The switch must be flipped first, because apply_mute and save_settings both read it from
      // host_settings.
      toggle(&host_settings.mute);
      apply_mute();
      save_settings();
      update_menu_checks();
      return 1;
    case COMMAND_PAUSE_INACTIVE:
      toggle(&host_settings.pause_inactive);
      save_settings();
      update_menu_checks();
      return 1;
    case COMMAND_RESTART: restart_game_command(); return 1;
    case COMMAND_LOCATE:
      // The files built into the program are its game: there is nothing to locate.
      if (!pack_present()) locate_game_command();
      return 1;
    case COMMAND_ABOUT: show_about_box(); return 1;
    default: return 0;
  }
}

// 1 when handled, 0 for the default processing.
int system_command(WPARAM wparam, LPARAM lparam) {
  // Windows may put its own data in the low four bits: 0xF012, sent when the title bar is dragged,
  // becomes 0xF010 (SC_MOVE). That is no program command, so it falls through to the default
  // processing.
  UINT command = UINT(wparam & 0xFFF0);
  // Alt or F10 alone, Alt+Enter and Alt with a letter are the game's keys: no menu.
  if (command == SC_KEYMENU) return key_menu_swallowed(uint32_t(lparam));
  return program_command(command);
}

// 1 when handled (result 0), 0 for the default processing.
int key_message(UINT message, WPARAM wparam, LPARAM lparam) {
  // A result of 1 keeps the message from DefWindowProcW, which would otherwise turn Alt and F10
  // presses into system-menu commands.
  switch (classify_key_message(message, uint32_t(wparam), uint32_t(lparam))) {
    case KEY_TO_GAME_DOWN: key_event(wparam, lparam, 1); return 1;
    case KEY_TO_GAME_UP: key_event(wparam, lparam, 0); return 1;
    case KEY_TOGGLE_FULL_SCREEN: toggle_full_screen(); return 1;
    case KEY_TOGGLE_FULL_SCREEN_GAME_GETS_RELEASE:
      key_kept_by_window(wparam, lparam);
      toggle_full_screen();
      return 1;
    case KEY_SWALLOWED: return 1;
    case KEY_DEFAULT: return 0;
  }
  return 0;
}

// WM_ACTIVATEAPP comes only when activation passes between applications, so the program's own
// message boxes do not make it inactive.
void activate_app(WPARAM active) {
  if (active) {
    host_state.app_inactive = 0;
  } else {
    // Keys let go while another application is active send no key-up here; without this the game
    // would go on seeing them held.
    release_all_keys();
    host_state.app_inactive = 1;
  }
  // The title and the mute both read app_inactive, so they are refreshed after it is set.
  update_window_title();
  apply_mute();
}

}  // namespace

// The end of a scripted run takes precedence over the pause: with a limit of 500 the title reads
// "Gronkel 2 (stopped at frame 500)" whether or not the window is active.
void update_window_title() {
  if (scripted_run_ended()) {
    // Room for the largest count: 28 characters before the number, 20 digits, the bracket and the
    // terminator make 50.
    wchar_t title[64] = {};
    swprintf(title, 64, L"%ls (stopped at frame %llu)", WINDOW_TITLE,
             static_cast<unsigned long long>(scripted_run_frame_limit()));
    SetWindowTextW(host_state.main_window, title);
    return;
  }
  int paused = host_state.app_inactive && host_settings.pause_inactive;
  SetWindowTextW(host_state.main_window, paused ? WINDOW_TITLE_PAUSED : WINDOW_TITLE);
}

int create_main_window(HINSTANCE instance) {
  WNDCLASSEXW window_class = {};
  window_class.cbSize = sizeof(window_class);
  // No redraw-on-resize style is needed, since WM_SIZE invalidates the whole client area.
  window_class.style = 0;
  window_class.lpfnWndProc = main_window_proc;
  window_class.hInstance = instance;
  window_class.hIcon =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ICON_RESOURCE_ID), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  window_class.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ICON_RESOURCE_ID),
                                                       IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                       GetSystemMetrics(SM_CYSMICON), 0));
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = nullptr;
  window_class.lpszClassName = WINDOW_CLASS_NAME;
  RegisterClassExW(&window_class);

  UINT dpi = GetDpiForSystem();
  RECT work_area = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work_area, 0);
  int32_t width = 0, height = 0;
  // At 144 dpi with a work area 1040 high, 960 x 720 grows to 1440 x 1080; 1080 exceeds 936, so
  // one step gives 1080 x 810, which fits.
  initial_client_size(int32_t(dpi), work_area.bottom - work_area.top, &width, &height);
  // The adjusted rectangle gets a negative left and top, so the outer size is taken as
  // differences. FALSE means no menu bar: the commands live in the system menu.
  RECT frame = {0, 0, width, height};
  AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
  host_state.main_window = CreateWindowExW(
      0, WINDOW_CLASS_NAME, WINDOW_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
      frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  return host_state.main_window ? 1 : 0;
}

void build_system_menu() {
  // The reset discards earlier additions, so calling this again does not double the entries.
  GetSystemMenu(host_state.main_window, TRUE);  // back to the default menu
  HMENU menu = GetSystemMenu(host_state.main_window, FALSE);
  if (!menu) return;
  DeleteMenu(menu, SC_CLOSE, MF_BYCOMMAND);
  int count = GetMenuItemCount(menu);
  // With Close gone, the separator that stood above it is last. It goes too, as Close is appended
  // again at the very end behind a new one.
  if (count > 0 && (GetMenuState(menu, UINT(count - 1), MF_BYPOSITION) & MF_SEPARATOR)) {
    DeleteMenu(menu, UINT(count - 1), MF_BYPOSITION);
  }
  AppendMenuW(menu, MF_STRING, COMMAND_FULL_SCREEN, L"&Full screen\tAlt+Enter");
  HMENU display = CreatePopupMenu();
  AppendMenuW(display, MF_STRING, COMMAND_ASPECT, L"&4:3 aspect ratio");
  AppendMenuW(display, MF_STRING, COMMAND_INTEGER, L"&Integer scaling");
  AppendMenuW(display, MF_STRING, COMMAND_SMOOTH, L"&Smooth scaling");
  AppendMenuW(display, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(display, MF_STRING, COMMAND_CRT, L"&CRT scanlines");
  // Once attached, the submenu belongs to the system menu and is destroyed with it.
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(display), L"&Display");
  AppendMenuW(menu, MF_STRING, COMMAND_MUTE, L"&Mute sound");
  AppendMenuW(menu, MF_STRING, COMMAND_PAUSE_INACTIVE, L"&Pause when inactive");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, COMMAND_RESTART, L"&Restart game");
  // This is decided when the menu is built, so the pack must be opened before; host_main does so.
  if (!pack_present()) {
    AppendMenuW(menu, MF_STRING, COMMAND_LOCATE, L"&Locate game files\u2026");
  }
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, COMMAND_ABOUT, L"&About\u2026");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, SC_CLOSE, L"&Close\tAlt+F4");
  SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
  update_menu_checks();
}

void update_menu_checks() {
  HMENU menu = GetSystemMenu(host_state.main_window, FALSE);
  if (!menu) return;
  struct MenuCheck {
    UINT command;
    int32_t value;
  };
  const MenuCheck checks[] = {
      {COMMAND_FULL_SCREEN, host_settings.full_screen},
      {COMMAND_ASPECT, host_settings.aspect_correction},
      {COMMAND_INTEGER, host_settings.integer_scaling},
      {COMMAND_SMOOTH, host_settings.smooth_scaling},
      {COMMAND_CRT, host_settings.crt_scanlines},
      {COMMAND_MUTE, host_settings.mute},
      {COMMAND_PAUSE_INACTIVE, host_settings.pause_inactive},
  };
  for (const MenuCheck& check : checks) {
    // A lookup by command also searches submenus, so the Display items are reached through the top
    // menu.
    CheckMenuItem(menu, check.command, MF_BYCOMMAND | (check.value ? MF_CHECKED : MF_UNCHECKED));
  }
}

void set_fullscreen(int on) {
  HWND window = host_state.main_window;
  LONG style = GetWindowLongW(window, GWL_STYLE);
  if (on) {
    // The placement is kept only when coming from a framed window. A repeated call in full screen
    // would otherwise overwrite it with the full-screen rectangle, and leaving could not restore
    // the old window.
    if (!host_settings.full_screen || (style & WS_OVERLAPPEDWINDOW)) {
      host_state.saved_placement.length = sizeof(WINDOWPLACEMENT);
      GetWindowPlacement(window, &host_state.saved_placement);
    }
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // The full monitor rectangle, not the work area, so that the taskbar is covered as well.
    const RECT& area = monitor.rcMonitor;
    SetWindowLongW(window, GWL_STYLE, LONG((style & ~WS_OVERLAPPEDWINDOW) | WS_POPUP));
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else if (!(style & WS_OVERLAPPEDWINDOW)) {
    // The frame comes back before the placement is restored. A window that already has its frame
    // skips this branch, so a placement that was never saved is not applied.
    SetWindowLongW(window, GWL_STYLE,
                   LONG((style & ~(WS_POPUP | WS_OVERLAPPEDWINDOW)) | WS_OVERLAPPEDWINDOW));
    SetWindowPlacement(window, &host_state.saved_placement);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  // Stored last, because the test for saving the placement relies on the previous value.
  host_settings.full_screen = on ? 1 : 0;
  save_settings();
}

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE:
      host_state.main_window = window;  // messages during creation already see the window
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (key_message(message, wparam, lparam)) return 0;
      break;
    case WM_SYSCOMMAND:
      if (system_command(wparam, lparam)) return 0;
      break;
    case WM_COMMAND:
      // Wine reports the items of a submenu of the system menu (Display) as WM_COMMAND.
      if (lparam == 0 && HIWORD(wparam) == 0 && program_command(LOWORD(wparam))) return 0;
      break;
    case WM_INITMENUPOPUP: update_menu_checks(); break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
      // DefWindowProcW runs these loops itself, and keys released during them may not arrive as
      // key messages here.
      host_state.modal_depth += 1;
      release_all_keys();
      break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
      // The guard keeps the count from going negative, which an exit without a matching entry
      // would cause.
      if (host_state.modal_depth > 0) host_state.modal_depth -= 1;
      break;
    // This also covers focus lost to another window of this program, when no WM_ACTIVATEAPP comes.
    case WM_KILLFOCUS: release_all_keys(); break;
    case WM_ACTIVATEAPP: activate_app(wparam); break;
    case WM_SETTINGCHANGE:
      if (is_color_set_change(lparam)) apply_window_theme(1);
      break;
    case WM_SETCURSOR:
      if (LOWORD(lparam) == HTCLIENT && host_settings.full_screen) {
        SetCursor(nullptr);  // no pointer over the picture in full screen
        return TRUE;
      }
      break;
    case WM_ERASEBKGND: return 1;  // the painter fills the borders itself
    // The picture is scaled to the client size, so all of it must be redrawn, not just the newly
    // exposed strip.
    case WM_SIZE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint marks the area as painted; without it WM_PAINT would keep coming and
      // pump_messages would not finish.
      HDC dc = BeginPaint(window, &paint);
      paint_frame(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_GETMINMAXINFO: {
      MINMAXINFO* info = reinterpret_cast<MINMAXINFO*>(lparam);
      info->ptMinTrackSize.x = MIN_TRACK_WIDTH;
      info->ptMinTrackSize.y = MIN_TRACK_HEIGHT;
      return 0;
    }
    case WM_DPICHANGED:
      // In full screen the window keeps covering its monitor; the suggested rectangle is meant for
      // a framed window.
      if (!host_settings.full_screen) {
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_CLOSE:
      host_state.quit_requested = 1;  // host_main destroys the window after the loop
      return 0;
    // The resulting WM_QUIT makes pump_messages set quit_requested, so the loop also ends when the
    // window is destroyed without WM_CLOSE.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}
