// The TFTP server against clients we did not write (tftp-hpa's tftp and
// curl), and against a small raw-UDP client of this file that loses,
// repeats and abandons packets and sends what no client should.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "QxTFTPServer.h"
#include "platform/testing/qt_wait.h"

namespace {

using Bytes = std::string;
using kav::testing::waitUntil;

Bytes randomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n, '\0');
  for (auto& c : b) c = static_cast<char>(rng());
  return b;
}

void writeFile(const QString& path, const Bytes& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(content.data(), static_cast<qint64>(content.size())),
            static_cast<qint64>(content.size()));
}

std::optional<Bytes> readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return f.readAll().toStdString();
}

// Every entry of a folder, hidden ones (temporary files) included.
QStringList entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::Name);
}

int openDescriptors() { return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files).size()); }

// Runs a client to its end; its exit status.
int run(const QString& program, const QStringList& args, QString* output = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(300000)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// ---- raw packets, written out by hand rather than with the server's code ----

Bytes u16(unsigned v) { return Bytes{static_cast<char>(v >> 8), static_cast<char>(v & 0xff)}; }

Bytes request(unsigned opcode, const Bytes& name, const Bytes& mode,
              const std::vector<std::pair<Bytes, Bytes>>& options = {}) {
  Bytes b = u16(opcode) + name + '\0' + mode + '\0';
  for (const auto& [k, v] : options) b += k + '\0' + v + '\0';
  return b;
}
Bytes dataPacket(unsigned block, const Bytes& payload) { return u16(3) + u16(block) + payload; }

struct Packet {
  Bytes bytes;
  uint16_t fromPort = 0;
  unsigned opcode() const { return bytes.size() < 2 ? 0 : uint8_t(bytes[0]) << 8 | uint8_t(bytes[1]); }
  unsigned number() const { return bytes.size() < 4 ? 0 : uint8_t(bytes[2]) << 8 | uint8_t(bytes[3]); }
};

// A client socket on 127.0.0.1 that sends what it is told.
class RawClient {
 public:
  RawClient() {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in self = address(0);
    bind(fd_, reinterpret_cast<sockaddr*>(&self), sizeof self);
  }
  ~RawClient() { close(fd_); }

  void send(uint16_t port, const Bytes& b) {
    sockaddr_in to = address(port);
    sendto(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // The next datagram within timeoutMs.
  std::optional<Packet> receive(int timeoutMs = 5000) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    char buf[70000];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return std::nullopt;
    return Packet{Bytes(buf, static_cast<size_t>(n)), ntohs(from.sin_port)};
  }

 private:
  static sockaddr_in address(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
  }
  int fd_ = -1;
};

class TftpServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kav::testing::ensureApp(); }

  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path() + "/root";
    server_.SetTimeout(500, 3);
    server_.SetTransferringMsgCallback([this](QxTFTPMsg* msg, bool& abort) {
      messages_.push_back(*msg);
      if (msg->kind == QxTFTPMsg::Started && msg->fileName.startsWith("refused-by-caller")) abort = true;
    });
    // Port 0: the system picks a free port; the server tells which.
    ASSERT_TRUE(server_.Run(root_, 0)) << server_.ErrorString().toStdString();
    ASSERT_GT(server_.Port(), 0);
    port_ = QString::number(server_.Port());
  }

  QString local(const QString& name) const { return dir_.path() + "/" + name; }
  QString served(const QString& name) const { return root_ + "/" + name; }
  bool messageFor(const QString& name, QxTFTPMsg::Kind kind) {
    for (const auto& m : messages_)
      if (m.fileName == name && m.kind == kind) return true;
    return false;
  }
  // Sends a request and returns the server's first answer.
  std::optional<Packet> ask(RawClient& client, const Bytes& packet) {
    client.send(static_cast<uint16_t>(server_.Port()), packet);
    return client.receive();
  }

  QTemporaryDir dir_;
  QString root_;
  QString port_;
  QxTFTPServer server_;
  std::vector<QxTFTPMsg> messages_;
};

// ---- uploads by other clients, compared byte for byte ----

struct Client {
  const char* name;
  QStringList (*args)(const QString& port, const QString& file, const QString& remote);
};

