// The host window as an administrator drives it, offscreen: its life cycle
// (the module's window closing keeps the program, the main window closing
// or SIGTERM ends it and its FTP server), every action on two devices one of
// which is silent, the device list kept between runs, the results table and
// its CSV export, and the batch firmware upgrade with Abort.
#include "host/main_window.h"
#include "host/store.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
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
#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>
#include <csignal>

#include <sys/stat.h>

#include "host/ftp_server.h"
#include "host/host_gui.h"
#include "host/host_settings.h"
#include "host/module_api.h"
#include "host/secrets.h"
#include "host/snmp_params.h"
#include "host/template_review_dialog.h"
#include "host/window_fit.h"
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

// The module's configuration window; the host's title names the device.
QWidget* moduleWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle().startsWith("KAV-7420") && w->isVisible()) return w;
  return nullptr;
}

class HostWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    kav::testing::ensureApp();
    qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
    // The fleet store of each test its own.
    qputenv("XDG_DATA_HOME", (configHome_.path() + "/data").toLocal8Bit());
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
                  .scenario = "[*]\nxml.sys/name = Lobby\nfw_version = 1.00.018\nrestart_seconds = 0\n",
                  .extraArgs = {"--ftp-port", std::to_string(host.port())}});
  const QString live = QString::fromStdString(sim.address(0)), silent = QString::fromStdString(sim.address(1));
  sim.setScenario("[*]\nxml.sys/name = Lobby\nfw_version = 1.00.018\nrestart_seconds = 0\n[" + sim.address(1) + "]\nsilent = 1\n");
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
  // One wording for a device that does not answer, whatever the action,
  // naming what to check.
  const QString silence = kav::host::noAnswerText(window->parameters(silent));
  EXPECT_EQ(silence, QStringLiteral("no answer: check the device's address, SNMP port %1 and community (3 tries of "
                                    "300 ms)")
                         .arg(sim.port()));
  EXPECT_EQ(cell(list, 1, MainWindow::kStatus), silence);
  EXPECT_EQ(resultsFrom(window, 0),
            QStringList({live + "|Refresh|answered: Lobby, firmware 1.00.018",
                         silent + "|Refresh|" + cell(list, 1, MainWindow::kStatus)}));
  SaveShot(window, "host_window_refresh");

  QTemporaryDir files;
  bool asked = false;
  window->confirm = [&](const QString&) { return asked = true; };
  struct Case {
    const char* action;
    const char* liveResult;  // how the answered device's result starts
    const char* silentResult;  // the silent device's result before the wording of silence
  } cases[] = {
      {"Basic configuration", "2.4GHz, SSID", ""},
      {"Traffic", "", ""},
      {"Clients", "0 client(s)", ""},
      {"Neighbours", "0 access point(s)", ""},
      {"Firmware version", "1.00.018", ""},
      {"Backup...", "kept as version ", ""},
      // A command goes only to the devices that answer first.
      {"Save and activate", "request sent", "not sent: "},
      {"Factory reset...", "request sent", "not sent: "},
      {"Restart", "request sent", "not sent: "},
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
    EXPECT_EQ(got[1], silent + "|" + got[1].section('|', 1, 1) + "|" + c.silentResult + silence);
    EXPECT_FALSE(window->busy());
  }
  EXPECT_TRUE(asked);
  // The backup is the device's first kept version; the silent device has none.
  ASSERT_EQ(kav::host::fleetStore().backups(live).size(), 1u);
  const QString kept = kav::host::fleetStore().backups(live)[0].file;
  EXPECT_TRUE(QFileInfo(kept).isFile());
  EXPECT_TRUE(kav::host::fleetStore().backups(silent).empty());

  // The backup parsed into a template.
  window->chooseParseFiles = [&] { return std::make_pair(kept, files.filePath("office.tpl")); };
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

