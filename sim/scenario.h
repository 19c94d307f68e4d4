// The scenario file: what the simulated devices are (hardware facts,
// counters, clients, neighbours), how their network behaves, and the initial
// settings of a device whose configuration is created.
//
// Format (UTF-8 text, one setting per line):
//
//   # comment (also ';'); blank lines are ignored
//   [*]                          section for every device (also the lines before any section)
//   [127.0.1.2]                  section for one device, or a list/range as in --devices:
//   [127.0.1.3-127.0.1.9,127.0.1.20]
//   key = value                  blanks around key and value are trimmed
//
// A device takes the defaults, then every [*] section, then every section that
// names it, in file order; a later value replaces an earlier one.
//
// Keys (defaults in brackets):
//   model             model name reported by the device                 [KAV-7420]
//   fw_version        firmware version                                  [1.00.018]
//   band_count        1 or 2 radios                                     [1]
//   eth_mac           Ethernet MAC, 12 hex digits, ':' or '-' allowed   [02:4B:b:c:d:00 from address a.b.c.d]
//   wlan_mac          MAC of radio 1's primary SSID; radio 2 is +0x10,  [eth_mac + 0x10]
//                     additional SSID n adds n
//   cpu, mem          utilization in percent, 0..100                    [3, 27]
//   wlan_tx_packets   wireless packet counters                          [derived from the address]
//   wlan_rx_packets
//   max_clients       clients a radio accepts before it reports full    [64]
//   root              root element name of a new configuration          [KAV-7420]
//   read_community    communities of a new configuration                [public]
//   write_community                                                     [private]
//   delay_ms          delay before every answer, milliseconds           [0]
//   drop_percent      share of requests ignored at random, 0..100       [0]
//   silent            1: the device answers nothing                     [0]
//   restart_seconds   how long a restart keeps the device silent        [2]
//   max_message_size  largest answer the device sends, bytes            [4096]
//   ftp_port          port of the FTP servers the device is sent to     [--ftp-port, 21]
//   ftp_timeout_seconds  silence of an FTP server that ends a transfer  [10]
//   flash_ms          how long writing a firmware image takes           [300]
//   ignore_config     1: a configuration file the device is given is      [0]
//                     reported taken but silently not used (a faulty device)
//   keep_setting = PATH  a configuration file the device is given is taken, but
//                     this element (PATH as in xml.PATH) keeps the device's value
//                     (a device that refuses one setting; repeatable)
//   lose_config_report 1: a configuration file the device is given is     [0]
//                     taken, but the transfer is reported failed (its report lost)
//   country           country code the device was made for              [US]
//   ssid_count        SSIDs a radio supports, the primary included, 1..8 [8]
//   xml.PATH = VALUE  initial value of a new configuration, PATH as in the device
//                     model ("xml.wlan/inf[id=1]/ssid = Office"); several lines allowed.
//                     One segment of PATH may name a range of rows, "[id=FIRST..LAST]"
//                     (at most 4096): the line sets that element in every row, and
//                     VALUE may hold the row number as "{id}", optionally divided
//                     by K ("{id/K}") or modulo K ("{id%K}"), plus C ("{id%250+1}"),
//                     printed with leading zeros to a width (":W") or in
//                     hexadecimal (":xW"):
//                     xml.wlan/inf[id=1]/acl/mac[id=1..256] = 02000000{id:x4}
//   client = MAC BAND AUTH RSSI PSM SSID_INDEX
//                     one associated client (repeatable): BAND 0 2.4 GHz / 1 5 GHz,
//                     AUTH 1..11, PSM 0/1, SSID_INDEX the rest of the line
//   neighbour = BAND|CHANNEL|BSSID|BAND_TEXT|SSID|LAST_SEEN|CLASS|STATUS
//                     one detected access point (repeatable), fields separated by '|'
//   dhcp_state = N    state of the DHCP server function (0..255)
//   dhcp_lease = HOST|MAC|IP|LEASE_TEXT
//                     one lease of the DHCP server's dynamic pool (repeatable)
//   dhcp_static_lease = HOST|MAC|IP
//                     one reserved address handed out (repeatable); "none": empty
//   vlan_port = NAME|TAGGED|UNTAGGED|PVID
//                     one row of the VLAN port view (repeatable); "none": empty
//   station = BAND|MAC|MODE|AUTH|SIGNAL|PSM|SSID
//                     one station of the station table (monitor kind 0; repeatable):
//                     BAND 1 2.4 GHz / 2 5 GHz (other numbers are served as they are),
//                     MODE such as dot11n, SIGNAL in percent, PSM a text such as "on"
//   log = LINE        one line of the device's log (repeatable), e.g.
//                     "2026/01/02 10:00:00 | [notice] System started"
//   wds_peer = BAND|INDEX|MAC|AUTH|SIGNAL|NAME|STATUS
//                     one row of the WDS peer table (monitor kind 1; repeatable): BAND
//                     1 2.4 GHz / 2 5 GHz, INDEX the link (1..8), MAC 12 hex digits,
//                     SIGNAL in percent, STATUS a text ("empty": a slot without a peer)
//   client = none / neighbour = none / station = none / log = none   an empty table
//   wds_peer = none   an empty WDS peer table
//   ap_array_scan = 0|1  whether the device may scan for AP arrays       [1]
//   ap_array = NAME|MASTER_IP|MAC|MASTERS|BACKUP_MASTERS|SLAVES|TOTAL
//                     one AP array the array scan finds (repeatable); "none": empty
//   ap_array_member = ROLE|IP|MAC|LOCATION
//                     one member of the device's own array (repeatable): ROLE 1
//                     master, 2 backup master, 3 slave; "none": empty
//
// The client and neighbour lines of the last section that has any replace the
// ones of earlier sections.  Runtime values and network knobs follow the file
// whenever it is read again (SIGHUP); root, communities and xml.* only matter
// when a device's configuration is created; the tables are read again when the
// device is asked to refresh its client table or to scan.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kav::sim {

