// The basic wireless page and the additional SSIDs: the warning for a
// changed WEP key that an additional SSID uses, and the "WDS with AP" rule
// that opens the additional SSIDs with enterprise security.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "pages/shared/security_panel.h"
#include "pages/testing/page_fixture.h"
#include "pages/wireless/wireless_page.h"
#include "platform/testing/qt_wait.h"
#include "shell/mac_edit.h"
#include "shell/shell_ui_recorder.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

// Expected text of the shared-key warning. Count compares each recorded call's text with this
// string exactly, so it must match the page's wording character for character, including the CR LF
// pair.
constexpr const char* kKeyShared = "Key value is used by SSID!\r\nTo Change Key value affects other SSID settings.";
constexpr const char* kRule =
    "WPA-Enterprise and 802.1x in multi-ssid rules would set to Open System with Encryption disabled if mode is WDS "
    "with AP!";

// Every test in this suite uses one simulated device, and state carries over between tests. The
// configXml check after the key cases depends on what the first case wrote.
class WirelessMultiSsid : public ::testing::Test {
 protected:
  // Additional SSID 1 uses WEP key 2, so only a change to key 2 can trigger the shared-key
  // warning. SSID 2's auth 4 is the enterprise setting that the WDS-with-AP test expects to be
  // opened.
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    // The primary SSID open with WEP on key 1; additional SSID 1 with WEP on
    // key 2, SSID 2 with WPA2-Enterprise; multiple SSIDs on.
    sim_ = new SimProcess(1,
                          "[*]\n"
                          "xml.wlan/inf[id=1]/wpa/wepmode = 1\n"
                          "xml.wlan/inf[id=1]/multi/state = 1\n"
                          "xml.wlan/inf[id=1]/multi/index[id=1]/state = 1\n"
                          "xml.wlan/inf[id=1]/multi/index[id=1]/cipher = 1\n"
                          "xml.wlan/inf[id=1]/multi/index[id=1]/wep_key_index = 2\n"
                          "xml.wlan/inf[id=1]/multi/index[id=2]/state = 1\n"
                          "xml.wlan/inf[id=1]/multi/index[id=2]/auth = 4\n"
                          "xml.wlan/inf[id=1]/multi/index[id=2]/cipher = 3\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // Looks up a child widget by object name. On a miss, EXPECT_NE records a failure but still
  // returns null, so a caller that dereferences the result would crash.
  template <typename T = QWidget>
  static T* W(QWidget* page, const char* name) {
    auto* c = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // The status is set to the "idle" sentinel before clicking. Without it, a status text left over
  // from an earlier save would end the wait at once, before this write has finished.
  static void Save(WindowFixture& w, QWidget* page) {
    w.frame()->SetStatusText("idle");
    QTest::mouseClick(W<QPushButton>(page, "save"), Qt::LeftButton);
    waitUntil([&] { return w.frame()->StatusText() != "idle"; });
    w.WaitIdle();
  }
  // Each comparison yields a bool that adds 0 or 1, so the result is the number of recorded calls
  // with exactly this text.
  static int Count(const CShellUiRecorder& ui, const char* text) {
    int n = 0;
    for (const auto& call : ui.Calls()) n += call.text == QLatin1String(text);
    return n;
  }
  static SimProcess* sim_;
};
SimProcess* WirelessMultiSsid::sim_ = nullptr;

// Case 1 changes key 2, which SSID 1 uses, so one warning is expected. Case 2 leaves key 2 as read
// and expects none. Case 3 changes key 3, which no additional SSID uses, and expects none.
TEST_F(WirelessMultiSsid, ChangedKeyOfAnotherSsidIsWarnedAboutOnce) {
  const struct {
    int keyIndex;       // 1 to 4
    const char* key;    // null: as read
    int warnings;
  } cases[] = {
      {2, "ABCDEF0123", 1},  // SSID 1's key
      {2, nullptr, 0},       // unchanged
      {3, "ABCDEF0124", 0},  // a key no additional SSID uses
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyIndex);
    // Each case builds a new window, so the page re-reads the device. Case 2 therefore reads back
    // the key that case 1 wrote and, leaving it unchanged, gets no warning.
    WindowFixture w(*sim_);
    w.Show();
    auto* page = w.Open<CWirelessPage>(kWirelessPageId);
    ASSERT_TRUE(w.WaitIdle());
    // The recorder is created after the page is read, so only calls from the edits and the save
    // are counted.
    CShellUiRecorder ui;
    // The combo box is zero-based, so key number 2 is entry 1.
    W<QComboBox>(page, "keyIndex")->setCurrentIndex(c.keyIndex - 1);
    if (c.key)
      for (const char* box : {"networkKey", "confirmKey"}) W<QLineEdit>(page, box)->setText(c.key);
    Save(w, page);
    EXPECT_EQ(Count(ui, kKeyShared), c.warnings);
  }
  // The key that case 1 saved is checked in the device's stored configuration after all cases have
  // run.
  EXPECT_NE(sim_->configXml(0).find("ABCDEF0123"), std::string::npos);
}

TEST_F(WirelessMultiSsid, WdsWithApOpensTheEnterpriseSsids) {
  WindowFixture w(*sim_);
  w.Show();
  auto* page = w.Open<CWirelessPage>(kWirelessPageId);
  ASSERT_TRUE(w.WaitIdle());
  CShellUiRecorder ui;
  auto* mode = W<QComboBox>(page, "mode");
  // setCurrentIndex does not emit activated, so the test emits it itself to run the page's handler
  // that shows the rule.
  mode->setCurrentIndex(1);  // "WDS with AP"
  emit mode->activated(1);
  EXPECT_EQ(Count(ui, kRule), 1);
  // A peer address is set because a save with every peer empty is refused with "Please input Mac
  // Address!".
  W<CMacEdit>(page, "wdsPeer1")->SetMac("001122334455");
  Save(w, page);
  const std::string xml = sim_->configXml(0);
  // Only SSID 2's index element is cut out, so the auth and cipher checks cannot match another
  // SSID's elements.
  const size_t at = xml.find("<index id=\"2\">");
  ASSERT_NE(at, std::string::npos);
  const std::string ssid2 = xml.substr(at, xml.find("</index>", at) - at);
  // SSID 2 was read with auth 4 and cipher 3. With "WDS with AP" saved, both are expected to
  // become 0.
  EXPECT_NE(ssid2.find("<auth>0</auth>"), std::string::npos) << ssid2;
  EXPECT_NE(ssid2.find("<cipher>0</cipher>"), std::string::npos) << ssid2;
  // Mode entry 1, "WDS with AP", is stored as ap_mode 1.
  EXPECT_NE(xml.find("<ap_mode>1</ap_mode>"), std::string::npos);
}

}  // namespace
