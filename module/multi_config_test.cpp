// Command 9 of PlugCmdAPI: a template applied to devices through their
// configuration files, against simulated access points and the host's FTP
// server.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <fstream>
#include <string>
#include <vector>

#include "host/module_api.h"
#include "host/testing/built_module.h"
#include "host/testing/host_with_ftp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::host::ModuleApi;
using kav::host::testing::HostWithFtp;
using kav::sim::testing::SimOptions;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

struct Report {
  int calls = 0;
  int status = -1;
  std::string message, address, result;
};

void onReport(CmdStatus* st, const char* result, void* context) {
  auto* r = static_cast<Report*>(context);
  ++r->calls;
  r->status = st->status;
  r->message = st->message ? st->message : "(null)";
  r->address = st->address ? st->address : "(null)";
  r->result = result ? result : "(null)";
  // The record is the host's: message, address and the record itself.
  free(st->message);
  free(st->address);
  free(st);
}

class MultiConfig : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    configHome_ = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", configHome_->path().toLocal8Bit());
    api_ = new ModuleApi;
    ASSERT_EQ(kav::host::testing::loadBuiltModule(*api_), "");
  }
  static void TearDownTestSuite() {
    delete api_;
    delete configHome_;
  }

  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(root_.filePath("templates")));
    templatePath_ = root_.filePath("templates/fleet.tpl").toStdString();
  }

  void writeTemplate(const std::string& text) {
    std::ofstream(templatePath_, std::ios::binary) << text;
  }

  // Starts the job for device `address`; the three echoed fields are fixed.
  void start(const std::string& address, Report& report) {
    const std::string first = address + "|two|three";
    const std::string second = "four|" + templatePath_;
    api_->cmdApi(9, first.c_str(), second.c_str(), &report, reinterpret_cast<void*>(&onReport));
  }

  std::string fields(const std::string& address) const {
    return address + "|two|three|four|" + templatePath_;
  }

  static void useDevices(const SimProcess& sim, int timeoutMs = 2000) {
    kav::host::testing::pointAt(*api_, sim.address(), sim.port(), timeoutMs);
  }

  static ModuleApi* api_;
  static QTemporaryDir* configHome_;
  QTemporaryDir root_;
  std::string templatePath_;
};
ModuleApi* MultiConfig::api_ = nullptr;
QTemporaryDir* MultiConfig::configHome_ = nullptr;

SimOptions fleet(int devices, int ftpPort, std::string scenario = "") {
  SimOptions o;
  o.devices = devices;
  o.scenario = "[*]\nrestart_seconds = 1\n" + scenario;
  o.extraArgs = {"--ftp-port", std::to_string(ftpPort)};
  o.hostSubnet = true;
  return o;
}

TEST_F(MultiConfig, TemplateReachesEveryDeviceWithItsProgressInOrder) {
  HostWithFtp host;
  QStringList texts;
  host.window().onProgressText = [&](const QString& t) { texts << t; };
  SimProcess sim(fleet(4, host.port()));
  useDevices(sim);
  writeTemplate("AWS_80211g_SSID=Fleet\n");

  std::vector<Report> reports(sim.addresses().size());
  for (size_t i = 0; i < reports.size(); ++i) start(sim.address(i), reports[i]);
  ASSERT_TRUE(waitUntil([&] {
    for (const Report& r : reports)
      if (!r.calls) return false;
    return true;
  }, std::chrono::seconds(60)));

  for (size_t i = 0; i < reports.size(); ++i) {
    const std::string device = "Device(" + sim.address(i);
    EXPECT_EQ(reports[i].calls, 1);
    EXPECT_EQ(reports[i].status, 0) << reports[i].result;
    EXPECT_EQ(reports[i].result, "OVER|" + fields(sim.address(i)));
    EXPECT_EQ(reports[i].message, "OK, " + device + "), Upgrade configuration file success.");
    EXPECT_EQ(reports[i].address, sim.address(i));
    EXPECT_TRUE(waitUntil([&] { return sim.configXml(i).find("<ssid>Fleet</ssid>") != std::string::npos; },
                          std::chrono::seconds(10)))
        << "device " << i << " took the new configuration";

    QStringList own;
    for (const QString& t : texts)
      if (t.startsWith(QString::fromStdString(device + ")"))) own << t.mid(static_cast<int>(device.size()) + 3);
    EXPECT_EQ(own, (QStringList{"Put File...", "Download Configuration file Success.",
                                "Convert Configuration file to XML file Success.",
                                "Update XML file by telplete file Success.",
                                "Convert XML file to Configuration file Success.",
                                "Create new Configuration file Success, Prepare for update file to device.",
                                "Server connected, upgrade configuration file.",
                                "Upgrade configuration file success."}))
        << own.join("\n").toStdString();
  }
  // The files of the job stay in the folder Temp beside the template's folder.
  EXPECT_EQ(QDir(root_.filePath("Temp")).entryList({QString::fromStdString("u" + sim.address(0) + "_*.dcf")}).size(),
            1);
}

