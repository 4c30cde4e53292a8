// The host main loop (run a frame, or pump messages and wait while the emulation is held)
// and the host services the emulated PC calls: clock, sleeping, message pumping, the quit
// flag and the local time.
#include <cstring>

#include "host/host.h"
#include "host/logic/window_rules.h"
#include "pc/clock.h"
#include "pc/dos/dos.h"
#include "pc/host_services.h"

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

// The DOS program ended on its own: show its last message when it reports a fatal error.
void report_program_end() {
  if (!dos_message_is_fatal(last_dos_message, sizeof(last_dos_message))) return;
  char message[sizeof(last_dos_message) + 1] = {};
  std::memcpy(message, last_dos_message, sizeof(last_dos_message));
  show_message(message, CP_ACP, L"Gronkel 2", MB_ICONWARNING);
}

}  // namespace

void run_host_loop() {
  while (!host_state.quit_requested) {
    // While the sound device starts, the game waits (audio_warming_up, audio_out.cpp).
    if (audio_warming_up() ||
        emulation_held(host_state.game_running, host_state.modal_depth,
                       IsIconic(host_state.main_window) ? 1 : 0, host_state.app_inactive,
                       host_settings.pause_inactive)) {
      poll_gamepad();
      pump_messages();
      wait_microseconds(HELD_WAIT_US);
      continue;
    }
    if (run_frame()) continue;
    if (!dos_terminated()) continue;  // a quit request: the loop test ends it
    if (host_state.quit_requested) break;
    report_program_end();
    host_state.quit_requested = 1;
  }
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
