// File transfers of the simulated device, end to end: the host's real FTP
// server, kav7420-sim, and net-snmp's C API driving the transfer objects the
// way the device access library does (one SET, then polls, and the
// notification that a transfer has ended).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/model.h"
#include "platform/testing/file_text.h"
#include "sim/dcf.h"
#include "sim/testing/ftp_process.h"
#include "sim/testing/sim_process.h"
#include "sim/testing/snmp_request.h"
#include "sim/xmlconfig.h"

namespace {

using kav::sim::testing::FtpProcess;
using kav::sim::testing::runCommand;
using kav::sim::testing::SimOptions;
using kav::sim::testing::SimProcess;
using kav::testing::readFile;
using Clock = std::chrono::steady_clock;
namespace model = kav::device;

const std::string kTool = std::string(KAV_BIN_DIR) + "/kav7420-fwimage";

std::string oidOf(const char* name) { return model::oidText(model::instanceOid(*model::findByName(name))); }

// ---- net-snmp C API ----

using Vb = kav::sim::testing::Varbind;
using Reply = kav::sim::testing::SnmpReply;
Vb integer(const char* name, long v) { return kav::sim::testing::integerVar(oidOf(name), v); }
Vb text(const char* name, const std::string& v) { return kav::sim::testing::textVar(oidOf(name), v); }
Vb null(const char* name) { return kav::sim::testing::nullVar(oidOf(name)); }

// Reads with the read community, writes with the write community.
Reply request(const std::string& peer, int command, const std::vector<Vb>& vbs, long version = SNMP_VERSION_2c,
              int timeoutMs = 1000, int retries = 1) {
  return kav::sim::testing::snmpRequest(peer, version, command == SNMP_MSG_SET ? "private" : "public", command, vbs,
                                        0, 0, timeoutMs, retries);
}

std::string getText(const std::string& peer, const char* name) {
  Reply r = request(peer, SNMP_MSG_GET, {null(name)});
  return r.answered && !r.vbs.empty() ? r.vbs[0].bytes : "(no answer)";
}

// ---- transfers ----

struct Transfer {
  long kind;
  std::string server, user, password, file;
};

// The one SET that starts a transfer; returns the SET's error status.
long start(const std::string& peer, const Transfer& t, long version = SNMP_VERSION_2c) {
  Reply r = request(peer, SNMP_MSG_SET,
                    {integer("transferKind", t.kind), text("transferServer", t.server), text("transferUser", t.user),
                     text("transferPassword", t.password), text("transferFileName", t.file),
                     integer("transferStart", 1)},
                    version);
  return r.answered ? r.errstat : -1;
}

struct Result {
  long status = -1;
  std::string message;
  int runningPolls = 0;  // answered polls that still said "running"
};

// Polls every 50 ms until the transfer has ended (or the time is up).
Result wait(const std::string& peer, std::chrono::seconds limit = std::chrono::seconds(30)) {
  Result res;
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    Reply r = request(peer, SNMP_MSG_GET, {null("transferStatus"), null("transferMessage")});
    if (r.answered && r.vbs.size() == 2) {
      res.status = r.vbs[0].integer;
      res.message = r.vbs[1].bytes;
      if (res.status != 1) return res;
      ++res.runningPolls;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return res;
}

Result run(const std::string& peer, const Transfer& t) {
  const long err = start(peer, t);
  EXPECT_EQ(err, SNMP_ERR_NOERROR) << "kind " << t.kind;
  if (err != SNMP_ERR_NOERROR) return {};
  return wait(peer);
}

// Waits until a restarting device answers again.
void waitUntilBack(const std::string& peer) {
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    if (request(peer, SNMP_MSG_GET, {null("devModelName")}, SNMP_VERSION_2c, 200, 0).answered) return;
  }
  ADD_FAILURE() << "the device did not come back";
}

// Waits until the device answers the text object `name` with `expected`
// (a value it takes only when it restarts), and returns what it last said.
std::string waitForText(const std::string& peer, const char* name, const std::string& expected) {
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  std::string seen;
  while (Clock::now() < deadline) {
    Reply r = request(peer, SNMP_MSG_GET, {null(name)}, SNMP_VERSION_2c, 200, 0);
    seen = r.answered && !r.vbs.empty() ? r.vbs[0].bytes : "(no answer)";
    if (seen == expected) break;
    if (r.answered) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return seen;
}

void makeImage(const std::string& path, std::vector<std::string> args) {
  std::vector<std::string> argv = {kTool, "--payload-size", "200000"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(path);
  auto r = runCommand(argv);
  ASSERT_EQ(r.status, 0) << r.err;
}

// A TCP port with nothing listening on 127.0.0.1.
uint16_t closedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  ::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len);
  ::close(s);
  return ntohs(sa.sin_port);
}

// An FTP server that takes connections and never says a word.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::listen(fd_, 8);  // the kernel completes connections; nobody answers them
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

SimOptions withFtp(const FtpProcess& ftp, int devices, std::string scenario) {
  SimOptions o;
  o.devices = devices;
  o.scenario = std::move(scenario);
  o.extraArgs = {"--ftp-port", std::to_string(ftp.port())};
  return o;
}

// ---- storing the configuration ----

TEST(TransferStore, ConfigurationFileIsTheDevicesOwnDcf) {
  FtpProcess ftp;
  SimProcess sim(withFtp(ftp, 2, "[${1}]\nroot = KAV-7420b\nband_count = 2\nxml.sys/name = Second\n"));
  for (size_t d : {0u, 1u}) {
    SCOPED_TRACE(d);
    const std::string root = d == 0 ? "KAV-7420" : "KAV-7420b";
    const std::string name = sim.address(d) + ".dcf";
    Result r = run(sim.peer(d), {5, ftp.address(), ftp.user(), ftp.password(), name});
    EXPECT_EQ(r.status, 2) << r.message;
    auto bytes = ftp.read(name);
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), root.size() + 1);
    EXPECT_EQ(bytes->substr(0, root.size() + 1), root + "0");
    // gzip itself is the referee for the body.
    const std::string body = ftp.path("body.gz");
    std::ofstream(body, std::ios::binary) << bytes->substr(root.size() + 1);
    auto tested = runCommand({"gzip", "-t", body});
    EXPECT_EQ(tested.status, 0) << tested.err;
    EXPECT_EQ(runCommand({"gzip", "-dc", body}).out, sim.configXml(d));
  }
  // What the manager wrote reads back, but never the password, and the
  // start object is a trigger.
  Reply r = request(sim.peer(0), SNMP_MSG_GET,
                    {null("transferUser"), null("transferPassword"), null("transferStart"), null("transferKind")});
  ASSERT_EQ(r.vbs.size(), 4u);
  EXPECT_EQ(r.vbs[0].bytes, ftp.user());
  EXPECT_EQ(r.vbs[1].bytes, "");
  EXPECT_EQ(r.vbs[2].integer, 0);
  EXPECT_EQ(r.vbs[3].integer, 5);
}