TEST_F(MultiConfig, NoDeviceOfAJobCanFetchAnothersFiles) {
  HostWithFtp host;
  SimProcess sim(fleet(2, host.port()));
  useDevices(sim);
  writeTemplate("AWS_80211g_SSID=Fleet\n");
  Report first, second;
  start(sim.address(0), first);
  start(sim.address(1), second);
  ASSERT_TRUE(waitUntil([&] { return first.calls && second.calls; }, std::chrono::seconds(60)));
  ASSERT_EQ(first.result, "OVER|" + fields(sim.address(0)));
  ASSERT_EQ(second.result, "OVER|" + fields(sim.address(1)));

  // Each device's three files carry a random part of their own.
  const QDir temp(root_.filePath("Temp"));
  const QString device = QString::fromStdString(sim.address(0));
  QStringList own = temp.entryList({device + "_*", "u" + device + "_*"}, QDir::Files);
  ASSERT_EQ(own.size(), 3) << own.join(",").toStdString();
  const QRegularExpression shape("^u?" + QRegularExpression::escape(device) + "_[0-9a-f]{32}\\.(dcf|xml)$");
  for (const QString& name : own) EXPECT_TRUE(shape.match(name).hasMatch()) << name.toStdString();
  const QString tag = own.first().section('_', -1).section('.', 0, 0);
  EXPECT_EQ(temp.entryList({"*" + tag + "*"}).size(), 3) << "a tag of one device's job alone";

  // The other device, with the job's account, on the server that still
  // serves the folder: the names a device could try reach nothing.
  const std::string base = "ftp://device:secret@127.0.0.1:" + std::to_string(host.port()) + "/";
  const std::string got = root_.filePath("got").toStdString();
  const std::string address = sim.address(0);
  for (const std::string& name : {address + "_.dcf", address + "_.xml", "u" + address + "_.dcf", address + ".dcf",
                                  std::string()}) {
    SCOPED_TRACE(name);
    const auto r = kav::sim::testing::runCommand({"curl", "-sS", "--max-time", "20", "-o", got, base + name});
    EXPECT_NE(r.status, 0) << "fetched " << name;
  }
  // The real name would be served: only not knowing it keeps the file.
  const auto r = kav::sim::testing::runCommand(
      {"curl", "-sS", "--max-time", "20", "-o", got, base + temp.entryList({device + "_*.xml"}).value(0).toStdString()});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(MultiConfig, FailuresEndWithOneReportAndLeaveTheDeviceAsItWas) {
  HostWithFtp host;
  QStringList texts;
  host.window().onProgressText = [&](const QString& t) { texts << t; };
  SimProcess sim(fleet(2, host.port(), "[${1}]\nsilent = 1\n"));
  SimProcess far({.devices = 1, .extraArgs = {"--ftp-port", std::to_string(host.port())}});
  useDevices(sim, 500);

  // A template with nothing the application can use.
  writeTemplate("[System]\nUsername\nSYS_Mask=\n");
  const std::string before = sim.configXml(0);
  Report useless, silent, outside;
  start(sim.address(0), useless);
  start(sim.address(1), silent);
  start(far.address(), outside);
  ASSERT_TRUE(waitUntil([&] { return useless.calls && silent.calls && outside.calls; }, std::chrono::seconds(60)));
  kav::testing::spin(std::chrono::milliseconds(300));

  const std::string updateFail = "Device(" + sim.address(0) + "), Update XML file by telplete file Fail.";
  EXPECT_EQ(useless.calls, 1);
  EXPECT_EQ(useless.status, 0);
  EXPECT_EQ(useless.result, "FAIL|" + fields(sim.address(0)) + "|" + updateFail) << texts.join("\n").toStdString();
  EXPECT_EQ(useless.message, "ERROR, Because of the " + updateFail);
  EXPECT_EQ(sim.configXml(0), before) << "nothing was sent back";

  EXPECT_EQ(silent.calls, 1);
  EXPECT_EQ(silent.status, 1);
  EXPECT_EQ(silent.result, "FAIL|" + fields(sim.address(1)));

  // Outside the /24 of every local address there is no server to name.
  EXPECT_EQ(outside.calls, 1);
  EXPECT_EQ(outside.status, 0);
  EXPECT_EQ(outside.result, "FAIL|" + fields(far.address()) + "|Get FTP SERVER IP Address fail.");
  EXPECT_EQ(outside.message, "ERROR, Because of the Get FTP SERVER IP Address fail.");
}

TEST_F(MultiConfig, ASecondJobForARunningDeviceIsRefused) {
  HostWithFtp host;
  SimProcess sim(fleet(1, host.port()));
  useDevices(sim);
  writeTemplate("AWS_80211g_SSID=Twice\n");
  Report first, second;
  start(sim.address(), first);
  start(sim.address(), second);
  ASSERT_TRUE(waitUntil([&] { return first.calls && second.calls; }, std::chrono::seconds(60)));
  EXPECT_EQ(first.result, "OVER|" + fields(sim.address()));
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.result,
            "FAIL|" + fields(sim.address()) + "|A configuration job for this device is still running.");

  // Once the first has ended (and the device is back from its restart),
  // the address takes a job again.
  ASSERT_TRUE(waitUntil([&] {
    return kav::sim::testing::runCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t1", sim.peer(),
                                          "1.3.6.1.4.1.32473.10.37.38.1.1.0"})
               .status == 0;
  }, std::chrono::seconds(15)));
  Report third;
  start(sim.address(), third);
  ASSERT_TRUE(waitUntil([&] { return third.calls > 0; }, std::chrono::seconds(60)));
  EXPECT_EQ(third.result, "OVER|" + fields(sim.address()));
}

}  // namespace
