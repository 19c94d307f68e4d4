// The TFTP server against clients we did not write (tftp-hpa's tftp and
// curl), and against a small raw-UDP client that loses, repeats and
// abandons packets.  What strangers and the device may and may not do to
// the server as the log page runs it is one table in
// pages/status/log_page_test.cpp.
#include <sys/resource.h>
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
#include "platform/qxtftp/packet.h"
#include "platform/qxtftp/receiver.h"
#include "platform/qxtftp/testing/raw_client.h"
#include "platform/testing/qt_wait.h"

namespace {

using namespace kav::testing::tftp;
using kav::testing::waitUntil;

constexpr quint64 kLarge = quint64{64} << 20;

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
int run(const QString& program, const QStringList& args, QString* output = nullptr,
        const QByteArray& input = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(300000)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// ---- the protocol pieces on their own ----

class MemorySink : public qxtftp::Sink {
 public:
  bool write(const uint8_t* p, size_t n, std::string&) override {
    data.append(reinterpret_cast<const char*>(p), n);
    return true;
  }
  bool commit(std::string&) override { return committed = true; }
  void discard() override {}
  Bytes data;
  bool committed = false;
};

TEST(TftpProtocol, BlockNumbersRollOverToZeroOrToOne) {
  // 65537 blocks of 8 bytes: past block 65535 a client goes on with 0 or
  // with 1; both are taken, to the byte (the bound allowing).
  for (unsigned restart : {0u, 1u}) {
    SCOPED_TRACE(restart);
    qxtftp::TransferParams params;
    params.blockSize = 8;
    MemorySink sink;
    qxtftp::Receiver rx(params, {500, 3}, kLarge, sink, 0);
    Bytes expected;
    qxtftp::Bytes reply;
    for (unsigned i = 1; i <= 65538; ++i) {
      const unsigned block = i <= 65535 ? i : (i - 65536 + restart) & 0xffff;
      const Bytes payload = i == 65538 ? Bytes("end") : Bytes(8, static_cast<char>(i));
      const Bytes packet = dataPacket(block, payload);
      rx.onPacket(reinterpret_cast<const uint8_t*>(packet.data()), packet.size(), i, reply);
      ASSERT_EQ(reply.size(), 4u) << i;
      ASSERT_EQ(reply[1], 4) << "not an ACK at " << i;
      ASSERT_EQ(reply[2] << 8 | reply[3], block) << i;
      expected += payload;
    }
    EXPECT_TRUE(rx.finished());
    EXPECT_TRUE(sink.committed);
    EXPECT_EQ(sink.data, expected);
  }
}

TEST(TftpProtocol, RequestsPaddedWithZeroBytesReadAsUnpadded) {
  const struct {
    const char* what;
    Bytes packet;
    bool ok;
    size_t options;
  } cases[] = {
      {"plain, padded", request(2, "LogFile.RD", "octet") + Bytes(20, '\0'), true, 0},
      {"options, padded", request(2, "f", "octet", {{"tsize", "7"}}) + Bytes(3, '\0'), true, 1},
      {"empty last value, padded", request(2, "f", "octet", {{"tsize", ""}}) + Bytes(4, '\0'), true, 1},
      {"one padding byte", request(2, "f", "netascii") + Bytes(1, '\0'), true, 0},
      {"option without its value", request(2, "f", "octet") + Bytes("blksize\0", 8), false, 0},
      {"name only", Bytes("\0\2f\0", 4), false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qxtftp::Request r;
    std::string why;
    const bool ok =
        qxtftp::parseRequest(reinterpret_cast<const uint8_t*>(c.packet.data()), c.packet.size(), r, why);
    ASSERT_EQ(ok, c.ok) << why;
    if (c.ok) {
      EXPECT_EQ(r.options.size(), c.options);
    }
  }
}

// ---- the server ----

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
      if (onMessage_) onMessage_(*msg);
    });
    // Port 0: the system picks a free port; the server tells which.
    ASSERT_TRUE(server_.Run(root_, 0, "127.0.0.1")) << server_.ErrorString().toStdString();
    ASSERT_GT(server_.Port(), 0);
    port_ = QString::number(server_.Port());
  }

  QString local(const QString& name) const { return dir_.path() + "/" + name; }
  // Expects name from this computer; the request's id.
  quint64 expect(const QString& name, quint64 cap = kLarge) {
    const quint64 id = server_.Expect(name, "127.0.0.1", cap);
    EXPECT_NE(id, 0u) << server_.ErrorString().toStdString();
    return id;
  }
  std::optional<Bytes> arrived(quint64 request, const QString& name) const {
    return readFile(server_.RequestFolder(request) + "/" + name);
  }
  bool messageFor(const QString& name, QxTFTPMsg::Kind kind) {
    for (const auto& m : messages_)
      if (m.fileName == name && m.kind == kind) return true;
    return false;
  }
  uint16_t port() const { return static_cast<uint16_t>(server_.Port()); }

  QTemporaryDir dir_;
  QString root_;
  QString port_;
  QxTFTPServer server_;
  std::vector<QxTFTPMsg> messages_;
  std::function<void(const QxTFTPMsg&)> onMessage_;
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
      const quint64 request = expect(remote);
      QString out;
      const int status = run(curl ? "curl" : "tftp", client.args(port_, file, remote), &out);
      SCOPED_TRACE(std::string(client.name) + ", " + std::to_string(size) + " bytes: " + out.toStdString());
      EXPECT_EQ(status, 0);
      EXPECT_TRUE(waitUntil([&] { return messageFor(remote, QxTFTPMsg::Finished); }));
      const auto got = arrived(request, remote);
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(got->size(), content.size());
      EXPECT_TRUE(*got == content);
      // Only the finished file, no temporary one.
      EXPECT_EQ(entries(server_.RequestFolder(request)), QStringList{remote});
      // Withdrawn, the request's folder goes.
      server_.Withdraw(request);
      EXPECT_EQ(entries(root_), QStringList{});
    }
    QFile::remove(file);
  }
}

