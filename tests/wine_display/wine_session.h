// A private X server (Xvfb), Wine prefix and sound server for the tests of the Windows
// display, audio and About box code, and the probe program that drives that code.
//
//   wine_session.cpp  starting and stopping the servers, running the probe, screenshots
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr int SCREEN_WIDTH = 1280;
constexpr int SCREEN_HEIGHT = 1024;

struct Screenshot {
  std::vector<uint8_t> rgb;  // SCREEN_WIDTH x SCREEN_HEIGHT, 3 bytes a pixel
  // 00RRGGBBh at (x, y); white outside the screen.
  uint32_t pixel(int x, int y) const;
};

struct WineSession {
  std::string dir;      // this test's folder: outputs, screenshots, control files
  std::string run_dir;  // XDG_RUNTIME_DIR of the sound server
  std::string display;
  pid_t xvfb_pid = -1;
  pid_t pulse_pid = -1;
};

extern WineSession wine_session;

// Starts Xvfb (white root window, 1280 x 1024 x 24) and points Wine at the prepared prefix;
// 1 on success.
int wine_session_start(const char* test_name);
// Ends every process of this session (the probe, Wine's server, the sound server, Xvfb).
void wine_session_stop();
// A PulseAudio server with a null sink, private to the session; 1 on success.
int wine_session_start_sound();

struct ProbeRun {
  pid_t pid = -1;
  std::string out_path;
};

// Starts the probe with the arguments; its standard output goes to a file.
ProbeRun probe_start(const std::vector<std::string>& args);
// Waits until the probe printed a line starting with `prefix`; 1 when it did.
int probe_wait_line(const ProbeRun& run, const std::string& prefix, double timeout_s);
// The lines the probe printed so far.
std::vector<std::string> probe_lines(const ProbeRun& run);
// Writes the probe's command file (read while the About box is open).
void probe_command(const std::string& command);
// Lets a probe that waits for it end and returns its exit code (-1 on timeout).
int probe_finish(ProbeRun& run, double timeout_s);
// Waits for a probe that ends on its own; its exit code or -1.
int probe_wait_exit(ProbeRun& run, double timeout_s);
// Sends a key press to the focused window (xdotool key names, e.g. "Escape").
void press_key(const std::string& key);
// Moves the pointer to screen coordinates.
void move_pointer(int x, int y);
// Presses or releases the left mouse button where the pointer is.
void mouse_button(bool down);

Screenshot take_screenshot(const std::string& name);
// The path of a file in drive C: of the prefix.
std::string prefix_drive_c(const std::string& name);
