// The basic wireless page in the window against simulated access points:
// what a read shows in each mode, what Save checks and writes, the surveys.
#include "pages/wireless/wireless_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "pages/testing/page_fixture.h"
#include "pages/shared/security_panel.h"
#include "platform/testing/qt_wait.h"
#include "shell/mac_edit.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

// The status text that Save waits for after a successful write.
constexpr const char* kWritten = "Written to the device successfully.";

// Builds 200 WDS survey rows. The third field is i % 101 and the last MAC octet is 10 + i % 90, so
// addresses repeat every 90 rows. For example, i = 95 gives "1|6|95|00:AA:00:00:00:15|WPA2|wds95".
// The SSIDs stay unique, and the test still expects all 200 rows.
std::string Survey200() {
  std::string s;
  for (int i = 0; i < 200; ++i) s += "wds_survey = 1|6|" + std::to_string(i % 101) + "|00:AA:00:00:00:" +
                                     std::to_string(10 + i % 90) + "|WPA2|wds" + std::to_string(i) + "\n";
  return s;
}

class Wireless : public ::testing::Test {
 protected:
  // Lines under [*] apply to every device, and lines under [${N}] apply to device N only. Two of
  // the three shared survey rows are on band 1, which is why the client survey expects two rows.
  // Device 2 reports no WDS survey, and device 5 reports the 200 generated rows.
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    // Device N runs mode N; device 0 an open system with WEP-able keys
    // (authentication 8: open or shared).
    sim_ = new SimProcess(6,
                          "[*]\n"
                          "survey = 1|11|80|00:11:22:33:44:55|WPA2|cafe\n"
                          "survey = 2|36|40|00:11:22:33:44:66|None|five\n"
                          "survey = 1|1|20|00:11:22:33:44:77|WEP|lobby\n"
                          "[${0}]\n"
                          "xml.wlan/inf[id=1]/authentication = 8\n"
                          "[${1}]\n"
                          "xml.wlan/inf[id=1]/ap_mode = 1\n"
                          "xml.wlan/inf[id=1]/wds/peers = 0011AABBCCDD 000000000000\n"
                          "[${2}]\n"
                          "xml.wlan/inf[id=1]/ap_mode = 2\n"
                          "wds_survey = none\n"
                          "[${3}]\n"
                          "xml.wlan/inf[id=1]/ap_mode = 3\n"
                          "[${4}]\n"
                          "xml.wlan/inf[id=1]/ap_mode = 4\n"
                          "[${5}]\n"
                          "xml.wlan/inf[id=1]/ap_mode = 1\n" +
                              Survey200());
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // EXPECT is used rather than ASSERT, so the page is returned even when the wait for idle fails.
  CWirelessPage* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<CWirelessPage>(kWirelessPageId);
    EXPECT_TRUE(w.WaitIdle());
    return page;
  }
  template <typename T = QWidget>
  static T* W(QWidget* page, const char* name) {
    auto* c = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // A refused save never changes the "idle" status, so with expectWrite false the test skips the
  // wait, which would otherwise run until its timeout.
  static void Save(WindowFixture& w, QWidget* page, bool expectWrite) {
    w.frame()->SetStatusText("idle");
    QTest::mouseClick(W<QPushButton>(page, "save"), Qt::LeftButton);
    if (expectWrite) {
      waitUntil([&] { return w.frame()->StatusText() != "idle"; });
      w.WaitIdle();
    }
  }

  static SimProcess* sim_;
};
SimProcess* Wireless::sim_ = nullptr;