TEST_F(TftpServerTest, OneClientSendsSeveralFilesFromOnePort) {
  // tftp-hpa sends every file of one session from the same port, the next
  // request while the server still waits for a repeat of the last block
  // (longer here than the client's patience).
  server_.SetTimeout(10000, 3);
  const Bytes a = randomBytes(1500, 1), b = randomBytes(512, 2);
  writeFile(local("a"), a);
  writeFile(local("b"), b);
  const quint64 ra = expect("a"), rb = expect("b");
  QString out;
  run("tftp", {"127.0.0.1", port_}, &out,
      ("binary\nput " + local("a") + " a\nput " + local("b") + " b\nquit\n").toUtf8());
  EXPECT_TRUE(waitUntil([&] { return messageFor("b", QxTFTPMsg::Finished); })) << out.toStdString();
  EXPECT_EQ(arrived(ra, "a"), std::optional<Bytes>(a));
  EXPECT_EQ(arrived(rb, "b"), std::optional<Bytes>(b));
}

TEST_F(TftpServerTest, NetasciiUploadArrivesAsLocalText) {
  // tftp-hpa's default mode sends LF as CR LF and a bare CR as CR NUL; both
  // come back as they were, also across block boundaries.
  Bytes text;
  for (int i = 0; text.size() < 3000; ++i) text += "line " + std::to_string(i) + (i % 7 ? "\n" : "\r");
  text += "\r";
  writeFile(local("text.txt"), text);
  const quint64 request = expect("text.txt");
  EXPECT_EQ(run("tftp", {"127.0.0.1", port_, "-c", "put", local("text.txt"), "text.txt"}), 0);
  EXPECT_TRUE(waitUntil([&] { return messageFor("text.txt", QxTFTPMsg::Finished); }));
  EXPECT_EQ(arrived(request, "text.txt"), std::optional<Bytes>(text));
}

