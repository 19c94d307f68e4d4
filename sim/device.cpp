#include "sim/device.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>

#include "device/addresses.h"
#include "device/families/dhcp.h"
#include "device/families/filter.h"
#include "device/families/vlan.h"
// QoS
#include "device/families/qos.h"
// schedule page
#include "device/families/schedule.h"
// intrusion page
#include "device/families/intrusion.h"
#include "device/families/multissid.h"
#include "sim/aclfile.h"
#include "sim/dcf.h"
#include "sim/files.h"

namespace kav::sim {
namespace {

using device::ObjectDef;
using device::Store;
using device::Syntax;
// intrusion page
namespace intrusion = device::intrusion;

u_char asnType(Syntax s) {
  switch (s) {
    case Syntax::Integer: return ASN_INTEGER;
    case Syntax::DisplayString:
    case Syntax::OctetString: return ASN_OCTET_STR;
    case Syntax::IpAddress: return ASN_IPADDRESS;
    case Syntax::Counter32: return ASN_COUNTER;
    case Syntax::Gauge32: return ASN_GAUGE;
    case Syntax::TimeTicks: return ASN_TIMETICKS;
  }
  return ASN_NULL;
}

long toLong(std::string_view text, long fallback) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return (ec == std::errc() && p == text.data() + text.size()) ? v : fallback;
}

Value textValue(Syntax s, std::string text) {
  Value v;
  v.type = asnType(s);
  if (device::isString(s)) {
    v.bytes = std::move(text);
  } else if (s == Syntax::IpAddress) {
    uint32_t a = device::parseIpv4(text).value_or(0);
    v.bytes = {static_cast<char>(a >> 24), static_cast<char>(a >> 16), static_cast<char>(a >> 8),
               static_cast<char>(a)};
  } else {
    v.integer = toLong(text, 0);
  }
  return v;
}

Value intValue(Syntax s, long n) {
  if (device::isString(s)) return textValue(s, std::to_string(n));
  Value v;
  v.type = asnType(s);
  v.integer = n;
  return v;
}

// Wireless mode codes of the 5 GHz radio: 9 (mixed n/a), 7 (a only), 8 (n only).
// The 2.4 GHz radio uses 6, 3 and 2.
bool is5GHzMode(long wlmode) { return wlmode == 7 || wlmode == 8 || wlmode == 9; }

// Security summary of an SSID from its authentication and cipher settings.
//   authentication: 0 open, 1 shared, 3 WPA-P, 2 WPA-E, 5 WPA2-P, 4 WPA2-E,
//                   7 WPA-Auto-P, 6 WPA-Auto-E, 8 open or shared, 9 802.1x
//   wepmode:        0 none, 1 WEP, 2 TKIP, 3 AES, 4 auto
long securitySummary(long auth, long wepmode) {
  switch (auth) {
    case 0: return wepmode == 1 ? 11 : 1;
    case 1: return 2;
    case 8: return 3;
    case 3: return 4;
    case 2: return 5;
    case 5: return 6;
    case 4: return 7;
    case 7: return 8;
    case 6: return 9;
    case 9: return 10;
    default: return 0;
  }
}

const char* const kSummaryText[] = {
    "None",           "Open System",     "Shared Key",         "Open System and Shared Key",
    "WPA-Personal",   "WPA-Enterprise",  "WPA2-Personal",      "WPA2-Enterprise",
    "WPA2-Auto-Personal", "WPA2-Auto-Enterprise", "802.1x",    "WEP"};

// The texts the configuration window shows as the operation mode (its ARP rule
// looks for "client" and "repeater" in them).
const char* const kModeText[] = {"Access Point", "WDS with AP", "WDS", "Wireless client", "Wireless repeater"};

const char* const kRate24[] = {"1 Mbps",  "2 Mbps",  "5.5 Mbps", "11 Mbps", "6 Mbps",  "9 Mbps",
                               "12 Mbps", "18 Mbps", "24 Mbps",  "36 Mbps", "48 Mbps", "54 Mbps"};
const char* const kRate5[] = {"6 Mbps", "9 Mbps", "12 Mbps", "18 Mbps", "24 Mbps", "36 Mbps", "48 Mbps", "54 Mbps"};

bool printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The version a transfer wrote to flash, until a restart runs it.
constexpr const char* kWrittenFirmwareFile = "written-firmware";
constexpr const char* kLanAddressPath = "wan/rg/inf[id=1]/static/ipaddr";
constexpr const char* kLanGatewayPath = "wan/rg/inf[id=1]/static/gateway";
constexpr const char* kAclPath = "wlan/inf[id=1]/acl";
// A device that restarts by itself after a transfer reports the transfer
// done first and goes away this long after.
constexpr auto kRestartAfterTransfer = std::chrono::seconds(1);

bool lessOid(const std::vector<oid>& a, const oid* b, size_t blen) {
  return std::lexicographical_compare(a.begin(), a.end(), b, b + blen);
}

std::vector<oid> modelOid(const ObjectDef& def) {
  auto v = device::oidOf(def);
  return {v.begin(), v.end()};
}

// A save interrupted by a kill leaves its temporary file ("config.xml.XXXXXX")
// beside the intact old file, a transfer its download ("download.XXXXXX");
// such leftovers are removed at start.
void removeStaleTemporaries(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    for (std::string_view base : {"config.xml.", "firmware.", "written-firmware.", kDownloadPrefix})
      if (name.size() == base.size() + 6 && name.starts_with(base)) ::unlink((dir + "/" + std::string(name)).c_str());
  }
  ::closedir(d);
}

}  // namespace

Device::Device(uint32_t address, std::string stateDir, std::function<std::optional<DeviceSettings>()> reread)
    : address_(address),
      addressText_(device::ipv4Text(address)),
      stateDir_(std::move(stateDir)),
      rereadScenario_(std::move(reread)),
      random_(address),
      counters_(address) {}

bool Device::open(const DeviceSettings& settings, std::string* error) {
  settings_ = settings;
  if (settings_.dropSeed) random_.seed(*settings_.dropSeed);
  if (!makeDirs(stateDir_, error)) return false;
  removeStaleTemporaries(stateDir_);
  const std::string path = configPath();
  if (fileExists(path)) {
    if (!config_.load(path, error)) return false;
    if (config_.ensureRadios(settings_.bandCount) && !saveConfig(error)) return false;
  } else {
    config_ = ConfigDoc::defaults(settings_.root, settings_.bandCount);
    setOwnLanAddress(config_);
    config_.set("snmp/rocommunity", settings_.readCommunity);
    config_.set("snmp/rwcommunity", settings_.writeCommunity);
    for (const auto& [p, v] : settings_.xml) config_.set(p, v);
    if (!saveConfig(error)) return false;
  }
  if (auto fw = readFile(stateDir_ + "/firmware")) {
    firmware_ = firstLine(*fw);
  } else {
    firmware_ = settings_.fwVersion;
  }
  // An image written to flash before the simulator stopped runs now.
  if (auto written = readFile(statePath(kWrittenFirmwareFile))) {
    const std::string version = firstLine(*written);
    if (!version.empty() && !setFirmwareVersion(version, error)) return false;
    ::unlink(statePath(kWrittenFirmwareFile).c_str());
  }
  clients_ = settings_.clients;
  neighbours_ = settings_.neighbours;
  stations_ = settings_.stations;
  log_ = settings_.logGiven ? settings_.log
                            : std::vector<std::string>{"2026/01/01 00:00:01 | [notice] System started",
                                                       "2026/01/01 00:00:03 | [info] Wireless radio 1 is up"};
  instancesDirty_ = true;
  bootTime_ = Clock::now();
  return true;
}

void Device::applySettings(const DeviceSettings& settings) {
  const bool bandsChanged = settings.bandCount != settings_.bandCount;
  // A seed given again starts its sequence again: a test that sets it
  // loses the same requests whenever it does.
  if (settings.dropSeed) random_.seed(*settings.dropSeed);
  settings_ = settings;
  if (!fileExists(stateDir_ + "/firmware")) firmware_ = settings_.fwVersion;
  if (bandsChanged) {
    instancesDirty_ = true;
    if (config_.ensureRadios(settings_.bandCount)) saveConfig(nullptr);
  }
}

std::string Device::readCommunity() const { return xmlText("snmp/rocommunity").value_or(""); }
std::string Device::writeCommunity() const { return xmlText("snmp/rwcommunity").value_or(""); }

bool Device::silent(Clock::time_point now) const { return settings_.silent || now < restartUntil_; }

bool Device::dropThisOne() {
  if (settings_.dropPercent == 0) return false;
  return std::uniform_int_distribution<uint32_t>(0, 99)(random_) < settings_.dropPercent;
}

// ---- the served tree ----

