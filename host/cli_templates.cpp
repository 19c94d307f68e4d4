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
// module's job puts its files) is what the FTP server serves, "backups/"
// keeps each configuration file once it has arrived.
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
#include "host/module_api.h"
#include "template/config_diff.h"
#include "template/config_file.h"
#include "template/template_engine.h"
#include "template/template_sections.h"

namespace kav::host {
namespace {

constexpr const char* kNoValidSetting = "No valid setting in template, the program will skip Multi-config setting.";
// A job is several transfers of the device's own, each bounded by the
// module; this only guards against an answer that never comes.
constexpr int kJobLimitMs = 180000;
// How long a device may take to come back after the restart of a job.
constexpr int kBackLimitMs = 90000;

struct Device {
  QString address;
  QString mask;
  // The latest configuration file taken from the device and its XML (before
  // the job until the check reads the device again).
  QString backupFile;
  std::string configXml;
  // What the template changes on this device (from the preview).
  std::vector<tmpl::ConfigChange> expected;
  QStringList previewMessages;
  QString rollbackTemplate;
  // Outcome.
  bool answered = true;
  bool over = false;
  QString failure;
  bool verified = false;
  QStringList differences;
  bool rolledBack = false;
  bool rollbackHeld = false;
  QString rollbackFailure;
};

QString text(const char* s) { return s ? QString::fromLocal8Bit(s) : QString(); }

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
  void backupAll(std::vector<Device*> devices, const QString& tag);
  void preview(Device& d);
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
  static void onJob(CmdStatus* st, const char* result, void* context);