TEST_F(TftpServerTest, SeveralTransfersRunAtOnce) {
  server_.SetLimits(8, kLarge, kLarge);
  std::vector<std::unique_ptr<QProcess>> clients;
  std::vector<Bytes> contents;
  std::vector<quint64> requests;
  for (int i = 0; i < 6; ++i) {
    contents.push_back(randomBytes(1 << 20, 100 + i));
    writeFile(local(QString("many-%1").arg(i)), contents.back());
    requests.push_back(expect(QString("many-%1.bin").arg(i)));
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
    const QString name = QString("many-%1.bin").arg(i);
    // Waiting below runs the event loop, which may have seen a client end.
    ASSERT_TRUE(clients[i]->state() == QProcess::NotRunning || clients[i]->waitForFinished(120000));
    EXPECT_EQ(clients[i]->exitCode(), 0) << clients[i]->readAllStandardError().toStdString();
    EXPECT_TRUE(waitUntil([&] { return messageFor(name, QxTFTPMsg::Finished); }));
    EXPECT_EQ(arrived(requests[i], name), std::optional<Bytes>(contents[i]));
  }
}

// ---- options and bounds ----

TEST_F(TftpServerTest, OptionsAreNegotiatedAsAsked) {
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
      {"timeout above the server's bound left out", {{"timeout", "6"}, {"tsize", "7"}},
       u16(6) + Bytes("tsize\0" "7\0", 8)},
      {"nothing acknowledged: plain ACK 0", {{"timeout", "255"}, {"colour", "blue"}}, u16(4) + u16(0)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "opt-" + std::to_string(n++);
    expect(QString::fromStdString(name));
    RawClient client;
    auto answer = client.ask(port(), request(2, name, "octet", c.asked));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->bytes, c.answer);
    client.send(answer->fromPort, dataPacket(1, "done"));
    auto ack = client.receive();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->bytes, u16(4) + u16(1));
  }
}

TEST_F(TftpServerTest, TooManyTransfersAtOnceAreRefusedAndCleanedUp) {
  server_.SetLimits(1000, kLarge, kLarge);
  std::vector<std::unique_ptr<RawClient>> clients;
  int accepted = 0;
  std::optional<Packet> refusal;
  for (int i = 0; i < 80 && !refusal; ++i) {
    const std::string name = "many-" + std::to_string(i);
    expect(QString::fromStdString(name));
    clients.push_back(std::make_unique<RawClient>());
    auto answer = clients.back()->ask(port(), request(2, name, "octet"));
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
  // Announced by curl's tsize: refused before any data moves.
  writeFile(local("big"), randomBytes(5000, 7));
  const quint64 first = expect("big.bin", 2000);
  EXPECT_NE(run("curl", kClients[1].args(port_, local("big"), "big.bin")), 0);
  // Not announced: refused at the block that crosses the bound (tftp-hpa
  // exits with 0 either way and prints the error).
  const quint64 second = expect("big2.bin", 2000);
  QString out;
  run("tftp", kClients[0].args(port_, local("big"), "big2.bin"), &out);
  EXPECT_TRUE(out.contains("Error code 3")) << out.toStdString();
  const quint64 third = expect("big3.bin", 2000);
  RawClient client;
  auto ack = client.ask(port(), request(2, "big3.bin", "octet"));
  ASSERT_TRUE(ack && ack->opcode() == 4);
  auto answer = client.sendFile(*ack, Bytes(4 * 512, 'x'));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->opcode(), 5u);
  EXPECT_EQ(answer->number(), 3u);
  EXPECT_TRUE(waitUntil([&] { return server_.ActiveTransfers() == 0; }));
  for (quint64 request : {first, second, third}) EXPECT_EQ(entries(server_.RequestFolder(request)), QStringList{});
}

