// `orvane apply-template`: a configuration template applied to devices by
// the module's command 9, with a preview that writes nothing (--dry-run), a
// check of what the devices really hold afterwards (--verify), and a way
// back for devices whose job or check failed (--rollback).
//
// The run works in phases over the whole fleet, each phase running its
// devices side by side: backups (for the preview, the check and the way
// back), the application itself, then the check, then the way back.  Every
// file of the run lives in one private folder: "templates/" holds the
// template as the application reads it, "Temp/" (beside it, where the
// module's job puts its files under names no other device can guess) is
// what the FTP server serves while the jobs run, "incoming/" what it serves
// for backups (for storing only: no device reads another's), "backups/"
// keeps each configuration file once it has arrived.
#include <sys/statfs.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <memory>
#include <optional>

#include "host/cli_commands.h"
#include "host/cli_fleet.h"
#include "host/config_check.h"
#include "host/ftp_job.h"
#include "host/ftp_server.h"
#include "host/host_window.h"
#include "host/job_files.h"
#include "host/module_api.h"
#include "KAV7420apHelp.h"
#include "template/config_diff.h"
#include "template/config_file.h"
#include "template/device_channels.h"
#include "template/template_engine.h"
#include "template/template_extractor.h"
#include "template/template_sections.h"
#include "template/template_values.h"

