// The schedule page against simulated access points: the checks of "Add"
// (each failure shows its message and writes nothing), a rule added,
// edited, switched off and deleted as the device's configuration shows
// it, the list at its limit, and the switch's rules for the editor and
// the check boxes.
#include "pages/wireless/schedule_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <regex>
#include <string>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/grid_list_ctrl.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;
using P = CSchedulePage;

// The schedule element of a device's configuration (the last one: the log's
// e-mail settings have a <schedule> of their own), blanks removed.
std::string ScheduleXml(const SimProcess& sim, size_t device) {
  // Takes the last opening tag, not the first, because the log's e-mail settings carry a schedule
  // element of their own; 11 is the length of the closing tag, so the closing tag stays in the
  // slice.
  const std::string xml = sim.configXml(device);
  const size_t at = xml.rfind("<schedule>");
  if (at == std::string::npos) return "(none)";
  std::string s = xml.substr(at, xml.find("</schedule>", at) + 11 - at);
  // Removing the blanks between tags lets the tests compare two snapshots, and search for a value,
  // without any dependence on the device's indentation.
  return std::regex_replace(s, std::regex(">\\s+<"), "><");
}

// Element `field` of rule `id` in a device's configuration, "(none)" when absent.
std::string RuleField(const SimProcess& sim, size_t device, int id, const std::string& field) {
  const std::string xml = ScheduleXml(sim, device);
  // Rules are found by their id attribute, and the ids are positional: after a delete, the next
  // rule answers to id 1.
  const size_t at = xml.find("<rule id=\"" + std::to_string(id) + "\">");
  if (at == std::string::npos) return "(none)";
  const std::string rule = xml.substr(at, xml.find("</rule>", at) - at);
  const size_t v = rule.find("<" + field + ">");
  if (v == std::string::npos) return "(none)";
  // Skips the opening tag: field "time" gives "<time>", 4 + 2 characters, so the value starts
  // right after it.
  const size_t start = v + field.size() + 2;
  return rule.substr(start, rule.find("</" + field + ">", start) - start);
}

// Builds simulator setting lines of the form "xml.schedule/rule[id=N]/key = value", one per field,
// so each device section can list whole rules.
std::string Rule(int id, const char* name, int days, const char* time, int index, int enable) {
  const std::string p = "xml.schedule/rule[id=" + std::to_string(id) + "]/";
  return p + "name = " + name + "\n" + p + "days = " + std::to_string(days) + "\n" + p + "time = " + time + "\n" +
         p + "ssid_index = " + std::to_string(index) + "\n" + p + "enable = " + std::to_string(enable) + "\n";
}

class Schedule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    // Three simulated devices: "[*]" switches the schedule on for all of them, device 1 gets four
    // rules on SSID indexes 0 to 3, and device 2 gets the switch off, ap_mode 3 on inf 1 (the page
    // reports this as ClientMode) and one rule; device 0 starts with no rules.
    sim_ = new SimProcess(3, "[*]\nxml.schedule/state = 1\n"
                             "[${1}]\n" + Rule(1, "Night", 0, "allday", 0, 1) + Rule(2, "Work", 62, "08:00-17:30", 1, 1) +
                                 Rule(3, "Lab", 1, "09:00-10:00", 2, 0) + Rule(4, "Guest", 65, "12:00-13:00", 3, 1) +
                                 "[${2}]\nxml.schedule/state = 0\nxml.wlan/inf[id=1]/ap_mode = 3\n" +
                                 Rule(1, "Night", 0, "allday", 0, 1));
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // Shows the window, opens the page and fetches its controls by object name; the tests drive
  // these controls as a user would.
  P* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<P>(kSchedulePageId);
    EXPECT_NE(page, nullptr);
    list = page->findChild<CGridListCtrl*>("ruleList");
    name = page->findChild<QLineEdit*>("ruleName");
    index = page->findChild<QComboBox*>("ssidIndex");
    state = page->findChild<QComboBox*>("scheduleState");
    allWeek = page->findChild<QRadioButton*>("allWeek");
    allDay = page->findChild<QCheckBox*>("allDay");
    // The order here, start hour and minute then end hour and minute, is the order Times fills in.
    for (const char* n : {"startHour", "startMinute", "endHour", "endMinute"})
      times.push_back(page->findChild<QLineEdit*>(n));
    add = page->findChild<QPushButton*>("add");
    return page;
  }
  // The day boxes are named "day0" to "day6"; the tests treat 1 as Monday and 3 as Wednesday,
  // which gives the day mask 10 checked below.
  QCheckBox* Day(P* page, int d) { return page->findChild<QCheckBox*>(QStringLiteral("day%1").arg(d)); }
  void Times(const char* sh, const char* sm, const char* eh, const char* em) {
    const char* t[] = {sh, sm, eh, em};
    for (int i = 0; i < 4; ++i) times[static_cast<size_t>(i)]->setText(QString::fromLatin1(t[i]));
  }
  // Waits for a write and the read after it.
  void Settle(WindowFixture& w, P* page) {
    ASSERT_TRUE(waitUntil([&] { return !page->PendingContext(); }));
    ASSERT_TRUE(w.WaitIdle());
  }

  static SimProcess* sim_;
  CGridListCtrl* list = nullptr;
  QLineEdit* name = nullptr;
  QComboBox *index = nullptr, *state = nullptr;
  QRadioButton* allWeek = nullptr;
  QCheckBox* allDay = nullptr;
  std::vector<QLineEdit*> times;
  QPushButton* add = nullptr;
};
// The simulator is shared by every test in the suite; each test opens its own window on one
// device.
SimProcess* Schedule::sim_ = nullptr;

