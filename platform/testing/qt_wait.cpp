#include "platform/testing/qt_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdlib>

namespace kav::testing {

void ensureApp() {
  if (QCoreApplication::instance()) return;
  setenv("MIBS", "", 0);
  if (!getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "kav7420-test";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);  // lives as long as the test process
}

// Sleeps in the event dispatcher until something arrives instead of
// polling: a test that polls takes CPU from the simulator and the library
// threads it waits for.  The tick wakes it to look at things that send no
// event (files, other processes) and at the clock.
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  QElapsedTimer t;
  t.start();
  QTimer tick;
  tick.start(5);
  while (!pred()) {
    if (t.elapsed() > timeout.count()) return pred();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void spin(std::chrono::milliseconds time) {
  waitUntil([] { return false; }, time);
}

}  // namespace kav::testing
