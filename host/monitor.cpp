/*
 * Polls a fleet of devices through the device access library with at most inFlight_ asynchronous
 * requests, one per Slot, and turns each poll's answers into change reports. pollNow fills
 * waiting_ with device indices and makes slots, and startNext hands waiting devices to idle slots.
 * Each completion is queued back to the Monitor's thread as identityDone, which records the answer
 * in round_ and starts the next request. When outstanding_ reaches zero, finishIdentity may add
 * client counts through the module and ends the poll, and apply compares answers with states_ to
 * emit changed.
 */
#include "host/monitor.h"

#include <QRegularExpression>
#include <QTimer>

#include <cstring>
#include <memory>

#include "KAV7420apHelp.h"
#include "host/fleet_queries.h"
#include "host/module_api.h"

namespace kav::host {

// One request in flight: a session of the device access library and its
// device-information handle, reused for device after device.
struct Monitor::Slot {
  Monitor* owner = nullptr;
  AP_HANDLE session = 0;
  AP_HANDLE handle = 0;
  // Index into devices_ of the request in flight; busy is true while a completion is awaited.
  size_t device = 0;
  bool busy = false;
};

namespace {

// The identity group of the device information: name, firmware, up time.
constexpr uint32_t kIdentityGroup = 1;

// Runs in whatever thread the library calls back in; the queued invokeMethod moves the work to the
// Monitor's thread, carrying only the status.
int onIdentity(intptr_t, int status, const char*, void* context, const char*) {
  auto* slot = static_cast<Monitor::Slot*>(context);
  QMetaObject::invokeMethod(slot->owner, [slot, status] { slot->owner->identityDone(slot, status); },
                            Qt::QueuedConnection);
  return 0;
}

}  // namespace

qint64 parseUpTime(const QString& text) {
  // Hours take one or two digits, minutes and seconds exactly two, and "day" and "days" both
  // match; "1 day, 00:01:00" gives 86400 + 60 = 86460.
  static const QRegularExpression re("^\\s*(\\d+) days?, (\\d{1,2}):(\\d{2}):(\\d{2})\\s*$");
  const auto m = re.match(text);
  if (!m.hasMatch()) return -1;
  return m.captured(1).toLongLong() * 86400 + m.captured(2).toLongLong() * 3600 + m.captured(3).toLongLong() * 60 +
         m.captured(4).toLongLong();
}

Monitor::Monitor(ModuleApi* api, QObject* parent) : QObject(parent), api_(api) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &Monitor::pollNow);
}

Monitor::~Monitor() {
  for (Slot* s : slots_) {
    // Closing a handle cancels its request: no completion comes later.
    if (s->handle) apHandleClose(s->handle);
    if (s->session) apHandleClose(s->session);
    delete s;
  }
}

void Monitor::setDevices(const std::vector<std::pair<QString, SnmpParams>>& devices) {
  // Deferring keeps devices_ unchanged while slots still index into it; the lambda holds its own
  // copy of the list.
  if (polling_) {  // the running poll keeps its list
    connect(this, &Monitor::pollDone, this, [this, devices] { setDevices(devices); }, Qt::SingleShotConnection);
    return;
  }
  devices_ = devices;
  // Only devices still listed keep their state, so a device removed and added again has no
  // baseline and reports nothing at its first answer.
  QHash<QString, DeviceState> kept;
  for (const auto& d : devices)
    if (states_.contains(d.first)) kept.insert(d.first, states_.value(d.first));
  states_ = kept;
}

void Monitor::setInterval(int seconds, bool later) {
  intervalS_ = seconds > 0 ? seconds : 0;
  timer_.stop();
  if (intervalS_ > 0 && !polling_) timer_.start(later ? intervalS_ * 1000 : 0);
}

void Monitor::pollNow() {
  if (polling_ || devices_.empty() || (skipPoll && skipPoll())) {
    if (!polling_ && intervalS_ > 0) timer_.start(intervalS_ * 1000);
    return;
  }
  polling_ = true;
  round_.clear();
  waiting_.clear();
  for (size_t i = 0; i < devices_.size(); ++i) waiting_.push_back(i);
  outstanding_ = devices_.size();
  // The timer counts from this poll's start, so the interval is measured between starts; with
  // interval 0 it is stopped and only this poll runs.
  timer_.start(intervalS_ > 0 ? intervalS_ * 1000 : 0);
  if (intervalS_ == 0) timer_.stop();
  // Slots outlive a poll; new ones are made only up to the smaller of inFlight_ and the device
  // count.
  while (slots_.size() < static_cast<size_t>(inFlight_) && slots_.size() < devices_.size()) {
    auto* s = new Slot;
    s->owner = this;
    s->session = apSnmpOpenSession(38, "rny0043");
    s->handle = s->session ? apSysDeviceInforOpen(s->session, 0) : 0;
    slots_.push_back(s);
  }
  startNext();
}

