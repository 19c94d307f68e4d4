/*
 * GoogleTest cases for the scenario parser. Most of them parse a text with Scenario::parse and
 * resolve the settings of a few loopback addresses through the settingsOf helper. They cover
 * per-address defaults, the order in which sections layer, per-section replacement of table rows,
 * xml merging and row ranges, and the exact "line N: what" error texts. They also load the profile
 * and demo files found under KAV_SOURCE_DIR, check that the key table and the parser agree, and
 * convert MACs both ways.
 */
#include "sim/scenario.h"
#include "sim/scenario_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using kav::sim::DeviceSettings;
using kav::sim::Scenario;

constexpr uint32_t kDev1 = 0x7F000101;  // 127.0.1.1
constexpr uint32_t kDev2 = 0x7F000102;
constexpr uint32_t kDev5 = 0x7F000105;

// A parse failure is reported with the parser's message. A default DeviceSettings is then
// returned, so the caller's expectations fail instead of dereferencing an empty optional.
DeviceSettings settingsOf(const std::string& text, uint32_t address) {
  std::string error;
  auto s = Scenario::parse(text, &error);
  EXPECT_TRUE(s) << error;
  return s ? s->forDevice(address) : DeviceSettings{};
}

TEST(Scenario, DefaultsDifferPerDevice) {
  DeviceSettings a = settingsOf("", kDev1), b = settingsOf("", kDev2);
  EXPECT_EQ(a.model, "KAV-7420");
  EXPECT_EQ(a.bandCount, 1);
  EXPECT_EQ(a.readCommunity, "public");
  EXPECT_EQ(a.writeCommunity, "private");
  EXPECT_EQ(a.maxMessageSize, 4096u);
  EXPECT_EQ(a.restartSeconds, 2u);
  EXPECT_EQ(kav::sim::macText(a.ethMac), "024B00010100");
  EXPECT_EQ(kav::sim::macText(a.wlanMac), "024B00010110");
  // Two addresses must differ in both MAC and packet counters, because both are derived from the
  // address.
  EXPECT_NE(a.ethMac, b.ethMac);
  EXPECT_NE(a.txPackets, b.txPackets);
  EXPECT_TRUE(a.clients.empty());
}

TEST(Scenario, SectionsLayerInOrder) {
  const std::string text = R"(# fleet
cpu = 10
[127.0.1.2]
cpu = 50
band_count = 2
[*]
cpu = 20
mem = 40
[127.0.1.1-127.0.1.3]
mem = 90
)";
  DeviceSettings d1 = settingsOf(text, kDev1), d2 = settingsOf(text, kDev2), d5 = settingsOf(text, kDev5);
  EXPECT_EQ(d1.cpu, 20u);  // every [*] section first, then the device's own
  EXPECT_EQ(d2.cpu, 50u);
  EXPECT_EQ(d5.cpu, 20u);
  EXPECT_EQ(d1.mem, 90u);
  EXPECT_EQ(d5.mem, 40u);
  EXPECT_EQ(d2.bandCount, 2);
  EXPECT_EQ(d1.bandCount, 1);
}