// ---- the notification that a transfer has ended ----

// A manager on one socket of its own: the SET that starts a transfer goes
// out from it, and the device's notification comes back to it.
class NoticeListener {
 public:
  struct Notice {
    std::string community;
    std::vector<Vb> vbs;  // object identifier values as dotted text in bytes
  };

  explicit NoticeListener(const std::string& peer) : peer_(peer) {
    netsnmp_session s;
    snmp_sess_init(&s);
    s.peername = const_cast<char*>(peer_.c_str());
    s.version = SNMP_VERSION_2c;
    s.community = reinterpret_cast<u_char*>(const_cast<char*>("private"));
    s.community_len = 7;
    s.timeout = 2000000;
    s.retries = 0;
    s.callback = &NoticeListener::onPdu;
    s.callback_magic = this;
    handle_ = snmp_sess_open(&s);
  }
  ~NoticeListener() {
    if (handle_) snmp_sess_close(handle_);
  }

  // Sends the SET that starts t; its error status once answered.
  long start(const Transfer& t) {
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_SET);
    auto add = [&](const char* name, u_char type, const void* value, size_t len) {
      auto o = model::instanceOid(*model::findByName(name));
      std::vector<oid> n(o.begin(), o.end());
      snmp_pdu_add_variable(pdu, n.data(), n.size(), type, value, len);
    };
    long one = 1;
    add("transferKind", ASN_INTEGER, &t.kind, sizeof t.kind);
    add("transferServer", ASN_OCTET_STR, t.server.data(), t.server.size());
    add("transferUser", ASN_OCTET_STR, t.user.data(), t.user.size());
    add("transferPassword", ASN_OCTET_STR, t.password.data(), t.password.size());
    add("transferFileName", ASN_OCTET_STR, t.file.data(), t.file.size());
    add("transferStart", ASN_INTEGER, &one, sizeof one);
    answer_ = -1;
    if (!snmp_sess_send(handle_, pdu)) {
      snmp_free_pdu(pdu);
      return -1;
    }
    runUntil([this] { return answer_ >= 0; }, std::chrono::seconds(3));
    return answer_;
  }
  // Reads the socket until a notification has come or `limit` has passed.
  std::optional<Notice> notice(std::chrono::milliseconds limit) {
    runUntil([this] { return !notices_.empty(); }, limit);
    if (notices_.empty()) return std::nullopt;
    Notice n = notices_.front();
    notices_.erase(notices_.begin());
    return n;
  }

 private:
  template <typename Done>
  void runUntil(Done done, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (!done() && Clock::now() < deadline) {
      int fds = 0, block = 0;
      fd_set set;
      FD_ZERO(&set);
      timeval tv{0, 20000};
      snmp_sess_select_info(handle_, &fds, &set, &tv, &block);
      tv = {0, 20000};
      if (select(fds, &set, nullptr, nullptr, &tv) > 0)
        snmp_sess_read(handle_, &set);
      else
        snmp_sess_timeout(handle_);
    }
  }
  static int onPdu(int op, netsnmp_session*, int, netsnmp_pdu* pdu, void* magic) {
    auto* self = static_cast<NoticeListener*>(magic);
    if (op != NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || !pdu) return 1;
    if (pdu->command == SNMP_MSG_RESPONSE) {
      self->answer_ = pdu->errstat;
      return 1;
    }
    if (pdu->command != SNMP_MSG_TRAP2) return 1;
    Notice n;
    n.community.assign(reinterpret_cast<const char*>(pdu->community), pdu->community_len);
    for (netsnmp_variable_list* v = pdu->variables; v; v = v->next_variable) {
      Vb vb;
      vb.oid = model::oidText(std::vector<uint32_t>(v->name, v->name + v->name_length));
      vb.type = v->type;
      if (v->type == ASN_INTEGER || v->type == ASN_TIMETICKS) vb.integer = static_cast<long>(*v->val.integer);
      if (v->type == ASN_OCTET_STR) vb.bytes.assign(reinterpret_cast<const char*>(v->val.string), v->val_len);
      if (v->type == ASN_OBJECT_ID)
        vb.bytes = model::oidText(std::vector<uint32_t>(v->val.objid, v->val.objid + v->val_len / sizeof(oid)));
      n.vbs.push_back(vb);
    }
    self->notices_.push_back(n);
    return 1;
  }

  std::string peer_;
  void* handle_ = nullptr;
  long answer_ = -1;
  std::vector<Notice> notices_;
};

