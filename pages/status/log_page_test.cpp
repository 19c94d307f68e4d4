// The log page: log lines; what the TFTP server takes and refuses as the
// page runs it; and the page against simulated access points that send
// their log by TFTP to the page's own server.
#include "pages/status/log_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "QxTFTPServer.h"
#include "pages/status/log_lines.h"
#include "pages/testing/page_fixture.h"
#include "platform/localaddr/local_address.h"
#include "platform/qxtftp/testing/raw_client.h"
#include "platform/testing/qt_wait.h"
#include "platform/win/messages.h"
#include "shell/grid_list_ctrl.h"
#include "shell/module_dir.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;
namespace tftp = kav::testing::tftp;

// Each case gives a raw line, whether it parses and the time, priority and message expected; the
// cases fix which spaces are trimmed, that a bracketed word anywhere becomes the priority, and
// that the message keeps its leading space; only the empty line is refused.
TEST(LogLines, SplitsTimePriorityAndMessage) {
  const struct {
    const char* line;
    bool ok;
    const char *time, *priority, *message;
  } cases[] = {
      {"2026/01/02 10:00:00 | [notice] System started", true, "2026/01/02 10:00:00", "notice", " System started"},
      {"  Jan 2 10:00  | [warn]x", true, "Jan 2 10:00", "warn", "x"},
      {"Jan 2 10:00 Last message repeated 3 times", true, "Jan 2 10:00", "", "Last message repeated 3 times"},
      {"Jan 2 [info] no bar", true, "Jan 2", "info", " no bar"},
      {"Jan 2 | no brackets", true, "Jan 2", "", "| no brackets"},
      {"Jan 2 | [open only", true, "Jan 2", "", "open only"},
      {"[info] at the start", true, "", "info", " at the start"},
      {"no separator at all", true, "", "", "no separator at all"},
      {" x ", true, "", "", " x "},
      {"", false, "", "", ""},
  };
  for (const auto& c : cases) {
    CLogRow row;
    ASSERT_EQ(ParseLogLine(QString::fromUtf8(c.line), row), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(row.time, c.time) << c.line;
    EXPECT_EQ(row.priority, c.priority) << c.line;
    EXPECT_EQ(row.message, c.message) << c.line;
  }
  size_t total = 0;
  // Line ends mix CRLF and LF and two lines are empty, so four non-empty lines remain and total is
  // 4; with a cap of 3 only the last three are kept, oldest first, so rows[0] is "whole" and
  // rows[2] is the line whose time is "b".
  const auto rows = ParseLog("a | [p] m\r\nwhole\n\n\r\n\xff\xfe\nb | [q] n", 3, &total);
  EXPECT_EQ(total, 4u);
  ASSERT_EQ(rows.size(), 3u);  // the newest three
  EXPECT_EQ(rows[0].message, "whole");
  EXPECT_EQ(rows[2].time, "b");
  // Millions of lines cost only the rows kept.
  const auto many = ParseLog(QByteArray(4'000'000, '\n').replace(0, 2, "x\n") + "last", 2, &total);
  EXPECT_EQ(total, 2u);
  ASSERT_EQ(many.size(), 2u);
  EXPECT_EQ(many[1].message, "last");
}

// ---- what the server takes, as the log page runs it ----

// Every file below folder, hidden ones included, with its contents.
std::map<QString, QByteArray> filesBelow(const QString& folder) {
  std::map<QString, QByteArray> files;
  // Hidden and System are included so that a dot file or temporary file left by the server is also
  // caught; keys are paths relative to folder, and a file that cannot be opened maps to "?".
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    files[QDir(folder).relativeFilePath(f.fileName())] = f.open(QIODevice::ReadOnly) ? f.readAll() : "?";
  }
  return files;
}

// Who sends, and when, against the page's request for "LogFile.RD" from
// the device.
enum class From { Device, Stranger };
// Each value decides what the server has already been through before the case's own packet is
// sent.
enum class When {
  Outstanding,     // while the request is outstanding
  NoRequest,       // before any request
  Withdrawn,       // after the request ended
  Arrived,         // after the log arrived
  AnotherRuns,     // while the device's own transfer has started and waits
  AtTransferPort,  // at the port of the device's transfer in progress
};
// Both markers are negative, so they can never clash with a TFTP error code, which starts at 0.
constexpr int kArrives = -1;  // the file arrives whole
constexpr int kSilent = -2;   // no answer at all