const std::vector<Device::Instance>& Device::instances() {
  if (!instancesDirty_) return instances_;
  instances_.clear();
  for (const ObjectDef& def : device::objects()) {
    auto base = modelOid(def);
    uint32_t rows = 0;
    if (!def.table) {
      base.push_back(0);
      instances_.push_back({std::move(base), &def, 0});
      continue;
    }
    rows = tableRowCount(def.table);
    for (uint32_t r = 1; r <= rows; ++r) {
      auto name = base;
      name.push_back(r);
      instances_.push_back({std::move(name), &def, r});
    }
  }
  std::sort(instances_.begin(), instances_.end(),
            [](const Instance& a, const Instance& b) { return a.name < b.name; });
  instancesDirty_ = false;
  return instances_;
}

const Device::Instance* Device::find(const oid* name, size_t len) {
  const auto& all = instances();
  auto it = std::lower_bound(all.begin(), all.end(), 0,
                             [&](const Instance& in, int) { return lessOid(in.name, name, len); });
  if (it == all.end() || it->name.size() != len || !std::equal(it->name.begin(), it->name.end(), name))
    return nullptr;
  return &*it;
}

const Device::Instance* Device::next(const oid* name, size_t len) {
  const auto& all = instances();
  auto it = std::upper_bound(all.begin(), all.end(), 0, [&](int, const Instance& in) {
    return std::lexicographical_compare(name, name + len, in.name.begin(), in.name.end());
  });
  return it == all.end() ? nullptr : &*it;
}

const ObjectDef* Device::objectOf(const oid* name, size_t len) const {
  for (const ObjectDef& def : device::objects()) {
    auto base = modelOid(def);
    if (base.size() <= len && std::equal(base.begin(), base.end(), name)) return &def;
  }
  return nullptr;
}

// ---- reading ----

std::optional<std::string> Device::xmlText(const char* path, uint32_t row) const { return config_.get(path, row); }

long Device::xmlInt(const char* path, uint32_t row, long fallback) const {
  auto t = xmlText(path, row);
  return t ? toLong(*t, fallback) : fallback;
}

int Device::radioBand(uint32_t row) const {
  long mode = xmlInt("wlan/inf[id=$]/wlmode", row, row == 2 ? 9 : 6);
  return is5GHzMode(mode) ? 1 : 0;
}

size_t Device::clientsOnBand(int band) const {
  return static_cast<size_t>(std::count_if(clients_.begin(), clients_.end(),
                                           [&](const ClientEntry& c) { return c.band == band; }));
}

uint64_t Device::radioMac(uint32_t row) const {
  return (settings_.wlanMac + 0x10ull * (row > 0 ? row - 1 : 0)) & 0xFFFFFFFFFFFFull;
}

Value Device::read(const Instance& in) {
  const ObjectDef& def = *in.def;
  switch (def.store) {
    case Store::Xml: return textValue(def.syntax, xmlText(def.where, in.row).value_or(""));
    case Store::Runtime: return runtimeValue(def, in.row);
    case Store::Derived: return derivedValue(def, in.row);
  }
  return textValue(def.syntax, "");
}

// ---- value sources ----
//
// Runtime and derived objects name their source in `where`; each source is
// one row below.  Scenario keys (sim/scenario.h) are runtime sources too.

namespace {

// Channel and rate lists of a radio, by band and country.
const char* channelList(int band, const std::string& country) {
  if (band == 0) return country == "US" || country == "CA" ? "1 2 3 4 5 6 7 8 9 10 11" : "1 2 3 4 5 6 7 8 9 10 11 12 13";
  if (country == "JP") return "36 40 44 48 52 56 60 64 100 104 108 112 116 120 124 128 132 136 140";
  if (country == "US") return "36 40 44 48 149 153 157 161 165";
  return "36 40 44 48 52 56 60 64 100 104 108 112 116 120 124 128 132 136 140";
}

// The WDS modes keep to channels without radar detection on 5 GHz.
const char* wdsChannelList(int band) { return band == 0 ? "" : "36 40 44 48"; }

}  // namespace

struct Device::Sources {
  using Read = Value (*)(const Device&, const ObjectDef&, uint32_t row);
  struct Source {
    const char* where;
    Read read;
  };
  // What a write of one object does beyond storing it.
  struct Pending {
    bool refreshClients = false, scan = false, transferStart = false;
    long scanBand = 0;
    std::vector<long> commands;
  };
  using Effect = void (*)(Device&, Pending&, const ObjectDef&, uint32_t row, const Value&);
  struct WriteEffect {
    const char* where;
    Effect apply;
    bool remember;  // a runtime value that also keeps what was written
  };

  static Value client(const Device& d, const ObjectDef& def, uint32_t row, int column);
  static Value neighbour(const Device& d, const ObjectDef& def, uint32_t row, int column);
  static Value dhcpLease(const Device& d, const ObjectDef& def, uint32_t row, int column, bool reserved);
  static uint32_t dhcpStaticEntries(const Device& d);
  static void dhcpStaticDelete(Device& d, uint32_t row);
  static uint32_t vlanEntries(const Device& d);
  static void vlanDelete(Device& d, uint32_t row);
  static Value vlanPort(const Device& d, const ObjectDef& def, uint32_t row, size_t column);
  // QoS
  static uint32_t qosRules(const Device& d);
  static void qosRuleDelete(Device& d, uint32_t row);
  static Value survey(const std::vector<SurveyEntry>& rows, const ObjectDef& def, uint32_t row, int column);
  static Value station(const Device& d, const ObjectDef& def, uint32_t row, int column);
  // schedule page; WDS peer table (monitor kind 1)
  static uint32_t scheduleRules(const Device& d);
  static void scheduleDelete(Device& d, uint32_t row);
  static std::string ssidName(const Device& d, uint32_t ssidIndex);
  static Value wdsPeer(const Device& d, const ObjectDef& def, uint32_t row, int column);
  static int channelInUse(const Device& d, uint32_t row);
  // intrusion and AP array pages
  static std::string intrusionClass(const Device& d, size_t i);
  static void setClass(Device& d, size_t i, const char* cls);
  static void classify(Device& d, const std::string& rows, int code);
  static Value apArray(const Device& d, const ObjectDef& def, uint32_t row, int column);
  static Value apArrayMember(const Device& d, const ObjectDef& def, uint32_t row, int column);
  // MAC filter
  static uint32_t aclEntries(const Device& d);
  static void aclDelete(Device& d, uint32_t row);

  // How many rows a table of the model has on this device.
  struct TableRows {
    const char* table;
    uint32_t (*rows)(const Device&);
  };

  static const Source kRuntime[];
  static const Source kDerived[];
  static const WriteEffect kEffects[];
  static const TableRows kTables[];

  // What the device changes by itself when a setting of its configuration
  // is written; run after every value of the request is stored, so that
  // the device's own rule wins over a value written beside it.
  struct FollowUp {
    const char* where;  // the setting's path, as the model names it
    void (*apply)(Device&, uint32_t row, long value);
  };
  static const FollowUp kFollowUps[];
  static const FollowUp* followUp(std::string_view where);

  static const TableRows* tableRows(std::string_view table);

  static const Source* find(std::span<const Source> table, std::string_view where) {
    for (const Source& src : table)
      if (where == src.where) return &src;
    return nullptr;
  }
  static const WriteEffect* effect(std::string_view where);
};

Value Device::Sources::client(const Device& d, const ObjectDef& def, uint32_t row, int column) {
  if (row < 1 || row > d.clients_.size()) return textValue(def.syntax, "");
  const ClientEntry& c = d.clients_[row - 1];
  switch (column) {
    case 0: {
      std::string mac(6, '\0');
      for (int i = 0; i < 6; ++i) mac[static_cast<size_t>(i)] = static_cast<char>((c.mac >> (40 - 8 * i)) & 0xFF);
      return textValue(def.syntax, mac);
    }
    case 1: return intValue(def.syntax, c.band);
    case 2: return intValue(def.syntax, c.auth);
    case 3: return intValue(def.syntax, c.rssi);
    case 4: return intValue(def.syntax, c.psm);
    default: return textValue(def.syntax, c.ssidIndex);
  }
}

Value Device::Sources::neighbour(const Device& d, const ObjectDef& def, uint32_t row, int column) {
  if (row < 1 || row > d.neighbours_.size()) return textValue(def.syntax, "");
  const NeighbourEntry& n = d.neighbours_[row - 1];
  if (column == 0) return intValue(def.syntax, n.band);
  const std::string* texts[] = {&n.channel, &n.bssid, &n.bandText, &n.ssid, &n.lastSeen, &n.cls, &n.status};
  return textValue(def.syntax, *texts[column - 1]);
}

// DHCP server: the leases of the scenario.
Value Device::Sources::dhcpLease(const Device& d, const ObjectDef& def, uint32_t row, int column, bool reserved) {
  const auto& table = reserved ? d.settings_.dhcpStaticLeases : d.settings_.dhcpLeases;
  if (row < 1 || row > table.size()) return textValue(def.syntax, "");
  const DhcpLeaseEntry& e = table[row - 1];
  const std::string* texts[] = {&e.host, &e.mac, &e.ip, &e.lease};
  return textValue(def.syntax, *texts[column]);
}

// The static pool's entries in the configuration: <entry id="1"> onwards,
// numbered without gaps.
uint32_t Device::Sources::dhcpStaticEntries(const Device& d) {
  uint32_t n = 0;
  while (n < kav::device::dhcp::kMaxStaticEntries && d.xmlText("dhcp/static/entry[id=$]/mac", n + 1)) ++n;
  return n;
}

