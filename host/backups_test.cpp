// Versioned backups, their comparison and restore, the history and tags,
// through the command line against simulated devices.
#include "host/backups.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QTemporaryDir>

#include "host/backups_dialog.h"
#include "host/ftp_server.h"
#include "host/host_gui.h"
#include "host/main_window.h"
#include "host/secrets.h"
#include "host/module_api.h"
#include "host/host_settings.h"
#include "host/store.h"
#include "host/testing/cli_run.h"
#include "host/testing/built_module.h"
#include "host/testing/host_with_ftp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"
#include "template/config_file.h"

namespace {

using kav::host::BackupRecord;
using kav::host::testing::runCliInProcess;
using kav::sim::testing::runCommand;
using kav::sim::testing::SimProcess;

// Each test runs against its own temporary home: the FTP settings are saved there with a free
// port, and a simulator of two devices is started with that same port, so the devices' file
// transfers reach the host's FTP server.
class Backups : public ::testing::Test {
 protected:
  void SetUp() override {
    kav::testing::ensureApp();
    // Both variables are set before the settings are saved, so that save and everything the test
    // writes land under this test's temporary directory.
    qputenv("XDG_CONFIG_HOME", home_.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toLocal8Bit());
    kav::host::AdvanceSystem settings;
    // The port goes both into the saved settings and into the simulator's --ftp-port below; if the
    // two differed, the devices would send their files where nothing listens.
    settings.ftpPort = kav::host::testing::freeTcpPort();
    settings.ftpUserName = "device";
    QString error;
    ASSERT_TRUE(settings.save(&error)) << error.toStdString();
    // The mask of the loopback network: devices are told 127.0.0.1.
    sim_ = std::make_unique<SimProcess>(kav::sim::testing::SimOptions{
        .devices = 2,
        .scenario = "[*]\nxml.wan/rg/inf[id=1]/static/netmask = 255.0.0.0\n",
        .extraArgs = {"--ftp-port", std::to_string(settings.ftpPort)}});
    // The two simulated devices' addresses as text; the helpers below map an address back to its
    // simulator index by comparing it with a_.
    a_ = QString::fromStdString(sim_->address(0));
    b_ = QString::fromStdString(sim_->address(1));
  }

  // Appends the simulator's SNMP port, a one-second timeout and the built module to every command;
  // args is taken by value, so the caller's list stays unchanged.
  kav::host::testing::CliRun orvane(QStringList args) {
    args << "--port" << QString::number(sim_->port()) << "--timeout" << "1000" << "--module"
         << KAV_BIN_DIR "/KAV-7420AP.plx";
    return runCliInProcess(args);
  }

  // args[0] is the program (snmpget or snmpset) and the rest follows the fixed flags: SNMP v2c,
  // -Oqv so only the value is printed, and the device MIB loaded from the source tree. Only
  // standard output is returned.
  std::string snmp(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {args[0], "-v2c", "-Oqv", "-m", "+KAV7420-MIB", "-M", "+" KAV_SOURCE_DIR "/mib"};
    argv.insert(argv.end(), args.begin() + 1, args.end());
    return runCommand(argv).out;
  }
  // Any address other than a_ counts as the second device. The printed value ends in a newline,
  // which is why the tests compare against "...\n".
  std::string name(const QString& device) {
    return snmp({"snmpget", "-c", "public", sim_->peer(device == a_ ? 0 : 1), "KAV7420-MIB::devSystemName.0"});
  }
  // Writes with the write community and reads the name back. An ASSERT failing in a void helper
  // returns only from the helper, so the calling test keeps running.
  void rename(const QString& device, const std::string& to) {
    snmp({"snmpset", "-c", "private", sim_->peer(device == a_ ? 0 : 1), "KAV7420-MIB::devSystemName.0", "s", to});
    ASSERT_EQ(name(device), to + "\n");
  }
  // The tests index these records oldest first: [0] is the first backup taken.
  std::vector<BackupRecord> kept(const QString& device) { return kav::host::fleetStore().backups(device); }

