// The time and date page against simulated access points, with the shipped
// daylight-saving table, a short one and none.
#include "pages/network/time_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <functional>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/ip_address_ctrl.h"
#include "shell/module_dir.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

std::string Element(const std::string& xml, const std::string& after, const std::string& tag) {
  size_t from = xml.find(after);
  if (from == std::string::npos) return "(none)";
  const size_t open = xml.find("<" + tag, from);
  if (open == std::string::npos) return "(none)";
  const size_t end = xml.find('>', open);
  if (xml[end - 1] == '/') return "";
  const size_t close = xml.find("</" + tag + ">", end);
  return xml.substr(end + 1, close - end - 1);
}

class Time : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    // Device 1 runs NTP; device 0 has it off and daylight saving on;
    // device 3's dates are written loosely.
    sim_ = new SimProcess(4,
                          "[*]\n"
                          "xml.time/dst/enable = 1\n"
                          "xml.time/zone = 27\n"
                          "[${1}]\n"
                          "xml.time/ntp/enable = 1\n"
                          "xml.time/ntp/server = 192.168.0.5\n"
                          "[${3}]\n"
                          "xml.time/dst/dates = apr,3RD,,Noon,oct\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  CTimePage* Open(WindowFixture& w) {
    w.Show();
    return w.Open<CTimePage>(kTimePageId);
  }
  template <typename T>
  static T* Child(QWidget* page, const char* name) {
    return page->findChild<T*>(QString::fromLatin1(name));
  }
  static SimProcess* sim_;
};
SimProcess* Time::sim_ = nullptr;

