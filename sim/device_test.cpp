// What one device reports and accepts, without the network in between.
#include "sim/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "device/families/dhcp.h"
#include "device/families/filter.h"
#include "device/families/qos.h"
#include "device/families/schedule.h"
#include "device/families/vlan.h"

namespace {

using kav::sim::Device;
using kav::sim::DeviceSettings;
using kav::sim::Scenario;
using kav::sim::Value;
namespace device = kav::device;

constexpr uint32_t kAddress = 0x7F000105;  // 127.0.1.5

// Each test gets its own temporary folder; the device keeps its state under dir_ + "/dev", and
// tests delete that subfolder when they need a configuration built from the scenario again.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable array and
    // not a string literal.
    char tmpl[] = "/tmp/kav-device-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir_ = tmpl;
  }
  // remove_all also deletes the device's saved state, so no test sees what an earlier one wrote.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A device whose scenario is `text`; the scenario file is rewritten by
  // setScenario for the refresh and scan commands to find.
  Device& open(const std::string& text) {
    // scenario_ must hold the text before the device exists, because the callback below reads it
    // whenever the device asks for its settings again.
    setScenario(text);
    // The callback parses scenario_ each time it runs, not the text passed here, so a later
    // setScenario changes what a refresh or scan finds; it passes no error string, so it expects
    // the text to parse.
    device_ = std::make_unique<Device>(kAddress, dir_ + "/dev", [this] {
      return std::optional<DeviceSettings>(Scenario::parse(scenario_, nullptr)->forDevice(kAddress));
    });
    std::string error;
    // The first parse keeps its error text so that a malformed scenario shows up as a failed
    // expectation.
    auto s = Scenario::parse(text, &error);
    EXPECT_TRUE(s) << error;
    // open reuses a configuration already saved in the folder; the later tests that reopen without
    // deleting the folder rely on this.
    EXPECT_TRUE(device_->open(s->forDevice(kAddress), &error)) << error;
    return *device_;
  }
  void setScenario(const std::string& text) { scenario_ = text; }

  // Scalars are read at row 0 and table columns at row 1 or higher; when the instance is not
  // served the expectation fails and an empty Value is returned, so the comparison that follows
  // fails too and the test does not crash.
  Value read(const char* name, uint32_t row = 1) {
    const device::ObjectDef* def = device::findByName(name);
    EXPECT_NE(def, nullptr) << name;
    auto oid = device::instanceOid(*def, row);
    // find takes a pointer and a length, so the OID is copied into a contiguous vector first.
    std::vector<oid_t> name_(oid.begin(), oid.end());
    const Device::Instance* in = device_->find(name_.data(), name_.size());
    EXPECT_NE(in, nullptr) << name << "." << row;
    return in ? device_->read(*in) : Value{};
  }
  std::string text(const char* name, uint32_t row = 1) { return read(name, row).bytes; }
  long integer(const char* name, uint32_t row = 1) { return read(name, row).integer; }

  // Checks and applies one SET; returns the SNMPv2 error.
  int set(const char* name, uint32_t row, u_char type, const std::string& bytes, long number = 0) {
    // If the instance is not served, NOCREATION is returned before any type or value check runs.
    const device::ObjectDef* def = device::findByName(name);
    auto oid = device::instanceOid(*def, row);
    std::vector<oid_t> name_(oid.begin(), oid.end());
    const Device::Instance* in = device_->find(name_.data(), name_.size());
    if (!in) return SNMP_ERR_NOCREATION;
    // The varbind is built the way the agent would receive it, so check sees the same type,
    // pointer and length as it would for a real SET.
    netsnmp_variable_list vb{};
    // n is a local copy so that val.integer points at a long that stays alive for the whole check.
    long n = number;
    if (type == ASN_INTEGER) {
      vb.val.integer = &n;
      vb.val_len = sizeof n;
    } else {
      // The string varbind points into bytes without copying, and bytes outlives the call.
      vb.val.string = reinterpret_cast<u_char*>(const_cast<char*>(bytes.data()));
      vb.val_len = bytes.size();
    }
    vb.type = type;
    Value v;
    // check converts the varbind into v; on any error apply is never reached, so a refused SET
    // leaves the device unchanged.
    if (int err = device_->check(*in, vb, &v); err != SNMP_ERR_NOERROR) return err;
    // apply takes a list of instance and value pairs; here the request has one pair, and a test
    // below sends two.
    return device_->apply({{in, v}});
  }
  // Row 0 by default, which addresses a scalar; table columns need an explicit row.
  int setText(const char* name, const std::string& value, uint32_t row = 0) {
    return set(name, row, ASN_OCTET_STR, value);
  }
  int setInt(const char* name, long value, uint32_t row = 0) { return set(name, row, ASN_INTEGER, "", value); }

  using oid_t = oid;
  std::string dir_;
  std::string scenario_;
  std::unique_ptr<Device> device_;
};