// A template previewed and then applied to two rows, one silent.  The
// preview says what would change on each device, with the secrets hidden;
// Apply asks first with the same table (device, setting, old, new), writes
// nothing when cancelled, and each row ends with what changed or why not.
TEST_F(HostWindow, ApplyTemplateAsksWithWhatWouldChangeAndReportsEachDevice) {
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
  const QString silence = kav::host::noAnswerText(window->parameters(silent));
  QTemporaryDir files;
  QFile tpl(files.filePath("fleet.tpl"));
  ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
  tpl.write("[System]\r\nUsername=admin\r\nPassword=s3cret\r\n[2.4GHz_WirelessSettings]\r\nSSID=Window\r\n");
  tpl.close();
  window->chooseTemplate = [&] { return tpl.fileName(); };
  // A template job serves its own folder on the settings' port.
  host.ftp().stop();
  const std::string before = sim.configXml(0);
  const QString hidden = kav::host::hiddenSecret();
  const QString password = "sys/user[id=1]/password: \"" + hidden + "\" -> \"" + hidden + "\"";
  const QString ssid = "wlan/inf[id=1]/ssid: \"kav7420\" -> \"Window\"";

  int first = window->results()->rowCount();
  window->findChild<QAction*>("previewTemplate")->trigger();
  QStringList got = resultsFrom(window, first).filter("|Preview template|");
  ASSERT_EQ(got.size(), 2) << resultsFrom(window, first).join("\n").toStdString();
  EXPECT_EQ(got[0], live + "|Preview template|would change 2 setting(s): " + password + "; " + ssid);
  EXPECT_EQ(got[1], silent + "|Preview template|FAIL: " + silence);
  EXPECT_EQ(sim.configXml(0), before) << "a preview writes nothing";

  // Apply asks with the table; cancelled, nothing is written.
  QStringList question;
  std::vector<QStringList> table, revealed;
  window->reviewTemplate = [&](kav::host::TemplateReview& review) {
    kav::host::TemplateReviewDialog dialog(review, window);
    question << dialog.question()->text();
    auto rows = [&] {
      std::vector<QStringList> out;
      for (int r = 0; r < dialog.table()->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < kav::host::TemplateReviewDialog::kColumns; ++c) row << dialog.table()->item(r, c)->text();
        out.push_back(row);
      }
      return out;
    };
    table = rows();
    dialog.revealBox()->setChecked(true);
    revealed = rows();
    dialog.revealBox()->setChecked(false);
    EXPECT_TRUE(dialog.verifyBox()->isChecked());
    EXPECT_TRUE(dialog.rollbackBox()->isChecked());
    return false;
  };
  first = window->results()->rowCount();
  window->findChild<QAction*>("applyTemplate")->trigger();
  EXPECT_EQ(question, QStringList{"Apply the template fleet.tpl to the device " + live +
                                  "?  Each device takes the new settings and restarts."});
  const std::vector<QStringList> expectedTable = {{live, "sys/user[id=1]/password", hidden, hidden},
                                                  {live, "wlan/inf[id=1]/ssid", "kav7420", "Window"},
                                                  {silent, "not changed: " + silence, "", ""}};
  EXPECT_EQ(table, expectedTable);
  ASSERT_EQ(revealed.size(), 3u);
  EXPECT_EQ(revealed[0], (QStringList{live, "sys/user[id=1]/password", "admin", "s3cret"}));
  EXPECT_EQ(resultsFrom(window, first).filter("|Apply template|"), QStringList{"|Apply template|cancelled: nothing written"});
  EXPECT_EQ(sim.configXml(0), before);

  // Applied, checked on the device: each row says what changed, or why not.
  window->reviewTemplate = [](kav::host::TemplateReview& review) {
    review.rollback = false;
    return true;
  };
  first = window->results()->rowCount();
  window->findChild<QAction*>("applyTemplate")->trigger();
  got = resultsFrom(window, first).filter("|Apply template|");
  ASSERT_EQ(got.size(), 2) << resultsFrom(window, first).join("\n").toStdString();
  EXPECT_EQ(got[0], live + "|Apply template|changed 2 setting(s), checked on the device: " + password + "; " + ssid);
  EXPECT_EQ(got[1], silent + "|Apply template|not changed: " + silence);
  EXPECT_EQ(cell(list, 0, MainWindow::kLastResult), "Apply template: changed 2 setting(s), checked on the device");
  EXPECT_NE(sim.configXml(0).find("<ssid>Window</ssid>"), std::string::npos);
  EXPECT_NE(sim.configXml(0).find("<password>s3cret</password>"), std::string::npos);
  EXPECT_FALSE(window->busy());
  // The host answers the module's folder messages again, as before the job
  // (a firmware upgrade afterwards gets its server).
  EXPECT_TRUE(host.window().homeFolder && host.window().moveHomeFolder);

  // The results and their CSV keep the secrets hidden until asked.
  auto csv = [&] {
    window->chooseSaveFile = [&](const QString&) { return files.filePath("results.csv"); };
    window->findChild<QAction*>("showSecrets");  // exists
    for (QAction* a : window->findChildren<QAction*>())
      if (a->text() == "Export results to CSV...") a->trigger();
    QFile f(files.filePath("results.csv"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  QString text = csv();
  EXPECT_FALSE(text.contains("s3cret"));
  EXPECT_TRUE(text.contains(hidden));
  window->findChild<QAction*>("showSecrets")->setChecked(true);
  text = csv();
  EXPECT_TRUE(text.contains("\"\"admin\"\" -> \"\"s3cret\"\"")) << text.toStdString();
  window->findChild<QAction*>("showSecrets")->setChecked(false);
  EXPECT_FALSE(csv().contains("s3cret"));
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
    QString asked;
    window.confirm = [&](const QString& q) {
      asked = q;
      return true;
    };
    window.addDevices({"127.0.1.1", "127.0.1.2", "127.0.1.3"});
    window.setParameters({"127.0.1.2"}, {"labread", "labwrite", 16200, 800, 4});
    // Delete removes the selected rows.
    window.deviceList()->selectRow(2);
    QAction* remove = action(&window, "Remove");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->shortcut(), QKeySequence(QKeySequence::Delete));
    remove->trigger();
    EXPECT_EQ(asked, "Remove the device 127.0.1.3 from the list?  Its SNMP parameters are forgotten.");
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
  EXPECT_EQ(p.retries, 4);
  EXPECT_EQ(q.retries, kav::host::SnmpParams().retries);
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
    // Watches far longer than any test: the batch can only end early.  A
    // restart is waited for until the device is back (at most 30 s).
    window->upgradeTimes = {.sendMs = 5000, .writeMs = 8000, .extraMs = 1000, .resetMs = 3000};
    window->confirm = [](const QString&) { return true; };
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
    // The count is what the devices report afterwards: the aborted ones
    // were never told to restart and run what they ran.
    const bool upgraded = QString(c.name) == "upgraded";
    const bool aborted = c.abortAt != nullptr;
    EXPECT_EQ(results[2], QStringLiteral("|Firmware upgrade|%1: %2 of 2 upgraded, as the devices report")
                              .arg(aborted ? "aborted" : "finished")
                              .arg(upgraded ? 2 : 0));
    if (upgraded) {
      EXPECT_EQ(cell(list, 0, MainWindow::kFirmware), "1.10.002") << "what the device reports, not \"UpdatedFW\"";
      EXPECT_TRUE(results[0].endsWith(": upgraded, runs 1.10.002")) << results[0].toStdString();
    } else if (!c.silentAfterRefresh) {
      EXPECT_TRUE(results[0].endsWith(": runs 1.00.018")) << results[0].toStdString();
    }
    if (upgraded) SaveShot(window, "host_window_batch_upgrade");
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
  window.confirm = [](const QString&) { return true; };
  action(&window, "Upgrade firmware...")->trigger();
  EXPECT_EQ(cell(window.deviceList(), 0, MainWindow::kProgress).toStdString(), "OK");
  EXPECT_EQ(kav::host::AdvanceSystem::load().ftpPasswordTmp, kav::host::FtpServer::runPassword());
}

// A silent device among the selected rows leaves the others to be
// upgraded: rows never heard from are asked first, the silent one is left
// out with why, the question names the devices that will be upgraded, the
// batch ends as soon as they are back with the new firmware (not after a
// fixed wait), each row shows the version its device reports, and the
// operator's selection is as it was.
TEST_F(HostWindow, ASilentRowInTheSelectionLeavesTheOthersToBeUpgraded) {
  QTemporaryDir images;
  const QString image = images.filePath("fw.bin");
  auto made = kav::sim::testing::runCommand({KAV_BIN_DIR "/kav7420-fwimage", "--version", "1.10.002", image.toStdString()});
  ASSERT_EQ(made.status, 0) << made.err;
  kav::host::testing::HostWithFtp host;
  SimProcess sim({.devices = 3, .scenario = "[*]\nrestart_seconds = 2\nflash_ms = 100\n[${2}]\nsilent = 1\n",
                  .extraArgs = {"--ftp-port", std::to_string(host.port())}});
  auto* window = new MainWindow(api_, sim.port(), 500);
  window->setParent(&host.window(), Qt::Window);
  // A restart may take a minute; these devices are back after two seconds.
  window->upgradeTimes = {.sendMs = 20000, .writeMs = 20000, .extraMs = 1000, .resetMs = 6000};
  QStringList addresses;
  for (int i = 0; i < 3; ++i) addresses << QString::fromStdString(sim.address(i));
  window->addDevices(addresses);
  QTableWidget* list = window->deviceList();
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  for (int r = 0; r < 3; ++r) list->selectRow(r);
  window->chooseImage = [&] { return image; };
  QStringList questions;
  window->confirm = [&](const QString& q) {
    questions << q;
    // The host's FTP server listens on loopback, which the devices reach
    // through the mask 255.0.0.0.
    for (int r = 0; r < 2; ++r) list->item(r, MainWindow::kNetmask)->setText("255.0.0.0");
    return true;
  };
  const int first = window->results()->rowCount();
  QElapsedTimer took;
  took.start();
  action(window, "Upgrade firmware...")->trigger();
  const qint64 ms = took.elapsed();

  EXPECT_EQ(questions, QStringList{"Upgrade the firmware of " + addresses[0] + " and " + addresses[1] +
                                   " (2 devices) with fw.bin (version 1.10.002)?  Each device restarts once the "
                                   "image is written."});
  const QString silence = kav::host::noAnswerText(window->parameters(addresses[2]));
  QStringList results;
  for (const QString& r : resultsFrom(window, first))
    if (r.section('|', 1, 1) == "Firmware upgrade" && !r.section('|', 2).startsWith("with ")) results << r;
  EXPECT_EQ(results, (QStringList{addresses[2] + "|Firmware upgrade|not upgraded: " + silence,
                                  addresses[0] + "|Firmware upgrade|OK (Update F/W): upgraded, runs 1.10.002",
                                  addresses[1] + "|Firmware upgrade|OK (Update F/W): upgraded, runs 1.10.002",
                                  "|Firmware upgrade|finished: 2 of 2 upgraded, as the devices report"}));
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(cell(list, r, MainWindow::kFirmware), "1.10.002");
    EXPECT_EQ(cell(list, r, MainWindow::kStatus), "answered");
  }
  EXPECT_EQ(cell(list, 2, MainWindow::kProgress), "");
  EXPECT_EQ(cell(list, 2, MainWindow::kStatus), silence);
  // Every row the operator had selected still is.
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
  // The wait ended with the devices' return, far within the minute it may take.
  EXPECT_LT(ms, 45000);
}

