// The host's command line against simulated devices and bad input: argument
// errors, addresses given twice, parse-file's files, and a backup that
// counts only files that arrived and unpack.
#include "host/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "device/addresses.h"
#include "host/address_operands.h"
#include "host/cli_fleet.h"
#include "host/ftp_server.h"
#include "host/host_settings.h"
#include "host/snmp_params.h"
#include "host/testing/cli_run.h"
#include "host/testing/host_with_ftp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/ftp_process.h"
#include "sim/testing/sim_process.h"
#include "template/config_file.h"
#include "template/testing/config_fixtures.h"

namespace {

using kav::host::testing::CliRun;
using kav::sim::testing::runCommand;
using kav::sim::testing::SimProcess;

// orvane as the user runs it, with settings in configHome.
CliRun orvane(const QString& configHome, std::vector<std::string> args, const std::string& input = "") {
  std::vector<std::string> argv = {"env", "XDG_CONFIG_HOME=" + configHome.toStdString(), KAV_BIN_DIR "/orvane"};
  argv.insert(argv.end(), args.begin(), args.end());
  if (!input.empty()) {
    argv = {"sh", "-c", "printf '%s\\n' \"$0\" | \"$@\"", input};
    argv.push_back("env");
    argv.push_back("XDG_CONFIG_HOME=" + configHome.toStdString());
    argv.push_back(KAV_BIN_DIR "/orvane");
    argv.insert(argv.end(), args.begin(), args.end());
  }
  auto r = runCommand(argv, std::chrono::seconds(120));
  return {r.status, r.out, r.err};
}

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(HostCli, ArgumentErrorsAreClearAndExitTwo) {
  QTemporaryDir home, files;
  write(files.filePath("x.dcf"), "junk");
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"frobnicate", "127.0.0.1"}, "unknown command 'frobnicate'"},
      {{"--port", "161", "frobnicate"}, "unknown command 'frobnicate'"},
      {{"settings", "--ftp-method", "7"}, "--ftp-method takes 0"},
      {{"settings", "--remote-ftp", "ftp.example"}, "--remote-ftp takes the server's IPv4 address"},
      {{"settings", "--home", files.filePath("missing").toStdString()}, "--home takes an existing folder"},
      {{"settings", "--tftp-port", "65536"}, "--tftp-port takes a port from 0 (any free port) to 65535"},
      {{"parse-file", files.filePath("x.dcf").toStdString(), files.filePath("x.dcf").toStdString()},
       "would replace the configuration file it is made from"},
      {{"parse-file", files.filePath("x.dcf").toStdString(), files.filePath("./x.dcf").toStdString()},
       "would replace the configuration file it is made from"},
      // Every time of a batch is bounded: none waits for ever.
      {{"batch-upgrade", "127.0.0.1", "--image", "x", "--reset-timeout", "2147483647"},
       "--reset-timeout takes a number of milliseconds from 0 to 60000"},
      {{"batch-upgrade", "127.0.0.1", "--image", "x", "--send-timeout", "600001"},
       "--send-timeout takes a number of milliseconds from 0 to 600000"},
      {{"fw-version", "127.0.0.1", "--retries", "11"}, "--retries takes a number from 0 to 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    CliRun r = orvane(home.path(), c.args);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Traceback"), std::string::npos) << r.err;
  }
  // Nothing of it reached the settings, and the source is intact.
  CliRun shown = orvane(home.path(), {"settings", "--json"});
  EXPECT_NE(shown.out.find("\"FtpMethod\": 0"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\"RemoteFtpIpAddress\": \"\""), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("\"TftpPort\": 69"), std::string::npos) << shown.out;
  // The log page's port, once chosen, is what the module reads.
  CliRun chosen = orvane(home.path(), {"settings", "--tftp-port", "6969"});
  EXPECT_EQ(chosen.status, 0) << chosen.err;
  EXPECT_NE(chosen.out.find("TftpPort: 6969"), std::string::npos) << chosen.out;
  EXPECT_EQ(contents(files.filePath("x.dcf")), "junk");
  // Only "gui", or no command, opens the window.
  EXPECT_TRUE(kav::host::isCliCommand({"frobnicate", "127.0.0.1"}));
  EXPECT_FALSE(kav::host::isCliCommand({"--devices", "127.0.0.1", "--port", "161"}));
  EXPECT_FALSE(kav::host::isCliCommand({"gui", "--devices", "127.0.0.1"}));
  EXPECT_FALSE(kav::host::isCliCommand({}));
}

