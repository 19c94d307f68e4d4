/*
 * Tests parseUpTime on good and bad texts, and tests the Monitor against a simulator process
 * answering for one or two device addresses, with the module loaded from the build. The second
 * test checks the same silence through the main window: its watch notification, the device list's
 * status cell and the stored history.
 */
#include "host/monitor.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTableWidget>
#include <QTemporaryDir>

#include "host/fleet_watch.h"
#include "host/main_window.h"
#include "host/module_api.h"
#include "host/store.h"
#include "host/testing/built_module.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::host::Monitor;
using kav::host::StateChange;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

TEST(MonitorUpTime, ParsesTheDevicesText) {
  EXPECT_EQ(kav::host::parseUpTime("0 days, 00:00:07"), 7);
  EXPECT_EQ(kav::host::parseUpTime("3 days, 04:05:06"), 3 * 86400 + 4 * 3600 + 5 * 60 + 6);
  EXPECT_EQ(kav::host::parseUpTime("1 day, 00:01:00"), 86400 + 60);
  // Each bad text misses the pattern; "1 days, 0:0:0" fails because minutes and seconds need two
  // digits.
  for (const char* bad : {"", "3 days", "04:05:06", "x days, 00:00:00", "1 days, 0:0:0"})
    EXPECT_EQ(kav::host::parseUpTime(bad), -1) << bad;
}

// Two devices polled every second: the simulator stopped (both silent),
// started again (both answer, restarted from their up time), then one
// device's firmware changes.
TEST(Monitor, ReportsSilenceReturnRestartAndFirmwareChanges) {
  kav::testing::ensureApp();
  kav::host::ModuleApi api;
  ASSERT_EQ(kav::host::testing::loadBuiltModule(api), "");
  {
    SimProcess sim(2);
    const QString a = QString::fromStdString(sim.address(0)), b = QString::fromStdString(sim.address(1));
    kav::host::SnmpParams p;
    p.port = sim.port();
    p.timeoutMs = 300;
    // No retries and a 300 ms timeout let a stopped simulator show as silence within one poll.
    p.retries = 0;
    Monitor monitor(&api);
    monitor.setDevices({{a, p}, {b, p}});
    QStringList seen;
    QObject::connect(&monitor, &Monitor::changed,
                     [&](const StateChange& c) { seen << c.device + " " + c.what + ": " + c.text; });
    int polls = 0;
    QObject::connect(&monitor, &Monitor::pollDone, [&] { ++polls; });
    monitor.setInterval(1);
    // The first poll only sets baselines, so an empty list after two polls shows that unchanged
    // answers report nothing.
    ASSERT_TRUE(waitUntil([&] { return polls >= 2; }));
    EXPECT_TRUE(seen.isEmpty()) << seen.join("\n").toStdString();
    EXPECT_EQ(monitor.state(a).firmware, "1.00.018");
    EXPECT_EQ(monitor.state(a).name, "KAV-7420");
    EXPECT_GE(monitor.state(a).upTimeS, 0);

    // Up a while first, as the monitor saw it, so that a start again shows
    // in the up time (the first answer after it says 0 or 1 s).
    ASSERT_TRUE(waitUntil([&] { return monitor.state(a).upTimeS >= 2 && monitor.state(b).upTimeS >= 2; }));
    sim.stop();
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 2; }));
    // Both devices go silent and each is reported once.
    EXPECT_EQ(seen, (QStringList{a + " silent: stopped answering", b + " silent: stopped answering"}));
    seen.clear();
    sim.start();
    // Four reports are expected, one answering and one restarted for each device; their order is
    // not fixed, so contains and filter check them.
    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 4; }));
    for (const QString& d : {a, b}) {
      EXPECT_TRUE(seen.contains(d + " answering: answers again")) << seen.join("\n").toStdString();
      // The up time kept from before the silence is compared with the first answer after it,
      // giving one restart per device.
      EXPECT_TRUE(seen.filter(d + " restarted: restarted (up ").size() == 1) << seen.join("\n").toStdString();
    }
    seen.clear();
    // The expectation shows that the new scenario changes only the first device's firmware.
    sim.setScenario("[${0}]\nfw_version = 1.01.002\n");
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, QStringList{a + " firmware: firmware 1.00.018 -> 1.01.002"});
  }
  // Called after the block, so the monitor and simulator are destroyed before the module exits.
  api.exit();
}

// The window marks the row, adds a results line and notifies.
TEST(Monitor, TheWindowMarksTheRowWritesTheHistoryAndNotifies) {
  kav::testing::ensureApp();
  QTemporaryDir home;
  // Configuration and data go to a temporary folder, so the window's settings and history store
  // start empty.
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
  kav::host::ModuleApi api;
  ASSERT_EQ(kav::host::testing::loadBuiltModule(api), "");
  {
    SimProcess sim(1);
    const QString a = QString::fromStdString(sim.address(0));
    kav::host::MainWindow window(api, sim.port(), 300);
    QStringList notified;
    window.watch().notify = [&](const QString& title, const QString& text) { notified << title + ": " + text; };
    window.addDevices({a});
    int polls = 0;
    QObject::connect(&window.watch().monitor(), &Monitor::pollDone, [&] { ++polls; });
    window.watch().configure(1, 0, false);
    // This poll sets the device's baseline, so stopping the simulator afterwards yields a silence
    // change.
    ASSERT_TRUE(waitUntil([&] { return polls >= 1; }));
    sim.stop();
    ASSERT_TRUE(waitUntil([&] { return !notified.isEmpty(); }));
    EXPECT_EQ(notified, QStringList{"Orvane: " + a + ": stopped answering"});
    EXPECT_EQ(window.deviceList()->item(0, kav::host::MainWindow::kStatus)->text(), "silent (monitoring)");
    const auto lines = kav::host::fleetStore().history({.devices = {a}, .operation = "Monitor"});
    // The silence is written to the history once, under the Monitor operation.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "stopped answering");
  }
  api.exit();
}

}  // namespace