// Every action that changes devices asks first, naming them (the first
// five and how many more); answered No, nothing reaches the devices.
TEST_F(HostWindow, ActionsThatChangeDevicesAskFirstNamingThem) {
  QTemporaryDir images;
  const QString image = images.filePath("fw.bin");
  ASSERT_EQ(kav::sim::testing::runCommand({KAV_BIN_DIR "/kav7420-fwimage", "--version", "1.10.002", image.toStdString()})
                .status,
            0);
  SimProcess sim(7);
  MainWindow window(api_, sim.port(), 500);
  QStringList addresses;
  for (int i = 0; i < 7; ++i) addresses << QString::fromStdString(sim.address(i));
  window.addDevices(addresses);
  action(&window, "Refresh")->trigger();  // the model of each row is known
  window.deviceList()->selectAll();
  window.chooseImage = [&] { return image; };
  QStringList asked;
  window.confirm = [&](const QString& q) {
    asked << q;
    return false;
  };
  const QString devices = addresses.mid(0, 5).join(", ") + " and 2 more (7 devices)";
  struct Case {
    const char* action;
    QString question;
  } cases[] = {
      {"Restart", "Restart " + devices + "?  Their clients lose the connection until they are back."},
      {"Factory reset...", "Bring " + devices + " back to their factory settings?  Their whole configuration is lost."},
      {"Save and activate", "Save and activate the configuration of " + devices + "?  They run with what they hold now."},
      {"Upgrade firmware...", "Upgrade the firmware of " + devices +
                                  " with fw.bin (version 1.10.002)?  Each device restarts once the image is written."},
      {"Remove", "Remove " + devices + " from the list?  Their SNMP parameters are forgotten."},
  };
  const std::string config = sim.configXml(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    asked.clear();
    const auto before = sim.stats();
    action(&window, c.action)->trigger();
    EXPECT_EQ(asked, QStringList{c.question});
    // Nothing was written: no device answered anything but questions.
    EXPECT_EQ(sim.configXml(0), config);
    EXPECT_EQ(window.deviceList()->rowCount(), 7);
    if (QString(c.action) != "Upgrade firmware...") {
      EXPECT_EQ(sim.stats()[sim.address(0)].received, before.at(sim.address(0)).received) << "nothing was sent";
    }
  }
}

