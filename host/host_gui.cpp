#include "host/host_gui.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QToolBar>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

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