TEST(Scenario, TablesOfTheLastSectionWin) {
  const std::string text = R"([*]
client = 00:11:22:33:44:55 0 6 -40 0 1
client = 00-11-22-33-44-66 1 4 -70 1 Primary SSID
neighbour = 1|6|00:aa:bb:cc:dd:ee|2.4GHz| Cafe Bar |12:00|Rogue|Active
[127.0.1.2]
client = AABBCCDDEEFF 0 1 -50 0 2
[127.0.1.5]
client = none
neighbour = none
)";
  DeviceSettings d1 = settingsOf(text, kDev1);
  ASSERT_EQ(d1.clients.size(), 2u);
  // Colon-, dash- and unseparated MAC forms all parse to the same 48-bit number. SSID_INDEX keeps
  // everything after PSM, blanks included, so it can be "Primary SSID".
  EXPECT_EQ(d1.clients[0].mac, 0x001122334455u);
  EXPECT_EQ(d1.clients[0].rssi, -40);
  EXPECT_EQ(d1.clients[1].band, 1);
  EXPECT_EQ(d1.clients[1].ssidIndex, "Primary SSID");
  ASSERT_EQ(d1.neighbours.size(), 1u);
  // Neighbour fields stay text: the BSSID keeps its lower case, and blanks around a field are
  // trimmed (" Cafe Bar " becomes "Cafe Bar").
  EXPECT_EQ(d1.neighbours[0].bssid, "00:aa:bb:cc:dd:ee");
  EXPECT_EQ(d1.neighbours[0].status, "Active");
  EXPECT_EQ(d1.neighbours[0].ssid, "Cafe Bar");

  DeviceSettings d2 = settingsOf(text, kDev2);
  ASSERT_EQ(d2.clients.size(), 1u);
  EXPECT_EQ(d2.clients[0].mac, 0xAABBCCDDEEFFu);
  EXPECT_EQ(d2.neighbours.size(), 1u);  // inherited: this section has no neighbour lines

  DeviceSettings d5 = settingsOf(text, kDev5);
  // "none" empties a table instead of leaving the inherited rows.
  EXPECT_TRUE(d5.clients.empty());
  EXPECT_TRUE(d5.neighbours.empty());
}

