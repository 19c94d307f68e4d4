// The QoS page in the window against simulated access points: what Save and
// Add write into the device's configuration, Edit and Delete of rules, what
// Add refuses (and then writes nothing), the rule list's texts and check
// boxes, long and empty rule tables, and QoS held off by the operation mode.
#include "pages/network/qos_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "platform/win/messages.h"
#include "shell/grid_list_ctrl.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"
#include "sim/xmlconfig.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

// Scenario lines for n rules: rule i is "r<i>", UDP ports 1000+i, enabled
// when `enabled`.
std::string Rules(int n, bool enabled) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    // Each rule's keys sit under its own id, counting from 1, and that id is the slot number the
    // page later shows in its index column; rule 300 shows as "300".
    const std::string p = "xml.qos/rules/rule[id=" + std::to_string(i) + "]/";
    // The port is used as both start and end of host 1's range, so rule 1 lists as "UDP /
    // 1001-1001 / Any".
    const std::string port = std::to_string(1000 + i);
    s += p + "name = r" + std::to_string(i) + "\n" + p + "enable = " + (enabled ? "1" : "0") + "\n" + p +
         "priority = 1\n" + p + "protocol = 17\n" + p + "protocol_kind = 2\n" + p +
         "host1/start = 10.0.0.1\n" + p + "host1/end = 10.0.0.9\n" + p + "host1/port_start = " + port + "\n" + p +
         "host1/port_end = " + port + "\n" + p + "host2/start = 0.0.0.0\n" + p + "host2/end = 0.0.0.0\n";
  }
  return s;
}

// The text helpers are static, so these cases need no device or window.
TEST(QosTexts, RuleListCells) {
  const struct {
    int32_t priority, protocolIndex, p1First, p1Last, p2First, p2Last;
    const char* priorityText;
    const char* ports;
  } kCases[] = {
      {0, 1, 80, 80, 0, 0, "Voice", "TCP / 80-80 / Any"},
      {1, 3, 0, 0, 1000, 2000, "Video", "Both / Any / 1000-2000"},
      {2, 2, 53, 54, 67, 68, "Best Effort", "UDP / 53-54 / 67-68"},
      {3, 5, 0, 0, 0, 0, "Backgroud", "Other / Any / Any"},
      {7, 0, 0, 0, 0, 0, "Backgroud", "Any / Any / Any"},
      {-1, 9, 0, 0, 0, 0, "Backgroud", "Any / Any / Any"},
  };
  // Priorities 0 to 2 give Voice, Video and Best Effort, while 3 and any out-of-range code such as
  // 7 or -1 give the last text. A port pair of 0 and 0 reads "Any". An unknown protocol index such
  // as 9 reads "Any", like index 0. For example {2, 2, 53, 54, 67, 68} gives "Best Effort" and
  // "UDP / 53-54 / 67-68".
  for (const auto& c : kCases) {
    AP_QOS_RULE r{};
    r.priority = c.priority;
    r.protocolIndex = c.protocolIndex;
    r.host1PortStart = c.p1First;
    r.host1PortEnd = c.p1Last;
    r.host2PortStart = c.p2First;
    r.host2PortEnd = c.p2Last;
    EXPECT_EQ(CQosPage::PriorityText(r.priority), c.priorityText);
    EXPECT_EQ(CQosPage::ProtocolPortsText(r), c.ports);
  }
  EXPECT_EQ(CQosPage::RangeText("0.0.0.0", "10.0.0.1"), "Any");
  EXPECT_EQ(CQosPage::RangeText("10.0.0.1", "10.0.0.5"), "10.0.0.1 - 10.0.0.5");
}

