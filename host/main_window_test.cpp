// The host window as an administrator drives it, offscreen: its life cycle
// (the module's window closing keeps the program, the main window closing
// or SIGTERM ends it and its FTP server), every action on two devices one of
// which is silent, the device list kept between runs, the results table and
// its CSV export, and the batch firmware upgrade with Abort.
#include "host/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>

#include "host/ftp_server.h"
#include "host/host_gui.h"
#include "host/host_settings.h"
#include "host/module_api.h"
#include "host/testing/built_module.h"
#include "host/testing/host_with_ftp.h"
#include "platform/testing/qt_wait.h"
#include "shell/test_shots.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::host::MainWindow;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

QAction* action(QWidget* w, const QString& text) {
  for (QAction* a : w->findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

QString cell(QTableWidget* list, int row, int column) {
  return list->item(row, column) ? list->item(row, column)->text() : QString();
}

// The results pane's rows from first, as "device|operation|result".
QStringList resultsFrom(MainWindow* window, int first) {
  QStringList out;
  QTableWidget* t = window->results();
  for (int r = first; r < t->rowCount(); ++r)
    out << cell(t, r, MainWindow::kResultDevice) + "|" + cell(t, r, MainWindow::kResultOperation) + "|" +
               cell(t, r, MainWindow::kResultText);
  return out;
}

QWidget* moduleWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == "KAV-7420" && w->isVisible()) return w;
  return nullptr;
}

class HostWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    kav::testing::ensureApp();
    qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
    ASSERT_EQ(kav::host::testing::loadBuiltModule(api_), "");
  }
  void TearDown() override { api_.exit(); }

  QTemporaryDir configHome_;
  kav::host::ModuleApi api_;
};

TEST_F(HostWindow, ClosingTheModuleWindowKeepsTheProgramClosingTheMainWindowEndsIt) {
  SimProcess sim(1);
  QTemporaryDir folder;
  kav::host::AdvanceSystem settings;
  settings.ftpPort = kav::host::testing::freeTcpPort();
  settings.ftpUserName = "device";
  QString error;
  ASSERT_TRUE(settings.save(&error)) << error.toStdString();

  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "SIGTERM" : "closed");
    kav::host::HostGui gui(api_, sim.port(), 1000);
    MainWindow& window = gui.window();
    window.addDevices({QString::fromStdString(sim.address())});
    window.deviceList()->selectRow(0);
    window.show();
    action(&window, "Configure...")->trigger();
    ASSERT_TRUE(waitUntil([] { return moduleWindow() != nullptr; }));
    // The module's window closes; the program carries on with its devices.
    QTimer::singleShot(0, [] { moduleWindow()->close(); });
    QTimer::singleShot(300, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 7);
    EXPECT_EQ(moduleWindow(), nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(window.deviceList()->rowCount(), 1);

    // The main window ends the program and the FTP server with it.
    QString why;
    ASSERT_TRUE(window.ftpServer().start({folder.path(), "device", "pw", {"127.0.0.1"}, settings.ftpPort}, &why))
        << why.toStdString();
    if (bySignal) {
      gui.closeOnSignals();
      QTimer::singleShot(0, [] { raise(SIGTERM); });
    } else {
      QTimer::singleShot(0, [&] { window.close(); });
    }
    QTimer never;  // only if it never ends; gone with the loop
    never.setSingleShot(true);
    QObject::connect(&never, &QTimer::timeout, [] { QCoreApplication::exit(9); });
    never.start(30000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.ftpServer().running());
  }
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