const Client kClients[] = {
    {"tftp-hpa (no options)",
     [](const QString& port, const QString& file, const QString& remote) {
       return QStringList{"-m", "binary", "127.0.0.1", port, "-c", "put", file, remote};
     }},
    {"curl (tsize, blksize 512, timeout)",
     [](const QString& port, const QString& file, const QString& remote) {
       return QStringList{"-sS", "-T", file, "tftp://127.0.0.1:" + port + "/" + remote};
     }},
    {"curl --tftp-blksize 8192",
     [](const QString& port, const QString& file, const QString& remote) {
       return QStringList{"-sS", "--tftp-blksize", "8192", "-T", file,
                          "tftp://127.0.0.1:" + port + "/" + remote};
     }},
    {"curl --tftp-blksize 1428",
     [](const QString& port, const QString& file, const QString& remote) {
       return QStringList{"-sS", "--tftp-blksize", "1428", "-T", file,
                          "tftp://127.0.0.1:" + port + "/" + remote};
     }},
    {"curl --tftp-no-options",
     [](const QString& port, const QString& file, const QString& remote) {
       return QStringList{"-sS", "--tftp-no-options", "-T", file,
                          "tftp://127.0.0.1:" + port + "/" + remote};
     }},
};

TEST_F(TftpServerTest, OtherClientsUploadFilesByteForByte) {
  // 0 to 513 bytes: around one block; 1 MB; 40 MB: block numbers wrap past
  // 65535 with 512-byte blocks.
  const size_t sizes[] = {0, 511, 512, 513, 1 << 20, 40 << 20};
  int n = 0;
  for (size_t size : sizes) {
    const Bytes content = randomBytes(size, static_cast<unsigned>(size));
    const QString file = local(QString("in-%1").arg(size));
    writeFile(file, content);
    for (const Client& client : kClients) {
      const bool curl = QString(client.name).startsWith("curl");
      // The largest file with the block sizes whose counters wrap or not, once each.
      if (size == (40u << 20) && (QString(client.name).contains("1428") || QString(client.name).contains("no-options")))
        continue;
      const QString remote = QString("up-%1.bin").arg(n++);
      QString out;
      const int status = run(curl ? "curl" : "tftp", client.args(port_, file, remote), &out);
      SCOPED_TRACE(std::string(client.name) + ", " + std::to_string(size) + " bytes: " + out.toStdString());
      EXPECT_EQ(status, 0);
      const auto got = readFile(served(remote));
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(got->size(), content.size());
      EXPECT_TRUE(*got == content);
      EXPECT_TRUE(waitUntil([&] { return messageFor(remote, QxTFTPMsg::Finished); }));
    }
    QFile::remove(file);
  }
  // Only finished files, no temporary ones.
  EXPECT_EQ(entries(root_).size(), n);
}

TEST_F(TftpServerTest, OneClientSendsSeveralFilesFromOnePortIntoAFolder) {
  // tftp-hpa sends every file of one command from the same port, the next
  // request while the server still waits for a repeat of the last block
  // (longer here than the client's patience).
  server_.SetTimeout(10000, 3);
  QDir().mkpath(served("sub"));
  const Bytes a = randomBytes(1500, 1), b = randomBytes(512, 2);
  writeFile(local("a"), a);
  writeFile(local("b"), b);
  QString out;
  run("tftp", {"-m", "binary", "127.0.0.1", port_, "-c", "put", local("a"), local("b"), "sub"}, &out);
  EXPECT_EQ(readFile(served("sub/a")), std::optional<Bytes>(a)) << out.toStdString();
  EXPECT_EQ(readFile(served("sub/b")), std::optional<Bytes>(b));
}

TEST_F(TftpServerTest, NetasciiUploadArrivesAsLocalText) {
  // tftp-hpa's default mode sends LF as CR LF and a bare CR as CR NUL; both
  // come back as they were, also across block boundaries.
  Bytes text;
  for (int i = 0; text.size() < 3000; ++i) text += "line " + std::to_string(i) + (i % 7 ? "\n" : "\r");
  text += "\r";
  writeFile(local("text.txt"), text);
  EXPECT_EQ(run("tftp", {"127.0.0.1", port_, "-c", "put", local("text.txt"), "text.txt"}), 0);
  EXPECT_EQ(readFile(served("text.txt")), std::optional<Bytes>(text));
}

