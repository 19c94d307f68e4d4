/*
 * Keeps the fleet's devices, their tags, an operation history, backup records and key-value
 * metadata in one SQLite file, through a Qt SQL connection named for each Store. open() makes the
 * file private, opens it and runs migrate(), which checks the version, integrity and tables and
 * applies schema steps; an unreadable file is renamed aside once and a fresh store is started. The
 * other methods look up the connection by name, and most record a failure in error_ through
 * fail(). fleetStore() hands out one process-wide Store and reopens it when the default path
 * changes.
 */
#include "host/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <QtGlobal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "device/addresses.h"

namespace kav::host {
namespace {

// The schema, one step per version: step i brings a store of version i to
// version i + 1.  Steps are only ever appended.
const std::vector<std::vector<const char*>>& schemaSteps() {
  // The first step makes the device, tag, history and meta tables; the second adds backups.
  // migrate() runs steps[v] for each v from the file's version up to kSchemaVersion - 1, so this
  // list must reach that far; a store at version 1 runs only the second step.
  static const std::vector<std::vector<const char*>> steps = {
      {
          "CREATE TABLE devices (id INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT NOT NULL UNIQUE,"
          " read_community TEXT NOT NULL, write_community TEXT NOT NULL, port INTEGER NOT NULL,"
          " timeout_ms INTEGER NOT NULL, retries INTEGER NOT NULL, name TEXT NOT NULL DEFAULT '')",
          "CREATE TABLE device_tags (address TEXT NOT NULL, tag TEXT NOT NULL, PRIMARY KEY (address, tag))",
          "CREATE INDEX device_tags_by_tag ON device_tags (tag)",
          "CREATE TABLE history (id INTEGER PRIMARY KEY AUTOINCREMENT, time_ms INTEGER NOT NULL,"
          " device TEXT NOT NULL, operation TEXT NOT NULL, result TEXT NOT NULL, text TEXT NOT NULL)",
          "CREATE INDEX history_by_time ON history (time_ms)",
          "CREATE INDEX history_by_device ON history (device, time_ms)",
          "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
      },
      {
          "CREATE TABLE backups (id INTEGER PRIMARY KEY AUTOINCREMENT, device TEXT NOT NULL, version TEXT NOT NULL,"
          " time_ms INTEGER NOT NULL, file TEXT NOT NULL, sha256 TEXT NOT NULL, unchanged INTEGER NOT NULL,"
          " UNIQUE (device, version))",
      },
  };
  return steps;
}

QString uniqueConnectionName() {
  // Each Store needs its own name in Qt's connection registry. The atomic counter gives
  // kav-store-0, kav-store-1 and so on, even when Stores are made on several threads.
  static std::atomic<int> next{0};
  return QStringLiteral("kav-store-%1").arg(next++);
}

// A name beside path that nothing has yet, for the file set aside.
QString asideName(const QString& path) {
  // A time stamp to the second, with -2, -3 and so on added when two files are set aside within
  // the same second.
  const QString base = path + ".unreadable-" + QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
  QString name = base;
  for (int i = 2; QFileInfo::exists(name); ++i) name = base + "-" + QString::number(i);
  return name;
}

// The folder 0700 and the file 0600, made so before SQLite writes a byte.
QString makePrivate(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  // mkpath succeeds when the folder already exists, and chmod then narrows a folder made earlier
  // with wider rights.
  if (!QDir().mkpath(folder)) return "cannot make the folder " + folder;
  if (::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
    return "cannot make the folder " + folder + " private to its owner";
  const QByteArray file = QFile::encodeName(path);
  // Creating the empty file here means SQLite finds a zero-length file. SQLite opens that as an
  // empty database of version 0, which migrate() accepts as new.
  const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return "cannot open " + path;
  // fchmod runs whatever the current mode, so an existing file with wider rights is narrowed too.
  const bool ok = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  return ok ? QString() : "cannot make " + path + " private to its owner";
}

// A text for a NOT NULL column: Qt binds a null QString as NULL.
QString notNull(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

StoredDevice deviceFrom(const QSqlQuery& q) {
  StoredDevice d;
  // The column positions follow the SELECT lists in devices() and device(); both must name the
  // columns in this order.
  d.address = q.value(0).toString();
  d.params.readCommunity = q.value(1).toString();
  d.params.writeCommunity = q.value(2).toString();
  d.params.port = q.value(3).toInt();
  d.params.timeoutMs = q.value(4).toInt();
  d.params.retries = q.value(5).toInt();
  d.name = q.value(6).toString();
  return d;
}

QStringList normalisedTags(const QStringList& tags) {
  QStringList out;
  for (const QString& t : tags) {
    QString error;
    const QString tag = Store::checkedTag(t, &error);
    // Invalid tags are dropped silently, duplicates after trimming are kept once, and the result
    // is sorted: {" b", "a", "b", ""} gives {"a", "b"}.
    if (!tag.isEmpty() && !out.contains(tag)) out << tag;
  }
  out.sort();
  return out;
}

}  // namespace

// Opens nothing; until open() succeeds, the other methods find no open database.
Store::Store() : connection_(uniqueConnectionName()) {}

Store::~Store() {
  // database(name, false) fetches the handle without trying to open it. The connection is closed
  // and removed, so its name leaves Qt's registry.
  if (QSqlDatabase::contains(connection_)) {
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }
}

bool Store::isOpen() const {
  // The contains() check stops a Store that never opened from asking Qt for an unknown connection.
  return QSqlDatabase::contains(connection_) && QSqlDatabase::database(connection_, false).isOpen();
}

bool Store::fail(const QString& what) const {
  // Returns false so callers can write return fail(...); error_ is set this way even from const
  // methods.
  error_ = what;
  return false;
}

QString Store::defaultPath() {
  // A fixed subpath of the platform's generic data location, such as the XDG data home on Linux.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Vorna/Orvane/fleet.sqlite";
}

QString Store::checkedTag(const QString& tag, QString* error) {
  // The trimmed text is both checked and returned, so " rack 3 " is stored as "rack 3".
  const QString t = tag.trimmed();
  if (t.isEmpty()) {
    *error = "a tag cannot be empty";
    return QString();
  }
  if (t.contains(',') || std::any_of(t.begin(), t.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
    *error = "the tag '" + t + "' holds a comma or a control character";
    return QString();
  }
  // The length counts UTF-16 units of the trimmed text; the message quotes only the first 64 of
  // them.
  if (t.size() > 64) {
    *error = "the tag '" + t.left(64) + "...' is longer than 64 characters";
    return QString();
  }
  return t;
}

bool Store::open(const QString& path, QString* notice) {
  notice->clear();
  // A Store may be opened again, on the same path or another one. The old connection goes first so
  // its name can be reused.
  if (QSqlDatabase::contains(connection_)) {
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
  }
  path_ = path;
  // There are two attempts: the first may set an unreadable file aside, and the second then starts
  // on a fresh empty file. A notice from the first attempt survives a successful second one, so
  // the caller still learns what was moved.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (const QString problem = makePrivate(path); !problem.isEmpty()) {
      *notice = "the fleet store cannot be used: " + problem;
      return fail(*notice);
    }
    {
      // The inner braces end db's life before removeDatabase() below; Qt warns that the connection
      // is still in use if a handle outlives it.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_);
      db.setDatabaseName(path);
      // Waits up to five seconds for a lock held by another process before a statement fails.
      db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=5000");
      QString why;
      if (!db.open()) {
        why = db.lastError().text();
      } else if (migrate(&why)) {
        return true;
      }
      db.close();
      // With why empty, migrate() has already put the reason in error_, which the notice quotes,
      // and the file stays where it is.
      if (why.isEmpty()) {  // migrate() failed on a sound file: nothing to set aside
        *notice = "the fleet store " + path + " cannot be used: " + error_;
        return false;
      }
      // A fresh file that still fails is not set aside; the store gives up instead of renaming its
      // own new file.
      if (attempt == 1) {
        *notice = "the fleet store " + path + " cannot be made: " + why;
        return fail(*notice);
      }
      const QString aside = asideName(path);
      if (!QFile::rename(path, aside)) {
        *notice = "the fleet store " + path + " cannot be read (" + why + ") nor moved aside";
        return fail(*notice);
      }
      // SQLite's journal belongs to the file it was written for.
      for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (QFileInfo::exists(path + suffix)) QFile::rename(path + suffix, aside + suffix);
      *notice = "the fleet store " + path + " could not be read (" + why + "); it was kept as " + aside +
                " and a new store was started";
    }
    // Reached only after a file was set aside. The connection is dropped so the next attempt can
    // add it again under the same name.
    QSqlDatabase::removeDatabase(connection_);
  }
  return false;
}

// Brings the open file to kSchemaVersion.  false with *why set when the file
// itself is unusable (no database, damaged, newer), with *why empty and
// error_ set when a sound file could not be changed.
bool Store::migrate(QString* why) {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery q(db);
  if (!q.exec("PRAGMA user_version") || !q.next()) {
    *why = q.lastError().text();
    return false;
  }
  const int version = q.value(0).toInt();
  if (version < 0) {
    *why = QStringLiteral("its schema version %1 is none this program wrote").arg(version);
    return false;
  }
  if (version > kSchemaVersion) {
    *why = QStringLiteral("it was written by a newer program (schema %1; this one knows %2)")
               .arg(version)
               .arg(kSchemaVersion);
    return false;
  }
  // quick_check returns the single row "ok" when it finds no damage; any other text is its first
  // finding.
  if (!q.exec("PRAGMA quick_check") || !q.next()) {
    *why = q.lastError().text();
    return false;
  }
  if (q.value(0).toString() != "ok") {
    *why = "SQLite's check found damage: " + q.value(0).toString();
    return false;
  }
  if (version == 0) {
    // A file of version 0 is new (empty) or not a store at all.
    if (!q.exec("SELECT count(*) FROM sqlite_master") || !q.next()) {
      *why = q.lastError().text();
      return false;
    }
    // Any table in a version-0 file means a database that is not a store; treating it as new would
    // add tables to it.
    if (q.value(0).toInt() > 0) {
      *why = "it holds tables but is no fleet store";
      return false;
    }
  }
  // An up-to-date file is not changed, only probed.
  if (version == kSchemaVersion) return schemaUsable(why) && useWriteAheadLog();
  // All the steps and the version change run in one transaction, so a file ends either fully
  // migrated or as it was.
  if (!db.transaction()) return fail("cannot change the store: " + db.lastError().text());
  const auto& steps = schemaSteps();
  for (int v = version; v < kSchemaVersion; ++v)
    for (const char* statement : steps[static_cast<size_t>(v)])
      if (!q.exec(QString::fromLatin1(statement))) {
        // The file does not hold what its version says: rolled back as it
        // was, it is set aside.
        *why = QStringLiteral("its tables do not match its schema %1 (%2)").arg(version).arg(q.lastError().text());
        db.rollback();
        return false;
      }
  // The version is written inside the same transaction, so it never claims steps that did not run.
  if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)) || !db.commit()) {
    const QString e = q.lastError().text() + db.lastError().text();
    db.rollback();
    return fail("cannot change the store: " + e);
  }
  return schemaUsable(why) && useWriteAheadLog();
}

