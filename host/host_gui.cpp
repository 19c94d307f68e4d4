#include "host/host_gui.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QToolBar>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "host/cli.h"
#include "host/ftp_server.h"
#include "host/settings_dialog.h"

namespace kav::host {
namespace {

int gSignalPipe[2] = {-1, -1};

void onSignal(int) {
  const char c = 1;
  // Nothing else is safe here; the event loop reads the byte.
  [[maybe_unused]] ssize_t n = ::write(gSignalPipe[1], &c, 1);
}

}  // namespace

HostGui::HostGui(ModuleApi& api, int port, int timeoutMs) {
  // The main window is a child of the message window, so Qt would not count
  // it among the windows whose closing ends the program, and would end it
  // when the module's window closed instead.  The main window ends the
  // program itself when it closes.
  QApplication::setQuitOnLastWindowClosed(false);
  window_ = new MainWindow(api, port, timeoutMs);
  host_.reset(createHostWindows(window_));
  MainWindow* window = window_;
  host_->onProgressText = [window](const QString& t) { window->log(t); };
  // The FTP server starts only when the module names a folder for a job.
  host_->homeFolder = [window] { return window->servedFolder(); };
  host_->moveHomeFolder = [window](const QString& folder) { window->serveForModule(folder); };
  // A page's transfer takes the settings' port from a server left from an
  // earlier job, never from a running firmware upgrade.
  pageTransfers_ = std::make_unique<PageTransfers>(*host_, [window](QString* why) {
    if (window->ftpServer().running() && !window->imageFolder().isEmpty()) {
      *why = "a firmware upgrade is using it; try again when it has ended";
      return false;
    }
    window->ftpServer().stop();
    return true;
  });
  QToolBar* hostBar = window->addToolBar("Host");
  hostBar->addAction("Settings...", window, [window] {
    SettingsDialog dialog(window);
    // New settings take effect with the next job.
    if (dialog.exec() == QDialog::Accepted) window->ftpServer().stop();
  });
}

HostGui::~HostGui() = default;

void HostGui::closeOnSignals() {
  if (gSignalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
  fcntl(gSignalPipe[1], F_SETFL, O_NONBLOCK);
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, window_);
  MainWindow* window = window_;
  QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
    char buffer[16];
    [[maybe_unused]] ssize_t n = ::read(gSignalPipe[0], buffer, sizeof buffer);
    window->close();
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace kav::host

namespace kav::host {

namespace {

const char kGuiUsage[] =
    "Usage: orvane [gui] [--devices LIST] [--port N] [--timeout MS] [--retries N] [--module PATH]\n"
    "\n"
    "Opens the host's window (titled \"Orvane2\"): the saved device list, the actions on the\n"
    "selected devices, and the results.\n"
    "\n"
    "  --devices LIST  devices to add to the list, e.g. 127.0.1.1-127.0.1.6\n"
    "  --port N        SNMP port of devices added from now on (saved default, else 161)\n"
    "  --timeout MS    time-out of one try of a request, 100..600000 (saved default, else 2000)\n"
    "  --retries N     tries after the first before a device counts as silent, 0..10\n"
    "                  (saved default, else 2)\n"
    "  --module PATH   the module file (KAV-7420AP.plx beside the program)\n"
    "  -h, --help      this help\n"
    "\n"
    "The window needs a display; without one, the commands work all the same:\n\n";

}  // namespace

GuiStart parseGuiOptions(const QStringList& arguments, GuiOptions* o, QString* text) {
  const QString usage = QString::fromLatin1(kGuiUsage) + cliUsage();
  QStringList args = arguments;
  args.removeOne(QStringLiteral("gui"));
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == "-h" || a == "--help") {
      *text = usage;
      return GuiStart::kHelp;
    }
    const QString name = a.section('=', 0, 0);
    const bool inlineValue = a.contains('=');
    static const QStringList kWithValue = {"--module", "--port", "--timeout", "--retries", "--devices"};
    if (!kWithValue.contains(name)) {
      *text = QStringLiteral("orvane: %1 is no option of the window%2\n\n")
                  .arg(a, a.startsWith('-') ? QString() : " (and no command)") +
              usage;
      return GuiStart::kError;
    }
    if (!inlineValue && i + 1 >= args.size()) {
      *text = "orvane: " + name + " needs a value\n\n" + usage;
      return GuiStart::kError;
    }
    const QString value = inlineValue ? a.section('=', 1) : args[++i];
    bool ok = true;
    auto number = [&](int lowest, int highest) {
      const int n = value.toInt(&ok);
      ok = ok && n >= lowest && n <= highest;
      return n;
    };
    if (name == "--module") {
      o->module = value;
    } else if (name == "--devices") {
      o->devices = value;
    } else if (name == "--port") {
      o->port = number(1, 65535);
    } else if (name == "--timeout") {
      o->timeoutMs = number(kMinTimeoutMs, kMaxTimeoutMs);
    } else {
      o->retries = number(0, kMaxRetries);
    }
    if (!ok) {
      *text = QStringLiteral("orvane: %1 %2 is out of range (see below)\n\n").arg(name, value) + usage;
      return GuiStart::kError;
    }
  }
  return GuiStart::kRun;
}

bool displayAvailable() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace kav::host