// Each case asks the server to expect the log from the device, sets up the state named by When,
// and sends one packet from the device or the stranger. It then checks the reply's opcode or error
// code and the files under dir, withdraws the request, and checks that the folder is empty again.
TEST(LogServer, TakesOnlyTheRequestedLogFromTheDevice) {
  kav::testing::ensureApp();
  // Both addresses are on loopback, so one host can send from either; the server can tell the
  // device from the stranger only by source address.
  const std::string device = "127.0.77.1", stranger = "127.0.77.2";
  const std::string log = CLogPage::kLogFileName;
  const size_t cap = CLogPage::kMaxLogBytes;
  using tftp::request;
  // A DATA packet with block 1, sent where no transfer is waiting for one.
  const tftp::Bytes junkData = tftp::dataPacket(1, "FOREIGN");
  // In TFTP, answer code 2 is access violation, 3 is allocation exceeded, 5 is unknown transfer
  // ID, 6 is file already exists, and 0 is not defined. An announced tsize above cap is refused
  // before any data moves.
  const struct Case {
    const char* what;
    From from;
    When when;
    tftp::Bytes packet;  // a request, or any datagram
    size_t size;         // bytes sent after an accepted request
    int answer;          // kArrives, kSilent, or the error code (first answer, or where a bound is crossed)
  } cases[] = {
      {"the device's log as asked", From::Device, When::Outstanding, request(2, log, "octet"), 3000, kArrives},
      {"in netascii", From::Device, When::Outstanding, request(2, log, "netascii"), 700, kArrives},
      {"padded with zero bytes", From::Device, When::Outstanding, request(2, log, "octet") + tftp::Bytes(16, '\0'),
       100, kArrives},
      {"with block size and size", From::Device, When::Outstanding,
       request(2, log, "octet", {{"blksize", "1428"}, {"tsize", "3000"}}), 3000, kArrives},
      {"asking for a 255 s timeout: not granted", From::Device, When::Outstanding,
       request(2, log, "octet", {{"timeout", "255"}}), 10, kArrives},
      {"empty", From::Device, When::Outstanding, request(2, log, "octet"), 0, kArrives},
      {"at the bound", From::Device, When::Outstanding, request(2, log, "octet", {{"blksize", "8192"}}), cap,
       kArrives},
      {"announced over the bound", From::Device, When::Outstanding,
       request(2, log, "octet", {{"tsize", std::to_string(cap + 1)}}), 0, 3},
      {"sent over the bound", From::Device, When::Outstanding, request(2, log, "octet", {{"blksize", "8192"}}),
       cap + 1, 3},
      {"from a stranger", From::Stranger, When::Outstanding, request(2, log, "octet"), 3000, 2},
      {"a stranger's read request", From::Stranger, When::Outstanding, request(1, log, "octet"), 0, 2},
      {"the device's read request", From::Device, When::Outstanding, request(1, log, "octet"), 0, 2},
      {"another name", From::Device, When::Outstanding, request(2, "SNTPFile.RD", "octet"), 10, 2},
      {"the name in other case", From::Device, When::Outstanding, request(2, "logfile.rd", "octet"), 10, 2},
      {"a parent folder", From::Device, When::Outstanding, request(2, "../" + log, "octet"), 10, 2},
      {"an absolute name", From::Device, When::Outstanding, request(2, "/tmp/" + log, "octet"), 10, 2},
      {"a folder", From::Device, When::Outstanding, request(2, "sub/" + log, "octet"), 10, 2},
      {"before any request", From::Device, When::NoRequest, request(2, log, "octet"), 10, 2},
      {"after the request ended", From::Device, When::Withdrawn, request(2, log, "octet"), 10, 2},
      {"again after it arrived", From::Device, When::Arrived, request(2, log, "octet"), 10, 6},
      {"a second transfer at once", From::Device, When::AnotherRuns, request(2, log, "octet"), 10, 0},
      {"a stranger at the transfer's port", From::Stranger, When::AtTransferPort, junkData, 0, 5},
      {"data at the server's port", From::Stranger, When::Outstanding, junkData, 0, kSilent},
      {"an acknowledgement", From::Stranger, When::Outstanding, tftp::u16(4) + tftp::u16(0), 0, kSilent},
      {"an error", From::Device, When::Outstanding, tftp::u16(5) + tftp::u16(0) + "x" + '\0', 0, kSilent},
      {"an unknown operation", From::Stranger, When::Outstanding, request(9, log, "octet"), 0, kSilent},
      {"one byte", From::Stranger, When::Outstanding, tftp::Bytes(1, '\0'), 0, kSilent},
      {"a request without its mode", From::Device, When::Outstanding, tftp::u16(2) + log, 0, kSilent},
      {"random bytes", From::Stranger, When::Outstanding, tftp::Bytes(1400, '\x5a'), 0, kSilent},
  };

  QTemporaryDir dir;
  QxTFTPServer server;
  CLogPage::SetUpServer(server);
  // Port 0 lets the system pick a free port, and the next line reads back the port it picked.
  ASSERT_TRUE(server.Run(dir.path(), 0, "127.0.0.1")) << server.ErrorString().toStdString();
  const auto port = static_cast<uint16_t>(server.Port());
  auto fileName = [](const tftp::Bytes& packet) {
    // The name starts after the two-byte opcode and runs to the first NUL; a packet of two bytes
    // or fewer has no name.
    return packet.size() > 2 ? QString::fromStdString(packet.substr(2, packet.find('\0', 2) - 2)) : QString();
  };
  // Sends size bytes of the device's log after an accepted request; the
  // last answer.
  auto sendLog = [](tftp::RawClient& client, const tftp::Packet& first, const tftp::Bytes& request, size_t size) {
    // 512 bytes is the TFTP default block size; it is raised only when the server's option
    // acknowledgement (opcode 6) grants a blksize.
    size_t blockSize = 512;
    if (first.opcode() == 6 && first.bytes.find(tftp::Bytes("blksize\0", 8)) != std::string::npos)
      blockSize = std::stoul(first.bytes.substr(first.bytes.find(tftp::Bytes("blksize\0", 8)) + 8));
    const bool netascii = request.find("netascii") != std::string::npos;
    // The fill byte records the mode, 'n' for netascii and 'd' otherwise, and the expected
    // contents later use the same byte, so a file stored under the wrong mode would not match.
    return client.sendFile(first, tftp::Bytes(size, netascii ? 'n' : 'd'), blockSize);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quint64 id = 0;
    // With NoRequest the id stays 0, so the Withdraw at the end of the case has no real request to
    // end.
    if (c.when != When::NoRequest) id = server.Expect(QString::fromStdString(log), QString::fromStdString(device), cap);
    std::map<QString, QByteArray> expected;
    tftp::RawClient first(device);
    std::optional<tftp::Packet> running;
    // Whatever the setup leaves on disk becomes expected, so the case's packet must leave those
    // files as they are.
    switch (c.when) {
      case When::Withdrawn:
        server.Withdraw(id);
        break;
      case When::Arrived: {
        // A complete earlier transfer of "earlier" fills the request, so the case's second write
        // must be refused with 6 and must not replace it.
        auto ack = first.ask(port, request(2, log, "octet"));
        ASSERT_TRUE(ack && ack->opcode() == 4);
        ASSERT_TRUE(first.sendFile(*ack, "earlier"));
        ASSERT_TRUE(waitUntil([&] { return !filesBelow(dir.path()).empty(); }));
        expected = filesBelow(dir.path());
        break;
      }
      case When::AnotherRuns:
      case When::AtTransferPort:
        // Its temporary file is all there is meanwhile.
        running = first.ask(port, request(2, log, "octet"));
        ASSERT_TRUE(running && running->opcode() == 4);
        // The accepted transfer sends no data yet, so only its single temporary file exists while
        // the case's packet arrives.
        expected = filesBelow(dir.path());
        ASSERT_EQ(expected.size(), 1u);
        break;
      default:
        break;
    }
    tftp::RawClient client(c.from == From::Device ? device : stranger);
    // AtTransferPort sends to the port the running transfer answered from, which is its own
    // transfer port, not the server's listening port.
    const uint16_t to = c.when == When::AtTransferPort ? running->fromPort : port;
    // A silent case waits only 300 ms for a reply that should never come; the other cases allow 5
    // s.
    auto answer = client.ask(to, c.packet, c.answer == kSilent ? 300 : 5000);
    if (c.answer == kSilent) {
      EXPECT_FALSE(answer.has_value()) << answer->bytes.size() << " bytes";
    } else {
      ASSERT_TRUE(answer.has_value());
      // A request counts as asked only when it comes from the device, for the expected name, while
      // a request is outstanding. Any other datagram must get a reply no longer than itself, so a
      // forged source cannot make the server send back more than it received.
      const bool asked = c.from == From::Device && id && c.when != When::Withdrawn && fileName(c.packet) == log.c_str();
      if (!asked) {
        EXPECT_LE(answer->bytes.size(), c.packet.size()) << "an answer larger than what came in";
      }
      // Opcode 4 accepts a write and 6 accepts it with options; only then does the case go on to
      // send its size bytes.
      if (answer->opcode() == 4 || answer->opcode() == 6) {
        // A granted timeout stays within the server's bound.
        const size_t at = answer->bytes.find(tftp::Bytes("timeout\0", 8));
        if (at != std::string::npos) {
          EXPECT_LE(std::stoul(answer->bytes.substr(at + 8)), QxTFTPServer::kDefaultMaxClientTimeout);
        }
        // answer becomes the last reply of the transfer: the final ACK, or the error sent where a
        // bound is crossed, as in "sent over the bound".
        answer = sendLog(client, *answer, c.packet, c.size);
        ASSERT_TRUE(answer.has_value());
      }
      if (c.answer == kArrives) {
        EXPECT_EQ(answer->opcode(), 4u);
        ASSERT_TRUE(waitUntil([&] { return !filesBelow(dir.path()).empty(); }));
        // The file lands in the request's own folder below dir, so expected is keyed by that
        // folder's path relative to dir.
        const QString folder = QDir(dir.path()).relativeFilePath(server.RequestFolder(id));
        const char fill = c.packet.find("netascii") != std::string::npos ? 'n' : 'd';
        expected = {{folder + "/" + QString::fromStdString(log), QByteArray(static_cast<int>(c.size), fill)}};
      } else {
        // An error reply (opcode 5) must carry exactly the case's code.
        EXPECT_EQ(answer->opcode(), 5u);
        EXPECT_EQ(static_cast<int>(answer->number()), c.answer);
      }
    }
    if (c.when == When::AtTransferPort) {
      // The device's transfer goes on undisturbed.
      auto last = first.sendFile(*running, "device");
      ASSERT_TRUE(last && last->opcode() == 4);
      ASSERT_TRUE(waitUntil([&] { return !filesBelow(dir.path()).empty(); }));
      expected = filesBelow(dir.path());
      EXPECT_EQ(expected.begin()->second, "device");
    }
    // Nothing else was written, and nothing stays once the request ends.
    if (c.answer != kArrives) kav::testing::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(filesBelow(dir.path()), expected);
    server.Withdraw(id);
    // Withdrawing must remove the request's folder and any temporary file, leaving dir empty,
    // hidden entries included.
    EXPECT_TRUE(waitUntil([&] { return QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }));
  }

  // 64 requests asking for the longest timeout hold nothing for long: the
  // strangers' are refused, the one of the device's address that is taken
  // (a forged one, say) gets no more than the server's own time-out.
  {
    std::vector<std::unique_ptr<tftp::RawClient>> flood;
    const quint64 id = server.Expect(QString::fromStdString(log), QString::fromStdString(device), cap);
    // Odd i sends from the stranger and even i from the device, 32 each, and every request asks
    // for a 255 s timeout.
    for (int i = 0; i < 64; ++i) {
      flood.push_back(std::make_unique<tftp::RawClient>(i % 2 ? stranger : device));
      flood.back()->send(port, request(2, log, "octet", {{"timeout", "255"}}));
    }
    tftp::RawClient client(device);
    std::optional<tftp::Packet> ack;
    // The device's real request is retried every 250 ms until it is acknowledged, which shows the
    // flood does not hold the server for long.
    EXPECT_TRUE(waitUntil([&] {
      ack = client.ask(port, request(2, log, "octet"), 250);
      return ack && ack->opcode() == 4;
    }));
    ASSERT_TRUE(ack && ack->opcode() == 4);
    // The retried transfer must complete with a final ACK even after the flood.
    auto last = client.sendFile(*ack, "the device's");
    EXPECT_TRUE(last && last->opcode() == 4);
    server.Withdraw(id);
  }
}

