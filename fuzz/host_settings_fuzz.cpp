// The host's settings file as the host reads it when it starts: any bytes
// as the file QSettings("Vorna", "Orvane") reads, then the AdvanceSystem
// values with the check of them, and the saved device list restored into
// the main window (through the fleet store, which an earlier version's
// list moves into).  The window must come back with only addresses, each
// once, and SNMP parameters in their ranges, whatever the file says.
#include <fcntl.h>
#include <sys/stat.h>

#include <QApplication>
#include <QString>
#include <QTableWidget>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "device/addresses.h"
#include "host/host_settings.h"
#include "host/main_window.h"
#include "host/module_api.h"
#include "host/store.h"
#include "work_dir.h"

namespace {

struct Host {
  Host() {
    // Before anything asks where settings live: Qt keeps the answer.
    const std::string home = kav::fuzz::MakeWorkDir("host_settings_fuzz");
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);  // the fleet store
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);  // private, as Qt wants it
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "host_settings_fuzz";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    window = new kav::host::MainWindow(api, 161, 2000);  // the module is never called
    file = kav::host::AdvanceSystem::path().toStdString();
    mkdir((home + "/Vorna").c_str(), 0700);
  }
  QApplication* app;
  kav::host::ModuleApi api;
  kav::host::MainWindow* window;
  std::string file;
  long stamp = 1000000000;
};

}  // namespace

// Font lookup keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Host host;
  std::ofstream(host.file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  // QSettings keeps what it read and reads again only a file whose size or
  // time stamp changed: give every input a time of its own.
  const timespec times[2] = {{++host.stamp, 0}, {host.stamp, 0}};
  utimensat(AT_FDCWD, host.file.c_str(), times, 0);

  const kav::host::AdvanceSystem settings = kav::host::AdvanceSystem::load();
  settings.problem();

  QTableWidget* list = host.window->deviceList();
  list->setRowCount(0);
  // Each input is a settings file of an earlier version, whose list moves
  // into an empty store.
  kav::host::Store& store = kav::host::fleetStore();
  QStringList stored;
  for (const kav::host::StoredDevice& d : store.devices()) stored << d.address;
  store.removeDevices(stored);
  store.setMeta("settingsDeviceListMoved", "");
  host.window->restoreDeviceList();
  std::set<QString> seen;
  for (int row = 0; row < list->rowCount(); ++row) {
    const QString address = list->item(row, kav::host::MainWindow::kAddress)->text();
    if (!kav::device::parseIpv4(address.toStdString()) || !seen.insert(address).second) std::abort();
    const kav::host::SnmpParams p = host.window->parameters(address);
    if (p.port < 1 || p.port > 65535 || p.timeoutMs < 100 || p.timeoutMs > 600000) std::abort();
  }
  return 0;
}