  QTemporaryDir home_;
  std::unique_ptr<SimProcess> sim_;
  QString a_, b_;
};

// Three backups of a_ give three versions: the first, one marked unchanged because nothing changed
// on the device, and one taken after the rename.
TEST_F(Backups, AreVersionedUnchangedOnesShareAFileAndARestoreIsVerified) {
  auto r = orvane({"backup", a_, b_});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  r = orvane({"backup", a_});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(": unchanged"), std::string::npos) << r.out;
  rename(a_, "Hall west");
  r = orvane({"backup", a_});
  ASSERT_EQ(r.status, 0) << r.err;

  const auto versions = kept(a_);
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_FALSE(versions[0].unchanged);
  EXPECT_TRUE(versions[1].unchanged);
  // An unchanged version points at the file of the version before it instead of writing a copy.
  EXPECT_EQ(versions[1].file, versions[0].file);
  EXPECT_FALSE(versions[2].unchanged);
  // One file per distinct content, named by its version, owner-only.  Two
  // backups in one second get a version "-3" that sorts before its base.
  const QString folder = QFileInfo(versions[0].file).absolutePath();
  // Three versions but two files, since the unchanged one adds none; sorted so the list compares
  // with entryList's name order.
  QStringList files{versions[0].version + ".dcf", versions[2].version + ".dcf"};
  files.sort();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), files);
  // A version starts with a YYYYMMDD-HHMMSS timestamp: eight digits, a dash and six digits.
  EXPECT_TRUE(versions[0].version.contains(QRegularExpression("^\\d{8}-\\d{6}")));
  // The kept file carries neither group nor other read permission.
  EXPECT_EQ(QFile::permissions(versions[2].file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
  // The `backups` listing names every version, the unchanged one included, followed by two spaces.
  r = orvane({"backups", a_});
  EXPECT_NE(r.out.find(versions[1].version.toStdString() + "  "), std::string::npos) << r.out;

  // The last two by default, any two by name.
  r = orvane({"diff", a_, "--json"});
  // With no versions given, diff compares the last two: from versions[1], whose content equals the
  // first backup, to versions[2], so only the rename shows.
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject diff = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
  EXPECT_EQ(diff["from"].toString(), versions[1].version);
  const QJsonArray changes = diff["changes"].toArray();
  ASSERT_EQ(changes.size(), 1) << r.out;
  EXPECT_EQ(changes[0].toObject()["path"].toString(), "sys/name");
  EXPECT_EQ(changes[0].toObject()["new"].toString(), "Hall west");
  // Versions 0 and 1 share one file, so nothing can differ between them.
  r = orvane({"diff", a_, versions[0].version, versions[1].version});
  EXPECT_NE(r.out.find("0 setting(s) differ"), std::string::npos) << r.out;
  // A version that does not exist is a usage error, exit status 2.
  r = orvane({"diff", a_, "20000101-000000"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no version 20000101-000000 of " + a_.toStdString()), std::string::npos) << r.err;

  // Back to the first version: sent, the device restarts, and the backup
  // taken afterwards holds the first version's settings.
  r = orvane({"restore", a_, versions[0].version});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("restored and verified"), std::string::npos) << r.out;
  // The first version still held the simulator's starting name, so seeing it again shows the
  // settings really went back to the device.
  EXPECT_EQ(name(a_), "KAV-7420\n");
  // A fourth version: the backup the restore takes afterwards to verify the device.
  EXPECT_EQ(kept(a_).size(), 4u);
  const auto history = kav::host::fleetStore().history({.devices = {a_}, .operation = "Restore"});
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].result, "ok");
}