// Many small commits (a line of history each): the write-ahead log makes
// each cheap and keeps readers (another orvane) out of the way.  Only for a
// file known to be a store: it changes the file's header.
bool Store::useWriteAheadLog() {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.exec("PRAGMA journal_mode = WAL");
  // Together with WAL, synchronous NORMAL syncs at checkpoints rather than at every commit.
  q.exec("PRAGMA synchronous = NORMAL");
  return true;
}

// Whether the tables are those of the schema the file claims: a file made
// by another program, or changed by hand, may claim a version and hold
// other tables.
bool Store::schemaUsable(QString* why) {
  static const char* const kProbes[] = {
      "SELECT id, address, read_community, write_community, port, timeout_ms, retries, name FROM devices LIMIT 0",
      "SELECT address, tag FROM device_tags LIMIT 0",
      "SELECT id, time_ms, device, operation, result, text FROM history LIMIT 0",
      "SELECT key, value FROM meta LIMIT 0",
      "SELECT id, device, version, time_ms, file, sha256, unchanged FROM backups LIMIT 0",
  };
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  // LIMIT 0 makes each probe fail on a missing table or column without reading a row; the probes
  // cover all five tables.
  for (const char* probe : kProbes)
    if (!q.exec(QString::fromLatin1(probe))) {
      *why = "its tables are not those of a fleet store (" + q.lastError().text() + ")";
      return false;
    }
  return true;
}