// All tests in the suite share one simulated process, so a write made by one test stays in that
// device's configuration for every later test that opens the same device.
class Qos : public ::testing::Test {
 protected:
  // 0: defaults.  1: QoS on, no rules.  2: QoS on, two rules.  3: QoS off,
  // two rules.  4: QoS on, 300 rules.  5: wireless client mode.
  static void SetUpTestSuite() {
    // The application object has to exist before the simulator and any window are created.
    kav::testing::ensureApp();
    // Six devices, numbered 0 to 5, are described by the fixture's comment. Device 0 has no
    // section and keeps its defaults. Device 3 gets rules but no enable line, so QoS stays off
    // there.
    sim_ = new SimProcess(6, "[${1}]\nxml.qos/enable = 1\n[${2}]\nxml.qos/enable = 1\n" + Rules(2, true) +
                                 "[${3}]\n" + Rules(2, true) + "[${4}]\nxml.qos/enable = 1\n" + Rules(300, true) +
                                 "[${5}]\nxml.qos/enable = 1\nxml.wlan/inf[id=1]/ap_mode = 3\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

  // Waiting for idle lets the read started by the page's showing finish before a test looks at any
  // control.
  CQosPage* Open(WindowFixture& w) {
    w.Show();
    page = w.Open<CQosPage>(kQosPageId);
    EXPECT_TRUE(w.WaitIdle());
    return page;
  }
  template <typename T>
  T* Child(const char* name) {
    // This returns null when no child has that object name, so a misspelt name fails at the first
    // use. UnboundNames catches the page's own misspellings.
    return page->findChild<T*>(QString::fromLatin1(name));
  }
  QLineEdit* Box(const char* name) { return Child<QLineEdit>(name); }
  QComboBox* Combo(const char* name) { return Child<QComboBox>(name); }
  CGridListCtrl* List() { return Child<CGridListCtrl>("ruleList"); }
  void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
  // Waits until the write and the read after it are over.
  void Settle(WindowFixture& w) {
    // A successful write starts a fresh read. The short spin and the second idle check cover a
    // read that begins just after the busy flag of the write clears.
    ASSERT_TRUE(waitUntil([&] { return !page->IsBusy() && w.WaitIdle(); }));
    kav::testing::spin(std::chrono::milliseconds(100));
    ASSERT_TRUE(w.WaitIdle());
  }
  static kav::sim::ConfigDoc Config(size_t device) {
    kav::sim::ConfigDoc doc;
    std::string error;
    // A parse failure fails the test with the parser's message, but the document is still
    // returned.
    EXPECT_TRUE(doc.parse(sim_->configXml(device), &error)) << error;
    return doc;
  }
  static std::string At(size_t device, const char* path, uint32_t row = 0) {
    // A missing key reads as "(none)", so a comparison against a real value fails with a readable
    // message.
    return Config(device).get(path, row).value_or("(none)");
  }
  // The rules in the device's configuration, by name.
  static std::vector<std::string> RuleNames(size_t device) {
    // The walk stops at the first id without a name. That is how a deletion can be seen to move
    // the later rules up, with no gap left.
    const auto doc = Config(device);
    std::vector<std::string> names;
    for (uint32_t r = 1; doc.get("qos/rules/rule[id=$]/name", r); ++r)
      names.push_back(*doc.get("qos/rules/rule[id=$]/name", r));
    return names;
  }

  static SimProcess* sim_;
  CQosPage* page = nullptr;
};
SimProcess* Qos::sim_ = nullptr;

TEST_F(Qos, SaveWritesTheParametersAndWarnsWithoutClassifierOrRules) {
  WindowFixture w(*sim_, 0);
  CShellUiRecorder ui;
  Open(w);
  // An empty result means every control the binders name was found on the page.
  EXPECT_TRUE(page->UnboundNames().isEmpty()) << page->UnboundNames().join(' ').toStdString();
  // The defaults are: status at index 0, the automatic classifier on, and the classifiers and Add
  // closed while status is off.
  EXPECT_EQ(Combo("qosStatus")->currentIndex(), 0);
  EXPECT_TRUE(Child<QCheckBox>("automatic")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>("http")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>("add")->isEnabled());
  EXPECT_EQ(List()->rowCount(), 0);

  // Moving status to index 1 opens the classifiers and the rule form at once, with no write until
  // Save.
  Combo("qosStatus")->setCurrentIndex(1);
  EXPECT_TRUE(Child<QCheckBox>("http")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>("add")->isEnabled());
  Child<QCheckBox>("http")->setChecked(true);
  Click("save");
  Settle(w);
  // With a classifier chosen, Save shows no message box.
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(At(0, "qos/enable"), "1");
  EXPECT_EQ(At(0, "qos/classifier/http"), "1");
  EXPECT_EQ(At(0, "qos/classifier/automatic"), "1");

  // No classifier and no rule: the warning, and the write still goes out.
  Child<QCheckBox>("http")->setChecked(false);
  Child<QCheckBox>("automatic")->setChecked(false);
  Click("save");
  Settle(w);
  // Exactly one box is shown: the warning. The values that follow prove that the parameters were
  // still written.
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text,
            "All traffic will be treated as priority of 'Best Effort'\n because of priority classifier specified and "
            "empty rule table.");
  EXPECT_EQ(At(0, "qos/classifier/http"), "0");
  EXPECT_EQ(At(0, "qos/classifier/automatic"), "0");
  // The read after the write brings the device's value back into the box.
  EXPECT_FALSE(Child<QCheckBox>("automatic")->isChecked());
}

TEST_F(Qos, AddEditAndDeleteRules) {
  WindowFixture w(*sim_, 1);
  CShellUiRecorder ui;
  Open(w);
  Box("name")->setText("voip");
  // Combo index 3 goes to the device as priority 0 and lists as "Voice".
  Combo("priority")->setCurrentIndex(3);  // Voice(VO)
  Combo("protocol")->setCurrentIndex(2);  // UDP
  // Choosing UDP fills in and locks the protocol number and opens host 1's port boxes.
  EXPECT_EQ(Box("protocolNumber")->text(), "17");
  EXPECT_FALSE(Box("protocolNumber")->isEnabled());
  EXPECT_TRUE(Box("port1First")->isEnabled());
  Box("host1First")->setText("192.168.0.10");
  Box("host1Last")->setText("192.168.0.20");
  Box("port1First")->setText("5060");
  Box("port1Last")->setText("5061");
  Click("add");
  ASSERT_TRUE(waitUntil([&] { return List()->rowCount() == 1; }));
  Settle(w);
  EXPECT_TRUE(ui.Calls().empty());
  const auto doc = Config(1);
  const struct {
    const char* path;
    const char* value;
  } kWritten[] = {{"name", "voip"},
                  {"enable", "1"},
                  {"priority", "0"},
                  {"protocol", "17"},
                  {"protocol_kind", "2"},
                  {"host1/start", "192.168.0.10"},
                  {"host1/end", "192.168.0.20"},
                  {"host1/count", "11"},
                  {"host1/port_start", "5060"},
                  {"host1/port_end", "5061"},
                  {"host1/port_count", "2"},
                  {"host2/start", "0.0.0.0"},
                  {"host2/end", "0.0.0.0"},
                  {"host2/count", "1"},
                  {"host2/port_start", "0"}};
  for (const auto& k : kWritten)
    EXPECT_EQ(doc.get(std::string("qos/rules/rule[id=$]/") + k.path, 1).value_or("(none)"), k.value) << k.path;
  // The columns are name, priority text, host 1 range, host 2 range, protocol with ports, and slot
  // number. The enabled flag is the row's check box, not a column.
  const QString texts[] = {"voip", "Voice", "192.168.0.10 - 192.168.0.20", "Any", "UDP / 5060-5061 / Any", "1"};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(List()->CellText(0, c), texts[c]) << c;
  EXPECT_TRUE(List()->IsChecked(0));
  SaveShot(w.frame(), "frame_qos");

  // Edit fills the form; "Add" then rewrites the rule in its own slot.
  kav::win::sendMessage(page, kMsgListAction, CQosPage::kEditColumn, 0);
  EXPECT_EQ(page->EditedIndex(), 1);
  EXPECT_EQ(Box("name")->text(), "voip");
  EXPECT_EQ(Combo("priority")->currentIndex(), 3);
  EXPECT_EQ(Combo("protocol")->currentIndex(), 2);
  EXPECT_EQ(Box("host1Last")->text(), "192.168.0.20");
  EXPECT_EQ(Box("host2First")->text(), "");
  EXPECT_EQ(Box("port1Last")->text(), "5061");
  EXPECT_EQ(Box("port2First")->text(), "");
  Box("name")->setText("voice");
  Combo("protocol")->setCurrentIndex(4);  // ICMP: the ports go as they stand
  Click("add");
  ASSERT_TRUE(waitUntil([&] { return List()->CellText(0, 0) == "voice"; }));
  Settle(w);
  EXPECT_EQ(RuleNames(1), std::vector<std::string>{"voice"});
  // ICMP is written as protocol 1.
  EXPECT_EQ(At(1, "qos/rules/rule[id=$]/protocol", 1), "1");
  EXPECT_EQ(List()->CellText(0, 4), "ICMP / 5060-5061 / Any");

  // A second rule goes into the empty slot after the first.
  Box("name")->setText("any");
  Box("host1First")->setText("10.1.1.1");
  Click("add");
  ASSERT_TRUE(waitUntil([&] { return List()->rowCount() == 2; }));
  Settle(w);
  EXPECT_EQ(RuleNames(1), (std::vector<std::string>{"voice", "any"}));
  EXPECT_EQ(List()->CellText(1, 2), "10.1.1.1 - 10.1.1.1");
  EXPECT_EQ(List()->CellText(1, 4), "Any / Any / Any");

  // Delete asks first; Cancel keeps the rule, OK removes it and the rules
  // after it move up.
  ui.QueueButton(QMessageBox::Cancel);
  kav::win::sendMessage(page, kMsgListAction, CQosPage::kDeleteColumn, 0);
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "Are you sure that you want to delete this entry ?");
  EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Question);
  // Not busy means that Cancel started no write.
  EXPECT_FALSE(page->IsBusy());
  kav::win::sendMessage(page, kMsgListAction, CQosPage::kDeleteColumn, 0);
  ASSERT_TRUE(waitUntil([&] { return List()->rowCount() == 1; }));
  Settle(w);
  EXPECT_EQ(RuleNames(1), std::vector<std::string>{"any"});
  // "any" moved from slot 2 into slot 1 after the delete.
  EXPECT_EQ(List()->CellText(0, CQosPage::kIndexColumn), "1");
}