TEST_F(HostWindow, EveryActionOnTwoDevicesOneSilent) {
  kav::host::testing::HostWithFtp host;
  SimProcess sim({.devices = 2,
                  .scenario = "[*]\nxml.sys/name = Lobby\nfw_version = 1.00.018\n",
                  .extraArgs = {"--ftp-port", std::to_string(host.port())}});
  const QString live = QString::fromStdString(sim.address(0)), silent = QString::fromStdString(sim.address(1));
  sim.setScenario("[*]\nxml.sys/name = Lobby\nfw_version = 1.00.018\n[" + sim.address(1) + "]\nsilent = 1\n");
  auto* window = new MainWindow(api_, sim.port(), 300);
  window->setParent(&host.window(), Qt::Window);
  window->addDevices({live, silent});
  QTableWidget* list = window->deviceList();
  window->show();

  // Refresh: the silent row says so and shows nothing as if it had answered.
  action(window, "Refresh")->trigger();
  EXPECT_EQ(cell(list, 0, MainWindow::kModel), "KAV-7420");
  EXPECT_FALSE(cell(list, 0, MainWindow::kNetmask).isEmpty());
  EXPECT_EQ(cell(list, 0, MainWindow::kFirmware), "1.00.018");
  EXPECT_EQ(cell(list, 0, MainWindow::kName), "Lobby");
  EXPECT_FALSE(cell(list, 0, MainWindow::kMac).isEmpty());
  EXPECT_EQ(cell(list, 0, MainWindow::kStatus), "answered");
  for (int c : {MainWindow::kModel, MainWindow::kNetmask, MainWindow::kFirmware, MainWindow::kMac})
    EXPECT_EQ(cell(list, 1, c), "") << c;
  EXPECT_TRUE(cell(list, 1, MainWindow::kStatus).startsWith("no answer: ")) << cell(list, 1, MainWindow::kStatus).toStdString();
  EXPECT_EQ(resultsFrom(window, 0),
            QStringList({live + "|Refresh|answered: Lobby, firmware 1.00.018",
                         silent + "|Refresh|" + cell(list, 1, MainWindow::kStatus)}));
  SaveShot(window, "host_window_refresh");

  QTemporaryDir files;
  window->chooseFolder = [&] { return files.filePath("backups"); };
  bool asked = false;
  window->confirm = [&](const QString&) { return asked = true; };
  struct Case {
    const char* action;
    const char* liveResult;  // how the answered device's result starts
  } cases[] = {
      {"Basic configuration", "2.4GHz, SSID"},
      {"Traffic", ""},
      {"Clients", "0 client(s)"},
      {"Neighbours", "0 access point(s)"},
      {"Firmware version", "1.00.018"},
      {"Backup...", "stored as "},
      {"Save and activate", "request sent"},
      {"Factory reset...", "request sent"},
      {"Restart", "request sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const int first = window->results()->rowCount();
    QAction* a = action(window, c.action);
    ASSERT_TRUE(a);
    a->trigger();
    const QStringList got = resultsFrom(window, first);
    ASSERT_EQ(got.size(), 2) << got.join("\n").toStdString();
    EXPECT_TRUE(got[0].startsWith(live + "|")) << got[0].toStdString();
    EXPECT_TRUE(got[0].section('|', 2).startsWith(c.liveResult)) << got[0].toStdString();
    EXPECT_TRUE(got[1].startsWith(silent + "|")) << got[1].toStdString();
    // System commands get no answer to tell a silent device by.
    if (QString(c.liveResult) != "request sent") {
      EXPECT_TRUE(got[1].section('|', 2).startsWith("no answer: ")) << got[1].toStdString();
    }
    EXPECT_FALSE(window->busy());
  }
  EXPECT_TRUE(asked);
  EXPECT_TRUE(QFileInfo(files.filePath("backups/" + live + ".dcf")).isFile());
  EXPECT_FALSE(QFileInfo(files.filePath("backups/" + silent + ".dcf")).exists());

  // The backup parsed into a template.
  window->chooseParseFiles = [&] {
    return std::make_pair(files.filePath("backups/" + live + ".dcf"), files.filePath("office.tpl"));
  };
  action(window, "Parse backup into template...")->trigger();
  EXPECT_EQ(resultsFrom(window, window->results()->rowCount() - 1),
            QStringList{"|Parse backup|Template written to " + files.filePath("office.tpl")});
  EXPECT_TRUE(QFileInfo(files.filePath("office.tpl")).size() > 0);

  // The results as CSV.
  window->chooseSaveFile = [&](const QString&) { return files.filePath("results.csv"); };
  action(window, "Export results to CSV...")->trigger();
  QFile csv(files.filePath("results.csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(csv.readAll()).split("\r\n", Qt::SkipEmptyParts);
  EXPECT_EQ(lines.value(0), "Device,Time,Operation,Result");
  EXPECT_TRUE(lines.value(1).startsWith(live + ",")) << lines.value(1).toStdString();
  EXPECT_TRUE(lines.value(1).endsWith(",Refresh,\"answered: Lobby, firmware 1.00.018\""))
      << lines.value(1).toStdString();
}

// A template previewed and then applied to two rows, one silent: each row
// shows its device's latest progress text and its one result.
TEST_F(HostWindow, ApplyTemplateAndItsPreviewOnTheRows) {
  kav::host::testing::HostWithFtp host;
  kav::sim::testing::SimOptions o;
  o.devices = 2;
  o.scenario = "[*]\nrestart_seconds = 1\n";
  o.extraArgs = {"--ftp-port", std::to_string(host.port())};
  o.hostSubnet = true;
  SimProcess sim(o);
  sim.setScenario("[*]\nrestart_seconds = 1\n[" + sim.address(1) + "]\nsilent = 1\n");
  const QString live = QString::fromStdString(sim.address(0)), silent = QString::fromStdString(sim.address(1));
  auto* window = new MainWindow(api_, sim.port(), 500);
  window->setParent(&host.window(), Qt::Window);
  window->addDevices({live, silent});
  QTableWidget* list = window->deviceList();
  window->show();
  QTemporaryDir files;
  QFile tpl(files.filePath("fleet.tpl"));
  ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
  tpl.write("[2.4GHz_WirelessSettings]\r\nSSID=Window\r\n");
  tpl.close();
  window->chooseTemplate = [&] { return tpl.fileName(); };
  // A template job serves its own folder on the settings' port.
  host.ftp().stop();
  const std::string before = sim.configXml(0);

  int first = window->results()->rowCount();
  window->findChild<QAction*>("previewTemplate")->trigger();
  QStringList got = resultsFrom(window, first).filter("|Preview template|");
  ASSERT_EQ(got.size(), 2) << resultsFrom(window, first).join("\n").toStdString();
  EXPECT_EQ(got[0], live + "|Preview template|would change 1 setting(s): wlan/inf[id=1]/ssid: \"kav7420\" -> \"Window\"");
  EXPECT_EQ(got[1], silent + "|Preview template|FAIL: no answer");
  EXPECT_EQ(sim.configXml(0), before) << "a preview writes nothing";

  first = window->results()->rowCount();
  window->findChild<QAction*>("applyTemplate")->trigger();
  got = resultsFrom(window, first).filter("|Apply template|");
  ASSERT_EQ(got.size(), 2) << resultsFrom(window, first).join("\n").toStdString();
  EXPECT_EQ(got[0], live + "|Apply template|OVER");
  EXPECT_EQ(got[1], silent + "|Apply template|FAIL: Save Configuration file fail.Please try again!");
  EXPECT_EQ(cell(list, 0, MainWindow::kLastResult), "Apply template: OVER");
  EXPECT_NE(sim.configXml(0).find("<ssid>Window</ssid>"), std::string::npos);
  EXPECT_FALSE(window->busy());
  // The host answers the module's folder messages again, as before the job
  // (a firmware upgrade afterwards gets its server).
  EXPECT_TRUE(host.window().homeFolder && host.window().moveHomeFolder);
}

TEST_F(HostWindow, CsvQuotesWhatWouldBreakAFieldOrRunAsAFormula) {
  QTableWidget t(0, 2);
  t.setHorizontalHeaderLabels({"Name", "Note"});
  struct Case {
    const char* cell;
    const char* field;
  } cases[] = {{"plain", "plain"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""},
               {"two\nlines", "\"two\nlines\""}, {"=cmd()", "'=cmd()"}, {"-48", "-48"}};
  for (const Case& c : cases) {
    const int row = t.rowCount();
    t.insertRow(row);
    t.setItem(row, 0, new QTableWidgetItem(c.cell));
    t.setItem(row, 1, new QTableWidgetItem("x"));
  }
  t.insertRow(t.rowCount());
  t.setItem(t.rowCount() - 1, 0, new QTableWidgetItem("hidden"));
  t.setRowHidden(t.rowCount() - 1, true);  // filtered out: not exported
  QString expected = "Name,Note\r\n";
  for (const Case& c : cases) expected += QString(c.field) + ",x\r\n";
  EXPECT_EQ(MainWindow::toCsv(&t), expected);
}

TEST_F(HostWindow, TheDeviceListIsKeptBetweenRuns) {
  {
    MainWindow window(api_, 16100, 1500);
    window.addDevices({"127.0.1.1", "127.0.1.2", "127.0.1.3"});
    window.setParameters({"127.0.1.2"}, {"labread", "labwrite", 16200, 800});
    // Delete removes the selected rows.
    window.deviceList()->selectRow(2);
    QAction* remove = action(&window, "Remove");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->shortcut(), QKeySequence(QKeySequence::Delete));
    remove->trigger();
  }
  MainWindow again(api_, 161, 2000);
  again.restoreDeviceList();
  QTableWidget* list = again.deviceList();
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(cell(list, 0, MainWindow::kAddress), "127.0.1.1");
  EXPECT_EQ(cell(list, 1, MainWindow::kAddress), "127.0.1.2");
  const kav::host::SnmpParams p = again.parameters("127.0.1.2"), q = again.parameters("127.0.1.1");
  EXPECT_EQ(p.readCommunity, "labread");
  EXPECT_EQ(p.writeCommunity, "labwrite");
  EXPECT_EQ(p.port, 16200);
  EXPECT_EQ(p.timeoutMs, 800);
  EXPECT_EQ(q.port, 16100);
  EXPECT_EQ(q.readCommunity, "public");
  // The settings file holds communities: its owner's alone.
  EXPECT_EQ(QFile::permissions(kav::host::AdvanceSystem::path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());
}

TEST_F(HostWindow, ADamagedDeviceListComesBackAsTheEntriesItHolds) {
  {
    QSettings s("Vorna", "Orvane");
    s.remove("HostDevices");  // Qt may keep one settings file for every test of the run
    s.setValue("HostDevices/size", 2147483647);  // far more rows than the file holds
    s.setValue("HostDevices/3/address", "127.0.1.3");
    s.setValue("HostDevices/1/address", "127.0.1.1");
    s.setValue("HostDevices/0/address", "127.0.1.8");
    s.setValue("HostDevices/03/address", "127.0.1.7");
    s.setValue("HostDevices/x/address", "127.0.1.9");
  }
  MainWindow window(api_, 161, 2000);
  window.restoreDeviceList();
  QTableWidget* list = window.deviceList();
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(cell(list, 0, MainWindow::kAddress), "127.0.1.1");
  EXPECT_EQ(cell(list, 1, MainWindow::kAddress), "127.0.1.3");
}

TEST_F(HostWindow, AddDialogKeepsWhatWasTypedWhenItReportsABadAddressAndFilterNarrowsTheRows) {
  MainWindow window(api_, 161, 1000);
  window.show();
  QStringList seen;  // what the address field held after each step
  QTimer user;
  int step = 0;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      box->accept();  // the report of the bad address
      return;
    }
    auto* edit = modal->findChild<QLineEdit*>("addresses");
    auto* ok = modal->findChild<QDialogButtonBox*>();
    if (!edit || !ok) return;
    if (step == 0) {
      edit->setText("127.0.1.300");
      // Queued: the report's own loop must not run inside this timer.
      QMetaObject::invokeMethod(ok->button(QDialogButtonBox::Ok), &QPushButton::click, Qt::QueuedConnection);
    } else if (step == 1) {
      seen << edit->text();
      edit->setText("127.0.1.1-3");
      QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });  // Enter takes it
    }
    ++step;
  });
  user.start(20);
  action(&window, "Add devices...")->trigger();
  user.stop();
  EXPECT_EQ(seen, QStringList{"127.0.1.300"});
  QTableWidget* list = window.deviceList();
  ASSERT_EQ(list->rowCount(), 3);

  // The filter hides the other rows; actions then work on what is shown.
  auto* filter = window.findChild<QLineEdit*>("filter");
  ASSERT_TRUE(filter);
  filter->setText("1.2");
  EXPECT_TRUE(list->isRowHidden(0));
  EXPECT_FALSE(list->isRowHidden(1));
  EXPECT_EQ(window.selectedAddresses(), QStringList{"127.0.1.2"});
  EXPECT_EQ(MainWindow::toCsv(list).count("\r\n"), 2);
  filter->clear();
  EXPECT_EQ(window.selectedAddresses().size(), 3);
}

