// orvane: the host application.  With a sub-command it works on the command
// line; otherwise it opens its window titled "Orvane2".
#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "device/addresses.h"
#include "host/cli.h"
#include "host/host_gui.h"
#include "host/main_window.h"
#include "host/module_api.h"

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const bool cli = kav::host::isCliCommand(args);
  // The window's options, its help and its mistakes need no display: they
  // are answered before Qt looks for one.
  kav::host::GuiOptions gui;
  if (!cli) {
    QString text;
    switch (kav::host::parseGuiOptions(args, &gui, &text)) {
      case kav::host::GuiStart::kHelp:
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return 0;
      case kav::host::GuiStart::kError:
        std::fputs(text.toLocal8Bit().constData(), stderr);
        return 2;
      case kav::host::GuiStart::kRun:
        break;
    }
    if (!kav::host::displayAvailable()) {
      std::fprintf(stderr, "orvane: no display to open the window on (DISPLAY is not set); give a command\n\n%s",
                   kav::host::cliUsage().toLocal8Bit().constData());
      return 2;
    }
  }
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
  // except to show the configuration window.  Nothing of it is ever drawn,
  // so it needs no fonts either: the minimal platform has no font database,
  // where the offscreen one reads the whole font configuration when the
  // application ends, even though no text was ever laid out.
  if (cli && !kav::host::needsDisplay(args) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "minimal");
  QApplication app(argc, argv);
  app.setApplicationName("orvane");
  if (cli) return kav::host::runCli(args);

  kav::host::ModuleApi api;
  QString error;
  const QString path = gui.module.isEmpty() ? kav::host::ModuleApi::defaultPath() : gui.module;
  if (!api.load(path, &error)) {
    QMessageBox::critical(nullptr, "Orvane", "Cannot load the module " + path + ":\n" + error);
    return 2;
  }
  kav::host::HostGui host(api, gui.port, gui.timeoutMs);
  kav::host::MainWindow* window = &host.window();
  if (gui.retries >= 0) {
    kav::host::SnmpParams defaults = window->defaults();
    defaults.retries = gui.retries;
    window->setDefaults(defaults, false);
  }
  host.closeOnSignals();
  // The devices of the last run, then those named on the command line.
  window->restoreDeviceList();
  if (!gui.devices.isEmpty()) {
    std::string why;
    if (auto list = kav::device::parseAddressList(gui.devices.toStdString(), &why)) {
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