// A transfer that runs on its own tells whoever started it that it has
// ended, with what transferStatus and transferMessage then say; one that
// ends at once, or a device told to keep quiet, says nothing.
TEST(TransferNotices, AnEndedTransferIsAnnouncedToWhoeverStartedIt) {
  FtpProcess ftp;
  const uint16_t closed = closedPort();
  SimProcess sim(withFtp(ftp, 3,
                         "[${1}]\nftp_port = " + std::to_string(closed) + "\n[${2}]\ntransfer_notices = 0\n"));
  const std::string ended = model::oidText(model::oidOf(*model::findNotification("transferEnded")));
  struct Case {
    const char* what;
    size_t device;
    Transfer transfer;
    bool announced;
    long status;
    std::string message;
  };
  const Case cases[] = {
      {"stored", 0, {5, ftp.address(), ftp.user(), ftp.password(), "a.dcf"}, true, 2, "configuration stored as a.dcf"},
      {"failed", 1, {5, ftp.address(), ftp.user(), ftp.password(), "b.dcf"}, true, 3,
       "cannot connect to FTP server " + ftp.address() + ":" + std::to_string(closed)},
      {"ended at once", 0, {13, ftp.address(), ftp.user(), ftp.password(), "c.dcf"}, false, 2,
       "configuration saved for transfer"},
      {"refused at once", 0, {9, ftp.address(), ftp.user(), ftp.password(), "d.dcf"}, false, 3,
       "unsupported transfer kind 9"},
      {"device keeps quiet", 2, {5, ftp.address(), ftp.user(), ftp.password(), "e.dcf"}, false, 2,
       "configuration stored as e.dcf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NoticeListener manager(sim.peer(c.device));
    ASSERT_EQ(manager.start(c.transfer), SNMP_ERR_NOERROR);
    // Asked by someone else meanwhile, the device still tells the manager.
    const Result polled = wait(sim.peer(c.device));
    EXPECT_EQ(polled.status, c.status);
    EXPECT_EQ(polled.message, c.message);
    auto notice = manager.notice(std::chrono::milliseconds(c.announced ? 5000 : 600));
    ASSERT_EQ(notice.has_value(), c.announced);
    if (!notice) continue;
    EXPECT_EQ(notice->community, "public");  // the community that reads the device
    ASSERT_EQ(notice->vbs.size(), 4u);
    EXPECT_EQ(notice->vbs[0].oid, "1.3.6.1.2.1.1.3.0");
    EXPECT_EQ(notice->vbs[0].type, ASN_TIMETICKS);
    EXPECT_EQ(notice->vbs[1].oid, "1.3.6.1.6.3.1.1.4.1.0");
    EXPECT_EQ(notice->vbs[1].bytes, ended);
    EXPECT_EQ(notice->vbs[2].oid, oidOf("transferStatus"));
    EXPECT_EQ(notice->vbs[2].integer, c.status);
    EXPECT_EQ(notice->vbs[3].oid, oidOf("transferMessage"));
    EXPECT_EQ(notice->vbs[3].bytes, c.message);
    // One notification for one transfer.
    EXPECT_FALSE(manager.notice(std::chrono::milliseconds(300)));
  }
}

// ---- firmware ----

TEST(TransferFirmware, StagedWrittenAndRunningAfterTheRestart) {
  FtpProcess ftp;
  SimProcess sim(withFtp(ftp, 1, "restart_seconds = 1\nflash_ms = 1500\n"));
  makeImage(ftp.path("fw.bin"), {"--version", "1.10.002"});
  const std::string peer = sim.peer();
  const std::string before = getText(peer, "devFirmwareVersion");
  ASSERT_EQ(before, "1.00.018");

  Result fetched = run(peer, {10, ftp.address(), ftp.user(), ftp.password(), "fw.bin"});
  EXPECT_EQ(fetched.status, 2) << fetched.message;
  EXPECT_EQ(readFile(sim.stateDir() + "/" + sim.address() + "/staging.img"), *ftp.read("fw.bin"));

  // Writing takes flash_ms: the device keeps answering the polls, and a
  // second start meanwhile is refused (badValue in SNMPv1) without
  // disturbing the first.
  ASSERT_EQ(start(peer, {11, "", "", "", ""}), SNMP_ERR_NOERROR);
  EXPECT_EQ(start(peer, {5, ftp.address(), ftp.user(), ftp.password(), "x.dcf"}), SNMP_ERR_INCONSISTENTVALUE);
  EXPECT_EQ(start(peer, {12, "", "", "", ""}, SNMP_VERSION_1), SNMP_ERR_BADVALUE);
  Result written = wait(peer);
  EXPECT_EQ(written.status, 2) << written.message;
  EXPECT_EQ(written.message, "image 1.10.002 written");
  EXPECT_GE(written.runningPolls, 4);
  EXPECT_FALSE(ftp.read("x.dcf"));
  // Written, not yet running.
  EXPECT_EQ(getText(peer, "devFirmwareVersion"), before);

  // Kind 12 answers done at once, then the device is away for a while.
  ASSERT_EQ(start(peer, {12, "", "", "", ""}), SNMP_ERR_NOERROR);
  EXPECT_FALSE(request(peer, SNMP_MSG_GET, {null("devModelName")}, SNMP_VERSION_2c, 300, 0).answered);
  waitUntilBack(peer);
  Reply r = request(peer, SNMP_MSG_GET, {null("transferStatus"), null("devFirmwareVersion")});
  ASSERT_EQ(r.vbs.size(), 2u);
  EXPECT_EQ(r.vbs[0].integer, 2);
  EXPECT_EQ(r.vbs[1].bytes, "1.10.002");
  sim.restart();
  EXPECT_EQ(getText(peer, "devFirmwareVersion"), "1.10.002");

  // A restart while an image is being written abandons it.
  makeImage(ftp.path("fw3.bin"), {"--version", "1.10.003"});
  ASSERT_EQ(run(peer, {10, ftp.address(), ftp.user(), ftp.password(), "fw3.bin"}).status, 2);
  ASSERT_EQ(start(peer, {11, "", "", "", ""}), SNMP_ERR_NOERROR);
  ASSERT_EQ(request(peer, SNMP_MSG_SET, {integer("sysCommand", 0)}).errstat, SNMP_ERR_NOERROR);
  waitUntilBack(peer);
  Result abandoned = wait(peer);
  EXPECT_EQ(abandoned.status, 3);
  EXPECT_EQ(abandoned.message, "transfer interrupted by a restart");
  ASSERT_EQ(request(peer, SNMP_MSG_SET, {integer("sysCommand", 0)}).errstat, SNMP_ERR_NOERROR);
  waitUntilBack(peer);
  EXPECT_EQ(getText(peer, "devFirmwareVersion"), "1.10.002");
}

TEST(TransferFirmware, FetchAndInstallRestartsByItself) {
  FtpProcess ftp;
  SimProcess sim(withFtp(ftp, 1, "restart_seconds = 1\nflash_ms = 0\n"));
  makeImage(ftp.path("fw.bin"), {"--version", "2.0.1"});
  Result r = run(sim.peer(), {1, ftp.address(), ftp.user(), ftp.password(), "fw.bin"});
  EXPECT_EQ(r.status, 2) << r.message;
  EXPECT_EQ(r.message, "image 2.0.1 written, restarting");
  // Done is reported before the device goes away.
  EXPECT_EQ(getText(sim.peer(), "devFirmwareVersion"), "1.00.018");
  EXPECT_EQ(waitForText(sim.peer(), "devFirmwareVersion", "2.0.1"), "2.0.1");
}

TEST(TransferFirmware, ImagesNotForThisDeviceAreRefused) {
  FtpProcess ftp;
  SimProcess sim(withFtp(ftp, 1, "restart_seconds = 1\nflash_ms = 0\n"));
  const std::string peer = sim.peer();
  const std::string staging = sim.stateDir() + "/" + sim.address() + "/staging.img";
  // Nothing staged yet.
  Result none = run(peer, {11, "", "", "", ""});
  EXPECT_EQ(none.status, 3);
  EXPECT_EQ(none.message, "no staged image");

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--model", "OTHER"}, "image is for model OTHER"},
      {{"--corrupt", "payload"}, "image checksum mismatch"},
      {{"--corrupt", "length"}, "image length mismatch: header says 200000 bytes, image has 199999"},
      {{"--corrupt", "header"}, "image header damaged"},
      {{"--corrupt", "magic"}, "not a firmware image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"--version", "9.9.9"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    makeImage(ftp.path("bad.bin"), args);
    ASSERT_EQ(run(peer, {10, ftp.address(), ftp.user(), ftp.password(), "bad.bin"}).status, 2);
    Result checked = run(peer, {11, "", "", "", ""});
    EXPECT_EQ(checked.status, 500);
    EXPECT_EQ(checked.message, c.message);
    Result installed = run(peer, {1, ftp.address(), ftp.user(), ftp.password(), "bad.bin"});
    EXPECT_EQ(installed.status, 500);
    EXPECT_EQ(installed.message, c.message);
    EXPECT_TRUE(request(peer, SNMP_MSG_GET, {null("devModelName")}, SNMP_VERSION_2c, 1500, 0).answered);
  }
  // Nothing was written: a restart keeps the version.
  EXPECT_FALSE(std::filesystem::exists(sim.stateDir() + "/" + sim.address() + "/written-firmware"));
  ASSERT_EQ(start(peer, {12, "", "", "", ""}), SNMP_ERR_NOERROR);
  waitUntilBack(peer);
  EXPECT_EQ(getText(peer, "devFirmwareVersion"), "1.00.018");
  EXPECT_TRUE(std::filesystem::exists(staging));
}

// ---- failures ----

TEST(TransferFailures, ServerProblemsChangeNothing) {
  FtpProcess ftp;
  SilentServer silent;
  const uint16_t closed = closedPort();
  // The scenario sends device 1 to a port where nothing listens, device 2
  // to a server that never answers.  (The host's server takes 3 s to refuse
  // a login, so only device 2 gives up after 1 s of silence.)
  SimProcess sim(withFtp(ftp, 3,
                         "flash_ms = 0\n[${1}]\nftp_port = " + std::to_string(closed) + "\n[${2}]\nftp_port = " +
                             std::to_string(silent.port()) + "\nftp_timeout_seconds = 1\n"));
  makeImage(ftp.path("fw.bin"), {"--version", "1.10.002"});
  const std::string good = readFile(ftp.path("fw.bin"));
  auto deviceFile = [&](size_t d, const char* name) { return sim.stateDir() + "/" + sim.address(d) + "/" + name; };
  // Every device has a staged image and a configuration to keep.
  ASSERT_EQ(run(sim.peer(0), {10, ftp.address(), ftp.user(), ftp.password(), "fw.bin"}).status, 2);
  std::vector<std::string> configs;
  for (size_t d = 0; d < 3; ++d) configs.push_back(sim.configXml(d));

  const std::string server = ftp.address();
  const std::string closedServer = server + ":" + std::to_string(closed);
  const std::string silentServer = server + ":" + std::to_string(silent.port());
  struct Case {
    size_t device;
    Transfer transfer;
    std::string message;
  };
  const Case cases[] = {
      {0, {10, server, ftp.user(), "wrong", "fw.bin"}, "FTP login refused"},
      {0, {4, server, "nobody", ftp.password(), "fw.bin"}, "FTP login refused"},
      {0, {10, server, ftp.user(), ftp.password(), "nothere.bin"}, "file not found on server: nothere.bin"},
      {0, {4, server, ftp.user(), ftp.password(), "no/such/folder.dcf"},
       "file not found on server: no/such/folder.dcf"},
      {0, {10, "ftp.example.com", ftp.user(), ftp.password(), "fw.bin"}, "not an FTP server address: ftp.example.com"},
      {0, {10, server, ftp.user(), ftp.password(), ""}, "no file name given"},
      {0, {5, server, ftp.user(), ftp.password(), "/etc/passwd"}, "bad file name: /etc/passwd"},
      {0, {9, server, ftp.user(), ftp.password(), "fw.bin"}, "unsupported transfer kind 9"},
      {0, {4, server, ftp.user(), ftp.password(), "fw.bin"}, "not a configuration file"},
      {1, {10, server, ftp.user(), ftp.password(), "fw.bin"}, "cannot connect to FTP server " + closedServer},
      {1, {5, server, ftp.user(), ftp.password(), "x.dcf"}, "cannot connect to FTP server " + closedServer},
      {2, {1, server, ftp.user(), ftp.password(), "fw.bin"}, "FTP server " + silentServer + " does not answer"},
      {2, {4, server, ftp.user(), ftp.password(), "a.dcf"}, "FTP server " + silentServer + " does not answer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto t0 = Clock::now();
    Result r = run(sim.peer(c.device), c.transfer);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.message, c.message);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(8));
  }
  for (size_t d = 0; d < 3; ++d) {
    EXPECT_EQ(sim.configXml(d), configs[d]) << d;
    EXPECT_EQ(getText(sim.peer(d), "devFirmwareVersion"), "1.00.018") << d;
    EXPECT_FALSE(std::filesystem::exists(deviceFile(d, "written-firmware"))) << d;
  }
  EXPECT_EQ(readFile(deviceFile(0, "staging.img")), good);
  EXPECT_FALSE(std::filesystem::exists(deviceFile(1, "staging.img")));
  EXPECT_FALSE(ftp.read("x.dcf"));
  // No download is left behind.
  for (size_t d = 0; d < 3; ++d)
    for (const auto& e : std::filesystem::directory_iterator(sim.stateDir() + "/" + sim.address(d)))
      EXPECT_FALSE(e.path().filename().string().starts_with("download.")) << e.path();
}