TEST_F(Time, TheShippedTableAndTheZoneTexts) {
  const QStringList zones = CTimePage::ZoneTexts();
  ASSERT_EQ(zones.size(), 75);
  EXPECT_EQ(zones.first(), "(GMT-12:00) International Date Line West");
  EXPECT_EQ(zones[26], "(GMT) Greenwich Mean Time : Dublin, Edinburgh, Lisbon, London");
  EXPECT_EQ(zones.last(), "(GMT+13:00) Nuku'alofa");
  // Every line of the shipped file names its zone after the flag digit.
  QFile file(ModuleDataPath("SNTPFile.RD"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  for (const QString& zone : zones) EXPECT_EQ(QString::fromLatin1(file.readLine()).trimmed().mid(2), zone);
}

// NTP off: zone and daylight saving are greyed, "0.0.0.0" shows as an empty
// box, and a Save still sends their values with the manual time.
TEST_F(Time, ManualSaveSendsEverything) {
  WindowFixture w(*sim_, 0);
  CTimePage* page = Open(w);
  CShellUiRecorder ui;
  auto* zone = Child<QComboBox>(page, "timeZone");
  auto* dst = Child<QCheckBox>(page, "dstEnable");
  EXPECT_EQ(zone->currentIndex(), 26);
  EXPECT_TRUE(dst->isChecked());
  EXPECT_FALSE(zone->isEnabled());
  EXPECT_FALSE(dst->isEnabled());
  EXPECT_EQ(Child<CIpAddressCtrl>(page, "ntpServer")->text(), "");
  EXPECT_TRUE(Child<QWidget>(page, "panelManual")->isEnabled());
  EXPECT_EQ(Child<QComboBox>(page, "startMonth")->currentText(), "Mar");
  EXPECT_EQ(Child<QComboBox>(page, "endTime")->currentText(), "2 am");
  EXPECT_FALSE(Child<QLabel>(page, "currentTime")->text().isEmpty());
  EXPECT_TRUE(page->UnboundNames().isEmpty()) << page->UnboundNames().join(", ").toStdString();
  SaveShot(w.frame(), "frame_time");

  page->SetManualTime(QDateTime(QDate(2010, 3, 5), QTime(9, 4, 7)));
  EXPECT_EQ(page->ManualTimeText(), "03-05-2010 09:04:07");
  const std::string before = sim_->configXml(0);
  QTest::mouseClick(Child<QPushButton>(page, "save"), Qt::LeftButton);
  waitUntil([&] { return sim_->configXml(0) != before; });
  const std::string xml = sim_->configXml(0);
  EXPECT_EQ(Element(xml, "<time>", "manual"), "03-05-2010 09:04:07");
  EXPECT_EQ(Element(xml, "<time>", "zone"), "27");
  EXPECT_EQ(Element(xml, "<dst>", "enable"), "1");
  EXPECT_EQ(Element(xml, "<dst>", "dates"), "Mar,2nd,Sun,2 am,Nov,1st,Sun,2 am");
  EXPECT_EQ(Element(xml, "<ntp>", "enable"), "0");
  EXPECT_TRUE(ui.Calls().empty());
}

// Each piece of the dates text selects the first entry of its list that
// begins with it, case ignored; an empty piece the first entry; a piece no
// entry begins, and a list the text has no piece for, keep what they show.
TEST_F(Time, DatePiecesSelectByBeginning) {
  WindowFixture w(*sim_, 3);
  CTimePage* page = Open(w);
  Child<QComboBox>(page, "startDay")->setCurrentText("Wed");
  Child<QComboBox>(page, "startTime")->setCurrentText("5 am");
  Child<QComboBox>(page, "endWeek")->setCurrentText("4th");
  page->Refresh();
  ASSERT_TRUE(waitUntil([&] { return !page->IsBusy(); }));
  const struct {
    const char* list;
    const char* shows;
  } rows[] = {{"startMonth", "Apr"}, {"startWeek", "3rd"}, {"startDay", "Sun"}, {"startTime", "5 am"},
              {"endMonth", "Oct"},   {"endWeek", "4th"},   {"endDay", "Sun"},   {"endTime", "12 am"}};
  for (const auto& row : rows) EXPECT_EQ(Child<QComboBox>(page, row.list)->currentText(), row.shows) << row.list;
}

// NTP on: a zone whose line starts with "0" unchecks and disables daylight
// saving; Save's checks in their order.
TEST_F(Time, NtpAndTheSaveChecks) {
  WindowFixture w(*sim_, 1);
  CTimePage* page = Open(w);
  CShellUiRecorder ui;
  auto* zone = Child<QComboBox>(page, "timeZone");
  auto* dst = Child<QCheckBox>(page, "dstEnable");
  auto* server = Child<CIpAddressCtrl>(page, "ntpServer");
  EXPECT_EQ(server->text(), "192.168.0.5");
  EXPECT_TRUE(zone->isEnabled());
  EXPECT_TRUE(dst->isEnabled() && dst->isChecked());
  EXPECT_TRUE(Child<QComboBox>(page, "startMonth")->isEnabled());
  EXPECT_FALSE(Child<QWidget>(page, "panelManual")->isEnabled());

  const char* const starts[] = {"startMonth", "startWeek", "startDay", "startTime"};
  const char* const ends[] = {"endMonth", "endWeek", "endDay", "endTime"};
  auto sameDates = [&](bool differInTime) {
    for (int i = 0; i < 4; ++i) Child<QComboBox>(page, ends[i])->setCurrentIndex(Child<QComboBox>(page, starts[i])->currentIndex());
    if (differInTime) Child<QComboBox>(page, "endTime")->setCurrentIndex(Child<QComboBox>(page, "startTime")->currentIndex() + 1);
  };
  const struct {
    const char* name;
    std::function<void()> set;
    const char* message;  // null: written
  } cases[] = {
      {"same dates", [&] { sameDates(false); }, "DST Start can not be the same with DST End!"},
      {"blank server", [&] { sameDates(true); server->setText(""); }, "Invalid NTP server !"},
      {"bad server", [&] { server->setText("127.0.0.1"); }, "Invalid IP address !"},
      {"differ only in time", [&] { server->setText("192.168.0.6"); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    c.set();
    const std::string before = sim_->configXml(1);
    QTest::mouseClick(Child<QPushButton>(page, "save"), Qt::LeftButton);
    if (!c.message) {
      waitUntil([&] { return sim_->configXml(1) != before; });
      EXPECT_EQ(Element(sim_->configXml(1), "<ntp>", "server"), "192.168.0.6");
      EXPECT_TRUE(ui.Calls().empty());
      continue;
    }
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(ui.Calls()[0].caption, "Warning");
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    kav::testing::spin(std::chrono::milliseconds(30));
    EXPECT_EQ(sim_->configXml(1), before);
  }
  ASSERT_TRUE(w.WaitIdle());
  // Hawaii's line starts with "0".
  zone->setCurrentIndex(2);
  emit zone->activated(2);
  EXPECT_FALSE(dst->isChecked());
  EXPECT_FALSE(dst->isEnabled());
  EXPECT_FALSE(Child<QComboBox>(page, "startMonth")->isEnabled());
  // "<<" with the host name chosen fills the address box.
  Child<QComboBox>(page, "serverList")->setCurrentIndex(1);
  QTest::mouseClick(Child<QPushButton>(page, "copyServer"), Qt::LeftButton);
  EXPECT_EQ(server->text(), "207.232.83.70");
}

// A missing table is reported once and leaves daylight saving off
// everywhere; a short one leaves the zones it lacks off.
TEST(TimeTable, MissingAndShortFiles) {
  kav::testing::ensureApp();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SetModuleDirectoryOverride(dir.path());
  {
    CShellUiRecorder ui;
    CTimePage page(0, nullptr);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_TRUE(ui.Calls()[0].text.contains("SNTPFile.RD"));
    for (int flag : page.DstFlags()) EXPECT_EQ(flag, 0);
  }
  ASSERT_TRUE(QDir(dir.path()).mkpath("KAV-7420"));
  QFile file(dir.path() + "/KAV-7420/SNTPFile.RD");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("1 a\n0 b\n\nx\n2");
  file.close();
  {
    CShellUiRecorder ui;
    CTimePage page(0, nullptr);
    EXPECT_TRUE(ui.Calls().empty());
    const auto& flags = page.DstFlags();
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(flags[3], 0);
    EXPECT_EQ(flags[4], 2);
    for (size_t i = 5; i < flags.size(); ++i) EXPECT_EQ(flags[i], 0);
  }
  SetModuleDirectoryOverride(QString());
}

}  // namespace
