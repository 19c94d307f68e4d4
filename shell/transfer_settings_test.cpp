// The host's file-transfer settings as the module reads them, the home
// folder exchange with the host window, and the preparation of transfers.
#include "shell/transfer_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <utility>

#include "platform/localaddr/local_address.h"
#include "platform/testing/qt_wait.h"
#include "platform/win/messages.h"
#include "shell/shell_ui_recorder.h"

namespace {

using namespace kav::shell;

// The host side: answers 1231 with its folder, takes the folder on 1232.
class FakeHost : public QWidget {
 public:
  // The folder written into the settings each time the module asks for it.
  QString folder = "/srv/ftp";
  // The homedir value found in the settings when the module announces a folder, so a test sees
  // what was written before the message went out.
  QString movedTo;
  int asked = 0;

 protected:
  // Recognises the two messages by event type. Anything else, including a request to serve a file,
  // goes to QWidget::event, so the module sees that request as unhandled and falls back to the
  // home folder exchange.
  bool event(QEvent* e) override {
    if (e->type() == kav::win::messageType(kav::win::kMsgGetHomeFolder)) {
      ++asked;
      QSettings s("Vorna", "Orvane");
      s.setValue("AdvanceSystem/homedir", folder);
      return true;
    }
    if (e->type() == kav::win::messageType(kav::win::kMsgSetHomeFolder)) {
      movedTo = QSettings("Vorna", "Orvane").value("AdvanceSystem/homedir").toString();
      return true;
    }
    return QWidget::event(e);
  }
};

class TransferSettings : public ::testing::Test {
 protected:
  // Points the XDG config folder and the user-scope native settings path at a fresh temporary
  // folder, so each test starts with no settings. The host-server flag lives in the module for the
  // whole process, however, so the tests that change FtpMethod set it back to 0 before they end.
  void SetUp() override {
    kav::testing::ensureApp();
    ASSERT_TRUE(dir_.isValid());
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
  }
  // Drops the fake network source so one test's fake does not reach the next.
  void TearDown() override { kav::localaddr::setNetworkSource(nullptr); }

  void write(const QString& key, const QVariant& v) {
    QSettings s("Vorna", "Orvane");
    s.setValue("AdvanceSystem/" + key, v);
  }

  // The host's two windows: "Orvane2" and its parent, which takes messages.
  std::unique_ptr<FakeHost> host() {
    // The titled window is a child of the host, so both are deleted when the returned pointer is
    // released.
    auto h = std::make_unique<FakeHost>();
    auto* main = new QWidget(h.get(), Qt::Window);
    main->setWindowTitle("Orvane2");
    return h;
  }