// ---- configuration, certificates, ACL, language pack ----

TEST(TransferFiles, ConfigurationFileIsTakenOnlyWhenItIsForThisDevice) {
  FtpProcess ftp;
  SimProcess sim(withFtp(ftp, 1, "restart_seconds = 1\n"));
  const std::string peer = sim.peer();
  kav::sim::ConfigDoc mine;
  ASSERT_TRUE(mine.parse(sim.configXml(), nullptr));
  mine.set("sys/name", "Restored");
  ftp.put("mine.dcf", *kav::sim::dcfBytes(mine, nullptr));
  kav::sim::ConfigDoc other = mine;
  other.setRootName("KAV-7420b");
  other.set("sys/name", "Other");
  ftp.put("other.dcf", *kav::sim::dcfBytes(other, nullptr));
  std::string damaged = *kav::sim::dcfBytes(mine, nullptr);
  damaged.resize(damaged.size() - 10);
  ftp.put("damaged.dcf", damaged);

  const std::string before = sim.configXml();
  for (auto [file, message] : {std::pair{"other.dcf", "configuration file is for KAV-7420b"},
                               std::pair{"damaged.dcf", "configuration file damaged"}}) {
    Result r = run(peer, {4, ftp.address(), ftp.user(), ftp.password(), file});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.message, message);
    EXPECT_EQ(sim.configXml(), before);
  }
  Result r = run(peer, {4, ftp.address(), ftp.user(), ftp.password(), "mine.dcf"});
  EXPECT_EQ(r.status, 2) << r.message;
  // It restarts with it.
  EXPECT_EQ(waitForText(peer, "devSystemName", "Restored"), "Restored");
  EXPECT_EQ(sim.configXml(), mine.text());
}

