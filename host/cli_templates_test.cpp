// `orvane apply-template` against simulated devices and the host's FTP
// server: a template applied to a fleet, its preview, the check afterwards
// and the way back.
#include <sys/statfs.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/ftp_server.h"
#include "host/host_settings.h"
#include "host/job_files.h"
#include "host/testing/cli_run.h"
#include "host/testing/host_with_ftp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"
#include "template/config_diff.h"

namespace {

using kav::host::testing::CliRun;
using kav::host::testing::runCliInProcess;
using kav::sim::testing::SimOptions;
using kav::sim::testing::SimProcess;

// As the extraction writes templates: short keys under section headers.
const char* kTemplate =
    "[System]\r\nUsername=fleetadmin\r\n[5GHz_WirelessSettings]\r\n"
    "[2.4GHz_WirelessSettings]\r\nSSID=Fleet\r\n[2.4GHz_SecuritySettings]\r\n";

// Fixture for the apply-template tests: each test gets its own config home, FTP port and template
// file, and SetUp writes the default template before any test body runs.
class ApplyTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    kav::testing::ensureApp();
    // XDG_CONFIG_HOME is pointed at the per-test folder before the settings are saved, so the save
    // lands there and the in-process CLI run reads these settings instead of the user's own.
    qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
    kav::host::AdvanceSystem settings;
    // A free port per test keeps runs from colliding; the same number goes to the simulator in
    // fleet() so the devices reach this host's FTP server.
    settings.ftpPort = kav::host::testing::freeTcpPort();
    settings.ftpUserName = "device";
    QString error;
    ASSERT_TRUE(settings.save(&error)) << error.toStdString();
    ftpPort_ = settings.ftpPort;
    templatePath_ = files_.filePath("fleet.tpl");
    // Tests that need another template overwrite this same path with write(), so apply() can
    // always pass templatePath_.
    write(templatePath_, kTemplate);
  }

  // The fixed prefix gives every device a one-second restart under "[*]"; the caller's text
  // follows it, so any lines before its own first section header still fall under "[*]".
  SimOptions fleet(int devices, const std::string& scenario = "") const {
    SimOptions o;
    o.devices = devices;
    o.scenario = "[*]\nrestart_seconds = 1\n" + scenario;
    o.extraArgs = {"--ftp-port", std::to_string(ftpPort_)};
    o.hostSubnet = true;
    return o;
  }

  // Every simulated address is passed, with a 1000 timeout and the device module from KAV_BIN_DIR;
  // the caller's extra flags come last, after the fixed arguments.
  CliRun apply(const SimProcess& sim, QStringList extra) {
    QStringList args{"apply-template"};
    for (const std::string& a : sim.addresses()) args << QString::fromStdString(a);
    args << "--template" << templatePath_ << "--port" << QString::number(sim.port()) << "--timeout" << "1000"
         << "--module" << KAV_BIN_DIR "/KAV-7420AP.plx" << extra;
    return runCliInProcess(args);
  }

  // ASSERT_TRUE inside a void helper only returns from the helper, so a failed open ends this
  // write but not the calling test.
  static void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  // Maps each changed path to its new value, or "(gone)" when the diff has no after value; a
  // failed diff is recorded as a test failure and yields an empty map.
  static std::map<std::string, std::string> changedPaths(const std::string& before, const std::string& after) {
    std::map<std::string, std::string> out;
    auto diff = kav::tmpl::DiffConfigXml(before, after);
    EXPECT_TRUE(diff);
    if (diff)
      for (const auto& c : *diff) out[c.path] = c.after.value_or("(gone)");
    return out;
  }

  // configHome_ holds the saved settings and files_ the template; both folders are removed with
  // the fixture.
  QTemporaryDir configHome_, files_;
  int ftpPort_ = 0;
  QString templatePath_;
};