// Removes entry `row` and moves the ones after it up one place.
void Device::Sources::dhcpStaticDelete(Device& d, uint32_t row) {
  const uint32_t n = dhcpStaticEntries(d);
  if (row < 1 || row > n) return;
  static const char* kFields[] = {"host", "mac", "ip", "netmask", "gateway", "wins", "dns", "domain"};
  std::vector<std::vector<std::string>> kept;
  for (uint32_t r = 1; r <= n; ++r) {
    if (r == row) continue;
    std::vector<std::string> e;
    for (const char* f : kFields)
      e.push_back(d.config_.get(std::string("dhcp/static/entry[id=$]/") + f, r).value_or(""));
    kept.push_back(std::move(e));
  }
  d.config_.removeChildren("dhcp/static", "entry");
  for (uint32_t r = 0; r < kept.size(); ++r)
    for (size_t i = 0; i < std::size(kFields); ++i)
      d.config_.set(std::string("dhcp/static/entry[id=$]/") + kFields[i], kept[r][i], r + 1);
  d.instancesDirty_ = true;
}

// VLAN: the VLANs in the configuration, <entry id="1"> onwards without gaps.
uint32_t Device::Sources::vlanEntries(const Device& d) {
  uint32_t n = 0;
  while (n < kav::device::vlan::kMaxVlans && d.xmlText("vlan/entry[id=$]/vid", n + 1)) ++n;
  return n;
}

void Device::Sources::vlanDelete(Device& d, uint32_t row) {
  const uint32_t n = vlanEntries(d);
  if (row < 1 || row > n) return;
  static const char* kFields[] = {"vid", "name", "untagged", "tagged"};
  std::vector<std::vector<std::string>> kept;
  for (uint32_t r = 1; r <= n; ++r) {
    if (r == row) continue;
    std::vector<std::string> e;
    for (const char* f : kFields) e.push_back(d.config_.get(std::string("vlan/entry[id=$]/") + f, r).value_or(""));
    kept.push_back(std::move(e));
  }
  d.config_.removeChildren("vlan", "entry");
  for (uint32_t r = 0; r < kept.size(); ++r)
    for (size_t i = 0; i < std::size(kFields); ++i)
      d.config_.set(std::string("vlan/entry[id=$]/") + kFields[i], kept[r][i], r + 1);
  d.instancesDirty_ = true;
}

// QoS: the rules in the configuration, <rule id="1"> onwards without gaps.
uint32_t Device::Sources::qosRules(const Device& d) {
  uint32_t n = 0;
  while (n < kav::device::qos::kMaxRules && d.xmlText("qos/rules/rule[id=$]/name", n + 1)) ++n;
  return n;
}

// Removes rule `row` and moves the ones after it up one place, every
// element of a rule with it.
void Device::Sources::qosRuleDelete(Device& d, uint32_t row) {
  const uint32_t n = qosRules(d);
  if (row < 1 || row > n) return;
  std::vector<const ObjectDef*> columns;
  for (const ObjectDef& o : kav::device::objects())
    if (o.table && std::string_view(o.table) == "qosRuleTable") columns.push_back(&o);
  std::vector<std::vector<std::optional<std::string>>> rules;
  for (uint32_t r = 1; r <= n; ++r) {
    if (r == row) continue;
    std::vector<std::optional<std::string>> e;
    for (const ObjectDef* c : columns) e.push_back(d.config_.get(c->where, r));
    rules.push_back(std::move(e));
  }
  d.config_.removeChildren("qos/rules", "rule");
  for (uint32_t r = 0; r < rules.size(); ++r)
    for (size_t i = 0; i < columns.size(); ++i)
      if (rules[r][i]) d.config_.set(columns[i]->where, *rules[r][i], r + 1);
  d.instancesDirty_ = true;
}

// MAC filter: the first radio's list, <mac id="1"> onwards without gaps.
uint32_t Device::Sources::aclEntries(const Device& d) {
  uint32_t n = 0;
  while (n < kav::device::filter::kMaxAclEntries && d.xmlText("wlan/inf[id=1]/acl/mac[id=$]", n + 1)) ++n;
  return n;
}

void Device::Sources::aclDelete(Device& d, uint32_t row) {
  const uint32_t n = aclEntries(d);
  if (row < 1 || row > n) return;
  std::vector<std::string> kept;
  for (uint32_t r = 1; r <= n; ++r)
    if (r != row) kept.push_back(d.config_.get("wlan/inf[id=1]/acl/mac[id=$]", r).value_or(""));
  d.config_.removeChildren(kAclPath, "mac");
  for (uint32_t r = 0; r < kept.size(); ++r) d.config_.set("wlan/inf[id=1]/acl/mac[id=$]", kept[r], r + 1);
  d.instancesDirty_ = true;
}

Value Device::Sources::vlanPort(const Device& d, const ObjectDef& def, uint32_t row, size_t column) {
  if (row < 1 || row > d.settings_.vlanPorts.size()) return textValue(def.syntax, "");
  return textValue(def.syntax, d.settings_.vlanPorts[row - 1][column]);
}

Value Device::Sources::survey(const std::vector<SurveyEntry>& rows, const ObjectDef& def, uint32_t row,
                              int column) {
  if (row < 1 || row > rows.size()) return textValue(def.syntax, "");
  const SurveyEntry& e = rows[row - 1];
  switch (column) {
    case 0: return intValue(def.syntax, e.band);
    case 1: return intValue(def.syntax, e.channel);
    case 2: return intValue(def.syntax, e.signal);
    case 3: return textValue(def.syntax, e.bssid);
    case 4: return textValue(def.syntax, e.security);
    default: return textValue(def.syntax, e.ssid);
  }
}

// station table (monitor kind 0)
Value Device::Sources::station(const Device& d, const ObjectDef& def, uint32_t row, int column) {
  if (row < 1 || row > d.stations_.size()) return textValue(def.syntax, "");
  const StationEntry& s = d.stations_[row - 1];
  switch (column) {
    case 0: return intValue(def.syntax, s.band);
    case 4: return intValue(def.syntax, s.signal);
    default: {
      const std::string* texts[] = {nullptr, &s.mac, &s.mode, &s.auth, nullptr, &s.psm, &s.ssid};
      return textValue(def.syntax, *texts[column]);
    }
  }
}

// ---- schedule page ----

namespace {
// Elements of one schedule rule in the configuration.
const char* const kScheduleFields[] = {"name", "days", "time", "ssid_index", "enable", "start", "end", "allday"};
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
}  // namespace

// The rules in the configuration: <rule id="1"> onwards, numbered without gaps.
uint32_t Device::Sources::scheduleRules(const Device& d) {
  uint32_t n = 0;
  while (n < kav::device::schedule::kMaxRules && d.xmlText("schedule/rule[id=$]/time", n + 1)) ++n;
  return n;
}

// Removes rule `row` and moves the ones after it up one place.
void Device::Sources::scheduleDelete(Device& d, uint32_t row) {
  const uint32_t n = scheduleRules(d);
  if (row < 1 || row > n) return;
  std::vector<std::vector<std::string>> kept;
  for (uint32_t r = 1; r <= n; ++r) {
    if (r == row) continue;
    std::vector<std::string> e;
    for (const char* f : kScheduleFields)
      e.push_back(d.config_.get(std::string("schedule/rule[id=$]/") + f, r).value_or(""));
    kept.push_back(std::move(e));
  }
  d.config_.removeChildren("schedule", "rule");
  for (uint32_t r = 0; r < kept.size(); ++r)
    for (size_t i = 0; i < std::size(kScheduleFields); ++i)
      d.config_.set(std::string("schedule/rule[id=$]/") + kScheduleFields[i], kept[r][i], r + 1);
  d.instancesDirty_ = true;
}

// Name of SSID index i: 0 the primary SSID of band 1, 1 to 7 its
// additional SSIDs; 8 to 15 the same on band 2.  Empty for an SSID the
// device does not have.
std::string Device::Sources::ssidName(const Device& d, uint32_t i) {
  const uint32_t radio = i / 8 + 1, n = i % 8;
  if (radio > static_cast<uint32_t>(d.settings_.bandCount) || n >= static_cast<uint32_t>(d.settings_.ssidCount))
    return {};
  if (n == 0) return d.xmlText("wlan/inf[id=$]/ssid", radio).value_or("");
  const std::string path = "wlan/inf[id=" + std::to_string(radio) + "]/multi/index[id=$]/ssid";
  return d.xmlText(path.c_str(), n).value_or("");
}

// ---- WDS peer table (monitor kind 1) ----

Value Device::Sources::wdsPeer(const Device& d, const ObjectDef& def, uint32_t row, int column) {
  if (row < 1 || row > d.settings_.wdsPeers.size()) return textValue(def.syntax, "");
  const WdsPeerEntry& p = d.settings_.wdsPeers[row - 1];
  switch (column) {
    case 0: return intValue(def.syntax, p.band);
    case 1: return intValue(def.syntax, p.index);
    case 4: return intValue(def.syntax, p.signal);
    default: {
      const std::string* texts[] = {nullptr, nullptr, &p.mac, &p.auth, nullptr, &p.name, &p.status};
      return textValue(def.syntax, *texts[column]);
    }
  }
}

