// orvane: the host application.  With a sub-command it works on the command
// line; otherwise it opens its window titled "Orvane2".
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include "device/addresses.h"
#include "host/cli.h"
#include "host/host_gui.h"
#include "host/main_window.h"
#include "host/module_api.h"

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
  kav::host::HostGui gui(api, p.value("port").toInt(), p.value("timeout").toInt());
  kav::host::MainWindow* window = &gui.window();
  gui.closeOnSignals();
  // The devices of the last run, then those named on the command line.
  window->restoreDeviceList();
  if (p.isSet("devices")) {
    std::string why;
    if (auto list = kav::device::parseAddressList(p.value("devices").toStdString(), &why)) {
      QStringList addresses;
      for (uint32_t a : *list) addresses << QString::fromStdString(kav::device::ipv4Text(a));
      window->addDevices(addresses);
    } else {
      QTextStream(stderr) << "orvane: --devices: " << QString::fromStdString(why) << "\n";
    }
  }
  window->show();
  // What the devices say now, once the window is up.
  QTimer::singleShot(0, window, [window] { window->refresh(); });
  int rc = app.exec();
  api.exit();
  return rc;
}
