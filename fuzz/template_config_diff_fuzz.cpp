// Configurations as the host compares them for a preview and for the check
// after a job: two documents (the bytes before the first zero byte and
// those after it) from devices or from the preview.
#include <stdlib.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "template/config_diff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string_view before = input.substr(0, zero);
  const std::string_view after = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);

  auto leaves = kav::tmpl::ConfigLeaves(before);
  if (leaves) {
    // Every setting has a path of its own.
    std::set<std::string> paths;
    for (const auto& [path, text] : *leaves)
      if (path.empty() || !paths.insert(path).second) abort();
    auto same = kav::tmpl::DiffConfigXml(before, before);
    if (!same || !same->empty()) abort();
  }
  auto forward = kav::tmpl::DiffConfigXml(before, after);
  auto backward = kav::tmpl::DiffConfigXml(after, before);
  if (forward.has_value() != backward.has_value()) abort();
  if (!forward) return 0;
  if (forward->size() != backward->size()) abort();
  std::set<std::string> changed;
  for (const kav::tmpl::ConfigChange& c : *forward) {
    if (c.before == c.after || !changed.insert(c.path).second) abort();
  }
  for (const kav::tmpl::ConfigChange& c : *backward)
    if (!changed.count(c.path)) abort();
  return 0;
}
