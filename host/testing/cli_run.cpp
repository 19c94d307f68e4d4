/*
 * Runs the host's command line in this process with descriptors 1 and 2 redirected into temporary
 * files, then restores them and reads back what was printed.
 */
#include "host/testing/cli_run.h"

#include <unistd.h>

#include <QFile>
#include <QTemporaryFile>
#include <cstdio>

#include "host/cli.h"

namespace kav::host::testing {
namespace {

std::string contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
}

}  // namespace

CliRun runCliInProcess(const QStringList& args) {
  QTemporaryFile out, err;
  CliRun r;
  if (!out.open() || !err.open()) return r;
  // Flushed before and after the swap so that buffered text lands in the stream it was written
  // for.
  std::fflush(stdout);
  std::fflush(stderr);
  const int savedOut = dup(1), savedErr = dup(2);
  dup2(out.handle(), 1);
  dup2(err.handle(), 2);
  r.status = kav::host::runCli(args);
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  r.out = contents(out.fileName());
  r.err = contents(err.fileName());
  return r;
}

}  // namespace kav::host::testing