void Monitor::startNext() {
  for (Slot* s : slots_) {
    // A slot whose send fails stays idle, so this loop gives it the next waiting device at once.
    while (!s->busy && !waiting_.empty()) {
      const size_t i = waiting_.front();
      waiting_.pop_front();
      const auto& [address, p] = devices_[i];
      s->device = i;
      const QByteArray a = address.toLatin1(), read = p.readCommunity.toUtf8(), write = p.writeCommunity.toUtf8();
      apSnmpSetSession(s->session, p.port, read.constData(), write.constData(), p.timeoutMs, a.constData(), 1);
      apSnmpSetRetries(s->session, p.retries);
      apStyleModify(s->handle, kIdentityGroup, 0);
      s->busy = true;
      if (!s->handle || apSnmpSendGetRequest(s->handle, onIdentity, s, AP_MODE_ASYNC, 0) != 0) {
        s->busy = false;
        // A request that could not be sent counts as known but not answering, the same as a
        // timeout.
        round_.insert(address, DeviceState{true, false, {}, {}, -1, -1});
        if (threshold_ == 0 || !api_) apply(address, round_.value(address));
        if (--outstanding_ == 0) finishIdentity();
      }
    }
  }
}

void Monitor::identityDone(Slot* slot, int status) {
  slot->busy = false;
  const QString address = devices_[slot->device].first;
  DeviceState now;
  now.known = true;
  // Only status 0 counts as an answer; any other status is silence.
  now.answering = status == 0;
  if (now.answering) {
    // The record is large: one for all completions, cleared before each.
    static auto* info = new AP_DEVICE_INFO;
    std::memset(info, 0, sizeof *info);
    info->selector = 0;
    if (apSysDeviceGetInfor(slot->handle, info) == 0) {
      // strnlen stops at the array's end, so a field filling its array without a terminator is
      // still bounded.
      now.name = QString::fromUtf8(info->systemName, static_cast<qsizetype>(strnlen(info->systemName, sizeof info->systemName)));
      now.firmware = QString::fromUtf8(info->firmwareVersion,
                                       static_cast<qsizetype>(strnlen(info->firmwareVersion, sizeof info->firmwareVersion)));
      // Text that does not match gives -1, which apply skips when looking for restarts.
      now.upTimeS = parseUpTime(QString::fromLatin1(info->upTime, static_cast<qsizetype>(strnlen(info->upTime, sizeof info->upTime))));
    }
  }
  round_.insert(address, now);
  // Without client counts to add, a device's change is known now.
  if (threshold_ == 0 || !api_) apply(address, now);
  if (--outstanding_ == 0) {
    finishIdentity();
    return;
  }
  startNext();
}

void Monitor::finishIdentity() {
  if (threshold_ > 0 && api_) {
    // Client counts of the devices that answered, with the module's
    // traffic query (the module holds one set of parameters: the first
    // device's).
    QStringList live;
    for (const auto& d : devices_)
      if (round_.value(d.first).answering) live << d.first;
    if (!live.isEmpty()) {
      api_->pointAt(live.first(), devices_.front().second);
      for (const DeviceAnswer& a : queryDevices(*api_, "traffic", live, devices_.front().second.totalWaitMs()))
        if (a.answered) round_[a.address].clients = a.data["clients"].toString().toInt();
    }
  }
  if (threshold_ > 0 && api_)
    for (const auto& d : devices_) apply(d.first, round_.value(d.first));
  // Cleared before pollDone, so a setDevices deferred to that signal takes effect.
  polling_ = false;
  emit pollDone();
}

void Monitor::report(const QString& device, const QString& what, const QString& text) {
  emit changed({QDateTime::currentDateTime(), device, what, text});
}

void Monitor::apply(const QString& device, const DeviceState& now) {
  const DeviceState before = states_.value(device);
  DeviceState next = now;
  if (!now.answering) {
    // Silence keeps what the device said last, to compare with when it is back.
    next = before;
    next.known = true;
    next.answering = false;
  }
  states_.insert(device, next);
  // A device's first poll only sets the baseline.
  if (!before.known) return;
  if (before.answering && !now.answering) {
    report(device, "silent", "stopped answering");
    return;
  }
  if (!now.answering) return;
  if (!before.answering) report(device, "answering", "answers again");
  // A -1 on either side means not reported and skips the check.
  if (before.upTimeS >= 0 && now.upTimeS >= 0 && now.upTimeS < before.upTimeS)
    report(device, "restarted", QStringLiteral("restarted (up %1 s)").arg(now.upTimeS));
  if (!before.firmware.isEmpty() && now.firmware != before.firmware)
    report(device, "firmware", "firmware " + before.firmware + " -> " + now.firmware);
  if (!before.name.isEmpty() && now.name != before.name)
    report(device, "name", "name \"" + before.name + "\" -> \"" + now.name + "\"");
  // Only crossing counts: with threshold 10, going from 9 to 10 or from 10 to 9 is reported, going
  // from 12 to 11 is not.
  if (threshold_ > 0 && before.clients >= 0 && now.clients >= 0 &&
      (before.clients >= threshold_) != (now.clients >= threshold_))
    report(device, "clients",
           QStringLiteral("%1 clients (%2 before; threshold %3)").arg(now.clients).arg(before.clients).arg(threshold_));
}

}  // namespace kav::host