// The channel a radio works on: the one set, or with automatic selection
// the one it picked (the same for a device every time).
int Device::Sources::channelInUse(const Device& d, uint32_t r) {
  if (d.xmlInt("wlan/inf[id=$]/autochannel", r, 0) != 0) {
    static const int k24[] = {1, 6, 11};
    static const int k5[] = {36, 40, 44, 48, 149, 153, 157, 161};
    return d.radioBand(r) ? k5[d.address_ % 8] : k24[d.address_ % 3];
  }
  return static_cast<int>(d.xmlInt("wlan/inf[id=$]/channel", r, 0));
}

// intrusion page: a class given to an access point stays with its BSSID
// when a scan finds it again.
std::string Device::Sources::intrusionClass(const Device& d, size_t i) {
  const NeighbourEntry& n = d.neighbours_[i];
  auto it = d.intrusionClasses_.find(n.bssid);
  return it != d.intrusionClasses_.end() ? it->second : n.cls;
}

void Device::Sources::setClass(Device& d, size_t i, const char* cls) {
  d.neighbours_[i].cls = cls;
  d.intrusionClasses_[d.neighbours_[i].bssid] = cls;
}

// A list of rows that is not one (or names a row the table lacks) changes nothing.
void Device::Sources::classify(Device& d, const std::string& rows, int code) {
  const char* cls = intrusion::classText(code);
  const auto list = intrusion::parseRowList(rows, static_cast<uint32_t>(d.neighbours_.size()));
  if (!cls || !list) return;
  for (uint32_t r : *list) setClass(d, r - 1, cls);
}

// AP array page: the arrays and members the array scan finds.
Value Device::Sources::apArray(const Device& d, const ObjectDef& def, uint32_t row, int column) {
  if (row < 1 || row > d.settings_.apArrays.size()) return textValue(def.syntax, "");
  const ApArrayEntry& a = d.settings_.apArrays[row - 1];
  switch (column) {
    case 0: return textValue(def.syntax, a.name);
    case 1: return textValue(def.syntax, a.masterIp);
    case 2: return textValue(def.syntax, a.mac);
    case 3: return intValue(def.syntax, a.masters);
    case 4: return intValue(def.syntax, a.backups);
    case 5: return intValue(def.syntax, a.slaves);
    default: return intValue(def.syntax, a.total);
  }
}

Value Device::Sources::apArrayMember(const Device& d, const ObjectDef& def, uint32_t row, int column) {
  if (row < 1 || row > d.settings_.apArrayMembers.size()) return textValue(def.syntax, "");
  const ApArrayMember& m = d.settings_.apArrayMembers[row - 1];
  switch (column) {
    case 0: return intValue(def.syntax, m.role);
    case 1: return textValue(def.syntax, m.ip);
    case 2: return textValue(def.syntax, m.mac);
    default: return textValue(def.syntax, m.location);
  }
}

// Runtime values of the device itself (the scenario's keys come after).
const Device::Sources::Source Device::Sources::kRuntime[] = {
    {"fw_version", [](const Device& d, const ObjectDef& o, uint32_t) { return textValue(o.syntax, d.firmware_); }},
    {"client_refresh", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"command", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"transfer.start", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"transfer.status",
     [](const Device& d, const ObjectDef& o, uint32_t) { return intValue(o.syntax, d.transferStatus_); }},
    {"transfer.message",
     [](const Device& d, const ObjectDef& o, uint32_t) { return textValue(o.syntax, d.transferMessage_); }},
    {"transfer.password", [](const Device&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"transfer.kind", [](const Device& d, const ObjectDef& o, uint32_t r) { return d.writtenValue(o, r); }},
    {"transfer.server", [](const Device& d, const ObjectDef& o, uint32_t r) { return d.writtenValue(o, r); }},
    {"transfer.user", [](const Device& d, const ObjectDef& o, uint32_t r) { return d.writtenValue(o, r); }},
    {"transfer.file", [](const Device& d, const ObjectDef& o, uint32_t r) { return d.writtenValue(o, r); }},
    {"scan", [](const Device& d, const ObjectDef& o, uint32_t) { return intValue(o.syntax, d.scanBand_); }},
    // station table (monitor kind 0)
    {"stations.refresh", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"stations.band", [](const Device& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 0); }},
    {"stations.mac", [](const Device& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 1); }},
    {"stations.mode", [](const Device& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 2); }},
    {"stations.auth", [](const Device& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 3); }},
    {"stations.signal", [](const Device& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 4); }},
    {"stations.psm", [](const Device& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 5); }},
    {"stations.ssid", [](const Device& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 6); }},
    // log page: the commands read as nothing to do
    {"log.send", [](const Device&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"log.clear", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    // statistics page: the clear commands read 0
    {"stats.clear_eth", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"stats.clear_wlan", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"clients.mac", [](const Device& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 0); }},
    {"clients.band", [](const Device& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 1); }},
    {"clients.auth", [](const Device& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 2); }},
    {"clients.rssi", [](const Device& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 3); }},
    {"clients.psm", [](const Device& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 4); }},
    {"clients.ssid_index", [](const Device& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 5); }},
    {"neighbours.band", [](const Device& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 0); }},
    {"neighbours.channel", [](const Device& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 1); }},
    {"neighbours.bssid", [](const Device& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 2); }},
    {"neighbours.band_text", [](const Device& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 3); }},
    {"neighbours.ssid", [](const Device& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 4); }},
    {"neighbours.last_seen", [](const Device& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 5); }},
    {"neighbours.class", [](const Device& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 6); }},
    {"neighbours.status", [](const Device& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 7); }},
    // DHCP server
    {"dhcp.static_delete", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"dhcp_leases.host", [](const Device& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 0, false); }},
    {"dhcp_leases.mac", [](const Device& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 1, false); }},
    {"dhcp_leases.ip", [](const Device& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 2, false); }},
    {"dhcp_leases.lease", [](const Device& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 3, false); }},
    {"dhcp_static_leases.host",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 0, true); }},
    {"dhcp_static_leases.mac",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 1, true); }},
    {"dhcp_static_leases.ip",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 2, true); }},
    // VLAN
    {"vlan.delete", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    // QoS
    {"qos.rule_delete", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    // schedule page; WDS peer table (monitor kind 1)
    {"schedule.delete", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"wds_peers.band", [](const Device& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 0); }},
    {"wds_peers.index", [](const Device& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 1); }},
    {"wds_peers.mac", [](const Device& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 2); }},
    {"wds_peers.auth", [](const Device& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 3); }},
    {"wds_peers.signal", [](const Device& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 4); }},
    {"wds_peers.name", [](const Device& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 5); }},
    {"wds_peers.status", [](const Device& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 6); }},
    // MAC filter
    {"acl.delete", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"vlan_ports.name", [](const Device& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 0); }},
    {"vlan_ports.tagged", [](const Device& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 1); }},
    {"vlan_ports.untagged", [](const Device& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 2); }},
    {"vlan_ports.pvid", [](const Device& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 3); }},
    // site surveys of the basic wireless page and the MAC scan
    {"survey.band", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.surveys, o, r, 0); }},
    {"survey.channel", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.surveys, o, r, 1); }},
    {"survey.signal", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.surveys, o, r, 2); }},
    {"survey.bssid", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.surveys, o, r, 3); }},
    {"survey.security", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.surveys, o, r, 4); }},
    {"survey.ssid", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.surveys, o, r, 5); }},
    {"wds_survey.band", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.wdsSurveys, o, r, 0); }},
    {"wds_survey.channel", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.wdsSurveys, o, r, 1); }},
    {"wds_survey.signal", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.wdsSurveys, o, r, 2); }},
    {"wds_survey.bssid", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.wdsSurveys, o, r, 3); }},
    {"wds_survey.security", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.wdsSurveys, o, r, 4); }},
    {"wds_survey.ssid", [](const Device& d, const ObjectDef& o, uint32_t r) { return survey(d.settings_.wdsSurveys, o, r, 5); }},
    {"mac_scan.mac",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, r >= 1 && r <= d.settings_.macScan.size() ? d.settings_.macScan[r - 1] : "");
     }},
    // intrusion and AP array pages
    {"intrusion.class",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       return r < 1 || r > d.neighbours_.size() ? textValue(o.syntax, "") : textValue(o.syntax, intrusionClass(d, r - 1));
     }},
    {"intrusion.mark_all", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"intrusion.set_valid", [](const Device&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"intrusion.set_neighborhood", [](const Device&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"intrusion.set_rogue", [](const Device&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"intrusion.set_new", [](const Device&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"ap_arrays.name", [](const Device& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 0); }},
    {"ap_arrays.master_ip", [](const Device& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 1); }},
    {"ap_arrays.mac", [](const Device& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 2); }},
    {"ap_arrays.masters", [](const Device& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 3); }},
    {"ap_arrays.backups", [](const Device& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 4); }},
    {"ap_arrays.slaves", [](const Device& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 5); }},
    {"ap_arrays.total", [](const Device& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 6); }},
    {"ap_array_members.role", [](const Device& d, const ObjectDef& o, uint32_t r) { return apArrayMember(d, o, r, 0); }},
    {"ap_array_members.ip", [](const Device& d, const ObjectDef& o, uint32_t r) { return apArrayMember(d, o, r, 1); }},
    {"ap_array_members.mac", [](const Device& d, const ObjectDef& o, uint32_t r) { return apArrayMember(d, o, r, 2); }},
    {"ap_array_members.location",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return apArrayMember(d, o, r, 3); }},
};

