// The basic wireless page's rules that reach across bands and features,
// against simulated access points: the regulatory application of "JP"
// devices, mode pairs a dual-band device refuses, the channel width of a
// band without 802.11n, NAP shared by both bands, the features a device
// switches off with a new mode, and an SSID that a backup of the device
// carries.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "pages/network/config_file_page.h"
#include "pages/shared/security_panel.h"
#include "pages/testing/page_fixture.h"
#include "pages/wireless/wireless_page.h"
#include "host/testing/host_with_ftp.h"
#include "platform/testing/qt_wait.h"
#include "shell/shell_ui_recorder.h"
#include "sim/dcf.h"
#include "sim/xmlconfig.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

constexpr const char* kWritten = "Written to the device successfully.";
constexpr const char* kPeers = "0011AABBCCDD 000000000000 000000000000 000000000000";

QStringList Entries(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}

QStringList Messages(const CShellUiRecorder& ui) {
  QStringList texts;
  for (const auto& c : ui.Calls())
    if (c.kind == CShellUiRecorder::Kind::Message) texts << c.text;
  return texts;
}

template <typename T = QWidget>
T* W(QWidget* page, const char* name) {
  auto* c = page->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

void Choose(QWidget* page, const char* name, const QString& text) {
  auto* c = W<QComboBox>(page, name);
  const int i = c->findText(text);
  ASSERT_GE(i, 0) << name << ": " << text.toStdString();
  c->setCurrentIndex(i);
  emit c->activated(i);
}

CWirelessPage* Open(WindowFixture& w) {
  w.Show();
  auto* page = w.Open<CWirelessPage>(kWirelessPageId);
  EXPECT_TRUE(w.WaitIdle());
  return page;
}

void Save(WindowFixture& w, QWidget* page) {
  w.frame()->SetStatusText("idle");
  QTest::mouseClick(W<QPushButton>(page, "save"), Qt::LeftButton);
  waitUntil([&] { return w.frame()->StatusText() != "idle"; });
  w.WaitIdle();
}

std::string Setting(const SimProcess& sim, size_t device, const std::string& path) {
  kav::sim::ConfigDoc doc;
  if (!doc.load(sim.configPath(device), nullptr)) return "(no configuration)";
  return doc.get(path).value_or("(none)");
}

std::string Features(const std::string& mode) {
  return "xml.vlan/status = 1\nxml.features/aparray = 1\nxml.webredirect/enable = 1\n"
         "xml.wlan/inf[id=1]/multi/state = 1\nxml.wlan/inf[id=1]/wds/peers = " + std::string(kPeers) + "\n" +
         "# " + mode + "\n";
}

class WirelessRules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(14,
                          "[${0}]\n"  // a dual-band JP device, 5 GHz indoors
                          "band_count = 2\ncountry = JP\n"
                          "[${1}]\n"
                          "band_count = 2\nxml.wlan/inf[id=2]/ap_mode = 2\n"
                          "[${2}]\n"
                          "band_count = 2\nxml.wlan/inf[id=2]/ap_mode = 3\n"
                          "[${3}]\n"
                          "xml.wlan/inf[id=1]/wlmode = 3\n"
                          "[${4}]\n"
                          "xml.wlan/inf[id=1]/wlmode = 2\n"
                          "[${5}]\n"
                          "band_count = 2\nxml.wlan/inf[id=1]/wlmode = 3\n"
                          "[${6}]\n"
                          "band_count = 2\nxml.wlan/inf[id=1]/wlmode = 2\n"
                          "[${7}]\n"  // WPA-Enterprise on both radios, NAP on the second only
                          "band_count = 2\n"
                          "xml.wlan/inf[id=1]/authentication = 4\nxml.wlan/inf[id=1]/wpa/wepmode = 3\n"
                          "xml.wlan/inf[id=1]/wpa/radiusserver = 192.168.0.9\n"
                          "xml.wlan/inf[id=1]/wpa/radiussecret = s3cret\n"
                          "xml.wlan/inf[id=2]/authentication = 4\nxml.wlan/inf[id=2]/nap = 1\n"
                          "[${8}]\n" + Features("WDS with AP") +
                          "[${9}]\n" + Features("WDS") +
                          "[${10}]\n" + Features("Wireless Client") +
                          "[${11}]\n" + Features("AP Repeater") +
                          "[${12}]\n"  // a pair of modes the device cannot run
                          "band_count = 2\nxml.wlan/inf[id=1]/ap_mode = 2\nxml.wlan/inf[id=2]/ap_mode = 3\n"
                          "[${13}]\n"  // a client whose group key interval is not set
                          "xml.wlan/inf[id=1]/ap_mode = 3\nxml.wlan/inf[id=1]/authentication = 5\n"
                          "xml.wlan/inf[id=1]/wpa/wepmode = 3\nxml.wlan/inf[id=1]/wpa/wpapsk = client-passphrase\n"
                          "xml.wlan/inf[id=1]/wpa/grp_rekey_interval = 0\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  static SimProcess* sim_;
};
SimProcess* WirelessRules::sim_ = nullptr;

TEST_F(WirelessRules, RegulatoryApplicationOfJapan) {
  WindowFixture w(*sim_, 0);
  CWirelessPage* page = Open(w);
  ASSERT_NE(page, nullptr);
  auto* app = W<QComboBox>(page, "application");
  // Band 1: one application, nothing to choose.
  EXPECT_FALSE(app->isHidden());
  EXPECT_EQ(Entries(app), QStringList{"Concurrent 11b/g/n on 2.4GHz for indoor/outdoor"});
  EXPECT_FALSE(app->isEnabled());
  EXPECT_EQ(W<QComboBox>(page, "mode")->count(), 5);
  EXPECT_EQ(page->ShownPanels().value(0), "application");

  // Band 2 indoors: four modes; outdoors two, the second standing for the client.
  Choose(page, "wirelessBand", "5GHz");
  EXPECT_TRUE(app->isEnabled());
  EXPECT_EQ(app->currentText(), "Concurrent 11a/n on W52/W53/W56 for indoor");
  EXPECT_EQ(Entries(W<QComboBox>(page, "mode")),
            (QStringList{"Access Point", "WDS with AP", "WDS", "Wireless Client"}));
  Choose(page, "application", "Concurrent 11a/n on W56 for outdoor");
  EXPECT_EQ(Entries(W<QComboBox>(page, "mode")), (QStringList{"Access Point", "Wireless Client"}));
  CShellUiRecorder ui;
  W<QComboBox>(page, "mode")->setCurrentIndex(1);
  emit W<QComboBox>(page, "mode")->activated(1);
  EXPECT_EQ(page->SelectedMode(), 3);
  Save(w, page);
  EXPECT_EQ(w.frame()->StatusText(), kWritten);
  EXPECT_EQ(Setting(*sim_, 0, "wlan/application"), "2");
  EXPECT_EQ(Setting(*sim_, 0, "wlan/inf[id=2]/ap_mode"), "3");
  EXPECT_EQ(Setting(*sim_, 0, "wlan/inf[id=1]/ap_mode"), "0");
}

// A client beside anything but an access point on the other band is refused
// and the mode list goes back to the mode read.
TEST_F(WirelessRules, DualBandModePairs) {
  const QString refused = "APC should not co-work with APC,WDS,WDS with AP mode.";
  const struct {
    size_t device;  // the other band: 1 WDS, 2 wireless client
    const char* chosen;
    bool refuse;
  } cases[] = {
      {1, "Wireless Client", true},
      {1, "WDS", false},
      {2, "WDS with AP", true},
      {2, "AP Repeater", true},
      {2, "Access Point", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.device) + " " + c.chosen);
    WindowFixture w(*sim_, c.device);
    CWirelessPage* page = Open(w);
    ASSERT_NE(page, nullptr);
    CShellUiRecorder ui;
    Choose(page, "mode", c.chosen);
    EXPECT_EQ(Messages(ui).contains(refused), c.refuse);
    EXPECT_EQ(W<QComboBox>(page, "mode")->currentText(), c.refuse ? QString("Access Point") : QString(c.chosen));
  }
}

