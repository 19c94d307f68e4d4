// The multi-SSID page in the window against simulated access points: the
// list and the variant this model shows, Add read back from the device's
// configuration, the SSID checks, the shared WEP key warning, switching
// multiple SSIDs on in WDS mode, Delete.
#include "pages/wireless/multissid_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "pages/shared/security_panel.h"
#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/grid_list_ctrl.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

constexpr const char* kKeyShared = "Key value is used by SSID!\r\nTo Change Key value affects other SSID settings.";

// Multiple SSIDs on; SSID 1 open with WEP on key 1, SSID 2 "Shared key"
// with encryption off, SSID 5 in use (this model does not show it).
std::string Device(int n, const char* extra = "") {
  return "[${" + std::to_string(n) + "}]\n" +
         "xml.wlan/inf[id=1]/multi/state = 1\n"
         "xml.wlan/inf[id=1]/multi/index[id=1]/state = 1\n"
         "xml.wlan/inf[id=1]/multi/index[id=1]/ssid = staff\n"
         "xml.wlan/inf[id=1]/multi/index[id=1]/cipher = 1\n"
         "xml.wlan/inf[id=1]/multi/index[id=2]/state = 1\n"
         "xml.wlan/inf[id=1]/multi/index[id=2]/auth = 1\n"
         "xml.wlan/inf[id=1]/multi/index[id=5]/state = 1\n" +
         extra;
}

class MultiSsid : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    // Device 1 runs WDS with multiple SSIDs off.
    sim_ = new SimProcess(4, Device(0) + "[${1}]\nxml.wlan/inf[id=1]/ap_mode = 2\n" + Device(2) + Device(3));
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  static CMultiSsidPage* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<CMultiSsidPage>(kMultiSsidPageId);
    EXPECT_TRUE(w.WaitIdle());
    return page;
  }
  template <typename T = QWidget>
  static T* W(QWidget* page, const char* name) {
    auto* c = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void Choose(QWidget* page, const char* combo, int index) {
    auto* c = W<QComboBox>(page, combo);
    c->setCurrentIndex(index);
    emit c->activated(index);
  }
  // Presses a button; with expectWrite waits for the write and the refill.
  static void Press(WindowFixture& w, QWidget* page, const char* button, bool expectWrite) {
    w.frame()->SetStatusText("idle");
    QTest::mouseClick(W<QPushButton>(page, button), Qt::LeftButton);
    if (expectWrite) {
      waitUntil([&] { return w.frame()->StatusText() != "idle"; });
      w.WaitIdle();
    }
  }
  static QStringList Column(CGridListCtrl* list, int column) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r) out << list->CellText(r, column);
    return out;
  }
  static bool InXml(size_t device, const std::string& text) {
    return sim_->configXml(device).find(text) != std::string::npos;
  }
  // The element of additional SSID n of radio 1 in the device's configuration.
  static std::string SsidXml(size_t device, int n) {
    const std::string xml = sim_->configXml(device);
    const size_t from = xml.find("<index id=\"" + std::to_string(n) + "\">");
    if (from == std::string::npos) return "";
    return xml.substr(from, xml.find("</index>", from) - from);
  }

  static SimProcess* sim_;
};
SimProcess* MultiSsid::sim_ = nullptr;

