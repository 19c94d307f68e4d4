// The log page: log lines, and the page against a simulated access point
// that sends its log by TFTP to the page's own server.
#include "pages/status/log_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "QxTFTPServer.h"
#include "pages/status/log_lines.h"
#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/grid_list_ctrl.h"
#include "shell/module_dir.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

TEST(LogLines, SplitsTimePriorityAndMessage) {
  const struct {
    const char* line;
    bool ok;
    const char *time, *priority, *message;
  } cases[] = {
      {"2026/01/02 10:00:00 | [notice] System started", true, "2026/01/02 10:00:00", "notice", " System started"},
      {"  Jan 2 10:00  | [warn]x", true, "Jan 2 10:00", "warn", "x"},
      {"Jan 2 10:00 Last message repeated 3 times", true, "Jan 2 10:00", "", "Last message repeated 3 times"},
      {"Jan 2 [info] no bar", true, "Jan 2", "info", " no bar"},
      {"Jan 2 | no brackets", true, "Jan 2", "", "| no brackets"},
      {"Jan 2 | [open only", true, "Jan 2", "", "open only"},
      {"[info] at the start", true, "", "info", " at the start"},
      {"no separator at all", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const auto& c : cases) {
    CLogRow row;
    ASSERT_EQ(ParseLogLine(QString::fromUtf8(c.line), row), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(row.time, c.time) << c.line;
    EXPECT_EQ(row.priority, c.priority) << c.line;
    EXPECT_EQ(row.message, c.message) << c.line;
  }
  const auto rows = ParseLog("a | [p] m\r\nbroken\n\n\xff\xfe\nb | [q] n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].time, "b");
}

class Log : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(2,
                          "[*]\n"
                          "xml.wan/rg/inf[id=1]/static/netmask = 255.0.0.0\n"
                          "[${0}]\n"
                          "xml.wan/rg/inf[id=1]/static/ipaddr = ${0}\n"
                          "log = 2026/01/02 10:00:00 | [notice] System started\n"
                          "log = a line the page cannot split\n"
                          "log = 2026/01/02 10:00:05 | [warning] Radio 1 channel changed\n"
                          "log = Jan 2 10:00 Last message repeated 3 times\n"
                          "[${1}]\n"
                          "xml.wan/rg/inf[id=1]/static/ipaddr = ${1}\n"
                          "log = none\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The module's data folder of its own, holding what the build ships
    // there (the time page reads its zone table when the window opens).
    ASSERT_TRUE(QDir(dir_.path()).mkpath("KAV-7420"));
    ASSERT_TRUE(QFile::copy(KAV_BIN_DIR "/KAV-7420/SNTPFile.RD", dir_.path() + "/KAV-7420/SNTPFile.RD"));
    SetModuleDirectoryOverride(dir_.path());
    QSettings s("Vorna", "Orvane");
    previousPort_ = s.value("AdvanceSystem/TftpPort");
    s.setValue("AdvanceSystem/TftpPort", 0);  // a free port
  }
  void TearDown() override {
    QSettings s("Vorna", "Orvane");
    if (previousPort_.isValid()) s.setValue("AdvanceSystem/TftpPort", previousPort_);
    else s.remove("AdvanceSystem/TftpPort");
    SetModuleDirectoryOverride(QString());
  }
  static SimProcess* sim_;
  QTemporaryDir dir_;
  QVariant previousPort_;
  CShellUiRecorder ui_;
};
SimProcess* Log::sim_ = nullptr;

TEST_F(Log, TheLogArrivesByTftpAndFillsTheList) {
  WindowFixture w(*sim_, 0);
  w.Show();
  auto* page = w.Open<CLogPage>(kLogPageId);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->Server()->IsRunning()) << page->Server()->ErrorString().toStdString();
  EXPECT_TRUE(page->LogTarget().endsWith(":" + QString::number(page->Server()->Port())));
  ASSERT_TRUE(waitUntil([&] { return page->List()->rowCount() == 3; }));
  EXPECT_EQ(page->CountLabel()->text(), "3");
  EXPECT_EQ(page->List()->CellText(0, 0), "2026/01/02 10:00:00");
  EXPECT_EQ(page->List()->CellText(0, 1), "notice");
  EXPECT_EQ(page->List()->CellText(0, 2), " System started");
  EXPECT_EQ(page->List()->CellText(2, 2), "Last message repeated 3 times");
  EXPECT_TRUE(QFile::exists(dir_.path() + "/KAV-7420/LogFile.RD"));
  ASSERT_TRUE(w.WaitIdle());
  SaveShot(w.frame(), "frame_log");

  // Clear empties the list and the device's log: the next log is empty.
  page->findChild<QPushButton*>("clear")->click();
  EXPECT_EQ(page->List()->rowCount(), 0);
  EXPECT_EQ(page->CountLabel()->text(), "0");
  ASSERT_TRUE(w.WaitIdle());
  ASSERT_TRUE(waitUntil([&] { return page->findChild<QPushButton*>("refresh")->isEnabled() && !w.frame()->IsHeld(); }));
  page->findChild<QPushButton*>("refresh")->click();
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(dir_.path() + "/KAV-7420/LogFile.RD"); }));
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_EQ(page->List()->rowCount(), 0);
  for (const auto& call : ui_.Calls()) ADD_FAILURE() << call.text.toStdString();
}