// Each case pairs an authentication code and a WEP mode with the summary number and text served;
// an unknown authentication such as 42 gives 0 and "None". The cipher matters even for
// authentication 0: mode 0 gives 1 "Open System", and mode 1 gives 11 "WEP".
TEST_F(DeviceTest, SecuritySummaryFromAuthenticationAndCipher) {
  struct Case {
    int auth, wep;
    long summary;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 1, "Open System"},       {0, 1, 11, "WEP"},
      {1, 1, 2, "Shared Key"},        {8, 1, 3, "Open System and Shared Key"},
      {3, 2, 4, "WPA-Personal / TKIP"}, {2, 3, 5, "WPA-Enterprise / AES"},
      {5, 3, 6, "WPA2-Personal / AES"}, {4, 4, 7, "WPA2-Enterprise / Auto"},
      {7, 4, 8, "WPA2-Auto-Personal / Auto"}, {6, 3, 9, "WPA2-Auto-Enterprise / AES"},
      {9, 1, 10, "802.1x"},           {42, 0, 0, "None"},
  };
  // A fresh device for each case; the folder is removed at the end of the loop, because otherwise
  // the next open would keep the previous case's saved configuration instead of the new scenario.
  for (const Case& c : cases) {
    open("xml.wlan/inf[id=1]/authentication = " + std::to_string(c.auth) +
         "\nxml.wlan/inf[id=1]/wpa/wepmode = " + std::to_string(c.wep) + "\n");
    EXPECT_EQ(integer("dot11SecuritySummary"), c.summary) << c.auth << "/" << c.wep;
    EXPECT_EQ(text("dot11SecurityText"), c.text) << c.auth << "/" << c.wep;
    std::filesystem::remove_all(dir_ + "/dev");
  }
}

