// Discovery over simulated devices: `orvane discover` over a range with
// silent addresses and a device of another kind, answers taken only from the
// address asked, and the window's Discover... adding what the operator chose.
#include "host/discovery.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <random>
#include <thread>

#include "device/addresses.h"
#include "device/model.h"
#include "host/discover_dialog.h"
#include "host/main_window.h"
#include "host/module_api.h"
#include "host/testing/built_module.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::host::DiscoveryOptions;
using kav::host::DiscoveryResult;
using kav::sim::testing::SimProcess;

// Four devices: 1 named "Hall", 2 of another kind; then silent addresses
// the simulator does not serve.
const char kFleet[] = R"([${1}]
xml.sys/name = Hall
fw_version = 1.10.002
[${2}]
model = XR-200
sys_object_id = 1.3.6.1.4.1.32473.99.1
)";

// The range from the first device to `extra` addresses past the last.
std::string rangeOf(const SimProcess& sim, int devices, int extra) {
  // Parses the last device's address and adds extra to it as a number, so the range runs past the
  // last device into addresses the simulator does not serve. With the devices on consecutive
  // addresses, as the counts below assume, rangeOf(sim, 4, 6) spans ten addresses.
  const uint32_t last = *kav::device::parseIpv4(sim.address(static_cast<size_t>(devices - 1)));
  return sim.address(0) + "-" + kav::device::ipv4Text(last + static_cast<uint32_t>(extra));
}

TEST(Discover, ListsThisModelCountsOthersAndSilentAddresses) {
  SimProcess sim(4, kFleet);
  QTemporaryDir config;
  auto run = [&](const std::string& community) {
    return kav::sim::testing::runCommand({"env", "XDG_CONFIG_HOME=" + config.path().toStdString(),
                                          KAV_BIN_DIR "/orvane", "discover", rangeOf(sim, 4, 6), "--port",
                                          std::to_string(sim.port()), "--community", community, "--timeout", "300",
                                          "--retries", "1", "--json"});
  };
  // Ten addresses are asked: devices 0, 1 and 3 are this model, device 2 is the XR-200 counted in
  // others, and the six extra addresses stay silent. A 300 ms timeout with one retry keeps the
  // silent ones short.
  auto r = run("public");
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
  EXPECT_EQ(doc["asked"].toInt(), 10);
  EXPECT_EQ(doc["others"].toInt(), 1);
  EXPECT_EQ(doc["silent"].toInt(), 6);
  const QJsonArray devices = doc["devices"].toArray();
  ASSERT_EQ(devices.size(), 3) << r.out;
  struct Want {
    size_t device;
    const char *name, *firmware;
  };
  // Device 1 takes its name and firmware from the fleet text, while devices 0 and 3 are expected
  // to show KAV-7420 and 1.00.018.
  const Want want[] = {{0, "KAV-7420", "1.00.018"}, {1, "Hall", "1.10.002"}, {3, "KAV-7420", "1.00.018"}};
  for (int i = 0; i < 3; ++i) {
    const QJsonObject d = devices[i].toObject();
    const std::string address = sim.address(want[i].device);
    EXPECT_EQ(d["address"].toString().toStdString(), address);
    EXPECT_EQ(d["name"].toString().toStdString(), want[i].name);
    EXPECT_EQ(d["firmware"].toString().toStdString(), want[i].firmware);
    // The simulator's MAC for a.b.c.d: 02:4B:b:c:d:00.
    const uint32_t a = *kav::device::parseIpv4(address);
    char mac[18];
    std::snprintf(mac, sizeof mac, "02:4B:%02X:%02X:%02X:00", (a >> 16) & 255, (a >> 8) & 255, a & 255);
    EXPECT_EQ(d["mac"].toString().toStdString(), mac);
    EXPECT_EQ(d["description"].toString().toStdString(),
              std::string("KAV-7420 Wireless Access Point, firmware ") + want[i].firmware);
  }
  // The wrong community: nobody answers.
  r = run("nobody");
  ASSERT_EQ(r.status, 0) << r.err;
  const QJsonObject none = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).object();
  EXPECT_EQ(none["devices"].toArray().size(), 0);
  EXPECT_EQ(none["silent"].toInt(), 10);

  // The table names the devices and sums up.
  r = kav::sim::testing::runCommand({"env", "XDG_CONFIG_HOME=" + config.path().toStdString(), KAV_BIN_DIR "/orvane",
                                     "discover", rangeOf(sim, 4, 0), "--port", std::to_string(sim.port())});
  // Without --json the output is a table, and an extra of 0 asks just the four devices, so none is
  // silent.
  EXPECT_EQ(r.status, 0);
  // Finds device 1's row by its address at the start of a line followed by a space, so a longer
  // address that shares the prefix does not match.
  const size_t line = r.out.find("\n" + sim.address(1) + " ");
  ASSERT_NE(line, std::string::npos) << r.out;
  // Looks for Hall only within that row, from its start to the next newline.
  EXPECT_NE(r.out.substr(line, r.out.find('\n', line + 1) - line).find(" Hall "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("3 device(s) of this model, 1 of other kinds, 0 address(es) without an answer, of 4 asked"),
            std::string::npos)
      << r.out;
}

