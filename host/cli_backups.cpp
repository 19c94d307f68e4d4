// The command line's versioned backups: backup (without --to), backups,
// diff and restore.
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <functional>

#include "device/addresses.h"
#include "host/backups.h"
#include "host/cli_commands.h"
#include "host/cli_fleet.h"
#include "host/module_api.h"

namespace kav::host {
namespace {

// The longest a device that has taken a restored file is waited for to
// restart (it reports the file taken first, then goes away).
constexpr qint64 kRestartLimitMs = 10000;

// The store is shared, so nothing is closed here. A notice from opening goes to standard error
// even when the store is usable; null means it is not open.
Store* openStore() {
  QString notice;
  Store& store = fleetStore(&notice);
  if (!notice.isEmpty()) QTextStream(stderr) << "orvane: " << notice << "\n";
  return store.isOpen() ? &store : nullptr;
}

// The time is written in ISO 8601 form.
QJsonObject toJson(const BackupRecord& b) {
  return QJsonObject{{"device", b.device},   {"version", b.version},      {"time", b.time.toString(Qt::ISODate)},
                     {"file", b.file},       {"unchanged", b.unchanged},  {"sha256", b.sha256}};
}

// An unchanged version names no file, e.g. "version V: unchanged".
QString describe(const BackupRecord& b) {
  return b.unchanged ? "version " + b.version + ": unchanged" : "version " + b.version + ": " + b.file;
}

}  // namespace

// Each successful transfer is handed to keepBackup, which files it as a version. A device whose
// transfer failed keeps backupDevices' message. A device whose file keepBackup refuses gets
// keepBackup's reason instead. The results follow backupDevices' order.
bool takeVersionedBackups(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o,
                          std::vector<VersionedBackup>* results, QString* error) {
  Store* store = openStore();
  if (!store) {
    *error = "the fleet store cannot be used";
    return false;
  }
  const QString folder = backupFolder(*store);
  // The devices' files arrive beside the versions, then take their places.
  if (!QDir().mkpath(folder)) {
    *error = "cannot make the folder " + folder;
    return false;
  }
  // XXXXXX becomes a unique suffix, so simultaneous runs get separate folders. The folder and
  // whatever is left in it are removed when incoming goes out of scope.
  QTemporaryDir incoming(folder + "/.incoming-XXXXXX");
  if (!incoming.isValid()) {
    *error = "cannot make a folder in " + folder;
    return false;
  }
  // The job works on a copy, so only the folder differs from the caller's options.
  TransferOptions t = o;
  t.folder = incoming.path();
  std::vector<TransferResult> taken;
  if (!backupDevices(api, host, t, &taken, error)) return false;
  results->clear();
  // All devices of one run share this time.
  const QDateTime now = QDateTime::currentDateTime();
  for (const TransferResult& r : taken) {
    VersionedBackup v{r.address, r.ok, r.message, {}};
    if (r.ok) {
      QString why;
      // backupDevices names each file <address>.dcf in the given folder.
      v.ok = keepBackup(*store, folder, r.address, incoming.filePath(r.address + ".dcf"), now, &v.record, &why);
      if (!v.ok) v.message = why;
    }
    results->push_back(v);
  }
  return true;
}

// Exits with 2 when the job cannot start, 1 when any device failed, and 0 otherwise. An empty
// address list also gives 0. Every device gets a history line; in JSON, a failed device carries
// only device, ok and message.
int runVersionedBackup(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o) {
  std::vector<VersionedBackup> results;
  QString error;
  if (!takeVersionedBackups(api, host, o, &results, &error)) {
    QTextStream(stderr) << "orvane: " << error << "\n";
    return 2;
  }
  QTextStream out(stdout);
  QJsonArray json;
  bool all = true;
  for (const VersionedBackup& v : results) {
    all = all && v.ok;
    recordHistory(v.address, "Backup", v.ok, v.ok ? describe(v.record) : v.message);
    if (o.json) {
      QJsonObject obj = v.ok ? toJson(v.record) : QJsonObject{{"device", v.address}};
      obj["ok"] = v.ok;
      if (!v.ok) obj["message"] = v.message;
      json.append(obj);
    } else {
      out << v.address << ": " << (v.ok ? describe(v.record) : "failed (" + v.message + ")") << "\n";
    }
  }
  if (o.json) out << QJsonDocument(json).toJson(QJsonDocument::Indented);
  return all ? 0 : 1;
}

int runBackups(const QStringList& operands, bool json) {
  QTextStream out(stdout), err(stderr);
  // The address must parse as IPv4. Exit 2 is for usage errors, 1 when the store cannot be used,
  // and 0 even when nothing is kept; with json, nothing kept prints an empty array.
  if (operands.size() != 1 || !device::parseIpv4(operands[0].toStdString())) {
    err << "orvane: backups takes one device address\n";
    return 2;
  }
  Store* store = openStore();
  if (!store) return 1;
  const std::vector<BackupRecord> all = store->backups(operands[0]);
  if (json) {
    QJsonArray list;
    for (const BackupRecord& b : all) list.append(toJson(b));
    out << QJsonDocument(list).toJson(QJsonDocument::Indented);
    return 0;
  }
  if (all.empty()) out << "no backup of " << operands[0] << " is kept\n";
  for (const BackupRecord& b : all)
    out << b.version << "  " << b.time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss") << "  "
        << (b.unchanged ? QStringLiteral("unchanged") : b.file) << "\n";
  return 0;
}

// With only an address, the last two records in the store's order are compared. With one version,
// B is looked up with an empty version. Exit 2 is for usage or lookup errors, and 1 when the store
// or the comparison fails.
int runDiff(const QStringList& operands, bool reveal, bool json) {
  QTextStream out(stdout), err(stderr);
  if (operands.isEmpty() || operands.size() > 3 || !device::parseIpv4(operands[0].toStdString())) {
    err << "orvane: diff takes one device address and at most two versions\n";
    return 2;
  }
  Store* store = openStore();
  if (!store) return 1;
  const QString device = operands[0];
  const std::vector<BackupRecord> all = store->backups(device);
  BackupRecord a, b;
  QString error;
  if (operands.size() == 1) {
    if (all.size() < 2) {
      err << "orvane: " << device << " has " << all.size() << " backup(s) kept; a diff needs two\n";
      return 2;
    }
    a = all[all.size() - 2];
    b = all.back();
  } else if (!findBackup(*store, device, operands[1], &a, &error) ||
             !findBackup(*store, device, operands.size() == 3 ? operands[2] : QString(), &b, &error)) {
    err << "orvane: " << error << "\n";
    return 2;
  }
  std::vector<SettingChange> changes;
  if (!diffBackups(a, b, reveal, &changes, &error)) {
    err << "orvane: " << error << "\n";
    return 1;
  }
  if (json) {
    QJsonArray list;
    for (const SettingChange& c : changes)
      list.append(QJsonObject{{"path", c.path},
                              {"old", c.hasBefore ? QJsonValue(c.before) : QJsonValue()},
                              {"new", c.hasAfter ? QJsonValue(c.after) : QJsonValue()}});
    out << QJsonDocument(QJsonObject{{"device", device}, {"from", a.version}, {"to", b.version}, {"changes", list}})
               .toJson(QJsonDocument::Indented);
    return 0;
  }
  out << device << ": " << a.version << " -> " << b.version << ": " << changes.size() << " setting(s) differ\n";
  for (const SettingChange& c : changes)
    out << "  " << c.path << ": " << (c.hasBefore ? "\"" + c.before + "\"" : QStringLiteral("(none)")) << " -> "
        << (c.hasAfter ? "\"" + c.after + "\"" : QStringLiteral("(none)")) << "\n";
  return 0;
}

// Each exit goes through finish, so every outcome lands in *text and in the history. The order is:
// find the version, check the file, probe the device, send, wait for it to leave and return, back
// it up again, then compare.
bool restoreVersion(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o, const QString& device,
                    const QString& version, QString* text, const std::function<void(const QString&)>& progress) {
  auto finish = [&](bool ok, const QString& t) {
    *text = t;
    recordHistory(device, "Restore", ok, t);
    return ok;
  };
  Store* store = openStore();
  if (!store) return finish(false, "the fleet store cannot be used");
  BackupRecord b;
  QString error;
  if (!findBackup(*store, device, version, &b, &error)) return finish(false, error);
  // Value-initialised, so the model is empty if getModuleCaps fills nothing.
  ModuleCaps caps{};
  api.getModuleCaps(&caps);
  // Nothing is sent for a file that is damaged or another model's.
  if (const QString problem = restoreProblem(b, QString::fromLatin1(caps.model)); !problem.isEmpty())
    return finish(false, "restore refused: " + problem);
  const int waitMs = o.params.totalWaitMs();
  // Probing first means a silent device fails with the hint about parameters rather than a send
  // error.
  if (!probeDevices(api, {device}, waitMs)[0]) return finish(false, noAnswerText(o.params));
  if (!sendBackup(b, device, deviceMask(api, device.toLatin1()), o.params, &error)) return finish(false, error);
  if (progress) progress("version " + b.version + " sent; the device restarts with it");
  // The device restarts a moment after it has reported the file taken: it
  // is asked until it stops answering (a backup taken before would be cut
  // short by the restart, or hold what the device ran before), then until
  // it answers again, then backed up, and that backup must hold the
  // version's settings.  A device that restarts too quickly to be seen
  // away is waited for kRestartLimitMs.
  QElapsedTimer sinceSent;
  sinceSent.start();
  while (sinceSent.elapsed() < kRestartLimitMs && !fleetsStopped() && probeDevices(api, {device}, waitMs)[0])
    QThread::msleep(200);
  bool back = false;
  // This allows up to 60 probes, each followed by 500 ms of sleep while the device stays silent.
  for (int i = 0; i < 60 && !back && !fleetsStopped(); ++i) {
    back = probeDevices(api, {device}, waitMs)[0];
    if (!back) QThread::msleep(500);
  }
  if (!back) return finish(false, "sent version " + b.version + ", but the device did not answer afterwards");
  // The check backs up only this device, so check[0] is its result.
  TransferOptions again = o;
  again.addresses = {device};
  std::vector<VersionedBackup> check;
  // check stays empty when the job could not start, and error then holds the reason.
  if (!takeVersionedBackups(api, host, again, &check, &error) || !check[0].ok)
    return finish(false, "sent version " + b.version + ", but the check's backup failed: " +
                             (check.empty() ? error : check[0].message));
  std::vector<SettingChange> changes;
  // Secrets are compared hidden. Any difference fails the restore. An empty path list with a
  // failure means diffBackups itself failed, so its error is shown.
  if (!diffBackups(b, check[0].record, false, &changes, &error) || !changes.empty()) {
    QStringList paths;
    for (const SettingChange& c : changes) paths << c.path;
    return finish(false, "sent version " + b.version + ", but the device holds other settings: " +
                             (paths.isEmpty() ? error : paths.join(", ")));
  }
  return finish(true, "version " + b.version + " restored and verified (" + describe(check[0].record) + ")");
}

// Exits with 2 for bad operands or no kept backup, checked before any device is contacted;
// otherwise 0 or 1 follows restoreVersion. Progress lines are flushed so they appear during the
// waits.
int runRestore(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o, const QStringList& operands) {
  QTextStream out(stdout), err(stderr);
  if (operands.size() != 2 || !device::parseIpv4(operands[0].toStdString())) {
    err << "orvane: restore takes one device address and a version (orvane backups ADDRESS lists them)\n";
    return 2;
  }
  const QString device = operands[0];
  if (Store* store = openStore(); !store || store->backups(device).empty()) {
    err << "orvane: no backup of " << device << " is kept\n";
    return 2;
  }
  QString text;
  const bool ok = restoreVersion(api, host, o, device, operands[1], &text, [&](const QString& t) {
    out << device << ": " << t << "\n";
    out.flush();
  });
  (ok ? out : err) << (ok ? "" : "orvane: ") << device << ": " << text << "\n";
  return ok ? 0 : 1;
}

}  // namespace kav::host
