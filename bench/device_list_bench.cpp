// The host window's saved device list read back at start: a small and a
// large list (5000 and 20000 devices by default), each written to a
// settings file of its own and restored into a fresh window, three rounds
// in alternating order.  Prints the time per device of each and the ratio
// of the large list's to the small one's (linear: near 1).
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/main_window.h"
#include "host/module_api.h"

namespace {

double restoreSeconds(int devices) {
  QTemporaryDir home;
  // Qt keeps the settings folder it found first: told again for each list.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
  {
    QSettings s("Vorna", "Orvane");
    s.beginWriteArray("HostDevices");
    for (int i = 0; i < devices; ++i) {
      s.setArrayIndex(i);
      s.setValue("address", QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256));
      s.setValue("port", 161);
      s.setValue("name", QStringLiteral("ap-%1").arg(i));
    }
    s.endArray();
  }
  kav::host::ModuleApi api;  // not loaded: restoring talks to no device
  kav::host::MainWindow window(api, 161, 2000);
  QElapsedTimer t;
  t.start();
  window.restoreDeviceList();
  const double seconds = t.nsecsElapsed() / 1e9;
  if (window.deviceList()->rowCount() != devices) {
    std::fprintf(stderr, "restored %d of %d devices\n", window.deviceList()->rowCount(), devices);
    std::exit(1);
  }
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int small = argc > 1 ? std::atoi(argv[1]) : 5000;
  const int large = argc > 2 ? std::atoi(argv[2]) : 20000;
  double bestSmall = 1e9, bestLarge = 1e9;
  for (int round = 0; round < 3; ++round) {
    const bool smallFirst = round % 2 == 0;
    const double a = restoreSeconds(smallFirst ? small : large);
    const double b = restoreSeconds(smallFirst ? large : small);
    bestSmall = std::min(bestSmall, smallFirst ? a : b);
    bestLarge = std::min(bestLarge, smallFirst ? b : a);
  }
  std::printf("%d devices: %.3f s (%.1f us each); %d devices: %.3f s (%.1f us each); per-device ratio %.2f\n", small,
              bestSmall, bestSmall / small * 1e6, large, bestLarge, bestLarge / large * 1e6,
              (bestLarge / large) / (bestSmall / small));
  return 0;
}