// Two radios with three clients: the first two report band 0 and the third band 1, and max_clients
// is 2.
TEST_F(DeviceTest, RadioTexts) {
  open(R"(band_count = 2
wlan_mac = 00:11:22:33:44:50
max_clients = 2
xml.wlan/inf[id=1]/ap_mode = 3
xml.wlan/inf[id=1]/fixedrate = 11
xml.wlan/inf[id=1]/autochannel = 0
xml.wlan/inf[id=1]/channel = 11
xml.wlan/inf[id=1]/multi/index[id=2]/state = 1
xml.wlan/inf[id=2]/enable = 0
xml.wlan/inf[id=2]/fixedrate = 7
xml.wlan/inf[id=2]/ap_mode = 4
xml.wan/rg/inf[id=1]/static/gateway =
client = 00:00:00:00:00:01 0 1 -40 0 1
client = 00:00:00:00:00:02 0 1 -40 0 1
client = 00:00:00:00:00:03 1 1 -40 0 1
)");
  EXPECT_EQ(text("devCurrentBand", 0), "band2dot4gHz");
  // An empty static gateway is served as "N/A".
  EXPECT_EQ(text("lanGateway", 0), "N/A");
  // The count covers clients of both bands: 2 + 1 = 3.
  EXPECT_EQ(integer("trafficAssociatedClients", 0), 3);
  // radio 1: 2.4 GHz
  EXPECT_EQ(integer("dot11Band", 1), 0);
  // The scenario's ap_mode 3 is served as code 4, and ap_mode 4 on radio 2 as code 5.
  EXPECT_EQ(text("dot11OpModeText", 1), "Wireless client");
  EXPECT_EQ(integer("dot11OpModeCode", 1), 4);
  EXPECT_EQ(text("dot11DataRateText", 1), "54 Mbps");
  EXPECT_EQ(text("dot11ChannelText", 1), "11");
  EXPECT_EQ(text("dot11RadioState", 1), "on");
  EXPECT_EQ(text("dot11BandState", 1), "enabled");
  // The radio 1 SSID MACs follow wlan_mac: the first is +1 (…51), the last +7 (…57), and SSID 2,
  // the only one switched on, gets …52; SSID 1 is off and reads as all zeros.
  EXPECT_EQ(text("dot11MacPrimary", 1), "001122334450");
  EXPECT_EQ(text("dot11MacFirstSsid", 1), "001122334451");
  EXPECT_EQ(text("dot11MacLastSsid", 1), "001122334457");
  EXPECT_EQ(text("dot11MacSsid1", 1), "000000000000");  // off
  EXPECT_EQ(text("dot11MacSsid2", 1), "001122334452");
  // Radio 1 has two band-0 clients, which reaches max_clients = 2, so it reports full; radio 2 has
  // one client and reports 0.
  EXPECT_EQ(integer("dot11AssociationFull", 1), 1);     // two 2.4 GHz clients, two allowed
  // radio 2: 5 GHz
  EXPECT_EQ(integer("dot11Band", 2), 1);
  EXPECT_EQ(text("dot11OpModeText", 2), "Wireless repeater");
  EXPECT_EQ(integer("dot11OpModeCode", 2), 5);
  EXPECT_EQ(text("dot11DataRateText", 2), "54 Mbps");
  // Radio 2 sets no channel, and 153 is what the device picks.
  EXPECT_EQ(text("dot11ChannelText", 2), "153");  // automatic: picked by the device
  EXPECT_EQ(text("dot11RadioState", 2), "off");
  EXPECT_EQ(text("dot11BandState", 2), "disabled");
  // Radio 2's primary MAC is wlan_mac + 0x10: …50 becomes …60.
  EXPECT_EQ(text("dot11MacPrimary", 2), "001122334460");
  EXPECT_EQ(integer("dot11AssociationFull", 2), 0);
}

TEST_F(DeviceTest, BandFollowsTheWirelessMode) {
  open("");
  // Modes 6, 3 and 2 map to band 0 (2.4 GHz), and 9, 7 and 8 map to band 1 (5 GHz).
  for (auto [mode, band] : {std::pair{6, 0}, {3, 0}, {2, 0}, {9, 1}, {7, 1}, {8, 1}}) {
    // The mode is a setting of the configuration; write it as a restore would.
    kav::sim::ConfigDoc doc = device_->config();
    doc.set("wlan/inf[id=1]/wlmode", std::to_string(mode));
    ASSERT_TRUE(device_->replaceConfig(doc));
    EXPECT_EQ(integer("dot11Band", 1), band) << mode;
    EXPECT_EQ(text("devCurrentBand", 0), band ? "band5gHz" : "band2dot4gHz") << mode;
  }
  // Setting the band picks the mixed mode of the other band, and keeps a mode
  // that already belongs to the asked band.
  EXPECT_EQ(setInt("dot11Band", 0, 1), SNMP_ERR_NOERROR);
  EXPECT_EQ(device_->config().get("wlan/inf[id=1]/wlmode"), "6");
  EXPECT_EQ(setInt("dot11Band", 1, 1), SNMP_ERR_NOERROR);
  EXPECT_EQ(device_->config().get("wlan/inf[id=1]/wlmode"), "9");
  kav::sim::ConfigDoc doc = device_->config();
  doc.set("wlan/inf[id=1]/wlmode", "7");
  ASSERT_TRUE(device_->replaceConfig(doc));
  // Mode 7 already belongs to band 1, so setting band 1 keeps it instead of forcing 9.
  EXPECT_EQ(setInt("dot11Band", 1, 1), SNMP_ERR_NOERROR);
  EXPECT_EQ(device_->config().get("wlan/inf[id=1]/wlmode"), "7");
}