// Values the device works out from others; per-radio ones take the radio's row.
const Device::Sources::Source Device::Sources::kDerived[] = {
    // schedule page
    {"schedule.mode_text",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       static const char* const kText[] = {"Access Point", "WDS with AP", "WDS", "Wireless Client", "AP Repeater"};
       return textValue(o.syntax, kText[d.apMode(r)]);
     }},
    {"schedule.day_text",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       const long mask = d.xmlInt("schedule/rule[id=$]/days", r, 0);
       if (!d.xmlText("schedule/rule[id=$]/time", r)) return textValue(o.syntax, "");
       if ((mask & 0x7F) == 0 || (mask & 0x7F) == 0x7F) return textValue(o.syntax, "All Week");
       std::string text;
       for (int day = 0; day < 7; ++day)
         if (mask & (1L << day)) text += (text.empty() ? "" : " ") + std::string(kDayNames[day]);
       return textValue(o.syntax, text);
     }},
    {"schedule.time_frame",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       const auto time = d.xmlText("schedule/rule[id=$]/time", r);
       if (time && (*time == "allday" || d.xmlInt("schedule/rule[id=$]/allday", r, 0) != 0))
         return textValue(o.syntax, "All Day(s)");
       return textValue(o.syntax, time.value_or(""));
     }},
    // The rule says when the SSID's service is on.
    {"schedule.wireless", [](const Device&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"schedule.rule_ssid",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       if (!d.xmlText("schedule/rule[id=$]/time", r)) return textValue(o.syntax, "");
       const long i = d.xmlInt("schedule/rule[id=$]/ssid_index", r, -1);
       return textValue(o.syntax, i < 0 ? std::string() : ssidName(d, static_cast<uint32_t>(i)));
     }},
    {"schedule.ssid_name",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, ssidName(d, r - 1)); }},
    // WDS peer table (monitor kind 1)
    {"wds.channel", [](const Device& d, const ObjectDef& o, uint32_t r) { return intValue(o.syntax, channelInUse(d, r)); }},
    {"wds.frequency",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       const int ch = channelInUse(d, r);
       // 2.4 GHz: 2407 + 5 x channel MHz (channel 14: 2484); 5 GHz: 5000 + 5 x channel.
       const int mhz = d.radioBand(r) ? 5000 + 5 * ch : (ch == 14 ? 2484 : 2407 + 5 * ch);
       char text[16];
       std::snprintf(text, sizeof text, "%d.%03d", mhz / 1000, mhz % 1000);
       return textValue(o.syntax, text);
     }},
    {"system_time",
     [](const Device&, const ObjectDef& o, uint32_t) {
       std::time_t t = std::time(nullptr);
       std::tm tm{};
       localtime_r(&t, &tm);
       char buf[32];
       std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
       return textValue(o.syntax, buf);
     }},
    {"uptime",
     [](const Device& d, const ObjectDef& o, uint32_t) {
       auto secs = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - d.bootTime_).count();
       if (secs < 0) secs = 0;
       char buf[48];
       std::snprintf(buf, sizeof buf, "%lld days, %02lld:%02lld:%02lld", static_cast<long long>(secs / 86400),
                     static_cast<long long>(secs / 3600 % 24), static_cast<long long>(secs / 60 % 60),
                     static_cast<long long>(secs % 60));
       return textValue(o.syntax, buf);
     }},
    {"current_band",
     [](const Device& d, const ObjectDef& o, uint32_t) {
       return textValue(o.syntax, d.radioBand(1) ? "band5gHz" : "band2dot4gHz");
     }},
    {"gateway",
     [](const Device& d, const ObjectDef& o, uint32_t) {
       std::string gw = d.xmlText(kLanGatewayPath).value_or("");
       return textValue(o.syntax, gw.empty() ? "N/A" : gw);
     }},
    {"client_count",
     [](const Device& d, const ObjectDef& o, uint32_t) {
       return intValue(o.syntax, static_cast<long>(d.clients_.size()));
     }},
    {"band", [](const Device& d, const ObjectDef& o, uint32_t r) { return intValue(o.syntax, d.radioBand(r)); }},
    {"channel_text",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       if (d.xmlInt("wlan/inf[id=$]/autochannel", r, 0) != 0) {
         // The channel the radio picked by itself: the same for a device every time.
         static const int k24[] = {1, 6, 11};
         static const int k5[] = {36, 40, 44, 48, 149, 153, 157, 161};
         int ch = d.radioBand(r) ? k5[d.address_ % 8] : k24[d.address_ % 3];
         return textValue(o.syntax, std::to_string(ch));
       }
       return textValue(o.syntax, d.xmlText("wlan/inf[id=$]/channel", r).value_or(""));
     }},
    {"rate_text",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       long code = d.xmlInt("wlan/inf[id=$]/fixedrate", r, 31);
       if (d.radioBand(r)) return textValue(o.syntax, code >= 0 && code < 8 ? kRate5[code] : "Auto");
       return textValue(o.syntax, code >= 0 && code < 12 ? kRate24[code] : "Auto");
     }},
    // VLAN: the first radio's operation mode as text
    {"vlan.ap_mode_text",
     [](const Device& d, const ObjectDef& o, uint32_t) {
       static const char* const kVlanModeText[] = {"Access Point", "WDS with AP", "WDS", "Wireless Client",
                                                   "Wireless Repeater"};
       return textValue(o.syntax, kVlanModeText[d.apMode(1)]);
     }},
    // QoS: follows the first radio's operation mode (1 access point ... 5 repeater)
    {"qos.mode", [](const Device& d, const ObjectDef& o, uint32_t) { return intValue(o.syntax, d.apMode(1) + 1); }},
    {"opmode_text",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, kModeText[d.apMode(r)]); }},
    {"opmode_code",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return intValue(o.syntax, d.apMode(r) + 1); }},
    {"radio_state",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, d.xmlInt("wlan/inf[id=$]/enable", r, 0) ? "on" : "off");
     }},
    {"band_state",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, d.xmlInt("wlan/inf[id=$]/enable", r, 0) ? "enabled" : "disabled");
     }},
    {"security_summary",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return intValue(o.syntax, d.securityOf(r)); }},
    {"security_text",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       long wep = d.xmlInt("wlan/inf[id=$]/wpa/wepmode", r, 0);
       long summary = d.securityOf(r);
       std::string text = kSummaryText[summary];
       if (summary >= 4 && summary <= 9) text += wep == 2 ? " / TKIP" : wep == 3 ? " / AES" : " / Auto";
       return textValue(o.syntax, text);
     }},
    {"mac_primary",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, macText(d.radioMac(r))); }},
    {"mac_ssid_first",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, macText(d.radioMac(r) + 1)); }},
    {"mac_ssid_last",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, macText(d.radioMac(r) + 7)); }},
    {"mac_ssid1", [](const Device& d, const ObjectDef& o, uint32_t r) { return d.ssidMac(o, r, 1); }},
    {"mac_ssid2", [](const Device& d, const ObjectDef& o, uint32_t r) { return d.ssidMac(o, r, 2); }},
    {"mac_ssid3", [](const Device& d, const ObjectDef& o, uint32_t r) { return d.ssidMac(o, r, 3); }},
    {"association_full",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       size_t n = d.clientsOnBand(d.radioBand(r));
       return intValue(o.syntax, n >= static_cast<size_t>(d.settings_.maxClients) ? 1 : 0);
     }},
    {"channel_list",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, channelList(d.radioBand(r), d.settings_.country));
     }},
    {"wds_channel_list",
     [](const Device& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, wdsChannelList(d.radioBand(r))); }},
    {"rate_list",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, d.radioBand(r) ? "Auto 6 9 12 18 24 36 48 54" : "Auto 1 2 5.5 11 6 9 12 18 24 36 48 54");
     }},
    // MAC filter: the primary SSID is on with its radio, the others by their own state.
    {"filter.ssid_states",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       std::string text = d.xmlInt("wlan/inf[id=$]/enable", r, 0) ? "1" : "0";
       for (uint32_t i = 1; i < 8; ++i) {
         const std::string path = "wlan/inf[id=$]/multi/index[id=" + std::to_string(i) + "]/state";
         text += d.xmlInt(path.c_str(), r, 0) ? ",1" : ",0";
       }
       return textValue(o.syntax, text);
     }},
    // Multicast rates: the legacy rates up to 54, then the 802.11n ones.
    {"rate_list2",
     [](const Device& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, d.radioBand(r) ? "6 9 12 18 24 36 48 54 6.5 13 19.5 26 39 52 58.5 65"
                                                 : "1 2 5.5 11 6 9 12 18 24 36 48 54 6.5 13 19.5 26 39 52 58.5 65");
     }},
};