// ---- a peer that answers from elsewhere ----

// Turns a request datagram into a response of the same id and bindings (all
// NULL): the tag of the PDU after the version and the community.
bool makeResponse(std::string& d) {
  // Returns npos when the header runs past the end. The length is read in BER's short form, or as
  // 0x81 or 0x82 followed by one or two length bytes: a header 30 82 01 2C gives head 4 and len
  // 300.
  auto skip = [&](size_t pos, bool into) -> size_t {  // past a TLV's header (into) or the whole TLV
    if (pos + 2 > d.size()) return std::string::npos;
    size_t len = static_cast<unsigned char>(d[pos + 1]), head = 2;
    if (len == 0x81 || len == 0x82) {
      head = 2 + (len & 0x7F);
      if (pos + head > d.size()) return std::string::npos;
      len = len == 0x81 ? static_cast<unsigned char>(d[pos + 2])
                        : (static_cast<unsigned char>(d[pos + 2]) << 8) | static_cast<unsigned char>(d[pos + 3]);
    }
    return into ? pos + head : pos + head + len;
  };
  // Enters the message SEQUENCE, then steps over the version and community TLVs to land on the
  // PDU's tag.
  size_t p = skip(0, true);
  if (p != std::string::npos) p = skip(p, false);  // version
  if (p != std::string::npos) p = skip(p, false);  // community
  // Only a GetRequest (tag 0xA0) becomes a GetResponse (0xA2). Changing the tag alone keeps the
  // request id and the bindings, and no length changes.
  if (p == std::string::npos || p >= d.size() || static_cast<unsigned char>(d[p]) != 0xA0) return false;
  d[p] = static_cast<char>(0xA2);
  return true;
}

int boundSocket(const std::string& address, uint16_t port) {
  int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  // Port 0 lets the kernel pick a free port; the socket is closed again when binding fails.
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    if (s >= 0) ::close(s);
    return -1;
  }
  return s;
}

uint16_t portOf(int s) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  // Reads back the port the kernel chose for a socket bound to port 0.
  getsockname(s, reinterpret_cast<sockaddr*>(&sa), &len);
  return ntohs(sa.sin_port);
}