namespace kav::host {
namespace {

constexpr const char* kNoValidSetting = "No valid setting in template, the program will skip Multi-config setting.";
// A job is several transfers of the device's own, each bounded by the
// module; this only guards against an answer that never comes.
constexpr int kJobLimitMs = 180000;
// How long a device may take to come back after the restart of a job.
constexpr int kBackLimitMs = 90000;
// Devices at once unless the operator says otherwise: a whole /24 of them
// in one wave, since each wave pays the FTP server's wait at the end of
// every upload once; the module sizes each transfer's wait to the jobs
// running, so a fleet of a thousand still shares the server in time.
constexpr int kDefaultParallel = 256;

struct Device {
  QString address;
  QString mask;
  // The latest configuration file taken from the device and its XML (before
  // the job until the check reads the device again), or why none came.
  QString backupFile;
  std::string configXml;
  QString readError;
  // The configuration as it was before the job, for the way back.
  std::string beforeXml;
  // The device's own channel lists, read as the job reads them.
  tmpl::ChannelLists channels;
  AP_HANDLE session = 0, wireless = 0;
  // What the template changes on this device (from the preview).
  std::vector<tmpl::ConfigChange> expected;
  QStringList previewMessages;
  QString rollbackTemplate;
  // Outcome.
  bool answered = true;
  bool applied = false;  // the job ran on the device
  bool over = false;     // and reported "OVER"
  QString failure;       // why the device was left out, or why its job failed
  // What the device holds after the job, whatever it reported (--verify,
  // --rollback): every new value, or still every old one.
  bool checked = false;
  bool holdsNew = false;
  bool unchanged = false;
  QStringList differences;
  bool rolledBack = false;
  bool rollbackHeld = false;
  QString rollbackFailure;
};

QString text(const char* s) { return s ? QString::fromLocal8Bit(s) : QString(); }

// Room a run keeps for each device's files (its configuration as taken,
// unpacked, changed and packed, the backups of a check): far more than a
// device's configuration takes.
constexpr qint64 kRoomPerDevice = qint64{1} << 20;

// Where a run makes its private folder.  A fleet's jobs write and remove
// thousands of small files there, and those files hold the devices'
// secrets: a folder in memory (the session's runtime folder, else the
// shared memory one) serves both better than a disk, when it has room for
// the run.  TMPDIR, when set, decides instead.
QString runParentFolder(size_t devices) {
  if (!qEnvironmentVariableIsEmpty("TMPDIR")) return QDir::tempPath();
  constexpr long kTmpfsMagic = 0x01021994;
  const qint64 wanted = kRoomPerDevice * static_cast<qint64>(std::max<size_t>(devices, 1));
  for (const QString& dir : {qEnvironmentVariable("XDG_RUNTIME_DIR"), QStringLiteral("/dev/shm")}) {
    struct statfs fs {};
    if (dir.isEmpty() || statfs(QFile::encodeName(dir).constData(), &fs) != 0 || fs.f_type != kTmpfsMagic) continue;
    if (access(QFile::encodeName(dir).constData(), W_OK | X_OK) != 0) continue;
    if (static_cast<qint64>(fs.f_bavail) * static_cast<qint64>(fs.f_bsize) >= wanted) return dir;
  }
  return QDir::tempPath();
}

// Texts from templates and devices as the terminal or the window shows
// them: no control sequences, no endless values.
QString shown(std::string_view s, size_t maxBytes = 200) {
  return QString::fromStdString(tmpl::Printable(s, maxBytes));
}
QString shown(const QString& s, size_t maxBytes = 400) { return shown(s.toStdString(), maxBytes); }

// "FAIL|fields" and, for most failures, "|" and the reason; without one,
// the job's last progress text says where it stopped ("Upgrade file
// fail.").
QString jobFailure(const QString& resultText, const QString& message, const QString& lastProgress) {
  const QStringList parts = resultText.split('|');
  return parts.size() > 6          ? parts.mid(6).join('|')
         : !message.isEmpty()      ? message
         : !lastProgress.isEmpty() ? lastProgress
                                   : QString("the job failed");
}

std::optional<std::string> readWhole(const QString& path) {
  std::ifstream in(QFile::encodeName(path).constData(), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeWhole(const QString& path, const std::string& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         f.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

// One phase: a command per device, side by side, each ending by its
// callback or the phase's limit.  The callbacks find their phase through
// the slot they were given; a late one finds the phase gone and only frees
// what it was handed.
class Phase;
struct Slot {
  Phase* phase;
  size_t index;
};
Phase* gPhase = nullptr;

class Phase {
 public:
  using Start = std::function<void(size_t, Slot*)>;
  Phase(size_t count, int limitMs, int parallel, Start start, std::function<void(size_t)> expire)
      : fleet_(count, limitMs, [this](size_t i) { start_(i, slot(i)); }, std::move(expire)), start_(std::move(start)) {
    if (parallel > 0) fleet_.setInFlight(parallel);
  }
  void run() {
    gPhase = this;
    fleet_.run();
    gPhase = nullptr;
  }
  void done(size_t i) { fleet_.done(i); }
  bool live(const Slot* s) const { return gPhase == this && !fleet_.isDone(s->index); }

 private:
  Slot* slot(size_t i) {
    slots_.push_back(Slot{this, i});
    return &slots_.back();
  }
  Fleet fleet_;
  Start start_;
  std::deque<Slot> slots_;
};

class TemplateRun {
 public:
  TemplateRun(ModuleApi& api, HostMessageWindow& host, const TemplateOptions& o, std::vector<TemplateResult>* results)
      : api_(api), host_(host), o_(o), results_(results) {}
  int run();

 private:
  bool prepareFolder();
  // Serves folder with rights for a phase, in place of what was served;
  // false, with *error, when the server cannot start.
  bool serve(const QString& folder, FtpServer::Rights rights, QString* error);
  int parallel() const { return o_.parallel > 0 ? o_.parallel : kDefaultParallel; }
  void backupAll(std::vector<Device*> devices, const QString& tag);
  void readChannelLists(std::vector<Device*> devices);
  void preview(Device& d);
  // After the job: what the device holds against what the preview expects.
  void judge(Device& d);
  // After the way back: what differs from the configuration before the job.
  QStringList restoredDifferences(const Device& d);
  bool succeeded(const Device& d) const;
  void applyAll(std::vector<Device*> devices, bool rollback);
  void waitUntilBack(const std::vector<Device*>& devices);
  // Paths whose value is not the one wanted: after a job, the template's
  // new values; after a way back, the old ones.
  QStringList differences(const Device& d, bool wantBefore);
  int report();
  // A run that cannot start: the error for every device (exit status 2).
  int refuse(const QString& error);
  void progressLine(const QString& phase, size_t done, size_t total);

  static void onBackup(intptr_t, CmdStatus* st, int32_t, NeighbourRow**, void* context);
  static int onChannels(intptr_t, int status, const char* message, void* context, const char*);
  static void onJob(CmdStatus* st, const char* result, void* context);

  ModuleApi& api_;
  HostMessageWindow& host_;
  const TemplateOptions& o_;
  std::vector<TemplateResult>* results_;
  QTemporaryDir root_{runParentFolder(o_.addresses.size()) + "/orvane-apply-XXXXXX"};
  QString templatePath_;
  QString tempFolder_;
  QString incomingFolder_;
  FtpServer server_;
  QStringList listen_;
  QString served_;
  std::vector<Device> devices_;
  // Each device's latest progress text, without its "Device(...), " start.
  std::map<QString, QString> lastProgress_;
  // Per phase: what the callbacks fill.
  std::vector<Device*> phaseDevices_;
  QString backupTag_;
  bool rollbackPhase_ = false;
  size_t phaseDone_ = 0;
  // Removes the files of jobs that have reported while the others run.
  std::unique_ptr<JobFileSweeper> sweeper_;
  static TemplateRun* current_;
};
TemplateRun* TemplateRun::current_ = nullptr;

bool TemplateRun::prepareFolder() {
  QTextStream err(stderr);
  if (!root_.isValid()) {
    err << "orvane: cannot make a folder for the run: " << root_.errorString() << "\n";
    return false;
  }
  QDir root(root_.path());
  for (const char* sub : {"templates", "Temp", "incoming", "backups", "rollback"})
    if (!root.mkpath(sub)) {
      err << "orvane: cannot make " << root.filePath(sub) << "\n";
      return false;
    }
  tempFolder_ = root.filePath("Temp");
  incomingFolder_ = root.filePath("incoming");
  templatePath_ = root.filePath("templates/apply.tpl");
  return true;
}

void TemplateRun::progressLine(const QString& phase, size_t done, size_t total) {
  if (!isatty(STDERR_FILENO)) return;
  QTextStream(stderr) << "\r\033[K" << phase << ": " << done << "/" << total << (done == total ? "\n" : "");
}

void TemplateRun::onBackup(intptr_t, CmdStatus* st, int32_t, NeighbourRow**, void* context) {
  auto* slot = static_cast<Slot*>(context);
  TemplateRun* run = current_;
  if (!run || !slot->phase->live(slot)) return;
  Device& d = *run->phaseDevices_[slot->index];
  if (st->status != 0) {
    d.readError = "backup failed: " + shown(text(st->message));
  } else {
    // The file must have arrived and unpack; then it leaves the served
    // folder, so that the next backup of the device is a new file again.
    const QString arrived = QDir(run->incomingFolder_).filePath(d.address + ".dcf");
    const QString kept = QDir(run->root_.path()).filePath("backups/" + d.address + "." + run->backupTag_ + ".dcf");
    const QString xml = kept.chopped(4) + ".xml";
    if (!QFileInfo(arrived).isFile() || !isDeviceConfigFile(arrived)) {
      d.readError = "backup failed: no configuration file arrived";
    } else if (!QFile::rename(arrived, kept) ||
               !tmpl::UnpackConfigFile(QFile::encodeName(kept).toStdString(), QFile::encodeName(xml).toStdString())) {
      d.readError = "backup failed: the file does not unpack";
    } else {
      d.backupFile = kept;
      d.configXml = readWhole(xml).value_or("");
    }
    QFile::remove(arrived);
  }
  run->progressLine("backup", ++run->phaseDone_, run->phaseDevices_.size());
  slot->phase->done(slot->index);
}

void TemplateRun::backupAll(std::vector<Device*> devices, const QString& tag) {
  phaseDevices_ = std::move(devices);
  backupTag_ = tag;
  phaseDone_ = 0;
  const QByteArray folder = (incomingFolder_ + "/").toLocal8Bit();
  QString error;
  if (!phaseDevices_.empty() && !serve(incomingFolder_, FtpServer::Rights::Store, &error)) {
    for (Device* d : phaseDevices_) d->failure = "backup failed: " + error;
    return;
  }
  Phase phase(
      phaseDevices_.size(), o_.timeoutMs * 4 + 30000, parallel(),
      [&](size_t i, Slot* slot) {
        Device& d = *phaseDevices_[i];
        d.backupFile.clear();
        d.configXml.clear();
        d.readError.clear();
        const QByteArray argument = d.mask.toLatin1() + "|" + folder;
        api_.cmdApi(3, d.address.toLatin1().constData(), argument.constData(), slot,
                    reinterpret_cast<void*>(&onBackup));
      },
      [&](size_t i) { phaseDevices_[i]->readError = "backup failed: no answer in time"; });
  phase.run();
}

int TemplateRun::onChannels(intptr_t, int status, const char* message, void* context, const char*) {
  auto* slot = static_cast<Slot*>(context);
  TemplateRun* run = current_;
  if (!run || !slot->phase->live(slot)) return 0;
  Device& d = *run->phaseDevices_[slot->index];
  if (status != 0)
    d.failure = "cannot read the device's channel lists: " + shown(text(message));
  else
    d.channels = tmpl::ChannelListsOf(d.wireless);
  slot->phase->done(slot->index);
  return 0;
}

void TemplateRun::readChannelLists(std::vector<Device*> devices) {
  // The job checks a template's channel against the lists the device
  // reports; the preview must check against the same ones.
  phaseDevices_ = std::move(devices);
  const QByteArray read = o_.params.readCommunity.toLocal8Bit(), write = o_.params.writeCommunity.toLocal8Bit();
  Phase phase(
      phaseDevices_.size(), o_.timeoutMs * 4 + 5000, o_.parallel,
      [&](size_t i, Slot* slot) {
        Device& d = *phaseDevices_[i];
        d.session = apSnmpOpenSession(38, "rny0043");
        apSnmpSetSession(d.session, o_.params.port, read.constData(), write.constData(), o_.params.timeoutMs,
                         d.address.toLatin1().constData(), 1);
        apSnmpSetRetries(d.session, o_.params.retries);
        d.wireless = apWirelessOpen(d.session, 0);
        apStyleModify(d.wireless, tmpl::kChannelListGroup, 0);
        const int rc = apSnmpSendGetRequest(d.wireless, &onChannels, slot, AP_MODE_ASYNC, 0);
        if (rc != 0) {
          char message[256] = {};
          apSnmpGetErrorMsg(rc, message);
          d.failure = "cannot read the device's channel lists: " + shown(text(message));
          slot->phase->done(i);
        }
      },
      [&](size_t i) { phaseDevices_[i]->failure = "cannot read the device's channel lists: no answer in time"; });
  phase.run();
  // Closing cancels what is still in flight: no completion comes later.
  for (Device* d : phaseDevices_) {
    for (AP_HANDLE h : {d->wireless, d->session})
      if (h) apHandleClose(h);
    d->wireless = d->session = 0;
  }
}

void TemplateRun::preview(Device& d) {
  // The engine works on a copy of the device's configuration, with the
  // device's own channel lists, as the job will.
  const QString before = QDir(root_.path()).filePath("backups/" + d.address + ".preview-before.xml");
  const QString after = QDir(root_.path()).filePath("backups/" + d.address + ".preview-after.xml");
  writeWhole(before, d.configXml);
  writeWhole(after, d.configXml);
  QStringList messages;
  tmpl::CTemplateEngine engine(d.address.toStdString(), [&messages](const std::string& t) { messages << shown(t, 400); });
  const bool applied =
      engine.ApplyTemplate(QFile::encodeName(after).toStdString(), templatePath_.toStdString(), d.channels);
  d.previewMessages = messages;
  d.expected.clear();
  if (applied) {
    if (auto diff = tmpl::DiffConfigXml(d.configXml, readWhole(after).value_or(""))) d.expected = std::move(*diff);
  } else {
    d.failure = "Device(" + d.address + "), Update XML file by telplete file Fail.";
  }
  if (!o_.keep.isEmpty()) {
    QDir().mkpath(o_.keep);
    QFile::remove(QDir(o_.keep).filePath(d.address + ".before.xml"));
    QFile::remove(QDir(o_.keep).filePath(d.address + ".after.xml"));
    QFile::copy(before, QDir(o_.keep).filePath(d.address + ".before.xml"));
    QFile::copy(after, QDir(o_.keep).filePath(d.address + ".after.xml"));
  }
}

void TemplateRun::onJob(CmdStatus* st, const char* result, void* context) {
  auto* slot = static_cast<Slot*>(context);
  const QString message = text(st->message);
  const QString resultText = text(result);
  // The record is the host's to free.
  free(st->message);
  free(st->address);
  free(st);
  TemplateRun* run = current_;
  if (!run || !slot->phase->live(slot)) return;
  Device& d = *run->phaseDevices_[slot->index];
  const bool over = resultText.startsWith("OVER");
  QTextStream(stderr) << d.address << ": " << shown(resultText) << "\n";
  const QString last = run->lastProgress_.count(d.address) ? run->lastProgress_[d.address] : QString();
  if (run->rollbackPhase_) {
    d.rolledBack = true;
    d.rollbackHeld = over;
    if (!over) d.rollbackFailure = shown(jobFailure(resultText, message, last));
  } else {
    d.over = over;
    if (!over) d.failure = shown(jobFailure(resultText, message, last));
  }
  if (run->sweeper_) run->sweeper_->jobOver(d.address);
  run->progressLine(run->rollbackPhase_ ? "rollback" : "apply", ++run->phaseDone_, run->phaseDevices_.size());
  slot->phase->done(slot->index);
}

void TemplateRun::applyAll(std::vector<Device*> devices, bool rollback) {
  phaseDevices_ = std::move(devices);
  rollbackPhase_ = rollback;
  phaseDone_ = 0;
  QString error;
  if (!phaseDevices_.empty() && !serve(tempFolder_, FtpServer::Rights::Both, &error)) {
    for (Device* d : phaseDevices_) {
      if (rollback) {
        d->rolledBack = true;
        d->rollbackFailure = error;
      } else {
        d->failure = error;
      }
    }
    rollbackPhase_ = false;
    return;
  }
  sweeper_ = std::make_unique<JobFileSweeper>(tempFolder_);
  Phase phase(
      phaseDevices_.size(), kJobLimitMs, parallel(),
      [&](size_t i, Slot* slot) {
        Device& d = *phaseDevices_[i];
        // Fields 2 to 4 are echoed by the module; the host needs none.
        const QByteArray first = d.address.toLatin1() + "||";
        const QByteArray second = "|" + QFile::encodeName(rollback ? d.rollbackTemplate : templatePath_);
        api_.cmdApi(9, first.constData(), second.constData(), slot, reinterpret_cast<void*>(&onJob));
      },
      [&](size_t i) {
        Device& d = *phaseDevices_[i];
        if (rollback) {
          d.rolledBack = true;
          d.rollbackFailure = "no report in time";
        } else {
          d.failure = "no report in time";
        }
      });
  phase.run();
  // A later phase may run jobs for the same devices in the same folder.
  sweeper_.reset();
  rollbackPhase_ = false;
}

void TemplateRun::waitUntilBack(const std::vector<Device*>& devices) {
  std::vector<Device*> waiting = devices;
  QElapsedTimer clock;
  clock.start();
  while (!waiting.empty() && clock.elapsed() < kBackLimitMs) {
    QEventLoop pause;
    QTimer::singleShot(1000, &pause, &QEventLoop::quit);
    pause.exec();
    QStringList addresses;
    for (Device* d : waiting) addresses << d->address;
    const std::vector<bool> answered = probeDevices(api_, addresses, o_.timeoutMs);
    std::vector<Device*> still;
    for (size_t i = 0; i < waiting.size(); ++i)
      if (!answered[i]) still.push_back(waiting[i]);
    waiting = std::move(still);
  }
  for (Device* d : waiting) d->answered = false;
}

QStringList TemplateRun::differences(const Device& d, bool wantBefore) {
  QStringList out;
  auto leaves = tmpl::ConfigLeaves(d.configXml);
  if (!leaves) return {"the configuration read back is no XML document"};
  std::map<std::string, std::string> now(leaves->begin(), leaves->end());
  for (const tmpl::ConfigChange& c : d.expected) {
    const std::optional<std::string>& want = wantBefore ? c.before : c.after;
    auto it = now.find(c.path);
    const std::optional<std::string> found =
        it == now.end() ? std::nullopt : std::optional<std::string>(it->second);
    if (found != want)
      out << shown(c.path) + " (expected " + (want ? "\"" + shown(*want) + "\"" : QString("none")) + ", found " +
                 (found ? "\"" + shown(*found) + "\"" : QString("none")) + ")";
  }
  return out;
}

QStringList TemplateRun::restoredDifferences(const Device& d) {
  // Back means the whole configuration as it was, not only what the
  // template changed: the way back must not change anything else either.
  auto diff = tmpl::DiffConfigXml(d.beforeXml, d.configXml);
  if (!diff) return {"the configuration read back is no XML document"};
  QStringList out;
  for (const tmpl::ConfigChange& c : *diff) {
    if (out.size() == 10) {
      out << QString("and %1 more").arg(diff->size() - 10);
      break;
    }
    out << shown(c.path) + " (expected " + (c.before ? "\"" + shown(*c.before) + "\"" : QString("none")) + ", found " +
               (c.after ? "\"" + shown(*c.after) + "\"" : QString("none")) + ")";
  }
  return out;
}

void TemplateRun::judge(Device& d) {
  d.checked = true;
  d.differences.clear();
  if (!d.answered) {
    d.differences << "the device did not answer after the job";
  } else if (d.configXml.empty()) {
    d.differences << (d.readError.isEmpty() ? QString("no configuration read back") : d.readError);
  } else {
    d.differences = differences(d, false);
    d.holdsNew = d.differences.isEmpty();
    d.unchanged = !d.holdsNew && differences(d, true).isEmpty();
  }
}

bool TemplateRun::succeeded(const Device& d) const {
  // Left out before the job: only for want of anything to change.
  if (!d.applied) return d.failure.isEmpty();
  // What the device holds decides, when it was read back.
  return d.checked ? d.holdsNew : d.over;
}

int TemplateRun::run() {
  QTextStream err(stderr);
  if (!prepareFolder()) return refuse("cannot make a folder for the run");
  current_ = this;
  struct Reset {
    ~Reset() { TemplateRun::current_ = nullptr; }
  } reset;

  for (const QString& a : o_.addresses) devices_.push_back(Device{a});

  // The template as the application reads it: full keys.
  const auto source = readWhole(o_.templateFile);
  if (!source) {
    err << "orvane: cannot read the template " << o_.templateFile << "\n";
    for (Device& d : devices_) d.failure = "cannot read the template " + o_.templateFile;
    return report();
  }
  const std::string expanded = tmpl::ExpandTemplateKeys(*source);
  // What the template sets, checked before any device is touched: values
  // no device can hold refuse the whole run.
  const tmpl::TemplateCheck check = tmpl::CheckTemplateText(expanded);
  if (check.unknownLines > 0) {
    QStringList keys;
    for (const std::string& k : check.unknown) keys << "\"" + QString::fromStdString(k) + "\"";
    err << "orvane: " << check.unknownLines << " line(s) of the template set nothing a device has, ignored: "
        << keys.join(", ") << (check.unknownLines > check.unknown.size() ? ", ..." : "") << "\n";
  }
  if (check.refusedLines > 0) {
    QStringList refused;
    for (const std::string& r : check.refused) refused << QString::fromStdString(r);
    if (check.refusedLines > check.refused.size())
      refused << QString("and %1 more").arg(check.refusedLines - check.refused.size());
    return refuse("the template holds values no device can take: " + refused.join("; "));
  }
  if (check.settings == 0) {
    // Nothing a device could take: no device is touched.
    for (Device& d : devices_) {
      const QString message = "Device(" + d.address + "), " + kNoValidSetting;
      err << message << "\n";
      d.failure = message;
    }
    return report();
  }
  if (!writeWhole(templatePath_, expanded)) return refuse("cannot write " + templatePath_);
  QString error;
  if (!checkFtpSettings(&error)) return refuse(error);
  if (!ownFtpServer()) return refuse("apply-template needs this computer's FTP server (orvane settings --ftp-method 0)");

  // The FTP server of the run: each phase serves its own folder, on the
  // addresses the devices are told.
  std::vector<std::pair<QString, QString>> listen;
  for (Device& d : devices_) listen.emplace_back(d.address, QString());
  listen_ = listenAddresses(listen);
  if (listen_.isEmpty()) return refuse("no address of this computer reaches the devices");
  const auto previousProgress = host_.onProgressText;
  host_.onProgressText = [this, previousProgress](const QString& text) {
    if (text.startsWith("Device(")) lastProgress_[text.mid(7).section(')', 0, 0)] = text.section("), ", 1);
    if (previousProgress) previousProgress(shown(text, 400));
  };
  // The host's own answers to the module's folder messages come back after
  // the run (the window serves other jobs with them).
  const auto previousHome = host_.homeFolder;
  const auto previousMove = host_.moveHomeFolder;
  host_.homeFolder = [this] { return served_; };
  host_.moveHomeFolder = [this](const QString& dir) {
    if (QDir::cleanPath(dir) != QDir::cleanPath(served_))
      QTextStream(stderr) << "orvane: not serving " << dir << ": this job serves only its own folder\n";
    // Whatever wrote the account since (another orvane), the module reads
    // it next: it is this run's again.
    QString why;
    if (!publishRunPassword(&why)) QTextStream(stderr) << "orvane: " << why << "\n";
  };
  struct Unpin {
    HostMessageWindow& host;
    std::function<void(const QString&)> progress;
    std::function<QString()> home;
    std::function<void(const QString&)> move;
    ~Unpin() {
      host.homeFolder = home;
      host.moveHomeFolder = move;
      host.onProgressText = progress;
    }
  } unpin{host_, previousProgress, previousHome, previousMove};

  const bool needBackup = o_.dryRun || o_.verify || o_.rollback;
  // A server that cannot start stops the run before any device is touched.
  if (!serve(needBackup ? incomingFolder_ : tempFolder_,
             needBackup ? FtpServer::Rights::Store : FtpServer::Rights::Both, &error))
    return refuse(error);
  std::vector<Device*> all;
  for (Device& d : devices_) all.push_back(&d);
  std::vector<Device*> toApply = all;
  if (needBackup) {
    // Backups name the device's own mask: the devices answer all at once
    // first, so that a silent one costs one time-out, not one each.
    QStringList addresses;
    for (Device* d : all) addresses << d->address;
    const std::vector<bool> answered = probeDevices(api_, addresses, o_.timeoutMs);
    std::vector<Device*> live;
    for (size_t i = 0; i < all.size(); ++i) {
      if (!answered[i]) {
        all[i]->failure = "no answer";
        continue;
      }
      all[i]->mask = deviceMask(api_, all[i]->address.toLatin1());
      live.push_back(all[i]);
    }
    backupAll(live, "before");
    std::vector<Device*> backedUp;
    for (Device* d : live) {
      if (!d->readError.isEmpty()) d->failure = d->readError;
      if (d->failure.isEmpty()) backedUp.push_back(d);
    }
    readChannelLists(backedUp);
    toApply.clear();
    for (Device* d : all) {
      if (!d->failure.isEmpty()) continue;
      preview(*d);
      d->beforeXml = d->configXml;
      if (o_.rollback && !d->backupFile.isEmpty()) {
        // The way back: a template of every setting of the device's own
        // file (without the rules that leave out, say, the WEP keys of a
        // device whose WEP is off: a template may still change them).
        const QString made = QDir(root_.path()).filePath("rollback/" + d->address + ".extracted");
        const QString path = QDir(root_.path()).filePath("rollback/" + d->address + ".tpl");
        tmpl::CTemplateExtractor extractor;
        const std::string extracted =
            extractor.Extract(QFile::encodeName(d->backupFile).toStdString(), QFile::encodeName(made).toStdString(),
                              /*applyRules=*/false) == 1
                ? readWhole(made).value_or("")
                : std::string();
        if (!extracted.empty() && writeWhole(path, tmpl::ExpandTemplateKeys(extracted))) d->rollbackTemplate = path;
      }
      // A device the template does not change is not rewritten and
      // restarted for nothing.
      if (d->failure.isEmpty() && !d->expected.empty()) toApply.push_back(d);
    }
  }
  if (o_.dryRun) return report();

  applyAll(toApply, false);
  for (Device* d : toApply) d->applied = true;

  if (o_.verify || o_.rollback) {
    // Every device the job ran on is read back, whatever it reported: a
    // report can be lost while the device took the file, and a job that
    // failed may have left the device as it was.
    waitUntilBack(toApply);
    std::vector<Device*> back;
    for (Device* d : toApply)
      if (d->answered) back.push_back(d);
    backupAll(back, "after");
    for (Device* d : toApply) judge(*d);
  }
  if (o_.rollback) {
    // The way back for a device that holds neither the new values nor
    // all of its old ones.
    std::vector<Device*> back;
    for (Device* d : toApply)
      if (!succeeded(*d) && d->answered && !d->unchanged && !d->rollbackTemplate.isEmpty()) back.push_back(d);
    if (!back.empty()) {
      applyAll(back, true);
      // What the devices hold now decides, whatever the way back reported.
      waitUntilBack(back);
      std::vector<Device*> answering;
      for (Device* d : back)
        if (d->answered) answering.push_back(d);
      backupAll(answering, "restored");
      for (Device* d : back) {
        const QStringList left = !d->answered          ? QStringList{"the device did not answer"}
                                 : d->configXml.empty() ? QStringList{d->readError.isEmpty() ? "no configuration read back"
                                                                                             : d->readError}
                                                        : restoredDifferences(*d);
        d->rollbackHeld = left.isEmpty();
        if (d->rollbackHeld) {
          d->rollbackFailure.clear();
        } else {
          d->rollbackFailure += QString(d->rollbackFailure.isEmpty() ? "" : "; ") + "still differs: " + left.join("; ");
        }
      }
    }
  }
  return report();
}

bool TemplateRun::serve(const QString& folder, FtpServer::Rights rights, QString* error) {
  if (served_ == folder && server_.running()) return true;
  served_.clear();
  server_.stop();
  JobServing how;
  how.workers = workersFor(std::min<int>(parallel(), static_cast<int>(devices_.size())));
  if (!serveJob(server_, folder, rights, listen_, error, how)) return false;
  served_ = folder;
  return true;
}

int TemplateRun::refuse(const QString& error) {
  QTextStream(stderr) << "orvane: " << error << "\n";
  if (results_)
    for (const QString& a : o_.addresses) results_->push_back({a, false, "FAIL: " + error});
  return 2;
}

std::vector<SettingChange> changesOf(const std::vector<tmpl::ConfigChange>& expected) {
  std::vector<SettingChange> out;
  for (const tmpl::ConfigChange& c : expected)
    out.push_back({QString::fromStdString(c.path), QString::fromStdString(c.before.value_or("")),
                   QString::fromStdString(c.after.value_or("")), c.before.has_value(), c.after.has_value()});
  return out;
}

int TemplateRun::report() {
  QTextStream out(stdout);
  bool allOver = true;
  QJsonArray json;
  for (const Device& d : devices_) {
    QJsonObject o{{"address", d.address}};
    if (o_.dryRun) {
      const bool ok = d.failure.isEmpty();
      allOver = allOver && ok;
      QJsonArray changes;
      for (const tmpl::ConfigChange& c : d.expected)
        changes.append(QJsonObject{{"path", shown(c.path)},
                                   {"old", c.before ? QJsonValue(shown(*c.before)) : QJsonValue()},
                                   {"new", c.after ? QJsonValue(shown(*c.after)) : QJsonValue()}});
      o["result"] = ok ? "PREVIEW" : "FAIL";
      o["changes"] = changes;
      o["messages"] = QJsonArray::fromStringList(d.previewMessages);
      if (!ok) o["reason"] = d.failure;
      if (results_) {
        QStringList changed;
        for (const tmpl::ConfigChange& c : d.expected)
          changed << shown(c.path) + ": " + (c.before ? "\"" + shown(*c.before) + "\"" : QString("(none)")) + " -> " +
                         (c.after ? "\"" + shown(*c.after) + "\"" : QString("(none)"));
        results_->push_back({d.address, ok,
                             ok ? QStringLiteral("would change %1 setting(s)").arg(d.expected.size()) +
                                      (changed.isEmpty() ? QString() : ": " + changed.join("; "))
                                : "FAIL: " + d.failure});
        results_->back().changes = changesOf(d.expected);
      }
      if (!o_.json) {
        if (!ok) {
          out << d.address << ": FAIL: " << d.failure << "\n";
          continue;
        }
        out << d.address << ": would change " << d.expected.size() << " setting(s)\n";
        for (const tmpl::ConfigChange& c : d.expected)
          out << "  " << shown(c.path) << ": " << (c.before ? "\"" + shown(*c.before) + "\"" : QString("(none)"))
              << " -> " << (c.after ? "\"" + shown(*c.after) + "\"" : QString("(none)")) << "\n";
        for (const QString& m : d.previewMessages) out << "  message: " << m << "\n";
      }
      json.append(o);
      continue;
    }
    const bool ok = succeeded(d);
    allOver = allOver && ok;
    QString line = d.address + ": " + (ok ? "OVER" : "FAIL");
    if (!d.applied && ok) {
      line += ": nothing to change";
      o["note"] = "nothing to change";
    } else if (ok && d.checked && !d.over) {
      const QString note = "holds every new value, although the job reported: " + d.failure;
      line += ": " + note;
      o["note"] = note;
    } else if (!ok) {
      QString why;
      if (!d.applied || !d.checked) {
        why = d.failure;
      } else if (d.unchanged) {
        why = (d.over ? QString("verification failed: ") + d.differences.join("; ") : d.failure) +
              "; the device is unchanged";
        o["unchanged"] = true;
      } else {
        why = (d.over ? QString() : d.failure + "; ") + "verification failed: " + d.differences.join("; ");
      }
      line += ": " + why;
      o["reason"] = why;
    }
    if (d.rolledBack) {
      line += d.rollbackHeld ? "; rolled back (held)" : "; rolled back (did not hold: " + d.rollbackFailure + ")";
      o["rolledBack"] = true;
      o["rollbackHeld"] = d.rollbackHeld;
    }
    o["result"] = ok ? "OVER" : "FAIL";
    if (results_) {
      results_->push_back({d.address, ok, line.mid(d.address.size() + 2)});
      results_->back().changes = changesOf(d.expected);
    }
    if (!o_.json) out << line << "\n";
    json.append(o);
  }
  if (o_.json) out << QJsonDocument(json).toJson(QJsonDocument::Indented);
  return allOver ? 0 : 1;
}

}  // namespace

int runApplyTemplate(ModuleApi& api, HostMessageWindow& host, const TemplateOptions& o,
                     std::vector<TemplateResult>* results) {
  TemplateRun run(api, host, o, results);
  return run.run();
}

}  // namespace kav::host
