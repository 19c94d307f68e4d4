#include "host/version_watch.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <unordered_map>

#include "host/module_api.h"

namespace kav::host {
namespace {

constexpr int kPollMs = 500;
// Polls of one device on their way at once: a silent device's polls wait
// their whole time-out, and a few keep it asked every half second.
constexpr int kOutstanding = 3;

struct Device {
  VersionCheck check;
  VersionAnswer answer;
  bool final = false;
  int outstanding = 0;
  qint64 lastPollMs = -kPollMs;
};

struct Watch {
  std::vector<Device> devices;
  const VersionWatchOptions* options = nullptr;
  QEventLoop* loop = nullptr;
  size_t finals = 0;

  void finish(Device& d, bool answered, const QString& version) {
    if (d.final) return;
    d.final = true;
    d.answer.answered = answered;
    d.answer.version = version;
    ++finals;
    if (options->onFinal) options->onFinal(d.answer);
    if (finals == devices.size() && loop) loop->quit();
  }
};

// Each poll's context is a number: the watch and device it belongs to are
// looked up, so a poll answered after its watch has ended finds nothing.
struct Poll {
  Watch* watch;
  size_t device;
};
std::unordered_map<uintptr_t, Poll>& polls() {
  static std::unordered_map<uintptr_t, Poll> all;
  return all;
}
uintptr_t gNextPoll = 1;

void onVersion(CmdStatus* st, const char* version, void* context) {
  auto it = polls().find(reinterpret_cast<uintptr_t>(context));
  if (it == polls().end()) return;
  const Poll p = it->second;
  polls().erase(it);
  Device& d = p.watch->devices[p.device];
  --d.outstanding;
  if (d.final || !st || st->status != 0) return;
  const QString v = version ? QString::fromLocal8Bit(version) : QString();
  d.answer.answered = true;
  d.answer.version = v;
  // A device not told to restart is done with its first answer; one that
  // restarts is done once it runs the new firmware.
  const QString& expected = p.watch->options->expected;
  if (!d.check.restarting || upgradedTo(d.answer, expected, d.check.before)) p.watch->finish(d, true, v);
}

}  // namespace

bool upgradedTo(const VersionAnswer& a, const QString& expected, const QString& before) {
  if (!a.answered || a.version.isEmpty()) return false;
  return expected.isEmpty() ? a.version != before : a.version == expected;
}

std::vector<VersionAnswer> watchVersions(ModuleApi& api, const std::vector<VersionCheck>& checks,
                                         const VersionWatchOptions& options) {
  Watch watch;
  watch.options = &options;
  for (const VersionCheck& c : checks) watch.devices.push_back({c, {c.address}});
  if (watch.devices.empty()) return {};
  QEventLoop loop;
  watch.loop = &loop;
  QElapsedTimer clock;
  clock.start();
  auto poll = [&](size_t i) {
    Device& d = watch.devices[i];
    d.lastPollMs = clock.elapsed();
    api.pointAt(d.check.address, d.check.params);
    const uintptr_t id = gNextPoll++;
    polls()[id] = {&watch, i};
    ++d.outstanding;
    const QByteArray address = d.check.address.toLatin1();
    api.cmdApi(5, address.constData(), "", reinterpret_cast<void*>(id), reinterpret_cast<void*>(&onVersion));
  };
  auto tick = [&] {
    const qint64 now = clock.elapsed();
    const bool stopping = options.stop && options.stop();
    for (size_t i = 0; i < watch.devices.size(); ++i) {
      Device& d = watch.devices[i];
      if (d.final) continue;
      // A device asked once has its tries; a restarting one its limit.
      const qint64 limit = d.check.restarting ? options.restartLimitMs : d.check.params.totalWaitMs() + 1000;
      if (stopping || now >= limit) {
        watch.finish(d, d.answer.answered, d.answer.version);
        continue;
      }
      const bool again = d.check.restarting ? d.outstanding < kOutstanding && now - d.lastPollMs >= kPollMs
                                            : d.lastPollMs < 0;
      if (again) poll(i);
    }
  };
  QTimer clockTick;
  QObject::connect(&clockTick, &QTimer::timeout, &loop, tick);
  clockTick.start(100);
  tick();
  if (watch.finals < watch.devices.size()) loop.exec();
  watch.loop = nullptr;
  // Polls still on their way are forgotten: their answers find nothing.
  for (auto it = polls().begin(); it != polls().end();)
    it = it->second.watch == &watch ? polls().erase(it) : std::next(it);
  std::vector<VersionAnswer> out;
  for (const Device& d : watch.devices) out.push_back(d.answer);
  return out;
}

}  // namespace kav::host
