// The VLAN page in the window against simulated access points: the list's
// port texts, what Add/Edit and PVID Save refuse, what reaches the device's
// configuration, the warnings of enabling VLAN, and the port view.
#include "pages/network/vlan_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <string>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "platform/win/messages.h"
#include "shell/icon_list_ctrl.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

// Returns the text of the first <name> element after the first occurrence of after, or a marker
// string when either is absent; Element(xml, "<vlan>", "tagged") therefore reads only the first
// VLAN entry's tagged ports.
std::string Element(const std::string& xml, const std::string& after, const std::string& name) {
  const size_t from = xml.find(after);
  if (from == std::string::npos) return "(no " + after + ")";
  const std::string open = "<" + name + ">";
  const size_t a = xml.find(open, from);
  if (a == std::string::npos) return "(none)";
  const size_t b = xml.find("</" + name + ">", a);
  return xml.substr(a + open.size(), b - a - open.size());
}

// Counts occurrences, overlapping ones included, because each search resumes one character past
// the last hit: Count("aaa", "aa") is 2. With "<entry" it counts the VLAN entries.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Builds simulator lines for n VLAN entries. Entry i gets VID 100 + i, name vi, LAN untagged and
// Mgmt tagged, so Vlans(18) fills the list with VIDs 101 to 118. That makes 101 the duplicate VID
// the refusal test uses.
std::string Vlans(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    const std::string p = "xml.vlan/entry[id=" + std::to_string(i) + "]/";
    s += p + "vid = " + std::to_string(100 + i) + "\n" + p + "name = v" + std::to_string(i) + "\n" + p +
         "untagged = LAN\n" + p + "tagged = Mgmt\n";
  }
  return s;
}

// Builds port-view rows that cycle through eight names, three of which (S-4, W-5, W-8) are ports
// the page hides. 400 rows therefore give 400 - 3 * 50 = 250 shown rows.
std::string Ports(int n) {
  std::string s;
  const char* names[] = {"Mgmt", "LAN", "Primary", "S-1", "S-4", "W-1", "W-5", "W-8"};
  for (int i = 0; i < n; ++i) s += std::string("vlan_port = ") + names[i % 8] + "|10|20|" + std::to_string(i) + "\n";
  return s;
}

// The suite shares one simulator. Each test opens its own window, but device state outlives the
// test, so the delete test expects row 0 of device 0 to be the office2 VLAN the edit test wrote.
class Vlan : public ::testing::Test {
 protected:
  // 0: enabled, static, plain.  1: 18 VLANs, limit by VLAN and WDS mode.
  // 2: dynamic mode, limit by both.  3: ports view with hundreds of rows.
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(4, "[*]\nvlan_port = none\nxml.vlan/status = 1\n[${1}]\n" + Vlans(18) +
                                 "xml.vlan/limit_admin = vlanID\nxml.wlan/inf[id=1]/ap_mode = 2\n"
                                 "[${2}]\nxml.vlan/mode = 1\nxml.vlan/limit_admin = both\n[${3}]\n" +
                                 Ports(400));
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

  // Shows the window, opens the VLAN page and stores it in page, which every Child lookup below
  // needs. Idle is only EXPECTed, so a slow read reports a failure but the page is still returned.
  CVlanPage* Open(WindowFixture& w) {
    w.Show();
    page = w.Open<CVlanPage>(kVlanPageId);
    EXPECT_TRUE(w.WaitIdle());
    return page;
  }
  // Finds the control by object name among the page's descendants; a misspelt name gives null.
  template <typename T>
  T* Child(const QString& name) {
    return page->findChild<T*>(name);
  }
  QLineEdit* Box(const QString& name) { return Child<QLineEdit>(name); }
  CIconListCtrl* List() { return Child<CIconListCtrl>("vlanList"); }
  void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
  // Waits for the page and window to go quiet, runs the event loop for 100 ms, then waits again.
  // Work queued after the first quiet moment is thus finished before the device configuration is
  // read.
  void Settle(WindowFixture& w) {
    ASSERT_TRUE(waitUntil([&] { return !page->IsBusy() && w.WaitIdle(); }));
    kav::testing::spin(std::chrono::milliseconds(100));
    ASSERT_TRUE(w.WaitIdle());
  }

  static SimProcess* sim_;
  CVlanPage* page = nullptr;
};
SimProcess* Vlan::sim_ = nullptr;