// ---- the page with simulated access points ----

std::string logLines(int count, int width) {
  std::string text;
  // Each line has the sim's "log = " form with a growing number; a non-zero width appends a space
  // and width 'w's, which makes each line longer.
  for (int i = 0; i < count; ++i)
    text += "log = 2026/01/02 10:00:00 | [info] line " + std::to_string(i) + (width ? " " + std::string(width, 'w') : "") +
            "\n";
  return text;
}

class Log : public ::testing::Test {
 protected:
  // The sim runs four devices, all with netmask 255.0.0.0. Device 0 has four sample lines. Device
  // 2 has kMaxLogRows + 1000 = 6000 lines. Device 3 has 4000 lines of over 300 bytes each, over
  // 1.2 million bytes in all, which is beyond kMaxLogBytes (1048576).
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    // Device 2 holds more lines than the page shows, device 3 more bytes
    // than it takes.
    sim_ = new SimProcess(4,
                          "[*]\n"
                          "xml.wan/rg/inf[id=1]/static/netmask = 255.0.0.0\n"
                          "[${0}]\n"
                          "xml.wan/rg/inf[id=1]/static/ipaddr = ${0}\n"
                          "log = 2026/01/02 10:00:00 | [notice] System started\n"
                          "log = a line without separators\n"
                          "log = 2026/01/02 10:00:05 | [warning] Radio 1 channel changed\n"
                          "log = Jan 2 10:00 Last message repeated 3 times\n"
                          "[${1}]\n"
                          "xml.wan/rg/inf[id=1]/static/ipaddr = ${1}\n"
                          "log = none\n"
                          "[${2}]\n"
                          "xml.wan/rg/inf[id=1]/static/ipaddr = ${2}\n" +
                              logLines(static_cast<int>(CLogPage::kMaxLogRows) + 1000, 0) +
                              "[${3}]\n"
                              "xml.wan/rg/inf[id=1]/static/ipaddr = ${3}\n" +
                              logLines(4000, 300));
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override {
    // Each test gets its own module folder, so the page's reads and writes there cannot touch the
    // real one.
    ASSERT_TRUE(dir_.isValid());
    // The module's data folder of its own, holding what the build ships
    // there (the time page reads its zone table when the window opens), and
    // a log left there by another device.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("KAV-7420"));
    ASSERT_TRUE(QFile::copy(KAV_BIN_DIR "/KAV-7420/SNTPFile.RD", dir_.path() + "/KAV-7420/SNTPFile.RD"));
    QFile stale(StaleLog());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("2025/12/31 23:59:59 | [alert] FOREIGN entry of another device\n");
    stale.close();
    // The stale LogFile.RD sits where a file written there would land, and TearDown checks it is
    // still unchanged.
    SetModuleDirectoryOverride(dir_.path());
    QSettings s("Vorna", "Orvane");
    previousPort_ = s.value("AdvanceSystem/TftpPort");
    // Port 0 lets the server take any free port; the previous value is kept so that TearDown can
    // put it back.
    s.setValue("AdvanceSystem/TftpPort", 0);  // a free port
  }
  void TearDown() override {
    QSettings s("Vorna", "Orvane");
    // Removing the key when it had no value leaves the settings as they were found.
    if (previousPort_.isValid()) s.setValue("AdvanceSystem/TftpPort", previousPort_);
    else s.remove("AdvanceSystem/TftpPort");
    SetModuleDirectoryOverride(QString());
    // This undoes any fake network source a test installed, so later tests see the real
    // interfaces.
    kav::localaddr::setNetworkSource(nullptr);
    // The stale log was read by no one and replaced by nothing.
    QFile stale(StaleLog());
    EXPECT_TRUE(stale.open(QIODevice::ReadOnly));
    // The stale line must still be there, so the page neither overwrote it nor took it for the
    // device's log.
    EXPECT_TRUE(stale.readAll().contains("FOREIGN"));
  }
  QString StaleLog() const { return dir_.path() + "/KAV-7420/LogFile.RD"; }
  // A text counts as shown if any of the three columns of any row contains it.
  static bool Shows(CLogPage* page, const QString& text) {
    for (int r = 0; r < page->List()->rowCount(); ++r)
      for (int c = 0; c < 3; ++c)
        if (page->List()->CellText(r, c).contains(text)) return true;
    return false;
  }
  static SimProcess* sim_;
  QTemporaryDir dir_;
  QVariant previousPort_;
  CShellUiRecorder ui_;
};
SimProcess* Log::sim_ = nullptr;