// Writes of runtime and derived objects; a writable object of either store
// needs its row here.
const Device::Sources::WriteEffect Device::Sources::kEffects[] = {
    {"gateway",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) { d.config_.set(kLanGatewayPath, v.bytes); },
     false},
    {"band",
     [](Device& d, Pending&, const ObjectDef&, uint32_t row, const Value& v) {
       // Switching a radio's band picks the mixed mode of the other band and
       // leaves a mode that is already of the asked band alone.
       long mode = d.xmlInt("wlan/inf[id=$]/wlmode", row, row == 2 ? 9 : 6);
       if (v.integer == 1 && !is5GHzMode(mode)) d.config_.set("wlan/inf[id=$]/wlmode", "9", row);
       if (v.integer == 0 && is5GHzMode(mode)) d.config_.set("wlan/inf[id=$]/wlmode", "6", row);
     },
     false},
    {"client_refresh",
     [](Device&, Pending& p, const ObjectDef&, uint32_t, const Value& v) {
       p.refreshClients = p.refreshClients || v.integer == 1;
     },
     false},
    {"scan",
     [](Device&, Pending& p, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer == 0) return;
       p.scan = true;
       p.scanBand = v.integer;
     },
     false},
    {"command",
     [](Device&, Pending& p, const ObjectDef&, uint32_t, const Value& v) { p.commands.push_back(v.integer); }, false},
    // station table (monitor kind 0): a refresh reads the scenario's table again
    {"stations.refresh",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer != 1 || !d.rereadScenario_) return;
       if (auto s = d.rereadScenario_()) {
         d.stations_ = s->stations;
         d.instancesDirty_ = true;
       }
     },
     false},
    // log page
    {"log.send",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       const std::string url = logSendUrl(v.bytes);
       if (url.empty()) return;
       std::string text;
       for (const std::string& line : d.log_) text += line + "\r\n";
       d.logSender_.send(url, std::move(text), d.addressText_);
     },
     false},
    {"log.clear",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer == 1) d.log_.clear();
     },
     false},
    // statistics page
    {"stats.clear_eth",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer == 1) d.counters_.clearEthernet();
     },
     false},
    {"stats.clear_wlan",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer == 1) d.counters_.clearWlan();
     },
     false},
    {"transfer.start",
     [](Device&, Pending& p, const ObjectDef&, uint32_t, const Value& v) {
       p.transferStart = p.transferStart || v.integer == 1;
     },
     true},
    // The transfer's description is kept for transferStart.
    {"transfer.kind", [](Device&, Pending&, const ObjectDef&, uint32_t, const Value&) {}, true},
    {"transfer.server", [](Device&, Pending&, const ObjectDef&, uint32_t, const Value&) {}, true},
    {"transfer.user", [](Device&, Pending&, const ObjectDef&, uint32_t, const Value&) {}, true},
    {"transfer.password", [](Device&, Pending&, const ObjectDef&, uint32_t, const Value&) {}, true},
    {"transfer.file", [](Device&, Pending&, const ObjectDef&, uint32_t, const Value&) {}, true},
    // DHCP server
    {"dhcp.static_delete",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer > 0) dhcpStaticDelete(d, static_cast<uint32_t>(v.integer));
     },
     false},
    // VLAN
    {"vlan.delete",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer > 0) vlanDelete(d, static_cast<uint32_t>(v.integer));
     },
     false},
    // QoS
    {"qos.rule_delete",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer > 0) qosRuleDelete(d, static_cast<uint32_t>(v.integer));
     },
     false},
    // schedule page
    {"schedule.delete",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer > 0) scheduleDelete(d, static_cast<uint32_t>(v.integer));
     },
     false},
    // "allday" and the all-day flag read back as "All Day(s)".
    {"schedule.time_frame",
     [](Device& d, Pending&, const ObjectDef&, uint32_t row, const Value& v) {
       d.config_.set("schedule/rule[id=$]/time", v.bytes, row);
       d.instancesDirty_ = true;
     },
     false},
    // intrusion page: classifying detected access points
    {"intrusion.set_valid",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) { classify(d, v.bytes, intrusion::kClassValid); },
     false},
    {"intrusion.set_neighborhood",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       classify(d, v.bytes, intrusion::kClassNeighborhood);
     },
     false},
    {"intrusion.set_rogue",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) { classify(d, v.bytes, intrusion::kClassRogue); },
     false},
    {"intrusion.set_new",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) { classify(d, v.bytes, intrusion::kClassNew); },
     false},
    {"intrusion.mark_all",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       const char* cls = intrusion::classText(static_cast<int>(v.integer % 10));
       if (!cls) return;
       for (size_t i = 0; i < d.neighbours_.size(); ++i)
         if (d.neighbours_[i].band == v.integer / 10 && intrusionClass(d, i) == "New") setClass(d, i, cls);
     },
     false},
    // MAC filter
    {"acl.delete",
     [](Device& d, Pending&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer > 0) aclDelete(d, static_cast<uint32_t>(v.integer));
     },
     false},
};

const Device::Sources::FollowUp Device::Sources::kFollowUps[] = {
    // An operation mode switches off the features it cannot run beside:
    // the AP array outside access point mode, web redirection in the WDS
    // and client modes, VLANs in the client and repeater modes, and the
    // radio's additional SSIDs from WDS on.
    {"wlan/inf[id=$]/ap_mode",
     [](Device& d, uint32_t row, long mode) {
       if (mode > 0) d.config_.set("features/aparray", "0");
       if (mode > 1) d.config_.set("webredirect/enable", "0");
       if (mode == 3 || mode == 4) d.config_.set("vlan/status", "0");
       if (mode > 1) d.config_.set("wlan/inf[id=$]/multi/state", "0", row);
     }},
    // Periodical key change switched on: the device makes the key that is
    // in force until the first change.
    {"wlan/inf[id=$]/autorekey/ssid/enable",
     [](Device& d, uint32_t row, long on) {
       if (on) d.config_.set("wlan/inf[id=$]/autorekey/ssid/key", d.newRenewalKey(row), row);
     }},
    {"wlan/inf[id=1]/multi/index[id=$]/autorekey/enable",
     [](Device& d, uint32_t ssid, long on) {
       if (on) d.config_.set("wlan/inf[id=1]/multi/index[id=$]/autorekey/key", d.newRenewalKey(ssid), ssid);
     }},
    {"wlan/inf[id=2]/multi/index[id=$]/autorekey/enable",
     [](Device& d, uint32_t ssid, long on) {
       if (on) d.config_.set("wlan/inf[id=2]/multi/index[id=$]/autorekey/key", d.newRenewalKey(8 + ssid), ssid);
     }},
    // Network access protection is one setting for both radios.
    {"wlan/inf[id=$]/nap",
     [](Device& d, uint32_t row, long on) {
       const uint32_t other = row == 1 ? 2 : 1;
       if (d.config_.get("wlan/inf[id=$]", other)) d.config_.set("wlan/inf[id=$]/nap", on ? "1" : "0", other);
     }},
};

const Device::Sources::FollowUp* Device::Sources::followUp(std::string_view where) {
  for (const FollowUp& f : kFollowUps)
    if (where == f.where) return &f;
  return nullptr;
}