TEST_F(Vlan, ListTextsWrapAndHideTheHiddenPorts) {
  const QString all = "Mgmt, LAN, Primary, S-1, S-2, S-3, S-4, S-5, S-6, S-7, W-1, W-2, W-3, W-4, W-5, W-6, W-7, W-8";
  // Breaks fall after the sixth and twelfth commas of the full text (after S-3 and W-2), counted
  // before S-4 to S-7 and W-5 to W-8 are cut. That is why the second line starts with a space and
  // holds only W-1 and W-2.
  EXPECT_EQ(CVlanPage::ListText(all), "Mgmt, LAN, Primary, S-1, S-2, S-3,\r\n W-1, W-2,\r\nW-3, W-4");
  EXPECT_EQ(CVlanPage::ListText("LAN"), "LAN");
  EXPECT_EQ(CVlanPage::ListText(""), "");
  // Untagged ports get 0, tagged 1, others 2. Mgmt (0) and hidden S-5 (7) are untagged, LAN (1)
  // and hidden W-8 (17) are tagged, and Primary (2) is in neither.
  const auto v = CVlanPage::PortValuesOf("Mgmt, S-5", "LAN, W-8");
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 1);
  EXPECT_EQ(v[2], 2);
  EXPECT_EQ(v[7], 0);
  EXPECT_EQ(v[17], 1);
  const auto none = CVlanPage::PortValuesOf("", "");
  for (int x : none) EXPECT_EQ(x, 2);
}

// Every set of the 18 ports, in port order as the page writes them: the
// list text names every shown port of the set, in order, and no port
// outside it.  (Once "W-2, W-4, W-5..." lost W-4 where a line ended.)
TEST_F(Vlan, ListTextKeepsEveryShownPortOfEveryPortSet) {
  const QStringList names = {"Mgmt", "LAN", "Primary", "S-1", "S-2", "S-3", "S-4", "S-5", "S-6",
                             "S-7",  "W-1", "W-2",     "W-3", "W-4", "W-5", "W-6", "W-7", "W-8"};
  const QSet<QString> hidden = {"S-4", "S-5", "S-6", "S-7", "W-5", "W-6", "W-7", "W-8"};
  int failures = 0;
  // Walks all 2^18 = 262144 subsets, bit p selecting names[p], and stops after five failures so a
  // broken ListText does not flood the output.
  for (uint32_t set = 0; set < (1u << names.size()) && failures < 5; ++set) {
    QStringList ports, shown;
    for (int p = 0; p < names.size(); ++p)
      if (set & (1u << p)) {
        ports << names[p];
        if (!hidden.contains(names[p])) shown << names[p];
      }
    const QString text = CVlanPage::ListText(ports.join(", "));
    // Splits on commas and any whitespace, so the inserted \r\n breaks and leading spaces never
    // become tokens.
    const QStringList all = text.split(QRegularExpression("[,\\s]+"), Qt::SkipEmptyParts);
    const bool invented = std::any_of(all.begin(), all.end(), [&](const QString& n) { return !ports.contains(n); });
    QStringList listed = all;
    // Hidden ports may stay in the text; only the shown ports, in order, are required. Any token
    // outside the input set fails as invented.
    listed.removeIf([&](const QString& name) { return hidden.contains(name); });
    if (listed != shown || invented) {
      ++failures;
      ADD_FAILURE() << ports.join(", ").toStdString() << "\n  listed as: " << text.toStdString();
    }
  }
}

TEST_F(Vlan, NewVlanDefaultsToEveryPortUntaggedAndEditReplacesInPlace) {
  WindowFixture w(*sim_, 0);
  CShellUiRecorder ui;
  Open(w);
  // An empty list means every control name the two binders use exists on the page.
  EXPECT_TRUE(page->UnboundNames().isEmpty()) << page->UnboundNames().join(' ').toStdString();
  EXPECT_EQ(Child<QLabel>("modeText")->text(), "Static");
  EXPECT_TRUE(Child<QRadioButton>("statusEnable")->isChecked());
  EXPECT_EQ(List()->rowCount(), 0);
  Box("vid")->setText("10");
  Box("vlanName")->setText("office");
  // The port grids are untouched, so the new VLAN carries every port untagged, hidden ones
  // included.
  Click("addSave");
  ASSERT_TRUE(waitUntil([&] { return List()->rowCount() == 1; }));
  Settle(w);
  EXPECT_TRUE(ui.Calls().empty());
  std::string xml = sim_->configXml(0);
  EXPECT_EQ(Element(xml, "<vlan>", "untagged"),
            "Mgmt, LAN, Primary, S-1, S-2, S-3, S-4, S-5, S-6, S-7, W-1, W-2, W-3, W-4, W-5, W-6, W-7, W-8");
  EXPECT_EQ(List()->CellText(0, 2), "Mgmt, LAN, Primary, S-1, S-2, S-3,\r\n W-1, W-2,\r\nW-3, W-4");
  SaveShot(w.frame(), "frame_vlan");

  // Edit: the VID box stays disabled; hidden ports keep their membership.
  kav::win::sendMessage(page, kMsgListAction, CVlanPage::kEditColumn, 0);
  EXPECT_EQ(Child<QTabWidget>("tabs")->currentIndex(), 2);
  EXPECT_FALSE(Box("vid")->isEnabled());
  // Index 8 is S-6, which the list text drops. It still reads 0 because Edit takes the device's
  // texts, not the list's.
  EXPECT_EQ(page->PortValues()[8], 0);  // S-6, hidden
  auto values = page->PortValues();
  values[1] = 1;  // LAN tagged
  page->SetPortValues(values);
  Box("vlanName")->setText("office2");
  Click("addSave");
  ASSERT_TRUE(waitUntil([&] { return List()->CellText(0, 1) == "office2"; }));
  Settle(w);
  xml = sim_->configXml(0);
  // A single entry shows that the edit replaced row 0 instead of adding a VLAN.
  EXPECT_EQ(Count(xml, "<entry"), 1u);
  EXPECT_EQ(Element(xml, "<vlan>", "tagged"), "LAN");
  EXPECT_NE(Element(xml, "<vlan>", "untagged").find("S-6"), std::string::npos);
}

