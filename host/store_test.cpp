/*
 * Exercises Store against a real SQLite file in a fresh temporary folder per test, whose data
 * subfolder does not exist until the store or a test makes it. The fixture's exec helper writes to
 * the file through a separate Qt SQL connection, so tests can lay down files the store must then
 * cope with: files that are no database, files from a newer or unknown schema, damaged pages, and
 * a store of schema 1. The tests then reopen the file to check what persisted, the file modes,
 * history filtering, tag checking, and that unusable files are set aside byte for byte.
 */
#include "host/store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "platform/testing/qt_wait.h"

namespace {

using kav::host::HistoryEntry;
using kav::host::HistoryFilter;
using kav::host::Store;
using kav::host::StoredDevice;

class FleetStore : public ::testing::Test {
 protected:
  void SetUp() override {
    kav::testing::ensureApp();
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.path() + "/data/fleet.sqlite";
  }

  // Runs SQL on the file outside the store, as another program would.
  void exec(const QStringList& statements) {
    {
      // The connection name keeps this connection apart from the store's own; the inner braces end
      // db and q before removeDatabase, which Qt wants when no handle to the connection is left.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
      db.setDatabaseName(path_);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      for (const QString& s : statements) ASSERT_TRUE(q.exec(s)) << s.toStdString();
      db.close();
    }
    QSqlDatabase::removeDatabase("raw");
  }

