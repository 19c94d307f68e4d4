// The performance page in the window against simulated access points: what
// a read shows for the device's band, security and modes, what Save checks,
// and what reaches the device's configuration.
#include "pages/wireless/performance_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"
#include "sim/xmlconfig.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

constexpr const char* kWritten = "Written to the device successfully.";

QStringList Entries(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

class Performance : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(7,
                          "[${1}]\n"  // WEP on an open system
                          "xml.wlan/inf[id=1]/wpa/wepmode = 1\n"
                          "[${2}]\n"  // WPA-Personal with TKIP
                          "xml.wlan/inf[id=1]/authentication = 3\n"
                          "xml.wlan/inf[id=1]/wpa/wepmode = 2\n"
                          "[${3}]\n"  // one 5 GHz radio, 802.11n only, WPA2 with AES
                          "xml.wlan/inf[id=1]/wlmode = 8\n"
                          "xml.wlan/inf[id=1]/authentication = 5\n"
                          "xml.wlan/inf[id=1]/wpa/wepmode = 3\n"
                          "[${4}]\n"  // two radios, the first in mixed 802.11g/b
                          "band_count = 2\n"
                          "xml.wlan/inf[id=1]/wlmode = 3\n"
                          "[${5}]\n"  // a wireless client
                          "xml.wlan/inf[id=1]/ap_mode = 3\n"
                          "[${6}]\n"  // one radio in mixed 802.11g/b
                          "xml.wlan/inf[id=1]/wlmode = 3\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  CPerformancePage* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<CPerformancePage>(kPerformancePageId);
    EXPECT_TRUE(w.WaitIdle());
    return page;
  }
  template <typename T = QWidget>
  static T* W(QWidget* page, const char* name) {
    auto* c = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void Choose(QWidget* page, const char* name, const QString& text) {
    auto* c = W<QComboBox>(page, name);
    const int i = c->findText(text);
    ASSERT_GE(i, 0) << name << ": " << text.toStdString();
    c->setCurrentIndex(i);
    emit c->activated(i);
  }
  static void Save(WindowFixture& w, QWidget* page, bool expectWrite) {
    w.frame()->SetStatusText("idle");
    QTest::mouseClick(W<QPushButton>(page, "save"), Qt::LeftButton);
    if (expectWrite) {
      waitUntil([&] { return w.frame()->StatusText() != "idle"; });
      w.WaitIdle();
    }
  }
  // A setting of radio 1 as the device keeps it.
  static std::string Setting(size_t device, const char* element) {
    kav::sim::ConfigDoc doc;
    if (!doc.load(sim_->configPath(device), nullptr)) return "(no configuration)";
    return doc.get(std::string("wlan/inf[id=1]/") + element).value_or("(none)");
  }

  static SimProcess* sim_;
};
SimProcess* Performance::sim_ = nullptr;

// The band's 802.11 modes, the one selected (single-band devices report the
// band's codes, dual-band ones 1 to 3) and what the security allows.
TEST_F(Performance, ReadShowsModesOfTheBandAndItsSecurity) {
  const QString mixedN24 = "Mixed 802.11n,802.11g and 802.11b";
  const QString mixedG = "Mixed 802.11g and 802.11b";
  const struct {
    size_t device;
    int modes;
    QString selected;
    bool flag;
    QString ackLabel;
  } cases[] = {
      {0, 3, mixedN24, false, "Ack Time Out (2.4GHz, 48~200)"},
      {1, 2, mixedN24, true, "Ack Time Out (2.4GHz, 48~200)"},
      {2, 2, mixedN24, true, "Ack Time Out (2.4GHz, 48~200)"},
      {3, 3, "802.11n Only", false, "Ack Time Out (5GHz, 25~200)"},
      {4, 3, mixedG, false, "Ack Time Out (2.4GHz, 48~200)"},
      {6, 3, mixedG, false, "Ack Time Out (2.4GHz, 48~200)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    WindowFixture w(*sim_, c.device);
    CPerformancePage* page = Open(w);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->UnboundNames().isEmpty()) << page->UnboundNames().join(',').toStdString();
    auto* mode = W<QComboBox>(page, "wirelessMode");
    EXPECT_EQ(mode->count(), c.modes);
    EXPECT_EQ(mode->currentText(), c.selected);
    EXPECT_EQ(page->SecurityForbidsN(), c.flag);
    EXPECT_EQ(W<QLabel>(page, "label_ackTimeout")->text(), c.ackLabel);
    auto* rate = W<QComboBox>(page, "dataRate");
    auto* shortGi = W<QComboBox>(page, "shortGi");
    const QStringList rates = Entries(rate);
    if (c.selected.contains("11n") && !c.flag) {
      // 802.11n chooses its own rate.
      EXPECT_EQ(rate->currentText(), "Best(up to 300)");
      EXPECT_FALSE(rate->isEnabled());
      EXPECT_TRUE(shortGi->isEnabled());
    } else {
      EXPECT_FALSE(rates.contains("Best(up to 300)"));
      EXPECT_FALSE(rates.contains("Auto"));
      EXPECT_FALSE(shortGi->isEnabled());
    }
    if (!c.selected.contains("11n")) {
      // The device's list C has "Auto": "Best(up to 54)" leads, and takes
      // the place of the "Auto" the device reported.
      EXPECT_EQ(rates.value(0), "Best(up to 54)");
      EXPECT_EQ(rate->currentText(), "Best(up to 54)");
      EXPECT_TRUE(rate->isEnabled());
      EXPECT_EQ(shortGi->currentText(), "Disable");
      // Multicast rates of a mode without 802.11n: up to 54, "Disable" first.
      const QStringList multicast = Entries(W<QComboBox>(page, "multicastRate"));
      EXPECT_EQ(multicast.value(0), "Disable");
      EXPECT_EQ(multicast.last(), "54");
    }
    if (c.device == 1) SaveShot(w.frame(), "frame_performance_wep");
  }
}

TEST_F(Performance, SaveReachesTheDeviceAndReadsBack) {
  {
    WindowFixture w(*sim_, 6);
    CPerformancePage* page = Open(w);
    ASSERT_NE(page, nullptr);
    CShellUiRecorder ui;
    Choose(page, "dataRate", "54");
    W<QLineEdit>(page, "beaconInterval")->setText("200");
    W<QLineEdit>(page, "dtimInterval")->setText("3");
    Choose(page, "txPower", "25%");
    Choose(page, "wmm", "Disable");
    W<QLineEdit>(page, "ackTimeout")->setText("100");
    Choose(page, "igmpSnooping", "Enable");
    Choose(page, "connectionLimit", "Enable");
    EXPECT_TRUE(W<QLineEdit>(page, "userLimit")->isEnabled());
    W<QLineEdit>(page, "userLimit")->setText("10");
    Choose(page, "utilization", "60%");
    Choose(page, "multicastRate", "11");
    SaveShot(w.frame(), "frame_performance");
    Save(w, page, true);
    EXPECT_TRUE(ui.Calls().empty());
    EXPECT_EQ(w.frame()->StatusText(), kWritten);
  }
  const struct {
    const char* element;
    const char* value;
  } written[] = {
      {"beaconinterval", "200"}, {"dtim", "3"},           {"txpower", "3"},
      {"acktimeout", "100"},     {"enable", "1"},         {"wlmode", "3"},
      {"wmm/enable", "0"},       {"igmpsnoop", "1"},      {"connlimit/enable", "1"},
      {"connlimit/users", "10"}, {"connlimit/utilization", "6"}, {"fixedrate", "11"},
      {"multicast_rate", "11"},
  };
  for (const auto& e : written) EXPECT_EQ(Setting(6, e.element), e.value) << e.element;

  // Read again: the controls show what the device keeps.  The first data
  // rate entry and 802.11n only go back as "Auto" and code 2.
  WindowFixture w(*sim_, 6);
  CPerformancePage* page = Open(w);
  EXPECT_EQ(W<QComboBox>(page, "dataRate")->currentText(), "54");
  EXPECT_EQ(W<QLineEdit>(page, "beaconInterval")->text(), "200");
  EXPECT_EQ(W<QComboBox>(page, "txPower")->currentText(), "25%");
  EXPECT_EQ(W<QComboBox>(page, "multicastRate")->currentText(), "11");
  EXPECT_EQ(W<QComboBox>(page, "utilization")->currentText(), "60%");
  Choose(page, "dataRate", "Best(up to 54)");
  Save(w, page, true);
  EXPECT_EQ(Setting(6, "fixedrate"), "31");
  Choose(page, "wirelessMode", "802.11n Only");
  EXPECT_EQ(W<QComboBox>(page, "dataRate")->currentText(), "Best(up to 300)");
  Choose(page, "radio", "Off");
  Save(w, page, true);
  EXPECT_EQ(Setting(6, "wlmode"), "2");
  EXPECT_EQ(Setting(6, "enable"), "0");
}

// Range checks with the framework's prompt; none with the radio off, and
// none on a client's emptied intervals.
TEST_F(Performance, SaveChecks) {
  WindowFixture w(*sim_, 0);
  CPerformancePage* page = Open(w);
  ASSERT_NE(page, nullptr);
  CShellUiRecorder ui;
  const std::string before = sim_->configXml(0);
  const struct {
    const char *beacon, *dtim, *ack, *limit, *users, *message;
  } cases[] = {
      {"20", "1", "64", "Disable", "0", "Please enter an integer between 25 and 500."},
      {"100", "16", "64", "Disable", "0", "Please enter an integer between 1 and 15."},
      {"100", "1", "47", "Disable", "0", "Please enter an integer between 48 and 200."},
      {"100", "1", "64", "Enable", "65", "Please enter an integer between 0 and 64."},
      {"x", "1", "64", "Disable", "0", "Please enter an integer."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ui.ClearCalls();
    W<QLineEdit>(page, "beaconInterval")->setText(c.beacon);
    W<QLineEdit>(page, "dtimInterval")->setText(c.dtim);
    W<QLineEdit>(page, "ackTimeout")->setText(c.ack);
    Choose(page, "connectionLimit", c.limit);
    W<QLineEdit>(page, "userLimit")->setText(c.users);
    Save(w, page, false);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
  }
  // Radio off: no prompt, and the library refuses what the device cannot take.
  ui.ClearCalls();
  W<QLineEdit>(page, "beaconInterval")->setText("20");
  Choose(page, "radio", "Off");
  Save(w, page, false);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_NE(w.frame()->StatusText(), kWritten);
  EXPECT_EQ(sim_->configXml(0), before);

  // A wireless client: beacon and DTIM empty and disabled, the first mode,
  // and Save keeps the intervals as read.
  WindowFixture client(*sim_, 5);
  page = Open(client);
  auto* beacon = W<QLineEdit>(page, "beaconInterval");
  EXPECT_TRUE(beacon->text().isEmpty());
  EXPECT_FALSE(beacon->isEnabled());
  EXPECT_FALSE(W<QComboBox>(page, "wirelessMode")->isEnabled());
  EXPECT_FALSE(W<QComboBox>(page, "connectionLimit")->isEnabled());
  EXPECT_EQ(W<QComboBox>(page, "shortGi")->currentText(), "Enable");
  ui.ClearCalls();
  Save(client, page, true);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(client.frame()->StatusText(), kWritten);
  EXPECT_EQ(Setting(5, "beaconinterval"), "100");
  EXPECT_EQ(Setting(5, "dtim"), "1");
}

}  // namespace
