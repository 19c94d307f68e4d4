// The host's FTP server as a device (curl) meets it: the rights of each kind
// of job, what names reach, no overwrite, uploads that take their name only
// when complete and are confirmed only once they hold it, several worker
// processes serving a crowd and ending with the server, the addresses it
// listens on, a clear error for a port in use, and hand-edited settings
// refused by every job that would use them.
#include "host/ftp_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "host/host_settings.h"
#include "host/host_window.h"
#include "host/page_transfer.h"
#include "host/testing/host_with_ftp.h"
#include "platform/win/messages.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::host::FtpServer;
using kav::sim::testing::runCommand;

// A local file of `size` bytes to upload.
bool WriteBytes(const QString& path, int size) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(QByteArray(size, 'x')) == size;
}

struct Served {
  QTemporaryDir dir;
  FtpServer server;
  std::string base;  // ftp://device:PASSWORD@127.0.0.1:PORT/

  explicit Served(FtpServer::Rights rights, QStringList addresses = {"127.0.0.1"}, QString only = {},
                  int workers = 1) {
    kav::testing::ensureApp();
    put("image.bin", "the image");
    FtpServer::Settings s;
    s.only = only;
    s.workers = workers;
    s.home = dir.path();
    s.user = "device";
    s.password = FtpServer::runPassword();
    s.addresses = addresses;
    s.port = kav::host::testing::freeTcpPort();
    s.rights = rights;
    QString error;
    EXPECT_TRUE(server.start(s, &error)) << error.toStdString();
    base = "ftp://device:" + s.password.toStdString() + "@127.0.0.1:" + std::to_string(server.port()) + "/";
  }
  void put(const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray read(const QString& name) const {
    QFile f(dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
  }
  QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
  // curl's exit status: 0 for success.
  int curl(std::vector<std::string> args) const {
    args.insert(args.begin(), {"curl", "-sS", "--max-time", "20"});
    return runCommand(args).status;
  }
};

TEST(FtpServer, EachJobGetsOnlyTheRightsItNeeds) {
  QTemporaryDir local;
  const std::string upload = local.filePath("upload.dcf").toStdString();
  {
    QFile f(QString::fromStdString(upload));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("new backup");
  }
  struct Case {
    const char* name;
    FtpServer::Rights rights;
    bool fetch, store;
  } cases[] = {{"fetch", FtpServer::Rights::Fetch, true, false},
               {"store", FtpServer::Rights::Store, false, true},
               {"both", FtpServer::Rights::Both, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Served s(c.rights);
    EXPECT_EQ(s.curl({"-o", local.filePath("got").toStdString(), s.base + "image.bin"}) == 0, c.fetch);
    EXPECT_EQ(s.curl({"-T", upload, s.base + "backup.dcf"}) == 0, c.store);
    EXPECT_EQ(s.read("backup.dcf"), c.store ? QByteArray("new backup") : QByteArray("(none)"));
    // Nobody replaces, appends to, deletes, renames or lists a file.
    EXPECT_NE(s.curl({"-T", upload, s.base + "image.bin"}), 0);
    EXPECT_NE(s.curl({"-T", upload, "--append", s.base + "image.bin"}), 0);
    EXPECT_NE(s.curl({"-Q", "DELE image.bin", s.base}), 0);
    EXPECT_NE(s.curl({"-Q", "RNFR image.bin", "-Q", "RNTO moved.bin", s.base}), 0);
    EXPECT_NE(s.curl({"--list-only", s.base}), 0);
    EXPECT_EQ(s.read("image.bin"), "the image");
    // A wrong password gets nothing.
    const std::string wrong = "ftp://device:wrong@127.0.0.1:" + std::to_string(s.server.port()) + "/image.bin";
    EXPECT_NE(s.curl({"-o", local.filePath("got2").toStdString(), wrong}), 0);
  }
}

TEST(FtpServer, OnlyFilesOfTheFolderItselfAndTheJobsOneNameAreReachable) {
  QTemporaryDir local;
  const std::string upload = local.filePath("upload").toStdString();
  {
    QFile f(QString::fromStdString(upload));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bytes");
  }
  struct Case {
    const char* only;  // the job's one name, or none
    const char* name;
    bool fetch, store;
  } cases[] = {
      {"", "image.bin", true, false},
      {"", "new.dcf", false, true},
      {"", "sub/inner.bin", false, false},  // a subfolder is not served
      {"", "sub/new.dcf", false, false},
      {"", ".upload-0123456789abcdef.part", false, false},  // the server's own names
      {"", ".claim-0123", false, false},
      {"image.bin", "image.bin", true, false},
      {"image.bin", "other.bin", false, false},  // it exists, and is not the job's
      {"image.bin", "new.dcf", false, false},
      {"new.dcf", "new.dcf", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.only) + " / " + c.name);
    Served s(FtpServer::Rights::Both, {"127.0.0.1"}, c.only);
    s.put("other.bin", "another file");
    ASSERT_TRUE(QDir(s.dir.path()).mkpath("sub"));
    s.put("sub/inner.bin", "in a subfolder");
    EXPECT_EQ(s.curl({"-o", local.filePath("got").toStdString(), s.base + c.name}) == 0, c.fetch);
    EXPECT_EQ(s.curl({"-T", upload, s.base + c.name}) == 0, c.store);
    EXPECT_EQ(s.read("sub/inner.bin"), "in a subfolder");
    EXPECT_EQ(s.read("other.bin"), "another file");
  }
}

TEST(FtpServer, WorkerProcessesServeACrowdAndEndWithTheServer) {
  Served s(FtpServer::Rights::Both, {"127.0.0.1"}, {}, 3);
  QTemporaryDir local;
  // Forty devices fetch at once, and eight race to store the same name:
  // exactly one upload takes it, whole, whichever process served it.
  const std::string script = "cd " + local.path().toStdString() +
                             " && for i in $(seq 40); do (curl -sS --max-time 30 -o got$i " + s.base +
                             "image.bin; echo $? > fetch$i) & done;"
                             " for i in $(seq 8); do yes $i | head -c 200000 > up$i;"
                             " (curl -sS --max-time 30 -T up$i " + s.base +
                             "race.dcf 2>/dev/null; echo $? > store$i) & done;"
                             " wait; cat fetch* | sort | uniq -c; cat store* | sort | uniq -c";
  auto r = runCommand({"sh", "-c", script}, std::chrono::seconds(90));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("     40 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("      1 0\n"), std::string::npos) << r.out;
  const QByteArray raced = s.read("race.dcf");
  bool whole = false;
  for (int i = 1; i <= 8; ++i) {
    QFile f(local.filePath(QStringLiteral("up%1").arg(i)));
    whole = whole || (f.open(QIODevice::ReadOnly) && f.readAll() == raced);
  }
  EXPECT_TRUE(whole) << "one upload, whole, not a mix";
  EXPECT_EQ(s.files(), (QStringList{"image.bin", "race.dcf"})) << "nothing of the server's own is left";
  // Stopped, no process of it keeps the port.
  const int port = s.server.port();
  s.server.stop();
  EXPECT_EQ(runCommand({"curl", "-sS", "--max-time", "5", "ftp://127.0.0.1:" + std::to_string(port) + "/"}).status, 7);
}

TEST(FtpServer, AnUploadCutShortLeavesNoFileBehind) {
  Served s(FtpServer::Rights::Store);
  QTemporaryDir local;
  const QString big = local.filePath("big.dcf");
  ASSERT_TRUE(WriteBytes(big, 5 << 20));
  // curl is killed mid-upload, as a device that dies.
  auto cut = runCommand({"curl", "-sS", "--limit-rate", "500k", "-T", big.toStdString(), s.base + "backup.dcf"},
                        std::chrono::milliseconds(1500));
  EXPECT_NE(cut.status, 0);
  EXPECT_TRUE(kav::testing::waitUntil([&] { return s.files() == QStringList{"image.bin"}; }))
      << s.files().join(",").toStdString();
  // The name is still free for the complete upload.
  EXPECT_EQ(s.curl({"-T", big.toStdString(), s.base + "backup.dcf"}), 0);
  EXPECT_EQ(s.read("backup.dcf").size(), 5 << 20);
  EXPECT_EQ(s.files(), (QStringList{"backup.dcf", "image.bin"}));
}

// An upload is confirmed only once it holds its name: when the name was
// taken meanwhile (by hand, outside the server), the client hears that the
// upload failed, and the file found under the name is the one put there.
TEST(FtpServer, AnUploadThatCannotTakeItsNameIsNotConfirmed) {
  Served s(FtpServer::Rights::Store);
  QTemporaryDir local;
  const QString big = local.filePath("big.dcf");
  ASSERT_TRUE(WriteBytes(big, 1 << 20));
  const std::string folder = s.dir.path().toStdString();
  // The name is taken once the upload runs (its temporary file exists).
  const std::string script = "curl -sS --max-time 30 --limit-rate 400k -T " + big.toStdString() + " " + s.base +
                             "backup.dcf & until ls -A '" + folder + "' | grep -q '^\\.upload-'; do sleep 0.02; done;"
                             " echo by-hand > '" + folder + "/backup.dcf'; wait $!; echo status $?";
  auto r = runCommand({"sh", "-c", script}, std::chrono::seconds(60));
  ASSERT_NE(r.out.find("status "), std::string::npos) << r.out << r.err;
  EXPECT_EQ(r.out.find("status 0"), std::string::npos) << "the upload was confirmed\n" << r.out << r.err;
  EXPECT_EQ(s.read("backup.dcf"), QByteArray("by-hand\n"));
  EXPECT_TRUE(kav::testing::waitUntil([&] { return s.files() == QStringList{"backup.dcf", "image.bin"}; }))
      << s.files().join(",").toStdString();
}

TEST(FtpServer, ListensOnlyOnTheAddressesDevicesAreTold) {
  Served s(FtpServer::Rights::Fetch, {"127.0.0.1"});
  QTemporaryDir local;
  const std::string port = std::to_string(s.server.port());
  const std::string password = FtpServer::runPassword().toStdString();
  EXPECT_EQ(s.curl({"-o", local.filePath("a").toStdString(), s.base + "image.bin"}), 0);
  EXPECT_NE(s.curl({"-o", local.filePath("b").toStdString(),
                    "ftp://device:" + password + "@127.0.0.2:" + port + "/image.bin"}),
            0);
}

TEST(FtpServer, APortInUseIsAClearError) {
  Served first(FtpServer::Rights::Fetch);
  FtpServer second;
  FtpServer::Settings s = first.server.settings();
  s.port = first.server.port();
  QString error;
  EXPECT_FALSE(second.start(s, &error));
  EXPECT_TRUE(error.contains("port " + QString::number(s.port))) << error.toStdString();
  EXPECT_FALSE(error.contains("Traceback")) << error.toStdString();
}

TEST(FtpServer, HandEditedMethodAndPortAreRefusedWhenAJobUsesThem) {
  kav::testing::ensureApp();
  QTemporaryDir home, files;
  const QByteArray keep = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  {
    QFile image(files.filePath("fw.bin"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    QFile tpl(files.filePath("a.tpl"));
    ASSERT_TRUE(tpl.open(QIODevice::WriteOnly));
    tpl.write("[2.4GHz_WirelessSettings]\r\nSSID=x\r\n");
  }
  const std::string file = kav::host::AdvanceSystem::path().toStdString();
  struct Case {
    int method, port;
    std::string error;
  } cases[] = {
      {7, 2121, "FtpMethod is \"7\" in " + file + ": it must be 0 (this computer's FTP server) or 1 (a remote one)"},
      {0, 999999, "FtpPort is \"999999\" in " + file + ": it must be a port from 1 to 65535"},
  };
  const std::string dir = files.path().toStdString();
  for (const Case& c : cases) {
    kav::host::AdvanceSystem a;
    a.ftpMethod = c.method;
    a.ftpPort = c.port;
    a.ftpUserName = "device";
    QString error;
    ASSERT_TRUE(a.save(&error)) << error.toStdString();
    for (const std::vector<std::string>& job :
         {std::vector<std::string>{"backup", "127.0.0.2", "--to", dir + "/backups"},
          {"upgrade", "127.0.0.2", "--image", dir + "/fw.bin"},
          {"batch-upgrade", "127.0.0.2", "--image", dir + "/fw.bin"},
          {"apply-template", "127.0.0.2", "--template", dir + "/a.tpl"}}) {
      SCOPED_TRACE(job[0] + " with " + std::to_string(c.method) + "/" + std::to_string(c.port));
      std::vector<std::string> argv = {"env", "XDG_CONFIG_HOME=" + home.path().toStdString(), KAV_BIN_DIR "/orvane",
                                       "--timeout", "300"};
      argv.insert(argv.end(), job.begin(), job.end());
      const auto r = runCommand(argv);
      EXPECT_EQ(r.status, 2) << r.out << r.err;
      EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    // A page's transfer says the same on the page.
    std::unique_ptr<kav::host::HostMessageWindow> host(kav::host::createHostWindows());
    kav::host::PageTransfers transfers(*host);
    kav::win::FileTransferEvent ev(kav::win::kMsgServeFile);
    ev.path = files.filePath("fw.bin");
    ev.server = "127.0.0.1";
    QCoreApplication::sendEvent(host.get(), &ev);
    EXPECT_FALSE(ev.ok);
    EXPECT_TRUE(ev.error.startsWith(QString::fromStdString(c.error))) << ev.error.toStdString();
  }
  qputenv("XDG_CONFIG_HOME", keep);
}

TEST(FtpServer, ThePasswordIsFreshRandomAndKeptForTheRun) {
  const QString p = FtpServer::runPassword();
  EXPECT_EQ(p, FtpServer::runPassword());
  EXPECT_GE(p.size(), 24);
  for (QChar c : p) EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << p.toStdString();
}

}  // namespace