TEST_F(TftpServerTest, HeldBytesAreBoundedPerSourceAndInAll) {
  // Files that arrived count until their request is withdrawn.
  server_.SetLimits(4, 3000, 5000);
  const std::string one = "127.0.0.1", two = "127.0.0.2", three = "127.0.0.3";
  const struct {
    const char* what;
    const std::string& from;
    size_t size;
    unsigned answer;  // 4: the last block acknowledged, else the error code
  } steps[] = {
      {"first file from one", one, 2000, 4},
      {"second file from one passes its bound", one, 2000, 3},
      {"first file from two", two, 2000, 4},
      {"a file from three passes the bound in all", three, 1500, 3},
      {"one more from one after its first was withdrawn", one, 2000, 4},
  };
  std::vector<quint64> requests;
  int n = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (n == 4) server_.Withdraw(requests[0]);
    const QString name = QString("held-%1").arg(n++);
    requests.push_back(server_.Expect(name, QString::fromStdString(step.from), kLarge));
    RawClient client(step.from);
    auto first = client.ask(port(), request(2, name.toStdString(), "octet"));
    ASSERT_TRUE(first && first->opcode() == 4);
    auto last = client.sendFile(*first, Bytes(step.size, 'h'));
    ASSERT_TRUE(last);
    // A refused file's bytes are given back before its error goes out.
    EXPECT_EQ(last->opcode() == 4 ? 4u : last->number(), step.answer);
  }
}

// ---- lost, repeated and abandoned packets ----

TEST_F(TftpServerTest, LostAndRepeatedPacketsAreRecoveredWithoutAnAckStorm) {
  server_.SetTimeout(10000, 3);  // no retransmission by the server's timer here
  const Bytes content = randomBytes(20 * 512 + 100, 3);
  const quint64 id = expect("lossy.bin");
  RawClient client;
  auto first = client.ask(port(), request(2, "lossy.bin", "octet", {{"blksize", "512"}}));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->opcode(), 6u);  // OACK
  const uint16_t tid = first->fromPort;
  EXPECT_NE(tid, server_.Port());
  // The request again, as a client whose OACK was lost sends it: the same
  // answer from the same transfer, not a second transfer.
  auto again = client.ask(port(), request(2, "lossy.bin", "octet", {{"blksize", "512"}}));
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
  EXPECT_EQ(arrived(id, "lossy.bin"), std::optional<Bytes>(content));
  // The last ACK lost: the repeated last block is acknowledged again.
  client.send(tid, dataPacket(blocks, content.substr((blocks - 1) * 512)));
  auto last = client.receive();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->number(), blocks);
}

TEST_F(TftpServerTest, ClientThatStopsMidTransferLeavesNoFileAndNoLeak) {
  server_.SetTimeout(50, 2);
  const quint64 id = expect("cut.bin");
  const int descriptors = openDescriptors();
  // What the owner sees when the failure reaches it: the transfer's slot
  // and socket are gone already.
  int activeAtMessage = -1, descriptorsAtMessage = -1;
  onMessage_ = [&](const QxTFTPMsg& m) {
    if (m.fileName == "cut.bin" && m.kind == QxTFTPMsg::Failed) {
      activeAtMessage = server_.ActiveTransfers();
      descriptorsAtMessage = openDescriptors();
    }
  };
  {
    RawClient client;
    auto ack = client.ask(port(), request(2, "cut.bin", "octet"));
    ASSERT_TRUE(ack && ack->opcode() == 4);
    for (unsigned block = 1; block <= 3; ++block) {
      client.send(ack->fromPort, dataPacket(block, Bytes(512, 'y')));
      ASSERT_TRUE(client.receive());
    }
    // The client vanishes; the server resends its ACK twice, then gives up.
  }
  EXPECT_TRUE(waitUntil([&] { return messageFor("cut.bin", QxTFTPMsg::Failed); }));
  EXPECT_TRUE(messageFor("cut.bin", QxTFTPMsg::Started));
  EXPECT_EQ(activeAtMessage, 0);
  EXPECT_EQ(descriptorsAtMessage, descriptors);
  EXPECT_EQ(entries(server_.RequestFolder(id)), QStringList{});
  // The request stays: the device may try again.
  EXPECT_EQ(server_.OutstandingRequests(), 1);

  // Cut short by the caller's abort and by Stop: the same.
  expect("refused-by-caller.bin");
  RawClient refused;
  auto answer = refused.ask(port(), request(2, "refused-by-caller.bin", "octet"));
  ASSERT_TRUE(answer && answer->opcode() == 4);
  EXPECT_TRUE(waitUntil([&] { return messageFor("refused-by-caller.bin", QxTFTPMsg::Failed); }));
  answer = refused.receive();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->opcode(), 5u);
  expect("stopped.bin");
  RawClient client;
  auto ack = client.ask(port(), request(2, "stopped.bin", "octet"));
  ASSERT_TRUE(ack);
  client.send(ack->fromPort, dataPacket(1, Bytes(512, 'z')));
  ASSERT_TRUE(client.receive());
  server_.Stop();
  EXPECT_FALSE(server_.IsRunning());
  EXPECT_EQ(server_.OutstandingRequests(), 0);
  EXPECT_EQ(entries(root_), QStringList{});
}