// A device found running a pair of modes it refuses is told so after the
// read and after each band change; the page shows the modes read.
TEST_F(WirelessRules, ModePairRefusedAfterReadAndBandChange) {
  const QString refused = "APC should not co-work with APC,WDS,WDS with AP mode.";
  CShellUiRecorder ui;
  WindowFixture w(*sim_, 12);
  CWirelessPage* page = Open(w);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Messages(ui), QStringList{refused});
  EXPECT_EQ(W<QComboBox>(page, "mode")->currentText(), "WDS");
  ui.ClearCalls();
  Choose(page, "wirelessBand", "5GHz");
  EXPECT_EQ(Messages(ui), QStringList{refused});
  EXPECT_EQ(W<QComboBox>(page, "mode")->currentText(), "Wireless Client");
  EXPECT_EQ(page->ShownPanels(), (QStringList{"generalPanel", "surveyPanel", "securityPanel", "clonePanel"}));
}

// The group key interval is checked and written in the client modes too,
// where its box is disabled: a device value outside 300 to 9999999 (here
// none, an empty box) is refused with the framework's prompt, never
// replaced by another.
TEST_F(WirelessRules, GroupKeyIntervalOfAClientIsChecked) {
  WindowFixture w(*sim_, 13);
  CWirelessPage* page = Open(w);
  ASSERT_NE(page, nullptr);
  auto* interval = W<QLineEdit>(page, "groupKeyInterval");
  EXPECT_FALSE(interval->isEnabled());
  CShellUiRecorder ui;
  const std::string before = sim_->configXml(13);
  QTest::mouseClick(W<QPushButton>(page, "save"), Qt::LeftButton);
  w.WaitIdle();
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning) << ui.Calls()[0].text.toStdString();
  EXPECT_EQ(sim_->configXml(13), before);
}