  QByteArray read(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives an empty array, which the set-aside test treats as a
    // failure to make the file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
  QString path_;
};

StoredDevice device(const QString& address, const QStringList& tags = {}) {
  StoredDevice d;
  d.address = address;
  d.params.readCommunity = "r-" + address;
  d.params.writeCommunity = "w-" + address;
  d.params.port = 16100;
  d.params.timeoutMs = 700;
  d.params.retries = 1;
  d.name = "AP " + address;
  d.tags = tags;
  return d;
}

TEST_F(FleetStore, KeepsDevicesWithParametersAndTagsInAnOwnerOnlyFile) {
  {
    Store s;
    QString notice;
    ASSERT_TRUE(s.open(path_, &notice)) << notice.toStdString();
    EXPECT_EQ(notice, "");
    // The tags arrive untrimmed and repeated; the update below replaces them, so only "site B" is
    // left in use afterwards.
    ASSERT_TRUE(s.putDevices({device("127.0.1.9", {"floor 2", " site A", "floor 2"}), device("127.0.1.2")}));
    // Updating keeps the device's place and replaces its values and tags.
    StoredDevice changed = device("127.0.1.9", {"site B"});
    changed.params.port = 161;
    ASSERT_TRUE(s.putDevice(changed));
    ASSERT_TRUE(s.putDevice(device("127.0.1.3", {"site B"})));
    // Three parts are not dotted IPv4, so the store refuses the device rather than storing it.
    EXPECT_FALSE(s.putDevice(device("127.0.1")));
    EXPECT_FALSE(s.putDevice(device("not an address")));
  }
  // The first store has been destroyed by now; the modes are checked on disk: the file 0600 and
  // the folder the store made 0700.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(dir_.path() + "/data").constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A second Store on the same path shows that the values were written to the file and not only
  // held in memory.
  Store s;
  QString notice;
  ASSERT_TRUE(s.open(path_, &notice));
  const auto all = s.devices();
  ASSERT_EQ(all.size(), 3u);
  // The updated device keeps first place because order follows first addition, not the last write.
  EXPECT_EQ(all[0].address, "127.0.1.9");
  EXPECT_EQ(all[0].params.port, 161);
  EXPECT_EQ(all[0].tags, QStringList{"site B"});
  EXPECT_EQ(all[1].address, "127.0.1.2");
  EXPECT_EQ(all[1].params.readCommunity, "r-127.0.1.2");
  EXPECT_EQ(all[1].params.writeCommunity, "w-127.0.1.2");
  EXPECT_EQ(all[1].params.timeoutMs, 700);
  EXPECT_EQ(all[1].params.retries, 1);
  EXPECT_EQ(all[1].name, "AP 127.0.1.2");
  EXPECT_EQ(s.devicesTagged("site B"), (QStringList{"127.0.1.9", "127.0.1.3"}));
  EXPECT_EQ(s.tags(), QStringList{"site B"});
  // Removing a device also drops it from the tag lookup, leaving only 127.0.1.3.
  ASSERT_TRUE(s.removeDevices({"127.0.1.9"}));
  EXPECT_EQ(s.devicesTagged("site B"), QStringList{"127.0.1.3"});
  EXPECT_FALSE(s.device("127.0.1.9").has_value());
  ASSERT_TRUE(s.device("127.0.1.3").has_value());
  EXPECT_EQ(s.device("127.0.1.3")->tags, QStringList{"site B"});
}

TEST_F(FleetStore, TagsAreCheckedNamingWhatIsWrong) {
  QString error;
  EXPECT_EQ(Store::checkedTag("  floor 2 ", &error), "floor 2");
  // Rejected: empty, blank, a comma, a line break, and 65 characters; "  floor 2 " above comes
  // back trimmed.
  for (const QString& bad : {QString(""), QString("  "), QString("a,b"), QString("a\nb"), QString(65, 'x')}) {
    error.clear();
    EXPECT_EQ(Store::checkedTag(bad, &error), "") << bad.toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST_F(FleetStore, HistoryFiltersByDeviceOperationAndTime) {
  Store s;
  QString notice;
  ASSERT_TRUE(s.open(path_, &notice));
  // The 250 ms part lets the check on first.time show that time survives to the millisecond.
  const QDateTime t0 = QDateTime::fromString("2024-05-01T10:00:00.250Z", Qt::ISODateWithMs);
  ASSERT_TRUE(s.addHistory({t0, "127.0.1.2", "Backup", "ok", "backed up"}));
  ASSERT_TRUE(s.addHistory({t0.addSecs(60), "127.0.1.3", "Backup", "failed", "no answer"}));
  ASSERT_TRUE(s.addHistory({t0.addSecs(120), "127.0.1.2", "Restart", "ok", "restarting"}));
  // An empty device and result stand for a host note, as HistoryEntry describes.
  ASSERT_TRUE(s.addHistory({t0.addSecs(180), "", "Settings", "", "a note"}));

  auto texts = [&](const HistoryFilter& f) {
    QStringList out;
    for (const HistoryEntry& e : s.history(f)) out << e.text;
    return out;
  };
  EXPECT_EQ(texts({}), (QStringList{"backed up", "no answer", "restarting", "a note"}));
  EXPECT_EQ(texts({.devices = {"127.0.1.2"}}), (QStringList{"backed up", "restarting"}));
  EXPECT_EQ(texts({.operation = "Backup"}), (QStringList{"backed up", "no answer"}));
  // since is inclusive: the line at exactly t0 + 60 s is kept.
  EXPECT_EQ(texts({.since = t0.addSecs(60)}), (QStringList{"no answer", "restarting", "a note"}));
  // The limit keeps the newest two, yet they still come oldest first.
  EXPECT_EQ(texts({.limit = 2}), (QStringList{"restarting", "a note"}));
  const auto first = s.history({.limit = 0}).front();
  EXPECT_EQ(first.time, t0);
  EXPECT_EQ(first.result, "ok");
  EXPECT_EQ(first.operation, "Backup");
}

// A file the store cannot use is kept as it is beside a new store.
TEST_F(FleetStore, AnUnreadableOrNewerFileIsKeptAsideUntouchedAndANewStoreStarts) {
  // reason is text the notice must contain; the damaged-pages case names no reason beyond "could
  // not be read".
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"not a database",
       [&] {
         QDir().mkpath(dir_.path() + "/data");
         QFile f(path_);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         // 4096 bytes of 'x' give a file SQLite cannot take for a database.
         f.write(QByteArray(4096, 'x'));
       },
       "file is not a database"},
      {"newer schema",
       [&] {
         QDir().mkpath(dir_.path() + "/data");
         exec({"CREATE TABLE devices (address TEXT)", "INSERT INTO devices VALUES ('127.0.1.5')",
               "PRAGMA user_version = 99"});
       },
       "newer program (schema 99"},
      {"other tables under the present version",
       [&] {
         QDir().mkpath(dir_.path() + "/data");
         // The version is the present one, yet the tables are wrong, so the version alone must not
         // make the store accept the file.
         exec({"CREATE TABLE devices (address TEXT)", QStringLiteral("PRAGMA user_version = %1").arg(Store::kSchemaVersion)});
       },
       "its tables are not those of a fleet store"},
      {"a negative schema version",
       [&] {
         QDir().mkpath(dir_.path() + "/data");
         exec({"PRAGMA user_version = -33554420"});
       },
       "schema version -33554420 is none this program wrote"},
      {"another program's database",
       [&] {
         QDir().mkpath(dir_.path() + "/data");
         // No user_version is set, so the file carries 0 with a foreign table in it.
         exec({"CREATE TABLE devices (address TEXT)", "INSERT INTO devices VALUES ('x')"});
       },
       "no fleet store"},
      {"damaged pages",
       [&] {
         {
           // 249 devices with tags make the file larger than 8192 bytes, so there are pages
           // between the header and the end.
           Store s;
           QString n;
           ASSERT_TRUE(s.open(path_, &n));
           std::vector<StoredDevice> many;
           for (int i = 1; i < 250; ++i) many.push_back(device(QStringLiteral("127.0.2.%1").arg(i), {"t"}));
           ASSERT_TRUE(s.putDevices(many));
         }
         // Overwrite the middle of the file, where the tables' pages are.
         QFile f(path_);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         ASSERT_GT(f.size(), 8192);
         f.seek(4096);
         // Only the first and last 4096 bytes stay intact: for a 20480-byte file, 12288 bytes of
         // 0xff go in at offset 4096 and end at 16384.
         f.write(QByteArray(f.size() - 8192, '\xff'));
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no data folder, so files set aside by earlier cases cannot be counted.
    QDir(dir_.path() + "/data").removeRecursively();
    c.make();
    // The bytes are taken before opening so the file set aside can be compared with them exactly.
    const QByteArray before = read(path_);
    ASSERT_FALSE(before.isEmpty());

    Store s;
    QString notice;
    ASSERT_TRUE(s.open(path_, &notice));
    EXPECT_TRUE(notice.contains("could not be read")) << notice.toStdString();
    EXPECT_TRUE(notice.contains(c.reason)) << notice.toStdString();
    // Exactly one file is set aside, and the notice must name it.
    const QStringList aside = QDir(dir_.path() + "/data").entryList({"fleet.sqlite.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(notice.contains(aside[0]));
    EXPECT_EQ(read(dir_.path() + "/data/" + aside[0]), before);
    // The new store works.
    EXPECT_TRUE(s.devices().empty());
    ASSERT_TRUE(s.putDevice(device("127.0.1.2")));
    EXPECT_EQ(s.devices().size(), 1u);
  }
}

}  // namespace

namespace {

// A store left by the first version of the program (devices, tags and
// history, no backups) comes up to the present schema with what it held.
TEST_F(FleetStore, AStoreOfTheFirstSchemaIsBroughtUpKeepingItsDevicesAndHistory) {
  // Lays down a schema 1 store by hand: devices, tags, history and meta but no backups table,
  // marked user_version 1.
  QDir().mkpath(dir_.path() + "/data");
  exec({"CREATE TABLE devices (id INTEGER PRIMARY KEY AUTOINCREMENT, address TEXT NOT NULL UNIQUE,"
        " read_community TEXT NOT NULL, write_community TEXT NOT NULL, port INTEGER NOT NULL,"
        " timeout_ms INTEGER NOT NULL, retries INTEGER NOT NULL, name TEXT NOT NULL DEFAULT '')",
        "CREATE TABLE device_tags (address TEXT NOT NULL, tag TEXT NOT NULL, PRIMARY KEY (address, tag))",
        "CREATE INDEX device_tags_by_tag ON device_tags (tag)",
        "CREATE TABLE history (id INTEGER PRIMARY KEY AUTOINCREMENT, time_ms INTEGER NOT NULL,"
        " device TEXT NOT NULL, operation TEXT NOT NULL, result TEXT NOT NULL, text TEXT NOT NULL)",
        "CREATE INDEX history_by_time ON history (time_ms)",
        "CREATE INDEX history_by_device ON history (device, time_ms)",
        "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
        "INSERT INTO devices (address, read_community, write_community, port, timeout_ms, retries, name)"
        " VALUES ('127.0.1.4', 'r', 'w', 16100, 900, 2, 'hall')",
        "INSERT INTO device_tags VALUES ('127.0.1.4', 'site A')",
        "INSERT INTO history (time_ms, device, operation, result, text) VALUES (1714557600000, '127.0.1.4',"
        " 'Restart', 'ok', 'restarting')",
        "PRAGMA user_version = 1"});
  Store s;
  QString notice;
  ASSERT_TRUE(s.open(path_, &notice));
  // An upgrade is not a setting aside, so the notice stays empty.
  EXPECT_EQ(notice, "");
  ASSERT_EQ(s.devices().size(), 1u);
  EXPECT_EQ(s.devices()[0].name, "hall");
  EXPECT_EQ(s.devicesTagged("site A"), QStringList{"127.0.1.4"});
  ASSERT_EQ(s.history().size(), 1u);
  EXPECT_EQ(s.history()[0].text, "restarting");
  const QDateTime t = QDateTime::currentDateTimeUtc();
  // Backups working here shows that the upgrade added what schema 1 lacked; the same version for
  // the same device is refused the second time.
  ASSERT_TRUE(s.addBackup({"127.0.1.4", "20240501-100000", t, "/x/a.dcf", "ab", false}));
  EXPECT_FALSE(s.addBackup({"127.0.1.4", "20240501-100000", t, "/x/b.dcf", "cd", false}));  // never twice
  ASSERT_EQ(s.backups("127.0.1.4").size(), 1u);
  EXPECT_EQ(s.backups("127.0.1.4")[0].file, "/x/a.dcf");
  QSqlDatabase::removeDatabase("raw");
  exec({});
  {
    // A separate connection reads user_version straight from the file, showing the new schema
    // version was written to disk.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "v");
    db.setDatabaseName(path_);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("PRAGMA user_version") && q.next());
    EXPECT_EQ(q.value(0).toInt(), Store::kSchemaVersion);
  }
  QSqlDatabase::removeDatabase("v");
}

}  // namespace