TEST_F(ApplyTemplate, TwentyDevicesTakeExactlyWhatTheTemplateNames) {
  SimProcess sim(fleet(20));
  std::vector<std::string> before;
  // Snapshots are taken before the run so the later diff shows only what the job changed.
  for (size_t i = 0; i < 20; ++i) before.push_back(sim.configXml(i));

  CliRun r = apply(sim, {});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::map<std::string, std::string> wanted{{"sys/user[id=1]/name", "fleetadmin"},
                                                  {"wlan/inf[id=1]/ssid", "Fleet"}};
  for (size_t i = 0; i < 20; ++i) {
    const std::string a = sim.address(i);
    EXPECT_NE(r.out.find(a + ": OVER\n"), std::string::npos) << a;
    // Every progress text of the job, in order.
    size_t at = 0;
    for (const char* step : {"Put File...", "Download Configuration file Success.",
                             "Convert Configuration file to XML file Success.",
                             "Update XML file by telplete file Success.",
                             "Convert XML file to Configuration file Success.",
                             "Create new Configuration file Success, Prepare for update file to device.",
                             "Server connected, upgrade configuration file.", "Upgrade configuration file success."}) {
      // Each search starts where the previous step was found, so the steps must appear in this
      // order for this device; a step that shows up only before the previous one fails the assert.
      at = r.out.find("Device(" + a + "), " + step, at);
      ASSERT_NE(at, std::string::npos) << a << ": " << step;
    }
    // The diff must hold exactly these two paths: the empty section headers in kTemplate add
    // nothing.
    EXPECT_EQ(changedPaths(before[i], sim.configXml(i)), wanted) << a;
  }
  // The device reports the new SSID over SNMP too (once it is back).
  auto r2 = kav::sim::testing::runCommand({"snmpget", "-v2c", "-c", "public", "-Oqv", "-r3", "-t2", sim.peer(3),
                                           "1.3.6.1.4.1.32473.10.37.38.2.1.3.3.1.1.1.2.1"});
  // -Oqv prints only the value, so the whole output is the quoted SSID and a newline.
  EXPECT_EQ(r2.out, "\"Fleet\"\n") << r2.err;
}

// The run's private folder: under TMPDIR when it is set, else in memory
// when the session's runtime folder is a memory one; gone after the run.
TEST_F(ApplyTemplate, TheRunsFolderIsWhereTheSessionKeepsShortLivedFiles) {
  SimProcess sim(fleet(1));
  // chosen must outlive the cases, since its path is both the TMPDIR value and the expected parent
  // folder.
  QTemporaryDir chosen;
  // The old values are kept so the environment can be put back after the loop.
  const QByteArray oldTmp = qgetenv("TMPDIR"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
  struct Case {
    const char* what;
    QByteArray tmpdir, runtime;
    QString expected;
  } cases[] = {
      {"TMPDIR decides", chosen.path().toLocal8Bit(), "/dev/shm", chosen.path()},
      {"a runtime folder in memory", "", "/dev/shm", "/dev/shm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct statfs fs {};
    // A case expecting /dev/shm is skipped when statfs cannot read it or reports a filesystem type
    // other than the one this check requires.
    if (c.expected == "/dev/shm" && (statfs("/dev/shm", &fs) != 0 || fs.f_type != 0x01021994)) continue;
    // An empty tmpdir means TMPDIR is removed, not set to an empty string.
    c.tmpdir.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", c.tmpdir);
    qputenv("XDG_RUNTIME_DIR", c.runtime);
    CliRun r = apply(sim, {});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The report names the template as the run keeps it.
    const std::string start = c.expected.toStdString() + "/orvane-apply-";
    // The report puts "||||" right before the kept template path; at points at that marker.
    const size_t at = r.err.find("||||" + start);
    ASSERT_NE(at, std::string::npos) << r.err;
    // The folder starts 4 bytes after the marker and ends before "/templates/"; for
    // "||||/dev/shm/orvane-apply-X/templates/fleet.tpl" this gives "/dev/shm/orvane-apply-X".
    const std::string folder = r.err.substr(at + 4, r.err.find("/templates/", at) - at - 4);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder))) << folder << ": left behind";
  }
  // isNull tells an unset variable from one set to empty, so each is restored as it was.
  oldTmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", oldTmp);
  oldRuntime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

