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
// Keys: sim/scenario_keys.cpp lists every key with what it sets and its
// default (`kav7420-sim --help` prints that list); a key not listed there is
// refused.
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
  std::optional<uint32_t> dropSeed;  // none: the device's address
  bool silent = false;
  uint32_t restartSeconds = 2;
  uint32_t maxMessageSize = 4096;
  uint16_t ftpPort = 0;  // 0: the simulator's --ftp-port
  uint32_t ftpTimeoutSeconds = 10;
  uint32_t flashMs = 300;
  bool ignoreConfig = false;
  std::vector<std::string> keptSettings;
  bool loseConfigReport = false;
  // A transfer that ran on its own is announced to whoever started it.
  bool transferNotices = true;
  std::string country = "US";
  // System group: the object identifier a device of another kind reports
  // (empty: this model's), and the contact it reports.
  std::vector<uint32_t> sysObjectId;
  std::string sysContact;
  int32_t ssidCount = 8;
  std::vector<std::pair<std::string, std::string>> xml;  // path, value
  std::unordered_map<std::string, size_t> xmlIndex;       // path -> its place in xml
  std::vector<ClientEntry> clients;
  std::vector<NeighbourEntry> neighbours;
  // The DHCP server's state and the addresses it handed out
  int32_t dhcpState = 0;
  std::vector<DhcpLeaseEntry> dhcpLeases;
  std::vector<DhcpLeaseEntry> dhcpStaticLeases;
  // VLAN port view: name, tagged VIDs, untagged VIDs, PVID
  std::vector<std::array<std::string, 4>> vlanPorts;
  // Site surveys of the client and WDS radios, and the MAC scan
  std::vector<SurveyEntry> surveys;
  std::vector<SurveyEntry> wdsSurveys;
  std::vector<std::string> macScan;
  std::vector<StationEntry> stations;  // station table (monitor kind 0)
  std::vector<std::string> log;        // the device's log lines
  bool logGiven = false;               // log lines (or "log = none") were given
  std::vector<WdsPeerEntry> wdsPeers;  // WDS peer table (monitor kind 1)
  // Whether the array scan is allowed, and what it finds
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