// Every table key: a section's first line replaces the rows the device
// inherited, later lines of the section add to them, "none" empties the table,
// and a section without the key keeps what came before.
TEST(Scenario, TableKeysReplaceInheritedRowsPerSection) {
  struct Case {
    const char* key;
    const char* row;
    size_t (*rows)(const DeviceSettings&);
  };
  const Case cases[] = {
      {"ap_array", "a|10.0.0.1|00AA|1|0|2|3", [](const DeviceSettings& d) { return d.apArrays.size(); }},
      {"ap_array_member", "1|10.0.0.1|00AA|desk", [](const DeviceSettings& d) { return d.apArrayMembers.size(); }},
      {"client", "00:11:22:33:44:55 0 6 -40 0 1", [](const DeviceSettings& d) { return d.clients.size(); }},
      {"dhcp_lease", "pc|001122334455|10.0.0.2|1 Day", [](const DeviceSettings& d) { return d.dhcpLeases.size(); }},
      {"dhcp_static_lease", "pc|001122334455|10.0.0.2",
       [](const DeviceSettings& d) { return d.dhcpStaticLeases.size(); }},
      {"log", "2026/01/02 10:00:00 | [notice] System started", [](const DeviceSettings& d) { return d.log.size(); }},
      {"mac_scan", "00:11:22:33:44:55", [](const DeviceSettings& d) { return d.macScan.size(); }},
      {"neighbour", "1|6|00:aa:bb:cc:dd:ee|2.4GHz|Cafe|12:00|Rogue|Active",
       [](const DeviceSettings& d) { return d.neighbours.size(); }},
      {"station", "1|001122334455|dot11n|WPA2|80|on|Office", [](const DeviceSettings& d) { return d.stations.size(); }},
      {"survey", "1|6|70|00:aa:bb:cc:dd:ee|WPA2|Cafe", [](const DeviceSettings& d) { return d.surveys.size(); }},
      {"vlan_port", "LAN|1|2|1", [](const DeviceSettings& d) { return d.vlanPorts.size(); }},
      {"wds_peer", "1|1|0011223344AA|WEP|50|Roof|Connected", [](const DeviceSettings& d) { return d.wdsPeers.size(); }},
      {"wds_survey", "2|36|40|00:aa:bb:cc:dd:ef|Open|Link", [](const DeviceSettings& d) { return d.wdsSurveys.size(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::string line = std::string(c.key) + " = " + c.row + "\n";
    // The text builds three [*] rows, then one row for .1, "none" for .2, one row for the .1-.2
    // range, and two rows for .1. Device .1: 3, then 1, then 1, then 2 (the first line of each
    // section replaces, later ones add). Device .2: 3, then 0, then 1. Device .5: only the [*]
    // rows, so 3.
    const std::string text = "[*]\n" + line + line + line + "[127.0.1.1]\n" + line + "[127.0.1.2]\n" + c.key +
                             " = none\n[127.0.1.1-127.0.1.2]\n" + line + "[127.0.1.1]\n" + line + line;
    EXPECT_EQ(c.rows(settingsOf(text, kDev1)), 2u);
    EXPECT_EQ(c.rows(settingsOf(text, kDev2)), 1u);
    EXPECT_EQ(c.rows(settingsOf(text, kDev5)), 3u);
    // A later [*] section's "none" also empties rows that an earlier [*] section gave.
    EXPECT_EQ(c.rows(settingsOf("[*]\n" + line + "[*]\n" + c.key + " = none\n", kDev1)), 0u);
  }
  // logGiven tells an explicit "log = none" apart from a text with no log key, since both leave
  // log empty.
  EXPECT_FALSE(settingsOf("", kDev1).logGiven);
  EXPECT_TRUE(settingsOf("log = none", kDev1).logGiven);
}

TEST(Scenario, XmlValuesMergeByPath) {
  const std::string text = R"([*]
xml.wlan/inf[id=1]/ssid = Office
xml.sys/location =
[127.0.1.1]
xml.wlan/inf[id=1]/ssid = Lab
)";
  DeviceSettings d1 = settingsOf(text, kDev1);
  // A path given again keeps its first position in xml and only its value changes, so entries stay
  // in order of first appearance. An empty value after '=' is kept as an empty string.
  ASSERT_EQ(d1.xml.size(), 2u);
  EXPECT_EQ(d1.xml[0], (std::pair<std::string, std::string>{"wlan/inf[id=1]/ssid", "Lab"}));
  EXPECT_EQ(d1.xml[1], (std::pair<std::string, std::string>{"sys/location", ""}));
  // Device .2 has no section of its own, so it keeps the [*] value.
  EXPECT_EQ(settingsOf(text, kDev2).xml[0].second, "Office");
}

// A row range [id=A..B] expands into one entry per id. {id:2} pads to two decimal digits ("rule
// 01"), and {id:x4} gives four upper-case hex digits (255 gives 00FF, so "020000FF"). Arithmetic
// runs left to right: for id 300, 300/256 = 1, 300%256 = 44, and 300/100%2+7 = 3%2+7 = 8. A later
// single-row line for id 2 replaces that row's value in place.
TEST(Scenario, XmlRowRangesSetEveryRow) {
  const std::string text = R"([*]
xml.qos/rules/rule[id=1..3]/name = rule {id:2}
xml.wlan/inf[id=1]/acl/mac[id=255..257]/x = 0200{id:x4}
xml.dhcp/static/entry[id=300..300]/ip = 10.0.{id/256}.{id%256}.{id/100%2+7}
xml.qos/rules/rule[id=2]/name = second
)";
  const DeviceSettings d = settingsOf(text, kDev1);
  const std::vector<std::pair<std::string, std::string>> want = {
      {"qos/rules/rule[id=1]/name", "rule 01"},
      {"qos/rules/rule[id=2]/name", "second"},
      {"qos/rules/rule[id=3]/name", "rule 03"},
      {"wlan/inf[id=1]/acl/mac[id=255]/x", "020000FF"},
      {"wlan/inf[id=1]/acl/mac[id=256]/x", "02000100"},
      {"wlan/inf[id=1]/acl/mac[id=257]/x", "02000101"},
      {"dhcp/static/entry[id=300]/ip", "10.0.1.44.8"},
  };
  EXPECT_EQ(d.xml, want);
}

TEST(Scenario, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"cpu = 101", "line 1: cpu: must be 0..100"},
      {"\n\nband_count = 3", "line 3: band_count: must be 1 or 2"},
      {"colour = blue", "line 1: unknown key 'colour'"},
      {"just words", "line 1: expected 'key = value'"},
      {"[127.0.1.1", "line 1: section header without ']'"},
      {"[127.0.1.300]", "line 1: bad address '127.0.1.300'"},
      {"client = 00:11:22:33:44 0 1 1 0 1", "line 1: client: bad MAC address"},
      {"client = 00:11:22:33:44:55 2 1 1 0 1", "line 1: client: BAND must be 0 or 1"},
      {"client = 00:11:22:33:44:55 0 1", "line 1: client: needs MAC BAND AUTH RSSI PSM SSID_INDEX"},
      {"neighbour = 1|6|x", "line 1: neighbour: needs 8 fields separated by '|'"},
      {"xml.wlan/inf[id=1/ssid = x", "line 1: expected 'key = value'"},
      {"xml.wlan/inf[id=1]]/ssid = x", "line 1: xml.wlan/inf[id=1]]/ssid: bad element path"},
      {"neighbour = 1|6|x|2.4GHz|Cafe | Bar|12:00|Rogue|Active", "line 1: neighbour: needs 8 fields separated by '|'"},
      {"xml.wlan/inf[id=$]/ssid = x", "line 1: xml.wlan/inf[id=$]/ssid: bad element path"},
      {"keep_setting = wlan/inf[id=1/ssid", "line 1: keep_setting: bad element path"},
      {"lose_config_report = 2", "line 1: lose_config_report: must be 0 or 1"},
      {"xml.a/b[id=3..2]/c = x", "line 1: xml.a/b[id=3..2]/c: bad row range"},
      {"xml.a/b[id=1..5000]/c = x", "line 1: xml.a/b[id=1..5000]/c: bad row range"},
      {"xml.a/b[id=1..2]/c[id=1..2] = x", "line 1: xml.a/b[id=1..2]/c[id=1..2]: bad row range"},
      {"xml.a/b[id=1..2]/c = {row}", "line 1: xml.a/b[id=1..2]/c: bad {id} field in the value"},
      {"xml.a/b[id=1..2]/c = {id%0}", "line 1: xml.a/b[id=1..2]/c: bad {id} field in the value"},
      {"xml.a/b[id=1..2]/c = {id", "line 1: xml.a/b[id=1..2]/c: bad {id} field in the value"},
      {"root = 7420", "line 1: root: not an element name"},
      {"dhcp_lease = pc|001122334455|10.0.0.2", "line 1: dhcp_lease: needs HOST|MAC|IP|LEASE"},
      {"dhcp_static_lease = pc|001122334455|10.0.0.2|1 Day", "line 1: dhcp_static_lease: needs HOST|MAC|IP"},
      {"dhcp_state = 256", "line 1: dhcp_state: must be 0..255"},
      {"vlan_port = LAN|1|2", "line 1: vlan_port: needs NAME|TAGGED|UNTAGGED|PVID"},
      {"wds_peer = 1|1|0011223344AA|WEP|50|Roof", "line 1: wds_peer: needs BAND|INDEX|MAC|AUTH|SIGNAL|NAME|STATUS"},
      {"wds_peer = 1|1|0011223344AA|WEP|101|Roof|Connected", "line 1: wds_peer: SIGNAL must be 0..100"},
      {"read_community = two words", "line 1: read_community: 1..64 printable characters"},
      {"max_message_size = 10", "line 1: max_message_size: must be 64..65507"},
      {"silent = maybe", "line 1: silent: must be 0 or 1"},
      {"eth_mac = 000000000000", "line 1: eth_mac: not a MAC address"},
      {"ap_array = a|1.2.3.4|00AA|1|0|x|1", "line 1: ap_array: the counts must be 0..65535"},
      {"ap_array = a|1.2.3.4|00AA|1|0|1", "line 1: ap_array: needs NAME|MASTER_IP|MAC|MASTERS|BACKUP_MASTERS|SLAVES|TOTAL"},
      {"ap_array_member = x|1.2.3.4|00AA|desk", "line 1: ap_array_member: bad ROLE"},
      {"ap_array_member = 1|1.2.3.4|00AA", "line 1: ap_array_member: needs ROLE|IP|MAC|LOCATION"},
      {"ap_array_scan = 2", "line 1: ap_array_scan: must be 0 or 1"},
      // Object identifiers a BER encoding cannot carry
      {"sys_object_id = 1.3.6.", "line 1: sys_object_id: not an object identifier"},
      {"sys_object_id = 1", "line 1: sys_object_id: not an object identifier"},
      {"sys_object_id = 3.1", "line 1: sys_object_id: not an object identifier"},
      {"sys_object_id = 1.40.1", "line 1: sys_object_id: not an object identifier"},
      {"sys_object_id = 1.3.4294967296", "line 1: sys_object_id: not an object identifier"},
      {"sys_object_id = 1.3.x", "line 1: sys_object_id: not an object identifier"},
  };
  // Each text must fail, and the error must match character for character.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Scenario::parse(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The device profiles tests ask for by name: each file is one device, and