// ---- the server itself ----

TEST_F(TftpServerTest, PortInUseIsReportedNotSilent) {
  // The port of the running server is taken: a second server says so.
  QxTFTPServer second;
  EXPECT_FALSE(second.Run(dir_.path() + "/second", server_.Port(), "127.0.0.1"));
  EXPECT_FALSE(second.IsRunning());
  EXPECT_TRUE(second.PortRefused());
  EXPECT_TRUE(second.ErrorString().contains(port_)) << second.ErrorString().toStdString();
  EXPECT_EQ(second.Expect("x", "127.0.0.1", 10), 0u);
  // And it serves once given a free port.
  EXPECT_TRUE(second.Run(dir_.path() + "/second", 0, "127.0.0.1"));
  EXPECT_TRUE(second.ErrorString().isEmpty());
  EXPECT_FALSE(second.PortRefused());
  // An address that is not this computer's is no port problem.
  EXPECT_FALSE(second.Run(dir_.path() + "/second", 0, "192.0.2.1"));
  EXPECT_FALSE(second.PortRefused());
}

// Waits up to 5 s for the server to stop serving, with no descriptor to
// spare: the type checks of the undefined-behaviour sanitizer open a pipe,
// so they are left out here.
__attribute__((no_sanitize("vptr"))) void waitForStop(const QxTFTPServer& server) {
  for (int i = 0; i < 1000 && server.IsRunning(); ++i) usleep(5000);
}

TEST_F(TftpServerTest, AWorkerThatStopsOnAnErrorSaysSo) {
  // poll() fails once the process may hold fewer descriptors than the
  // worker watches; the packet below wakes the worker into that.
  RawClient client;
  const uint16_t to = port();
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit low = old;
  low.rlim_cur = 1;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  client.send(to, "junk");
  waitForStop(server_);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
  EXPECT_FALSE(server_.IsRunning());
  EXPECT_TRUE(waitUntil([&] {
    return std::any_of(messages_.begin(), messages_.end(),
                       [](const QxTFTPMsg& m) { return m.kind == QxTFTPMsg::Stopped; });
  }));
  EXPECT_TRUE(server_.ErrorString().startsWith("The TFTP server stopped: ")) << server_.ErrorString().toStdString();
  EXPECT_EQ(server_.Expect("x", "127.0.0.1", 10), 0u);
  // It serves again when run again.
  ASSERT_TRUE(server_.Run(root_, 0, "127.0.0.1"));
  const quint64 id = expect("again.bin");
  RawClient again;
  auto ack = again.ask(port(), request(2, "again.bin", "octet"));
  ASSERT_TRUE(ack && ack->opcode() == 4);
  again.sendFile(*ack, "fine");
  EXPECT_TRUE(waitUntil([&] { return arrived(id, "again.bin") == std::optional<Bytes>("fine"); }));
}

}  // namespace