TEST_F(Log, TheLogArrivesByTftpAndFillsTheList) {
  WindowFixture w(*sim_, 0);
  w.Show();
  auto* page = w.Open<CLogPage>(kLogPageId);
  ASSERT_NE(page, nullptr);
  // Device 0's four non-empty log lines become exactly four rows.
  ASSERT_TRUE(waitUntil([&] { return page->List()->rowCount() == 4; }));
  ASSERT_TRUE(page->Server()->IsRunning()) << page->Server()->ErrorString().toStdString();
  // The port is a free port, not 69, so the target carries ":port".
  EXPECT_EQ(page->LogTarget(), "127.0.0.1:" + QString::number(page->Server()->Port()));
  EXPECT_EQ(page->CountLabel()->text(), "4");
  EXPECT_EQ(page->List()->CellText(0, 0), "2026/01/02 10:00:00");
  EXPECT_EQ(page->List()->CellText(0, 1), "notice");
  EXPECT_EQ(page->List()->CellText(0, 2), " System started");
  // A line without " | " or brackets has an empty time, and the whole line becomes the message.
  EXPECT_EQ(page->List()->CellText(1, 0), "");
  EXPECT_EQ(page->List()->CellText(1, 2), "a line without separators");
  EXPECT_EQ(page->List()->CellText(3, 2), "Last message repeated 3 times");
  EXPECT_FALSE(Shows(page, "FOREIGN"));
  // The request ended with the arrival: its folder is gone.
  EXPECT_EQ(page->Server()->OutstandingRequests(), 0);
  ASSERT_TRUE(w.WaitIdle());
  SaveShot(w.frame(), "frame_log");

  // While the next request is outstanding a stranger sends its own
  // "LogFile.RD": refused, and the list shows the device's log.
  page->findChild<QPushButton*>("refresh")->click();
  // Refresh starts a new request at once, which is why a stranger can be tried while it is
  // outstanding.
  ASSERT_EQ(page->Server()->OutstandingRequests(), 1);
  // The stranger shares the first three parts of the device's address and ends in .250, so it is a
  // neighbour rather than the device.
  const std::string stranger = sim_->address(0).substr(0, sim_->address(0).rfind('.')) + ".250";
  tftp::RawClient foreign(stranger);
  const tftp::Bytes wrq = tftp::request(2, CLogPage::kLogFileName, "octet");
  auto answer = foreign.ask(static_cast<uint16_t>(page->Server()->Port()), wrq);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->opcode(), 5u);
  // The refusal is no longer than the request it answers.
  EXPECT_LE(answer->bytes.size(), wrq.size());
  ASSERT_TRUE(waitUntil([&] { return page->List()->rowCount() == 4; }));
  EXPECT_FALSE(Shows(page, "FOREIGN"));

  // Clear empties the list and the device's log: the next log is empty.
  ASSERT_TRUE(w.WaitIdle());
  // The test waits for idle first so that Clear is not lost while another read or write is
  // pending.
  page->findChild<QPushButton*>("clear")->click();
  EXPECT_EQ(page->List()->rowCount(), 0);
  EXPECT_EQ(page->CountLabel()->text(), "0");
  ASSERT_TRUE(w.WaitIdle());
  // Refresh is usable again only when the clear has been written and the frame is no longer held.
  ASSERT_TRUE(waitUntil([&] { return page->findChild<QPushButton*>("refresh")->isEnabled() && !w.frame()->IsHeld(); }));
  page->findChild<QPushButton*>("refresh")->click();
  // Once the request has ended, the empty log the device sent after Clear has been handled.
  ASSERT_TRUE(waitUntil([&] { return page->Server()->OutstandingRequests() == 0; }));
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_EQ(page->List()->rowCount(), 0);
  EXPECT_EQ(page->CountLabel()->text(), "0");
  // Any message box recorded during the test is reported as a failure.
  for (const auto& call : ui_.Calls()) ADD_FAILURE() << call.text.toStdString();
}