// Each check of "Add" in its order with its text and the box it sends the
// focus to; none writes anything.
TEST_F(Schedule, AddChecksWriteNothing) {
  WindowFixture w(*sim_, 0);
  P* page = Open(w);
  // Device 0 has no rules, so no check below can fail on a duplicate SSID.
  EXPECT_EQ(list->rowCount(), 0);
  const struct {
    const char* name;
    bool monday;
    const char *sh, *sm, *eh, *em;
    const char* message;
    const char* caption;
    const char* focus;
  } cases[] = {
      {"", true, "8", "0", "9", "0", "The Name field can not be blank.", "KAV-7420", "ruleName"},
      {"   ", true, "8", "0", "9", "0", "The Name field can not be blank.", "KAV-7420", "ruleName"},
      {"Caf\xe9", true, "8", "0", "9", "0", "There are some invalid characters !", "KAV-7420", "ruleName"},
      {"Office", false, "8", "0", "9", "0", "Please Select Day(s) !", "KAV-7420", "day0"},
      {"Office", true, "", "0", "9", "0", "Invalid Hour !", "KAV-7420", "startHour"},
      {"Office", true, "24", "0", "9", "0", "Invalid Hour !", "KAV-7420", "startHour"},
      {"Office", true, "8", "x", "9", "0", "Invalid Minute !", "KAV-7420", "startMinute"},
      {"Office", true, "8", "0", "x", "0", "Invalid Hour !", "KAV-7420", "endHour"},
      {"Office", true, "8", "0", "9", "60", "Invalid Minute !", "KAV-7420", "endMinute"},
      {"Office", true, "08", "30", "8", "30", "Invalid Time Frame!", "KAV-7420", "endMinute"},
      {"Office", true, "9", "0", "8", "59", "Invalid Time Frame!", "KAV-7420", "endMinute"},
      {" Office", true, "8", "0", "9", "0", "The first character can't be blank!", "Warning", "ruleName"},
      // A bad time with a blank first character: the time's message only.
      {" Office", true, "8", "0", "9", "75", "Invalid Minute !", "KAV-7420", "endMinute"},
  };
  // A snapshot from before the loop; each failed Add must leave the device's configuration equal
  // to it.
  const std::string before = ScheduleXml(*sim_, 0);
  CShellUiRecorder ui;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ui.ClearCalls();
    // Resets the editor, so every case starts from the same fields apart from what it sets itself.
    page->OnClear();
    name->setText(QString::fromLatin1(c.name));
    Day(page, 1)->setChecked(c.monday);
    Times(c.sh, c.sm, c.eh, c.em);
    QTest::mouseClick(add, Qt::LeftButton);
    // Exactly one message per failed Add: the first check that fails stops the others.
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(ui.Calls()[0].caption, c.caption);
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    ASSERT_NE(page->focusWidget(), nullptr);
    EXPECT_EQ(page->focusWidget()->objectName(), c.focus);
    // No write was started, so no context is pending.
    EXPECT_FALSE(page->PendingContext());
  }
  EXPECT_EQ(ScheduleXml(*sim_, 0), before);
}