TEST_F(Log, AServerThatCannotListenSaysSoAndAsksForNothing) {
  QSettings("Vorna", "Orvane").setValue("AdvanceSystem/TftpPort", 69);
  QxTFTPServer holder;  // port 69 taken or needing privileges: ours cannot have it either way
  const bool held = holder.Run(dir_.path(), 69);
  WindowFixture w(*sim_, 1);
  w.Show();
  auto* page = w.Open<CLogPage>(kLogPageId);
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(page->Server()->IsRunning()) << held;
  EXPECT_TRUE(page->ServerError()->isVisibleTo(page));
  EXPECT_TRUE(page->ServerError()->text().startsWith("The log cannot be received: "));
  EXPECT_EQ(page->CountLabel()->text(), "Total Log: 0");
  EXPECT_FALSE(QFile::exists(dir_.path() + "/KAV-7420/LogFile.RD"));
}

TEST_F(Log, SaveValidatesInOrderAndWritesNothingOnFailure) {
  WindowFixture w(*sim_, 1);
  w.Show();
  auto* page = w.Open<CLogPage>(kLogPageId);
  ASSERT_TRUE(w.WaitIdle());
  auto edit = [&](const char* name) { return page->findChild<QLineEdit*>(name); };
  auto* mail = page->findChild<QCheckBox*>("mailEnable");
  const std::string before = sim_->configXml(1);
  const struct {
    bool mailOn;
    const char *server, *from, *port, *password, *confirm, *mailServer, *user;
    const char* message;  // nullptr: saved
  } cases[] = {
      {false, "1.2.3", "", "0", "", "", "", "", "Invalid IP Address!"},
      {false, "", "", "x", "", "", "", "", "Please enter an integer."},
      {true, "", "bad", "25", "", "", "10.0.0.1", "me", "Wrong Email Address !"},
      {true, "", "a@b.c", "0", "", "", "10.0.0.1", "me", "Please enter an integer between 1 and 65535."},
      {true, "", "a@b.c", "25", "p1", "p2", "10.0.0.1", "me",
       "The PassPhrase and Confirm PassPhrase are not matched "},
      {true, "", "a@b.c", "25", "", "", "10.0.0.1", "", "The filed can not be blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ui_.ClearCalls();
    mail->setChecked(c.mailOn);
    edit("logServer")->setText(c.server);
    edit("from")->setText(c.from);
    edit("to")->setText("x@y.z");
    edit("smtpPort")->setText(c.port);
    edit("password")->setText(c.password);
    edit("confirmPassword")->setText(c.confirm);
    edit("mailServer")->setText(c.mailServer);
    edit("userName")->setText(c.user);
    EXPECT_FALSE(page->Save());
    ASSERT_EQ(ui_.Calls().size(), 1u);
    EXPECT_EQ(ui_.Calls()[0].text, c.message);
    EXPECT_EQ(ui_.Calls()[0].icon, QMessageBox::Warning);
  }
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_EQ(sim_->configXml(1), before);

  // Notification off: empty addresses and any integer port are taken.
  ui_.ClearCalls();
  mail->setChecked(false);
  edit("logServer")->setText("10.1.2.3");
  edit("from")->setText("");
  edit("smtpPort")->setText("99999");
  edit("password")->setText("");
  edit("confirmPassword")->setText("");
  ASSERT_TRUE(page->Save());
  EXPECT_TRUE(ui_.Calls().empty());
  ASSERT_TRUE(waitUntil([&] { return sim_->configXml(1).find("<server>10.1.2.3</server>") != std::string::npos; }));
  const std::string after = sim_->configXml(1);
  EXPECT_NE(after.find("<enable>1</enable>"), std::string::npos);
  EXPECT_NE(after.find("<port>99999</port>"), std::string::npos);
}

}  // namespace
