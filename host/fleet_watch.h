// The window's monitoring: polls the device list's devices at the interval
// the operator sets (60 s unless changed, 0 for none; kept in the
// settings), and for each change of state marks the device's row, adds a
// line to the results pane (and so to the history) and shows a desktop
// notification where a system tray exists.  No poll starts while the window
// runs a job.
#pragma once

#include <QObject>
#include <functional>

namespace kav::host {

class MainWindow;
class Monitor;
struct ModuleApi;
struct StateChange;

class FleetWatch : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultIntervalS = 60;
  FleetWatch(ModuleApi& api, MainWindow* window);
  // Seconds between polls (0: off) and the client threshold (0: none);
  // save: kept in the settings for the next runs.
  void configure(int intervalS, int clientThreshold, bool save = true);
  int intervalS() const { return intervalS_; }
  int clientThreshold() const { return clients_; }
  // The list's devices with their parameters, again (after a change).
  void devicesChanged();
  Monitor& monitor() { return *monitor_; }
  // The dialog of the window's View > Monitoring...
  void dialog();
  // Where notifications go; the tray unless replaced (tests).
  std::function<void(const QString& title, const QString& text)> notify;

 private:
  void changed(const StateChange& c);
  MainWindow* window_;
  Monitor* monitor_;
  int intervalS_ = kDefaultIntervalS;
  int clients_ = 0;
};

}  // namespace kav::host