const Device::Sources::TableRows Device::Sources::kTables[] = {
    {"dot11RadioTable", [](const Device& d) { return static_cast<uint32_t>(d.settings_.bandCount); }},
    {"dot11ClientRefreshTable", [](const Device&) { return 1u; }},
    {"dot11ClientTable", [](const Device& d) { return static_cast<uint32_t>(d.clients_.size()); }},
    {"dot11NeighbourTable", [](const Device& d) { return static_cast<uint32_t>(d.neighbours_.size()); }},
    // DHCP server: the static pool offers one empty row after its entries.
    {"dhcpStaticTable", [](const Device& d) { return dhcpStaticEntries(d) + 1; }},
    {"dhcpLeaseTable", [](const Device& d) { return static_cast<uint32_t>(d.settings_.dhcpLeases.size()); }},
    {"dhcpStaticLeaseTable",
     [](const Device& d) { return static_cast<uint32_t>(d.settings_.dhcpStaticLeases.size()); }},
    // VLAN: the VLAN table offers one empty row after its entries while there is room.
    {"vlanTable",
     [](const Device& d) {
       const uint32_t n = vlanEntries(d);
       return n < kav::device::vlan::kMaxVlans ? n + 1 : n;
     }},
    {"vlanPvidTable", [](const Device&) { return 2u; }},
    {"vlanPortTable", [](const Device& d) { return static_cast<uint32_t>(d.settings_.vlanPorts.size()); }},
    // QoS: the rule table offers one empty row after its rules while there is room.
    {"qosRuleTable",
     [](const Device& d) {
       const uint32_t n = qosRules(d);
       return n < kav::device::qos::kMaxRules ? n + 1 : n;
     }},
    // site surveys of the basic wireless page and the MAC scan
    {"dot11SurveyTable", [](const Device& d) { return static_cast<uint32_t>(d.settings_.surveys.size()); }},
    {"dot11WdsSurveyTable", [](const Device& d) { return static_cast<uint32_t>(d.settings_.wdsSurveys.size()); }},
    {"dot11MacScanTable", [](const Device& d) { return static_cast<uint32_t>(d.settings_.macScan.size()); }},
    // station table (monitor kind 0)
    {"dot11StationTable", [](const Device& d) { return static_cast<uint32_t>(d.stations_.size()); }},
    // statistics page
    {"wlanStatsTable", [](const Device& d) { return static_cast<uint32_t>(d.settings_.bandCount); }},
    // schedule page: the rule table offers one empty row after its rules while there is room.
    {"scheduleRuleTable",
     [](const Device& d) {
       const uint32_t n = scheduleRules(d);
       return n < kav::device::schedule::kMaxRules ? n + 1 : n;
     }},
    {"scheduleSsidTable", [](const Device& d) { return 8u * static_cast<uint32_t>(d.settings_.bandCount); }},
    // WDS peer table (monitor kind 1)
    {"wdsPeerTable", [](const Device& d) { return static_cast<uint32_t>(d.settings_.wdsPeers.size()); }},
    // intrusion and AP array pages
    {"dot11IntrusionTable", [](const Device& d) { return static_cast<uint32_t>(d.neighbours_.size()); }},
    {"apArrayTable", [](const Device& d) { return static_cast<uint32_t>(d.settings_.apArrays.size()); }},
    {"apArrayMemberTable", [](const Device& d) { return static_cast<uint32_t>(d.settings_.apArrayMembers.size()); }},
    // MAC filter: the list offers one empty row after its addresses while there is room.
    {"dot11AclTable",
     [](const Device& d) {
       const uint32_t n = aclEntries(d);
       return n < kav::device::filter::kMaxAclEntries ? n + 1 : n;
     }},
    // multi-SSID page: additional SSIDs 1 to 7 of each radio the device has
    {"dot11Mss1Table", [](const Device&) { return kav::device::multissid::kAdditionalSsids; }},
    {"dot11Mss2Table",
     [](const Device& d) { return d.settings_.bandCount == 2 ? kav::device::multissid::kAdditionalSsids : 0u; }},
};

const Device::Sources::TableRows* Device::Sources::tableRows(std::string_view table) {
  for (const TableRows& t : kTables)
    if (table == t.table) return &t;
  return nullptr;
}

const Device::Sources::WriteEffect* Device::Sources::effect(std::string_view where) {
  for (const WriteEffect& e : kEffects)
    if (where == e.where) return &e;
  return nullptr;
}

bool Device::servesRuntime(std::string_view where) {
  return Sources::find(Sources::kRuntime, where) || findRuntimeKey(where) || TrafficCounters::serves(where);
}
bool Device::servesDerived(std::string_view where) { return Sources::find(Sources::kDerived, where); }
bool Device::hasWriteEffect(std::string_view where) { return Sources::effect(where); }
bool Device::servesTable(std::string_view table) { return Sources::tableRows(table); }

uint32_t Device::tableRowCount(std::string_view table) const {
  const auto* t = Sources::tableRows(table);
  return t ? t->rows(*this) : 0;
}

Value Device::writtenValue(const ObjectDef& def, uint32_t row) const {
  if (auto it = written_.find({def.where, row}); it != written_.end()) return it->second;
  return textValue(def.syntax, "");
}

long Device::apMode(uint32_t row) const {
  long mode = xmlInt("wlan/inf[id=$]/ap_mode", row, 0);
  return mode < 0 || mode > 4 ? 0 : mode;
}

long Device::securityOf(uint32_t row) const {
  return securitySummary(xmlInt("wlan/inf[id=$]/authentication", row, 0), xmlInt("wlan/inf[id=$]/wpa/wepmode", row, 0));
}

Value Device::ssidMac(const ObjectDef& def, uint32_t row, uint32_t n) const {
  std::string path = "wlan/inf[id=$]/multi/index[id=" + std::to_string(n) + "]/state";
  bool on = xmlInt(path.c_str(), row, 0) != 0;
  return textValue(def.syntax, on ? macText(radioMac(row) + n) : std::string(12, '0'));
}

Value Device::runtimeValue(const ObjectDef& def, uint32_t row) const {
  if (const auto* src = Sources::find(Sources::kRuntime, def.where)) return src->read(*this, def, row);
  if (const RuntimeKey* key = findRuntimeKey(def.where)) return textValue(def.syntax, key->read(settings_));
  if (TrafficCounters::serves(def.where)) return intValue(def.syntax, counters_.read(def.where, row));
  return textValue(def.syntax, "");
}

Value Device::derivedValue(const ObjectDef& def, uint32_t row) const {
  if (const auto* src = Sources::find(Sources::kDerived, def.where)) return src->read(*this, def, row);
  return textValue(def.syntax, "");
}

// ---- writing ----

int Device::check(const Instance& in, const netsnmp_variable_list& vb, Value* out) const {
  const ObjectDef& def = *in.def;
  if (def.access != device::Access::ReadWrite) return SNMP_ERR_NOTWRITABLE;
  const u_char want = asnType(def.syntax);
  if (vb.type != want) return SNMP_ERR_WRONGTYPE;
  Value v;
  v.type = want;
  if (want == ASN_INTEGER) {
    v.integer = *vb.val.integer;
    if (def.minValue <= def.maxValue && (v.integer < def.minValue || v.integer > def.maxValue))
      return SNMP_ERR_WRONGVALUE;
  } else if (want == ASN_IPADDRESS) {
    if (vb.val_len != 4) return SNMP_ERR_WRONGLENGTH;
    v.bytes.assign(reinterpret_cast<const char*>(vb.val.string), 4);
  } else if (want == ASN_OCTET_STR) {
    v.bytes.assign(reinterpret_cast<const char*>(vb.val.string), vb.val_len);
    const size_t maxLen = def.maxLength ? def.maxLength : 255;
    if (v.bytes.size() > maxLen) return SNMP_ERR_WRONGLENGTH;
    // The configuration document stores text; DisplayString is printable ASCII.
    if (!printable(v.bytes)) return SNMP_ERR_WRONGVALUE;
    if (def.check == device::Check::Ipv4 && !device::parseIpv4(v.bytes)) return SNMP_ERR_WRONGVALUE;
    if (def.check == device::Check::Ipv4OrEmpty && !v.bytes.empty() && !device::parseIpv4(v.bytes))
      return SNMP_ERR_WRONGVALUE;
    if (def.check == device::Check::Mac && !v.bytes.empty() && !isUnicastMac(v.bytes)) return SNMP_ERR_WRONGVALUE;
  } else {
    v.integer = static_cast<long>(*vb.val.integer);
  }
  // One transfer at a time.
  if (std::string_view(def.where) == "transfer.start" && v.integer == 1 && transfer_.busy())
    return SNMP_ERR_INCONSISTENTVALUE;
  // intrusion page: a list of rows the table does not have is refused, not ignored.
  if (std::string_view(def.where).starts_with("intrusion.set_") &&
      !intrusion::parseRowList(v.bytes, static_cast<uint32_t>(neighbours_.size())))
    return SNMP_ERR_WRONGVALUE;
  if (out) *out = std::move(v);
  return SNMP_ERR_NOERROR;
}

int Device::apply(const std::vector<Assignment>& assignments, std::string* error) {
  const ConfigDoc before = config_;
  const std::string beforeText = before.text();
  Sources::Pending pending;
  pending.scanBand = scanBand_;
  auto valueText = [](const Value& v) {
    if (v.type == ASN_OCTET_STR) return v.bytes;
    if (v.type == ASN_IPADDRESS && v.bytes.size() == 4) {
      auto b = reinterpret_cast<const unsigned char*>(v.bytes.data());
      return device::ipv4Text(uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]);
    }
    return std::to_string(v.integer);
  };
  // Every value that lives in the configuration and every effect first, so
  // that one save covers the whole request; runtime values that keep what
  // was written (the transfer's description) are remembered after the save.
  std::vector<std::pair<std::pair<std::string, uint32_t>, Value>> remembered;
  std::vector<std::pair<const Sources::FollowUp*, std::pair<uint32_t, long>>> followUps;
  for (const Assignment& a : assignments) {
    const ObjectDef& def = *a.instance->def;
    const uint32_t row = a.instance->row;
    if (def.store == Store::Xml) {
      config_.set(def.where, valueText(a.value), row);
      if (def.table) instancesDirty_ = true;  // a write may add a row (the DHCP static pool's)
      if (const auto* f = Sources::followUp(def.where)) followUps.push_back({f, {row, a.value.integer}});
      continue;
    }
    const auto* effect = Sources::effect(def.where);
    if (!effect) continue;  // the model check makes sure every writable object has one
    effect->apply(*this, pending, def, row, a.value);
    if (effect->remember) remembered.push_back({{def.where, row}, a.value});
  }
  for (const auto& [f, at] : followUps) f->apply(*this, at.first, at.second);
  if (config_.text() != beforeText && !saveConfig(error)) {
    config_ = before;
    return SNMP_ERR_COMMITFAILED;
  }
  for (auto& [key, value] : remembered) written_[key] = std::move(value);
  if (pending.refreshClients) rereadClients();
  if (pending.scan) {
    scanBand_ = pending.scanBand;
    rereadNeighbours();
  }
  if (pending.transferStart) startTransfer();
  for (long c : pending.commands) runCommand(c);
  return SNMP_ERR_NOERROR;
}

