// `orvane backup`, `orvane upgrade` and `orvane batch-upgrade`: commands
// that make devices store or fetch files on the host's FTP server.
#include <arpa/inet.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/cli_commands.h"
#include "host/cli_fleet.h"
#include "host/config_check.h"
#include "host/firmware_image.h"
#include "host/fleet_queries.h"
#include "host/ftp_job.h"
#include "host/ftp_server.h"
#include "host/host_settings.h"
#include "host/host_window.h"
#include "host/main_window.h"
#include "host/module_api.h"
#include "host/version_watch.h"

namespace kav::host {
namespace {

// One device's way through a backup or an upgrade.
struct DeviceJob {
  QString address;
  QString mask;
  size_t index = 0;
  int step = 0;  // the command running: 3, or 6, 7, 8
  bool done = false;
  bool ok = false;
  QString message;
};

struct Batch {
  ModuleApi* api = nullptr;
  std::vector<DeviceJob> jobs;
  std::unique_ptr<Fleet> fleet;
  QByteArray argument;  // backup: mask|folder/ ; upgrade: mask|image path, without the mask
  QString folder;       // backup: the job's folder (own server) and the operator's
  QString target;
  bool check = false;   // backup: the files arrive here and are checked

  void finish(DeviceJob* j, bool ok, const QString& message) {
    if (j->done) return;
    j->done = true;
    j->ok = ok;
    j->message = message;
    QTextStream(stderr) << j->address << ": " << (ok ? "done" : "failed") << (message.isEmpty() ? "" : ": ")
                        << message << "\n";
    if (fleet) fleet->done(j->index);
  }
};
Batch* gBatch = nullptr;

QString text(const char* s) { return s ? QString::fromLocal8Bit(s) : QString(); }

// The device reported its file stored: it must be there and unpack before
// the backup counts, and only then it takes the place of an older one.
void takeBackup(DeviceJob* j) {
  const QString name = j->address + ".dcf";
  const QString arrived = QDir(gBatch->folder).filePath(name);
  if (!QFileInfo(arrived).isFile()) {
    gBatch->finish(j, false, "the device reported the file stored, but no file arrived");
    return;
  }
  if (!isDeviceConfigFile(arrived)) {
    QFile::remove(arrived);
    gBatch->finish(j, false, "the file that arrived is not a device configuration file");
    return;
  }
  const QString kept = QDir(gBatch->target).filePath(name);
  if (::rename(QFile::encodeName(arrived).constData(), QFile::encodeName(kept).constData()) != 0) {
    gBatch->finish(j, false, "cannot keep the file as " + kept + ": " + QString::fromLocal8Bit(strerror(errno)));
    return;
  }
  gBatch->finish(j, true, QString());
}

void onBackup(intptr_t, CmdStatus* st, int32_t, NeighbourRow**, void* context) {
  if (!gBatch) return;
  auto* j = static_cast<DeviceJob*>(context);
  if (j->done) return;
  if (st->status != 0) {
    gBatch->finish(j, false, text(st->message));
    return;
  }
  if (gBatch->check)
    takeBackup(j);
  else
    gBatch->finish(j, true, QString());
}

void startUpgradeStep(DeviceJob* j);

void onUpgradeStep(CmdStatus* st, const char* result, void* context) {
  if (!gBatch) return;
  auto* j = static_cast<DeviceJob*>(context);
  if (j->done) return;
  if (st->status != 0) {
    gBatch->finish(j, false, QStringLiteral("step %1: %2").arg(j->step).arg(text(st->message).isEmpty() ? text(result) : text(st->message)));
    return;
  }
  static const char* const kDone[] = {"", "", "", "", "", "", "image fetched", "image written", "restarting"};
  QTextStream(stderr) << j->address << ": " << kDone[j->step] << "\n";
  if (j->step == 8) {
    gBatch->finish(j, true, "restarting with the new firmware");
    return;
  }
  j->step = j->step == 6 ? 7 : 8;
  startUpgradeStep(j);
}

void startUpgradeStep(DeviceJob* j) {
  const QByteArray argument = j->step == 6 ? j->mask.toLatin1() + "|" + gBatch->argument : QByteArray();
  const QByteArray address = j->address.toLatin1();
  gBatch->api->cmdApi(j->step, address.constData(), argument.constData(), j,
                      reinterpret_cast<void*>(&onUpgradeStep));
}

// Which devices answer (all at once), then the mask of each that does;
// silent devices end here with "no answer".
void prepare(Batch& batch, ModuleApi& api, const TransferOptions& o) {
  batch.api = &api;
  const std::vector<bool> answered = probeDevices(api, o.addresses, o.timeoutMs);
  batch.jobs.resize(static_cast<size_t>(o.addresses.size()));
  for (size_t i = 0; i < batch.jobs.size(); ++i) {
    DeviceJob& j = batch.jobs[i];
    j.address = o.addresses[static_cast<qsizetype>(i)];
    j.index = i;
    if (answered[i]) {
      j.mask = deviceMask(api, j.address.toLatin1());
    } else {
      j.done = true;
      j.message = noAnswerText(o.params);
      QTextStream(stderr) << j.address << ": failed: " << j.message << "\n";
    }
  }
}

// The devices that answered, with their masks, and the addresses of this
// computer they will be told to use.
QStringList listenAddressesOf(const Batch& batch) {
  std::vector<std::pair<QString, QString>> devices;
  for (const DeviceJob& j : batch.jobs)
    if (!j.done) devices.emplace_back(j.address, j.mask);
  return listenAddresses(devices);
}

// The server serves the job's folder and nothing else: a module that asks
// for another folder is told no.
void pinHomeFolder(HostMessageWindow& host, const QString& folder) {
  host.homeFolder = [folder] { return folder; };
  host.moveHomeFolder = [folder](const QString& dir) {
    if (QDir::cleanPath(dir) != QDir::cleanPath(folder))
      QTextStream(stderr) << "orvane: not serving " << dir << ": this job serves only its own folder\n";
    // The module reads the account next: whatever wrote it since (another
    // orvane), it is this run's again.
    QString why;
    if (!publishRunPassword(&why)) QTextStream(stderr) << "orvane: " << why << "\n";
  };
}

// Runs the devices still to do through the fleet; start(j) sends the first
// request and the callbacks finish the device.
void runJobs(Batch& batch, int limitMs, const std::function<void(DeviceJob*)>& start) {
  batch.fleet = std::make_unique<Fleet>(
      batch.jobs.size(), limitMs,
      [&](size_t i) {
        DeviceJob* j = &batch.jobs[i];
        if (j->done)
          batch.fleet->done(i);
        else
          start(j);
      },
      [&](size_t i) {
        DeviceJob* j = &batch.jobs[i];
        j->done = true;
        j->message = "no final answer in time";
        QTextStream(stderr) << j->address << ": failed: " << j->message << "\n";
      });
  gBatch = &batch;
  batch.fleet->run();
  gBatch = nullptr;
}

// A copy of the image in a private folder of its own: the devices can fetch
// it and nothing else, and nobody can change it under a running batch.
bool copyImage(const QFileInfo& image, QTemporaryDir& dir, QString* copy) {
  QTextStream err(stderr);
  if (!image.isFile()) {
    err << "orvane: no firmware image " << image.filePath() << "\n";
    return false;
  }
  if (!dir.isValid()) {
    err << "orvane: cannot make a folder for the image: " << dir.errorString() << "\n";
    return false;
  }
  *copy = dir.filePath(image.fileName());
  if (!QFile::copy(image.absoluteFilePath(), *copy)) {
    err << "orvane: cannot copy the image " << image.filePath() << " to " << *copy << "\n";
    return false;
  }
  return true;
}

int report(Batch& batch, bool json, const QString& what) {
  QTextStream out(stdout);
  QJsonArray list;
  bool all = true;
  for (const DeviceJob& j : batch.jobs) {
    all = all && j.ok;
    if (json) {
      list.append(QJsonObject{{"address", j.address}, {"ok", j.ok}, {"message", j.message}, {what, j.ok}});
    } else {
      out << j.address << ": " << (j.ok ? "OK" : "failed") << (j.message.isEmpty() ? "" : " (" + j.message + ")")
          << "\n";
    }
  }
  if (json) out << QJsonDocument(list).toJson(QJsonDocument::Indented);
  return all ? 0 : 1;
}

// The wireless MAC address of each device, for the final progress texts,
// from traffic queries waited for up to a deadline (a silent device answers
// nothing).  The queries live as long as the program, so an answer that
// comes after the deadline finds its context and nothing to write to.
struct MacQuery {
  QTableWidgetItem* cell = nullptr;
};
struct MacQueries {
  std::deque<MacQuery> queries;
  int outstanding = 0;
  QEventLoop* loop = nullptr;
};
MacQueries& macQueries() {
  static MacQueries all;
  return all;
}

void onMacTraffic(QueryStatus*, int32_t hasData, void** records, void* context) {
  auto* q = static_cast<MacQuery*>(context);
  if (q->cell && hasData == 1 && records && records[0])
    q->cell->setText(text(static_cast<const TrafficDigest*>(records[0])->wlanMac));
  MacQueries& all = macQueries();
  if (--all.outstanding == 0 && all.loop) all.loop->quit();
}

void fillMacAddresses(ModuleApi& api, QTableWidget& list, const std::vector<bool>& answered, int timeoutMs) {
  MacQueries& all = macQueries();
  const size_t first = all.queries.size();
  QEventLoop loop;
  all.loop = &loop;
  for (int r = 0; r < list.rowCount(); ++r) {
    if (!answered[static_cast<size_t>(r)]) continue;
    all.queries.push_back({list.item(r, MainWindow::kMac)});
    const QByteArray address = list.item(r, MainWindow::kAddress)->text().toLatin1();
    if (api.getTrafficInfor(address.constData(), onMacTraffic, nullptr, &all.queries.back()) == 0)
      ++all.outstanding;
  }
  QTimer::singleShot(timeoutMs + 2000, &loop, &QEventLoop::quit);
  if (all.outstanding > 0) loop.exec();
  all.loop = nullptr;
  all.outstanding = 0;
  for (size_t i = first; i < all.queries.size(); ++i) all.queries[i].cell = nullptr;
}

}  // namespace

bool backupDevices(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o,
                   std::vector<TransferResult>* results, QString* error) {
  if (!checkFtpSettings(error)) return false;
  const QString folder = QDir(o.folder).absolutePath();
  if (!QDir().mkpath(folder)) {
    *error = "cannot make the folder " + folder;
    return false;
  }
  Batch batch;
  batch.target = folder;
  prepare(batch, api, o);
  // With this computer's server the devices store into a private folder of
  // the job's own, where nothing else lies, and each file is checked before
  // it takes its place in the operator's folder.
  const bool own = ownFtpServer();
  std::optional<QTemporaryDir> jobDir;
  FtpServer server;
  // The host's own answers to the module's folder messages come back after
  // the job (the window serves other jobs with them).
  auto homeFolder = host.homeFolder;
  auto moveHomeFolder = host.moveHomeFolder;
  if (own) {
    jobDir.emplace(folder + "/.orvane-backup-XXXXXX");
    if (!jobDir->isValid()) {
      *error = "cannot make a folder in " + folder + ": " + jobDir->errorString();
      return false;
    }
    const QStringList listen = listenAddressesOf(batch);
    if (!listen.isEmpty() && !serveJob(server, jobDir->path(), FtpServer::Rights::Store, listen, error)) return false;
    pinHomeFolder(host, jobDir->path());
  }
  batch.folder = own ? jobDir->path() : folder;
  batch.check = own;
  const QByteArray folderArgument = (batch.folder + "/").toLocal8Bit();
  runJobs(batch, o.timeoutMs + 15000, [&](DeviceJob* j) {
    const QByteArray argument = j->mask.toLatin1() + "|" + folderArgument;
    const QByteArray address = j->address.toLatin1();
    api.cmdApi(3, address.constData(), argument.constData(), j, reinterpret_cast<void*>(&onBackup));
  });
  host.homeFolder = homeFolder;
  host.moveHomeFolder = moveHomeFolder;
  results->clear();
  for (const DeviceJob& j : batch.jobs) results->push_back({j.address, j.ok, j.message});
  return true;
}

int runBackup(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o) {
  std::vector<TransferResult> results;
  QString error;
  if (!backupDevices(api, host, o, &results, &error)) {
    QTextStream(stderr) << "orvane: " << error << "\n";
    return 2;
  }
  Batch batch;
  for (const TransferResult& r : results) batch.jobs.push_back({.address = r.address, .ok = r.ok, .message = r.message});
  return report(batch, o.json, "backedUp");
}

// The settings' FTP values as a job uses them; false after saying why.
static bool ftpSettingsUsable() {
  QString error;
  if (checkFtpSettings(&error)) return true;
  QTextStream(stderr) << "orvane: " << error << "\n";
  return false;
}

int runUpgrade(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o) {
  if (!ftpSettingsUsable()) return 2;
  QTemporaryDir jobDir;
  QString copy;
  if (!copyImage(QFileInfo(o.image), jobDir, &copy)) return 2;
  Batch batch;
  prepare(batch, api, o);
  FtpServer server;
  if (ownFtpServer()) {
    const QStringList listen = listenAddressesOf(batch);
    QString error;
    if (!listen.isEmpty() && !serveJob(server, jobDir.path(), FtpServer::Rights::Fetch, listen, &error)) {
      QTextStream(stderr) << "orvane: " << error << "\n";
      return 2;
    }
    pinHomeFolder(host, jobDir.path());
  }
  batch.argument = copy.toLocal8Bit();
  // Writing an image may take the device up to four minutes.
  runJobs(batch, 300000, [](DeviceJob* j) {
    j->step = 6;
    startUpgradeStep(j);
  });
  host.homeFolder = nullptr;
  host.moveHomeFolder = nullptr;
  return report(batch, o.json, "upgraded");
}

int runBatchUpgrade(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o) {
  if (!ftpSettingsUsable()) return 2;
  QTemporaryDir jobDir;
  QString copy;
  if (!copyImage(QFileInfo(o.image), jobDir, &copy)) return 2;
  const QString expected = firmwareImageVersion(o.image);
  // Silent devices are known after one time-out for all; the batch leaves
  // them out (their rows name no model) instead of waiting for each in turn.
  const std::vector<bool> answered = probeDevices(api, o.addresses, o.timeoutMs);
  std::vector<std::pair<QString, QString>> reached;
  QStringList live;
  // The device list as the host window has it, hidden: one selected row
  // per device, with its model, mask and MAC address when it answered.
  QTableWidget list(0, MainWindow::kColumns);
  ModuleCaps caps{};
  api.getModuleCaps(&caps);
  for (const QString& address : o.addresses) {
    const int row = list.rowCount();
    list.insertRow(row);
    for (int c = 0; c < MainWindow::kColumns; ++c) list.setItem(row, c, new QTableWidgetItem);
    list.item(row, MainWindow::kAddress)->setText(address);
    if (!answered[static_cast<size_t>(row)]) continue;
    live << address;
    list.item(row, MainWindow::kModel)->setText(QString::fromLatin1(caps.model));
    list.item(row, MainWindow::kNetmask)->setText(deviceMask(api, address.toLatin1()));
    reached.emplace_back(address, list.item(row, MainWindow::kNetmask)->text());
  }
  fillMacAddresses(api, list, answered, o.timeoutMs);
  // Without the image's version, "upgraded" means another version than before.
  QHash<QString, QString> before;
  if (expected.isEmpty())
    for (const DeviceAnswer& a : queryDevices(api, "fw-version", live, o.timeoutMs))
      if (a.answered) before.insert(a.address, a.data["version"].toString());
  FtpServer server;
  if (ownFtpServer()) {
    const QStringList listen = listenAddresses(reached);
    QString error;
    if (!listen.isEmpty() && !serveJob(server, jobDir.path(), FtpServer::Rights::Fetch, listen, &error)) {
      QTextStream(stderr) << "orvane: " << error << "\n";
      return 2;
    }
    pinHomeFolder(host, jobDir.path());
  }
  list.selectAll();

  QStringList texts;
  QTextStream out(stdout);
  auto progress = host.onProgressText;
  host.onProgressText = [&](const QString& t) {
    texts << t;
    if (!o.json) out << t << Qt::endl;
  };
  // Non-null: the devices fetch the image from this computer's server.
  const int hostServer = 0;
  const bool own = ownFtpServer();
  const QByteArray path = copy.toLocal8Bit();
  // The restart request waits the devices' own time-out, and the batch no
  // fixed time after it: the devices are waited for below, each until it
  // is back with its new firmware.
  const int rc = live.isEmpty() ? -1
                                : api.upgradeFirmware(own ? &hostServer : nullptr, &list, nullptr, path.constData(),
                                                      o.sendTimeoutMs, o.writeTimeoutMs, o.extraTimeMs, 0);
  host.onProgressText = progress;
  host.homeFolder = nullptr;
  host.moveHomeFolder = nullptr;
  server.stop();

  std::vector<VersionCheck> checks;
  for (int r = 0; r < list.rowCount(); ++r) {
    const QString step = list.item(r, MainWindow::kStep)->text(), done = list.item(r, MainWindow::kProgress)->text();
    if (done.isEmpty()) continue;
    const QString address = list.item(r, MainWindow::kAddress)->text();
    checks.push_back({address, o.params, done == "OK" || step == "Reset", before.value(address)});
  }
  VersionWatchOptions watch;
  watch.expected = expected;
  watch.restartLimitMs = o.resetTimeoutMs * 10;
  watch.stop = [] { return fleetsStopped(); };
  watch.onFinal = [](const VersionAnswer& a) {
    QTextStream(stderr) << a.address << ": " << (a.answered ? "runs " + a.version : QString("no answer")) << "\n";
  };
  QHash<QString, VersionAnswer> reported;
  for (const VersionAnswer& a : watchVersions(api, checks, watch)) reported.insert(a.address, a);

  static const char* const kKeys[] = {"address", "model", "mac", "netmask", "fwVersion", "name", "step", "progress"};
  bool all = rc == 0;
  QJsonArray rows;
  for (int r = 0; r < list.rowCount(); ++r) {
    QJsonObject row;
    for (int c = 0; c < MainWindow::kColumns; ++c) row[kKeys[c]] = list.item(r, c)->text();
    const QString address = row["address"].toString();
    const VersionAnswer a = reported.value(address);
    // The firmware as the device reports it, not the batch's word for it.
    if (a.answered) row["fwVersion"] = a.version;
    const bool upgraded = upgradedTo(a, expected, before.value(address));
    row["upgraded"] = upgraded;
    all = all && upgraded;
    QString reason;
    if (!answered[static_cast<size_t>(r)])
      reason = "not upgraded: " + noAnswerText(o.params);
    else if (!upgraded)
      reason = a.answered ? "the device runs " + a.version : "no answer after the batch: " + noAnswerText(o.params);
    if (!reason.isEmpty()) row["reason"] = reason;
    rows.append(row);
    if (!o.json) {
      if (!answered[static_cast<size_t>(r)]) {
        out << address << ": " << reason << "\n";
        continue;
      }
      out << address << ": " << row["progress"].toString() << " (step \"" << row["step"].toString() << "\", firmware "
          << row["fwVersion"].toString() << ", MAC " << row["mac"].toString() << ", netmask "
          << row["netmask"].toString() << ")" << (upgraded || reason.isEmpty() ? QString() : ": " + reason) << "\n";
    }
  }
  if (o.json)
    out << QJsonDocument(QJsonObject{{"result", rc}, {"rows", rows}, {"messages", QJsonArray::fromStringList(texts)}})
               .toJson(QJsonDocument::Indented);
  out.flush();
  return all ? 0 : 1;
}

}  // namespace kav::host
