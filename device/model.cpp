#include "model.h"

#include <charconv>
#include <unordered_map>

#include "device/families/families.h"

namespace kav::device {
namespace {


// The tree below the enterprise node (1.3.6.1.4.1.32473.10.37.38):
//   1            kavSystem: identity and state of the device
//   2.1.2        kavLan: wired IP settings
//   2.1.3.3.1.1  dot11RadioTable: one row per radio
//   2.1.3.3.4    dot11Clients: refresh object and client table
//   2.1.3.3.5    dot11Neighbours: detected access points and the scan trigger
//   2.1.4.1      kavTraffic: the traffic digest
//   2.1.5        kavCommand: one-shot commands
//   2.1.5.2      kavTransfer: files the device fetches from or stores on a server
//   2.1.9        kavAdmin: administrator limits, login, console, trap, ping
//   2.1.10       kavTime: clock, time zone, daylight saving, NTP
//   2.1.11       kavArp: ARP spoofing prevention
//   2.1.3.3.17   dot11Intrusion: detected access points with their class, the classifying writes
//   2.1.3.3.18-19 apArrayList, apArrayMembers: the array scan
//   2.1.3.35     kavApArray: the AP array settings and synchronised parameters
const NodeDef kNodes[] = {
    {"kavSystem", "1"},
    {"kavMgmt", "2"},
    {"kavMgmtObjects", "2.1"},
    {"kavLan", "2.1.2"},
    {"kavWireless", "2.1.3"},
    {"kavDot11", "2.1.3.3"},
    {"dot11Radio", "2.1.3.3.1"},
    {"dot11Clients", "2.1.3.3.4"},
    {"dot11Neighbours", "2.1.3.3.5"},
    {"dot11Survey", "2.1.3.3.6"},
    {"dot11WdsSurvey", "2.1.3.3.7"},
    {"dot11MacScan", "2.1.3.3.8"},
    {"kavStatistics", "2.1.4"},
    {"kavTraffic", "2.1.4.1"},
    {"kavCommand", "2.1.5"},
    {"kavTransfer", "2.1.5.2"},
    {"kavAdmin", "2.1.9"},
    {"kavTime", "2.1.10"},
    {"kavArp", "2.1.11"},
    {"kavDhcp", "2.1.6"},
    {"dhcpDynamicPool", "2.1.6.4"},
    {"kavVlan", "2.1.7"},
    {"kavEthStats", "2.1.4.2"},
    {"kavWlanStats", "2.1.4.3"},
    {"kavStatsClear", "2.1.4.4"},
    {"dot11Stations", "2.1.3.3.20"},
    {"kavLog", "2.1.12"},
    {"kavLogServer", "2.1.12.1"},
    {"kavLogMail", "2.1.12.2"},
    {"kavLogFile", "2.1.12.3"},
    {"kavQos", "2.1.8"},
    {"dot11Intrusion", "2.1.3.3.17"},
    {"apArrayList", "2.1.3.3.18"},
    {"apArrayMembers", "2.1.3.3.19"},
    {"kavApArray", "2.1.3.35"},
    {"kavFilter", "2.1.13"},
    // multi-SSID page: the additional SSIDs of radio 1 and radio 2
    {"dot11Mss1", "2.1.3.3.10"},
    {"dot11Mss2", "2.1.3.3.11"},
};

const TableDef kTables[] = {
    {"dot11RadioTable", "dot11RadioEntry", "dot11RadioIndex", "2.1.3.3.1.1", 2,
     "The radios of the device: one row on a single-band device, two on a dual-band "
     "device (row 1 the 2.4 GHz radio, row 2 the 5 GHz radio)."},
    {"dot11ClientRefreshTable", "dot11ClientRefreshEntry", "dot11ClientRefreshIndex", "2.1.3.3.4.1", 1,
     "Asks the device to rebuild its client table; one row."},
    {"dot11ClientTable", "dot11ClientEntry", "dot11ClientIndex", "2.1.3.3.4.2", 0,
     "Wireless clients associated with the device, as of the last refresh."},
    {"dot11NeighbourTable", "dot11NeighbourEntry", "dot11NeighbourIndex", "2.1.3.3.5.1", 0,
     "Access points the device detected in its last scan."},
    {"dhcpStaticTable", "dhcpStaticEntry", "dhcpStaticIndex", "2.1.6.5", 0,
     "Addresses the DHCP server reserves for MAC addresses, followed by one empty row where a new "
     "reservation is written."},
    {"dhcpLeaseTable", "dhcpLeaseEntry", "dhcpLeaseIndex", "2.1.6.7", 0,
     "Addresses the DHCP server leased from its dynamic pool."},
    {"dhcpStaticLeaseTable", "dhcpStaticLeaseEntry", "dhcpStaticLeaseIndex", "2.1.6.8", 0,
     "Reserved addresses the DHCP server handed out."},
    {"vlanTable", "vlanEntry", "vlanIndex", "2.1.7.5", 0,
     "The VLANs of the device, followed by one empty row where a new VLAN is written."},
    {"vlanPvidTable", "vlanPvidEntry", "vlanPvidIndex", "2.1.7.7", 2,
     "PVIDs of the ports of each band: row 1 the 2.4 GHz band, row 2 the 5 GHz band."},
    {"vlanPortTable", "vlanPortEntry", "vlanPortIndex", "2.1.7.8", 0,
     "The VLAN view of each port, as of the last refresh."},
    {"dot11SurveyTable", "dot11SurveyEntry", "dot11SurveyIndex", "2.1.3.3.6.1", 0,
     "Access points a wireless client radio found in its last site survey."},
    {"dot11WdsSurveyTable", "dot11WdsSurveyEntry", "dot11WdsSurveyIndex", "2.1.3.3.7.1", 0,
     "Access points a WDS radio found in its last site survey."},
    {"dot11MacScanTable", "dot11MacScanEntry", "dot11MacScanIndex", "2.1.3.3.8.1", 0,
     "Wired stations whose address a wireless client may clone."},
    {"wlanStatsTable", "wlanStatsEntry", "wlanStatsIndex", "2.1.4.3.1", 2,
     "Traffic counters of each radio, rows as in dot11RadioTable."},
    {"dot11StationTable", "dot11StationEntry", "dot11StationIndex", "2.1.3.3.20.1", 0,
     "Stations associated with the device, as of the last refresh."},
    {"qosRuleTable", "qosRuleEntry", "qosRuleIndex", "2.1.8.5", 0,
     "The QoS rules of the device, followed by one empty row where a new rule is written while there is room."},
    {"scheduleRuleTable", "scheduleRuleEntry", "scheduleRuleIndex", "2.1.3.3.14", 0,
     "The schedule rules, at most one per SSID, followed by one empty row where a new rule is written "
     "while there is room."},
    {"scheduleSsidTable", "scheduleSsidEntry", "scheduleSsidIndex", "2.1.3.3.15", 16,
     "Names of the SSIDs a schedule rule may name: rows 1 to 8 the SSIDs of band 1, 9 to 16 those of band 2."},
    {"wdsPeerTable", "wdsPeerEntry", "wdsPeerIndex", "2.1.3.3.16", 0,
     "WDS links the device sees, as of the last refresh."},
    {"dot11IntrusionTable", "dot11IntrusionEntry", "dot11IntrusionIndex", "2.1.3.3.17.1", 0,
     "Access points the device detected, with the class the administrator gave each."},
    {"apArrayTable", "apArrayEntry", "apArrayIndex", "2.1.3.3.18.1", 0,
     "AP arrays found on the network in the last array scan."},
    {"apArrayMemberTable", "apArrayMemberEntry", "apArrayMemberIndex", "2.1.3.3.19.1", 0,
     "Members of the AP array the device belongs to, as of the last array scan."},
    {"dot11AclTable", "dot11AclEntry", "dot11AclIndex", "2.1.13.2", 0,
     "The wireless access control list of the first radio, followed by one empty row where a new "
     "address is written while the list has room."},
    {"dot11Mss1Table", "dot11Mss1Entry", "dot11Mss1Index", "2.1.3.3.10.1", 0,
     "Additional SSIDs 1 to 7 of radio 1, one row per SSID index."},
    {"dot11Mss2Table", "dot11Mss2Entry", "dot11Mss2Index", "2.1.3.3.11.1", 0,
     "Additional SSIDs 1 to 7 of radio 2 (a dual-band device), one row per SSID index."},
};


const Family kFamilies[] = {
    {"device information", deviceInfoObjects},
    {"wireless", wirelessObjects},
    {"security", securityObjects},
    {"filter", filterObjects},
    {"clients", clientObjects},
    {"monitor", monitorObjects},
    {"statistics", statisticsObjects},
    {"commands", commandObjects},
    {"transfers", transferObjects},
    {"admin", adminObjects},
    {"time", timeObjects},
    {"arp", arpObjects},
    {"dhcp server", dhcpObjects},
    {"vlan", vlanObjects},
    {"stations", stationObjects},
    {"log", logObjects},
    {"qos", qosObjects},
    {"performance", performanceObjects},
    {"schedule", scheduleObjects},
    {"wds", wdsObjects},
    {"intrusion", intrusionObjects},
    {"ap array", apArrayObjects},
    {"multi-SSID", multiSsidObjects},
};

// The family tables joined once; rows keep their addresses for the life of
// the process, so pointers to them serve as keys.
const std::vector<ObjectDef>& allObjects() {
  static const std::vector<ObjectDef> all = [] {
    std::vector<ObjectDef> v;
    for (const Family& f : kFamilies) {
      auto rows = f.objects();
      v.insert(v.end(), rows.begin(), rows.end());
    }
    return v;
  }();
  return all;
}

}  // namespace

std::span<const Family> families() { return kFamilies; }
std::span<const ObjectDef> objects() { return allObjects(); }
std::span<const TableDef> tables() { return kTables; }
std::span<const NodeDef> nodes() { return kNodes; }

const ObjectDef* findByName(std::string_view name) {
  // Every field of every record the library fills or takes is looked up by
  // name, so the names are indexed once (the model never changes).  A name
  // listed twice keeps its first row, as a search in table order would.
  static const std::unordered_map<std::string_view, const ObjectDef*> index = [] {
    std::unordered_map<std::string_view, const ObjectDef*> byName;
    for (const auto& o : allObjects()) byName.emplace(o.name, &o);
    return byName;
  }();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

const TableDef* findTable(std::string_view name) {
  for (const auto& t : kTables)
    if (name == t.name) return &t;
  return nullptr;
}

std::vector<uint32_t> parseOid(std::string_view dotted) {
  std::vector<uint32_t> out;
  while (!dotted.empty()) {
    if (dotted.front() == '.') {
      dotted.remove_prefix(1);
      continue;
    }
    uint32_t v = 0;
    auto [p, ec] = std::from_chars(dotted.data(), dotted.data() + dotted.size(), v);
    if (ec != std::errc()) return {};
    out.push_back(v);
    dotted.remove_prefix(static_cast<size_t>(p - dotted.data()));
  }
  return out;
}

std::string oidText(std::span<const uint32_t> oid) {
  std::string s;
  for (uint32_t v : oid) {
    if (!s.empty()) s += '.';
    s += std::to_string(v);
  }
  return s;
}

std::vector<uint32_t> oidOf(const ObjectDef& def) {
  auto base = parseOid(kEnterpriseOid);
  auto tail = parseOid(def.oid);
  base.insert(base.end(), tail.begin(), tail.end());
  return base;
}

std::vector<uint32_t> instanceOid(const ObjectDef& def, uint32_t row) {
  auto oid = oidOf(def);
  oid.push_back(def.table ? row : 0);
  return oid;
}

bool usedBy(const ObjectDef& def, Feature feature, uint32_t mask) {
  for (const Use& u : def.uses)
    if (u.group != 0 && u.feature == feature && (u.group & mask) != 0) return true;
  return false;
}

std::vector<const ObjectDef*> objectsOf(Feature feature, uint32_t mask) {
  std::vector<const ObjectDef*> out;
  for (const auto& o : allObjects())
    if (usedBy(o, feature, mask)) out.push_back(&o);
  return out;
}

}  // namespace kav::device