// Each entry is indexed by device, which equals its mode. Modes 1 and 2 add the WDS and survey
// panels, mode 3 adds survey and clone panels, and mode 4 adds survey only.
TEST_F(Wireless, PanelsByModeInOrder) {
  const QStringList kOrders[] = {
      {"generalPanel", "securityPanel"},
      {"generalPanel", "wdsPanel", "surveyPanel", "securityPanel"},
      {"generalPanel", "wdsPanel", "surveyPanel", "securityPanel"},
      {"generalPanel", "surveyPanel", "securityPanel", "clonePanel"},
      {"generalPanel", "surveyPanel", "securityPanel"},
  };
  for (size_t device = 0; device < 5; ++device) {
    SCOPED_TRACE(device);
    WindowFixture w(*sim_, device);
    CWirelessPage* page = Open(w);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->SelectedMode(), static_cast<int>(device));
    EXPECT_EQ(page->ShownPanels(), kOrders[device]);
    // The fifth peer box stays hidden in every mode.
    EXPECT_EQ(W<QWidget>(page, "wdsPeer5")->isHidden(), true);
    if (device <= 1) SaveShot(w.frame(), QStringLiteral("frame_wireless_mode%1").arg(device));
  }
}

TEST_F(Wireless, ReadShowsTheDevice) {
  {
    // Authentication 8 (open or shared) selects "Open System".
    WindowFixture w(*sim_, 0);
    CWirelessPage* page = Open(w);
    EXPECT_EQ(W<QLineEdit>(page, "ssid")->text(), "kav7420");
    EXPECT_EQ(page->SecurityPanel()->AuthText(), "Open System");
    EXPECT_EQ(W<QComboBox>(page, "autoChannel")->currentText(), "Enable");
    EXPECT_FALSE(W<QComboBox>(page, "channel")->isEnabled());
  }
  WindowFixture w(*sim_, 1);
  CWirelessPage* page = Open(w);
  // The first stored peer "0011AABBCCDD" is shown with colons. The second, all zeros, is kept
  // compact.
  EXPECT_EQ(W<CMacEdit>(page, "wdsPeer1")->text(), "00:11:AA:BB:CC:DD");
  EXPECT_EQ(W<CMacEdit>(page, "wdsPeer2")->Compact(), "000000000000");
  // In mode 1 the auto channel box is disabled and reads "Disable".
  EXPECT_FALSE(W<QComboBox>(page, "autoChannel")->isEnabled());
  EXPECT_EQ(W<QComboBox>(page, "autoChannel")->currentText(), "Disable");
}

TEST_F(Wireless, SsidSavedReachesTheDeviceAndSurvivesARead) {
  WindowFixture w(*sim_, 0);
  CWirelessPage* page = Open(w);
  W<QLineEdit>(page, "ssid")->setText("Garden Net");
  Save(w, page, true);
  EXPECT_EQ(w.frame()->StatusText(), kWritten);
  // The configuration file is what a backup of the device carries.
  EXPECT_NE(sim_->configXml(0).find("<ssid>Garden Net</ssid>"), std::string::npos);
  // Switching to the information page and reopening the wireless page makes it read the device
  // again. The SSID checked below therefore comes from the device, not from the box that was
  // edited.
  w.frame()->RunCommand(kCmdInformation);
  ASSERT_TRUE(w.WaitIdle());
  page = w.Open<CWirelessPage>(kWirelessPageId);
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_EQ(W<QLineEdit>(page, "ssid")->text(), "Garden Net");
}