TEST_F(TftpServerTest, SeveralTransfersRunAtOnce) {
  std::vector<std::unique_ptr<QProcess>> clients;
  std::vector<Bytes> contents;
  for (int i = 0; i < 6; ++i) {
    contents.push_back(randomBytes(1 << 20, 100 + i));
    writeFile(local(QString("many-%1").arg(i)), contents.back());
  }
  for (int i = 0; i < 6; ++i) {
    auto p = std::make_unique<QProcess>();
    const QString file = local(QString("many-%1").arg(i));
    if (i % 2)
      p->start("tftp", kClients[0].args(port_, file, QString("many-%1.bin").arg(i)));
    else
      p->start("curl", kClients[1].args(port_, file, QString("many-%1.bin").arg(i)));
    clients.push_back(std::move(p));
  }
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(clients[i]->waitForFinished(120000));
    EXPECT_EQ(clients[i]->exitCode(), 0) << clients[i]->readAllStandardError().toStdString();
    EXPECT_EQ(readFile(served(QString("many-%1.bin").arg(i))), std::optional<Bytes>(contents[i]));
  }
}

// ---- what the server refuses: an error packet and nothing written ----

TEST_F(TftpServerTest, RefusedRequestsGetErrorPacketsAndWriteNothing) {
  const QString outside = dir_.path() + "/outside";
  QDir().mkpath(outside);
  QDir().mkpath(served("sub"));
  writeFile(outside + "/target", "keep");
  ASSERT_TRUE(QFile::link(outside, served("out")));
  ASSERT_TRUE(QFile::link(outside + "/target", served("link")));
  const QStringList before = entries(root_);
  const Bytes absolute = (outside + "/abs").toStdString();
  const Bytes tooLarge = std::to_string(QxTFTPServer::kDefaultMaxFileSize + 1);
  struct Case {
    const char* what;
    Bytes packet;
    unsigned code;
  } cases[] = {
      {"parent folder", request(2, "../evil", "octet"), 2},
      {"parent inside a path", request(2, "sub/../../evil", "octet"), 2},
      {"absolute name", request(2, absolute, "octet"), 2},
      {"drive letter", request(2, "C:\\evil", "octet"), 2},
      {"backslash parent", request(2, "..\\evil", "octet"), 2},
      {"empty name", request(2, "", "octet"), 2},
      {"through a folder link", request(2, "out/evil", "octet"), 2},
      {"onto a file link", request(2, "link", "octet"), 2},
      {"onto a folder", request(2, "sub", "octet"), 2},
      {"into a missing folder", request(2, "nowhere/file", "octet"), 1},
      {"read request", request(1, "link", "octet"), 2},
      {"unknown mode", request(2, "file", "bogus"), 4},
      {"mail mode", request(2, "file", "mail"), 4},
      {"3-byte packet", Bytes("\0\2a", 3), 4},
      {"1-byte packet", Bytes("\0", 1), 4},
      {"unknown opcode", request(9, "file", "octet"), 4},
      {"name not terminated", Bytes("\0\2file", 6), 4},
      {"mode not terminated", Bytes("\0\2file\0octet", 12), 4},
      {"option without value", request(2, "file", "octet") + Bytes("blksize\0", 8), 4},
      {"block size below 8", request(2, "file", "octet", {{"blksize", "7"}}), 8},
      {"block size not a number", request(2, "file", "octet", {{"blksize", "big"}}), 8},
      {"announced size over the bound", request(2, "file", "octet", {{"tsize", tooLarge}}), 3},
      {"data without a transfer", dataPacket(1, "x"), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawClient client;
    const auto answer = ask(client, c.packet);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->opcode(), 5u);
    EXPECT_EQ(answer->number(), c.code);
    EXPECT_EQ(entries(root_), before);
  }
  // Inside a transfer: a malformed packet or a request ends it, a packet
  // from another port gets "Unknown transfer ID" and disturbs nothing.
  for (const Bytes& bad : {Bytes("\0\3\0", 3), request(2, "again", "octet"), Bytes("\0\x09xyz", 5)}) {
    RawClient client, stranger;
    auto ack = ask(client, request(2, "partial", "octet"));
    ASSERT_TRUE(ack && ack->opcode() == 4);
    client.send(ack->fromPort, dataPacket(1, Bytes(512, 'p')));
    ASSERT_TRUE(client.receive());
    stranger.send(ack->fromPort, dataPacket(2, "x"));
    auto other = stranger.receive();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->number(), 5u);
    client.send(ack->fromPort, bad);
    auto answer = client.receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->opcode(), 5u);
    EXPECT_EQ(answer->number(), 4u);
    EXPECT_TRUE(waitUntil([&] { return server_.ActiveTransfers() == 0; }));
    EXPECT_EQ(entries(root_), before);
  }
  EXPECT_EQ(entries(outside), QStringList{"target"});
  EXPECT_EQ(readFile(outside + "/target"), std::optional<Bytes>("keep"));
  EXPECT_FALSE(QFile::exists(outside + "/abs"));
}