TEST(HostCli, ParseFileTouchesTheTemplateOnlyWithAGoodSource) {
  QTemporaryDir home, files;
  const QString junk = files.filePath("junk.dcf"), good = files.filePath("good.dcf"), tpl = files.filePath("t.tpl");
  write(junk, "not a configuration file");
  kav::tmpl::fixture::ConfigBuilder().WriteDcf(good.toStdString());
  write(tpl, "the old template");

  CliRun bad = orvane(home.path(), {"parse-file", junk.toStdString(), tpl.toStdString()});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find(junk.toStdString() + " is not a device configuration file"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out.find("Template written"), std::string::npos) << bad.out;
  EXPECT_EQ(contents(tpl), "the old template");

  // A target that cannot be written is named as the one that failed.
  QFile::setPermissions(tpl, QFile::ReadOwner);
  if (access(tpl.toLocal8Bit().constData(), W_OK) != 0) {  // root writes anyway
    CliRun ro = orvane(home.path(), {"parse-file", good.toStdString(), tpl.toStdString()});
    EXPECT_EQ(ro.status, 1);
    EXPECT_NE(ro.err.find("cannot write the template " + tpl.toStdString()), std::string::npos) << ro.err;
  }
  QFile::setPermissions(tpl, QFile::ReadOwner | QFile::WriteOwner);

  CliRun ok = orvane(home.path(), {"parse-file", good.toStdString(), tpl.toStdString()});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_NE(ok.out.find("Template written to " + tpl.toStdString()), std::string::npos) << ok.out;
  EXPECT_NE(contents(tpl), "the old template");
  EXPECT_GT(contents(tpl).size(), 100);
  // Nothing is left beside the template.
  EXPECT_EQ(QDir(files.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"good.dcf", "junk.dcf", "t.tpl"}));
}

TEST(HostCli, EachAddressCountsOnceAndTheCapHoldsForTheRun) {
  QTemporaryDir dir;
  write(dir.filePath("list"), "127.0.9.2\n127.0.9.1-3 # again\n\n");
  struct Case {
    QStringList operands;
    qsizetype count;  // -1: refused
  } cases[] = {
      {{"127.0.9.1", "127.0.9.1"}, 1},
      {{"127.0.9.1,127.0.9.1-2", "127.0.9.2"}, 2},
      {{dir.filePath("list"), "127.0.9.3"}, 3},
      {{"10.0.0.0-10.0.255.255"}, 65536},
      {{"10.0.0.0-10.0.127.255", "10.1.0.0-10.1.127.255", "10.2.0.0"}, -1},
      {{"10.0.0.0-10.0.255.255", "10.0.0.0-10.0.0.255"}, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operands.join(" ").toStdString());
    kav::host::AddressOperands all;
    QString error;
    bool ok = true;
    for (const QString& op : c.operands) ok = ok && all.addOperand(op, &error);
    EXPECT_EQ(ok, c.count >= 0) << error.toStdString();
    if (ok) {
      EXPECT_EQ(static_cast<qsizetype>(all.addresses().size()), c.count);
    }
  }
  kav::host::AddressOperands ordered;
  QString error;
  ASSERT_TRUE(ordered.addOperand(dir.filePath("list"), &error));
  EXPECT_EQ(ordered.texts(), (QStringList{"127.0.9.2", "127.0.9.1", "127.0.9.3"}));
  // A bad line names its file and line.
  write(dir.filePath("bad"), "127.0.9.1\nnot-an-address\n");
  kav::host::AddressOperands bad;
  EXPECT_FALSE(bad.addOperand(dir.filePath("bad"), &error));
  EXPECT_TRUE(error.contains(dir.filePath("bad") + ", line 2")) << error.toStdString();
}

// A fleet keeps at most a thousand devices in flight, and a device that never
// answers ends by its deadline, not the run's.
TEST(HostCli, FleetBoundsTheDevicesInFlightAndEndsSilentOnes) {
  kav::testing::ensureApp();
  const size_t count = 2500;
  int running = 0, most = 0;
  std::vector<int> expired;
  kav::host::Fleet* fleet = nullptr;
  kav::host::Fleet f(
      count, 50,
      [&](size_t i) {
        most = std::max(most, ++running);
        if (i % 500 == 7) return;  // silent
        QTimer::singleShot(0, [&, i] {
          --running;
          fleet->done(i);
        });
      },
      [&](size_t i) {
        --running;
        expired.push_back(static_cast<int>(i));
      });
  fleet = &f;
  f.run();
  EXPECT_LE(most, kav::host::Fleet::kInFlight);
  EXPECT_EQ(running, 0);
  EXPECT_EQ(expired, (std::vector<int>{7, 507, 1007, 1507, 2007}));
  for (size_t i = 0; i < count; ++i) ASSERT_TRUE(f.isDone(i)) << i;
}