// The cases run in order against one device, so accepted values stay: devSystemName takes 64
// characters and refuses 65, and bytes outside printable ASCII, such as a tab or UTF-8, are
// refused as WRONGVALUE. A 16-character address fails on length before its form is checked, and
// "N/A" is refused even though it is what lanGateway serves when empty.
TEST_F(DeviceTest, SetChecks) {
  open("");
  struct Case {
    const char* name;
    u_char type;
    std::string bytes;
    long number;
    int error;
  };
  const Case cases[] = {
      {"devSystemName", ASN_OCTET_STR, std::string(64, 'a'), 0, SNMP_ERR_NOERROR},
      {"devSystemName", ASN_OCTET_STR, std::string(65, 'a'), 0, SNMP_ERR_WRONGLENGTH},
      {"devSystemName", ASN_OCTET_STR, "tab\there", 0, SNMP_ERR_WRONGVALUE},
      {"devSystemName", ASN_OCTET_STR, "caf\xc3\xa9", 0, SNMP_ERR_WRONGVALUE},
      {"devSystemName", ASN_INTEGER, "", 5, SNMP_ERR_WRONGTYPE},
      {"devModelName", ASN_OCTET_STR, "x", 0, SNMP_ERR_NOTWRITABLE},
      {"lanAddressMode", ASN_INTEGER, "", 2, SNMP_ERR_NOERROR},
      {"lanAddressMode", ASN_INTEGER, "", 3, SNMP_ERR_WRONGVALUE},
      {"lanAddressMode", ASN_INTEGER, "", 0, SNMP_ERR_WRONGVALUE},
      {"lanIpAddress", ASN_OCTET_STR, "10.0.0.7", 0, SNMP_ERR_NOERROR},
      {"lanIpAddress", ASN_OCTET_STR, "10.0.0.256", 0, SNMP_ERR_WRONGVALUE},
      {"lanIpAddress", ASN_OCTET_STR, "", 0, SNMP_ERR_WRONGVALUE},
      {"lanIpAddress", ASN_OCTET_STR, "10.0.0.1.5", 0, SNMP_ERR_WRONGVALUE},
      {"lanIpAddress", ASN_OCTET_STR, "1234567890123456", 0, SNMP_ERR_WRONGLENGTH},
      {"lanGateway", ASN_OCTET_STR, "", 0, SNMP_ERR_NOERROR},
      {"lanGateway", ASN_OCTET_STR, "N/A", 0, SNMP_ERR_WRONGVALUE},
      {"sysCommand", ASN_INTEGER, "", 5, SNMP_ERR_WRONGVALUE},
      {"dot11Band", ASN_INTEGER, "", 2, SNMP_ERR_WRONGVALUE},
      {"dot11NeighbourScan", ASN_INTEGER, "", 3, SNMP_ERR_WRONGVALUE},
  };
  for (const Case& c : cases) {
    const device::ObjectDef* def = device::findByName(c.name);
    // Scalars are set at row 0 and table columns at row 1.
    EXPECT_EQ(set(c.name, def->table ? 1 : 0, c.type, c.bytes, c.number), c.error) << c.name << " " << c.bytes;
  }
  EXPECT_EQ(text("lanIpAddress", 0), "10.0.0.7");
  EXPECT_EQ(text("lanGateway", 0), "N/A");
  EXPECT_EQ(device_->config().get("wan/rg/inf[id=1]/static/gateway"), "");
  EXPECT_EQ(setText("lanGateway", "10.0.0.1"), SNMP_ERR_NOERROR);
  EXPECT_EQ(text("lanGateway", 0), "10.0.0.1");
}