TEST_F(Qos, AddRefusesWithItsMessageAndWritesNothing) {
  WindowFixture w(*sim_, 1);
  Open(w);
  // The whole configuration is captured so that any write from any case shows up as a difference
  // at the end.
  const auto before = sim_->configXml(1);
  const struct {
    const char* what;
    int protocol;
    const char* number;  // typed into the number box ("Other" only)
    const char* boxes[8];  // host 1 first, last, ports; host 2 first, last, ports
    const char* name;
    const char* message;
  } kCases[] = {
      {"blank name", 0, nullptr, {"10.0.0.1"}, "  ", "The QOS name field can not be blank!"},
      {"no host 1 address", 0, nullptr, {}, "n", "Invalid IP Address!"},
      {"host 1 last address", 0, nullptr, {"10.0.0.1", "10.0.0"}, "n", "Invalid IP Address!"},
      {"host 2 first address", 0, nullptr, {"10.0.0.1", "", "", "", "224.0.0.1"}, "n", "Invalid IP Address!"},
      {"host 2 last address", 0, nullptr, {"10.0.0.1", "", "", "", "10.0.1.1", "127.0.0.1"}, "n",
       "Invalid IP Address!"},
      {"protocol number 0", 5, "0", {"10.0.0.1"}, "n", "Please enter an integer between 1 and 999."},
      {"protocol number before the name", 5, "0", {}, "", "Please enter an integer between 1 and 999."},
      {"host 1 address over 255 before the ports", 1, nullptr, {"10.0.0.300", "", "70000"}, "n",
       "Host 1 IP Range: \"300\" is not a number from 0 to 255.\nEach of the four numbers of an address is 0 to 255."},
      {"port above 65535", 1, nullptr, {"10.0.0.1", "", "70000"}, "n",
       "Please enter an integer between 1 and 65535."},
      {"host 1 across networks", 0, nullptr, {"192.168.0.10", "192.168.1.20"}, "n", "Invalid IP range."},
      {"host 1 last below first", 0, nullptr, {"192.168.0.10", "192.168.0.9"}, "n", "Invalid IP range."},
      {"host 2 across networks", 0, nullptr, {"10.0.0.1", "", "", "", "10.0.1.1", "10.0.2.1"}, "n",
       "Invalid IP range."},
      {"host 1 ports", 1, nullptr, {"10.0.0.1", "", "80", "20"}, "n", "Invalid Port range"},
      {"host 2 ports without host 2", 3, nullptr, {"10.0.0.1", "", "", "", "", "", "90", "10"}, "n",
       "Invalid Port range"},
  };
  // These names are in the same order as each case's boxes; entries a case leaves out are null and
  // are typed as empty text.
  const char* const kBoxes[] = {"host1First", "host1Last", "port1First", "port1Last",
                                "host2First", "host2Last", "port2First", "port2Last"};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CShellUiRecorder ui;
    // Clear runs first so that nothing from the previous case can change which check fails.
    Click("clear");
    Box("name")->setText(QString::fromLatin1(c.name));
    Combo("protocol")->setCurrentIndex(c.protocol);
    if (c.number) Box("protocolNumber")->setText(QString::fromLatin1(c.number));
    for (int b = 0; b < 8; ++b) Box(kBoxes[b])->setText(QString::fromLatin1(c.boxes[b] ? c.boxes[b] : ""));
    Click("add");
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(ui.Calls()[0].caption, "KAV-7420");
    EXPECT_FALSE(page->IsBusy());
  }
  // The spin gives any stray write time to land before the configuration is compared.
  kav::testing::spin(std::chrono::milliseconds(100));
  EXPECT_EQ(sim_->configXml(1), before);
}