// The command line in this process, with what it prints.
CliRun runInProcess(const QStringList& args) {
  const kav::host::testing::CliRun r = kav::host::testing::runCliInProcess(args);
  return {r.status, r.out, r.err};
}

// One device backs up, one is silent, one reports its file stored while it
// went to another server, and one address is given twice: each device gets
// one final line, and only the file that arrived and unpacks counts.
TEST(HostCli, BackupCountsOnlyFilesThatArriveAndUnpack) {
  kav::testing::ensureApp();
  QTemporaryDir configHome, backups;
  qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
  kav::host::AdvanceSystem settings;
  settings.ftpPort = kav::host::testing::freeTcpPort();
  settings.ftpUserName = "device";
  settings.ftpPasswordTmp = "an old password";
  QString error;
  ASSERT_TRUE(settings.save(&error)) << error.toStdString();
  // The elsewhere server takes the run's account too.
  kav::sim::testing::FtpProcess elsewhere("device", kav::host::FtpServer::runPassword().toStdString());
  SimProcess sim({.devices = 3,
                  // The mask of the loopback network: the module tells devices 127.0.0.1.
                  .scenario = "[*]\nxml.wan/rg/inf[id=1]/static/netmask = 255.0.0.0\n"
                              "[${1}]\nsilent = 1\n[${2}]\nftp_port = " + std::to_string(elsewhere.port()) + "\n",
                  .extraArgs = {"--ftp-port", std::to_string(settings.ftpPort)}});
  write(backups.filePath("secret.txt"), "the operator's own file");
  const QString a = QString::fromStdString(sim.address(0)), silent = QString::fromStdString(sim.address(1)),
                liar = QString::fromStdString(sim.address(2));
  CliRun r = runInProcess({"backup", a, silent, liar, a + "," + liar, "--to", backups.path(), "--port",
                        QString::number(sim.port()), "--timeout", "1000", "--module", KAV_BIN_DIR "/KAV-7420AP.plx"});
  EXPECT_EQ(r.status, 1) << r.err;
  kav::host::SnmpParams asked;
  asked.port = sim.port();
  asked.timeoutMs = 1000;
  EXPECT_EQ(r.out, (a + ": OK\n" + silent + ": failed (" + kav::host::noAnswerText(asked) + ")\n" + liar +
                    ": failed (the device reported the file stored, but no file arrived)\n")
                       .toStdString())
      << r.err;
  EXPECT_TRUE(elsewhere.read(liar.toStdString() + ".dcf").has_value());
  // The good file unpacks; the job's own folder is gone; the password was
  // the run's own, written where the module reads it.
  kav::tmpl::fixture::TempDir scratch;
  EXPECT_TRUE(kav::tmpl::UnpackConfigFile(backups.filePath(a + ".dcf").toStdString(), scratch.File("x.xml")));
  EXPECT_EQ(QDir(backups.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{a + ".dcf", "secret.txt"}));
  EXPECT_EQ(kav::host::AdvanceSystem::load().ftpPasswordTmp, kav::host::FtpServer::runPassword());
}

// Without a display the window cannot open: `orvane` alone, with only
// options, or `orvane gui --help` print what to type instead of aborting.
TEST(HostCli, WithoutADisplayTheUsageIsPrinted) {
  QTemporaryDir home;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* said;  // on standard error (2) or standard output (0)
  } cases[] = {
      {{}, 2, "no display to open the window on"},
      {{"--json"}, 2, "--json is no option of the window"},
      {{"--port", "161"}, 2, "no display to open the window on"},
      {{"gui", "--help"}, 0, "Usage: orvane [gui]"},
      {{"gui", "--timeout", "0"}, 2, "--timeout 0 is out of range"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                     "XDG_CONFIG_HOME=" + home.path().toStdString(), KAV_BIN_DIR "/orvane"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto r = runCommand(argv, std::chrono::seconds(30));
    SCOPED_TRACE(r.out + r.err);
    EXPECT_EQ(r.status, c.status);
    const std::string& said = c.status == 0 ? r.out : r.err;
    EXPECT_NE(said.find(c.said), std::string::npos);
    EXPECT_NE(said.find("Usage: orvane [options] COMMAND"), std::string::npos) << "the commands' usage too";
  }
}

// A command that shows no window lays out no text: it never reads the font
// configuration (a missing one would make fontconfig complain on stderr).
TEST(HostCli, CommandsWithoutAWindowReadNoFonts) {
  QTemporaryDir home;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"settings"}, {"settings", "--help"}, {"backups", "127.0.0.2"}}) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                     "FONTCONFIG_FILE=" + home.filePath("no-fonts.conf").toStdString(),
                                     "XDG_CONFIG_HOME=" + home.path().toStdString(), KAV_BIN_DIR "/orvane"};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = runCommand(argv, std::chrono::seconds(30));
    SCOPED_TRACE(args.front() + ": " + r.out + r.err);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.find("ontconfig"), std::string::npos);
  }
}

