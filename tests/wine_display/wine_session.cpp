// Servers and probe runs for the Wine tests. Every process started here is ended by its id.
#include "tests/wine_display/wine_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs the servers and the probe program as child processes and talks to them through files, a
// pipe and the environment. Session start fills the global `wine_session` and sets environment
// variables that later children inherit, so it has to come before the sound server, the probe and
// the input and screenshot tools. A probe's output goes to a file that is polled for lines, while
// commands and the quit request travel as files in the prefix's drive C:. Stopping ends Wine's
// server first, then the sound server and Xvfb.
extern char** environ;

WineSession wine_session;

namespace {

namespace fs = std::filesystem;

// Steady clock, so a change of the system time can't stretch or cut short a timeout.
double now_s() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleep_s(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// Starts a program with the given arguments, standard output and error into files.
pid_t spawn(const std::vector<std::string>& args, const std::string& out_path,
            const std::string& err_path, int keep_fd = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  (void)keep_fd;  // inherited: it is not close-on-exec
  // The pointers refer to the strings in `args`, which outlive the spawn call; the closing null
  // ends the list.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  // The program is looked up in PATH and gets this process's environment as it is now, so
  // variables must be set before the call. A failure is returned, not thrown, and becomes pid -1.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for a child; its exit code, or -1 when it did not end in time.
int wait_child(pid_t pid, double timeout_s) {
  double end = now_s() + timeout_s;
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    // A child ended by a signal gives 128 plus the signal number, for example 137 for SIGKILL (9).
    // Results of ended children are thus never negative, which leaves -1 free for a timeout or a
    // failed wait.
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0) return -1;
    if (now_s() > end) return -1;
    sleep_s(0.05);
  }
}

int run_and_wait(const std::vector<std::string>& args, const std::string& name, double timeout_s) {
  pid_t pid =
      spawn(args, wine_session.dir + "/" + name + ".out", wine_session.dir + "/" + name + ".err");
  if (pid < 0) return -1;
  int code = wait_child(pid, timeout_s);
  if (code < 0) {
    // SIGKILL can't be caught or ignored; the second wait collects the child so that no zombie
    // stays behind.
    kill(pid, SIGKILL);
    wait_child(pid, 5);
  }
  return code;
}

void stop_child(pid_t& pid) {
  // Needed because kill() with 0 or -1 addresses a whole group of processes instead of one child.
  // The pid is reset at the end, so stopping twice does nothing.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (wait_child(pid, 5) < 0) {
    kill(pid, SIGKILL);
    wait_child(pid, 5);
  }
  pid = -1;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

uint32_t Screenshot::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT) return 0xFFFFFF;
  // Rows lie one after the other from the top: pixel (10, 2) starts at byte (2 * 1280 + 10) * 3 =
  // 7710.
  size_t at = (size_t(y) * SCREEN_WIDTH + size_t(x)) * 3;
  // An empty or short image also reads as white.
  if (at + 2 >= rgb.size()) return 0xFFFFFF;
  return uint32_t(rgb[at]) << 16 | uint32_t(rgb[at + 1]) << 8 | rgb[at + 2];
}

int wine_session_start(const char* test_name) {
  WineSession& s = wine_session;
  s.dir = std::string(GK_WINE_SESSION_ROOT) + "/" + test_name;
  // Removes the output of an earlier run of the same test.
  fs::remove_all(s.dir);
  fs::create_directories(s.dir + "/home");
  // Sockets live in a short private folder: a socket path has at most 107 characters.
  char run_dir[] = "/tmp/gk-wine-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so `run_dir` has to be a writable array.
  if (!mkdtemp(run_dir)) return 0;
  s.run_dir = run_dir;
  std::ofstream(s.dir + "/client.conf") << "autospawn = no\n";

  setenv("WINEPREFIX", GK_WINE_PREFIX, 1);
  setenv("WINEDEBUG", "-all", 1);
  setenv("HOME", (s.dir + "/home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", s.run_dir.c_str(), 1);
  setenv("PULSE_CLIENTCONFIG", (s.dir + "/client.conf").c_str(), 1);
  setenv("GK_PROBE_QUIT", "C:\\gk_probe_quit", 1);
  setenv("GK_PROBE_COMMAND", "C:\\gk_probe_command", 1);
  unsetenv("GK_AUDIOLOG");
  fs::remove(prefix_drive_c("gk_probe_quit"));
  fs::remove(prefix_drive_c("gk_probe_command"));

  // Xvfb reports the display number it took on a pipe.
  int fds[2];
  if (pipe(fds) != 0) return 0;
  s.xvfb_pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                      std::to_string(SCREEN_WIDTH) + "x" + std::to_string(SCREEN_HEIGHT) + "x24",
                      "-wr", "-nolisten", "tcp"},
                     s.dir + "/xvfb.out", s.dir + "/xvfb.err", fds[1]);
  // Xvfb must hold the only write end: if it exits without reporting a number, the read below then
  // sees the end of the pipe instead of blocking forever.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(fds[0]);
  if (s.xvfb_pid < 0 || number.empty()) return 0;
  // If Xvfb writes "5" and a newline, the display is ":5".
  s.display = ":" + number;
  setenv("DISPLAY", s.display.c_str(), 1);
  return 1;
}

