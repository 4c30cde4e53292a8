// Running the gk-headless driver (or another of our programs) through the shell, as a user
// would. run_driver is there for test programs added with gk_add_test(... HEADLESS_DRIVER),
// which defines GK_HEADLESS_EXE.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct DriverRun {
  int exit_code = -1;  // -1 when the driver did not exit normally
  std::string output;  // standard output and error
};

// Runs a command through the shell and collects what it printed on both streams.
inline DriverRun run_command(const std::string& command) {
  DriverRun run;
  std::FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) run.output.append(buffer, n);
  int status = pclose(p);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

#ifdef GK_HEADLESS_EXE
// Runs "gk-headless ARGS" and collects what it printed.
inline DriverRun run_driver(const std::string& args) {
  return run_command(GK_HEADLESS_EXE " " + args);
}
#endif
