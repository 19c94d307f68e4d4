// A folder of the fuzz run's own for harnesses that need files, removed
// when the run ends (libFuzzer leaves through exit(), so atexit handlers
// run; a crash keeps the folder for the one who looks into it).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace kav::fuzz {

inline std::string MakeWorkDir(const char* name) {
  static auto* folders = new std::vector<std::string>;
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ignored;
      for (const std::string& d : *folders) std::filesystem::remove_all(d, ignored);
    });
    return true;
  }();
  (void)cleanup;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (std::string(name) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) std::abort();
  folders->push_back(pattern);
  return pattern;
}

}  // namespace kav::fuzz