TEST_F(MultiSsid, ListShowsThePrimaryAndAdditionalSsidsOneToThree) {
  WindowFixture w(*sim_, 0);
  CMultiSsidPage* page = Open(w);
  ASSERT_NE(page, nullptr);
  auto* list = W<CGridListCtrl>(page, "ssidList");
  EXPECT_EQ(Column(list, 0), (QStringList{"Primary SSID", "Multi-SSID 1", "Multi-SSID 2"})) << "SSID 5 hidden";
  EXPECT_EQ(Column(list, 1), (QStringList{"kav7420", "staff", "kav7420-2"}));
  EXPECT_EQ(list->CellText(2, 3), "None") << "shared key with encryption off";
  EXPECT_EQ(W<QComboBox>(page, "ssidIndex")->count(), 4);
  // The security panel knows the device's band and SSID counts.
  EXPECT_EQ(page->SecurityPanel()->BandCount(), 1);
  EXPECT_EQ(page->SecurityPanel()->SsidCount(), 8);
  EXPECT_FALSE(W<QComboBox>(page, "band")->isEnabled());
  EXPECT_TRUE(W<QCheckBox>(page, "enableMultiSsid")->isChecked());
  // The primary SSID: only its index to choose, its security not editable here.
  EXPECT_FALSE(W<QLineEdit>(page, "ssid")->isEnabled());
  EXPECT_FALSE(page->SecurityPanel()->isEnabled());
  SaveShot(w.frame(), QStringLiteral("frame_multissid"));
  // Editing SSID 2 ("Shared key") loads it as "Open System".
  page->OnListAction(list, CMultiSsidPage::kEditColumn, 2);
  EXPECT_EQ(W<QComboBox>(page, "ssidIndex")->currentIndex(), 2);
  EXPECT_EQ(W<QComboBox>(page, "security")->currentText(), "Open System");
  EXPECT_TRUE(W<QLineEdit>(page, "ssid")->isEnabled());
  EXPECT_TRUE(page->SecurityPanel()->isEnabled());
  // No delete on the primary row.
  CShellUiRecorder ui;
  page->OnListAction(list, CMultiSsidPage::kDeleteColumn, 0);
  EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(MultiSsid, AddWritesTheSsidAndTheDeviceKeepsIt) {
  WindowFixture w(*sim_, 2);
  CMultiSsidPage* page = Open(w);
  CShellUiRecorder ui;
  W<QCheckBox>(page, "enablePriority")->click();
  Choose(page, "ssidIndex", 3);
  W<QLineEdit>(page, "ssid")->setText("lobby");
  Choose(page, "ssidVisibility", 0);
  Choose(page, "security", 1);  // WPA-Personal
  Choose(page, "priority", 6);
  for (const char* box : {"passphrase", "confirmPassphrase"}) W<QLineEdit>(page, box)->setText("lobby-pass");
  Press(w, page, "add", true);
  EXPECT_TRUE(ui.Calls().empty());
  const std::string ssid3 = SsidXml(2, 3);
  for (const char* text : {"<state>1</state>", "<ssid>lobby</ssid>", "<ssid_hidden>1</ssid_hidden>",
                           "<passphrase>lobby-pass</passphrase>", "<priority>6</priority>"})
    EXPECT_NE(ssid3.find(text), std::string::npos) << text << " in " << ssid3;
  auto* list = W<CGridListCtrl>(page, "ssidList");
  EXPECT_EQ(Column(list, 0).last(), "Multi-SSID 3");
  EXPECT_EQ(Column(list, 1).last(), "lobby");

  // The primary SSID: WMM and priority only.
  Choose(page, "ssidIndex", 0);
  EXPECT_FALSE(W<QComboBox>(page, "priority")->isEnabled());
  Press(w, page, "add", true);
  EXPECT_TRUE(InXml(2, "<ssid>kav7420</ssid>"));

  // A read shows what the device keeps.
  WindowFixture again(*sim_, 2);
  CMultiSsidPage* reread = Open(again);
  EXPECT_EQ(Column(W<CGridListCtrl>(reread, "ssidList"), 1).last(), "lobby");
  EXPECT_TRUE(W<QCheckBox>(reread, "enablePriority")->isChecked());
}

TEST_F(MultiSsid, AddChecksTheSsid) {
  WindowFixture w(*sim_, 0);
  CMultiSsidPage* page = Open(w);
  CShellUiRecorder ui;
  Choose(page, "ssidIndex", 1);
  const std::string before = sim_->configXml(0);
  const struct {
    QString ssid;
    const char* message;
  } cases[] = {
      {"", "The filed can not be blank"},
      {" lobby", "The first character and last character can't be blank."},
      {QStringLiteral("caf\u00e9"), "There are some invalid characters !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ui.ClearCalls();
    W<QLineEdit>(page, "ssid")->setText(c.ssid);
    Press(w, page, "add", false);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
  }
  EXPECT_EQ(w.frame()->StatusText(), "idle");
  EXPECT_EQ(sim_->configXml(0), before);
}

TEST_F(MultiSsid, ChangedKeyThatAnotherSsidUsesIsWarnedAboutOnce) {
  WindowFixture w(*sim_, 3);
  CMultiSsidPage* page = Open(w);
  CShellUiRecorder ui;
  // SSID 2 switches WEP on with key 1, which SSID 1 uses.
  page->OnListAction(W<CGridListCtrl>(page, "ssidList"), CMultiSsidPage::kEditColumn, 2);
  W<QRadioButton>(page, "wepEnable")->setChecked(true);
  for (const char* box : {"networkKey", "confirmKey"}) W<QLineEdit>(page, box)->setText("ABCDEF0123");
  Press(w, page, "add", true);
  int warnings = 0;
  for (const auto& call : ui.Calls()) warnings += call.text == QLatin1String(kKeyShared);
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(InXml(3, "ABCDEF0123")) << "the band's key 1";
  // The key as read, unchanged: no warning.
  ui.ClearCalls();
  page->OnListAction(W<CGridListCtrl>(page, "ssidList"), CMultiSsidPage::kEditColumn, 2);
  for (const char* box : {"networkKey", "confirmKey"}) W<QLineEdit>(page, box)->setText("ABCDEF0123");
  Press(w, page, "add", true);
  EXPECT_TRUE(ui.Calls().empty());
}

TEST_F(MultiSsid, EnablingInWdsModeTakesAccessPointModeAndDeleteAsks) {
  {
    WindowFixture w(*sim_, 1);
    CMultiSsidPage* page = Open(w);
    CShellUiRecorder ui;
    auto* enable = W<QCheckBox>(page, "enableMultiSsid");
    EXPECT_FALSE(enable->isChecked());
    EXPECT_FALSE(W<QPushButton>(page, "add")->isEnabled());
    EXPECT_TRUE(page->SecurityPanel()->isHidden());
    enable->click();
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, "If you enable Multi-SSID, AP Mode will be set to \"Access Point\"!");
    EXPECT_EQ(page->OpMode(), 0);
    // The mode goes with the Add of an additional SSID (the primary SSID's
    // Add writes its WMM and priority and the switches only).
    Choose(page, "ssidIndex", 1);
    Press(w, page, "add", true);
    EXPECT_TRUE(InXml(1, "<ap_mode>0</ap_mode>"));
  }
  // Delete: Cancel keeps the SSID, OK takes it out of use.
  WindowFixture w(*sim_, 3);
  CMultiSsidPage* page = Open(w);
  auto* list = W<CGridListCtrl>(page, "ssidList");
  CShellUiRecorder ui;
  ui.QueueButton(QMessageBox::Cancel);
  page->OnListAction(list, CMultiSsidPage::kDeleteColumn, 1);
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "Do you want to delete this item ?");
  EXPECT_EQ(list->rowCount(), 3);
  w.frame()->SetStatusText("idle");
  page->OnListAction(list, CMultiSsidPage::kDeleteColumn, 1);
  waitUntil([&] { return w.frame()->StatusText() != "idle"; });
  w.WaitIdle();
  EXPECT_EQ(Column(list, 0), (QStringList{"Primary SSID", "Multi-SSID 2"}));
}

}  // namespace