// A band whose 802.11 mode lacks 802.11n (code 3 or 7 on one band, 2 on
// two) keeps "20MHz"; 802.11n only (2 on one band) does not.
TEST_F(WirelessRules, ChannelWidthOfABandWithout11n) {
  const struct {
    size_t device;
    bool fixed;
  } cases[] = {{3, true}, {4, false}, {5, true}, {6, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    WindowFixture w(*sim_, c.device);
    CWirelessPage* page = Open(w);
    ASSERT_NE(page, nullptr);
    auto* width = W<QComboBox>(page, "channelWidth");
    EXPECT_EQ(width->isEnabled(), !c.fixed);
    EXPECT_EQ(width->currentText(), c.fixed ? "20MHz" : "Auto 20/40MHz");
  }
}

TEST_F(WirelessRules, NapOfTheOtherBand) {
  const QString warning = "NAP of the other band will enabled/disabled like this band!";
  WindowFixture w(*sim_, 7);
  CWirelessPage* page = Open(w);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->SecurityPanel()->AuthText(), "WPA-Enterprise");
  CShellUiRecorder ui;
  // The same as the other band: no warning.
  W<QRadioButton>(page, "napEnable")->setChecked(true);
  Save(w, page);
  EXPECT_FALSE(Messages(ui).contains(warning));
  EXPECT_EQ(Setting(*sim_, 7, "wlan/inf[id=1]/nap"), "1");
  // Different: the warning, and the device takes the choice for both bands.
  ui.ClearCalls();
  W<QRadioButton>(page, "napDisable")->setChecked(true);
  Save(w, page);
  EXPECT_EQ(Messages(ui).count(warning), 1);
  EXPECT_EQ(w.frame()->StatusText(), kWritten);
  EXPECT_EQ(Setting(*sim_, 7, "wlan/inf[id=1]/nap"), "0");
  EXPECT_EQ(Setting(*sim_, 7, "wlan/inf[id=2]/nap"), "0");
}