  QTemporaryDir dir_;
  CShellUiRecorder ui_;
};

TEST_F(TransferSettings, AccountAndMethodComeFromTheHostsSettings) {
  std::string user = "keep", password = "keep";
  // With no keys in the group, ReadFtpAccount returns before touching either string.
  EXPECT_FALSE(ReadFtpAccount(user, password)) << "no settings written yet";
  EXPECT_EQ(user, "keep");
  ReadFtpMethod();
  // True here only because the flag starts true and the tests that change it leave it true.
  EXPECT_TRUE(IsHostFtpServer()) << "a missing value leaves the flag as it was";

  write("FtpUserName", "ftpuser");
  write("FtpPasswordTmp", "secret");
  // A second password key that must not be read: the account's password comes from FtpPasswordTmp.
  write("FtpPassword", "other");
  write("FtpMethod", 1);
  write("RemoteFtpIpAddress", "10.9.8.7");
  ASSERT_TRUE(ReadFtpAccount(user, password));
  EXPECT_EQ(user, "ftpuser");
  EXPECT_EQ(password, "secret");
  ReadFtpMethod();
  EXPECT_FALSE(IsHostFtpServer());
  EXPECT_EQ(ReadRemoteFtpAddress(), "10.9.8.7");
  write("FtpMethod", 0);
  ReadFtpMethod();
  EXPECT_TRUE(IsHostFtpServer());
}

TEST_F(TransferSettings, HomeFolderIsExchangedWithTheHostWindow) {
  // Without a host window neither call reaches the settings: nothing is read and nothing is
  // written.
  EXPECT_EQ(GetHostHomeFolder(), "") << "no host window";
  SetHostHomeFolder("/nowhere");
  EXPECT_FALSE(QSettings("Vorna", "Orvane").contains("AdvanceSystem/homedir"));
  auto h = host();
  // The request makes the host write its folder first, and the module then reads it back from the
  // settings.
  EXPECT_EQ(GetHostHomeFolder(), "/srv/ftp");
  EXPECT_EQ(h->asked, 1);
  SetHostHomeFolder("/data/images");
  EXPECT_EQ(h->movedTo, "/data/images");
}

// A backslash is not a separator, a trailing slash leaves an empty name, and an empty path stays
// empty.
TEST(TransferFileName, IsWhatFollowsTheLastSeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/op/ftp/image.bin", "image.bin"}, {"image.bin", "image.bin"}, {"", ""},
      {"/srv/dir/", ""}, {"a/b\\c.dcf", "b\\c.dcf"}, {"/x", "x"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(AfterLastSeparator(path), name) << path;
}

TEST_F(TransferSettings, FileKindsDecideWhatATransferMayCarry) {
  // FtpMethod 0 selects the host's own server, where the extension checks apply. Because a server
  // is given, no local address is picked.
  write("FtpMethod", 0);
  ReadFtpMethod();
  auto h = host();
  struct Case {
    int kind;
    const char* path;
    bool ok;
    const char* pathAfter;
  };
  // Extensions are searched for anywhere in the name, so image.bin.old passes as firmware. The
  // kinds read from the device append their extension when it is missing, and kLanguagePack takes
  // any name.
  const Case cases[] = {
      {kFirmwareImage, "/fw/image.bin.old", true, "/fw/image.bin.old"},
      {kFirmwareImage, "/fw/fw.tfp", true, "/fw/fw.tfp"},
      {kFirmwareImage, "/fw/readme.txt", false, "/fw/readme.txt"},
      {kSslKey, "/ssl/key.pem", true, "/ssl/key.pem"},
      {kConfigToDevice, "/cfg/a.DCF", true, "/cfg/a.DCF"},
      {kConfigToDevice, "/cfg/a.xml", false, "/cfg/a.xml"},
      {kConfigFromDevice, "/cfg/backup", true, "/cfg/backup.dcf"},
      {kConfigFromDevice, "/cfg/backup.DCF", true, "/cfg/backup.DCF"},
      {kAclFromDevice, "/acl/list", true, "/acl/list.acl"},
      {kAclToDevice, "/acl/list.txt", false, "/acl/list.txt"},
      {kLanguagePack, "/lang/pack.anything", true, "/lang/pack.anything"},
  };
  for (const Case& c : cases) {
    ui_.ClearCalls();
    std::string path = c.path, user, password, server = "10.0.0.1";
    EXPECT_EQ(PrepareFileTransfer(path, user, password, server, c.kind), c.ok) << c.path;
    EXPECT_EQ(path, c.pathAfter);
    if (!c.ok) {
      ASSERT_EQ(ui_.Calls().size(), 1u) << c.path;
      EXPECT_EQ(ui_.Calls()[0].text, "File format error! Please try again!");
      EXPECT_EQ(ui_.Calls()[0].icon, QMessageBox::NoIcon);
    }
  }
  std::string path = "/fw/fw.tfp", user, password, server = "10.0.0.1";
  ASSERT_TRUE(PrepareFileTransfer(path, user, password, server, kFirmwareImage));
  // FakeHost leaves the request to serve unhandled, so the module points the host at the file's
  // folder instead.
  EXPECT_EQ(h->movedTo, "/fw") << "the host serves the file's folder";

  path.clear();
  ui_.ClearCalls();
  // An empty path is refused before any other check, with its own message.
  EXPECT_FALSE(PrepareFileTransfer(path, user, password, server, kFirmwareImage));
  ASSERT_EQ(ui_.Calls().size(), 1u);
  EXPECT_EQ(ui_.Calls()[0].text, "Empty file is not accept!");
}

TEST_F(TransferSettings, ARemoteServerAt0000TakesTheLocalAddressForTheDevice) {
  // One interface in the device's subnet and no adapters: the test expects the address picked for
  // the device remembered below to be this interface's.
  struct OneInterface : kav::localaddr::NetworkSource {
    std::optional<std::vector<kav::localaddr::InterfaceEntry>> interfaces() override {
      kav::localaddr::InterfaceEntry e;
      e.address = "192.168.5.9";
      e.netmask = "255.255.255.0";
      return std::vector{e};
    }
    std::vector<kav::localaddr::AdapterEntry> ethernetAdapters() override { return {}; }
  };
  kav::localaddr::setNetworkSource(std::make_unique<OneInterface>());
  kav::localaddr::RememberCurrentDevice("192.168.5.50", "255.255.255.0");
  // With a remote server there is no extension check and no serving. An all-zero remote address is
  // replaced by a local one, and any other address is used as read.
  write("FtpMethod", 1);
  write("RemoteFtpIpAddress", "0.0.0.0");
  ReadFtpMethod();
  std::string path = "/x/fw.bin", user, password, server;
  ASSERT_TRUE(PrepareFileTransfer(path, user, password, server, kFirmwareImage));
  EXPECT_EQ(server, "192.168.5.9");
  write("RemoteFtpIpAddress", "10.1.1.1");
  server.clear();
  ASSERT_TRUE(PrepareFileTransfer(path, user, password, server, kFirmwareImage));
  EXPECT_EQ(server, "10.1.1.1");
  write("FtpMethod", 0);
  ReadFtpMethod();
}

// A host that serves page transfers: it writes its run's password when it
// starts serving, and answers with what it was asked and whether it could.
class ServingHost : public QWidget {
 public:
  QStringList asked;  // "serve PATH to|from SERVER", "ended ok|failed"
  bool refuse = false;
  // Whether a file the device reported stored is there when the transfer ends.
  bool fileArrived = true;

 protected:
  // On success it writes a new FtpPasswordTmp, as a host starting its server would;
  // PrepareFileTransfer reads the account only after this point.
  bool event(QEvent* e) override {
    if (e->type() == kav::win::messageType(kav::win::kMsgServeFile)) {
      auto* t = static_cast<kav::win::FileTransferEvent*>(e);
      asked << "serve " + t->path + (t->toDevice ? " to " : " from ") + t->server;
      t->handled = true;
      t->ok = !refuse;
      if (refuse) t->error = "cannot listen on 10.0.0.1 port 2121: Address already in use";
      else QSettings("Vorna", "Orvane").setValue("AdvanceSystem/FtpPasswordTmp", "this run's");
      return true;
    }
    if (e->type() == kav::win::messageType(kav::win::kMsgFileTransferEnded)) {
      auto* t = static_cast<kav::win::FileTransferEvent*>(e);
      asked << (t->succeeded ? "ended ok" : "ended failed");
      t->handled = true;
      // An end is refused only when the device reported success and the file did not arrive.
      t->ok = !t->succeeded || fileArrived;
      if (!t->ok) t->error = "the device reported the file stored, but no file arrived";
      return true;
    }
    return QWidget::event(e);
  }
};

TEST_F(TransferSettings, AHostThatServesPageTransfersIsToldTheFileItsDirectionAndTheirEnd) {
  write("FtpMethod", 0);
  write("FtpUserName", "ftpuser");
  write("FtpPasswordTmp", "an earlier run's");
  ReadFtpMethod();
  ServingHost h;
  auto* main = new QWidget(&h, Qt::Window);
  main->setWindowTitle("Orvane2");
  std::string why = "untouched";
  // Nothing was served yet, so EndFileTransfer returns at once and leaves the reason as it was.
  EXPECT_TRUE(EndFileTransfer(true, &why)) << "nothing served yet";

  std::string path = "/cfg/backup", user, password, server = "10.0.0.1";
  // The name lacks .dcf, so the extension is appended before the host is asked to serve, in the
  // from-device direction.
  ASSERT_TRUE(PrepareFileTransfer(path, user, password, server, kConfigFromDevice));
  EXPECT_EQ(password, "this run's") << "the account is read once the host serves";
  h.fileArrived = false;
  EXPECT_FALSE(EndFileTransfer(true, &why));
  EXPECT_EQ(why, "the device reported the file stored, but no file arrived");
  // The first end cleared the serving state before telling the host, so this end sends nothing and
  // the host records a single end.
  EXPECT_TRUE(EndFileTransfer(true, &why)) << "one end per transfer";

  path = "/fw/fw.bin";
  ASSERT_TRUE(PrepareFileTransfer(path, user, password, server, kFirmwareImage));
  // A failure reported by the device is accepted by the host, so the end returns true.
  EXPECT_TRUE(EndFileTransfer(false, &why));
  EXPECT_EQ(h.asked, (QStringList{"serve /cfg/backup.dcf from 10.0.0.1", "ended ok", "serve /fw/fw.bin to 10.0.0.1",
                                  "ended failed"}));
  // Every request was handled, so the home folder fallback never ran.
  EXPECT_FALSE(QSettings("Vorna", "Orvane").contains("AdvanceSystem/homedir")) << "no folder is exchanged";

  // A host that cannot serve stops the transfer with its reason.
  h.refuse = true;
  ui_.ClearCalls();
  // The host's reason follows the module's own text, and the transfer is not marked as served.
  EXPECT_FALSE(PrepareFileTransfer(path, user, password, server, kFirmwareImage));
  ASSERT_EQ(ui_.Calls().size(), 1u);
  EXPECT_EQ(ui_.Calls()[0].text,
            "The FTP server of this computer cannot serve the file: cannot listen on 10.0.0.1 port 2121: Address "
            "already in use");
  EXPECT_TRUE(EndFileTransfer(false, &why)) << "nothing was served";
  // The reason goes on its own line; an empty reason leaves the page's text alone.
  EXPECT_EQ(TransferFailureText("Write file fail!Please try again!", "cannot connect to FTP server"),
            "Write file fail!Please try again!\ncannot connect to FTP server");
  EXPECT_EQ(TransferFailureText("Write file fail!Please try again!", ""), "Write file fail!Please try again!");
}

}  // namespace
