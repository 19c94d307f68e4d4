/*
 * Runs one request per device across a fleet inside a local event loop. Fleet starts devices in
 * index order up to its in-flight limit, and each device ends when a callback calls done() or when
 * its deadline passes. A 100 ms timer and a queued pump after each done() keep the loop moving. A
 * global stop flag and a stack of running loops let stopFleets() end nested fleets. probeDevices()
 * runs a basic-configuration query through Fleet, reaching its results through the global gProbe.
 */
#include "host/cli_fleet.h"

#include <QDateTime>

#include <arpa/inet.h>

#include "host/module_api.h"

namespace kav::host {
namespace {
// Once set, this stays set until resumeFleets(); run() and pump() both check it.
bool gStopped = false;
std::vector<QEventLoop*> gRunning;  // the loops of the fleets that run, innermost last
}  // namespace

void stopFleets() {
  gStopped = true;
  for (QEventLoop* loop : gRunning) loop->quit();
}

bool fleetsStopped() { return gStopped; }

void resumeFleets() { gStopped = false; }

Fleet::Fleet(size_t count, int limitMs, std::function<void(size_t)> start, std::function<void(size_t)> expire)
    : state_(count, kWaiting), limitMs_(limitMs), start_(std::move(start)), expire_(std::move(expire)) {
  clock_.setInterval(100);
  QObject::connect(&clock_, &QTimer::timeout, &loop_, [this] { pump(); });
}

// pump() runs once before exec(), so a fleet whose devices all finish synchronously never enters
// the loop. The loop sits in gRunning only while exec() runs.
void Fleet::run() {
  if (state_.empty() || gStopped) return;
  if (progress_) seen_ = progress_();
  clock_.start();
  pump();
  if (finished_ < state_.size() && !gStopped) {
    gRunning.push_back(&loop_);
    loop_.exec();
    gRunning.pop_back();
  }
  clock_.stop();
}

void Fleet::done(size_t i) {
  // Out-of-range indexes and repeated calls are ignored, which keeps finished_ from counting a
  // device twice.
  if (i >= state_.size() || state_[i] == kDone) return;
  if (state_[i] == kRunning) --running_;
  state_[i] = kDone;
  ++finished_;
  schedulePump();
}

void Fleet::schedulePump() {
  // Never start the next request from inside the module's callback.
  if (pumpQueued_) return;
  pumpQueued_ = true;
  QMetaObject::invokeMethod(&loop_, [this] { pump(); }, Qt::QueuedConnection);
}

void Fleet::pump() {
  pumpQueued_ = false;
  // start_ may call done() synchronously; that only queues another pump instead of re-entering
  // this one.
  if (pumping_) return;
  if (gStopped) {
    loop_.quit();
    return;
  }
  pumping_ = true;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (progress_) {
    const uint32_t moved = progress_();
    if (moved != seen_) {
      seen_ = moved;
      // Any progress at all pushes every in-flight deadline to now plus limitMs_.
      for (auto& entry : inFlight_) entry.second = now + limitMs_;
    }
  }
  while (!inFlight_.empty()) {
    const auto [i, deadline] = inFlight_.front();
    // Entries already done are dropped without a check. Deadlines follow start order, so the first
    // live entry that has not expired ends the scan.
    if (state_[i] != kDone) {
      if (deadline > now) break;
      expire_(i);
      done(i);
    }
    inFlight_.pop_front();
  }
  while (running_ < inFlightLimit_ && next_ < state_.size()) {
    const size_t i = next_++;
    state_[i] = kRunning;
    ++running_;
    inFlight_.emplace_back(i, QDateTime::currentMSecsSinceEpoch() + limitMs_);
    start_(i);
  }
  pumping_ = false;
  if (finished_ == state_.size()) loop_.quit();
}

namespace {

struct Probe {
  Fleet* fleet = nullptr;
  std::vector<bool>* answered = nullptr;
};
Probe* gProbe = nullptr;

// A device counts as answered only with data and a non-null first record. Callbacks that arrive
// after the fleet has ended, or for a device already done, are ignored.
void onProbe(QueryStatus*, int32_t hasData, void** records, void* context) {
  if (!gProbe) return;
  const size_t i = reinterpret_cast<uintptr_t>(context);
  if (i >= gProbe->answered->size() || gProbe->fleet->isDone(i)) return;
  (*gProbe->answered)[i] = hasData == 1 && records && records[0];
  gProbe->fleet->done(i);
}

}  // namespace

std::vector<bool> probeDevices(ModuleApi& api, const QStringList& addresses, int timeoutMs) {
  std::vector<bool> answered(static_cast<size_t>(addresses.size()), false);
  // The query always answers, with no data when the device is silent; the
  // deadline only guards against a module that never calls back.
  Fleet fleet(
      answered.size(), timeoutMs * 3 + 5000,
      [&](size_t i) {
        const QByteArray address = addresses[static_cast<qsizetype>(i)].toLatin1();
        // The device's index travels as the context pointer. A non-zero return means nothing was
        // sent, so the device ends at once with its flag false.
        if (api.getBasicConfigInfor(address.constData(), onProbe, "", reinterpret_cast<void*>(i)) != 0)
          gProbe->fleet->done(i);
      },
      [](size_t) {});
  Probe probe{&fleet, &answered};
  gProbe = &probe;
  fleet.run();
  gProbe = nullptr;
  return answered;
}

QString deviceMask(ModuleApi& api, const QByteArray& address) {
  uint32_t mask = 0;
  api.getSystemInfo(address.constData(), nullptr, nullptr, &mask);
  // All ones is treated as no mask. Any other value goes straight to inet_ntoa as an in_addr.
  if (mask == 0xFFFFFFFFu) return "255.255.255.0";  // unknown: the usual one
  in_addr a{};
  a.s_addr = mask;
  return QString::fromLatin1(inet_ntoa(a));
}

}  // namespace kav::host