TEST_F(ApplyTemplate, DryRunWritesNothingAndShowsWhatTheJobThenDoes) {
  SimProcess sim(fleet(2));
  const std::string before0 = sim.configXml(0), before1 = sim.configXml(1);
  QTemporaryDir keep;
  // --keep saves each device's before and after XML under the given folder, named by address.
  CliRun preview = apply(sim, {"--dry-run", "--keep", keep.path()});
  EXPECT_EQ(preview.status, 0) << preview.out << preview.err;
  EXPECT_EQ(sim.configXml(0), before0);
  EXPECT_EQ(sim.configXml(1), before1);
  const std::string a = sim.address(0);
  // "2 setting(s)" matches the two paths kTemplate changes.
  EXPECT_NE(preview.out.find(a + ": would change 2 setting(s)\n"), std::string::npos) << preview.out;
  EXPECT_NE(preview.out.find("  wlan/inf[id=1]/ssid: \"kav7420\" -> \"Fleet\"\n"), std::string::npos) << preview.out;
  EXPECT_EQ(preview.out.find("Put File..."), std::string::npos) << "no job ran";
  EXPECT_TRUE(QFile::exists(keep.filePath(QString::fromStdString(a) + ".before.xml")));
  EXPECT_TRUE(QFile::exists(keep.filePath(QString::fromStdString(a) + ".after.xml")));

  // What the real job then changes is what the preview showed.
  CliRun real = apply(sim, {"--verify"});
  EXPECT_EQ(real.status, 0) << real.out << real.err;
  // Only paths are compared: preview values are not parsed, so both maps carry empty values and
  // the check is that the same set of paths was shown and changed.
  std::map<std::string, std::string> shown;
  for (const char* path : {"sys/user[id=1]/name", "wlan/inf[id=1]/ssid"})
    if (preview.out.find(std::string("  ") + path + ":") != std::string::npos) shown[path] = "";
  std::map<std::string, std::string> done = changedPaths(before0, sim.configXml(0));
  for (auto& [path, value] : done) value.clear();
  EXPECT_EQ(shown, done);
}

// The line of the run's output that reports a device.
std::string lineOf(const std::string& out, const std::string& address) {
  // The leading "\n" anchors the address at a line start, so a match inside another line, such as
  // a "Device(...)" progress text, does not count.
  const size_t at = out.find("\n" + address + ": ");
  const size_t start = at == std::string::npos ? (out.rfind(address + ": ", 0) == 0 ? 0 : std::string::npos) : at + 1;
  // A marker string instead of a throw, so a missing line shows up in the EXPECT message.
  if (start == std::string::npos) return "(no line for " + address + ")";
  // When the line has no trailing newline, find returns npos and substr takes the rest of the
  // output.
  return out.substr(start, out.find('\n', start) - start);
}

TEST_F(ApplyTemplate, VerifyCatchesADeviceThatKeepsItsOldValuesAndDoesNotRollItBack) {
  // Device 1 is given ignore_config, so it keeps its old values after the job.
  SimProcess sim(fleet(2, "[${1}]\nignore_config = 1\n"));
  const std::string before1 = sim.configXml(1);
  CliRun r = apply(sim, {"--verify", "--rollback"});
  // Status 1 here marks the one failed device, while device 0 still ends OVER.
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(lineOf(r.out, sim.address(0)), sim.address(0) + ": OVER") << r.out;
  const std::string rest = lineOf(r.out, sim.address(1));
  // rfind with position 0 returning 0 checks a prefix: the line must start with this failure text.
  EXPECT_EQ(rest.rfind(sim.address(1) + ": FAIL: verification failed: ", 0), 0u) << rest;
  EXPECT_NE(rest.find("wlan/inf[id=1]/ssid (expected \"Fleet\", found \"kav7420\")"), std::string::npos) << rest;
  // It holds all its old values: nothing to put back.
  EXPECT_NE(rest.find("; the device is unchanged"), std::string::npos) << rest;
  EXPECT_EQ(rest.find("rolled back"), std::string::npos) << rest;
  EXPECT_EQ(sim.configXml(1), before1);
}