// Restart and factory reset go on while the window keeps drawing and
// taking events: no call waits for a device on the window's thread.
TEST_F(HostWindow, RestartDoesNotFreezeTheWindow) {
  // A slow device: every answer takes 1.5 s.
  SimProcess sim(1, "[*]\nrestart_seconds = 0\ndelay_ms = 1500\n");
  MainWindow window(api_, sim.port(), 4000);
  window.addDevices({QString::fromStdString(sim.address())});
  window.confirm = [](const QString&) { return true; };
  window.show();
  for (const char* command : {"Restart", "Factory reset..."}) {
    SCOPED_TRACE(command);
    QElapsedTimer clock, gap;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    clock.start();
    gap.start();
    tick.start(50);
    action(&window, command)->trigger();
    tick.stop();
    EXPECT_GE(clock.elapsed(), 3000) << "the question and the command each waited for the device";
    EXPECT_LT(longest, 1000) << "the window went " << longest << " ms without its events";
    const QStringList got = resultsFrom(&window, window.results()->rowCount() - 1);
    EXPECT_TRUE(got.value(0).endsWith("|request sent")) << got.join("\n").toStdString();
  }
}

// Configure on a second device does not silently take the window of the
// first; the window's title names its device; windows fit a 1600x1000
// screen at 150 % (about 1066x666).
TEST_F(HostWindow, ConfigureNamesTheDeviceAndAsksBeforeReplacingAWindow) {
  SimProcess sim(2, "[${0}]\nxml.sys/name = Lobby\n[${1}]\nxml.sys/name = Hall\n");
  MainWindow window(api_, sim.port(), 1000);
  const QString a = QString::fromStdString(sim.address(0)), b = QString::fromStdString(sim.address(1));
  window.addDevices({a, b});
  action(&window, "Refresh")->trigger();
  QStringList asked;
  bool answer = false;
  window.confirm = [&](const QString& q) {
    asked << q;
    return answer;
  };
  window.deviceList()->selectRow(0);
  action(&window, "Configure...")->trigger();
  QPointer<QWidget> first = moduleWindow();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->windowTitle(), "KAV-7420 - " + a + " (Lobby)");
  EXPECT_TRUE(asked.isEmpty());

  window.deviceList()->selectRow(1);
  action(&window, "Configure...")->trigger();  // answered No
  EXPECT_EQ(asked, QStringList{"The configuration window of " + a + " is open; what was changed in it and not saved "
                               "is lost.  Close it and configure " + b + "?"});
  EXPECT_EQ(moduleWindow(), first.data());
  answer = true;
  action(&window, "Configure...")->trigger();
  ASSERT_TRUE(kav::testing::waitUntil([&] { return first.isNull(); }));
  ASSERT_TRUE(moduleWindow());
  EXPECT_EQ(moduleWindow()->windowTitle(), "KAV-7420 - " + b + " (Hall)");

  // 1600x1000 at 150 %: the configuration window (850x650 of its own) and
  // the host's window fit, frame and all.
  const QRect screen(0, 0, 1066, 666);
  for (QWidget* w : {moduleWindow(), static_cast<QWidget*>(&window)}) {
    kav::host::fitWindowToScreen(w, screen);
    EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->windowTitle().toStdString();
  }
  // Before it is shown a window's frame is not known: a title bar's room is
  // kept for it.
  QWidget fixed;
  fixed.setFixedSize(850, 650);
  kav::host::fitWindowToScreen(&fixed, screen);
  EXPECT_LE(fixed.height() + 30, screen.height());
  EXPECT_EQ(fixed.width(), 850);
  api_.exit();
}