TEST(TransferFiles, ConfigurationRoundTripInSteps) {
  FtpProcess ftp;
  SimProcess sim(withFtp(ftp, 1, "restart_seconds = 1\n"));
  const std::string peer = sim.peer();
  const std::string before = sim.configXml();

  // 14 without 13 has nothing to store; 15 without 10 nothing to take.
  EXPECT_EQ(run(peer, {14, "", "", "", ""}).message, "no configuration saved for transfer");
  EXPECT_EQ(run(peer, {15, "", "", "", ""}).message, "no fetched configuration file");

  // 13 keeps the file and where it goes; 14 (with empty texts) stores it there.
  Result kept = run(peer, {13, ftp.address(), ftp.user(), ftp.password(), "saved.dcf"});
  EXPECT_EQ(kept.status, 2) << kept.message;
  Result stored = run(peer, {14, "", "", "", ""});
  EXPECT_EQ(stored.status, 2) << stored.message;
  auto content = kav::sim::readDcf(ftp.read("saved.dcf").value_or(""), 1 << 24, nullptr);
  ASSERT_TRUE(content);
  EXPECT_EQ(content->xml, before);

  // A fetched file that is no configuration is refused and leaves the
  // device as it was; a good one is taken without a restart.
  std::string damaged = ftp.read("saved.dcf").value_or("");
  damaged.resize(damaged.size() - 10);
  ftp.put("damaged.dcf", damaged);
  ftp.put("junk.dcf", "not a configuration file");
  for (const char* file : {"damaged.dcf", "junk.dcf"}) {
    ASSERT_EQ(run(peer, {10, ftp.address(), ftp.user(), ftp.password(), file}).status, 2);
    Result taken = run(peer, {15, "", "", "", ""});
    EXPECT_EQ(taken.status, 3) << file;
    EXPECT_EQ(sim.configXml(), before) << file;
  }
  kav::sim::ConfigDoc changed;
  ASSERT_TRUE(changed.parse(before, nullptr));
  changed.set("sys/name", "Stepped");
  ftp.put("new.dcf", *kav::sim::dcfBytes(changed, nullptr));
  ASSERT_EQ(run(peer, {10, ftp.address(), ftp.user(), ftp.password(), "new.dcf"}).status, 2);
  Result taken = run(peer, {15, "", "", "", ""});
  EXPECT_EQ(taken.status, 2) << taken.message;
  EXPECT_EQ(getText(peer, "devSystemName"), "Stepped") << "taken at once, no restart";
  EXPECT_EQ(sim.configXml(), changed.text());
}