TEST_F(DeviceTest, FactoryDefaultsKeepRootAndRadios) {
  // restart_seconds = 0 lets the command run without waiting.
  open("root = KAV-7420b\nband_count = 2\nrestart_seconds = 0\nxml.sys/name = Custom\nread_community = ro1\n");
  EXPECT_EQ(device_->readCommunity(), "ro1");
  EXPECT_EQ(text("devSystemName", 0), "Custom");
  // Command 1 restores factory defaults: the root name and the second radio (wlmode 9) stay, the
  // system name returns to "KAV-7420" and the read community to "public".
  EXPECT_EQ(setInt("sysCommand", 1), SNMP_ERR_NOERROR);
  EXPECT_EQ(device_->config().rootName(), "KAV-7420b");
  EXPECT_EQ(device_->config().get("wlan/inf[id=2]/wlmode"), "9");
  EXPECT_EQ(text("devSystemName", 0), "KAV-7420");
  EXPECT_EQ(device_->readCommunity(), "public");
  kav::sim::ConfigDoc onDisk;
  // The defaults are saved as well: the file on disk matches what is held in memory.
  ASSERT_TRUE(onDisk.load(device_->configPath(), nullptr));
  EXPECT_EQ(onDisk.text(), device_->config().text());
}

// A request is saved whole or not taken at all: when the configuration
// cannot be written, every value of the request stays as it was, and what
// the device serves and would save next matches what it holds.
TEST_F(DeviceTest, AWriteThatCannotBeSavedChangesNothing) {
  // The test builds a baseline first, so that "before" differs from both the default and the value
  // that fails.
  open("restart_seconds = 0\n");
  ASSERT_EQ(setText("devSystemName", "before"), SNMP_ERR_NOERROR);
  const std::string saved = device_->config().text();
  // Scalar instances at row 0; the Values below go straight to apply and skip check.
  auto instance = [&](const char* name) {
    auto oid = device::instanceOid(*device::findByName(name), 0);
    std::vector<oid_t> name_(oid.begin(), oid.end());
    return device_->find(name_.data(), name_.size());
  };
  Value name, address;
  name.type = address.type = ASN_OCTET_STR;
  name.bytes = "after";
  address.bytes = "10.0.0.9";
  // The device's folder is gone: the save cannot even start.
  std::filesystem::rename(dir_ + "/dev", dir_ + "/away");
  std::string error;
  // COMMITFAILED with an error text; neither value of the two-value request is kept, including the
  // second one.
  EXPECT_EQ(device_->apply({{instance("devSystemName"), name}, {instance("lanIpAddress"), address}}, &error),
            SNMP_ERR_COMMITFAILED);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(text("devSystemName", 0), "before");
  // The address is still the one the device was reached on.
  EXPECT_EQ(text("lanIpAddress", 0), "127.0.1.5");
  EXPECT_EQ(device_->config().text(), saved);
  // Back in place, the same request is taken and saved as served.
  std::filesystem::rename(dir_ + "/away", dir_ + "/dev");
  EXPECT_EQ(device_->apply({{instance("devSystemName"), name}, {instance("lanIpAddress"), address}}),
            SNMP_ERR_NOERROR);
  EXPECT_EQ(text("devSystemName", 0), "after");
  kav::sim::ConfigDoc onDisk;
  ASSERT_TRUE(onDisk.load(device_->configPath(), nullptr));
  EXPECT_EQ(onDisk.text(), device_->config().text());
  EXPECT_EQ(onDisk.get("sys/name"), "after");
}