  ModuleApi& api_;
  HostMessageWindow& host_;
  const TemplateOptions& o_;
  std::vector<TemplateResult>* results_;
  QTemporaryDir root_{QDir::tempPath() + "/orvane-apply-XXXXXX"};
  QString templatePath_;
  QString tempFolder_;
  FtpServer server_;
  std::vector<Device> devices_;
  // Each device's latest progress text, without its "Device(...), " start.
  std::map<QString, QString> lastProgress_;
  // Per phase: what the callbacks fill.
  std::vector<Device*> phaseDevices_;
  QString backupTag_;
  bool rollbackPhase_ = false;
  size_t phaseDone_ = 0;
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
  for (const char* sub : {"templates", "Temp", "backups", "rollback"})
    if (!root.mkpath(sub)) {
      err << "orvane: cannot make " << root.filePath(sub) << "\n";
      return false;
    }
  tempFolder_ = root.filePath("Temp");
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
    d.failure = "backup failed: " + text(st->message);
  } else {
    // The file must have arrived and unpack; then it leaves the served
    // folder, so that the next backup of the device is a new file again.
    const QString arrived = QDir(run->tempFolder_).filePath(d.address + ".dcf");
    const QString kept = QDir(run->root_.path()).filePath("backups/" + d.address + "." + run->backupTag_ + ".dcf");
    const QString xml = kept.chopped(4) + ".xml";
    if (!QFileInfo(arrived).isFile() || !isDeviceConfigFile(arrived)) {
      d.failure = "backup failed: no configuration file arrived";
    } else if (!QFile::rename(arrived, kept) ||
               !tmpl::UnpackConfigFile(QFile::encodeName(kept).toStdString(), QFile::encodeName(xml).toStdString())) {
      d.failure = "backup failed: the file does not unpack";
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
  const QByteArray folder = (tempFolder_ + "/").toLocal8Bit();
  Phase phase(
      phaseDevices_.size(), o_.timeoutMs * 4 + 30000, o_.parallel,
      [&](size_t i, Slot* slot) {
        Device& d = *phaseDevices_[i];
        d.backupFile.clear();
        d.configXml.clear();
        const QByteArray argument = d.mask.toLatin1() + "|" + folder;
        api_.cmdApi(3, d.address.toLatin1().constData(), argument.constData(), slot,
                    reinterpret_cast<void*>(&onBackup));
      },
      [&](size_t i) { phaseDevices_[i]->failure = "backup failed: no answer in time"; });
  phase.run();
}

void TemplateRun::preview(Device& d) {
  // The engine works on a copy of the device's configuration.  The device's
  // own channel lists are not known here: every channel counts as allowed,
  // and the device's list is checked when the template is applied.
  const QString before = QDir(root_.path()).filePath("backups/" + d.address + ".preview-before.xml");
  const QString after = QDir(root_.path()).filePath("backups/" + d.address + ".preview-after.xml");
  writeWhole(before, d.configXml);
  writeWhole(after, d.configXml);
  QStringList messages;
  tmpl::CTemplateEngine engine(d.address.toStdString(),
                               [&messages](const std::string& t) { messages << QString::fromStdString(t); });
  tmpl::ChannelLists channels;
  channels.band24 = "1 2 3 4 5 6 7 8 9 10 11 12 13";
  channels.band5 = "36 40 44 48 52 56 60 64 100 104 108 112 116 120 124 128 132 136 140 149 153 157 161 165";
  channels.band5Type1 = channels.band5;
  const bool applied = engine.ApplyTemplate(QFile::encodeName(after).toStdString(), templatePath_.toStdString(), channels);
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
  QTextStream(stderr) << d.address << ": " << resultText << "\n";
  if (run->rollbackPhase_) {
    d.rolledBack = true;
    d.rollbackHeld = over;
    if (!over) d.rollbackFailure = message.isEmpty() ? resultText : message;
  } else {
    d.over = over;
    if (!over) {
      // "FAIL|fields" and, for most failures, "|" and the reason.
      const QStringList parts = resultText.split('|');
      // Without a reason in the result, the job's last progress text says
      // where it stopped ("Save Configuration file fail.Please try again!").
      const QString last = run->lastProgress_.count(d.address) ? run->lastProgress_[d.address] : QString();
      d.failure = parts.size() > 6   ? parts.mid(6).join('|')
                  : !message.isEmpty() ? message
                  : !last.isEmpty()    ? last
                                       : QString("the job failed");
    }
  }
  run->progressLine(run->rollbackPhase_ ? "rollback" : "apply", ++run->phaseDone_, run->phaseDevices_.size());
  slot->phase->done(slot->index);
}

void TemplateRun::applyAll(std::vector<Device*> devices, bool rollback) {
  phaseDevices_ = std::move(devices);
  rollbackPhase_ = rollback;
  phaseDone_ = 0;
  Phase phase(
      phaseDevices_.size(), kJobLimitMs, o_.parallel,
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
      out << QString::fromStdString(c.path + " (expected " + (want ? "\"" + *want + "\"" : "no element") +
                                    ", found " + (found ? "\"" + *found + "\"" : "no element") + ")");
  }
  return out;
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
  bool anySetting = false;
  for (const QString& line : QString::fromStdString(expanded).split('\n')) {
    const int eq = line.indexOf('=');
    if (!line.startsWith('[') && eq > 0 && eq + 1 < line.size()) anySetting = true;
  }
  if (!anySetting) {
    // Nothing a device could take: no device is touched.
    for (Device& d : devices_) {
      const QString message = "Device(" + d.address + "), " + kNoValidSetting;
      err << message << "\n";
      d.failure = message;
    }
    return report();
  }
  if (!writeWhole(templatePath_, expanded)) return refuse("cannot write " + templatePath_);
  if (!ownFtpServer()) return refuse("apply-template needs this computer's FTP server (orvane settings --ftp-method 0)");

  // One FTP server for the run: devices store their files into the served
  // folder and fetch the new ones from it, nothing else.
  std::vector<std::pair<QString, QString>> listen;
  for (Device& d : devices_) listen.emplace_back(d.address, QString());
  QString error;
  if (!serveJob(server_, tempFolder_, FtpServer::Rights::Both, listenAddresses(listen), &error)) return refuse(error);
  const auto previousProgress = host_.onProgressText;
  host_.onProgressText = [this, previousProgress](const QString& text) {
    if (text.startsWith("Device(")) lastProgress_[text.mid(7).section(')', 0, 0)] = text.section("), ", 1);
    if (previousProgress) previousProgress(text);
  };
  host_.homeFolder = [this] { return tempFolder_; };
  host_.moveHomeFolder = [this](const QString& dir) {
    if (QDir::cleanPath(dir) != QDir::cleanPath(tempFolder_))
      QTextStream(stderr) << "orvane: not serving " << dir << ": this job serves only its own folder\n";
  };
  struct Unpin {
    HostMessageWindow& host;
    std::function<void(const QString&)> progress;
    ~Unpin() {
      host.homeFolder = nullptr;
      host.moveHomeFolder = nullptr;
      host.onProgressText = progress;
    }
  } unpin{host_, previousProgress};

  std::vector<Device*> all;
  for (Device& d : devices_) all.push_back(&d);
  const bool needBackup = o_.dryRun || o_.verify || o_.rollback;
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
    toApply.clear();
    for (Device* d : all) {
      if (!d->failure.isEmpty()) continue;
      preview(*d);
      if (o_.rollback && !d->backupFile.isEmpty()) {
        // The way back: a template made from the device's own file.
        const QString made = QDir(root_.path()).filePath("rollback/" + d->address + ".extracted");
        const QString path = QDir(root_.path()).filePath("rollback/" + d->address + ".tpl");
        const std::string extracted =
            api_.parseFile(QFile::encodeName(d->backupFile).constData(), QFile::encodeName(made).constData()) == 1
                ? readWhole(made).value_or("")
                : std::string();
        if (!extracted.empty() && writeWhole(path, tmpl::ExpandTemplateKeys(extracted))) d->rollbackTemplate = path;
      }
      if (d->failure.isEmpty()) toApply.push_back(d);
    }
  }
  if (o_.dryRun) return report();

  applyAll(toApply, false);

  std::vector<Device*> failed;
  for (Device* d : toApply)
    if (!d->over) failed.push_back(d);
  if (o_.verify) {
    std::vector<Device*> done;
    for (Device* d : toApply)
      if (d->over) done.push_back(d);
    waitUntilBack(done);
    std::vector<Device*> back;
    for (Device* d : done) {
      if (d->answered) back.push_back(d);
      else d->differences << "the device did not answer after its restart";
    }
    backupAll(back, "after");
    for (Device* d : done) {
      if (d->answered && d->configXml.empty() && d->differences.isEmpty())
        d->differences << (d->failure.isEmpty() ? QString("no configuration read back") : d->failure);
      else if (d->answered && !d->configXml.empty())
        d->differences << differences(*d, false);
      d->verified = d->differences.isEmpty();
      if (!d->verified) failed.push_back(d);
    }
  }
  if (o_.rollback) {
    std::vector<Device*> back;
    for (Device* d : failed)
      if (!d->rollbackTemplate.isEmpty()) back.push_back(d);
    if (!back.empty()) {
      // A device that failed mid-job may be restarting: wait for it first.
      waitUntilBack(back);
      applyAll(back, true);
      if (o_.verify) {
        std::vector<Device*> held;
        for (Device* d : back)
          if (d->rollbackHeld) held.push_back(d);
        waitUntilBack(held);
        backupAll(held, "restored");
        for (Device* d : held) {
          const QStringList left = d->configXml.empty() ? QStringList{"no configuration read back"} : differences(*d, true);
          if (!left.isEmpty()) {
            d->rollbackHeld = false;
            d->rollbackFailure = "still differs: " + left.join("; ");
          }
        }
      }
    }
  }
  return report();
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
        changes.append(QJsonObject{{"path", QString::fromStdString(c.path)},
                                   {"old", c.before ? QJsonValue(QString::fromStdString(*c.before)) : QJsonValue()},
                                   {"new", c.after ? QJsonValue(QString::fromStdString(*c.after)) : QJsonValue()}});
      o["result"] = ok ? "PREVIEW" : "FAIL";
      o["changes"] = changes;
      o["messages"] = QJsonArray::fromStringList(d.previewMessages);
      if (!ok) o["reason"] = d.failure;
      if (results_) {
        QStringList changed;
        for (const tmpl::ConfigChange& c : d.expected)
          changed << QString::fromStdString(c.path + ": " + (c.before ? "\"" + *c.before + "\"" : "(none)") + " -> " +
                                            (c.after ? "\"" + *c.after + "\"" : "(none)"));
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
          out << "  " << QString::fromStdString(c.path) << ": "
              << (c.before ? "\"" + QString::fromStdString(*c.before) + "\"" : QString("(none)")) << " -> "
              << (c.after ? "\"" + QString::fromStdString(*c.after) + "\"" : QString("(none)")) << "\n";
        for (const QString& m : d.previewMessages) out << "  message: " << m << "\n";
      }
      json.append(o);
      continue;
    }
    const bool ok = d.over && (!o_.verify || d.verified);
    allOver = allOver && ok;
    QString line = d.address + ": " + (ok ? "OVER" : "FAIL");
    if (!ok) {
      const QString why = !d.over ? d.failure : "verification failed: " + d.differences.join("; ");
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