TEST_F(Vlan, EnablingWarnsAndTurnsOffTheVlanLimit) {
  WindowFixture w(*sim_, 1);
  CShellUiRecorder ui;
  Open(w);
  // Enabled on read: both warnings, the AP mode one once per read.
  ASSERT_GE(ui.Calls().size(), 2u);
  EXPECT_EQ(ui.Calls()[0].text, "If VLAN Status enable, Limit Administrator Status will be disable!");
  EXPECT_EQ(ui.Calls()[1].text, "If you enable VLAN, AP Mode will be set to 'Access Point'!");
  ui.ClearCalls();
  // Clicking Enable again brings only the administrator-limit warning.
  QTest::mouseClick(Child<QRadioButton>("statusEnable"), Qt::LeftButton);
  ASSERT_EQ(ui.Calls().size(), 1u);
  Click("save");
  // Save writes the administrator limit off, as the warning announced.
  ASSERT_TRUE(waitUntil([&] { return Element(sim_->configXml(1), "<vlan>", "limit_admin") == "disable"; }));
  Settle(w);
}

TEST_F(Vlan, AddEditSaveRefusesBadInputAndWritesNothing) {
  WindowFixture w(*sim_, 1);
  CShellUiRecorder ui;
  Open(w);
  ui.ClearCalls();
  // Device 1 holds 18 VLANs, the maximum, so an Add with a fresh VID reaches the count check.
  ASSERT_EQ(List()->rowCount(), 18);
  const std::string before = sim_->configXml(1);
  // The cases cover the checks in order: VID range, duplicate VID (101 belongs to entry 1), blank
  // name, leading blank and full list. Each must stop at its own message.
  const struct {
    const char *vid, *name, *message;
  } cases[] = {
      {"0", "x", "The VID value range is 1~4094."},
      {"4095", "x", "The VID value range is 1~4094."},
      {"", "x", "The VID value range is 1~4094."},
      {"101", "x", "There is an existent entry with the same VID.\nPlease change the VID."},
      {"5", "", "The VLAN Name field can't be blank!"},
      {"5", " x", "The first character can't be blank!"},
      {"5", "x", "Maximum Number of VLAN list is 18!"},
      // The name's characters come before the VID.
      {"0", "caf\xc3\xa9", "There are some invalid characters !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ui.ClearCalls();
    Box("vid")->setText(c.vid);
    Box("vlanName")->setText(QString::fromUtf8(c.name));
    Click("addSave");
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(ui.Calls()[0].caption, "Warning");
    // Only a VID out of range takes the focus from the button.
    const bool vidRange = QString(c.message).startsWith("The VID value range");
    EXPECT_EQ(page->focusWidget(), vidRange ? static_cast<QWidget*>(Box("vid")) : Child<QPushButton>("addSave"));
  }
  // No refused Add may change the device.
  EXPECT_EQ(sim_->configXml(1), before);

  // An edit of a full list skips the duplicate and count checks.
  ui.ClearCalls();
  // Row 17 keeps VID 118, which for an Add would be both a duplicate and a nineteenth entry.
  kav::win::sendMessage(page, kMsgListAction, CVlanPage::kEditColumn, 17);
  Box("vlanName")->setText("last");
  Click("addSave");
  ASSERT_TRUE(waitUntil([&] { return List()->CellText(17, 1) == "last"; }));
  Settle(w);
  // Still 18 entries, because the edit replaced row 17 in place.
  EXPECT_EQ(Count(sim_->configXml(1), "<entry"), 18u);
}

TEST_F(Vlan, DynamicModeLocksTheTabsAndTheMainSaveOnlyWarns) {
  WindowFixture w(*sim_, 2);
  CShellUiRecorder ui;
  Open(w);
  // Device 2 has mode 1, shown as Dynamic, so the Add/Edit and PVID controls stay disabled.
  EXPECT_EQ(Child<QLabel>("modeText")->text(), "Dynamic");
  EXPECT_FALSE(Box("vid")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>("pvidSave")->isEnabled());
  const std::string before = sim_->configXml(2);
  ui.ClearCalls();
  // Save with VLAN enabled in dynamic mode shows the mode warning, leaves Disable checked and
  // writes nothing.
  Click("save");
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "VLAN doesn't take effect if one vlan mode is Static the other one is Dynamic!");
  EXPECT_TRUE(Child<QRadioButton>("statusDisable")->isChecked());
  EXPECT_EQ(sim_->configXml(2), before);
}