TEST_F(DeviceTest, NewConfigurationHoldsTheAddressTheDeviceIsReachedOn) {
  open("restart_seconds = 0\n");
  EXPECT_EQ(text("lanIpAddress", 0), "127.0.1.5");
  EXPECT_EQ(setText("lanIpAddress", "10.0.0.7"), SNMP_ERR_NOERROR);
  // Reopening over the saved folder ignores the scenario for values already saved.
  open("restart_seconds = 0\n");  // an existing configuration stays as it is
  EXPECT_EQ(text("lanIpAddress", 0), "10.0.0.7");
  EXPECT_EQ(setInt("sysCommand", 1), SNMP_ERR_NOERROR);  // factory defaults
  EXPECT_EQ(text("lanIpAddress", 0), "127.0.1.5");
  // The scenario's xml lines decide when they set it.
  std::filesystem::remove_all(dir_ + "/dev");
  open("xml.wan/rg/inf[id=1]/static/ipaddr = 10.1.1.1\n");
  EXPECT_EQ(text("lanIpAddress", 0), "10.1.1.1");
}

TEST_F(DeviceTest, RefreshAndScanReadTheScenarioAgain) {
  // In a client line, the fields after the MAC are band, auth, rssi, psm and SSID index, as the
  // reads below show; neighbour fields are separated by '|'.
  open("client = 00:11:22:33:44:55 0 6 -40 0 1\nneighbour = 1|6|b1|2.4GHz|one|now|Valid|ok\n");
  EXPECT_EQ(integer("trafficAssociatedClients", 0), 1);
  setScenario(
      "client = 00:11:22:33:44:55 0 6 -40 0 1\nclient = 00:11:22:33:44:66 1 4 -70 1 2\n"
      "neighbour = 2|36|b2|5GHz|two|later|Rogue|ok\nneighbour = 1|1|b3|2.4GHz|three|later|New|ok\n");
  // Changing the scenario text alone changes nothing until a refresh or scan asks for it.
  EXPECT_EQ(integer("trafficAssociatedClients", 0), 1);  // nothing changes by itself
  // Value 1 at row 1 of the one-row refresh table; the trigger reads back 0 afterwards.
  EXPECT_EQ(setInt("dot11ClientInformationRefresh", 1, 1), SNMP_ERR_NOERROR);
  EXPECT_EQ(integer("trafficAssociatedClients", 0), 2);
  EXPECT_EQ(integer("dot11ClientInformationRefresh", 1), 0);
  // The client MAC is served as six raw bytes, not as text.
  EXPECT_EQ(read("dot11ClientMacAddress", 2).bytes, std::string("\x00\x11\x22\x33\x44\x66", 6));
  EXPECT_EQ(integer("dot11ClientPsm", 2), 1);
  EXPECT_EQ(text("dot11SSIDIndex", 2), "2");
  EXPECT_EQ(text("dot11NeighbourSsid", 1), "one");
  // Unlike the refresh trigger, the scan object reads back the value written, 2; the value 3 was
  // refused earlier.
  EXPECT_EQ(setInt("dot11NeighbourScan", 2), SNMP_ERR_NOERROR);
  EXPECT_EQ(integer("dot11NeighbourScan", 0), 2);
  // The scan replaces the neighbour rows in the order the scenario now lists them.
  EXPECT_EQ(text("dot11NeighbourSsid", 1), "two");
  EXPECT_EQ(text("dot11NeighbourClass", 2), "New");
}