TEST_F(HostWindow, UpgradeFirmwareRunsOnTheSelectedRowsAndAbortStopsIt) {
  QTemporaryDir images;
  const QString image = images.filePath("fw.bin"), foreign = images.filePath("other.bin");
  {
    QFile other(images.filePath("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  }
  for (const auto& [path, model] : {std::pair{image, "KAV-7420"}, std::pair{foreign, "KAV-9999"}}) {
    auto made = kav::sim::testing::runCommand(
        {KAV_BIN_DIR "/kav7420-fwimage", "--version", "1.10.002", "--model", model, path.toStdString()});
    ASSERT_EQ(made.status, 0) << made.err;
  }

  const char* const kRefused = "The file is not a firmware image for this device. image is for model KAV-9999";
  struct Case {
    const char* name;
    QString image;
    const char* abortAt;  // the step of row 1 at which the user presses Abort, or none
    bool silentAfterRefresh;  // row 1 stops answering once the list knows it
    const char* progress0;
    const char* progress1;
  } cases[] = {
      {"upgraded", image, nullptr, false, "OK", "OK"},
      {"aborted while writing", image, "Update F/W:2", false, "Aborted!", "Aborted!"},
      // The images are refused: the batch ends once both rows say so.
      {"refused", foreign, nullptr, false, kRefused, kRefused},
      // Abort does not wait for the silent device's long watch.
      {"aborted on a silent device", image, "Write Config:1", true, nullptr, "Aborted!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kav::host::testing::HostWithFtp host;
    SimProcess sim({.devices = 3, .scenario = "[*]\nrestart_seconds = 1\nflash_ms = 500\n",
                    .extraArgs = {"--ftp-port", std::to_string(host.port())}});
    // As the host makes it: the window titled "Orvane2" below the message window.
    auto* window = new MainWindow(api_, sim.port(), 1000);
    window->setParent(&host.window(), Qt::Window);
    // Watches far longer than any test: the batch can only end early.
    window->upgradeTimes = {.sendMs = 5000, .writeMs = 8000, .extraMs = 1000, .resetMs = 100};
    if (c.silentAfterRefresh) window->upgradeTimes.sendMs = 600000;
    window->addDevices({QString::fromStdString(sim.address(0)), QString::fromStdString(sim.address(1)),
                        QString::fromStdString(sim.address(2))});
    QTableWidget* list = window->deviceList();
    action(window, "Refresh")->trigger();
    if (c.silentAfterRefresh) sim.setScenario("[*]\nrestart_seconds = 1\n[" + sim.address(1) + "]\nsilent = 1\n");
    // The host's FTP server listens on loopback, which the devices reach
    // through the mask 255.0.0.0.
    for (int r = 0; r < 3; ++r) list->item(r, MainWindow::kNetmask)->setText("255.0.0.0");
    // What an earlier batch left in a row is cleared for the next one.
    list->item(0, MainWindow::kStep)->setText("Update F/W:2");
    list->item(0, MainWindow::kProgress)->setText("Aborted!");
    list->selectRow(0);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->selectRow(1);

    QAction* upgrade = action(window, "Upgrade firmware...");
    QAction* abort = action(window, "Abort");
    ASSERT_TRUE(upgrade && abort);
    EXPECT_FALSE(abort->isEnabled());
    window->chooseImage = [&] { return c.image; };
    bool abortable = false;
    QStringList served;  // what the FTP server's folder holds while the batch runs
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (served.isEmpty() && host.ftp().running() && host.ftp().home() != images.path())
        served = QDir(host.ftp().home()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      abortable = abortable || (abort->isEnabled() && !upgrade->isEnabled());
      if (c.abortAt && abort->isEnabled() && cell(list, 1, MainWindow::kStep) == c.abortAt &&
          cell(list, 1, MainWindow::kProgress) == "..")
        abort->trigger();
    });
    user.start(20);
    const int first = window->results()->rowCount();
    upgrade->trigger();  // returns when the batch has run
    user.stop();

    EXPECT_TRUE(abortable) << "Abort is offered while the batch runs";
    EXPECT_FALSE(abort->isEnabled());
    EXPECT_TRUE(upgrade->isEnabled());
    EXPECT_FALSE(window->busy());
    if (c.progress0) {
      EXPECT_EQ(cell(list, 0, MainWindow::kProgress), c.progress0);
    }
    EXPECT_EQ(cell(list, 1, MainWindow::kProgress), c.progress1);
    EXPECT_EQ(cell(list, 2, MainWindow::kProgress), "");
    EXPECT_EQ(cell(list, 2, MainWindow::kStep), "");
    EXPECT_EQ(cell(list, 0, MainWindow::kStatus), "answered");
    // The devices fetched a copy in a folder of its own, not the folder the
    // image came from with the operator's other files.
    EXPECT_EQ(served, QStringList{QFileInfo(c.image).fileName()});
    // One result per row in the list's order, then the summary.
    QStringList results;
    for (const QString& r : resultsFrom(window, first))
      if (r.section('|', 1, 1) == "Firmware upgrade" && !r.section('|', 2).startsWith("with ")) results << r;
    ASSERT_EQ(results.size(), 3) << results.join("\n").toStdString();
    EXPECT_TRUE(results[0].startsWith(QString::fromStdString(sim.address(0)) + "|Firmware upgrade|"));
    EXPECT_TRUE(results[1].startsWith(QString::fromStdString(sim.address(1)) + "|Firmware upgrade|" + c.progress1))
        << results[1].toStdString();
    EXPECT_TRUE(results[2].startsWith("|Firmware upgrade|finished: ")) << results[2].toStdString();
    if (QString(c.name) == "upgraded") SaveShot(window, "host_window_batch_upgrade");
  }
}

TEST_F(HostWindow, TheModuleGetsNoFolderServedButARunningUpgradesImage) {
  QTemporaryDir folder;
  kav::host::AdvanceSystem settings;
  settings.ftpPort = kav::host::testing::freeTcpPort();
  settings.ftpUserName = "device";
  settings.homedir = folder.path();
  QString error;
  ASSERT_TRUE(settings.save(&error)) << error.toStdString();
  MainWindow window(api_, kav::host::testing::freeTcpPort(), 200);
  window.addDevices({"127.0.0.1"});
  window.deviceList()->selectRow(0);
  // Nothing serves the stored home folder before a job, and a folder the
  // module names is not served (the batch upgrade's own is, while it runs).
  EXPECT_FALSE(window.ftpServer().running());
  EXPECT_EQ(window.servedFolder(), "");
  const int first = window.results()->rowCount();
  window.serveForModule(folder.path());
  EXPECT_FALSE(window.ftpServer().running());
  EXPECT_EQ(resultsFrom(&window, first),
            QStringList{"|FTP server|not serving " + folder.path() + ": only a running firmware upgrade's image is served"});
}

TEST_F(HostWindow, TheFirstUpgradeAfterTheHostStartsLogsIn) {
  // A host that has just started: the settings hold the password of an
  // earlier run, and no server runs yet.
  kav::host::AdvanceSystem settings;
  settings.ftpPort = kav::host::testing::freeTcpPort();
  settings.ftpUserName = "device";
  settings.ftpPasswordTmp = "the password of an earlier run";
  QString error;
  ASSERT_TRUE(settings.save(&error)) << error.toStdString();
  SimProcess sim({.devices = 1, .scenario = "[*]\nrestart_seconds = 1\nflash_ms = 50\n",
                  .extraArgs = {"--ftp-port", std::to_string(settings.ftpPort)}});
  QTemporaryDir images;
  const QString image = images.filePath("fw.bin");
  auto made = kav::sim::testing::runCommand(
      {KAV_BIN_DIR "/kav7420-fwimage", "--version", "1.10.002", "--model", "KAV-7420", image.toStdString()});
  ASSERT_EQ(made.status, 0) << made.err;

  kav::host::HostGui gui(api_, sim.port(), 1000);
  MainWindow& window = gui.window();
  window.upgradeTimes = {.sendMs = 5000, .writeMs = 8000, .extraMs = 1000, .resetMs = 100};
  window.addDevices({QString::fromStdString(sim.address())});
  action(&window, "Refresh")->trigger();
  // This computer's loopback address beside the device.
  window.deviceList()->item(0, MainWindow::kNetmask)->setText("255.0.0.0");
  window.deviceList()->selectRow(0);
  window.chooseImage = [&] { return image; };
  action(&window, "Upgrade firmware...")->trigger();
  EXPECT_EQ(cell(window.deviceList(), 0, MainWindow::kProgress).toStdString(), "OK");
  EXPECT_EQ(kav::host::AdvanceSystem::load().ftpPasswordTmp, kav::host::FtpServer::runPassword());
}

}  // namespace
