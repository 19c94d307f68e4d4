// `orvane apply-template` against simulated devices and the host's FTP
// server: a template applied to a fleet, its preview, the check afterwards
// and the way back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "host/ftp_server.h"
#include "host/host_settings.h"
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

class ApplyTemplate : public ::testing::Test {
 protected:
  void SetUp() override {
    kav::testing::ensureApp();
    qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
    kav::host::AdvanceSystem settings;
    settings.ftpPort = kav::host::testing::freeTcpPort();
    settings.ftpUserName = "device";
    QString error;
    ASSERT_TRUE(settings.save(&error)) << error.toStdString();
    ftpPort_ = settings.ftpPort;
    templatePath_ = files_.filePath("fleet.tpl");
    write(templatePath_, kTemplate);
  }

  SimOptions fleet(int devices, const std::string& scenario = "") const {
    SimOptions o;
    o.devices = devices;
    o.scenario = "[*]\nrestart_seconds = 1\n" + scenario;
    o.extraArgs = {"--ftp-port", std::to_string(ftpPort_)};
    o.hostSubnet = true;
    return o;
  }

  CliRun apply(const SimProcess& sim, QStringList extra) {
    QStringList args{"apply-template"};
    for (const std::string& a : sim.addresses()) args << QString::fromStdString(a);
    args << "--template" << templatePath_ << "--port" << QString::number(sim.port()) << "--timeout" << "1000"
         << "--module" << KAV_BIN_DIR "/KAV-7420AP.plx" << extra;
    return runCliInProcess(args);
  }

  static void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  static std::map<std::string, std::string> changedPaths(const std::string& before, const std::string& after) {
    std::map<std::string, std::string> out;
    auto diff = kav::tmpl::DiffConfigXml(before, after);
    EXPECT_TRUE(diff);
    if (diff)
      for (const auto& c : *diff) out[c.path] = c.after.value_or("(gone)");
    return out;
  }

  QTemporaryDir configHome_, files_;
  int ftpPort_ = 0;
  QString templatePath_;
};

TEST_F(ApplyTemplate, TwentyDevicesTakeExactlyWhatTheTemplateNames) {
  SimProcess sim(fleet(20));
  std::vector<std::string> before;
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
      at = r.out.find("Device(" + a + "), " + step, at);
      ASSERT_NE(at, std::string::npos) << a << ": " << step;
    }
    EXPECT_EQ(changedPaths(before[i], sim.configXml(i)), wanted) << a;
  }
  // The device reports the new SSID over SNMP too (once it is back).
  auto r2 = kav::sim::testing::runCommand({"snmpget", "-v2c", "-c", "public", "-Oqv", "-r3", "-t2", sim.peer(3),
                                           "1.3.6.1.4.1.32473.10.37.38.2.1.3.3.1.1.1.2.1"});
  EXPECT_EQ(r2.out, "\"Fleet\"\n") << r2.err;
}

TEST_F(ApplyTemplate, DryRunWritesNothingAndShowsWhatTheJobThenDoes) {
  SimProcess sim(fleet(2));
  const std::string before0 = sim.configXml(0), before1 = sim.configXml(1);
  QTemporaryDir keep;
  CliRun preview = apply(sim, {"--dry-run", "--keep", keep.path()});
  EXPECT_EQ(preview.status, 0) << preview.out << preview.err;
  EXPECT_EQ(sim.configXml(0), before0);
  EXPECT_EQ(sim.configXml(1), before1);
  const std::string a = sim.address(0);
  EXPECT_NE(preview.out.find(a + ": would change 2 setting(s)\n"), std::string::npos) << preview.out;
  EXPECT_NE(preview.out.find("  wlan/inf[id=1]/ssid: \"kav7420\" -> \"Fleet\"\n"), std::string::npos) << preview.out;
  EXPECT_EQ(preview.out.find("Put File..."), std::string::npos) << "no job ran";
  EXPECT_TRUE(QFile::exists(keep.filePath(QString::fromStdString(a) + ".before.xml")));
  EXPECT_TRUE(QFile::exists(keep.filePath(QString::fromStdString(a) + ".after.xml")));

  // What the real job then changes is what the preview showed.
  CliRun real = apply(sim, {"--verify"});
  EXPECT_EQ(real.status, 0) << real.out << real.err;
  std::map<std::string, std::string> shown;
  for (const char* path : {"sys/user[id=1]/name", "wlan/inf[id=1]/ssid"})
    if (preview.out.find(std::string("  ") + path + ":") != std::string::npos) shown[path] = "";
  std::map<std::string, std::string> done = changedPaths(before0, sim.configXml(0));
  for (auto& [path, value] : done) value.clear();
  EXPECT_EQ(shown, done);
}

TEST_F(ApplyTemplate, VerifyCatchesADeviceThatKeepsItsOldValuesAndRollbackPutsItBack) {
  SimProcess sim(fleet(2, "[${1}]\nignore_config = 1\n"));
  const std::string before1 = sim.configXml(1);
  CliRun r = apply(sim, {"--verify", "--rollback"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  const std::string good = sim.address(0), stubborn = sim.address(1);
  EXPECT_NE(r.out.find(good + ": OVER\n"), std::string::npos) << r.out;
  const size_t line = r.out.find(stubborn + ": FAIL: verification failed: ");
  ASSERT_NE(line, std::string::npos) << r.out;
  const std::string rest = r.out.substr(line, r.out.find('\n', line) - line);
  EXPECT_NE(rest.find("wlan/inf[id=1]/ssid (expected \"Fleet\", found \"kav7420\")"), std::string::npos) << rest;
  EXPECT_NE(rest.find("; rolled back (held)"), std::string::npos) << rest;
  EXPECT_EQ(sim.configXml(1), before1);
}

TEST_F(ApplyTemplate, ATemplateWithNothingToApplyTouchesNoDevice) {
  SimProcess sim(fleet(2));
  const std::string before = sim.configXml(0);
  for (const QByteArray& text : {QByteArray(""), QByteArray("[System]\r\nUsername\r\nMask=\r\n")}) {
    write(templatePath_, text);
    CliRun r = apply(sim, {});
    EXPECT_EQ(r.status, 1);
    const std::string a = sim.address(0);
    EXPECT_NE(r.out.find(a + ": FAIL: Device(" + a +
                         "), No valid setting in template, the program will skip Multi-config setting.\n"),
              std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(r.out.find("Put File..."), std::string::npos);
  }
  QFile::remove(templatePath_);
  CliRun missing = apply(sim, {});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find(": FAIL: cannot read the template "), std::string::npos) << missing.out;
  EXPECT_EQ(sim.configXml(0), before);
}

}  // namespace
