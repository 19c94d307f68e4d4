// Watching a fleet: every device is read at an interval (its identity
// group in one request: name, firmware, up time; and, when a threshold is
// set, its client count with the module's traffic query), at most a bounded
// number of requests in flight, and every change of state is reported: a
// device that stops or starts answering, a restart seen from the up time
// going back, another firmware or name, a client count crossing the
// threshold.  The first answer of a device only sets what later ones are
// compared with.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <vector>

#include "host/snmp_params.h"

namespace kav::host {

struct ModuleApi;

// What a device said at its last poll.
struct DeviceState {
  bool known = false;      // polled at least once
  bool answering = false;
  QString name, firmware;
  qint64 upTimeS = -1;     // -1: not reported
  int clients = -1;        // -1: not asked or not reported
};

struct StateChange {
  QDateTime time;
  QString device;
  QString what;    // "answering", "silent", "restarted", "firmware", "name", "clients"
  QString text;    // one line for the operator
};

class Monitor : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultInFlight = 256;
  explicit Monitor(ModuleApi* api, QObject* parent = nullptr);
  ~Monitor() override;

  // The devices and how to reach each (the list may change between polls).
  void setDevices(const std::vector<std::pair<QString, SnmpParams>>& devices);
  // Seconds between the starts of two polls of the fleet; 0 stops polling.
  // A poll still running when the next is due delays it.  The first poll
  // starts now, or with later an interval from now.
  void setInterval(int seconds, bool later = false);
  int interval() const { return intervalS_; }
  // A client count moving from below to at least this, or back, is a
  // change; 0: client counts are not asked.  Needs the module.
  void setClientThreshold(int clients) { threshold_ = clients; }
  void setInFlight(int n) { inFlight_ = n > 0 ? n : kDefaultInFlight; }
  // Polls every device now (unless a poll runs).
  void pollNow();
  bool polling() const { return polling_; }
  DeviceState state(const QString& device) const { return states_.value(device); }
  // When set and true at a poll's time, that poll is left out (the next
  // comes an interval later).
  std::function<bool()> skipPoll;

  // The device access library's completion comes back through these.
  struct Slot;
  void identityDone(Slot* slot, int status);

 signals:
  void changed(const StateChange& change);
  // A poll of the whole fleet ended.
  void pollDone();

 private:
  void startNext();
  void finishIdentity();
  void report(const QString& device, const QString& what, const QString& text);
  void apply(const QString& device, const DeviceState& now);

  ModuleApi* api_;
  std::vector<std::pair<QString, SnmpParams>> devices_;
  QHash<QString, DeviceState> states_;
  QHash<QString, DeviceState> round_;  // this poll's answers
  std::vector<Slot*> slots_;
  std::deque<size_t> waiting_;
  size_t outstanding_ = 0;
  int intervalS_ = 0;
  int threshold_ = 0;
  int inFlight_ = kDefaultInFlight;
  bool polling_ = false;
  QTimer timer_;
};

// "3 days, 04:05:06" (the device's up time text) in seconds; -1 when it
// is no such text.
qint64 parseUpTime(const QString& text);

}  // namespace kav::host
