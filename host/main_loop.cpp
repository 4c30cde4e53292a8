// The host main loop (run a frame, or pump messages and wait while the emulation is held)
// and the host services the emulated PC calls: clock, sleeping, message pumping, the quit
// flag and the local time.
#include <cstring>

#include "host/host.h"
#include "host/logic/window_rules.h"
#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "pc/host_services.h"
#include "pc/pack.h"

namespace {

// Dispatches every queued message; a WM_QUIT sets the quit flag and ends the pumping.
void pump_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      host_state.quit_requested = 1;
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Waits on the high-resolution timer when there is one, else sleeps whole milliseconds.
void wait_microseconds(uint64_t us) {
  if (host_state.wait_timer) {
    LARGE_INTEGER due;
    due.QuadPart = wait_due_time_100ns(us);
    if (SetWaitableTimerEx(host_state.wait_timer, &due, 0, nullptr, nullptr, nullptr, 0)) {
      WaitForSingleObject(host_state.wait_timer, INFINITE);
      return;
    }
  }
  Sleep(sleep_fallback_ms(us));
}

// The game stopped (text in this code page): the box says why and, where the game comes from
// a folder, offers another one. 1 when the game now runs from a folder the user chose.
int report_stop(const char* reason, UINT code_page, const wchar_t* title, UINT icon) {
  host_state.game_running = 0;
  // The files built into the program are its only game.
  if (pack_present()) {
    show_message(reason, code_page, title, icon);
    return 0;
  }
  if (!offer_other_folder(reason, code_page, title, icon)) return 0;
  return locate_and_boot(nullptr) ? 1 : 0;
}

// The DOS program ended on its own: its last message when it reports a fatal error. 1 when
// the game now runs from another folder.
int report_program_end() {
  if (!dos_message_is_fatal(last_dos_message, sizeof(last_dos_message))) return 0;
  char message[sizeof(last_dos_message) + 1] = {};
  std::memcpy(message, last_dos_message, sizeof(last_dos_message));
  return report_stop(message, CP_ACP, L"Gronkel 2", MB_ICONWARNING);
}

// One frame; 0 also when it stopped in a processor fault, with the fault's message in
// `fault` (else empty).
int run_one_frame(InternalErrorStop* fault) {
  host_state.frame_running = 1;
  int result = 0;
  try {
    result = run_frame();
  } catch (const InternalErrorStop& stop) {
    *fault = stop;
  }
  host_state.frame_running = 0;
  return result;
}

}  // namespace

int run_host_loop() {
  int script_end_shown = 0;
  while (!host_state.quit_requested) {
    // The end of a scripted run holds the emulation on its last picture.
    const int script_ended = scripted_run_ended();
    if (script_ended != script_end_shown) {  // also back after a restart of the game
      script_end_shown = script_ended;
      update_window_title();
    }
    // While the sound device starts, the game waits (audio_warming_up, audio_out.cpp).
    if (audio_warming_up() || script_ended ||
        emulation_held(host_state.game_running, host_state.modal_depth,
                       IsIconic(host_state.main_window) ? 1 : 0, host_state.app_inactive,
                       host_settings.pause_inactive)) {
      poll_gamepad();
      pump_messages();
      wait_microseconds(HELD_WAIT_US);
      continue;
    }
    scripted_run_queue_keys();
    InternalErrorStop fault;
    if (run_one_frame(&fault)) continue;
    if (fault.message[0]) {
      // The fault ends the program unless the user starts the game from another folder.
      if (report_stop(fault.message, CP_UTF8, INTERNAL_ERROR_TITLE, MB_ICONERROR)) continue;
      return 3;
    }
    if (!dos_terminated()) continue;  // a quit request: the loop test ends it
    if (host_state.quit_requested) break;
    if (report_program_end()) continue;
    host_state.quit_requested = 1;
  }
  return 0;
}

uint64_t clock_microseconds() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return uint64_t(double(counter.QuadPart) * 1000000.0 / double(host_state.perf_frequency));
}

void sleep_microseconds(uint64_t us) { wait_microseconds(us); }

void pump_window_messages() {
  poll_gamepad();
  pump_messages();
  // The game's sound waits for its first picture: a frame's sound goes out while the frame
  // runs, its picture is painted at the frame's end, and under Wine a window's painting
  // reaches the screen when the window's messages are next looked at (here). Let go at
  // once, the opening sound could be heard before the first picture was seen.
  if (display_picture_painted()) audio_picture_shown();
}

bool host_quit_requested() { return host_state.quit_requested != 0; }

void host_local_time(HostLocalTime* out) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  out->year = now.wYear;
  out->month = now.wMonth;
  out->day = now.wDay;
  out->day_of_week = now.wDayOfWeek;  // 0 = Sunday
  out->hour = now.wHour;
  out->minute = now.wMinute;
  out->second = now.wSecond;
}