TEST_F(TftpServerTest, OptionsAreNegotiatedAsAsked) {
  using Options = std::vector<std::pair<Bytes, Bytes>>;
  struct Case {
    const char* what;
    Options asked;
    Bytes answer;  // the whole first answer
  } cases[] = {
      {"no options: plain ACK 0", {}, u16(4) + u16(0)},
      {"all three, names in any case",
       {{"BlkSize", "1024"}, {"tsize", "5000"}, {"TIMEOUT", "3"}},
       u16(6) + Bytes("blksize\0" "1024\0tsize\0" "5000\0timeout\0" "3\0", 34)},
      {"block size above the largest: the largest", {{"blksize", "70000"}},
       u16(6) + Bytes("blksize\0" "65464\0", 14)},
      {"unknown option and bad timeout left out", {{"windowsize", "4"}, {"timeout", "0"}, {"tsize", "7"}},
       u16(6) + Bytes("tsize\0" "7\0", 8)},
      {"nothing acknowledged: plain ACK 0", {{"timeout", "256"}, {"colour", "blue"}}, u16(4) + u16(0)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawClient client;
    auto answer = ask(client, request(2, "opt-" + std::to_string(n++), "octet", c.asked));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->bytes, c.answer);
    client.send(answer->fromPort, dataPacket(1, "done"));
    auto ack = client.receive();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->bytes, u16(4) + u16(1));
  }
}

TEST_F(TftpServerTest, TooManyTransfersAtOnceAreRefusedAndCleanedUp) {
  std::vector<std::unique_ptr<RawClient>> clients;
  int accepted = 0;
  std::optional<Packet> refusal;
  for (int i = 0; i < 80 && !refusal; ++i) {
    clients.push_back(std::make_unique<RawClient>());
    auto answer = ask(*clients.back(), request(2, "many-" + std::to_string(i), "octet"));
    ASSERT_TRUE(answer);
    if (answer->opcode() == 4)
      ++accepted;
    else
      refusal = answer;
  }
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->number(), 0u);  // "Server busy"
  EXPECT_GE(accepted, 16);
  EXPECT_EQ(server_.ActiveTransfers(), accepted);
  server_.Stop();
  EXPECT_EQ(entries(root_), QStringList{});
}

TEST_F(TftpServerTest, OversizedFilesAreCutOffAndLeaveNothing) {
  server_.SetMaxFileSize(2000);
  // Announced by curl's tsize: refused before any data moves.
  writeFile(local("big"), randomBytes(5000, 7));
  EXPECT_NE(run("curl", kClients[1].args(port_, local("big"), "big.bin")), 0);
  // Not announced: refused at the block that crosses the bound (tftp-hpa
  // exits with 0 either way and prints the error).
  QString out;
  run("tftp", kClients[0].args(port_, local("big"), "big2.bin"), &out);
  EXPECT_TRUE(out.contains("Error code 3")) << out.toStdString();
  RawClient client;
  auto ack = ask(client, request(2, "big3.bin", "octet"));
  ASSERT_TRUE(ack && ack->opcode() == 4);
  std::optional<Packet> answer;
  for (unsigned block = 1; block <= 4; ++block) {
    client.send(ack->fromPort, dataPacket(block, Bytes(512, 'x')));
    answer = client.receive();
    ASSERT_TRUE(answer);
    if (answer->opcode() != 4) break;
  }
  EXPECT_EQ(answer->opcode(), 5u);
  EXPECT_EQ(answer->number(), 3u);
  EXPECT_TRUE(waitUntil([&] { return server_.ActiveTransfers() == 0; }));
  EXPECT_EQ(entries(root_), QStringList{});
}

// ---- lost, repeated and abandoned packets ----