// A saved device list edited by hand, or made huge, is read within bounds:
// a claimed size is not believed, what is no address is left out and said.
TEST_F(HostWindow, AHostileSavedDeviceListIsReadWithinBounds) {
  {
    QSettings s("Vorna", "Orvane");
    s.beginWriteArray("HostDevices");
    s.setArrayIndex(0);
    s.setValue("address", "127.0.1.1");
    s.setArrayIndex(1);
    s.setValue("address", "not an address");
    s.setArrayIndex(2);
    s.setValue("address", "127.0.1.1");
    s.setArrayIndex(3);
    s.setValue("address", "127.0.1.4");
    s.setValue("port", 99999999);
    s.setValue("timeout", -5);
    s.setValue("retries", 1000);
    s.endArray();
    s.setValue("HostDevices/size", 2147483647);
  }
  MainWindow window(api_, 161, 1000);
  QElapsedTimer took;
  took.start();
  window.restoreDeviceList();
  EXPECT_LT(took.elapsed(), 20000);
  ASSERT_EQ(window.deviceList()->rowCount(), 2);
  const kav::host::SnmpParams p = window.parameters("127.0.1.4");
  EXPECT_EQ(p.port, 65535);
  EXPECT_EQ(p.timeoutMs, kav::host::kMinTimeoutMs);
  EXPECT_EQ(p.retries, kav::host::kMaxRetries);
  const QStringList said = resultsFrom(&window, 0);
  EXPECT_TRUE(said.contains("|Device list|the saved list claims 2147483647 devices but holds 4 entries; those were read"))
      << said.join("\n").toStdString();
}