// Classifying detected access points: rows into a class, every New one of
// a band, lists the table lacks refused; the class stays with the BSSID
// through a scan.
TEST_F(DeviceTest, IntrusionClasses) {
  // Rows 1 and 2 are 2.4 GHz and row 3 is 5 GHz, and all three start as New.
  open("neighbour = 1|6|b1|2.4GHz|one|now|New|ok\nneighbour = 1|1|b2|2.4GHz|two|now|New|ok\n"
       "neighbour = 2|36|b3|5GHz|three|now|New|ok\n");
  // Refused lists: row 4 when only 3 rows exist, a trailing comma, a range that includes row 0,
  // and a list longer than 3000 characters.
  const struct {
    const char* name;
    std::string rows;
    int error;
  } refused[] = {{"dot11IntrusionSetRogue", "4", SNMP_ERR_WRONGVALUE},
                 {"dot11IntrusionSetRogue", "1,", SNMP_ERR_WRONGVALUE},
                 {"dot11IntrusionSetValid", "0-2", SNMP_ERR_WRONGVALUE},
                 {"dot11IntrusionSetNew", std::string(3001, '1'), SNMP_ERR_WRONGLENGTH}};
  for (const auto& c : refused) EXPECT_EQ(setText(c.name, c.rows), c.error) << c.name << " " << c.rows;
  EXPECT_EQ(text("dot11IntrusionClass", 1), "New");
  EXPECT_EQ(setText("dot11IntrusionSetRogue", "1"), SNMP_ERR_NOERROR);
  // Marking all only touches New rows of the band: row 2 becomes Valid, row 1 stays Rogue, and row
  // 3 on the other band stays New.
  EXPECT_EQ(setInt("dot11IntrusionMarkAll", 12), SNMP_ERR_NOERROR);  // band 1, Valid
  EXPECT_EQ(text("dot11IntrusionClass", 1), "Rogue");
  EXPECT_EQ(text("dot11IntrusionClass", 2), "Valid");
  EXPECT_EQ(text("dot11IntrusionClass", 3), "New");
  // The class is kept by BSSID, so row 1 (b1) is still Rogue after a rescan.
  EXPECT_EQ(setInt("dot11NeighbourScan", 1), SNMP_ERR_NOERROR);
  EXPECT_EQ(text("dot11IntrusionClass", 1), "Rogue");
  EXPECT_EQ(setText("dot11IntrusionSetNeighborhood", "1-3"), SNMP_ERR_NOERROR);
  EXPECT_EQ(text("dot11IntrusionClass", 3), "Neighborhood");
}