TEST(Discover, AnswersCountOnlyFromTheAddressAsked) {
  // A random address in 127.16-250.x, seeded with the process id as well, keeps parallel test
  // processes from binding the same addresses; on Linux the whole 127/8 block is loopback.
  std::mt19937 gen(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
  const std::string prefix = "127." + std::to_string(std::uniform_int_distribution<int>(16, 250)(gen)) + "." +
                             std::to_string(std::uniform_int_distribution<int>(0, 255)(gen)) + ".";
  const int asked = boundSocket(prefix + "1", 0);
  ASSERT_GE(asked, 0);
  const uint16_t port = portOf(asked);
  // The second socket shares the first one's port, so a stray answer differs from the expected one
  // only in its source address.
  const int elsewhere = boundSocket(prefix + "2", port);
  ASSERT_GE(elsewhere, 0);
  for (const bool fromAsked : {false, true}) {
    SCOPED_TRACE(fromAsked ? "from the address asked" : "from another address");
    std::atomic<bool> stop{false};
    std::atomic<int> answered{0};
    std::thread peer([&] {
      while (!stop) {
        pollfd p{asked, POLLIN, 0};
        // The 20 ms poll lets the loop see stop soon after discover() returns.
        if (poll(&p, 1, 20) <= 0) continue;
        char buf[2048];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(asked, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        std::string d(buf, n > 0 ? static_cast<size_t>(n) : 0);
        if (!makeResponse(d)) continue;
        sendto(fromAsked ? asked : elsewhere, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
        ++answered;
      }
    });
    DiscoveryOptions o;
    o.addresses = {*kav::device::parseIpv4(prefix + "1")};
    o.port = port;
    o.timeoutMs = 200;
    o.retries = 1;
    o.modelObjectId = kav::device::kEnterpriseOid;
    DiscoveryResult r;
    std::string error;
    // Runs on this thread while the peer thread answers. The peer is stopped and joined before any
    // assertion, so a failing assertion cannot leave it running.
    const bool ran = kav::host::discover(o, &r, &error);
    stop = true;
    peer.join();
    ASSERT_TRUE(ran) << error;
    EXPECT_EQ(answered.load(), fromAsked ? 1 : 2);  // asked again after a stray answer
    EXPECT_TRUE(r.devices.empty());
    // Its answer holds no identifier: a device, but not of this model.
    EXPECT_EQ(r.others, fromAsked ? 1u : 0u);
    // Sent from the other address, the answer is dropped on both tries, so the address ends
    // silent; sent from the address asked, it counts on the first try.
    EXPECT_EQ(r.silent, fromAsked ? 0u : 1u);
  }
  ::close(asked);
  ::close(elsewhere);
}

// ---- the window ----

TEST(Discover, TheWindowAddsTheChosenDevicesWithTheirParameters) {
  kav::testing::ensureApp();
  QTemporaryDir config;
  // Points the configuration at an empty temporary directory, so no saved devices or defaults from
  // outside the test are read.
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  kav::host::ModuleApi api;
  ASSERT_EQ(kav::host::testing::loadBuiltModule(api), "");
  // Every simulated device accepts the read community look, so only the community typed into the
  // dialog finds them.
  SimProcess sim(4, std::string(kFleet) + "[*]\nread_community = look\n");
  {
    kav::host::MainWindow window(api, 161, 300);
    kav::host::SnmpParams defaults = window.defaults();
    defaults.retries = 1;
    window.setDefaults(defaults, false);
    window.addDevices({QString::fromStdString(sim.address(3))});  // listed already: left as it is
    bool sawDialog = false;
    // Queued with no delay, this runs once an event loop turns. Here that is the Discover dialog's
    // own loop, while trigger() below has not yet returned.
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<kav::host::DiscoverDialog*>(w);
        if (!dialog || !dialog->isVisible()) continue;
        sawDialog = true;
        dialog->findChild<QLineEdit*>("ranges")->setText(QString::fromStdString(rangeOf(sim, 4, 3)));
        dialog->findChild<QLineEdit*>("community")->setText("look");
        dialog->findChild<QSpinBox*>("port")->setValue(sim.port());
        EXPECT_TRUE(dialog->search());
        auto* found = dialog->findChild<QTableWidget*>("found");
        EXPECT_EQ(found->rowCount(), 3);
        // The operator leaves the first one out.
        if (found->rowCount() > 0) found->item(0, 0)->setCheckState(Qt::Unchecked);
        dialog->findChild<QPushButton*>("add")->click();
        return;
      }
      ADD_FAILURE() << "no Discover dialog";
    });
    QAction* discover = nullptr;
    for (QAction* a : window.findChildren<QAction*>())
      if (a->text() == "Discover...") discover = a;
    ASSERT_NE(discover, nullptr);
    discover->trigger();
    EXPECT_TRUE(sawDialog);
    QTableWidget* list = window.deviceList();
    // Device 0 was unchecked and device 3 was already listed, so only device 1 is added, after the
    // existing row.
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->item(0, kav::host::MainWindow::kAddress)->text().toStdString(), sim.address(3));
    EXPECT_EQ(list->item(1, kav::host::MainWindow::kAddress)->text().toStdString(), sim.address(1));
    const kav::host::SnmpParams added = window.parameters(QString::fromStdString(sim.address(1)));
    EXPECT_EQ(added.readCommunity, "look");
    EXPECT_EQ(added.port, sim.port());
    EXPECT_EQ(added.retries, 1);
    // The device listed beforehand keeps its own community rather than the dialog's.
    EXPECT_EQ(window.parameters(QString::fromStdString(sim.address(3))).readCommunity, "public");
  }
  api.exit();
}

}  // namespace