TEST(TransferFiles, CertificateKeyAclAndLanguagePack) {
  FtpProcess ftp;
  SimProcess sim(withFtp(ftp, 1, ""));
  const std::string peer = sim.peer();
  const std::string dir = sim.stateDir() + "/" + sim.address();
  const std::string cert = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
  const std::string key = "-----BEGIN RSA PRIVATE KEY-----\nMIIE\n-----END RSA PRIVATE KEY-----\n";
  ftp.put("cert.pem", cert);
  ftp.put("key.pem", key);
  ftp.put("lang.pack", std::string(5000, 'L'));
  ftp.put("clients.acl", "# front desk\r\n00:11:22:33:44:55\r\naabbccddeeff\r\n");
  ftp.put("broken.acl", "00:11:22:33:44:55\nnot-a-mac\n");
  struct Case {
    long kind;
    const char* file;
    long status;
    std::string message;
  };
  const Case cases[] = {
      {3, "cert.pem", 3, "not a PEM private key"},
      {2, "key.pem", 3, "not a PEM certificate"},
      {2, "cert.pem", 2, "SSL certificate stored"},
      {3, "key.pem", 2, "SSL key stored"},
      {8, "lang.pack", 2, "language pack stored"},
      {6, "broken.acl", 3, "ACL file line 2: not a MAC address"},
      {6, "clients.acl", 2, "access control list of 2 addresses taken"},
      {7, "stored.acl", 2, "access control list stored as stored.acl"},
  };
  for (const Case& c : cases) {
    Result r = run(peer, {c.kind, ftp.address(), ftp.user(), ftp.password(), c.file});
    EXPECT_EQ(r.status, c.status) << c.kind << " " << c.file;
    EXPECT_EQ(r.message, c.message) << c.kind << " " << c.file;
  }
  EXPECT_EQ(readFile(dir + "/ssl/cert.pem"), cert);
  EXPECT_EQ(readFile(dir + "/ssl/key.pem"), key);
  EXPECT_EQ(readFile(dir + "/langpack.bin"), std::string(5000, 'L'));
  kav::sim::ConfigDoc doc;
  ASSERT_TRUE(doc.parse(sim.configXml(), nullptr));
  EXPECT_EQ(doc.childTexts("wlan/inf[id=1]/acl", "mac"),
            (std::vector<std::string>{"00:11:22:33:44:55", "AA:BB:CC:DD:EE:FF"}));
  EXPECT_EQ(doc.get("wlan/inf[id=1]/acl/mode"), "0");
  EXPECT_EQ(ftp.read("stored.acl"), "00:11:22:33:44:55\nAA:BB:CC:DD:EE:FF\n");
  // sysCommand 4 clears the language pack.
  ASSERT_EQ(request(peer, SNMP_MSG_SET, {integer("sysCommand", 4)}).errstat, SNMP_ERR_NOERROR);
  EXPECT_FALSE(std::filesystem::exists(dir + "/langpack.bin"));
}

}  // namespace