// Showing the page fills the settings from its read before it chooses the
// local address, starts the server and asks the device for the log; the
// request still goes, and the page reads again once the device took it.
TEST_F(Log, ShowingFillsTheSettingsBeforeAskingForTheLog) {
  // The filter catches the page's read-done messages, handles each one on the page itself, and
  // counts it. After the first one it records whether the server was running and how many requests
  // were outstanding.
  class FirstFill : public QObject {
   public:
    explicit FirstFill(CLogPage* page) : page_(page) {}
    int fills = 0;
    bool serverRunning = true;
    int outstanding = -1;
    bool eventFilter(QObject* watched, QEvent* e) override {
      // inside_ lets a read-done that arrives while one is being handled pass through without
      // being counted.
      if (e->type() != kav::win::messageType(kMsgReadDone) || inside_) return false;
      inside_ = true;
      // Calling event directly runs the page's normal handling before the server's state is looked
      // at.
      watched->event(e);
      inside_ = false;
      if (fills++ == 0) {
        serverRunning = page_->Server()->IsRunning();
        outstanding = page_->Server()->OutstandingRequests();
      }
      // Returning true stops a second delivery of a message that has already been handled.
      return true;
    }

   private:
    CLogPage* page_;
    bool inside_ = false;
  };
  WindowFixture w(*sim_, 0);
  w.Show();
  // The page is fetched before it is opened, so the filter is in place before its first read
  // completes.
  auto* page = qobject_cast<CLogPage*>(w.frame()->View()->Page(kLogPageId));
  ASSERT_NE(page, nullptr);
  FirstFill watch(page);
  page->installEventFilter(&watch);
  ASSERT_NE(w.Open<CLogPage>(kLogPageId), nullptr);
  // The read before the request and the one after the device took it.
  ASSERT_TRUE(waitUntil([&] { return watch.fills == 2; }));
  // At the first fill the server has not started and nothing is outstanding, so the settings were
  // filled before the log was asked for.
  EXPECT_FALSE(watch.serverRunning);
  EXPECT_EQ(watch.outstanding, 0);
  EXPECT_TRUE(page->Server()->IsRunning());
  ASSERT_TRUE(w.WaitIdle());
}