// Add, edit, switch off and delete, each read back from the device's
// configuration.
TEST_F(Schedule, RulesReachTheDevice) {
  WindowFixture w(*sim_, 0);
  P* page = Open(w);
  CShellUiRecorder ui;
  name->setText("Office");
  Day(page, 1)->setChecked(true);
  Day(page, 3)->setChecked(true);
  // Single digits are padded on write: "7", "5" to "17", "30" is stored as "07:05-17:30".
  Times("7", "5", "17", "30");
  QTest::mouseClick(add, Qt::LeftButton);
  Settle(w, page);
  EXPECT_TRUE(ui.Calls().empty());
  const struct {
    const char *field, *value;
  } written[] = {{"name", "Office"}, {"days", "10"},  {"time", "07:05-17:30"}, {"ssid_index", "0"},
                 {"start", "07:05"}, {"end", "17:30"}, {"allday", "0"},         {"enable", "1"}};
  for (const auto& f : written) EXPECT_EQ(RuleField(*sim_, 0, 1, f.field), f.value) << f.field;
  ASSERT_EQ(list->rowCount(), 1);
  const char* row0[] = {"Office", "Primary SSID", "kav7420", "Mon Wed", "07:05-17:30", "On"};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(list->CellText(0, c), row0[c]) << c;
  EXPECT_TRUE(list->IsChecked(0));
  EXPECT_FALSE(page->EditMode());

  // All week and all day on SSID 1.
  name->setText("Always");
  index->setCurrentIndex(1);
  allWeek->setChecked(true);
  allDay->setChecked(true);
  // All Day disables the time boxes, so this Add needs no times.
  EXPECT_FALSE(times[0]->isEnabled());
  QTest::mouseClick(add, Qt::LeftButton);
  Settle(w, page);
  ASSERT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->CellText(1, CSchedulePage::kColDays), "All Week");
  EXPECT_EQ(list->CellText(1, CSchedulePage::kColTime), "All Day(s)");
  EXPECT_EQ(list->CellText(1, CSchedulePage::kColSsid), "kav7420-1");
  // All Week is stored as days 0 and All Day as time "allday" with allday 1.
  EXPECT_EQ(RuleField(*sim_, 0, 2, "days"), "0");
  EXPECT_EQ(RuleField(*sim_, 0, 2, "time"), "allday");
  EXPECT_EQ(RuleField(*sim_, 0, 2, "allday"), "1");
  EXPECT_EQ(RuleField(*sim_, 0, 2, "ssid_index"), "1");
  SaveShot(w.frame(), "frame_schedule");

  // Edit the first rule: the editor takes its values; another row's SSID is refused.
  list->selectRow(0);
  // The Edit icon loads the selected row into the editor, padded times included ("07").
  page->OnListAction(list, CSchedulePage::kColEdit, 0);
  EXPECT_TRUE(page->EditMode());
  EXPECT_EQ(name->text(), "Office");
  EXPECT_TRUE(Day(page, 1)->isChecked() && Day(page, 3)->isChecked() && !Day(page, 0)->isChecked());
  EXPECT_EQ(times[0]->text(), "07");
  EXPECT_EQ(times[3]->text(), "30");
  index->setCurrentIndex(1);
  QTest::mouseClick(add, Qt::LeftButton);
  // SSID index 1 already belongs to row 1, so the edit is refused even though it replaces row 0.
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "The SSID has existed already !");
  index->setCurrentIndex(0);
  times[2]->setText("18");
  QTest::mouseClick(add, Qt::LeftButton);
  Settle(w, page);
  // Replacing a rule keeps the row count at 2 and keeps the rule enabled.
  EXPECT_EQ(list->rowCount(), 2);
  EXPECT_EQ(list->CellText(0, CSchedulePage::kColTime), "07:05-18:30");
  EXPECT_EQ(RuleField(*sim_, 0, 1, "time"), "07:05-18:30");
  EXPECT_EQ(RuleField(*sim_, 0, 1, "end"), "18:30");
  EXPECT_EQ(RuleField(*sim_, 0, 1, "enable"), "1");

  // Save: the check boxes in list order.
  list->SetChecked(0, false);
  QTest::mouseClick(page->findChild<QPushButton*>("save"), Qt::LeftButton);
  Settle(w, page);
  EXPECT_FALSE(list->IsChecked(0));
  EXPECT_EQ(RuleField(*sim_, 0, 1, "enable"), "0");
  EXPECT_EQ(RuleField(*sim_, 0, 2, "enable"), "1");

  // Delete asks first; Cancel keeps the rule, OK removes it.
  ui.ClearCalls();
  // The queued Cancel answers only the first confirmation; the second Delete is left to the
  // recorder's default answer, which goes ahead.
  ui.QueueButton(QMessageBox::Cancel);
  page->OnListAction(list, CSchedulePage::kColDelete, 0);
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "Are you sure that you want to delete this entry ?");
  EXPECT_FALSE(page->PendingContext());
  page->OnListAction(list, CSchedulePage::kColDelete, 0);
  Settle(w, page);
  ASSERT_EQ(list->rowCount(), 1);
  EXPECT_EQ(list->CellText(0, CSchedulePage::kColName), "Always");
  EXPECT_EQ(ScheduleXml(*sim_, 0).find("Office"), std::string::npos);
  // After the delete the remaining rule is renumbered and answers to id 1.
  EXPECT_EQ(RuleField(*sim_, 0, 1, "name"), "Always");
}