// Checks that stop a Save: message with the exclamation icon, the focus on
// the box at fault (or where it was, for the peers as a whole), nothing
// written.
TEST_F(Wireless, SaveChecks) {
  // Device 1 runs mode 1, so its peer boxes are shown and checked. Every case sets the SSID and
  // both peers, so no earlier case's entries carry over.
  WindowFixture w(*sim_, 1);
  CWirelessPage* page = Open(w);
  CShellUiRecorder ui;
  // Snapshot used to prove that none of the refused saves wrote anything.
  const std::string before = sim_->configXml(1);
  const struct {
    const char* ssid;
    const char *peer1, *peer2;
    const char* message;
    const char* focus;
  } cases[] = {
      {"", "00:11:AA:BB:CC:DD", "", "The filed can not be blank", "ssid"},
      {" net", "00:11:AA:BB:CC:DD", "", "The first character and last character can't be blank.", "ssid"},
      {"net", "01:11:AA:BB:CC:DD", "", "Invalid Mac Address!", "wdsPeer1"},
      {"net", "00:11:AA:BB:CC:DD", "01:11:AA:BB:CC:DD", "Invalid Mac Address!", "wdsPeer2"},
      {"net", "", "", "Please input Mac Address!", "save"},
      {"net", "00:11:AA:BB:CC:DD", "00:11:AA:BB:CC:DD", "The same MAC address has been added!", "save"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ui.ClearCalls();
    W<QLineEdit>(page, "ssid")->setText(c.ssid);
    W<CMacEdit>(page, "wdsPeer1")->SetMac(c.peer1);
    W<CMacEdit>(page, "wdsPeer2")->SetMac(c.peer2);
    // Focus is moved to save first. The cases for the peers as a whole then show that the page
    // leaves focus where it was.
    W<QPushButton>(page, "save")->setFocus();
    Save(w, page, false);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    ASSERT_NE(page->focusWidget(), nullptr);
    EXPECT_EQ(page->focusWidget()->objectName(), c.focus);
    EXPECT_EQ(w.frame()->StatusText(), "idle");
  }
  EXPECT_EQ(sim_->configXml(1), before);
  // Peers 1 and 3: the empty places go as zero addresses, in order.
  ui.ClearCalls();
  // A peer of all zeros counts as an empty place. The written list always holds four places: peer
  // 1, a zero place, peer 3, and a zero place for the fourth.
  W<CMacEdit>(page, "wdsPeer1")->SetMac("001122334455");
  W<CMacEdit>(page, "wdsPeer2")->SetMac("000000000000");
  W<CMacEdit>(page, "wdsPeer3")->SetMac("00AABBCCDDEE");
  Save(w, page, true);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_NE(sim_->configXml(1).find("<peers>001122334455 000000000000 00AABBCCDDEE 000000000000</peers>"),
            std::string::npos);
}

TEST_F(Wireless, SiteSurveyListsTheScenarioRows) {
  struct Case {
    size_t device;
    int rows;
  };
  // Client survey (mode 3): the band-1 rows of three; WDS survey with no
  // rows and with 200.
  for (const Case& c : {Case{3, 2}, Case{2, 0}, Case{5, 200}}) {
    SCOPED_TRACE(c.device);
    WindowFixture w(*sim_, c.device);
    CWirelessPage* page = Open(w);
    auto* scan = W<QPushButton>(page, "surveyScan");
    ASSERT_TRUE(scan->isEnabled());
    QTest::mouseClick(scan, Qt::LeftButton);
    auto* list = W<QTreeWidget>(page, "surveyList");
    // The scan holds the frame while it runs, so rows are counted only after it is released.
    ASSERT_TRUE(waitUntil([&] { return !w.frame()->IsHeld(); }));
    EXPECT_EQ(list->topLevelItemCount(), c.rows);
    if (c.device == 3) {
      // Columns are channel, signal with a percent sign, BSSID, then the SSID in column 4. The
      // rows keep scenario order, so "cafe" is first and "lobby" second, and the band-2 row "five"
      // is left out.
      EXPECT_EQ(list->topLevelItem(0)->text(0), "11");
      EXPECT_EQ(list->topLevelItem(0)->text(1), "80%");
      EXPECT_EQ(list->topLevelItem(0)->text(2), "00:11:22:33:44:55");
      EXPECT_EQ(list->topLevelItem(0)->text(4), "cafe");
      // Clicking an entry in client mode takes its SSID.
      emit list->itemClicked(list->topLevelItem(1), 0);
      EXPECT_EQ(W<QLineEdit>(page, "ssid")->text(), "lobby");
    }
  }
}

}  // namespace