bool Store::putDevice(const StoredDevice& d) { return putDevices({d}); }

bool Store::putDevices(const std::vector<StoredDevice>& devices) {
  // Every address is checked before the transaction opens, so one bad address leaves the whole
  // list unwritten.
  for (const StoredDevice& d : devices)
    if (!device::parseIpv4(d.address.toStdString())) return fail("'" + d.address + "' is no IPv4 address");
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return fail("the fleet store is not open");
  if (!db.transaction()) return fail(db.lastError().text());
  QSqlQuery put(db), dropTags(db), addTag(db);
  // The upsert, keyed on the address, keeps the row's id, so a changed device keeps its place in
  // the id order that devices() uses.
  put.prepare(
      "INSERT INTO devices (address, read_community, write_community, port, timeout_ms, retries, name)"
      " VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (address) DO UPDATE SET read_community = excluded.read_community,"
      " write_community = excluded.write_community, port = excluded.port, timeout_ms = excluded.timeout_ms,"
      " retries = excluded.retries, name = excluded.name");
  dropTags.prepare("DELETE FROM device_tags WHERE address = ?");
  addTag.prepare("INSERT OR IGNORE INTO device_tags (address, tag) VALUES (?, ?)");
  for (const StoredDevice& d : devices) {
    put.addBindValue(d.address);
    put.addBindValue(notNull(d.params.readCommunity));
    put.addBindValue(notNull(d.params.writeCommunity));
    put.addBindValue(d.params.port);
    put.addBindValue(d.params.timeoutMs);
    put.addBindValue(d.params.retries);
    put.addBindValue(notNull(d.name));
    bool ok = put.exec();
    // Tags are replaced as a whole: the old set is deleted and the normalised new set inserted, so
    // an empty list clears them.
    dropTags.addBindValue(d.address);
    ok = ok && dropTags.exec();
    for (const QString& tag : normalisedTags(d.tags)) {
      addTag.addBindValue(d.address);
      addTag.addBindValue(tag);
      ok = ok && addTag.exec();
    }
    // Once ok is false, the remaining statements for this device are skipped by short-circuit, and
    // the whole list is rolled back.
    if (!ok) {
      const QString e = put.lastError().text() + dropTags.lastError().text() + addTag.lastError().text();
      db.rollback();
      return fail("cannot keep the device " + d.address + ": " + e);
    }
  }
  if (!db.commit()) return fail(db.lastError().text());
  return true;
}