// each is the kind of device its name says.
TEST(Scenario, ProfilesAreTheDevicesTheyName) {
  struct Expected {
    const char* name;
    int32_t bands;
    const char* country;
    std::vector<std::pair<std::string, std::string>> xml;  // some of its settings
    // leastXml is a floor on the number of xml entries, not an exact count.
    size_t leastXml;                                         // at least this many settings
  };
  const Expected kProfiles[] = {
      {"band24", 1, "US", {{"wlan/inf[id=1]/ap_mode", ""}}, 1},
      {"band5", 1, "US", {{"wlan/inf[id=1]/wlmode", "9"}, {"features/aparray", "1"}}, 1},
      {"client", 1, "US", {{"wlan/inf[id=1]/ap_mode", "3"}}, 1},
      {"dual-band", 2, "US", {{"wlan/inf[id=2]/authentication", "5"}}, 1},
      {"enterprise-ssids", 1, "US", {{"wlan/inf[id=1]/multi/index[id=3]/auth", "9"}}, 1},
      {"jp", 2, "JP", {{"wlan/application", "2"}}, 1},
      {"periodic-key", 1, "US", {{"wlan/inf[id=1]/autorekey/ssid/enable", "1"}}, 1},
      {"repeater", 1, "US", {{"wlan/inf[id=1]/ap_mode", "4"}}, 1},
      {"shared-wep-off", 1, "US", {{"wlan/inf[id=1]/authentication", "1"}, {"wlan/inf[id=1]/enable", "0"}}, 1},
      {"tables-empty", 1, "US", {{"qos/enable", "1"}}, 1},
      {"tables-full",
       2,
       "US",
       {{"wlan/inf[id=1]/acl/mac[id=256]", "02AA00000100"},
        {"qos/rules/rule[id=512]/host1/start", "10.1.2.13"},
        {"vlan/entry[id=18]/vid", "118"},
        {"schedule/rule[id=16]/ssid_index", "0"},
        {"dhcp/static/entry[id=512]/ip", "10.2.2.13"}},
       256 + 512 * 11 + 18 * 4 + 16 * 5 + 512 * 4},
      {"wds", 1, "US", {{"wlan/inf[id=1]/ap_mode", "2"}}, 1},
      {"wds-ap", 1, "US", {{"wlan/inf[id=1]/ap_mode", "1"}}, 1},
  };
  std::set<std::string> files;
  // Every entry of the profiles directory is collected, so a file not named in kProfiles (of any
  // extension) makes the final comparison fail.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KAV_SOURCE_DIR) + "/sim/scenarios/profiles"))
    files.insert(entry.path().filename().string());
  std::set<std::string> named;
  for (const Expected& e : kProfiles) {
    SCOPED_TRACE(e.name);
    named.insert(std::string(e.name) + ".ini");
    std::string error;
    auto s = Scenario::load(std::string(KAV_SOURCE_DIR) + "/sim/scenarios/profiles/" + e.name + ".ini", &error);
    ASSERT_TRUE(s) << error;
    const DeviceSettings d = s->forDevice(kDev1);
    EXPECT_EQ(d.bandCount, e.bands);
    EXPECT_EQ(d.country, e.country);
    EXPECT_GE(d.xml.size(), e.leastXml);
    for (const auto& [path, value] : e.xml) {
      auto it = d.xmlIndex.find(path);
      // An empty expected value means the path must be absent from the device's xmlIndex. value[0]
      // on an empty std::string reads its terminating '\0'.
      if (value[0] == 0) {
        EXPECT_TRUE(it == d.xmlIndex.end()) << path;
        continue;
      }
      ASSERT_TRUE(it != d.xmlIndex.end()) << path;
      EXPECT_EQ(d.xml[it->second].second, value) << path;
    }
  }
  // The directory must hold exactly the named .ini files, no more and no fewer.
  EXPECT_EQ(files, named);
}