TEST_F(Log, AHugeLogShowsItsNewestRowsOrNothing) {
  {
    // More lines than the page shows: the newest, and how many there were.
    WindowFixture w(*sim_, 2);
    w.Show();
    auto* page = w.Open<CLogPage>(kLogPageId);
    ASSERT_NE(page, nullptr);
    const int rows = static_cast<int>(CLogPage::kMaxLogRows);
    ASSERT_TRUE(waitUntil([&] { return page->List()->rowCount() == rows; }));
    EXPECT_EQ(page->CountLabel()->text(), QString("%1 (the newest of %2)").arg(rows).arg(rows + 1000));
    EXPECT_EQ(page->List()->CellText(0, 2), " line 1000");
    EXPECT_EQ(page->List()->CellText(rows - 1, 2), QString(" line %1").arg(rows + 999));
    EXPECT_TRUE(ui_.Calls().empty());
  }
  // More bytes than the page takes: refused before any data moves; the
  // page says so and shows nothing.
  WindowFixture w(*sim_, 3);
  w.Show();
  auto* page = w.Open<CLogPage>(kLogPageId);
  ASSERT_NE(page, nullptr);
  // Device 3's transfer is refused, so the page reports it through a message box.
  ASSERT_TRUE(waitUntil([&] { return !ui_.Calls().empty(); }));
  EXPECT_TRUE(ui_.Calls()[0].text.startsWith("LogFile.RD: File of ")) << ui_.Calls()[0].text.toStdString();
  // 1048576 is kMaxLogBytes, which is 1 << 20.
  EXPECT_TRUE(ui_.Calls()[0].text.contains("larger than the 1048576 bytes"));
  EXPECT_EQ(page->List()->rowCount(), 0);
  EXPECT_EQ(page->Server()->OutstandingRequests(), 0);
}

