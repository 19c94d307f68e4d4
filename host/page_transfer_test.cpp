// A configuration window's file transfer through the host's FTP server, on a
// host that has just started (its settings hold an earlier run's password,
// no server runs): the one file is served in the one direction while the
// transfer runs and nothing else is reachable, with curl as the device; a
// file the device stored takes its path only when the device reports
// success; the first transfer of the real page succeeds.
#include "host/page_transfer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "host/config_check.h"
#include "host/ftp_server.h"
#include "host/host_settings.h"
#include "host/host_window.h"
#include "host/testing/host_with_ftp.h"
#include "pages/network/config_file_page.h"
#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "platform/win/messages.h"
#include "shell/shell_ui_recorder.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::host::AdvanceSystem;
using kav::host::FtpServer;
using kav::sim::testing::runCommand;
using kav::win::FileTransferEvent;

class PageTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    kav::testing::ensureApp();
    qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
    AdvanceSystem settings;
    settings.ftpPort = kav::host::testing::freeTcpPort();
    settings.ftpUserName = "device";
    settings.ftpPasswordTmp = "the password of an earlier run";
    QString error;
    ASSERT_TRUE(settings.save(&error)) << error.toStdString();
    port_ = settings.ftpPort;
    host_.reset(kav::host::createHostWindows());
    transfers_ = std::make_unique<kav::host::PageTransfers>(*host_);
    put("notes.txt", "the operator's notes");
    ASSERT_TRUE(QDir(files_.path()).mkpath("sub"));
    put("sub/inner.bin", "in a subfolder");
  }
  void TearDown() override {
    transfers_.reset();
    host_.reset();
  }

  void put(const QString& name, const QByteArray& bytes) {
    QFile f(files_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray read(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  }
  // What the shell's preparation sends the host, and the host's answer.
  FileTransferEvent send(int message, const QString& path = {}, bool toDevice = true, bool succeeded = false) {
    FileTransferEvent ev(message);
    ev.path = path;
    ev.toDevice = toDevice;
    ev.server = "127.0.0.1";
    ev.succeeded = succeeded;
    QCoreApplication::sendEvent(host_.get(), &ev);
    return ev;
  }
  // curl as the device, with the account the module reads now.
  int curl(std::vector<std::string> args, const std::string& name) const {
    const std::string url = "ftp://device:" + AdvanceSystem::load().ftpPasswordTmp.toStdString() + "@127.0.0.1:" +
                            std::to_string(port_) + "/" + name;
    args.insert(args.begin(), {"curl", "-sS", "--max-time", "20"});
    args.push_back(url);
    return runCommand(args).status;
  }
  int fetch(const std::string& name) const { return curl({"-o", local_.filePath("got").toStdString()}, name); }
  int store(const std::string& name) const { return curl({"-T", local_.filePath("up").toStdString()}, name); }
  QStringList folder() const { return QDir(files_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

  QTemporaryDir configHome_, files_, local_;
  int port_ = 0;
  std::unique_ptr<kav::host::HostMessageWindow> host_;
  std::unique_ptr<kav::host::PageTransfers> transfers_;
};

TEST_F(PageTransfer, TheOneFileIsServedInItsDirectionOnlyWhileTheTransferRuns) {
  put("fw.bin", "the image");
  {
    QFile up(local_.filePath("up"));
    ASSERT_TRUE(up.open(QIODevice::WriteOnly));
    up.write("what the device stores");
  }
  struct Case {
    const char* name;
    bool toDevice;
    const char* path;   // the page's file
    bool succeeded;     // what the device reports at the end
    // curl's exit status 0 expected for: fetch, store of the file's name;
    // never for the neighbour, the subfolder's file, a listing, another name.
    bool fetch, store;
    QByteArray after;  // the page's file afterwards
  } cases[] = {
      {"to the device", true, "fw.bin", true, true, false, "the image"},
      {"from the device", false, "backup.dcf", true, false, true, "what the device stores"},
      {"from a device that failed", false, "failed.dcf", false, false, true, "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = files_.filePath(c.path);
    QStringList before = folder();
    before.removeAll(c.path);
    const FileTransferEvent begun = send(kav::win::kMsgServeFile, path, c.toDevice);
    ASSERT_TRUE(begun.handled);
    ASSERT_TRUE(begun.ok) << begun.error.toStdString();
    EXPECT_TRUE(transfers_->serving());
    // The account the module reads once the host serves is the server's.
    EXPECT_EQ(AdvanceSystem::load().ftpPasswordTmp, FtpServer::runPassword());

    EXPECT_EQ(fetch(c.path) == 0, c.fetch);
    EXPECT_EQ(store(c.path) == 0, c.store);
    EXPECT_NE(store(c.path), 0) << "once only";
    for (const char* other : {"notes.txt", "sub/inner.bin", "", "other.dcf"}) {
      SCOPED_TRACE(other);
      EXPECT_NE(fetch(other), 0);
      EXPECT_NE(store(other), 0);
    }
    EXPECT_EQ(read(files_.filePath("notes.txt")), "the operator's notes");
    if (!c.toDevice) {
      EXPECT_EQ(read(path), "(none)") << "nothing at the path before the device's answer";
    }

    const FileTransferEvent ended = send(kav::win::kMsgFileTransferEnded, {}, true, c.succeeded);
    EXPECT_TRUE(ended.handled);
    EXPECT_TRUE(ended.ok) << ended.error.toStdString();
    EXPECT_FALSE(transfers_->serving());
    EXPECT_EQ(fetch(c.path), 7) << "no server once the transfer ended";
    EXPECT_EQ(read(path), c.after);
    QStringList now = folder();
    now.removeAll(c.path);
    EXPECT_EQ(now, before) << "nothing else left in the folder";
  }
}

TEST_F(PageTransfer, ASuccessWithoutTheFileIsAFailureAndAFileNotThereIsNotServed) {
  const QString path = files_.filePath("never.dcf");
  ASSERT_TRUE(send(kav::win::kMsgServeFile, path, false).ok);
  const FileTransferEvent ended = send(kav::win::kMsgFileTransferEnded, {}, true, true);
  EXPECT_FALSE(ended.ok);
  EXPECT_EQ(ended.error, "the device reported the file stored, but no file arrived");
  EXPECT_FALSE(QFile::exists(path));

  const FileTransferEvent missing = send(kav::win::kMsgServeFile, files_.filePath("missing.bin"), true);
  EXPECT_TRUE(missing.handled);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, "no file " + files_.filePath("missing.bin"));
  EXPECT_FALSE(transfers_->serving());

  // A transfer whose page never says it ended is served no longer than its
  // deadline.
  put("fw.bin", "the image");
  transfers_->setDeadline(200);
  ASSERT_TRUE(send(kav::win::kMsgServeFile, files_.filePath("fw.bin"), true).ok);
  EXPECT_TRUE(kav::testing::waitUntil([&] { return !transfers_->serving(); }));
}

TEST_F(PageTransfer, TheFirstTransferOfTheRealPageSucceeds) {
  kav::sim::testing::SimProcess sim(kav::sim::testing::SimOptions{
      .devices = 1,
      .scenario = "[*]\nxml.wan/rg/inf[id=1]/static/netmask = 255.0.0.0\n",
      .extraArgs = {"--ftp-port", std::to_string(port_)}});
  kav::pages::testing::WindowFixture w(sim, 0);
  w.Show();
  auto* page = w.Open<CConfigFilePage>(kConfigFilePageId);
  ASSERT_TRUE(page);
  CShellUiRecorder ui;
  const QString target = files_.filePath("first.dcf");
  ui.QueuePath(target);
  page->OnDownload();
  ASSERT_TRUE(kav::testing::waitUntil(
      [&] {
        for (const auto& call : ui.Calls())
          if (call.kind == CShellUiRecorder::Kind::Message) return true;
        return false;
      },
      std::chrono::seconds(20)));
  EXPECT_EQ(ui.Calls().back().text, "Download Configuration file success!");
  EXPECT_TRUE(kav::host::isDeviceConfigFile(target));
  EXPECT_FALSE(transfers_->serving());
}

}  // namespace
