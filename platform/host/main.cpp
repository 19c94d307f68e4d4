// orvane: the host application.  With a sub-command it works on the command
// line; otherwise it opens its window titled "Orvane2".
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTextStream>
#include <QToolBar>

#include <sys/stat.h>
#include <unistd.h>

#include "device/addresses.h"
#include "platform/host/cli.h"
#include "platform/host/ftp_job.h"
#include "platform/host/ftp_server.h"
#include "platform/host/host_settings.h"
#include "platform/host/settings_dialog.h"
#include "platform/host/host_window.h"
#include "platform/host/main_window.h"
#include "platform/host/module_api.h"

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const bool cli = kav::host::isCliCommand(args);
  // Nothing here names SNMP objects by MIB names: keep net-snmp, which the
  // module's libraries start, from reading MIB files at all.
  setenv("MIBS", "", 0);
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    // Qt wants a private runtime folder and complains on every start when
    // the session has none; make the one it would fall back to.
    QByteArray dir = "/tmp/runtime-" + QByteArray::number(getuid());
    mkdir(dir.constData(), 0700);
    qputenv("XDG_RUNTIME_DIR", dir);
  }
  // The command line needs no display (the module still makes widgets),
  // except to show the configuration window.
  if (cli && !kav::host::needsDisplay(args) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setApplicationName("orvane");
  if (cli) return kav::host::runCli(args);

  QCommandLineParser p;
  p.addOption({"module", "The module file.", "path"});
  p.addOption({"port", "SNMP port of the devices (161).", "number", "161"});
  p.addOption({"timeout", "Time-out of a request in milliseconds (2000).", "ms", "2000"});
  p.addOption({"devices", "Devices to list at start.", "addresses"});
  p.addHelpOption();
  p.addPositionalArgument("gui", "Open the window (the default).");
  p.process(app);

  kav::host::ModuleApi api;
  QString error;
  QString path = p.isSet("module") ? p.value("module") : kav::host::ModuleApi::defaultPath();
  if (!api.load(path, &error)) {
    QMessageBox::critical(nullptr, "Orvane", "Cannot load the module " + path + ":\n" + error);
    return 2;
  }
  auto* window = new kav::host::MainWindow(api, p.value("port").toInt(), p.value("timeout").toInt());
  std::unique_ptr<kav::host::HostMessageWindow> host(kav::host::createHostWindows(window));
  host->onProgressText = [window](const QString& t) { window->log(t); };

  // The FTP server devices use, while the settings choose this computer's.
  // It starts only when a job needs it: when the module names the folder a
  // device is to fetch from or store into.  It then serves that folder alone
  // (a batch upgrade's private copy of the image for fetching only), on the
  // addresses the selected devices are told, with this run's own password.
  kav::host::FtpServer ftp;
  auto serve = [&](const QString& home) {
    ftp.stop();
    if (home.isEmpty() || !kav::host::ownFtpServer()) return;
    const auto rights = home == window->imageFolder() ? kav::host::FtpServer::Rights::Fetch
                                                      : kav::host::FtpServer::Rights::Both;
    // The pages pick the address by the mask the device reported, a batch by
    // the list's mask column: listen on what either gives.
    auto devices = window->selectedDevices();
    for (size_t i = 0, n = devices.size(); i < n; ++i) devices.emplace_back(devices[i].first, QString());
    QString error;
    if (kav::host::serveJob(ftp, home, rights, kav::host::listenAddresses(devices), &error))
      window->log(QStringLiteral("FTP server on port %1 serves %2").arg(ftp.port()).arg(home));
    else
      window->log("FTP server: " + error);
  };
  host->homeFolder = [&] { return ftp.running() ? ftp.home() : QString(); };
  host->moveHomeFolder = [&](const QString& home) {
    if (home != ftp.home() || !ftp.running()) serve(home);
  };
  QToolBar* hostBar = window->addToolBar("Host");
  hostBar->addAction("Settings...", window, [&] {
    kav::host::SettingsDialog dialog(window);
    // New settings take effect with the next job.
    if (dialog.exec() == QDialog::Accepted) ftp.stop();
  });
  if (p.isSet("devices")) {
    std::string why;
    if (auto list = kav::device::parseAddressList(p.value("devices").toStdString(), &why)) {
      QStringList addresses;
      for (uint32_t a : *list) addresses << QString::fromStdString(kav::device::ipv4Text(a));
      window->addDevices(addresses);
    }
  }
  window->show();
  int rc = app.exec();
  api.exit();
  return rc;
}