TEST_F(Log, WhenTheLogCannotBeAskedForThePageSaysWhyAndShowsNothing) {
  // A port another program holds on the address the device is told.
  const int held = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding to port 0 lets the system choose a free port; getsockname reads it back in network
  // order, which is why ntohs is used below.
  ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  getsockname(held, reinterpret_cast<sockaddr*>(&a), &len);
  class Elsewhere : public kav::localaddr::NetworkSource {
   public:
    std::optional<std::vector<kav::localaddr::InterfaceEntry>> interfaces() override {
      return std::vector<kav::localaddr::InterfaceEntry>{{"10.9.9.9", "255.255.255.0", true, true}};
    }
    std::vector<kav::localaddr::AdapterEntry> ethernetAdapters() override { return {}; }
  };
  // Both port cases end with this advice; the address case does not.
  const QString choose = "Choose another port for the log in the host's Settings... "
                         "(or with: orvane settings --tftp-port PORT).";
  const struct {
    const char* what;
    QVariant port;  // the host's setting
    bool elsewhere;  // this computer's addresses are all in another network
    QString says;
  } cases[] = {
      {"the port is taken", ntohs(a.sin_port), false, "(another program uses it). " + choose},
      {"the port setting is no port", "sixty-nine", false,
       "the host's TftpPort setting \"sixty-nine\" is not a port from 0 to 65535. " + choose},
      {"no local address reaches the device", 0, true, "no address of this computer reaches the device."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case writes its own setting before the window opens, so the page reads it when it
    // starts the server.
    QSettings("Vorna", "Orvane").setValue("AdvanceSystem/TftpPort", c.port);
    WindowFixture w(*sim_, 0);
    w.Show();
    // The fake source is installed only after Show, so it affects the log page and not the opening
    // of the window.
    if (c.elsewhere) kav::localaddr::setNetworkSource(std::make_unique<Elsewhere>());
    auto* page = w.Open<CLogPage>(kLogPageId);
    ASSERT_NE(page, nullptr);
    // The problem text appears once the page has tried to ask for the log and given up.
    ASSERT_TRUE(waitUntil([&] { return !page->LogProblem().isEmpty(); }));
    ASSERT_TRUE(w.WaitIdle());
    EXPECT_TRUE(page->LogProblem().startsWith("The log cannot be received: ")) << page->LogProblem().toStdString();
    EXPECT_TRUE(page->LogProblem().endsWith(c.says)) << page->LogProblem().toStdString();
    EXPECT_TRUE(page->ServerError()->isVisibleTo(page));
    EXPECT_EQ(page->ServerError()->text(), page->LogProblem());
    // The same text appears above the list and in the frame's status line.
    EXPECT_EQ(w.frame()->StatusText(), page->LogProblem());
    EXPECT_EQ(page->List()->rowCount(), 0);
    EXPECT_EQ(page->CountLabel()->text(), "0");
    EXPECT_EQ(page->Server()->OutstandingRequests(), 0);
    EXPECT_TRUE(ui_.Calls().empty());
    // Comparing the QVariant with the bound port picks out the first case only.
    if (c.port == ntohs(a.sin_port)) SaveShot(w.frame(), "frame_log_port_taken");
  }
  close(held);
}

// Each case leaves exactly one field bad, and the page must show the first failure as a warning
// and write nothing. A final valid save with notification off then shows that the mail fields are
// not checked when notification is off.
TEST_F(Log, SaveValidatesInOrderAndWritesNothingOnFailure) {
  WindowFixture w(*sim_, 1);
  w.Show();
  auto* page = w.Open<CLogPage>(kLogPageId);
  ASSERT_TRUE(w.WaitIdle());
  auto edit = [&](const char* name) { return page->findChild<QLineEdit*>(name); };
  auto* mail = page->findChild<QCheckBox*>("mailEnable");
  // The device's config before the failed saves, compared again once they are done.
  const std::string before = sim_->configXml(1);
  const struct {
    bool mailOn;
    const char *server, *from, *port, *password, *confirm, *mailServer, *user;
    const char* message;  // nullptr: saved
  } cases[] = {
      {false, "1.2.3", "", "0", "", "", "", "", "Invalid IP Address!"},
      {false, "", "", "x", "", "", "", "", "Please enter an integer."},
      // A password the device cannot store is refused, notification on or off.
      {false, "", "", "25", "p\xe2\x82\xacss", "p\xe2\x82\xacss", "", "",
       "Password holds a character the device cannot store.\n"
       "Use only the letters, digits and signs of Western European text (Latin-1)."},
      {true, "", "bad", "25", "", "", "10.0.0.1", "me", "Wrong Email Address !"},
      {true, "", "a@b.c", "0", "", "", "10.0.0.1", "me", "Please enter an integer between 1 and 65535."},
      {true, "", "a@b.c", "25", "p1", "p2", "10.0.0.1", "me",
       "The PassPhrase and Confirm PassPhrase are not matched "},
      {true, "", "a@b.c", "25", "", "", "10.0.0.1", "", "The filed can not be blank"},
  };
  // The log server and the port as an integer are checked even with notification off; the address,
  // port range, password match and blank-field checks apply only with it on. The password check
  // applies in both.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ui_.ClearCalls();
    mail->setChecked(c.mailOn);
    edit("logServer")->setText(c.server);
    edit("from")->setText(c.from);
    edit("to")->setText("x@y.z");
    edit("smtpPort")->setText(c.port);
    edit("password")->setText(c.password);
    edit("confirmPassword")->setText(c.confirm);
    edit("mailServer")->setText(c.mailServer);
    edit("userName")->setText(c.user);
    // A refused save returns false without sending anything to the device.
    EXPECT_FALSE(page->Save());
    ASSERT_EQ(ui_.Calls().size(), 1u);
    EXPECT_EQ(ui_.Calls()[0].text, c.message);
    EXPECT_EQ(ui_.Calls()[0].icon, QMessageBox::Warning);
  }
  ASSERT_TRUE(w.WaitIdle());
  // After idle, the device's config must be identical, so no failed save wrote any part of it.
  EXPECT_EQ(sim_->configXml(1), before);

  // Notification off: empty addresses and any integer port are taken.
  ui_.ClearCalls();
  mail->setChecked(false);
  edit("logServer")->setText("10.1.2.3");
  edit("from")->setText("");
  // 99999 is out of the 1 to 65535 range, but with notification off only an integer is required.
  edit("smtpPort")->setText("99999");
  edit("password")->setText("");
  edit("confirmPassword")->setText("");
  ASSERT_TRUE(page->Save());
  EXPECT_TRUE(ui_.Calls().empty());
  // The save is written asynchronously, so the test waits until the device's config shows the new
  // log server.
  ASSERT_TRUE(waitUntil([&] { return sim_->configXml(1).find("<server>10.1.2.3</server>") != std::string::npos; }));
  const std::string after = sim_->configXml(1);
  EXPECT_NE(after.find("<enable>1</enable>"), std::string::npos);
  // The port is stored as entered.
  EXPECT_NE(after.find("<port>99999</port>"), std::string::npos);
}

}  // namespace
