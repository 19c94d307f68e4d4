// Small file helpers of the simulator's state folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kav::sim {

// Writes a whole file so that readers find either the old or the new
// contents, never a part: a temporary file in the same folder renamed over
// the old one.  The file and its folder reach the disk soon after, on a
// thread of their own (so a fleet's writes do not hold up the devices'
// answers); they are all on the disk once the process exits normally.
bool writeFileAtomic(const std::string& path, std::string_view data, std::string* error);
std::optional<std::string> readFile(const std::string& path);
// mkdir -p
bool makeDirs(const std::string& path, std::string* error);
bool fileExists(const std::string& path);

}  // namespace kav::sim