TEST(Scenario, DemoFleetIsVaried) {
  std::string error;
  auto s = Scenario::load(std::string(KAV_SOURCE_DIR) + "/sim/scenarios/demo.ini", &error);
  ASSERT_TRUE(s) << error;
  std::set<std::string> names, ssids;
  int dual = 0, withClients = 0, withNeighbours = 0;
  for (uint32_t a = 0x7F000101; a <= 0x7F000106; ++a) {
    DeviceSettings d = s->forDevice(a);
    dual += d.bandCount == 2;
    withClients += !d.clients.empty();
    withNeighbours += !d.neighbours.empty();
    for (auto& [path, value] : d.xml) {
      if (path == "sys/name") names.insert(value);
      if (path == "wlan/inf[id=1]/ssid") ssids.insert(value);
    }
  }
  EXPECT_EQ(names.size(), 6u);
  EXPECT_EQ(ssids.size(), 6u);
  EXPECT_GE(dual, 2);
  EXPECT_GE(withClients, 4);
  EXPECT_GE(withNeighbours, 2);
}

// The keys --help lists are the keys the parser takes: each listed one with
// its example value, and nothing that is not listed.
TEST(Scenario, EveryListedKeyParsesAndNoOtherDoes) {
  std::set<std::string> seen;
  for (const kav::sim::ScenarioKey& k : kav::sim::scenarioKeys()) {
    SCOPED_TRACE(k.key);
    EXPECT_TRUE(seen.insert(k.key).second) << "listed twice";
    // "xml.PATH" is only a placeholder in the table, so a concrete path is tried in its place.
    const std::string key = std::string(k.key) == "xml.PATH" ? "xml.sys/name" : k.key;
    std::string error;
    EXPECT_TRUE(Scenario::parse(key + " = " + k.example + "\n", &error)) << error;
    // The leading "\n" lets the first help entry match the same "\n  key " pattern as the others.
    // The trailing blank prevents a key from matching a longer key that starts with it.
    EXPECT_NE(("\n" + kav::sim::scenarioKeysHelp()).find("\n  " + std::string(k.key) + " "), std::string::npos);
  }
  std::string error;
  // A near-miss spelling must be refused with the unknown-key text.
  EXPECT_FALSE(Scenario::parse("drop_persent = 5\n", &error));
  EXPECT_EQ(error, "line 1: unknown key 'drop_persent'");
}

TEST(Scenario, MacTexts) {
  // parseMac accepts the separated and unseparated forms, in either case. It refuses 11 or 13
  // digits, a non-hex digit, a doubled separator and a trailing separator. macText always writes
  // twelve upper-case digits.
  EXPECT_EQ(kav::sim::parseMac("0a:1B:2c:3D:4e:5F"), 0x0A1B2C3D4E5Fu);
  EXPECT_EQ(kav::sim::parseMac("0a1b2c3d4e5f"), 0x0A1B2C3D4E5Fu);
  EXPECT_FALSE(kav::sim::parseMac("0a1b2c3d4e5"));
  EXPECT_FALSE(kav::sim::parseMac("0a1b2c3d4e5f0"));
  EXPECT_FALSE(kav::sim::parseMac("0a:1b:2c:3d:4e:5g"));
  EXPECT_FALSE(kav::sim::parseMac("0a::1b2c3d4e5f"));
  EXPECT_FALSE(kav::sim::parseMac("0a1b2c3d4e5f:"));
  EXPECT_EQ(kav::sim::macText(0x0A1B2C3D4E5F), "0A1B2C3D4E5F");
}

}  // namespace