struct ClientEntry {
  uint64_t mac = 0;  // 48 bits
  int32_t band = 0;
  int32_t auth = 1;
  int32_t rssi = 0;
  int32_t psm = 0;
  std::string ssidIndex;
};

// station table (monitor kind 0)
struct StationEntry {
  int32_t band = 1;
  std::string mac, mode, auth;
  int32_t signal = 0;
  std::string psm, ssid;
};

// WDS peer table (monitor kind 1)
struct WdsPeerEntry {
  int32_t band = 1;
  int32_t index = 0;
  std::string mac, auth;
  int32_t signal = 0;
  std::string name, status;
};

// AP array scan (monitor kind 6): an array found, a member of the device's own.
struct ApArrayEntry {
  std::string name, masterIp, mac;
  int32_t masters = 0, backups = 0, slaves = 0, total = 0;
};
struct ApArrayMember {
  int32_t role = 3;
  std::string ip, mac, location;
};

struct NeighbourEntry {
  int32_t band = 1;
  std::string channel, bssid, bandText, ssid, lastSeen, cls, status;
};

// DHCP server: one lease (the static ones carry no lease text).
struct DhcpLeaseEntry {
  std::string host, mac, ip, lease;
};

// A row of a site survey (a client's or a WDS radio's).
struct SurveyEntry {
  int32_t band = 1;
  int32_t channel = 0;
  int32_t signal = 0;
  std::string bssid, security, ssid;
};

// Everything the scenario says about one device, defaults filled in.
struct DeviceSettings {
  std::string model = "KAV-7420";
  std::string fwVersion = "1.00.018";
  int32_t bandCount = 1;
  uint64_t ethMac = 0;
  uint64_t wlanMac = 0;
  uint32_t cpu = 3;
  uint32_t mem = 27;
  uint32_t txPackets = 0;
  uint32_t rxPackets = 0;
  int32_t maxClients = 64;
  std::string root = "KAV-7420";
  std::string readCommunity = "public";
  std::string writeCommunity = "private";
  uint32_t delayMs = 0;
  uint32_t dropPercent = 0;
  bool silent = false;
  uint32_t restartSeconds = 2;
  uint32_t maxMessageSize = 4096;
  uint16_t ftpPort = 0;  // 0: the simulator's --ftp-port
  uint32_t ftpTimeoutSeconds = 10;
  uint32_t flashMs = 300;
  bool ignoreConfig = false;
  std::vector<std::string> keptSettings;
  bool loseConfigReport = false;
  std::string country = "US";
  int32_t ssidCount = 8;
  std::vector<std::pair<std::string, std::string>> xml;  // path, value
  std::unordered_map<std::string, size_t> xmlIndex;       // path -> its place in xml
  std::vector<ClientEntry> clients;
  std::vector<NeighbourEntry> neighbours;
  // DHCP server
  int32_t dhcpState = 0;
  std::vector<DhcpLeaseEntry> dhcpLeases;
  std::vector<DhcpLeaseEntry> dhcpStaticLeases;
  // VLAN port view: name, tagged VIDs, untagged VIDs, PVID
  std::vector<std::array<std::string, 4>> vlanPorts;
  // site surveys of the basic wireless page and the MAC scan
  std::vector<SurveyEntry> surveys;
  std::vector<SurveyEntry> wdsSurveys;
  std::vector<std::string> macScan;
  std::vector<StationEntry> stations;  // station table (monitor kind 0)
  std::vector<std::string> log;        // log page: the device's log lines
  bool logGiven = false;               // log lines (or "log = none") were given
  std::vector<WdsPeerEntry> wdsPeers;  // WDS peer table (monitor kind 1)
  // AP array page: scan permission and what the array scan finds
  int32_t apArrayScan = 1;
  std::vector<ApArrayEntry> apArrays;
  std::vector<ApArrayMember> apArrayMembers;
};

class Scenario {
 public:
  // Parses a whole file; on failure *error says "line N: what".
  static std::optional<Scenario> parse(std::string_view text, std::string* error);
  static std::optional<Scenario> load(const std::string& path, std::string* error);

  // The settings of the device at this address (host byte order).
  DeviceSettings forDevice(uint32_t address) const;

 private:
  struct Line {
    std::string key, value;
  };
  struct Section {
    bool all = true;
    std::vector<uint32_t> addresses;
    std::vector<Line> lines;
  };
  std::vector<Section> sections_;
};

// The scenario keys a device serves as runtime objects of the device model
// (Store::Runtime, `where` = key): how the scenario parses each and how the
// device reads it back, one row per key.
struct RuntimeKey {
  const char* key;
  // Takes the value into settings; an error text, or "" when it is good.
  std::string (*parse)(DeviceSettings& settings, std::string_view value);
  // The value as text (numbers in decimal).
  std::string (*read)(const DeviceSettings& settings);
};
std::span<const RuntimeKey> runtimeKeys();
const RuntimeKey* findRuntimeKey(std::string_view key);

// Formats a 48-bit MAC address as twelve upper-case hexadecimal digits.
std::string macText(uint64_t mac);
std::optional<uint64_t> parseMac(std::string_view text);

}  // namespace kav::sim