TEST_F(Qos, SaveSendsEachRulesCheckBox) {
  WindowFixture w(*sim_, 2);
  CShellUiRecorder ui;
  Open(w);
  ASSERT_EQ(List()->rowCount(), 2);
  EXPECT_EQ(List()->CellText(0, 1), "Video");
  EXPECT_EQ(List()->CellText(0, 2), "10.0.0.1 - 10.0.0.9");
  EXPECT_EQ(List()->CellText(0, 4), "UDP / 1001-1001 / Any");
  // With QoS on, each row's check box can be changed by the user.
  EXPECT_TRUE(List()->item(1, 0)->flags() & Qt::ItemIsUserCheckable);
  List()->SetChecked(1, false);
  Click("save");
  Settle(w);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(At(2, "qos/rules/rule[id=$]/enable", 1), "1");
  // Only the unchecked rule's flag changes; no rule is renamed or removed by Save.
  EXPECT_EQ(At(2, "qos/rules/rule[id=$]/enable", 2), "0");
  EXPECT_FALSE(List()->IsChecked(1));
  EXPECT_EQ(RuleNames(2), (std::vector<std::string>{"r1", "r2"}));
}

TEST_F(Qos, WithQosOffCheckBoxesHoldAndSaveWritesOnlyTheParameters) {
  WindowFixture w(*sim_, 3);
  CShellUiRecorder ui;
  Open(w);
  ASSERT_EQ(List()->rowCount(), 2);
  // With QoS off, the rows cannot be checked and the rule form stays closed.
  EXPECT_FALSE(List()->item(0, 0)->flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(Box("name")->isEnabled());
  // Even a check state changed behind the list's back is not written.
  List()->SetChecked(0, false);
  Child<QCheckBox>("automatic")->setChecked(false);
  Click("save");
  Settle(w);
  EXPECT_EQ(At(3, "qos/classifier/automatic"), "0");
  EXPECT_EQ(At(3, "qos/rules/rule[id=$]/enable", 1), "1");
  // The read after the write restores the device's flag, which was never written.
  EXPECT_TRUE(List()->IsChecked(0));
}

TEST_F(Qos, LongAndEmptyRuleTables) {
  {
    WindowFixture w(*sim_, 4);
    Open(w);
    // All 300 rules are listed, even though more than kFullRows rows marks the list full.
    ASSERT_EQ(List()->rowCount(), 300);
    EXPECT_EQ(List()->CellText(299, 0), "r300");
    EXPECT_EQ(List()->CellText(299, CQosPage::kIndexColumn), "300");
    EXPECT_EQ(List()->CellText(299, 4), "UDP / 1300-1300 / Any");
    // More than 64 rules: the list takes no more.
    EXPECT_TRUE(page->TableFull());
    EXPECT_FALSE(Child<QPushButton>("add")->isEnabled());
    // Clear stays open even when Add is closed.
    EXPECT_TRUE(Child<QPushButton>("clear")->isEnabled());
  }
  {
    WindowFixture w(*sim_, 1);
    Open(w);
    // Device 1 may still hold a rule left by an earlier test, but that is far from full.
    EXPECT_FALSE(page->TableFull());
    EXPECT_TRUE(Child<QPushButton>("add")->isEnabled());
  }
}

TEST_F(Qos, WirelessClientModeHoldsQosOff) {
  WindowFixture w(*sim_, 5);
  Open(w);
  // The operation mode forces index 0 ("Disable") and greys the status list, even though the
  // device's own enable flag is 1.
  EXPECT_EQ(Combo("qosStatus")->currentIndex(), 0);
  EXPECT_FALSE(Combo("qosStatus")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>("add")->isEnabled());
}

}  // namespace
