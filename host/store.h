// The host's store of the fleet: one SQLite file (through Qt SQL) in the
// host's data folder, readable by its owner only (it holds communities):
// the devices with their SNMP parameters and tags, every operation run with
// the text it showed, and every backup taken.
//
// The file carries its schema version (SQLite's user_version) and is
// brought up to this program's schema when opened, in one transaction.  A
// file that is no database, fails SQLite's check, or was written by a newer
// program is never changed: it is renamed aside as it is, a new store is
// made in its place and the opening says so.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "host/snmp_params.h"

namespace kav::host {

struct StoredDevice {
  QString address;  // dotted IPv4, the device's key
  SnmpParams params;
  QString name;        // as the device last reported it; may be empty
  QStringList tags;    // a site, a floor: each non-empty, without commas, kept sorted and once
};

// One line of the history: an operation's outcome on one device (device
// empty for the host's own notes).  result: "ok", "failed", or empty when
// the line only reports (a progress text, a note).
struct HistoryEntry {
  QDateTime time;  // UTC, to the millisecond
  QString device;
  QString operation;
  QString result;
  QString text;  // as the operator saw it (secrets masked)
};

// One backup of a device's configuration, by its version name
// ("20240501-103000"); an unchanged one has no file of its own (its content
// is that of the version before).
struct BackupRecord {
  QString device;
  QString version;
  QDateTime time;  // UTC
  QString file;    // absolute path of the .dcf; for an unchanged one, the file holding its content
  QString sha256;  // of the file's bytes, hexadecimal
  bool unchanged = false;
};

struct HistoryFilter {
  QStringList devices;  // empty: every device
  QString operation;    // empty: every operation
  QDateTime since;      // invalid: from the start
  int limit = 0;        // the newest this many, 0: all
};

class Store {
 public:
  static constexpr int kSchemaVersion = 2;

  Store();
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Opens the store at path, making it (and its folder, 0700) when missing.
  // *notice, when the file had to be set aside, says why and where it went;
  // empty otherwise.  False (with *notice) only when no store can be used.
  bool open(const QString& path, QString* notice);
  bool isOpen() const;
  QString path() const { return path_; }
  // The last failure of a call, for the operator.
  QString lastError() const { return error_; }

  // Devices.  putDevice adds the device or replaces what the store holds
  // of it (parameters, name, tags); the address must be dotted IPv4.
  bool putDevice(const StoredDevice& d);
  bool putDevices(const std::vector<StoredDevice>& devices);  // one transaction
  bool removeDevices(const QStringList& addresses);
  std::optional<StoredDevice> device(const QString& address) const;
  // Every device, in the order they were first added.
  std::vector<StoredDevice> devices() const;
  // The addresses of the devices holding the tag, in the order above.
  QStringList devicesTagged(const QString& tag) const;
  // Every tag in use, sorted.
  QStringList tags() const;

  // History.
  bool addHistory(const HistoryEntry& e);
  // Matching lines, oldest first.
  std::vector<HistoryEntry> history(const HistoryFilter& f = {}) const;
  // The operations the history holds, sorted.
  QStringList historyOperations() const;

  // Backups, oldest first; version names are unique per device.
  bool addBackup(const BackupRecord& b);
  std::vector<BackupRecord> backups(const QString& device) const;

  // Small values of the host's own (what was imported, when).
  QString meta(const QString& key) const;
  bool setMeta(const QString& key, const QString& value);

  // Where the store lives unless told otherwise: Vorna/Orvane/fleet.sqlite
  // under the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
  static QString defaultPath();

  // A tag as the store keeps it (trimmed), or empty with *error when it
  // cannot be one.
  static QString checkedTag(const QString& tag, QString* error);

 private:
  bool migrate(QString* why);
  bool schemaUsable(QString* why);
  bool useWriteAheadLog();
  bool fail(const QString& what) const;
  QString connection_;
  QString path_;
  mutable QString error_;
};

// The store of this process at Store::defaultPath(), opened at first use
// (and again when that path has changed).  notice, when given, receives
// what the opening said, once.
Store& fleetStore(QString* notice = nullptr);

}  // namespace kav::host