// A damaged file, or a configuration of another model, never reaches the
// device: its settings stay as they were.
TEST_F(Backups, ARestoreOfADamagedFileOrAnotherModelsIsRefusedBeforeAnythingIsSent) {
  // The first backup is taken before the rename, so it holds the original name; the rename only
  // makes the device's current state recognizable later.
  ASSERT_EQ(orvane({"backup", a_}).status, 0);
  rename(a_, "Kept");
  const BackupRecord first = kept(a_)[0];

  // Another model's configuration, recorded as the store would.
  QTemporaryDir scratch;
  // The other model's file is written under the test's data directory and recorded by hand, as the
  // store would record it.
  const QString xml = scratch.filePath("other.xml"), other = home_.path() + "/data/other.dcf";
  {
    QFile f(xml);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The root element names another model, KAV-7420b; apart from that the file is a well-formed
    // configuration.
    f.write("<?xml version=\"1.0\"?>\r\n<KAV-7420b><sys><name>x</name></sys></KAV-7420b>\r\n");
  }
  ASSERT_TRUE(kav::tmpl::PackConfigFile(xml.toStdString(), other.toStdString()));
  // The record carries the file's own SHA-256, so the file is intact and the refusal can come only
  // from the model.
  ASSERT_TRUE(kav::host::fleetStore().addBackup(
      {a_, "20200101-000000", QDateTime::currentDateTimeUtc(), other, kav::host::fileSha256(other), false}));
  auto r = orvane({"restore", a_, "20200101-000000"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("restore refused: version 20200101-000000 is a configuration of KAV-7420b, not of KAV-7420"),
            std::string::npos)
      << r.err;

  // A kept file changed since it was backed up.
  {
    // Appending a byte makes the kept file differ from the content recorded at backup time.
    QFile f(first.file);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("x");
  }
  r = orvane({"restore", a_, first.version});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
  // The name set after the backup survives both attempts, so neither refused restore sent anything
  // to the device.
  EXPECT_EQ(name(a_), "Kept\n");
  const auto history = kav::host::fleetStore().history({.devices = {a_}, .operation = "Restore"});
  // Both refusals are recorded; the second one, for the damaged file, as failed.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1].result, "failed");
}

// Only b_ is stored with a tag, so --tag with no address operands reaches b_ alone.
TEST_F(Backups, TagsNameTheStoresDevicesAndTheHistoryShowsWhatRan) {
  kav::host::StoredDevice d;
  d.address = b_;
  d.tags = {"site B"};
  ASSERT_TRUE(kav::host::fleetStore().putDevice(d));
  auto r = orvane({"fw-version", "--tag", "site B"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(b_.toStdString()), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(a_.toStdString()), std::string::npos) << r.out;
  // A tag no stored device carries is a usage error, not an empty run.
  r = orvane({"fw-version", "--tag", "nowhere"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no device has the tag 'nowhere'"), std::string::npos) << r.err;

  // `history` takes no module or SNMP options, so it is run directly rather than through orvane().
  // For b_ it holds one entry: the fw-version run above, since the unknown-tag run reached no
  // device.
  r = runCliInProcess({"history", b_, "--since", "1h", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonArray lines = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
  ASSERT_EQ(lines.size(), 1) << r.out;
  EXPECT_EQ(lines[0].toObject()["operation"].toString(), "fw-version");
  EXPECT_EQ(lines[0].toObject()["result"].toString(), "ok");
  // A date in the future matches nothing: empty output and status 0.
  r = runCliInProcess({"history", "--since", "2099-01-01"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  // A word that is neither a duration like "1h" nor a date is refused with status 2.
  r = runCliInProcess({"history", "--since", "yesterday"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--since takes a date"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// The window's backups: kept as versions, compared, one restored once the
// operator agreed to the question naming the device.
TEST_F(Backups, TheWindowComparesTwoVersionsAndRestoresOneAfterAsking) {
  // The window lives in an inner block, so it is destroyed before api.exit() runs below.
  kav::host::ModuleApi api;
  ASSERT_EQ(kav::host::testing::loadBuiltModule(api), "");
  {
    kav::host::HostGui gui(api, sim_->port(), 1000);
    kav::host::MainWindow& window = gui.window();
    // The backups go to the selected row's device, a_; the rename between them makes the second
    // one a new version.
    window.addDevices({a_});
    window.deviceList()->selectRow(0);
    window.backup();
    rename(a_, "Hall west");
    window.backup();
    ASSERT_EQ(kept(a_).size(), 2u);
    // The last row of the results table reports the second backup with its version.
    QTableWidget* results = window.results();
    EXPECT_TRUE(results->item(results->rowCount() - 1, kav::host::MainWindow::kResultText)
                    ->text()
                    .startsWith("kept as version " + kept(a_)[1].version));

    // The dialog never restores by itself: it hands the chosen version to this callback, which
    // goes through the window's restore.
    kav::host::BackupsDialog dialog(a_, false, [&](const QString& v) { window.restoreBackup(a_, v); });
    ASSERT_EQ(dialog.versions()->rowCount(), 2);
    // With nothing selected, compare takes the two versions; the changes table's columns are path,
    // before and after.
    dialog.compare();
    ASSERT_EQ(dialog.changes()->rowCount(), 1);
    EXPECT_EQ(dialog.changes()->item(0, 0)->text(), "sys/name");
    EXPECT_EQ(dialog.changes()->item(0, 1)->text(), "KAV-7420");
    EXPECT_EQ(dialog.changes()->item(0, 2)->text(), "Hall west");

    QString asked;
    // The first confirmation declines while recording the question, which must name the version
    // and the device; declining leaves the device's name unchanged.
    dialog.confirm = [&](const QString& q) {
      asked = q;
      return false;
    };
    dialog.versions()->selectRow(0);
    dialog.restoreSelected();
    EXPECT_EQ(asked, "Send version " + kept(a_)[0].version + " back to the device " + a_ +
                         "?  The device takes it and restarts.");
    EXPECT_EQ(name(a_), "Hall west\n");
    dialog.confirm = [](const QString&) { return true; };
    dialog.restoreSelected();
    EXPECT_EQ(name(a_), "KAV-7420\n");
    EXPECT_TRUE(results->item(results->rowCount() - 1, kav::host::MainWindow::kResultText)
                    ->text()
                    .contains("restored and verified"));
    // The dialog now lists three versions, including the one the restore took to verify the
    // device.
    EXPECT_EQ(dialog.versions()->rowCount(), 3);
  }
  api.exit();
}

}  // namespace

namespace {

// Two versions differing in a name and a pass phrase: the pass phrase is
// hidden unless asked; a file that is no configuration is said to be so.
TEST(BackupDiff, HidesSecretsUnlessAskedAndNamesAnUnreadableVersion) {
  QTemporaryDir dir;
  // Writes one configuration as XML, packs it into a .dcf and returns a record for it, with the
  // file's hash, as the store would keep it.
  auto version = [&](const QString& v, const QString& name, const QString& psk) {
    const QString xml = dir.filePath(v + ".xml"), dcf = dir.filePath(v + ".dcf");
    QFile f(xml);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(("<?xml version=\"1.0\"?>\r\n<KAV-7420><sys><name>" + name + "</name></sys><wlan><inf id=\"1\"><wpa>"
             "<wpapsk>" + psk + "</wpapsk></wpa></inf></wlan></KAV-7420>\r\n")
                .toUtf8());
    f.close();
    EXPECT_TRUE(kav::tmpl::PackConfigFile(xml.toStdString(), dcf.toStdString()));
    return BackupRecord{"127.0.1.1", v, QDateTime::currentDateTimeUtc(), dcf, kav::host::fileSha256(dcf), false};
  };
  const BackupRecord a = version("a", "hall", "old secret"), b = version("b", "lobby", "new secret");
  std::vector<kav::host::SettingChange> changes;
  QString error;
  // Two changes: the name in clear, and the pass phrase replaced by hiddenSecret() on both sides.
  ASSERT_TRUE(kav::host::diffBackups(a, b, false, &changes, &error)) << error.toStdString();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].path, "sys/name");
  EXPECT_EQ(changes[0].before, "hall");
  EXPECT_EQ(changes[0].after, "lobby");
  EXPECT_EQ(changes[1].before, kav::host::hiddenSecret());
  EXPECT_EQ(changes[1].after, kav::host::hiddenSecret());
  // Asked to reveal, the same comparison shows both pass phrases as written.
  ASSERT_TRUE(kav::host::diffBackups(a, b, true, &changes, &error));
  EXPECT_EQ(changes[1].before, "old secret");
  EXPECT_EQ(changes[1].after, "new secret");

  BackupRecord broken = b;
  // The record now points at the unpacked XML, which cannot be read as a configuration.
  broken.file = dir.filePath("b.xml");
  EXPECT_FALSE(kav::host::diffBackups(a, broken, false, &changes, &error));
  EXPECT_EQ(error, "cannot read version b as a configuration");
  // Only the first 35 characters are compared, so the rest of the reason given for the damage is
  // left free.
  EXPECT_EQ(kav::host::restoreProblem(broken, "KAV-7420").left(35), "the file of version b is damaged: i");
}

}  // namespace