bool Store::removeDevices(const QStringList& addresses) {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return fail("the fleet store is not open");
  if (!db.transaction()) return fail(db.lastError().text());
  QSqlQuery dropDevice(db), dropTags(db);
  dropDevice.prepare("DELETE FROM devices WHERE address = ?");
  dropTags.prepare("DELETE FROM device_tags WHERE address = ?");
  // An address that is not in the store deletes nothing and is not a failure.
  for (const QString& a : addresses) {
    dropDevice.addBindValue(a);
    dropTags.addBindValue(a);
    if (!dropDevice.exec() || !dropTags.exec()) {
      db.rollback();
      return fail("cannot remove the device " + a);
    }
  }
  if (!db.commit()) return fail(db.lastError().text());
  return true;
}

std::vector<StoredDevice> Store::devices() const {
  std::vector<StoredDevice> out;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return out;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec("SELECT address, read_community, write_community, port, timeout_ms, retries, name FROM devices"
              " ORDER BY id")) {
    fail(q.lastError().text());
    return out;
  }
  // Maps each address to its index in out, so the second query can attach the tags; each device's
  // tags arrive sorted.
  QHash<QString, size_t> at;
  while (q.next()) {
    at.insert(q.value(0).toString(), out.size());
    out.push_back(deviceFrom(q));
  }
  if (q.exec("SELECT address, tag FROM device_tags ORDER BY address, tag"))
    while (q.next()) {
      auto it = at.constFind(q.value(0).toString());
      // Tag rows for an address that has no device row are skipped.
      if (it != at.constEnd()) out[*it].tags << q.value(1).toString();
    }
  return out;
}