TEST_F(ApplyTemplate, PreviewVerifyAndRollbackSeeWhatTheJobDoes) {
  // Device 0 takes the template; device 1 ignores every file it is given;
  // device 2 takes everything but the user name.
  struct Case {
    const char* what;
    QByteArray tpl;
    std::vector<std::string> shown;    // preview lines of device 0
    std::vector<std::string> notShown;
    std::string device2;               // how device 2's line ends: it takes all but the user name
    std::string checked;               // a path the check of device 1 names
  } cases[] = {
      {"a WEP key",
       "[System]\r\nUsername=fleetadmin\r\n[2.4GHz_SecuritySettings]\r\nkey1=1234567890\r\n",
       {"  wlan/inf[id=1]/wepkey[id=1]: \"0000000000\" -> \"1234567890\"\n"},
       {},
       "; rolled back (held)",
       "wlan/inf[id=1]/wepkey[id=1] (expected \"1234567890\", found \"0000000000\")"},
      {"a channel the device does not have",
       "[System]\r\nUsername=fleetadmin\r\n[2.4GHz_WirelessSettings]\r\nChannel=13\r\n",
       {"  message: Device(${0}), Device's channel range is 1~11, but current value of template is 13 in 2.4G, so "
        "program will skip this parameter.\n"},
       {"autochannel", "/channel:"},
       "; the device is unchanged",
       "sys/user[id=1]/name (expected \"fleetadmin\", found \"admin\")"},
      {"an empty password, alone", "[System]\r\nPassword=\r\n",
       {"would change 1 setting(s)\n", "  sys/user[id=1]/password: \"admin\" -> \"\"\n"},
       {},
       ": OVER",
       "sys/user[id=1]/password (expected \"\", found \"admin\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An 802.11g radio (wireless mode 3) in the United States: channels 1 to 11.
    SimProcess sim(fleet(3, "xml.wlan/inf[id=1]/wlmode = 3\n[${1}]\nignore_config = 1\n[${2}]\n"
                            "keep_setting = sys/user[id=1]/name\n"));
    const std::string a0 = sim.address(0);
    const std::string before0 = sim.configXml(0), before1 = sim.configXml(1), before2 = sim.configXml(2);
    // Each case rewrites the shared template before its two runs.
    write(templatePath_, c.tpl);

    CliRun preview = apply(sim, {"--dry-run"});
    EXPECT_EQ(preview.status, 0) << preview.out << preview.err;
    // p0 starts at device 0's preview summary; first ends just after the newline before device 1's
    // line, so it holds only device 0's block.
    const std::string p0 = preview.out.substr(preview.out.find(a0 + ": would change"));
    const std::string first = p0.substr(0, p0.find("\n" + sim.address(1) + ": ") + 1);
    for (std::string line : c.shown) {
      // "${0}" in an expected line is replaced by device 0's address, which is known only once the
      // simulator runs.
      if (size_t at = line.find("${0}"); at != std::string::npos) line.replace(at, 4, a0);
      EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
    }
    for (const std::string& part : c.notShown) EXPECT_EQ(first.find(part), std::string::npos) << part << "\n" << first;
    EXPECT_EQ(sim.configXml(0), before0);

    CliRun r = apply(sim, {"--verify", "--rollback"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // What the preview showed is what device 0 now holds.
    EXPECT_EQ(lineOf(r.out, a0), a0 + ": OVER") << r.out << r.err;
    // Every path the job really changed must have appeared as a change line in device 0's preview.
    auto diff = kav::tmpl::DiffConfigXml(before0, sim.configXml(0));
    ASSERT_TRUE(diff);
    for (const auto& change : *diff)
      EXPECT_NE(first.find("  " + change.path + ": "), std::string::npos) << change.path << "\n" << first;
    size_t shownChanges = 0;
    // Counts indented preview lines other than "  message: " notes; compare reads 11 bytes, the
    // length of "  message: ".
    for (size_t at = first.find("\n  "); at != std::string::npos; at = first.find("\n  ", at + 1))
      shownChanges += first.compare(at + 1, 11, "  message: ") != 0;
    // With the loop above this makes preview and real changes match one to one.
    EXPECT_EQ(diff->size(), shownChanges) << first;
    // Device 1 kept everything: a failure, and nothing to roll back.
    const std::string line1 = lineOf(r.out, sim.address(1));
    EXPECT_NE(line1.find(": FAIL: verification failed: "), std::string::npos) << line1;
    EXPECT_NE(line1.find(c.checked), std::string::npos) << line1;
    EXPECT_NE(line1.find("; the device is unchanged"), std::string::npos) << line1;
    EXPECT_EQ(line1.find("rolled back"), std::string::npos) << line1;
    EXPECT_EQ(sim.configXml(1), before1);
    // Device 2 took part of it and was put back, took nothing, or took all
    // there was.
    const std::string line2 = lineOf(r.out, sim.address(2));
    // Compares the line's tail with the expected ending; min keeps the unsigned start index from
    // wrapping when the line is shorter.
    EXPECT_EQ(line2.substr(line2.size() - std::min(line2.size(), c.device2.size())), c.device2) << line2;
    // Unless device 2 took everything, its line must name the user name mismatch and it must end
    // with no changed path, whether rolled back or never changed.
    if (c.device2 != ": OVER") {
      EXPECT_NE(line2.find("sys/user[id=1]/name (expected \"fleetadmin\", found \"admin\")"), std::string::npos) << line2;
      EXPECT_TRUE(changedPaths(before2, sim.configXml(2)).empty()) << sim.configXml(2);
    }
  }
}

TEST_F(ApplyTemplate, EveryFinalReportIsWhatTheDeviceHolds) {
  // Device 1 takes the file but its report is lost; device 2 loses its
  // report and does not take the file either.
  SimProcess sim(fleet(3, "[${1}]\nlose_config_report = 1\n[${2}]\nlose_config_report = 1\nignore_config = 1\n"));
  const std::string before2 = sim.configXml(2);
  CliRun r = apply(sim, {"--verify", "--rollback"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(lineOf(r.out, sim.address(0)), sim.address(0) + ": OVER") << r.out;
  const std::string line1 = lineOf(r.out, sim.address(1));
  // With --verify the device's actual config outranks the lost report: the line starts OVER and
  // goes on to quote what the job reported.
  EXPECT_EQ(line1.rfind(sim.address(1) + ": OVER: holds every new value, although the job reported: ", 0), 0u) << line1;
  EXPECT_NE(sim.configXml(1).find("<ssid>Fleet</ssid>"), std::string::npos);
  const std::string line2 = lineOf(r.out, sim.address(2));
  EXPECT_EQ(line2.rfind(sim.address(2) + ": FAIL: ", 0), 0u) << line2;
  EXPECT_NE(line2.find("; the device is unchanged"), std::string::npos) << line2;
  EXPECT_EQ(line2.find("rolled back"), std::string::npos) << line2;
  EXPECT_EQ(line2.find("FAIL|"), std::string::npos) << line2;
  EXPECT_EQ(sim.configXml(2), before2);

  // Without the check the job's own reports stand.
  SimProcess plain(fleet(2, "[${1}]\nlose_config_report = 1\n"));
  // A second fleet without --verify: device 1's lost report stands as a failure, so the status is
  // 1.
  CliRun unchecked = apply(plain, {});
  EXPECT_EQ(unchecked.status, 1);
  EXPECT_EQ(lineOf(unchecked.out, plain.address(1)).rfind(plain.address(1) + ": FAIL: ", 0), 0u) << unchecked.out;
}

TEST_F(ApplyTemplate, ValuesNoDeviceCanHoldAreRefusedBeforeAnyDeviceIsTouched) {
  SimProcess sim(fleet(1));
  const std::string before = sim.configXml(0);
  struct Case {
    QByteArray tpl;
    std::string refused;  // "KEY: reason" as the run names it
  } cases[] = {
      {"[2.4GHz_WirelessSettings]\r\nSSID=" + QByteArray(10 << 20, 'x') + "\r\n",
       "AWS_80211g_SSID: longer than 32 bytes"},
      {"[2.4GHz_WirelessSettings]\r\nSSID=" + QByteArray(64, 'x') + "\r\n", "AWS_80211g_SSID: longer than 32 bytes"},
      {"[2.4GHz_WirelessSettings]\r\nSSID=ok\r\nChannel=200\r\n", "AWS_80211g_Channel: not \"Auto\" or a 2.4 GHz channel"},
      {"[System]\r\nTelnet_timeout=banana\r\n", "SYS_Telnet_timeout: not one of: Never, 1 Min, 3 Mins"},
      {"[2.4GHz_SecuritySettings]\r\nactive_key_index=third\r\nkey1=12345\r\n",
       "SCR_80211g_active_key_index: not one of: First, Second, Third, Fourth"},
      {"[2.4GHz_Filter]\r\nfilter_mac_acl=Reject\r\nfilter_mac_add0=00:11:22:33:44:55\r\n",
       "Flt_80211g_filter_mac_add0: the entry number must be 1 to 256"},
      {"[2.4GHz_WirelessSettings]\r\nDTIM=16\r\n", "AWS_80211g_DTIM: not a whole number from 1 to 15"},
      {"[System]\r\nUsername=admin\r\nPassword= lead\r\n", "SYS_Password: begins or ends with a blank"},
  };
  for (const Case& c : cases) {
    write(templatePath_, c.tpl);
    // Each bad template must be refused the same way in a plain run, a preview and a verified run.
    for (const QStringList& flags : {QStringList{}, QStringList{"--dry-run"}, QStringList{"--verify"}}) {
      CliRun r = apply(sim, flags);
      // Status 2 sets a refused template apart from device failures, which give 1.
      EXPECT_EQ(r.status, 2) << c.refused;
      EXPECT_NE(r.err.find("the template holds values no device can take: " + c.refused), std::string::npos)
          << c.refused << "\n" << r.err.substr(0, 2000);
      // No "Device(" progress text means no job started for any device.
      EXPECT_EQ(r.out.find("Device("), std::string::npos) << r.out.substr(0, 2000);
      // The 10 MiB SSID (10 << 20 bytes) must not be echoed: no long run of its x bytes in the
      // output and an error text under 4096 bytes.
      EXPECT_EQ(r.out.find("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"), std::string::npos);
      EXPECT_LT(r.err.size(), 4096u);
    }
  }
  // The device config is checked once, after all cases and flag sets.
  EXPECT_EQ(sim.configXml(0), before);
}

TEST_F(ApplyTemplate, ATemplateWithNothingToApplyTouchesNoDevice) {
  SimProcess sim(fleet(2));
  const std::string before = sim.configXml(0);
  QByteArray noise;
  // A fixed 4096-byte sequence from (i * 7919 + 13) % 251, so every byte is from 0 to 250, control
  // bytes included.
  for (int i = 0; i < 4096; ++i) noise.append(static_cast<char>((i * 7919 + 13) % 251));
  // Keys shaped like XML paths or section headers, a key with an extra leading letter, and
  // terminal control bytes in a key.
  const QByteArray pathTricks =
      "e=ASCII\r\n<wlan>=1\r\nxFlt_80211g_filter_mac_add1=00:11:22:33:44:55\r\n]:<sys><user[id=1]><name>=root\r\n"
      "\x1b]0;owned\x07\x1b[2J=1\r\n";
  for (const QByteArray& text :
       {QByteArray(""), QByteArray("[System]\r\nUsername\r\nMask=\r\n"), noise, pathTricks, noise + "\n" + pathTricks}) {
    write(templatePath_, text);
    for (const QStringList& flags : {QStringList{}, QStringList{"--verify", "--rollback"}}) {
      CliRun r = apply(sim, flags);
      EXPECT_EQ(r.status, 1);
      const std::string a = sim.address(0);
      EXPECT_NE(r.out.find(a + ": FAIL: Device(" + a +
                           "), No valid setting in template, the program will skip Multi-config setting.\n"),
                std::string::npos)
          << r.out << r.err;
      // No "Put File..." means no job was started for the device.
      EXPECT_EQ(r.out.find("Put File..."), std::string::npos);
      // Nothing of the template reaches the terminal raw.
      for (const std::string& printed : {r.out, r.err})
        for (char ch : printed) EXPECT_TRUE(ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F));
    }
  }
  // A template the devices already hold: read, and left alone.
  write(templatePath_, "[System]\r\nUsername=admin\r\n");
  // The current values already match, so --verify still ends with status 0 and no file is put.
  CliRun same = apply(sim, {"--verify"});
  EXPECT_EQ(same.status, 0) << same.out << same.err;
  EXPECT_NE(same.out.find(sim.address(1) + ": OVER: nothing to change\n"), std::string::npos) << same.out;
  EXPECT_EQ(same.out.find("Put File..."), std::string::npos);
  // With the template gone, each device reports a read failure with status 1, not the status 2 of
  // a refused template.
  QFile::remove(templatePath_);
  CliRun missing = apply(sim, {});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find(": FAIL: cannot read the template "), std::string::npos) << missing.out;
  EXPECT_EQ(sim.configXml(0), before);
}

// A device's job files go once its job is over, and nothing else: not the
// files of a device whose address starts the same, not a job file of the
// wrong shape, not the server's own files.
TEST(JobFiles, OnlyTheFilesOfDevicesWhoseJobIsOverGo) {
  // The tag is 32 lowercase hex characters; the cases reject a 31-character tag and the uppercase
  // form.
  const QString tag = "0123456789abcdef0123456789abcdef";
  struct Case {
    QString name;
    QString device;  // whose job file it is, empty for none
  };
  const std::vector<Case> cases = {
      {"127.0.0.2_" + tag + ".dcf", "127.0.0.2"},
      {"127.0.0.2_" + tag + ".xml", "127.0.0.2"},
      {"u127.0.0.2_" + tag + ".dcf", "127.0.0.2"},
      {"127.0.0.20_" + tag + ".dcf", "127.0.0.20"},
      {"u127.0.0.20_" + tag + ".dcf", "127.0.0.20"},
      {"10.77.3.250_" + tag + ".xml", "10.77.3.250"},
      {"u127.0.0.2_" + tag + ".xml", ""},         // the new file is a .dcf
      {"127.0.0.2_" + tag.left(31) + ".dcf", ""},  // not the job's tag
      {"127.0.0.2_" + tag.toUpper() + ".dcf", ""},
      {"127.0.0.2.dcf", ""},                       // a backup
      {"x127.0.0.2_" + tag + ".dcf", ""},
      {"127.0.0.2_" + tag + ".dcf.part", ""},
      {".upload-0011223344556677.part", ""},
  };
  // jobFileDevice is checked on names alone, before any file exists.
  for (const Case& c : cases) EXPECT_EQ(kav::host::jobFileDevice(c.name), c.device) << c.name.toStdString();

  QTemporaryDir folder;
  // Empty files are enough, since only names decide what goes.
  for (const Case& c : cases) {
    QFile f(QDir(folder.path()).filePath(c.name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  {
    // The sweeper lives only in this block; the check after the block relies on its destruction at
    // the closing brace.
    kav::host::JobFileSweeper sweeper(folder.path());
    sweeper.jobOver("127.0.0.2");
    sweeper.wait();
    for (const Case& c : cases)
      EXPECT_EQ(QFile::exists(QDir(folder.path()).filePath(c.name)), c.device != "127.0.0.2") << c.name.toStdString();
    // What is handed over last is gone when the sweeper is.
    sweeper.jobOver("127.0.0.20");
    sweeper.jobOver("10.77.3.250");
  }
  // QDir::Hidden is needed to list ".upload-0011223344556677.part", which must stay.
  QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
  QStringList expected;
  for (const Case& c : cases)
    if (c.device.isEmpty()) expected << c.name;
  left.sort();
  expected.sort();
  EXPECT_EQ(left, expected);
}

}  // namespace