// Every table of the configuration: one empty row after the rows in use
// while there is room, none when the table is full; a delete moves the
// rows after it up with every element they hold, and a row number the
// table does not use changes nothing.
TEST_F(DeviceTest, ConfigurationTablesOfferAnEmptyRowAndDeleteByMovingUp) {
  // Each entry names a table's delete object, one text column, scenario lines with "#" for the row
  // range, and the table's capacity.
  const struct {
    const char* deleteObject;
    const char* column;              // a text column every row in use has
    std::vector<const char*> lines;  // scenario lines of rows "#" (a range FIRST..LAST)
    uint32_t maxRows;
  } tables[] = {
      {"dhcpStaticDelete", "dhcpStaticMac",
       {"xml.dhcp/static/entry[id=#]/mac = 0200000000{id:x2}", "xml.dhcp/static/entry[id=#]/domain = d{id}"},
       device::dhcp::kMaxStaticEntries},
      {"vlanDelete", "vlanName", {"xml.vlan/entry[id=#]/vid = {id}", "xml.vlan/entry[id=#]/name = v{id}"},
       device::vlan::kMaxVlans},
      {"qosRuleDelete", "qosRuleName",
       {"xml.qos/rules/rule[id=#]/name = r{id}", "xml.qos/rules/rule[id=#]/host1/start = 10.0.0.{id}"},
       device::qos::kMaxRules},
      {"scheduleRuleDelete", "scheduleRuleName",
       {"xml.schedule/rule[id=#]/time = allday", "xml.schedule/rule[id=#]/name = s{id}"}, device::schedule::kMaxRules},
      {"dot11AclDelete", "dot11AclMac", {"xml.wlan/inf[id=1]/acl/mac[id=#] = 0200000000{id:x2}"},
       device::filter::kMaxAclEntries},
  };
  // Only the first '#' of each line is replaced by the range; every line must contain one, since
  // find would return npos and replace would throw.
  auto rows = [](const std::vector<const char*>& lines, const std::string& range) {
    std::string text;
    for (std::string line : lines) text += line.replace(line.find('#'), 1, range) + "\n";
    return text;
  };
  // Reports whether the device serves the instance at all, as opposed to serving it empty.
  auto served = [&](const char* column, uint32_t row) {
    auto oid = device::instanceOid(*device::findByName(column), row);
    std::vector<oid_t> name(oid.begin(), oid.end());
    return device_->find(name.data(), name.size()) != nullptr;
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.deleteObject);
    // A new configuration each time, so the rows come from the scenario lines.
    std::filesystem::remove_all(dir_ + "/dev");
    open(rows(t.lines, "1..3"));
    // Rows 2 and 3 are captured so the shift after the delete can be compared with them.
    const std::string second = text(t.column, 2), third = text(t.column, 3);
    EXPECT_TRUE(served(t.column, 4)) << "the empty row";
    EXPECT_EQ(text(t.column, 4), "");
    EXPECT_FALSE(served(t.column, 5));
    const std::string before = device_->config().text();
    // Deleting row 0 or the empty row 4 is accepted and leaves the configuration byte for byte as
    // it was.
    for (long row : {0L, 4L}) {
      EXPECT_EQ(setInt(t.deleteObject, row), SNMP_ERR_NOERROR) << row;
      EXPECT_EQ(device_->config().text(), before) << row;
    }
    // Deleting row 1 moves 2 to 1 and 3 to 2; row 3 becomes the empty row, and row 4 is no longer
    // served.
    EXPECT_EQ(setInt(t.deleteObject, 1), SNMP_ERR_NOERROR);
    EXPECT_EQ(text(t.column, 1), second);
    EXPECT_EQ(text(t.column, 2), third);
    EXPECT_EQ(text(t.column, 3), "");
    EXPECT_FALSE(served(t.column, 4));
    // The delete object reads back 0 after use.
    EXPECT_EQ(integer(t.deleteObject, 0), 0);

    std::filesystem::remove_all(dir_ + "/dev");
    // With every row from 1 to maxRows filled, the last row is served and no extra empty row
    // follows.
    open(rows(t.lines, "1.." + std::to_string(t.maxRows)));
    EXPECT_TRUE(served(t.column, t.maxRows));
    EXPECT_FALSE(served(t.column, t.maxRows + 1)) << "a full table offers no empty row";
  }
  // The elements a row holds move with it, those the model names and others.
  std::filesystem::remove_all(dir_ + "/dev");
  // The note element is not a modelled column, yet after deleting rule 2 it moves from rule 3 to
  // rule 2 along with the modelled columns.
  open(rows(tables[2].lines, "1..3") + "xml.qos/rules/rule[id=3]/note = kept\n");
  EXPECT_EQ(setInt("qosRuleDelete", 2), SNMP_ERR_NOERROR);
  EXPECT_EQ(text("qosRuleHost1Start", 2), "10.0.0.3");
  EXPECT_EQ(device_->config().get("qos/rules/rule[id=2]/note"), "kept");
}

TEST_F(DeviceTest, InstalledFirmwareOutlivesTheScenario) {
  open("fw_version = 1.00.018\n");
  EXPECT_EQ(text("devFirmwareVersion", 0), "1.00.018");
  // The installed version survives new settings through applySettings and a reopen of the same
  // folder, while the scenario's fw_version is ignored.
  ASSERT_TRUE(device_->setFirmwareVersion("2.01.003"));
  EXPECT_EQ(text("devFirmwareVersion", 0), "2.01.003");
  device_->applySettings(Scenario::parse("fw_version = 1.00.019\n", nullptr)->forDevice(kAddress));
  EXPECT_EQ(text("devFirmwareVersion", 0), "2.01.003");
  open("fw_version = 1.00.019\n");  // the same state folder, as after a restart
  EXPECT_EQ(text("devFirmwareVersion", 0), "2.01.003");
}

}  // namespace