std::optional<StoredDevice> Store::device(const QString& address) const {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return std::nullopt;
  QSqlQuery q(db);
  q.prepare("SELECT address, read_community, write_community, port, timeout_ms, retries, name FROM devices"
            " WHERE address = ?");
  q.addBindValue(address);
  // Returns nullopt both for an unknown address and for a failed query.
  if (!q.exec() || !q.next()) return std::nullopt;
  StoredDevice d = deviceFrom(q);
  QSqlQuery t(db);
  t.prepare("SELECT tag FROM device_tags WHERE address = ? ORDER BY tag");
  t.addBindValue(address);
  if (t.exec())
    while (t.next()) d.tags << t.value(0).toString();
  return d;
}

QStringList Store::devicesTagged(const QString& tag) const {
  QStringList out;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return out;
  QSqlQuery q(db);
  q.prepare("SELECT d.address FROM devices d JOIN device_tags t ON t.address = d.address WHERE t.tag = ?"
            " ORDER BY d.id");
  // The tag is trimmed as checkedTag() would trim it, so " rack " finds devices tagged "rack".
  q.addBindValue(tag.trimmed());
  if (q.exec())
    while (q.next()) out << q.value(0).toString();
  return out;
}

QStringList Store::tags() const {
  QStringList out;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return out;
  QSqlQuery q(db);
  if (q.exec("SELECT DISTINCT tag FROM device_tags ORDER BY tag"))
    while (q.next()) out << q.value(0).toString();
  return out;
}

bool Store::addHistory(const HistoryEntry& e) {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return fail("the fleet store is not open");
  QSqlQuery q(db);
  q.prepare("INSERT INTO history (time_ms, device, operation, result, text) VALUES (?, ?, ?, ?, ?)");
  q.addBindValue(e.time.toMSecsSinceEpoch());
  q.addBindValue(notNull(e.device));
  q.addBindValue(notNull(e.operation));
  q.addBindValue(notNull(e.result));
  q.addBindValue(notNull(e.text));
  if (!q.exec()) return fail("cannot add to the history: " + q.lastError().text());
  return true;
}

