// The device access library against simulated access points.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "KAV7420apHelp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/ftp_process.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

// Each test hands one of these to the library as the completion context; called stays false until
// record runs, and the tests poll it with waitUntil before reading the other fields.
struct Completion {
  bool called = false;
  int status = 999;
  std::string message;
  std::string address;
  intptr_t first = 0;
  bool onAppThread = false;
  std::string name;  // copied from a basic-configuration record
};

// Test completion callback: stores every argument into the Completion behind context, turning null
// texts into empty strings so they can be compared, and notes whether it ran on the application's
// main thread.
int record(intptr_t first, int status, const char* message, void* context, const char* address) {
  auto* c = static_cast<Completion*>(context);
  c->called = true;
  c->status = status;
  c->message = message ? message : "";
  c->address = address ? address : "";
  c->first = first;
  // Lets a test check that asynchronous completions are delivered on the thread that runs the
  // event loop, not on a library worker.
  c->onAppThread = QThread::currentThread() == QCoreApplication::instance()->thread();
  return 0;
}

// apPlugGetBasicConfig hands its record as the first argument, alive only
// during the call.
int recordBasic(intptr_t first, int status, const char* message, void* context, const char* address) {
  // Here first is the address of the record the request filled, not the handle, so it is stored as
  // a number like any other call before the name is taken out of it.
  record(first, status, message, context, address);
  static_cast<Completion*>(context)->name = reinterpret_cast<const AP_BASIC_CONFIG*>(first)->name;
  return 0;
}

// apSnmpGetErrorMsg copies at most 256 bytes, so this buffer matches the size the library writes
// into.
std::string errorText(int code) {
  char buf[256];
  apSnmpGetErrorMsg(code, buf);
  return buf;
}

class ApHelp : public ::testing::Test {
 protected:
  // Runs once for the suite; without a successful apInitSnmpLibrary every request would return
  // AP_E_NOT_INIT.
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    ASSERT_EQ(apInitSnmpLibrary(), AP_OK);
  }

  // Opens a session and points it at device number device of the simulator; the number and text
  // given to apSnmpOpenSession and the last flag of apSnmpSetSession are ignored by the library.
  AP_HANDLE session(const SimProcess& sim, size_t device = 0, int timeoutMs = 2000,
                    const char* write = "private") {
    AP_HANDLE s = apSnmpOpenSession(38, "rny0043");
    apSnmpSetSession(s, sim.port(), "public", write, timeoutMs, sim.address(device).c_str(), 1);
    return s;
  }

  // Sets the handle's mask, reads synchronously with no callback, then copies the handle's local
  // copy into a LAN record; the selector field picks which layout apSysDeviceGetInfor fills.
  // EXPECT is used because gtest's ASSERT cannot appear in a function that returns a value.
  static AP_LAN_INFO readLan(AP_HANDLE h) {
    apStyleModify(h, 2, 0);
    EXPECT_EQ(apSnmpSendGetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
    AP_LAN_INFO lan{};
    lan.selector = 2;
    EXPECT_EQ(apSysDeviceGetInfor(h, &lan), AP_OK);
    return lan;
  }
};