TEST_F(TftpServerTest, LostAndRepeatedPacketsAreRecoveredWithoutAnAckStorm) {
  server_.SetTimeout(10000, 3);  // no retransmission by the server's timer here
  const Bytes content = randomBytes(20 * 512 + 100, 3);
  RawClient client;
  auto first = ask(client, request(2, "lossy.bin", "octet", {{"blksize", "512"}}));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->opcode(), 6u);  // OACK
  const uint16_t tid = first->fromPort;
  EXPECT_NE(tid, server_.Port());
  // The request again, as a client whose OACK was lost sends it: the same
  // answer from the same transfer, not a second transfer.
  auto again = ask(client, request(2, "lossy.bin", "octet", {{"blksize", "512"}}));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->bytes, first->bytes);
  EXPECT_EQ(again->fromPort, tid);

  const unsigned blocks = 21;
  for (unsigned block = 1; block <= blocks; ++block) {
    SCOPED_TRACE(block);
    const Bytes payload = content.substr((block - 1) * 512, 512);
    client.send(tid, dataPacket(block, payload));
    auto ack = client.receive();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->opcode(), 4u);
    EXPECT_EQ(ack->number(), block);
    bool answeredRepeat = false;
    if (block % 3 == 0) {
      // That ACK is taken as lost: the client sends the block again and gets
      // the ACK again.
      client.send(tid, dataPacket(block, payload));
      auto repeat = client.receive();
      ASSERT_TRUE(repeat);
      EXPECT_EQ(repeat->number(), block);
      answeredRepeat = true;
    }
    if (block % 4 == 0 && block < blocks) {
      // The network repeats packets and a late copy of an older block turns
      // up: one more ACK at most for the repeats, none for the old block, so
      // a client that sends on every ACK cannot start a storm.
      client.send(tid, dataPacket(block, payload));
      client.send(tid, dataPacket(block, payload));
      client.send(tid, dataPacket(block - 2, content.substr((block - 3) * 512, 512)));
      if (!answeredRepeat) {
        auto repeat = client.receive();
        ASSERT_TRUE(repeat);
        EXPECT_EQ(repeat->number(), block);
      }
      EXPECT_FALSE(client.receive(200).has_value());
    }
  }
  EXPECT_FALSE(client.receive(200).has_value());
  EXPECT_EQ(readFile(served("lossy.bin")), std::optional<Bytes>(content));
  // The last ACK lost: the repeated last block is acknowledged again.
  client.send(tid, dataPacket(blocks, content.substr((blocks - 1) * 512)));
  auto last = client.receive();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->number(), blocks);
}

TEST_F(TftpServerTest, ClientThatStopsMidTransferLeavesNoFileAndNoLeak) {
  server_.SetTimeout(50, 2);
  writeFile(served("cut.bin"), "previous");
  const int descriptors = openDescriptors();
  {
    RawClient client;
    auto ack = ask(client, request(2, "cut.bin", "octet"));
    ASSERT_TRUE(ack && ack->opcode() == 4);
    for (unsigned block = 1; block <= 3; ++block) {
      client.send(ack->fromPort, dataPacket(block, Bytes(512, 'y')));
      ASSERT_TRUE(client.receive());
    }
    // The client vanishes; the server resends its ACK twice, then gives up.
  }
  EXPECT_TRUE(waitUntil([&] { return messageFor("cut.bin", QxTFTPMsg::Failed); }));
  EXPECT_TRUE(messageFor("cut.bin", QxTFTPMsg::Started));
  EXPECT_EQ(server_.ActiveTransfers(), 0);
  EXPECT_EQ(entries(root_), QStringList{"cut.bin"});
  EXPECT_EQ(readFile(served("cut.bin")), std::optional<Bytes>("previous"));
  EXPECT_EQ(openDescriptors(), descriptors);

  // Cut short by the caller's abort and by Stop: the same.
  RawClient refused;
  auto answer = ask(refused, request(2, "refused-by-caller.bin", "octet"));
  ASSERT_TRUE(answer && answer->opcode() == 4);
  EXPECT_TRUE(waitUntil([&] { return messageFor("refused-by-caller.bin", QxTFTPMsg::Failed); }));
  answer = refused.receive();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->opcode(), 5u);
  RawClient client;
  auto ack = ask(client, request(2, "stopped.bin", "octet"));
  ASSERT_TRUE(ack);
  client.send(ack->fromPort, dataPacket(1, Bytes(512, 'z')));
  ASSERT_TRUE(client.receive());
  server_.Stop();
  EXPECT_FALSE(server_.IsRunning());
  EXPECT_EQ(entries(root_), QStringList{"cut.bin"});
}

TEST_F(TftpServerTest, PortInUseIsReportedNotSilent) {
  // The port of the running server is taken: a second server says so.
  QxTFTPServer second;
  EXPECT_FALSE(second.Run(dir_.path() + "/second", server_.Port()));
  EXPECT_FALSE(second.IsRunning());
  EXPECT_TRUE(second.ErrorString().contains(port_)) << second.ErrorString().toStdString();
  // And it serves once given a free port.
  EXPECT_TRUE(second.Run(dir_.path() + "/second", 0));
  EXPECT_TRUE(second.ErrorString().isEmpty());
}

}  // namespace
