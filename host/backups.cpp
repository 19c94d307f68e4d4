/*
 * Keeps, finds, compares and checks versioned .dcf backups recorded in the fleet Store. keepBackup
 * names a version from the local time and records an "unchanged" entry when the bytes equal the
 * latest kept file; otherwise it moves the download into folder/device. findBackup picks a version
 * by name, or the last one the store lists. diffBackups unpacks both files through configXml into
 * temporary folders and compares their XML. restoreProblem checks, in order, that the file exists,
 * that its hash matches, that it is a configuration file, and that its header names the model.
 */
#include "host/backups.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "host/config_check.h"
#include "host/secrets.h"
#include "template/config_diff.h"
#include "template/config_file.h"

namespace kav::host {
namespace {

// The configuration XML inside a .dcf, or nullopt.
std::optional<std::string> configXml(const QString& dcf) {
  // zlib alone would read plain bytes as they are.
  if (!isDeviceConfigFile(dcf)) return std::nullopt;
  // The temporary folder and the unpacked XML are deleted when the function returns, so the text
  // is read into a string before that.
  QTemporaryDir dir;
  if (!dir.isValid()) return std::nullopt;
  const QString xml = dir.filePath("config.xml");
  if (!tmpl::UnpackConfigFile(QFile::encodeName(dcf).toStdString(), QFile::encodeName(xml).toStdString()))
    return std::nullopt;
  QFile f(xml);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll().toStdString();
}

// The root element's name a .dcf starts with (its model).
QString headerOf(const QString& dcf) {
  QFile f(dcf);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  // Only the first kHeaderScan bytes are read. If body is where the stream starts, body - 1 drops
  // the separator: a name "ABC" followed by the separator gives body 4 and returns "ABC". When
  // body is 0 or 1 the result is empty.
  const QByteArray head = f.read(tmpl::kHeaderScan);
  // The separator is the '0' before the gzip stream: the name may hold
  // zeros of its own.
  const size_t body = tmpl::FindBodyOffset(head.constData(), static_cast<size_t>(head.size()));
  return body > 1 ? QString::fromLatin1(head.left(static_cast<qsizetype>(body) - 1)) : QString();
}

}  // namespace

QString backupFolder(const Store& store) { return QFileInfo(store.path()).absolutePath() + "/backups"; }

QString fileSha256(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  QCryptographicHash h(QCryptographicHash::Sha256);
  // A read error returns an empty string, as an unopenable file does.
  if (!h.addData(&f)) return QString();
  return QString::fromLatin1(h.result().toHex());
}

bool keepBackup(Store& store, const QString& folder, const QString& device, const QString& downloaded,
                const QDateTime& when, BackupRecord* out, QString* error) {
  // A download that is not a configuration file is removed here, so refused downloads do not pile
  // up.
  if (!isDeviceConfigFile(downloaded)) {
    QFile::remove(downloaded);
    *error = "the file the device stored is no configuration file";
    return false;
  }
  const QString sha = fileSha256(downloaded);
  const std::vector<BackupRecord> earlier = store.backups(device);
  // Versions look like yyyyMMdd-HHmmss. When the base name and base-2 are already recorded, the
  // loop stops at base-3.
  QString version = when.toLocalTime().toString("yyyyMMdd-HHmmss");
  const QString base = version;
  for (int i = 2; std::any_of(earlier.begin(), earlier.end(), [&](const BackupRecord& b) { return b.version == version; });
       ++i)
    version = base + "-" + QString::number(i);
  BackupRecord r{device, version, when.toUTC(), QString(), sha, false};
  // Counts as unchanged only when the latest version's file still exists and its current hash
  // matches. A missing or altered latest file therefore gets a fresh copy.
  if (!earlier.empty() && earlier.back().sha256 == sha && QFileInfo::exists(earlier.back().file) &&
      fileSha256(earlier.back().file) == sha) {
    r.unchanged = true;
    r.file = earlier.back().file;
    QFile::remove(downloaded);
  } else {
    const QString dir = folder + "/" + device;
    if (!QDir().mkpath(dir)) {
      *error = "cannot make the folder " + dir;
      return false;
    }
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    r.file = QDir(dir).absoluteFilePath(version + ".dcf");
    // Never over an existing file, whoever made it.
    for (int i = 2; QFileInfo::exists(r.file); ++i) {
      r.version = base + "-" + QString::number(i);
      r.file = QDir(dir).absoluteFilePath(r.version + ".dcf");
    }
    // A rename can fail, for example across file systems; copying and then removing the download
    // is the fallback.
    if (!QFile::rename(downloaded, r.file) && !(QFile::copy(downloaded, r.file) && QFile::remove(downloaded))) {
      *error = "cannot keep the file as " + r.file;
      return false;
    }
    QFile::setPermissions(r.file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  // When the store refuses the record, a newly kept file is removed so no unrecorded file stays.
  // An unchanged record points at the earlier version's file, which must stay.
  if (!store.addBackup(r)) {
    if (!r.unchanged) QFile::remove(r.file);
    *error = store.lastError();
    return false;
  }
  *out = r;
  return true;
}

bool findBackup(const Store& store, const QString& device, const QString& version, BackupRecord* out, QString* error) {
  const std::vector<BackupRecord> all = store.backups(device);
  if (all.empty()) {
    *error = "no backup of " + device + " is kept";
    return false;
  }
  // An empty version means the latest, taken as the last record the store returns.
  if (version.isEmpty()) {
    *out = all.back();
    return true;
  }
  for (const BackupRecord& b : all)
    if (b.version == version) {
      *out = b;
      return true;
    }
  *error = "no version " + version + " of " + device + " (orvane backups " + device + " lists them)";
  return false;
}

bool diffBackups(const BackupRecord& a, const BackupRecord& b, bool reveal, std::vector<SettingChange>* changes,
                 QString* error) {
  const auto before = configXml(a.file), after = configXml(b.file);
  if (!before || !after) {
    *error = "cannot read version " + (before ? b.version : a.version) + " as a configuration";
    return false;
  }
  const auto diff = tmpl::DiffConfigXml(*before, *after);
  if (!diff) {
    *error = "the versions hold no readable configuration";
    return false;
  }
  changes->clear();
  for (const tmpl::ConfigChange& c : *diff) {
    const QString path = QString::fromStdString(c.path);
    SettingChange s;
    s.path = path;
    s.hasBefore = c.before.has_value();
    s.hasAfter = c.after.has_value();
    // hasBefore and hasAfter tell an absent setting from an empty value. shownValue hides secrets
    // unless reveal is set.
    if (c.before) s.before = shownValue(path, QString::fromStdString(*c.before), reveal);
    if (c.after) s.after = shownValue(path, QString::fromStdString(*c.after), reveal);
    changes->push_back(s);
  }
  return true;
}

QString restoreProblem(const BackupRecord& b, const QString& model) {
  if (!QFileInfo::exists(b.file)) return "the file of version " + b.version + " is gone: " + b.file;
  // The hash is checked before the format, so an altered file is reported as damaged rather than
  // as no configuration file.
  if (fileSha256(b.file) != b.sha256)
    return "the file of version " + b.version + " is damaged: its bytes are no longer those backed up (" + b.file + ")";
  if (!isDeviceConfigFile(b.file)) return "the file of version " + b.version + " is no configuration file";
  const QString header = headerOf(b.file);
  if (header != model) return "version " + b.version + " is a configuration of " + header + ", not of " + model;
  return QString();
}

}  // namespace kav::host