// SIGTERM while the window waits for many silent devices ends the program
// at once: the jobs stop waiting instead of keeping the loop busy.
TEST_F(HostWindow, SigtermEndsTheProgramWhileSilentDevicesAreAsked) {
  kav::host::HostGui gui(api_, kav::host::testing::freeTcpPort(), 5000);
  MainWindow& window = gui.window();
  QStringList silent;
  for (int i = 1; i <= 40; ++i) silent << QStringLiteral("127.0.251.%1").arg(i);  // nothing answers there
  window.addDevices(silent);
  window.show();
  gui.closeOnSignals();
  QTimer::singleShot(0, [&] { window.refresh(); });  // three tries of 5 s for each
  QTimer::singleShot(800, [] { raise(SIGTERM); });
  QTimer never;
  never.setSingleShot(true);
  QObject::connect(&never, &QTimer::timeout, [] { QCoreApplication::exit(9); });
  never.start(30000);
  QElapsedTimer took;
  took.start();
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_LT(took.elapsed(), 6000);
  EXPECT_FALSE(window.isVisible());
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

// The settings hold communities and FTP passwords: their folder is made
// 0700 and the file is never readable by others, not even at first; values
// edited by hand are checked before a job uses them.
TEST_F(HostWindow, SettingsArePrivateAndHandEditedValuesAreChecked) {
  const mode_t old = umask(022);
  {
    MainWindow window(api_, 161, 1000);
    const QString file = kav::host::AdvanceSystem::path();
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "private before anything is written";
    window.addDevices({"127.0.1.1"});
    window.setParameters({"127.0.1.1"}, {"secret-read", "secret-write", 161, 1000, 2});
    ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  umask(old);

  struct Case {
    const char* key;
    const char* value;
    const char* said;
  } cases[] = {
      {"FtpPort", "999999", "FtpPort is \"999999\""},
      {"FtpMethod", "7", "FtpMethod is \"7\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    {
      QSettings s("Vorna", "Orvane");
      s.beginGroup("AdvanceSystem");
      s.remove("");
      s.setValue("FtpUserName", "device");
      s.setValue(c.key, c.value);
    }
    MainWindow window(api_, 161, 1000);
    window.addDevices({"127.0.1.1"});
    QTemporaryDir files;
    window.chooseTemplate = [&] { return files.filePath("t.tpl"); };
    window.chooseImage = [&] { return files.filePath("fw.bin"); };
    for (const char* a : {"Backup...", "Apply template...", "Upgrade firmware..."}) {
      window.deviceList()->selectRow(0);
      const int first = window.results()->rowCount();
      action(&window, a)->trigger();
      const QStringList got = resultsFrom(&window, first);
      ASSERT_EQ(got.size(), 1) << a << got.join("\n").toStdString();
      EXPECT_TRUE(got[0].contains("|not started: " + QString(c.said))) << got[0].toStdString();
    }
    window.serveForModule(files.path());
    EXPECT_FALSE(window.ftpServer().running());
  }
}

// The device list of an earlier version moves from the settings into the
// fleet store once; tags and the results pane's history come back in the
// next window.
TEST_F(HostWindow, TheDeviceListMovesIntoTheStoreAndTagsAndHistorySurviveANewWindow) {
  {
    QSettings s("Vorna", "Orvane");
    s.remove("HostDevices");
    s.beginWriteArray("HostDevices");
    s.setArrayIndex(0);
    s.setValue("address", "127.0.1.1");
    s.setValue("port", 16200);
    s.setValue("readCommunity", "secret-r");
    s.setArrayIndex(1);
    s.setValue("address", "127.0.1.2");
    s.setValue("name", "hall");
    s.endArray();
  }
  {
    MainWindow window(api_, 161, 1000);
    window.restoreDeviceList();
    ASSERT_EQ(window.deviceList()->rowCount(), 2);
    EXPECT_FALSE(QSettings("Vorna", "Orvane").contains("HostDevices/size"));
    QString error;
    EXPECT_FALSE(window.setTags({"127.0.1.1"}, {"site A", "bad,tag"}, &error));
    EXPECT_TRUE(error.contains("bad,tag")) << error.toStdString();
    EXPECT_FALSE(window.setTags({"127.0.1.1"}, {"", "x"}, &error));
    ASSERT_TRUE(window.setTags({"127.0.1.1"}, {"site A", "floor 2"}, &error));
    window.addResult("127.0.1.1", "Restart", "restarting");
    window.addResult("127.0.1.2", "Backup", "backed up");
  }
  // Gone from the settings, the list is not read from there a second time.
  {
    QSettings s("Vorna", "Orvane");
    s.setValue("HostDevices/size", 1);
    s.setValue("HostDevices/1/address", "127.0.1.9");
  }
  MainWindow window(api_, 161, 1000);
  window.restoreDeviceList();
  QTableWidget* list = window.deviceList();
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(cell(list, 0, MainWindow::kAddress), "127.0.1.1");
  EXPECT_EQ(window.parameters("127.0.1.1").port, 16200);
  EXPECT_EQ(window.parameters("127.0.1.1").readCommunity, "secret-r");
  EXPECT_EQ(cell(list, 1, MainWindow::kName), "hall");
  EXPECT_EQ(window.tags("127.0.1.1"), (QStringList{"floor 2", "site A"}));
  EXPECT_EQ(window.tags("127.0.1.2"), QStringList());
  const QStringList said = resultsFrom(&window, 0);
  EXPECT_TRUE(said.contains("127.0.1.1|Restart|restarting")) << said.join("\n").toStdString();
  EXPECT_TRUE(said.contains("127.0.1.2|Backup|backed up"));

  window.selectTagged("site A");
  EXPECT_EQ(window.selectedAddresses(), QStringList{"127.0.1.1"});
  // The filter text finds rows by tag too.
  window.findChild<QLineEdit*>("filter")->setText("floor 2");
  EXPECT_FALSE(list->isRowHidden(0));
  EXPECT_TRUE(list->isRowHidden(1));

  // The history bar narrows the pane to one device.
  auto* device = window.findChild<QLineEdit*>("historyDevice");
  ASSERT_NE(device, nullptr);
  device->setText("127.0.1.2");
  emit device->editingFinished();
  EXPECT_EQ(resultsFrom(&window, 0), QStringList{"127.0.1.2|Backup|backed up"});
}

}  // namespace
