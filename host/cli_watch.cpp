// `orvane watch ADDRESS... --interval S`: the fleet's changes of state on
// the terminal, one line each, until interrupted.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "host/cli_commands.h"
#include "host/monitor.h"
#include "host/store.h"

namespace kav::host {
namespace {

// Both ends of a socket pair, -1 until the first run makes it; the signal handler writes to end 1
// and the event loop watches end 0, so a signal can end the loop without any Qt call inside the
// handler.
int gSignalPipe[2] = {-1, -1};

// Only a one-byte write is made here, since write may be called from a signal handler; its result
// is ignored because a byte already waiting wakes the loop just the same.
void onSignal(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &c, 1);
}

}  // namespace

int runWatch(ModuleApi& api, const QStringList& addresses, const SnmpParams& params, int intervalS, int clients,
             bool json) {
  QTextStream out(stdout);
  QString notice;
  // Fetching the store before watching lets any notice it gives reach stderr first.
  fleetStore(&notice);
  if (!notice.isEmpty()) QTextStream(stderr) << "orvane: " << notice << "\n";
  // The pair is made once per process and kept for later runs; failing to make it ends the command
  // with 2.
  if (gSignalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return 2;
  QSocketNotifier stop(gSignalPipe[0], QSocketNotifier::Read);
  QEventLoop loop;
  // The byte is read back so the notifier does not fire again, then loop.exec() returns.
  QObject::connect(&stop, &QSocketNotifier::activated, &loop, [&] {
    char c;
    [[maybe_unused]] ssize_t n = ::read(gSignalPipe[0], &c, 1);
    loop.quit();
  });
  // Zero-initialised, so the handler runs with no flags and an empty extra mask.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);

  Monitor monitor(&api);
  std::vector<std::pair<QString, SnmpParams>> devices;
  for (const QString& a : addresses) devices.emplace_back(a, params);
  monitor.setDevices(devices);
  monitor.setClientThreshold(clients);
  // Each change is stored in the history in UTC and printed; in JSON only the text has backslashes
  // and quotes escaped, and each line is flushed so a pipe sees it at once.
  QObject::connect(&monitor, &Monitor::changed, [&](const StateChange& c) {
    fleetStore().addHistory({c.time.toUTC(), c.device, "Monitor", c.what, c.text});
    if (json)
      out << "{\"time\": \"" << c.time.toString(Qt::ISODate) << "\", \"device\": \"" << c.device << "\", \"change\": \""
          << c.what << "\", \"text\": \"" << QString(c.text).replace('\\', "\\\\").replace('"', "\\\"") << "\"}\n";
    else
      out << c.time.toString("yyyy-MM-dd HH:mm:ss") << "  " << c.device << ": " << c.text << "\n";
    out.flush();
  });
  monitor.setInterval(intervalS);
  loop.exec();
  // After the loop the default handlers are back, so a later signal ends the process as usual.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  return 0;
}

}  // namespace kav::host