// Four rules take every SSID the editor offers: one more is refused.
TEST_F(Schedule, FullListRefusesOneMore) {
  WindowFixture w(*sim_, 1);
  P* page = Open(w);
  ASSERT_EQ(list->rowCount(), 4);
  // Day masks read back as day names: 62 (bits 1 to 5) shows Mon to Fri, 65 (bits 0 and 6) shows
  // Sun and Sat.
  EXPECT_EQ(list->CellText(1, CSchedulePage::kColDays), "Mon Tue Wed Thu Fri");
  EXPECT_EQ(list->CellText(3, CSchedulePage::kColDays), "Sun Sat");
  // Rule 3 was stored with enable 0, so its box starts unchecked.
  EXPECT_FALSE(list->IsChecked(2));
  const std::string before = ScheduleXml(*sim_, 1);
  CShellUiRecorder ui;
  for (int i = 0; i < 4; ++i) {
    ui.ClearCalls();
    name->setText("Extra");
    // Each of the four SSID indexes the editor offers already has a rule, so every try is refused
    // before the fields are checked.
    index->setCurrentIndex(i);
    allWeek->setChecked(true);
    allDay->setChecked(true);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, "The SSID has existed already !");
    EXPECT_EQ(ui.Calls()[0].caption, "Warning");
  }
  EXPECT_FALSE(page->PendingContext());
  EXPECT_EQ(ScheduleXml(*sim_, 1), before);
}

// "Disable": the editor is off and the check boxes refuse the user; a
// wireless client keeps the switch as it is.
TEST_F(Schedule, SwitchRules) {
  WindowFixture w(*sim_, 2);
  P* page = Open(w);
  // ap_mode 3 on device 2 makes the page a wireless client: the switch is disabled and keeps the
  // stored Disable at index 0.
  EXPECT_TRUE(page->ClientMode());
  EXPECT_FALSE(state->isEnabled());
  EXPECT_EQ(state->currentIndex(), 0);
  EXPECT_FALSE(page->findChild<QGroupBox*>("ruleEditor")->isEnabled());
  ASSERT_EQ(list->rowCount(), 1);
  // While the switch is Disable the list undoes the user's change, so the box stays checked.
  list->SetChecked(0, false);
  EXPECT_TRUE(list->IsChecked(0));
  // Setting the combo from code bypasses the disabled state; Enable turns on the editor and lets
  // the box change.
  state->setCurrentIndex(1);
  EXPECT_TRUE(page->findChild<QGroupBox*>("ruleEditor")->isEnabled());
  list->SetChecked(0, false);
  EXPECT_FALSE(list->IsChecked(0));
}

}  // namespace