std::string Device::newRenewalKey(uint32_t ssid) {
  // 20 hexadecimal digits, different for every SSID and every change.
  uint64_t x = settings_.ethMac ^ (uint64_t{ssid} << 48) ^ (++renewalKeys_ * 0x9E3779B97F4A7C15ull) ^
               static_cast<uint64_t>(Clock::now().time_since_epoch().count());
  std::string key;
  for (int part = 0; part < 2; ++part) {
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(z));
    key += buf;
  }
  return key.substr(0, 20);
}

void Device::runCommand(long command) {
  switch (command) {
    case 0:  // restart
      restart();
      break;
    case 1: {  // factory defaults: the default document for this hardware
      ConfigDoc fresh = ConfigDoc::defaults(config_.rootName(), settings_.bandCount);
      setOwnLanAddress(fresh);
      replaceConfig(fresh, nullptr);
      restart();
      break;
    }
    case 2:  // save and activate: every accepted SET is saved already
      break;
    case 3: {  // discard changes: back to what is on disk
      ConfigDoc saved;
      if (saved.load(configPath(), nullptr)) config_ = saved;
      restart();
      break;
    }
    case 4:  // clear the language pack
      ::unlink(statePath(kLanguagePackFile).c_str());
      break;
  }
}

void Device::rereadClients() {
  if (!rereadScenario_) return;
  if (auto s = rereadScenario_()) {
    clients_ = s->clients;
    instancesDirty_ = true;
  }
}

void Device::rereadNeighbours() {
  if (!rereadScenario_) return;
  if (auto s = rereadScenario_()) {
    neighbours_ = s->neighbours;
    instancesDirty_ = true;
  }
}

bool Device::saveConfig(std::string* error) { return config_.saveAtomic(configPath(), error); }

bool Device::replaceConfig(const ConfigDoc& doc, std::string* error) {
  ConfigDoc before = config_;
  config_ = doc;
  if (!saveConfig(error)) {
    config_ = before;
    return false;
  }
  return true;
}

bool Device::setFirmwareVersion(const std::string& version, std::string* error) {
  if (!writeFileAtomic(stateDir_ + "/firmware", version + "\n", error)) return false;
  firmware_ = version;
  return true;
}

void Device::setOwnLanAddress(ConfigDoc& config) const {
  config.set(kLanAddressPath, addressText_);
  config.set(kLanGatewayPath, addressText_.substr(0, addressText_.rfind('.')) + ".254");
}

void Device::restart() {
  transfer_.cancel("transfer interrupted by a restart");
  restartAt_.reset();
  if (!writtenFirmware_.empty()) {
    std::string error;
    if (setFirmwareVersion(writtenFirmware_, &error)) {
      ::unlink(statePath(kWrittenFirmwareFile).c_str());
      writtenFirmware_.clear();
    }
  }
  restartUntil_ = Clock::now() + std::chrono::seconds(settings_.restartSeconds);
  bootTime_ = restartUntil_;
}

// ---- file transfers ----

void Device::tick(Clock::time_point now) {
  if (auto outcome = transfer_.take()) commitTransfer(std::move(*outcome));
  if (restartAt_ && now >= *restartAt_) restart();
}

std::string Device::writtenText(const char* where) const {
  auto it = written_.find({where, 0});
  if (it == written_.end()) return "";
  return it->second.type == ASN_INTEGER ? std::to_string(it->second.integer) : it->second.bytes;
}

void Device::setTransferResult(long status, std::string message) {
  // transferMessage is a DisplayString.
  for (char& c : message)
    if (c < 0x20 || c > 0x7E) c = '?';
  if (message.size() > 255) message.resize(255);
  transferStatus_ = status;
  transferMessage_ = std::move(message);
}

void Device::startTransfer() {
  const long kind = toLong(writtenText("transfer.kind"), 0);
  if (kind == 12) {
    // Answered at once: the device is gone a moment later.
    setTransferResult(kTransferDone, writtenFirmware_.empty() ? "restarting"
                                                              : "restarting with firmware " + writtenFirmware_);
    restart();
    return;
  }
  TransferJob job;
  job.kind = kind;
  job.stateDir = stateDir_;
  job.model = settings_.model;
  job.rootName = config_.rootName();
  job.bandCount = settings_.bandCount;
  job.flashMs = settings_.flashMs;
  job.target.port = settings_.ftpPort ? settings_.ftpPort : 21;
  job.target.user = writtenText("transfer.user");
  job.target.password = writtenText("transfer.password");
  job.target.fileName = writtenText("transfer.file");
  job.target.sourceAddress = addressText_;
  job.target.silenceSeconds = settings_.ftpTimeoutSeconds;
  const std::string server = writtenText("transfer.server");
  const bool known = (kind >= 1 && kind <= 8) || (kind >= 10 && kind <= 15);
  if (!known) return setTransferResult(kTransferFailed, "unsupported transfer kind " + std::to_string(kind));
  if (kind == 14) {
    // The copy and the server kind 13 kept; nothing else is needed.
    if (!savedTransfer_) return setTransferResult(kTransferFailed, "no configuration saved for transfer");
    job.target = savedTransfer_->target;
    job.upload = std::move(savedTransfer_->bytes);
    savedTransfer_.reset();
  } else if (kind != 11 && kind != 15) {
    // Everything else goes to the server.
    auto address = device::parseIpv4(server);
    if (!address) return setTransferResult(kTransferFailed, "not an FTP server address: " + server);
    job.target.server = device::ipv4Text(*address);
    if (std::string why = ftp::fileNameProblem(job.target.fileName); !why.empty())
      return setTransferResult(kTransferFailed, why);
  }
  std::string error;
  if (kind == 13) {
    auto bytes = dcfBytes(config_, &error);
    if (!bytes) return setTransferResult(kTransferFailed, error);
    savedTransfer_ = SavedTransfer{std::move(*bytes), job.target};
    return setTransferResult(kTransferDone, "configuration saved for transfer");
  }
  if (kind == 5) {
    auto bytes = dcfBytes(config_, &error);
    if (!bytes) return setTransferResult(kTransferFailed, error);
    job.upload = std::move(*bytes);
  } else if (kind == 7) {
    std::vector<uint64_t> macs;
    for (const std::string& text : config_.childTexts(kAclPath, "mac"))
      if (auto mac = parseMac(text)) macs.push_back(*mac);
    job.upload = aclFileText(macs);
  }
  setTransferResult(kTransferRunning, "running");
  transfer_.start(std::move(job), wake_);
}

void Device::commitTransfer(TransferOutcome o) {
  auto fail = [&](std::string message) {
    o.status = kTransferFailed;
    o.message = std::move(message);
  };
  if (o.status == kTransferDone && !o.moveTo.empty()) {
    std::string error;
    const std::string folder = o.moveTo.substr(0, o.moveTo.find_last_of('/'));
    if (!makeDirs(folder, &error) || ::rename(o.download.c_str(), o.moveTo.c_str()) != 0)
      fail("cannot store the file on the device");
    else
      o.download.clear();
  }
  if (o.status == kTransferDone && o.config && !settings_.ignoreConfig) {
    for (const std::string& path : settings_.keptSettings) {
      if (auto kept = config_.get(path)) o.config->set(path, *kept);
    }
    if (!replaceConfig(*o.config, nullptr)) fail("cannot save the configuration");
  }
  if (o.status == kTransferDone && o.config && settings_.loseConfigReport) fail("the transfer's report was lost");
  if (o.status == kTransferDone && o.acl) {
    ConfigDoc changed = config_;
    changed.removeChildren(kAclPath, "mac");
    for (size_t i = 0; i < o.acl->size(); ++i)
      changed.set(std::string(kAclPath) + "/mac[id=" + std::to_string(i + 1) + "]", macColonText((*o.acl)[i]));
    if (!replaceConfig(changed, nullptr)) fail("cannot save the configuration");
  }
  if (o.status == kTransferDone && o.writtenVersion) {
    if (writeFileAtomic(statePath(kWrittenFirmwareFile), *o.writtenVersion + "\n", nullptr))
      writtenFirmware_ = *o.writtenVersion;
    else
      fail("cannot write the image");
  }
  if (!o.download.empty()) ::unlink(o.download.c_str());
  if (o.status == kTransferDone && o.restart) restartAt_ = Clock::now() + kRestartAfterTransfer;
  setTransferResult(o.status, std::move(o.message));
}

}  // namespace kav::sim
