// A fresh folder under the system's temporary folder, removed with its contents at the
// end of the test.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Owns one folder for its lifetime, named from the process id and a counter so that parallel
// processes and several objects in one process stay apart.
struct TempFolder {
  std::filesystem::path path;

  TempFolder() {
    static std::atomic<int> counter{0};
    path = std::filesystem::temp_directory_path() /
           ("gk-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // A folder left behind under a reused process id would bring old files into this test.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    // With an error code a failed removal does not throw, which in a destructor would end the
    // process.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string str() const { return path.string(); }

  void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::filesystem::create_directories((path / name).parent_path());
    std::ofstream out(path / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
};
