// Running one request per device over a whole fleet on the command line:
// at most a thousand devices in flight, the rest waiting as a number each,
// every device ending by its own answer or its own deadline.
#pragma once

#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace kav::host {

struct ModuleApi;

class Fleet {
 public:
  static constexpr int kInFlight = 1000;
  // At most this many devices at once (1 to kInFlight; others are ignored).
  void setInFlight(int n) {
    if (n >= 1 && n <= kInFlight) inFlightLimit_ = n;
  }

  // start(i) sends device i's request; whoever learns the outcome calls
  // done(i).  A device still running limitMs after its start is handed to
  // expire(i) and counts as done.
  Fleet(size_t count, int limitMs, std::function<void(size_t)> start, std::function<void(size_t)> expire);
  // A counter that moves while requests make progress (client walks take
  // many steps): whenever it moves, every device in flight gets limitMs
  // again from then on, so a slow device that keeps answering is not cut.
  void setProgress(std::function<uint32_t()> progress) { progress_ = std::move(progress); }
  // Returns when every device is done.
  void run();
  // Idempotent; may be called from inside start() or a module callback.
  void done(size_t i);
  bool isDone(size_t i) const { return state_[i] == kDone; }
  bool started(size_t i) const { return state_[i] != kWaiting; }

 private:
  enum : uint8_t { kWaiting, kRunning, kDone };
  void pump();
  void schedulePump();

  std::vector<uint8_t> state_;
  size_t next_ = 0, finished_ = 0;
  int running_ = 0;
  int inFlightLimit_ = kInFlight;
  int limitMs_;
  std::function<void(size_t)> start_, expire_;
  std::function<uint32_t()> progress_;
  uint32_t seen_ = 0;
  // Devices in flight in the order they started; with one limit for all,
  // the oldest is always the first to expire.
  std::deque<std::pair<size_t, qint64>> inFlight_;
  QEventLoop loop_;
  QTimer clock_;
  bool pumpQueued_ = false, pumping_ = false;
};

// Ends every fleet that runs and lets none start: the program is ending
// (its window closed, SIGTERM).  Devices not done by then count as expired
// without being handed to expire().
void stopFleets();
bool fleetsStopped();
// Lets fleets run again (a new window of the program).
void resumeFleets();

// Which devices answer at all: a basic-configuration query to each, all at
// once (within Fleet's bound), so silent devices cost one time-out together
// instead of one each.  The result holds one flag per address.
std::vector<bool> probeDevices(ModuleApi& api, const QStringList& addresses, int timeoutMs);

// The subnet mask a device reports, dotted; "255.255.255.0" when it gives
// none.
QString deviceMask(ModuleApi& api, const QByteArray& address);

}  // namespace kav::host