// The page warns; the device switches the features off when the mode is saved.
TEST_F(WirelessRules, ModeSavedSwitchesFeaturesOff) {
  const QString kArray = "If mode is WDS,WDS With AP or APC,AP Array will be disabled.";
  const QString kRedirect = "If mode is WDS or APC, Web Redirection will be disabled.";
  const QString kVlanApc = "If mode is APC, VLan will be disabled.";
  const QString kVlanRepeater = "If mode is AP Repeater, VLan will be disabled.";
  const QString kMulti = "Multi-SSID will be disabled when mode is \"WDS\" or \"Wireless Client\".";
  const struct {
    size_t device;
    const char* mode;
    QStringList warnings;
    const char *array, *redirect, *vlan, *multi;  // as the device keeps them afterwards
  } cases[] = {
      {8, "WDS with AP", {kArray}, "0", "1", "1", "1"},
      {9, "WDS", {kArray, kRedirect, kMulti}, "0", "0", "1", "0"},
      {10, "Wireless Client", {kArray, kRedirect, kVlanApc, kMulti}, "0", "0", "0", "0"},
      {11, "AP Repeater", {kArray, kRedirect, kVlanRepeater, kMulti}, "0", "0", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    WindowFixture w(*sim_, c.device);
    CWirelessPage* page = Open(w);
    ASSERT_NE(page, nullptr);
    CShellUiRecorder ui;
    Choose(page, "mode", c.mode);
    EXPECT_EQ(Messages(ui), c.warnings);
    Save(w, page);
    EXPECT_EQ(w.frame()->StatusText(), kWritten);
    EXPECT_EQ(Setting(*sim_, c.device, "features/aparray"), c.array);
    EXPECT_EQ(Setting(*sim_, c.device, "webredirect/enable"), c.redirect);
    EXPECT_EQ(Setting(*sim_, c.device, "vlan/status"), c.vlan);
    EXPECT_EQ(Setting(*sim_, c.device, "wlan/inf[id=1]/multi/state"), c.multi);
  }
}

// An SSID saved from the page is in the configuration file a backup of the
// device brings to this computer through the host's FTP server.
TEST(WirelessBackup, SavedSsidIsInTheBackup) {
  kav::testing::ensureApp();
  QTemporaryDir configHome, files;
  qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
  kav::host::testing::HostWithFtp host;
  // A mask that puts this computer's loopback address beside the device.
  SimProcess sim(kav::sim::testing::SimOptions{
      .devices = 1,
      .scenario = "[*]\nxml.wan/rg/inf[id=1]/static/netmask = 255.0.0.0\n",
      .extraArgs = {"--ftp-port", std::to_string(host.port())}});
  WindowFixture w(sim, 0);
  CWirelessPage* page = Open(w);
  ASSERT_NE(page, nullptr);
  W<QLineEdit>(page, "ssid")->setText("Backup Net");
  Save(w, page);
  ASSERT_EQ(w.frame()->StatusText(), kWritten);

  auto* config = w.Open<CConfigFilePage>(kConfigFilePageId);
  ASSERT_NE(config, nullptr);
  ASSERT_TRUE(w.WaitIdle());
  CShellUiRecorder ui;
  const QString chosen = files.filePath("ap");
  ui.QueuePath(chosen);
  config->OnDownload();
  ASSERT_TRUE(waitUntil([&] { return !Messages(ui).isEmpty(); }, std::chrono::seconds(15)));
  ASSERT_EQ(Messages(ui), QStringList{"Download Configuration file success!"});
  QFile file(chosen + ".dcf");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  std::string why;
  const auto content = kav::sim::readDcf(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                                         1 << 20, &why);
  ASSERT_TRUE(content) << why;
  kav::sim::ConfigDoc doc;
  ASSERT_TRUE(doc.parse(content->xml, &why)) << why;
  EXPECT_EQ(doc.get("wlan/inf[id=1]/ssid"), "Backup Net");
}

}  // namespace
