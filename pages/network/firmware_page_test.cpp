// The Firmware and SSL page against simulated access points and the host's
// FTP server: images the device refuses or takes, the order of certificate
// and key, and what the page shows for each.
#include "pages/network/firmware_page.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "pages/testing/page_fixture.h"
#include "host/testing/host_with_ftp.h"
#include "platform/testing/qt_wait.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;
using P = CFirmwarePage;

QStringList Messages(const CShellUiRecorder& ui) {
  QStringList texts;
  for (const auto& c : ui.Calls())
    if (c.kind == CShellUiRecorder::Kind::Message) texts << c.text;
  return texts;
}

class Firmware : public ::testing::Test {
 protected:
  static constexpr const char* kScenario =
      "[*]\nrestart_seconds = 1\nflash_ms = 50\nxml.wan/rg/inf[id=1]/static/netmask = 255.0.0.0\n";

  void SetUp() override {
    kav::testing::ensureApp();
    qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
    host_ = std::make_unique<kav::host::testing::HostWithFtp>();
    sim_ = std::make_unique<SimProcess>(kav::sim::testing::SimOptions{
        .devices = 1,
        .scenario = kScenario,
        .extraArgs = {"--ftp-port", std::to_string(host_->port())}});
  }
  void TearDown() override {
    sim_.reset();
    host_.reset();
  }

  QString File(const QString& name, const QByteArray& bytes) {
    QFile f(files_.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }
  QString Image(const QString& name, const char* version, const char* model = "KAV-7420") {
    const QString path = files_.filePath(name);
    auto made = kav::sim::testing::runCommand({KAV_BIN_DIR "/kav7420-fwimage", "--version", version, "--model", model,
                                               path.toStdString()});
    EXPECT_EQ(made.status, 0) << made.err;
    return path;
  }
  // Uploads one file and waits for the page's answer; the result is the
  // wait dialog's text then (empty when no transfer started).
  QString Upload(P* page, P::Kind kind, const char* row, const QString& path) {
    page->findChild<QLineEdit*>(QString::fromLatin1(row) + "Path")->setText(path);
    // The last transfer's wait dialog goes first: a refused upload opens none.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page->OnUpload(kind);
    if (!page->WaitDialog()) return {};
    EXPECT_TRUE(waitUntil([&] { return page->IsTimerRunning(P::kTimerEnd); }, std::chrono::seconds(20)));
    const QString text = page->WaitDialog() ? page->WaitDialog()->Text() : QString();
    page->OnTimer(P::kTimerEnd);
    return text;
  }

  QTemporaryDir configHome_, files_;
  std::unique_ptr<kav::host::testing::HostWithFtp> host_;
  std::unique_ptr<SimProcess> sim_;
};

TEST_F(Firmware, WrongImagesLeaveTheFirmwareAndAGoodOneReplacesIt) {
  WindowFixture w(*sim_, 0);
  w.Show();
  auto* page = w.Open<P>(kFirmwarePageId);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Version(), "1.00.018");
  SaveShot(w.frame(), "frame_firmware");
  CShellUiRecorder ui;
  // Where the device looks for the FTP server when it is to find none.
  const std::string deadPort = std::to_string(kav::host::testing::freeTcpPort());
  const std::string unreachable = "cannot connect to FTP server 127.0.0.1:" + deadPort;
  const struct {
    QString path;
    QString wait, message;
    bool noServer = false;  // the device looks for the server on another port
  } cases[] = {
      // The name test: ".bin" anywhere passes, capitals do not.
      {files_.filePath("image.BIN"), "", "File format error! Please try again!"},
      // The device's reason follows the page's own text.
      {Image("other.bin", "2.00.001", "KAV-9999"), "Wrong image file!",
       "Wrong image file!\nThe file is not a firmware image for this device. image is for model KAV-9999"},
      {File("junk.bin.old", "no image at all"), "Wrong image file!",
       "Wrong image file!\nThe file is not a firmware image for this device. not a firmware image"},
      // A failure after a wrong image is told as the failure it is.
      {Image("far.bin", "1.10.002"), "Write file fail!Please try again!",
       "Write file fail!Please try again!\nThe device could not complete the file transfer. " +
           QString::fromStdString(unreachable),
       true},
      // A file that is not there is refused before the device is told.
      {files_.filePath("missing.bin"), "",
       "The FTP server of this computer cannot serve the file: no file " + files_.filePath("missing.bin")},
  };
  const std::string scenario = kScenario;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    sim_->setScenario(c.noServer ? scenario + "ftp_port = " + deadPort + "\n" : scenario);
    ui.ClearCalls();
    EXPECT_EQ(Upload(page, P::kFirmware, "firmware", c.path), c.wait);
    EXPECT_EQ(Messages(ui), QStringList{c.message});
    EXPECT_FALSE(w.frame()->IsHeld());
    EXPECT_EQ(page->findChild<QLineEdit*>("firmwarePath")->text(), c.wait.isEmpty() ? c.path : QString());
  }
  ASSERT_EQ(page->ReadFromDevice(true), 0);
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_EQ(page->Version(), "1.00.018");

  ui.ClearCalls();
  EXPECT_EQ(Upload(page, P::kFirmware, "firmware", Image("fw.bin", "1.10.002")),
            "Upgrade firmware success ! Device reboot...");
  EXPECT_EQ(Messages(ui), QStringList{"Upgrade firmware success!"});
  // Back from its restart, the device runs the new image.
  EXPECT_TRUE(waitUntil(
      [&] {
        if (page->ReadFromDevice(true) != 0 || !w.WaitIdle()) return false;
        return page->Version() == "1.10.002";
      },
      std::chrono::seconds(20)));
}

TEST_F(Firmware, KeyOnlyAfterACertificate) {
  WindowFixture w(*sim_, 0);
  w.Show();
  auto* page = w.Open<P>(kFirmwarePageId);
  ASSERT_TRUE(page);
  auto enabled = [&](const char* name) { return page->findChild<QPushButton*>(name)->isEnabled(); };
  EXPECT_FALSE(enabled("keyUpload"));
  EXPECT_FALSE(enabled("keyBrowse"));
  CShellUiRecorder ui;
  // A wrong certificate changes nothing.
  EXPECT_EQ(Upload(page, P::kCertificate, "certificate", File("bad.pem", "not a certificate")),
            "Write file fail!Please try again!");
  EXPECT_TRUE(enabled("certificateUpload"));
  EXPECT_FALSE(enabled("keyUpload"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(sim_->stateDir() + "/" + sim_->address(0) + "/ssl/cert.pem")));

  ui.ClearCalls();
  EXPECT_EQ(Upload(page, P::kCertificate, "certificate",
                   File("cert.pem", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n")),
            "Update SSL Certification success.Please update key now!");
  EXPECT_FALSE(enabled("certificateUpload"));
  EXPECT_TRUE(enabled("keyUpload"));
  EXPECT_TRUE(enabled("keyBrowse"));
  EXPECT_EQ(Upload(page, P::kKey, "key",
                   File("key.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n")),
            "Update SSL key success.");
  EXPECT_TRUE(enabled("certificateUpload"));
  EXPECT_FALSE(enabled("keyUpload"));
  EXPECT_EQ(Messages(ui),
            (QStringList{"Update SSL key success,Please update key now!",
                         "Update SSL key success,Please reboot the device for update SSL key setting! "}));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(sim_->stateDir() + "/" + sim_->address(0) + "/ssl/key.pem")));
}

}  // namespace