int wine_session_start_sound() {
  WineSession& s = wine_session;
  s.pulse_pid =
      spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "-L",
             "module-null-sink sink_name=gk_null", "-L", "module-native-protocol-unix"},
            s.dir + "/pulse.out", s.dir + "/pulse.err");
  if (s.pulse_pid < 0) return 0;
  // Ready once its socket exists.
  std::string socket = s.run_dir + "/pulse/native";
  for (double end = now_s() + 10; now_s() < end; sleep_s(0.05)) {
    if (fs::exists(socket)) return 1;
  }
  return 0;
}

void wine_session_stop() {
  WineSession& s = wine_session;
  // Runs while the X server is still up. An empty `dir` means that no session was started.
  if (!s.dir.empty()) run_and_wait({"wineserver", "-k"}, "wineserver_kill", 20);
  stop_child(s.pulse_pid);
  stop_child(s.xvfb_pid);
  if (!s.run_dir.empty()) {
    std::error_code ignored;
    fs::remove_all(s.run_dir, ignored);
    s.run_dir.clear();
  }
}

ProbeRun probe_start(const std::vector<std::string>& args) {
  static int count = 0;
  ProbeRun run;
  std::string name = "probe" + std::to_string(++count);
  run.out_path = wine_session.dir + "/" + name + ".out";
  // `timeout` ends a run after 120 seconds even if the test never waits for it; `run.pid` is the
  // pid of `timeout`, not of Wine.
  std::vector<std::string> command = {"timeout", "120", "wine", GK_PROBE_EXE};
  command.insert(command.end(), args.begin(), args.end());
  // Control files left by an earlier probe must be gone before the new one starts, or it could act
  // on them.
  fs::remove(prefix_drive_c("gk_probe_quit"));
  fs::remove(prefix_drive_c("gk_probe_command"));
  run.pid = spawn(command, run.out_path, wine_session.dir + "/" + name + ".err");
  return run;
}

std::vector<std::string> probe_lines(const ProbeRun& run) {
  std::vector<std::string> lines;
  std::stringstream in(read_file(run.out_path));
  std::string line;
  while (std::getline(in, line)) {
    // Windows line ends leave a carriage return that would spoil comparisons.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

int probe_wait_line(const ProbeRun& run, const std::string& prefix, double timeout_s) {
  for (double end = now_s() + timeout_s; now_s() < end; sleep_s(0.05)) {
    for (const std::string& line : probe_lines(run)) {
      // Searching backwards from position 0 can match only at the start of the line.
      if (line.rfind(prefix, 0) == 0) return 1;
    }
    int status = 0;
    // The probe may print and exit between the read above and this check, hence the second look at
    // the file.
    if (waitpid(run.pid, &status, WNOHANG) == run.pid) {
      // Ended: one last look at what it printed.
      for (const std::string& line : probe_lines(run)) {
        if (line.rfind(prefix, 0) == 0) return 1;
      }
      return 0;
    }
  }
  return 0;
}

void probe_command(const std::string& command) {
  std::string path = prefix_drive_c("gk_probe_command");
  // Written under another name and then renamed, so a reader never sees half a command. The
  // temporary stream closes at the end of this statement, before the rename.
  std::ofstream(path + ".tmp") << command;
  fs::rename(path + ".tmp", path);
}

int probe_finish(ProbeRun& run, double timeout_s) {
  // The file has to exist before the wait, since the probe may be waiting for it.
  std::ofstream(prefix_drive_c("gk_probe_quit")) << "quit";
  return probe_wait_exit(run, timeout_s);
}

int probe_wait_exit(ProbeRun& run, double timeout_s) {
  if (run.pid < 0) return -1;
  int code = wait_child(run.pid, timeout_s);
  if (code < 0) {
    kill(run.pid, SIGKILL);
    wait_child(run.pid, 5);
  }
  run.pid = -1;
  return code;
}

void press_key(const std::string& key) { run_and_wait({"xdotool", "key", key}, "xdotool", 20); }

void mouse_button(bool down) {
  run_and_wait({"xdotool", down ? "mousedown" : "mouseup", "1"}, "xdotool", 20);
}

void move_pointer(int x, int y) {
  run_and_wait({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}, "xdotool", 20);
}

Screenshot take_screenshot(const std::string& name) {
  Screenshot shot;
  std::string png = wine_session.dir + "/" + name + ".png";
  std::string raw = wine_session.dir + "/" + name + ".rgb";
  run_and_wait({"import", "-window", "root", png}, "import", 30);
  // Converts the PNG to bare 8-bit red, green and blue bytes without a header, the layout that
  // `pixel` indexes.
  run_and_wait({"convert", png, "-depth", "8", "rgb:" + raw}, "convert", 30);
  std::string bytes = read_file(raw);
  shot.rgb.assign(bytes.begin(), bytes.end());
  return shot;
}

std::string prefix_drive_c(const std::string& name) {
  // The host's view of a file the probe knows as C:\name.
  return std::string(GK_WINE_PREFIX) + "/drive_c/" + name;
}
