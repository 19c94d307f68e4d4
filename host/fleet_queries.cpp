// The per-device queries and system commands of the host, shared by its
// command line and its window: each device's answer is copied out of the
// module's callback, the fleet sends the requests together and every device
// ends by its own answer or its own deadline.
#include "host/fleet_queries.h"

#include <arpa/inet.h>
#include <dlfcn.h>

#include <QJsonArray>
#include <deque>

#include "host/cli_fleet.h"
#include "host/module_api.h"

namespace kav::host {
namespace {

// What one device answered; texts are copied out of the callbacks.
struct Pending : DeviceAnswer {
  size_t index = 0;
  bool done = false;
};

// The devices of one command; the fleet sends their requests a thousand at
// a time and waits for each answer up to the device's own deadline.
struct Run {
  std::deque<Pending> devices;  // stable addresses: contexts point here
  Fleet* fleet = nullptr;
  std::function<void(size_t, const DeviceAnswer&)> onDone;

  void finish(Pending* a, bool answered) {
    if (a->done) return;
    a->done = true;
    a->answered = answered;
    if (onDone) onDone(a->index, *a);
    fleet->done(a->index);
  }
};
// Null outside a run: an answer that comes after its device's deadline, or
// after the run, finds nothing to write to.
Run* gRun = nullptr;

QString text(const char* s) { return s ? QString::fromLocal8Bit(s) : QString(); }

// The client information library's count of the answers it has taken, if
// the module brought the library in (it is one of the module's own
// libraries, so it is looked up among those already loaded).
using ClientProgress = uint32_t (*)();
ClientProgress clientProgress() {
  void* library = dlopen("libKAV7420PlugClientInfo.so", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return nullptr;
  auto progress = reinterpret_cast<ClientProgress>(dlsym(library, "KAV7420PlugClientInfoProgress"));
  dlclose(library);  // still loaded: the module holds it
  return progress;
}
QJsonValue textOrNull(const char* s) { return s ? QJsonValue(text(s)) : QJsonValue(QJsonValue::Null); }

void onBasicConfig(QueryStatus* st, int32_t hasData, void** records, void* context) {
  if (!gRun || static_cast<Pending*>(context)->done) return;
  auto* a = static_cast<Pending*>(context);
  if (hasData == 1 && records && records[0]) {
    const auto* b = static_cast<const BasicConfig*>(records[0]);
    a->data = QJsonObject{{"name", text(st->tag)},
                          {"band", b->band},
                          {"bandText", textOrNull(b->bandText)},
                          {"authentication", b->authentication},
                          {"authenticationText", textOrNull(b->authenticationText)},
                          {"opMode", b->opMode},
                          {"opModeText", textOrNull(b->opModeText)},
                          {"ssid", text(b->ssid)},
                          {"channel", text(b->channel)},
                          {"full", textOrNull(b->full)},
                          {"fullFlag", b->fullFlag}};
    gRun->finish(a, true);
  } else {
    a->data = QJsonObject{{"tag", text(st ? st->tag : nullptr)}};
    gRun->finish(a, false);
  }
}

void onTraffic(QueryStatus* st, int32_t hasData, void** records, void* context) {
  if (!gRun || static_cast<Pending*>(context)->done) return;
  auto* a = static_cast<Pending*>(context);
  if (hasData != 1 || !records || !records[0]) return;
  const auto* t = static_cast<const TrafficDigest*>(records[0]);
  (void)st;  // its text is the digest's address again
  a->data = QJsonObject{{"band", text(t->bandText)}, {"ipAddress", text(t->address)}, {"wlanMac", text(t->wlanMac)},
                        {"clients", text(t->clients)}, {"txPackets", text(t->txPackets)},
                        {"rxPackets", text(t->rxPackets)}};
  gRun->finish(a, true);
}

void onClients(ClientResult* result, int32_t count, ClientRow** rows, void* context) {
  if (!gRun || static_cast<Pending*>(context)->done) return;
  auto* a = static_cast<Pending*>(context);
  QJsonArray list;
  for (int32_t i = 0; i < count && rows; ++i) {
    const ClientRow* r = rows[i];
    list.append(QJsonObject{{"band", text(r->band)}, {"mac", text(r->mac)},
                            {"authentication", text(r->authentication)}, {"rssi", r->rssi},
                            {"powerSave", text(r->powerSave)}, {"ssidIndex", text(r->ssidIndex)}});
  }
  a->data = QJsonObject{{"status", result->status}, {"message", text(result->message)}, {"clients", list}};
  gRun->finish(a, result->status == 0);
}

void onNeighbours(intptr_t, CmdStatus* st, int32_t count, NeighbourRow** rows, void* context) {
  if (!gRun || static_cast<Pending*>(context)->done) return;
  auto* a = static_cast<Pending*>(context);
  static const char* const kKeys[] = {"class", "channel", "bssid", "support", "band", "ssid", "signal"};
  QJsonArray list;
  for (int32_t i = 0; i < count && rows; ++i) {
    QJsonObject o;
    for (int k = 0; k < 7; ++k) o[kKeys[k]] = text(rows[i]->text[k]);
    list.append(o);
  }
  a->data = QJsonObject{{"message", text(st->message)}, {"neighbours", list}};
  // Command 0 reports no failure flag: a failed refresh comes with no rows
  // and the library's error text.
  gRun->finish(a, count > 0 || QString(text(st->message)).contains("successfully"));
}

void onFirmwareVersion(CmdStatus* st, const char* version, void* context) {
  if (!gRun || static_cast<Pending*>(context)->done) return;
  auto* a = static_cast<Pending*>(context);
  a->data = QJsonObject{{"version", text(version)}, {"message", textOrNull(st->message)}};
  gRun->finish(a, st->status == 0);
}

}  // namespace

std::vector<DeviceAnswer> queryDevices(ModuleApi& api, const QString& command, const QStringList& addresses,
                                       int timeoutMs, const std::function<void(size_t)>& onStart,
                                       const std::function<void(size_t, const DeviceAnswer&)>& onDone) {
  Run run;
  for (const QString& addr : addresses) {
    Pending p;
    p.address = addr;
    p.index = run.devices.size();
    run.devices.push_back(p);
  }
  const QString& cmd = command;
  auto start = [&](size_t i) {
    if (onStart) onStart(i);
    Pending& a = run.devices[i];
    QByteArray addr = a.address.toLatin1();
    if (cmd == "system-info") {
      uint32_t mask = 0;
      api.getSystemInfo(addr.constData(), nullptr, nullptr, &mask);
      in_addr in{};
      in.s_addr = mask;
      a.data = QJsonObject{{"netmask", QString::fromLatin1(inet_ntoa(in))}, {"value", static_cast<qint64>(mask)}};
      run.finish(&a, mask != 0xFFFFFFFFu);
    } else if (cmd == "basic-config") {
      if (api.getBasicConfigInfor(addr.constData(), onBasicConfig, addr.constData(), &a) != 0) run.finish(&a, false);
    } else if (cmd == "traffic") {
      if (api.getTrafficInfor(addr.constData(), onTraffic, nullptr, &a) != 0) run.finish(&a, false);
    } else if (cmd == "clients") {
      api.getClinetInfor(addr.constData(), onClients, nullptr, &a);
    } else if (cmd == "neighbours") {
      api.cmdApi(0, addr.constData(), "", &a, reinterpret_cast<void*>(&onNeighbours));
    } else if (cmd == "fw-version") {
      api.cmdApi(5, addr.constData(), "", &a, reinterpret_cast<void*>(&onFirmwareVersion));
    } else {
      int code = cmd == "restart" ? 1 : cmd == "factory-reset" ? 2 : 3;
      api.systemCmd(addr.constData(), code);
      a.data = QJsonObject{{"sent", cmd}};
      run.finish(&a, true);
    }
  };
  // The traffic query gives no answer at all when a device is silent, so
  // each device's wait ends on a deadline; client walks get longer.
  int deadline = timeoutMs + 2000;
  if (cmd == "clients" || cmd == "neighbours") deadline = timeoutMs * 3 + 10000;
  Fleet fleet(run.devices.size(), deadline, start, [&](size_t i) {
    run.devices[i].done = true;
    if (onDone) onDone(i, run.devices[i]);
  });
  // Client walks report their steps: a long table on a slow device takes
  // as long as it makes progress.
  if (ClientProgress progress = clientProgress()) fleet.setProgress(progress);
  run.fleet = &fleet;
  run.onDone = onDone;
  gRun = &run;
  fleet.run();
  gRun = nullptr;

  std::vector<DeviceAnswer> out;
  out.reserve(run.devices.size());
  for (const Pending& p : run.devices) out.push_back(p);
  return out;
}

}  // namespace kav::host

namespace kav::host {

QString failureText(const DeviceAnswer& a, const SnmpParams& p) {
  // A silent device's basic-configuration answer carries only the host's
  // own tag back: nothing to tell beyond the silence.
  const QString why = a.data.value("message").toString();
  return meansNoAnswer(why) ? noAnswerText(p) : why;
}

}  // namespace kav::host