std::vector<HistoryEntry> Store::history(const HistoryFilter& f) const {
  std::vector<HistoryEntry> out;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  if (!db.isOpen()) return out;
  // WHERE 1 lets each filter be appended with AND, and values grows in the same order as the
  // placeholders.
  QString sql = "SELECT time_ms, device, operation, result, text FROM history WHERE 1";
  QVariantList values;
  if (!f.devices.isEmpty()) {
    // Adds one placeholder per device, so three devices give IN (?,?,?).
    sql += " AND device IN (" + QStringList(f.devices.size(), "?").join(',') + ")";
    for (const QString& d : f.devices) values << d;
  }
  if (!f.operation.isEmpty()) {
    sql += " AND operation = ?";
    values << f.operation;
  }
  if (f.since.isValid()) {
    sql += " AND time_ms >= ?";
    values << f.since.toMSecsSinceEpoch();
  }
  // Sorting newest first makes LIMIT keep the newest entries, and the list is reversed afterwards:
  // ids 1 to 5 with a limit of 2 select 5 and 4 and return 4, 5.
  sql += " ORDER BY id DESC";
  // A limit of zero or less means no limit.
  if (f.limit > 0) sql += " LIMIT " + QString::number(f.limit);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(sql);
  for (const QVariant& v : values) q.addBindValue(v);
  if (!q.exec()) {
    fail(q.lastError().text());
    return out;
  }
  while (q.next())
    out.push_back({QDateTime::fromMSecsSinceEpoch(q.value(0).toLongLong(), Qt::UTC), q.value(1).toString(),
                   q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
  std::reverse(out.begin(), out.end());
  return out;
}

bool Store::addBackup(const BackupRecord& b) {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  // UNIQUE (device, version) makes a second record of the same version for a device fail here.
  q.prepare("INSERT INTO backups (device, version, time_ms, file, sha256, unchanged) VALUES (?, ?, ?, ?, ?, ?)");
  q.addBindValue(notNull(b.device));
  q.addBindValue(notNull(b.version));
  q.addBindValue(b.time.toMSecsSinceEpoch());
  q.addBindValue(notNull(b.file));
  q.addBindValue(notNull(b.sha256));
  q.addBindValue(b.unchanged ? 1 : 0);
  if (!q.exec()) return fail("cannot record the backup: " + q.lastError().text());
  return true;
}

std::vector<BackupRecord> Store::backups(const QString& device) const {
  std::vector<BackupRecord> out;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare("SELECT device, version, time_ms, file, sha256, unchanged FROM backups WHERE device = ? ORDER BY id");
  q.addBindValue(device);
  // A failed query gives an empty list, the same as a device without backups, and error_ is not
  // set.
  if (!q.exec()) return out;
  while (q.next())
    out.push_back({q.value(0).toString(), q.value(1).toString(),
                   QDateTime::fromMSecsSinceEpoch(q.value(2).toLongLong(), Qt::UTC), q.value(3).toString(),
                   q.value(4).toString(), q.value(5).toInt() != 0});
  return out;
}

QStringList Store::historyOperations() const {
  QStringList out;
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  if (q.exec("SELECT DISTINCT operation FROM history ORDER BY operation"))
    while (q.next()) out << q.value(0).toString();
  return out;
}

QString Store::meta(const QString& key) const {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  q.prepare("SELECT value FROM meta WHERE key = ?");
  q.addBindValue(key);
  // Returns a null QString both when the key is absent and when the query fails.
  return q.exec() && q.next() ? q.value(0).toString() : QString();
}

bool Store::setMeta(const QString& key, const QString& value) {
  QSqlQuery q(QSqlDatabase::database(connection_, false));
  // Inserts the key, or replaces the value of an existing one.
  q.prepare("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  q.addBindValue(key);
  q.addBindValue(value);
  if (!q.exec()) return fail(q.lastError().text());
  return true;
}

Store& fleetStore(QString* notice) {
  // Never destroyed: Qt SQL's own statics may be gone by the time a static
  // would close it, and every change is committed when made.
  static Store& store = *new Store;
  // said keeps the notice of the last open until a caller passes a notice pointer, so each notice
  // is handed out once.
  static QString said;
  const QString path = Store::defaultPath();
  // Opens when the store is closed or the default path no longer matches the open one. A failed
  // open leaves the store closed, and its queries then find no open database.
  if (!store.isOpen() || store.path() != path) store.open(path, &said);
  if (notice) {
    *notice = said;
    said.clear();
  }
  return store;
}

}  // namespace kav::host
