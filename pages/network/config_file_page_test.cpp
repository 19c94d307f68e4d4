// The Configuration File page against simulated access points and the
// host's FTP server: a backup, its restore on another device (read back
// from that device's configuration), and files the device refuses.
#include "pages/network/config_file_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "pages/testing/page_fixture.h"
#include "host/testing/host_with_ftp.h"
#include "platform/testing/qt_wait.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"
#include "sim/dcf.h"
#include "sim/xmlconfig.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

QStringList Messages(const CShellUiRecorder& ui) {
  QStringList texts;
  for (const auto& c : ui.Calls())
    if (c.kind == CShellUiRecorder::Kind::Message) texts << c.text;
  return texts;
}

bool HasOffice(const SimProcess& sim, size_t device) {
  return sim.configXml(device).find("<ssid>Office</ssid>") != std::string::npos;
}

// The page's answer to a transfer: the end timer started.
bool Answered(CConfigFilePage* page) { return page->IsTimerRunning(CConfigFilePage::kTimerEnd); }

class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    kav::testing::ensureApp();
    qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
    host_ = std::make_unique<kav::host::testing::HostWithFtp>();
    // A mask that puts this computer's loopback address beside the devices.
    sim_ = std::make_unique<SimProcess>(kav::sim::testing::SimOptions{
        .devices = 2,
        .scenario = "[*]\nrestart_seconds = 1\nxml.wan/rg/inf[id=1]/static/netmask = 255.0.0.0\n"
                    "[${0}]\nxml.wlan/inf[id=1]/ssid = Office\n",
        .extraArgs = {"--ftp-port", std::to_string(host_->port())}});
  }
  void TearDown() override {
    sim_.reset();
    host_.reset();
  }

  QTemporaryDir configHome_, files_;
  std::unique_ptr<kav::host::testing::HostWithFtp> host_;
  std::unique_ptr<SimProcess> sim_;
};

TEST_F(ConfigFile, BackupOfOneDeviceRestoredOnAnother) {
  const QString chosen = files_.filePath("office");  // no extension: ".dcf" is added
  // An older backup under the name the new one gets is replaced.
  {
    QFile old(chosen + ".dcf");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older backup");
  }
  {
    WindowFixture w(*sim_, 0);
    w.Show();
    auto* page = w.Open<CConfigFilePage>(kConfigFilePageId);
    ASSERT_TRUE(page);
    EXPECT_EQ(w.frame()->StatusText(), "Read from the device successfully.") << "showing the page reads it";
    EXPECT_FALSE(page->RemoteMode());
    SaveShot(w.frame(), "frame_config_file");
    CShellUiRecorder ui;
    ui.QueuePath(chosen);
    page->OnDownload();
    ASSERT_TRUE(page->WaitDialog());
    EXPECT_TRUE(w.frame()->IsHeld());
    ASSERT_TRUE(waitUntil([&] { return !Messages(ui).isEmpty(); }, std::chrono::seconds(15)));
    EXPECT_EQ(Messages(ui), QStringList{"Download Configuration file success!"});
    EXPECT_EQ(page->LastStatus(), 0);
    EXPECT_FALSE(w.frame()->IsHeld());
    EXPECT_EQ(ui.Calls().front().filter, "(*.DCF)|*.dcf|(*.*)|*.*||");
  }
  const QString backup = chosen + ".dcf";
  ASSERT_TRUE(QFile::exists(backup));
  {
    QFile file(backup);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), QByteArray("an older backup"));
  }
  ASSERT_FALSE(HasOffice(*sim_, 1));

  WindowFixture w(*sim_, 1);
  w.Show();
  auto* page = w.Open<CConfigFilePage>(kConfigFilePageId);
  ASSERT_TRUE(page);
  CShellUiRecorder ui;
  ui.QueuePath(backup);
  page->OnBrowse();
  page->OnUpload();
  ASSERT_TRUE(waitUntil([&] { return Answered(page); }, std::chrono::seconds(15)));
  EXPECT_EQ(page->LastStatus(), 0);
  EXPECT_EQ(page->WaitDialog()->Text(), "Upgrade Configuration file success ! Device is rebooting...");
  EXPECT_EQ(page->StatusText(), "Upgrade Configuration file success ! Device is rebooting...");
  EXPECT_TRUE(w.frame()->IsHeld());  // for the minute the device restarts
  page->OnTimer(CConfigFilePage::kTimerEnd);
  EXPECT_FALSE(w.frame()->IsHeld());
  EXPECT_EQ(Messages(ui), QStringList{"Upgrade Configuration file success !"});
  // The restored settings are the device's now.
  EXPECT_TRUE(HasOffice(*sim_, 1));
}

TEST_F(ConfigFile, FilesTheDeviceOrThePreparationRefuse) {
  WindowFixture w(*sim_, 1);
  w.Show();
  auto* page = w.Open<CConfigFilePage>(kConfigFilePageId);
  ASSERT_TRUE(page);
  const std::string before = sim_->configXml(1);
  {
    QFile junk(files_.filePath("junk.dcf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no configuration file");
    QFile named(files_.filePath("settings.xml"));
    ASSERT_TRUE(named.open(QIODevice::WriteOnly));
  }
  // A sound file of another model, with a setting this device does not have.
  kav::sim::ConfigDoc other = kav::sim::ConfigDoc::defaults("KAV-7420b", 1);
  other.set("wlan/inf[id=1]/ssid", "Office");
  std::string why;
  ASSERT_TRUE(kav::sim::writeDcf(other, files_.filePath("other.dcf").toStdString(), &why)) << why;
  const struct {
    QString path;
    QStringList messages;
  } cases[] = {
      // Refused before anything is sent; the frame stays usable.
      {"", {"Empty file is not accept!"}},
      {files_.filePath("settings.xml"), {"File format error! Please try again!"}},
      // The device cannot unpack it and keeps its configuration; its reason
      // follows the page's own text.
      {files_.filePath("junk.dcf"),
       {"Upgrade Configuration file fail,please try again !\n"
        "The device could not complete the file transfer. not a configuration file"}},
      {files_.filePath("other.dcf"),
       {"Upgrade Configuration file fail,please try again !\n"
        "The device could not complete the file transfer. configuration file is for KAV-7420b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    CShellUiRecorder ui;
    page->findChild<QLineEdit*>("uploadPath")->setText(c.path);
    page->OnUpload();
    ASSERT_TRUE(waitUntil([&] { return !Messages(ui).isEmpty(); }, std::chrono::seconds(15)));
    EXPECT_EQ(Messages(ui), c.messages);
    EXPECT_FALSE(w.frame()->IsHeld());
  }
  EXPECT_NE(page->LastStatus(), 0);
  EXPECT_EQ(page->findChild<QLineEdit*>("uploadPath")->text(), "");
  EXPECT_EQ(sim_->configXml(1), before);
  EXPECT_FALSE(HasOffice(*sim_, 1));
}

}  // namespace