TEST_F(ApHelp, LanSettingsWrittenPersistAcrossARestart) {
  SimProcess sim(1, "[*]\nrestart_seconds = 0\n");
  AP_HANDLE h = apSysDeviceInforOpen(session(sim), 0);
  AP_LAN_INFO lan = readLan(h);
  EXPECT_EQ(lan.addressMode, 0);
  EXPECT_EQ(std::string(lan.ipAddress), sim.address());  // a device reports the address it is reached on
  EXPECT_EQ(std::string(lan.gateway), sim.address().substr(0, sim.address().rfind('.')) + ".254");

  std::strcpy(lan.ipAddress, "10.20.30.40");
  std::strcpy(lan.subnetMask, "255.255.0.0");
  std::strcpy(lan.gateway, "");
  lan.addressMode = 1;
  // apSysDeviceSetInfor only changes the handle's local copy; nothing reaches the device until the
  // set request below.
  ASSERT_EQ(apSysDeviceSetInfor(h, &lan), AP_OK);
  Completion done;
  // Asynchronous, so the completion runs later from the event loop, which waitUntil keeps turning
  // until done.called is set.
  ASSERT_EQ(apSnmpSendSetRequest(h, record, &done, AP_MODE_ASYNC, 0), AP_OK);
  ASSERT_TRUE(waitUntil([&] { return done.called; }));
  EXPECT_EQ(done.status, AP_OK) << done.message;
  // The simulator's stored configuration already holds the new address, before any restart.
  EXPECT_NE(sim.configXml().find("<ipaddr>10.20.30.40</ipaddr>"), std::string::npos);

  sim.restart();
  // A new session and handle, so nothing of the old handle's local copy can supply the values read
  // back.
  AP_HANDLE fresh = apSysDeviceInforOpen(session(sim), 0);
  AP_LAN_INFO again = readLan(fresh);
  EXPECT_EQ(again.addressMode, 1);
  EXPECT_STREQ(again.ipAddress, "10.20.30.40");
  EXPECT_STREQ(again.subnetMask, "255.255.0.0");
  EXPECT_STREQ(again.gateway, "N/A");  // the device's word for no gateway

  // The full layout shows the same settings among the device's identity.
  AP_DEVICE_INFO info{};
  apStyleModify(fresh, 0x00FFFFFF, 0);
  ASSERT_EQ(apSnmpSendGetRequest(fresh, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  ASSERT_EQ(apSysDeviceGetInfor(fresh, &info), AP_OK);
  EXPECT_STREQ(info.ipAddress, "10.20.30.40");
  EXPECT_STREQ(info.modelName, "KAV-7420");
  EXPECT_EQ(info.bandCount, 1);
  EXPECT_STREQ(info.currentBand, "band2dot4gHz");
  EXPECT_STREQ(info.radioState[0], "on");
  EXPECT_STREQ(info.ssid[0], "kav7420");
  EXPECT_EQ(info.ssid[1][0], '\0');  // no 5 GHz radio
  apHandleClose(h);
  apHandleClose(fresh);
}

// net-snmp's own tools, reading through the MIB, see what the library wrote.
TEST_F(ApHelp, NetSnmpToolsSeeWhatTheLibraryWrote) {
  SimProcess sim(1, "[*]\nband_count = 2\nneighbour = 1|6|00:11:22:33:44:55|2.4GHz|Cafe|now|New|up\n");
  AP_HANDLE h = apSysDeviceInforOpen(session(sim), 0);
  AP_LAN_INFO lan = readLan(h);
  std::strcpy(lan.ipAddress, "10.77.0.9");
  apSysDeviceSetInfor(h, &lan);
  ASSERT_EQ(apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  // A second set with a different mask: each set sends only the groups of the handle's current
  // mask, and the first one still used the mask readLan left.
  AP_DEVICE_INFO name{};
  std::strcpy(name.systemName, "written-by-library");
  apSysDeviceSetInfor(h, &name);
  apStyleModify(h, 1, 1);
  ASSERT_EQ(apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  apHandleClose(h);

  // net-snmp options: -m +KAV7420-MIB loads that module in addition to the defaults, -M +dir adds
  // the source tree's MIB directory to the search path, and -v2c -c public reads with the read
  // community.
  const std::vector<std::string> mib = {"-m", "+KAV7420-MIB", "-M", "+" KAV_SOURCE_DIR "/mib", "-v2c", "-c", "public"};
  // Builds the command line as tool name, MIB options, address:port target, then the objects asked
  // for, and returns the finished command's status and output.
  auto tool = [&](const char* name, std::vector<std::string> args) {
    std::vector<std::string> argv{name};
    argv.insert(argv.end(), mib.begin(), mib.end());
    argv.push_back(sim.address() + ":" + std::to_string(sim.port()));
    argv.insert(argv.end(), args.begin(), args.end());
    return kav::sim::testing::runCommand(argv);
  };
  auto get = tool("snmpget", {"KAV7420-MIB::lanIpAddress.0", "KAV7420-MIB::devSystemName.0"});
  ASSERT_EQ(get.status, 0) << get.err;
  EXPECT_NE(get.out.find("lanIpAddress.0 = STRING: 10.77.0.9"), std::string::npos) << get.out;
  EXPECT_NE(get.out.find("devSystemName.0 = STRING: written-by-library"), std::string::npos) << get.out;
  auto walk = tool("snmpwalk", {"KAV7420-MIB::dot11RadioState"});
  // With band_count = 2 the scenario gives the device a second radio, whose row carries index 2.
  EXPECT_NE(walk.out.find("dot11RadioState.2 = STRING: on"), std::string::npos) << walk.out;
  auto bulk = tool("snmpbulkwalk", {"KAV7420-MIB::dot11NeighbourTable"});
  // The single neighbour line of the scenario is the table's first row, with SSID Cafe.
  EXPECT_NE(bulk.out.find("dot11NeighbourSsid.1 = STRING: Cafe"), std::string::npos) << bulk.out;
}

TEST_F(ApHelp, SilentDeviceTimesOutThroughTheEventLoop) {
  SimProcess sim(1, "[*]\nsilent = 1\n");
  // A 300 ms time-out keeps the wait short; the simulated device never answers.
  AP_HANDLE h = apSysDeviceInforOpen(session(sim, 0, 300), 0);
  Completion done;
  ASSERT_EQ(apSnmpSendGetRequest(h, record, &done, AP_MODE_ASYNC, 0), AP_OK);
  EXPECT_FALSE(done.called) << "completions never run inside the call that starts them";
  // Five seconds leaves ample room over the 300 ms time-out.
  ASSERT_TRUE(waitUntil([&] { return done.called; }, std::chrono::seconds(5)));
  EXPECT_EQ(done.status, AP_E_TIMEOUT);
  EXPECT_EQ(done.message, errorText(AP_E_TIMEOUT));
  // The completion names the address the request was sent to.
  EXPECT_EQ(done.address, sim.address());
  EXPECT_TRUE(done.onAppThread);
  // Synchronous requests time out the same way.
  EXPECT_EQ(apSnmpSendGetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_E_TIMEOUT);
  apHandleClose(h);
}

TEST_F(ApHelp, RequestInFlightKeepsItsTargetWhenTheSessionMoves) {
  SimProcess sim(2);
  // Only the first device answers late, so its reply is still outstanding when the session is
  // moved.
  sim.setScenario("[" + sim.address(0) + "]\ndelay_ms = 300\n");
  // Tell the two devices apart by a name given through the library itself.
  AP_HANDLE s = session(sim, 0);
  AP_HANDLE di = apSysDeviceInforOpen(s, 0);
  AP_DEVICE_INFO name{};
  std::strcpy(name.systemName, "first-device");
  apSysDeviceSetInfor(di, &name);
  apStyleModify(di, 1, 1);
  ASSERT_EQ(apSnmpSendSetRequest(di, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);

  AP_HANDLE wl = apWirelessOpen(s, 0);
  Completion done;
  // Sent while the session still points at device 0.
  ASSERT_EQ(apPlugGetBasicConfig(wl, recordBasic, &done, AP_MODE_ASYNC), AP_OK);
  // Move the session while the slow device has not answered yet.
  apSnmpSetSession(s, sim.port(), "public", "private", 2000, sim.address(1).c_str(), 1);
  Completion second;
  // Sent after the move, so it goes to device 1.
  ASSERT_EQ(apPlugGetBasicConfig(wl, recordBasic, &second, AP_MODE_ASYNC), AP_OK);
  ASSERT_TRUE(waitUntil([&] { return done.called && second.called; }));
  ASSERT_EQ(done.status, AP_OK) << done.message;
  // The first request kept the target it started with, even though its answer arrived after the
  // session had changed.
  EXPECT_EQ(done.address, sim.address(0));
  EXPECT_EQ(done.name, "first-device");
  EXPECT_EQ(second.address, sim.address(1));
  // Device 1 was never renamed, so it reports its default name.
  EXPECT_EQ(second.name, "KAV-7420");
  apHandleClose(di);
  apHandleClose(wl);
}

TEST_F(ApHelp, OversizedTextIsCutToItsFieldAndTerminated) {
  std::string huge(2000, 'x');
  // Puts a 2000-character address into the simulated device's configuration.
  SimProcess sim(1, "[*]\nxml.wan/rg/inf[id=1]/static/ipaddr = " + huge + "\n");
  AP_HANDLE h = apSysDeviceInforOpen(session(sim), 0);
  AP_LAN_INFO lan = readLan(h);
  // Only 19 characters arrive, followed by the terminator the library writes, so the text ends
  // inside its own field.
  EXPECT_EQ(std::string(lan.ipAddress), std::string(19, 'x'));
  // The field that follows in the record is untouched, so the long text did not run past its
  // field.
  EXPECT_STREQ(lan.subnetMask, "255.255.255.0");  // the next field is untouched
  apHandleClose(h);
}

TEST_F(ApHelp, DeviceErrorsComeBackWithTheirCodesAndTexts) {
  SimProcess sim(1);
  struct Case {
    const char* write;
    int timeoutMs;
    int expected;
  };
  // Writing with the read community is refused by the device (noAccess); a
  // community it does not know at all is met with silence.
  for (const Case& c : {Case{"private", 2000, AP_OK}, Case{"public", 2000, AP_E_STATUS_BASE - 6},
                        Case{"wrong", 300, AP_E_TIMEOUT}}) {
    // The third case uses a 300 ms time-out, since an unknown community gets no answer at all.
    AP_HANDLE h = apSysDeviceInforOpen(session(sim, 0, c.timeoutMs, c.write), 0);
    AP_LAN_INFO lan = readLan(h);
    // Writes back the values just read, so only the community decides the outcome.
    ASSERT_EQ(apSysDeviceSetInfor(h, &lan), AP_OK);
    EXPECT_EQ(apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), c.expected) << c.write;
    apHandleClose(h);
  }
  // The text for this code tells the user the write community is at fault.
  EXPECT_NE(errorText(AP_E_STATUS_BASE - 6).find("write community"), std::string::npos);
  // A value the device refuses: a mask that is no address.
  AP_HANDLE h = apSysDeviceInforOpen(session(sim), 0);
  AP_LAN_INFO lan = readLan(h);
  std::strcpy(lan.subnetMask, "not-a-mask");
  apSysDeviceSetInfor(h, &lan);
  int rc = apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0);
  // Any refusal from the device comes back at or below AP_E_STATUS_BASE - 1.
  EXPECT_LE(rc, AP_E_STATUS_BASE - 1);
  // A fresh read still shows the old mask, so the refused set left the device unchanged.
  EXPECT_EQ(readLan(h).subnetMask, std::string("255.255.255.0")) << "nothing of the refused set was taken";
  apHandleClose(h);
}

// A lossy link: the device ignores 30 % of the requests it gets, always the
// same ones for its seed.  Sent again after a time-out, every request gets
// through; without retries some do not.  Asynchronous and synchronous alike.
TEST_F(ApHelp, RetriesCarryRequestsOverALossyLink) {
  const std::string lossy = "[*]\ndrop_percent = 30\ndrop_seed = 5\n";
  SimProcess sim(1, lossy);
  // Two passes over the same losses: one without retries, which must lose some requests, and one
  // with 6, which must lose none.
  for (const int retries : {0, 6}) {
    SCOPED_TRACE(retries);
    sim.setScenario(lossy);  // the seed again: the same losses
    // A 200 ms time-out keeps the pass without retries short.
    AP_HANDLE s = session(sim, 0, 200);
    ASSERT_EQ(apSnmpSetRetries(s, retries), AP_OK);
    AP_HANDLE wl = apWirelessOpen(s, 0);
    AP_HANDLE di = apSysDeviceInforOpen(s, 0);
    int failed = 0;
    // Fifteen rounds of one asynchronous and one synchronous request each, 30 requests per pass.
    for (int i = 0; i < 15; ++i) {
      Completion done;
      ASSERT_EQ(apPlugGetBasicConfig(wl, recordBasic, &done, AP_MODE_ASYNC), AP_OK);
      ASSERT_TRUE(waitUntil([&] { return done.called; }));
      if (done.status != AP_OK) {
        EXPECT_EQ(done.status, AP_E_TIMEOUT);
        ++failed;
      }
      apStyleModify(di, 2, 0);
      // The comparison adds 1 for each synchronous request that failed.
      failed += apSnmpSendGetRequest(di, nullptr, nullptr, AP_MODE_SYNC, 0) != AP_OK;
    }
    if (retries == 0)
      EXPECT_GT(failed, 0);
    else
      EXPECT_EQ(failed, 0);
    apHandleClose(wl);
    apHandleClose(di);
  }
  AP_HANDLE s = session(sim);
  // Counts of 11 and -1 are refused, while 0 and 6 were accepted above.
  EXPECT_EQ(apSnmpSetRetries(s, 11), AP_E_ARGUMENT);
  EXPECT_EQ(apSnmpSetRetries(s, -1), AP_E_ARGUMENT);
  // Handle 0 is no session at all.
  EXPECT_EQ(apSnmpSetRetries(0, 1), AP_E_HANDLE);
}

// A transfer the device still runs when its time is up ends with that:
// the device answered, so it is not reported as one that did not, and no
// "running" of an earlier poll is left on the message.
TEST_F(ApHelp, ATransferStillRunningAtItsTimeOutSaysSo) {
  // An FTP server that takes the connection and never says a word.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // sin_port stays 0, so bind lets the kernel pick a free port, which getsockname then reads back.
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof at;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  // The listener is never accepted from, so a connection is taken but no FTP greeting is ever
  // sent.
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &len), 0);
  // Points the simulated device's FTP client at that silent listener.
  SimProcess sim({.devices = 1,
                  .scenario = "[*]\nftp_timeout_seconds = 60\n",
                  .extraArgs = {"--ftp-port", std::to_string(ntohs(at.sin_port))}});
  AP_HANDLE h = apSysCommandObjOpen(session(sim), 0);
  Completion done;
  // Kind 7, which the library maps to the device's own number, with a 1500 ms time-out.
  ASSERT_EQ(apPlugSysUpGradeFTPEx(h, 7, "127.0.0.1", "user", "password", "fw.bin", 1500, record, &done, AP_MODE_ASYNC),
            AP_OK);
  ASSERT_TRUE(waitUntil([&] { return done.called; }, std::chrono::seconds(20)));
  EXPECT_EQ(done.status, AP_E_TRANSFER);
  // The transfer's own note is appended to the standard text after a space.
  EXPECT_EQ(done.message, errorText(AP_E_TRANSFER) + " It was still running after 2 s.");
  apHandleClose(h);
  ::close(listener);
}

// A job waiting for a device's transfer asks again as soon as the device
// says the transfer has ended; a device that says nothing is asked again
// only a second after the first question, so it finishes last.
TEST_F(ApHelp, ATransferJobEndsWhenTheDeviceSaysSo) {
  kav::sim::testing::FtpProcess ftp;
  SimProcess sim({.devices = 2,
                  .scenario = "[${1}]\ntransfer_notices = 0\n",
                  .extraArgs = {"--ftp-port", std::to_string(ftp.port())}});
  AP_HANDLE told = apSysCommandObjOpen(session(sim, 0), 0);
  AP_HANDLE silent = apSysCommandObjOpen(session(sim, 1), 0);
  Completion toldDone, silentDone;
  using Clock = std::chrono::steady_clock;
  // A zero time_point marks that a completion has not been seen yet.
  Clock::time_point toldAt{}, silentAt{};
  const auto t0 = Clock::now();
  // Kind 3: the device stores its configuration file on the server, which
  // takes the host's server a while to accept.
  ASSERT_EQ(apPlugSysUpGradeFTPEx(told, 3, ftp.address().c_str(), ftp.user().c_str(), ftp.password().c_str(),
                                  "told.dcf", 20000, record, &toldDone, AP_MODE_ASYNC),
            AP_OK);
  ASSERT_EQ(apPlugSysUpGradeFTPEx(silent, 3, ftp.address().c_str(), ftp.user().c_str(), ftp.password().c_str(),
                                  "silent.dcf", 20000, record, &silentDone, AP_MODE_ASYNC),
            AP_OK);
  // Each poll stamps a completion's time the first time it is seen as called.
  ASSERT_TRUE(waitUntil(
      [&] {
        if (toldDone.called && toldAt == Clock::time_point{}) toldAt = Clock::now();
        if (silentDone.called && silentAt == Clock::time_point{}) silentAt = Clock::now();
        return toldDone.called && silentDone.called;
      },
      std::chrono::seconds(20)));
  EXPECT_EQ(toldDone.status, AP_OK) << toldDone.message;
  EXPECT_EQ(silentDone.status, AP_OK) << silentDone.message;
  EXPECT_TRUE(ftp.read("told.dcf"));
  EXPECT_TRUE(ftp.read("silent.dcf"));
  EXPECT_LT(toldAt, silentAt);
  // The silent device is asked again only after a second, so it cannot finish sooner than that.
  EXPECT_GE(silentAt - t0, std::chrono::milliseconds(1000));
  apHandleClose(told);
  apHandleClose(silent);
}

TEST_F(ApHelp, ClosingAHandleCancelsItsCompletion) {
  // A 200 ms delay keeps the answer away until after the handle is closed.
  SimProcess sim(1, "[*]\ndelay_ms = 200\n");
  AP_HANDLE h = apSysDeviceInforOpen(session(sim), 0);
  Completion done;
  ASSERT_EQ(apSnmpSendGetRequest(h, record, &done, AP_MODE_ASYNC, 0), AP_OK);
  apHandleClose(h);
  // A request sent after it to the same device answers after it: once that
  // one completes, the closed handle's answer has come and gone.
  AP_HANDLE after = apSysDeviceInforOpen(session(sim), 0);
  Completion later;
  ASSERT_EQ(apSnmpSendGetRequest(after, record, &later, AP_MODE_ASYNC, 0), AP_OK);
  ASSERT_TRUE(waitUntil([&] { return later.called; }));
  EXPECT_EQ(later.status, AP_OK);
  // Had closing kept the completion, record would have set done.called when the earlier answer
  // arrived.
  EXPECT_FALSE(done.called);
  apHandleClose(after);
}

TEST_F(ApHelp, NeighbourTableIsReadWholeAfterAScan) {
  std::string scenario = "[*]\n";
  // Rows get channels i % 11 + 1, i.e. 1 to 11; the last part of the BSSID is 10 + i, so row 45
  // reads 00:11:22:33:44:55; odd rows are New, even rows Valid.
  for (int i = 1; i <= 45; ++i)
    scenario += "neighbour = 1|" + std::to_string(i % 11 + 1) + "|00:11:22:33:44:" + std::to_string(10 + i) +
                "|2.4GHz|net" + std::to_string(i) + "|2026-12-11 10:00|" + (i % 2 ? "New" : "Valid") + "|up\n";
  SimProcess sim(1, scenario);
  AP_HANDLE s = session(sim);
  // Monitor kind 2 is the only kind apSysMonitorRefresh and apSysMonitorQueryInfor accept.
  AP_HANDLE m = apSysMonitorOpen(s, 2, 0);
  Completion done;
  // Band 1 is written to the scan object before the table is read.
  ASSERT_EQ(apSysMonitorRefresh(m, 1, record, &done, AP_MODE_ASYNC), AP_OK);
  ASSERT_TRUE(waitUntil([&] { return done.called; }));
  ASSERT_EQ(done.status, AP_OK) << done.message;
  // A null buffer asks only for the row count.
  AP_TABLE_PAIR pair{0, nullptr};
  ASSERT_EQ(apSysMonitorQueryInfor(m, &pair), AP_OK);
  ASSERT_EQ(pair.count, 45);
  // One spare zero byte after the rows; the check on buffer.back() proves the copy stopped at the
  // room given.
  std::vector<char> buffer(pair.count * sizeof(AP_NEIGHBOUR_AP) + 1, 0);
  pair.buffer = buffer.data();
  ASSERT_EQ(apSysMonitorQueryInfor(m, &pair), AP_OK);
  auto* rows = reinterpret_cast<const AP_NEIGHBOUR_AP*>(buffer.data());
  EXPECT_EQ(rows[0].band, 1);
  EXPECT_STREQ(rows[0].ssid, "net1");
  EXPECT_STREQ(rows[0].className, "New");
  EXPECT_STREQ(rows[44].ssid, "net45");
  EXPECT_STREQ(rows[44].bssid, "00:11:22:33:44:55");
  EXPECT_EQ(buffer.back(), 0);
  apHandleClose(m);
}

TEST_F(ApHelp, FactoryResetCommandBringsBackTheDefaults) {
  SimProcess sim(1, "[*]\nrestart_seconds = 0\nxml.sys/name = changed\n");
  AP_HANDLE s = session(sim);
  AP_HANDLE cmd = apSysCommandObjOpen(s, 0);
  // apSysCommand only stores the command on the handle; the device gets it with the next request,
  // here the get that follows.
  ASSERT_EQ(apSysCommand(cmd, 1, 3000), AP_OK);
  ASSERT_EQ(apSnmpSendGetRequest(cmd, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  // The reset is done once the changed name is gone from the device's stored configuration.
  ASSERT_TRUE(waitUntil([&] { return sim.configXml().find("<name>changed</name>") == std::string::npos; }));
  char version[64];
  // A read after the reset, so the firmware version comes from the reset device.
  ASSERT_EQ(apSnmpSendGetRequest(cmd, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  EXPECT_EQ(apSysGetFWversion(cmd, version, sizeof version), AP_OK);
  apHandleClose(cmd);
}

TEST_F(ApHelp, ASmallDeviceLimitSplitsTheReadInsteadOfFailing) {
  // The simulated device accepts messages of at most 700 bytes, too small for a single read of
  // every object asked for.
  SimProcess sim(1, "[*]\nmax_message_size = 700\n");
  AP_HANDLE h = apSysDeviceInforOpen(session(sim), 0);
  ASSERT_EQ(apSnmpSendGetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  AP_DEVICE_INFO info{};
  ASSERT_EQ(apSysDeviceGetInfor(h, &info), AP_OK);
  EXPECT_STREQ(info.modelName, "KAV-7420");
  EXPECT_STREQ(info.ssid[0], "kav7420");
  apHandleClose(h);
}

TEST_F(ApHelp, BadArgumentsAreRefusedWithoutTraffic) {
  SimProcess sim(1);
  AP_HANDLE s = session(sim);
  AP_HANDLE h = apSysDeviceInforOpen(s, 0);
  // 12345 is no handle the registry gave out.
  EXPECT_EQ(apSnmpSendGetRequest(12345, nullptr, nullptr, AP_MODE_SYNC, 0), AP_E_HANDLE);
  // Mode 3 is neither asynchronous nor synchronous.
  EXPECT_EQ(apSnmpSendGetRequest(h, nullptr, nullptr, 3, 0), AP_E_ARGUMENT);
  AP_DEVICE_INFO info{};
  info.selector = 7;
  // Selector 7 names no record layout.
  EXPECT_EQ(apSysDeviceGetInfor(h, &info), AP_E_ARGUMENT);
  apSnmpSetSession(s, sim.port(), "public", "private", 1000, "not.an.address", 1);
  // An address that does not parse is refused when the request starts, before any completion.
  EXPECT_EQ(apSnmpSendGetRequest(h, nullptr, nullptr, AP_MODE_ASYNC, 0), AP_E_ADDRESS);
  apHandleClose(h);
}

}  // namespace
