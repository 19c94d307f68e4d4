// Test helper: runs the host's command line in this process, as
// `orvane ARGS...` would, and returns its exit status and what it printed.
#pragma once

#include <QStringList>
#include <string>

namespace kav::host::testing {

struct CliRun {
  int status = -1;
  std::string out, err;
};

CliRun runCliInProcess(const QStringList& args);

}  // namespace kav::host::testing