TEST_F(Vlan, PvidSaveChecksEveryBoxAndWritesTheBand) {
  WindowFixture w(*sim_, 0);
  CShellUiRecorder ui;
  Open(w);
  const std::string before = sim_->configXml(0);
  for (const char* bad : {"0", "4095", ""}) {
    for (int port : {1, 8, 17}) {  // a shown box and two hidden ones
      SCOPED_TRACE(std::string(bad) + " in " + std::to_string(port));
      ui.ClearCalls();
      // Every box is reset to a valid 1 first, so the one bad box is the only cause of the
      // refusal.
      for (int p = 0; p < CVlanPage::kPorts; ++p) Box(QStringLiteral("pvid_%1").arg(p))->setText("1");
      Box(QStringLiteral("pvid_%1").arg(port))->setText(bad);
      Click("pvidSave");
      ASSERT_EQ(ui.Calls().size(), 1u);
      EXPECT_EQ(ui.Calls()[0].text, "The PVID value range is 1~4094.");
    }
  }
  EXPECT_EQ(sim_->configXml(0), before);
  ui.ClearCalls();
  // Port p gets p + 1, which shows the grouping. Wired ports 0 and 1 are written as "1,2", ports 2
  // to 9 (primary SSID and S-1 to S-7) as 3 to 10, and ports 10 to 17 (W-1 to W-8) as 11 to 18.
  for (int p = 0; p < CVlanPage::kPorts; ++p) Box(QStringLiteral("pvid_%1").arg(p))->setText(QString::number(p + 1));
  Click("pvidSave");
  ASSERT_TRUE(waitUntil([&] { return Element(sim_->configXml(0), "<pvid>", "wired") == "1,2"; }));
  Settle(w);
  EXPECT_TRUE(ui.Calls().empty());
  const std::string xml = sim_->configXml(0);
  EXPECT_EQ(Element(xml, "<pvid>", "ssid"), "3,4,5,6,7,8,9,10");
  EXPECT_EQ(Element(xml, "<pvid>", "wds"), "11,12,13,14,15,16,17,18");
}

TEST_F(Vlan, DeleteSendsOneDeleteAndThePortViewSkipsHiddenPorts) {
  WindowFixture w(*sim_, 0);
  CShellUiRecorder ui;
  Open(w);
  ASSERT_GE(List()->rowCount(), 1);
  const int before = List()->rowCount();
  // Queues OK as the answer to the delete confirmation before it is asked.
  ui.QueueButton(QMessageBox::Ok);
  kav::win::sendMessage(page, kMsgListAction, CVlanPage::kDeleteColumn, 0);
  ASSERT_EQ(ui.Calls().size(), 1u);
  // The first 44 characters are exactly the question up to and including the VLAN name.
  EXPECT_EQ(ui.Calls()[0].text.left(44), "Are you sure that you want to delete office2");
  ASSERT_TRUE(waitUntil([&] { return List()->rowCount() == before - 1; }));
  Settle(w);
  EXPECT_EQ(Count(sim_->configXml(0), "<entry"), static_cast<size_t>(before - 1));

  // Opens device 3 in a second window and switches to its port tab.
  WindowFixture w3(*sim_, 3);
  Open(w3);
  Child<QTabWidget>("tabs")->setCurrentIndex(1);
  auto* ports = Child<CGridListCtrl>("portList");
  ASSERT_TRUE(waitUntil([&] { return ports->rowCount() == 250; }));  // 400 rows, 3 in 8 hidden
  for (int r = 0; r < ports->rowCount(); ++r) {
    const QString name = ports->CellText(r, 0);
    EXPECT_TRUE(name != "S-4" && name != "W-5" && name != "W-8") << name.toStdString();
  }
}

}  // namespace