// A settings file edited by hand: a job refuses values it cannot use,
// naming the value, before anything is sent.
TEST(HostCli, HandEditedSettingsAreCheckedBeforeAJob) {
  QTemporaryDir home, files;
  struct Case {
    const char* key;
    const char* value;
    const char* said;
  } cases[] = {
      {"FtpPort", "999999", "FtpPort is \"999999\""},
      {"FtpPort", "21x", "FtpPort is \"21x\""},
      {"FtpMethod", "7", "FtpMethod is \"7\""},
      {"RemoteFtpIpAddress", "ftp.example", "RemoteFtpIpAddress is \"ftp.example\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + std::string("=") + c.value);
    QDir(home.path()).mkpath("Vorna");
    QFile f(home.filePath("Vorna/Orvane.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("[AdvanceSystem]\nFtpUserName=device\n") +
            (QByteArray(c.key) == "RemoteFtpIpAddress" ? "FtpMethod=1\n" : "") + c.key + "=" + c.value + "\n");
    f.close();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"backup", "127.0.0.1", "--to", files.path().toStdString()},
          std::vector<std::string>{"batch-upgrade", "127.0.0.1", "--image", "fw.bin"}}) {
      CliRun r = orvane(home.path(), args);
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
  }
}

// Lossy devices (30 % of what they are asked gets lost, the same requests
// for the same seed): with retries every device answers every query, the
// client walk among them; without, some do not, and those are told in the
// one wording that names what to check.
TEST(HostCli, RetriesCarryQueriesOverLossyLinks) {
  QTemporaryDir home;
  std::string scenario = "[*]\ndrop_percent = 30\n";
  for (int i = 0; i < 8; ++i) scenario += "[${" + std::to_string(i) + "}]\ndrop_seed = " + std::to_string(i + 1) + "\n";
  SimProcess sim(8, scenario);
  const std::string range = sim.address(0) + "-" + sim.address(7).substr(sim.address(7).rfind('.') + 1);
  kav::host::SnmpParams p;
  p.port = sim.port();
  p.timeoutMs = 300;
  for (const char* command : {"fw-version", "clients"}) {
    for (const int retries : {0, 6}) {
      SCOPED_TRACE(std::string(command) + " --retries " + std::to_string(retries));
      sim.setScenario(scenario);  // the seeds again: the same losses
      p.retries = retries;
      CliRun r = orvane(home.path(), {command, range, "--port", std::to_string(sim.port()), "--timeout", "300",
                                      "--retries", std::to_string(retries)});
      const QString out = QString::fromStdString(r.out);
      const qsizetype silent = out.count(kav::host::noAnswerText(p));
      if (retries == 0) {
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_GT(silent, 0) << r.out;
      } else {
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(silent, 0) << r.out;
        EXPECT_EQ(out.count(QString(command) == "clients" ? "0 client(s)" : "version: 1.00.018"), 8) << r.out;
      }
    }
  }
}

// apply-template --json: standard output is one JSON document, the job's
// progress texts go to standard error.
TEST(HostCli, ApplyTemplateJsonOutputParses) {
  QTemporaryDir home, files;
  const int ftpPort = kav::host::testing::freeTcpPort();
  QDir(home.path()).mkpath("Vorna");
  write(home.filePath("Vorna/Orvane.conf"),
        "[AdvanceSystem]\nFtpUserName=device\nFtpPort=" + QByteArray::number(ftpPort) + "\n");
  SimProcess sim({.devices = 1,
                  .scenario = "[*]\nrestart_seconds = 1\n",
                  .extraArgs = {"--ftp-port", std::to_string(ftpPort)},
                  .hostSubnet = true});
  write(files.filePath("t.tpl"), "[2.4GHz_WirelessSettings]\r\nSSID=Json\r\n");
  CliRun r = orvane(home.path(), {"apply-template", sim.address(), "--template", files.filePath("t.tpl").toStdString(),
                                  "--port", std::to_string(sim.port()), "--json"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  QJsonParseError parse;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &parse);
  ASSERT_EQ(parse.error, QJsonParseError::NoError) << r.out;
  ASSERT_TRUE(doc.isArray()) << r.out;
  EXPECT_EQ(doc.array().at(0).toObject()["result"].toString(), "OVER");
  EXPECT_NE(r.err.find("Device(" + sim.address() + "), Upgrade configuration file success."), std::string::npos)
      << r.err;
}

}  // namespace
