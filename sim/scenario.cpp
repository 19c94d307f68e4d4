/*
 * Parses a scenario text into sections of key/value lines and turns them into the settings of one
 * device. parse checks every line once against a scratch DeviceSettings, so an error carries its
 * line number, but keeps the lines as text. forDevice replays those lines for one address through
 * applyLine: every [*] section first, then every section that names the address, each group in
 * file order. applyLine sends a key to the xml.* paths, the runtime keys, the setting keys or the
 * row keys, whose tables are defined here. A row key's table is reset on that key's first line in
 * each section, which SectionState tracks.
 */
#include "sim/scenario.h"

#include <bitset>
#include <cctype>
#include <cstdio>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "device/addresses.h"
#include "device/model.h"
#include "sim/scenario_keys.h"
#include "sim/xmlconfig.h"

namespace kav::sim {
namespace {

// Strips blanks, tabs and carriage returns at both ends, so a file with CRLF line ends reads the
// same as one with LF; other whitespace is kept.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole text must be one number within min..max, or the result is false and out is left
// unchanged. from_chars takes no leading '+' or blank, refuses '-' for unsigned T and fails on
// values beyond T; e.g. "12ms" stops at 'm' and fails.
template <typename T>
bool parseNumber(std::string_view text, T& out, T min, T max) {
  T v{};
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max) return false;
  out = v;
  return true;
}

// Only these exact lower-case spellings are accepted; "Yes" or "TRUE" fails.
bool parseBool(std::string_view text, bool& out) {
  if (text == "1" || text == "yes" || text == "true" || text == "on") return out = true, true;
  if (text == "0" || text == "no" || text == "false" || text == "off") return out = false, true;
  return false;
}

bool validXmlName(std::string_view s) {
  if (s.empty()) return false;
  auto c0 = static_cast<unsigned char>(s.front());
  if (!(std::isalpha(c0) || c0 == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

// Allows 1..64 characters from '!' to '~'. Blanks, control characters and bytes above 127 are
// refused whether char is signed or not, since a negative char is also <= ' '.
bool validCommunity(std::string_view s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// Always returns at least one field: "" gives one empty field and "a||b" gives three, the middle
// one empty. The fields are not trimmed.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  while (true) {
    size_t at = s.find(sep);
    out.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return out;
    s.remove_prefix(at + 1);
  }
}

// Splits on runs of blanks and tabs, and word number maxWords takes the rest of the line, blanks
// included; e.g. words("aa bb cc dd", 3) gives "aa", "bb" and "cc dd". With maxWords 0 the line is
// never cut short.
std::vector<std::string_view> words(std::string_view s, size_t maxWords) {
  std::vector<std::string_view> out;
  s = trim(s);
  while (!s.empty()) {
    if (out.size() + 1 == maxWords) {
      out.push_back(s);
      break;
    }
    size_t end = s.find_first_of(" \t");
    out.push_back(s.substr(0, end));
    s = end == std::string_view::npos ? std::string_view() : trim(s.substr(end));
  }
  return out;
}

// Keys of the device's network behaviour and of a configuration it creates,
// which the device does not serve as objects.
struct SettingKey {
  const char* key;
  // Takes the value into settings; an error text, or "" when it is good.
  std::string (*parse)(DeviceSettings& settings, std::string_view value);
};

// Searched in order by findSettingKey. Each parser writes only when the value is good.
// keep_setting is the only entry that appends, so its lines add up across sections instead of
// replacing each other.
const SettingKey kSettingKeys[] = {
    {"delay_ms", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.delayMs, 0u, 600000u) ? "" : "must be 0..600000";
     }},
    {"drop_percent", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.dropPercent, 0u, 100u) ? "" : "must be 0..100";
     }},
    {"drop_seed", [](DeviceSettings& d, std::string_view v) -> std::string {
       uint32_t seed = 0;
       // The full 32-bit range is allowed, so 0 is a valid seed.
       if (!parseNumber(v, seed, 0u, UINT32_MAX)) return "must be 0..4294967295";
       d.dropSeed = seed;
       return "";
     }},
    {"flash_ms", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.flashMs, 0u, 600000u) ? "" : "must be 0..600000";
     }},
    {"ftp_port", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.ftpPort, uint16_t{1}, uint16_t{65535}) ? "" : "must be 1..65535";
     }},
    {"ftp_timeout_seconds", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.ftpTimeoutSeconds, 1u, 600u) ? "" : "must be 1..600";
     }},
    {"ignore_config", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseBool(v, d.ignoreConfig) ? "" : "must be 0 or 1";
     }},
    {"keep_setting", [](DeviceSettings& d, std::string_view v) -> std::string {
       // '$' is refused as it is in xml.* keys. Each line adds one more path.
       if (!validXmlPath(v) || v.find('$') != std::string_view::npos) return "bad element path";
       d.keptSettings.emplace_back(v);
       return "";
     }},
    {"lose_config_report", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseBool(v, d.loseConfigReport) ? "" : "must be 0 or 1";
     }},
    {"max_clients", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.maxClients, 0, 100000) ? "" : "must be 0..100000";
     }},
    {"max_message_size", [](DeviceSettings& d, std::string_view v) -> std::string {
       // 65507 is the largest UDP payload over IPv4: 65535 less the 20-byte IP header and the
       // 8-byte UDP header.
       return parseNumber(v, d.maxMessageSize, 64u, 65507u) ? "" : "must be 64..65507";
     }},
    {"read_community", [](DeviceSettings& d, std::string_view v) -> std::string {
       // The comma expression stores the text and yields "" only when the text is valid.
       return validCommunity(v) ? (d.readCommunity = v, "") : "1..64 printable characters";
     }},
    {"restart_seconds", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.restartSeconds, 0u, 3600u) ? "" : "must be 0..3600";
     }},
    {"root", [](DeviceSettings& d, std::string_view v) -> std::string {
       return validXmlName(v) ? (d.root = v, "") : "not an element name";
     }},
    {"silent", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseBool(v, d.silent) ? "" : "must be 0 or 1";
     }},
    {"sys_contact", [](DeviceSettings& d, std::string_view v) -> std::string {
       return v.size() <= 255 ? (d.sysContact = v, "") : "longer than 255 bytes";
     }},
    {"sys_object_id", [](DeviceSettings& d, std::string_view v) -> std::string {
       // Two arcs at least, the first 0..2 and, below 2, the second 0..39
       // (what a BER encoding can carry), at most 128 arcs.
       auto id = device::parseOid(v);
       // parseOid's result is used only when the text is digits and single dots with no dot at
       // either end, so "1..3" and ".1.3" fail whatever parseOid makes of them.
       const bool digits = !v.empty() && v.find_first_not_of("0123456789.") == std::string_view::npos &&
                           v.find("..") == std::string_view::npos && v.front() != '.' && v.back() != '.';
       if (!digits || id.size() < 2 || id.size() > 128 || id[0] > 2 || (id[0] < 2 && id[1] > 39))
         return "not an object identifier";
       d.sysObjectId = std::move(id);
       return "";
     }},
    {"transfer_notices", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseBool(v, d.transferNotices) ? "" : "must be 0 or 1";
     }},
    {"write_community", [](DeviceSettings& d, std::string_view v) -> std::string {
       return validCommunity(v) ? (d.writeCommunity = v, "") : "1..64 printable characters";
     }},
};

// Linear scan; null when the key names no setting.
const SettingKey* findSettingKey(std::string_view key) {
  for (const SettingKey& k : kSettingKeys)
    if (key == k.key) return &k;
  return nullptr;
}

// "BAND|CHANNEL|SIGNAL|BSSID|SECURITY|SSID"
std::string parseSurvey(std::string_view value, SurveyEntry& e) {
  // Exactly six fields, so an SSID cannot contain '|'. Each field is trimmed before it is parsed
  // or stored, and on an error e may be partly filled.
  auto f = split(value, '|');
  if (f.size() != 6) return "needs 6 fields separated by '|'";
  if (!parseNumber(trim(f[0]), e.band, 0, 255)) return "bad BAND";
  if (!parseNumber(trim(f[1]), e.channel, 0, 255)) return "bad CHANNEL";
  if (!parseNumber(trim(f[2]), e.signal, 0, 100)) return "SIGNAL must be 0..100";
  e.bssid = trim(f[3]);
  e.security = trim(f[4]);
  e.ssid = trim(f[5]);
  return {};
}

// A dynamic lease has four fields with LEASE last and a static lease three. No field is checked
// beyond the count of fields.
std::string addLease(std::vector<DhcpLeaseEntry>& table, std::string_view value, bool dynamic) {
  auto f = split(value, '|');
  if (f.size() != (dynamic ? 4u : 3u)) return dynamic ? "needs HOST|MAC|IP|LEASE" : "needs HOST|MAC|IP";
  DhcpLeaseEntry e;
  e.host = trim(f[0]);
  e.mac = trim(f[1]);
  e.ip = trim(f[2]);
  if (dynamic) e.lease = trim(f[3]);
  table.push_back(std::move(e));
  return {};
}

// The row is added only when parseSurvey finds no error, so a bad line leaves the table as it was.
std::string addSurvey(std::vector<SurveyEntry>& rows, std::string_view value) {
  SurveyEntry e;
  std::string why = parseSurvey(value, e);
  if (why.empty()) rows.push_back(std::move(e));
  return why;
}

// A key of which each line adds one row to a table of the device.  The first
// such line of a section replaces the rows the device inherited from earlier
// sections; the value "none" adds no row, so it leaves the table empty.
struct RowKey {
  const char* key;
  void (*clear)(DeviceSettings&);
  // Adds the row of a value other than "none"; an error text, or "".
  std::string (*add)(DeviceSettings&, std::string_view value);
};

// The position of each entry here is the bit of that key in SectionState::started; applyLine finds
// the position by pointer difference.
const RowKey kRowKeys[] = {
    {"ap_array", [](DeviceSettings& d) { d.apArrays.clear(); },
     [](DeviceSettings& d, std::string_view value) -> std::string {
       auto f = split(value, '|');
       // Name, master address and MAC are kept as trimmed text without checks; any count outside
       // 0..65535 drops the whole row.
       if (f.size() != 7) return "needs NAME|MASTER_IP|MAC|MASTERS|BACKUP_MASTERS|SLAVES|TOTAL";
       ApArrayEntry a;
       a.name = trim(f[0]);
       a.masterIp = trim(f[1]);
       a.mac = trim(f[2]);
       if (!parseNumber(trim(f[3]), a.masters, 0, 65535) || !parseNumber(trim(f[4]), a.backups, 0, 65535) ||
           !parseNumber(trim(f[5]), a.slaves, 0, 65535) || !parseNumber(trim(f[6]), a.total, 0, 65535))
         return "the counts must be 0..65535";
       d.apArrays.push_back(std::move(a));
       return {};
     }},
    {"ap_array_member", [](DeviceSettings& d) { d.apArrayMembers.clear(); },
     [](DeviceSettings& d, std::string_view value) -> std::string {
       auto f = split(value, '|');
       if (f.size() != 4) return "needs ROLE|IP|MAC|LOCATION";
       ApArrayMember m;
       if (!parseNumber(trim(f[0]), m.role, 0, 255)) return "bad ROLE";
       m.ip = trim(f[1]);
       m.mac = trim(f[2]);
       m.location = trim(f[3]);
       d.apArrayMembers.push_back(std::move(m));
       return {};
     }},
    {"client", [](DeviceSettings& d) { d.clients.clear(); },
     [](DeviceSettings& d, std::string_view value) -> std::string {
       // SSID_INDEX, the sixth word, takes the rest of the line, blanks included.
       auto w = words(value, 6);
       if (w.size() != 6) return "needs MAC BAND AUTH RSSI PSM SSID_INDEX";
       ClientEntry c;
       auto mac = parseMac(w[0]);
       if (!mac) return "bad MAC address";
       c.mac = *mac;
       if (!parseNumber(w[1], c.band, 0, 1)) return "BAND must be 0 or 1";
       if (!parseNumber(w[2], c.auth, 0, 255)) return "bad AUTH";
       // RSSI may be negative, so the range is -1000..1000.
       if (!parseNumber(w[3], c.rssi, -1000, 1000)) return "bad RSSI";
       if (!parseNumber(w[4], c.psm, 0, 1)) return "PSM must be 0 or 1";
       c.ssidIndex = w[5];
       d.clients.push_back(std::move(c));
       return {};
     }},
    {"dhcp_lease", [](DeviceSettings& d) { d.dhcpLeases.clear(); },
     [](DeviceSettings& d, std::string_view value) { return addLease(d.dhcpLeases, value, true); }},
    {"dhcp_static_lease", [](DeviceSettings& d) { d.dhcpStaticLeases.clear(); },
     [](DeviceSettings& d, std::string_view value) { return addLease(d.dhcpStaticLeases, value, false); }},
    // "log = none" is a log given as empty, not a log left to the device.
    {"log",
     [](DeviceSettings& d) {
       // Clearing also marks the log as given, so "log = none" leaves an empty log that still
       // counts as set.
       d.log.clear();
       d.logGiven = true;
     },
     [](DeviceSettings& d, std::string_view value) -> std::string {
       // Each log line is kept whole as the value text, with no splitting into fields.
       d.log.emplace_back(value);
       return {};
     }},
    {"mac_scan", [](DeviceSettings& d) { d.macScan.clear(); },
     [](DeviceSettings& d, std::string_view value) -> std::string {
       auto mac = parseMac(value);
       if (!mac) return "bad MAC address";
       char text[13];
       // Stored as 12 upper-case hex digits without separators; e.g. 00-11-22-aa-bb-cc becomes
       // 001122AABBCC. The 13 bytes hold the digits and the terminator.
       std::snprintf(text, sizeof text, "%012llX", static_cast<unsigned long long>(*mac));
       d.macScan.emplace_back(text);
       return {};
     }},
    {"neighbour", [](DeviceSettings& d) { d.neighbours.clear(); },
     [](DeviceSettings& d, std::string_view value) -> std::string {
       auto f = split(value, '|');
       if (f.size() != 8) return "needs 8 fields separated by '|'";
       NeighbourEntry n;
       if (!parseNumber(trim(f[0]), n.band, 0, 255)) return "bad BAND";
       // Only BAND is parsed; the other seven fields are stored as trimmed text.
       n.channel = trim(f[1]);
       n.bssid = trim(f[2]);
       n.bandText = trim(f[3]);
       n.ssid = trim(f[4]);
       n.lastSeen = trim(f[5]);
       n.cls = trim(f[6]);
       n.status = trim(f[7]);
       d.neighbours.push_back(std::move(n));
       return {};
     }},
    {"station", [](DeviceSettings& d) { d.stations.clear(); },
     [](DeviceSettings& d, std::string_view value) -> std::string {
       auto f = split(value, '|');
       if (f.size() != 7) return "needs 7 fields separated by '|'";
       StationEntry s;
       // BAND and SIGNAL accept -1000..1000; MAC, mode, auth, PSM and SSID stay as text.
       if (!parseNumber(trim(f[0]), s.band, -1000, 1000)) return "bad BAND";
       s.mac = trim(f[1]);
       s.mode = trim(f[2]);
       s.auth = trim(f[3]);
       if (!parseNumber(trim(f[4]), s.signal, -1000, 1000)) return "bad SIGNAL";
       s.psm = trim(f[5]);
       s.ssid = trim(f[6]);
       d.stations.push_back(std::move(s));
       return {};
     }},
    {"survey", [](DeviceSettings& d) { d.surveys.clear(); },
     [](DeviceSettings& d, std::string_view value) { return addSurvey(d.surveys, value); }},
    {"vlan_port", [](DeviceSettings& d) { d.vlanPorts.clear(); },
     [](DeviceSettings& d, std::string_view value) -> std::string {
       auto f = split(value, '|');
       if (f.size() != 4) return "needs NAME|TAGGED|UNTAGGED|PVID";
       // All four fields are stored as trimmed text in NAME, TAGGED, UNTAGGED, PVID order.
       d.vlanPorts.push_back({std::string(trim(f[0])), std::string(trim(f[1])), std::string(trim(f[2])),
                              std::string(trim(f[3]))});
       return {};
     }},
    {"wds_peer", [](DeviceSettings& d) { d.wdsPeers.clear(); },
     [](DeviceSettings& d, std::string_view value) -> std::string {
       auto f = split(value, '|');
       if (f.size() != 7) return "needs BAND|INDEX|MAC|AUTH|SIGNAL|NAME|STATUS";
       WdsPeerEntry p;
       // BAND and INDEX are 0..255 and SIGNAL 0..100; the remaining fields are stored as text.
       if (!parseNumber(trim(f[0]), p.band, 0, 255)) return "bad BAND";
       if (!parseNumber(trim(f[1]), p.index, 0, 255)) return "bad INDEX";
       p.mac = trim(f[2]);
       p.auth = trim(f[3]);
       if (!parseNumber(trim(f[4]), p.signal, 0, 100)) return "SIGNAL must be 0..100";
       p.name = trim(f[5]);
       p.status = trim(f[6]);
       d.wdsPeers.push_back(std::move(p));
       return {};
     }},
    {"wds_survey", [](DeviceSettings& d) { d.wdsSurveys.clear(); },
     [](DeviceSettings& d, std::string_view value) { return addSurvey(d.wdsSurveys, value); }},
};

// State while one section is applied: which row keys have had their first
// line in it.
struct SectionState {
  // One bit per row key, sized from kRowKeys so that the two always match. Each new section starts
  // with every bit clear.
  std::bitset<std::size(kRowKeys)> started;
};

void setXml(DeviceSettings& d, std::string_view path, std::string_view value) {
  // xml keeps the paths in the order they were first set, and xmlIndex maps a path to its position
  // there. Setting a path again replaces its value in place, so its position stays that of its
  // first setting.
  auto [at, added] = d.xmlIndex.try_emplace(std::string(path), d.xml.size());
  if (added)
    d.xml.emplace_back(path, value);
  else
    d.xml[at->second].second = value;
}

// One "{id...}" field of a row range's value: the row number, divided or
// taken modulo a number, plus a number, printed in decimal or hexadecimal
// with leading zeros to a width.  Empty when the field is malformed.
std::optional<std::string> rowField(std::string_view field, uint32_t id) {
  if (!field.starts_with("id")) return std::nullopt;
  field.remove_prefix(2);
  uint32_t n = id;
  // "/K", "%K" and "+C" in that order, each optional.
  for (const char op : {'/', '%', '+'}) {
    if (field.empty() || field.front() != op) continue;
    const size_t end = field.find_first_of(op == '/' ? "%+:" : op == '%' ? "+:" : ":");
    uint32_t k = 0;
    // Divisor and modulus must be 1..1000000, which rules out division by zero; the added constant
    // may be 0.
    if (!parseNumber(field.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1), k,
                     op == '+' ? 0u : 1u, 1000000u))
      return std::nullopt;
    n = op == '/' ? n / k : op == '%' ? n % k : n + k;
    field = end == std::string_view::npos ? std::string_view() : field.substr(end);
  }
  bool hex = false;
  uint32_t width = 0;
  if (!field.empty()) {
    // Any rest that is not a ":" format, such as in "id*2", makes the field malformed.
    if (field.front() != ':') return std::nullopt;
    field.remove_prefix(1);
    if (!field.empty() && field.front() == 'x') {
      hex = true;
      field.remove_prefix(1);
    }
    // Width 1..12 with an optional 'x' for upper-case hexadecimal. Without a format the width is
    // 0, which prints the number unpadded.
    if (!parseNumber(field, width, 1u, 12u)) return std::nullopt;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, hex ? "%0*X" : "%0*u", static_cast<int>(width), n);
  return std::string(buf);
}

// The value of row `id` of a row range: every "{id...}" field replaced.
std::optional<std::string> rowValue(std::string_view value, uint32_t id) {
  std::string out;
  while (!value.empty()) {
    const size_t open = value.find('{');
    out += value.substr(0, open);
    if (open == std::string_view::npos) break;
    const size_t close = value.find('}', open);
    if (close == std::string_view::npos) return std::nullopt;
    auto field = rowField(value.substr(open + 1, close - open - 1), id);
    if (!field) return std::nullopt;
    out += *field;
    value.remove_prefix(close + 1);
  }
  return out;
}

// "xml.PATH" lines whose path names a range of rows in one segment,
// "[id=FIRST..LAST]", set that element in every row of the range; the value
// may use the row number (rowField).  At most this many rows per line:
constexpr uint32_t kMaxRangeRows = 4096;

// Uses the first ".." in the path, the "[id=" before it and the "]" after it; e.g.
// "wlan/inf[id=1..3]/ssid" sets the ssid of rows 1, 2 and 3. LAST must be at least FIRST, the
// range may span at most 4096 rows, and a second ".." after the range is refused.
std::string applyXmlRange(DeviceSettings& d, std::string_view path, std::string_view value) {
  const size_t dots = path.find("..");
  const size_t open = path.rfind("[id=", dots);
  const size_t close = path.find(']', dots);
  if (open == std::string_view::npos || close == std::string_view::npos) return "bad row range";
  uint32_t first = 0, last = 0;
  if (!parseNumber(path.substr(open + 4, dots - open - 4), first, 1u, 1000000u) ||
      !parseNumber(path.substr(dots + 2, close - dots - 2), last, first, 1000000u) || last - first >= kMaxRangeRows)
    return "bad row range";
  const std::string before(path.substr(0, open)), after(path.substr(close + 1));
  if (after.find("..") != std::string::npos) return "bad row range";
  // The value is checked once with the first row so that a bad field fails before any row is set.
  // Whether rowValue succeeds depends only on the field syntax, not on the row, so the later
  // dereferences always have a value.
  if (!rowValue(value, first)) return "bad {id} field in the value";
  for (uint32_t id = first; id <= last; ++id) {
    const std::string rowPath = before + "[id=" + std::to_string(id) + "]" + after;
    // Each expanded path is checked on its own. A failure stops the loop, and rows set earlier in
    // this loop stay set.
    if (!validXmlPath(rowPath)) return "bad element path";
    setXml(d, rowPath, *rowValue(value, id));
  }
  return {};
}

// Applies one key to the settings; returns an error text or "".
std::string applyLine(DeviceSettings& d, SectionState& st, std::string_view key, std::string_view value) {
  auto bad = [&](const char* what) { return std::string(key) + ": " + what; };
  // isScenarioKey screens the name before any table is searched; a name it accepts that no table
  // here matches still ends as an unknown key.
  if (!isScenarioKey(key)) return "unknown key '" + std::string(key) + "'";
  if (key.starts_with("xml.")) {
    std::string_view path = key.substr(4);
    if (path.find('$') != std::string_view::npos) return bad("bad element path");
    if (path.find("..") != std::string_view::npos) {
      std::string why = applyXmlRange(d, path, value);
      return why.empty() ? why : bad(why.c_str());
    }
    if (!validXmlPath(path)) return bad("bad element path");
    setXml(d, path, value);
    return {};
  }
  // Lookup order is xml.*, then runtime keys, then setting keys, then row keys; a name in more
  // than one table is taken by the first table that has it.
  if (const RuntimeKey* r = findRuntimeKey(key)) {
    std::string why = r->parse(d, value);
    return why.empty() ? why : bad(why.c_str());
  }
  if (const SettingKey* k = findSettingKey(key)) {
    std::string why = k->parse(d, value);
    return why.empty() ? why : bad(why.c_str());
  }
  for (const RowKey& r : kRowKeys) {
    if (key != r.key) continue;
    const size_t at = static_cast<size_t>(&r - kRowKeys);
    // The first line of this key in a section clears the rows inherited from earlier sections,
    // "none" included; later lines in the same section add rows. E.g. [*] with client lines A and
    // B, then a section naming the device with client C, leaves that device only C.
    if (!st.started[at]) r.clear(d);
    st.started[at] = true;
    if (value == "none") return {};
    std::string why = r.add(d, value);
    return why.empty() ? why : bad(why.c_str());
  }
  return "unknown key '" + std::string(key) + "'";
}

// Runtime keys: hardware facts and counters the device serves as they are.
const RuntimeKey kRuntimeKeys[] = {
    {"model", [](DeviceSettings& d, std::string_view v) -> std::string {
       return v.empty() ? "empty" : (d.model = v, "");
     },
     [](const DeviceSettings& d) { return d.model; }},
    {"fw_version", [](DeviceSettings& d, std::string_view v) -> std::string {
       return v.empty() ? "empty" : (d.fwVersion = v, "");
     },
     [](const DeviceSettings& d) { return d.fwVersion; }},
    {"band_count", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.bandCount, 1, 2) ? "" : "must be 1 or 2";
     },
     [](const DeviceSettings& d) { return std::to_string(d.bandCount); }},
    {"eth_mac", [](DeviceSettings& d, std::string_view v) -> std::string {
       auto mac = parseMac(v);
       // Zero is refused because forDevice treats a zero MAC as not given and derives one from the
       // address.
       return !mac || *mac == 0 ? "not a MAC address" : (d.ethMac = *mac, "");
     },
     [](const DeviceSettings& d) { return macText(d.ethMac); }},
    {"wlan_mac", [](DeviceSettings& d, std::string_view v) -> std::string {
       auto mac = parseMac(v);
       return !mac || *mac == 0 ? "not a MAC address" : (d.wlanMac = *mac, "");
     },
     [](const DeviceSettings& d) { return macText(d.wlanMac); }},
    {"cpu", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.cpu, 0u, 100u) ? "" : "must be 0..100";
     },
     [](const DeviceSettings& d) { return std::to_string(d.cpu); }},
    {"mem", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.mem, 0u, 100u) ? "" : "must be 0..100";
     },
     [](const DeviceSettings& d) { return std::to_string(d.mem); }},
    {"wlan_tx_packets", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.txPackets, 0u, UINT32_MAX) ? "" : "not a counter";
     },
     [](const DeviceSettings& d) { return std::to_string(d.txPackets); }},
    {"wlan_rx_packets", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.rxPackets, 0u, UINT32_MAX) ? "" : "not a counter";
     },
     [](const DeviceSettings& d) { return std::to_string(d.rxPackets); }},
    {"country", [](DeviceSettings& d, std::string_view v) -> std::string {
       // Exactly two characters for which isupper holds, so "DE" passes and "de" fails.
       if (v.size() != 2 || !std::isupper(static_cast<unsigned char>(v[0])) ||
           !std::isupper(static_cast<unsigned char>(v[1])))
         return "two capital letters";
       d.country = v;
       return "";
     },
     [](const DeviceSettings& d) { return d.country; }},
    {"ssid_count", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.ssidCount, 1, 8) ? "" : "must be 1..8";
     },
     [](const DeviceSettings& d) { return std::to_string(d.ssidCount); }},
    {"dhcp_state", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.dhcpState, 0, 255) ? "" : "must be 0..255";
     },
     [](const DeviceSettings& d) { return std::to_string(d.dhcpState); }},
    {"ap_array_scan", [](DeviceSettings& d, std::string_view v) -> std::string {
       return parseNumber(v, d.apArrayScan, 0, 1) ? "" : "must be 0 or 1";
     },
     [](const DeviceSettings& d) { return std::to_string(d.apArrayScan); }},
};

}  // namespace

// Exposes the runtime key table, in table order, to code outside this file.
std::span<const RuntimeKey> runtimeKeys() { return kRuntimeKeys; }

const RuntimeKey* findRuntimeKey(std::string_view key) {
  for (const RuntimeKey& r : kRuntimeKeys)
    if (key == r.key) return &r;
  return nullptr;
}

// Fills 12 hex digits from the right, four bits at a time, so bits above 48 are dropped; e.g.
// 0x024B00010203 gives "024B00010203".
std::string macText(uint64_t mac) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s(12, '0');
  for (int i = 11; i >= 0; --i, mac >>= 4) s[static_cast<size_t>(i)] = kHex[mac & 15];
  return s;
}

std::optional<uint64_t> parseMac(std::string_view text) {
  // Twelve hexadecimal digits, bare or in six pairs separated by ':' or '-'.
  std::string digits;
  // With 17 characters, every third character from index 2 must equal text[2], and that separator
  // must be ':' or '-'; mixing the two fails.
  if (text.size() == 17) {
    const char sep = text[2];
    if (sep != ':' && sep != '-') return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
      if (i % 3 != 2)
        digits += text[i];
      else if (text[i] != sep)
        return std::nullopt;
    }
  } else if (text.size() == 12) {
    digits = text;
  } else {
    return std::nullopt;
  }
  uint64_t v = 0;
  for (char c : digits) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isxdigit(u)) return std::nullopt;
    // (c | 0x20) folds 'A'..'F' to 'a'..'f' before the subtraction, so both cases give the same
    // value.
    v = (v << 4) | static_cast<uint64_t>(std::isdigit(u) ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return v;
}

std::optional<Scenario> Scenario::parse(std::string_view text, std::string* error) {
  Scenario s;
  // Section 0 is the implicit [*] section for lines that come before any header.
  s.sections_.push_back(Section{});
  DeviceSettings scratch;  // every line is tried once so that errors show at load
  SectionState state;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) -> std::optional<Scenario> {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + msg;
    return std::nullopt;
  };
  // Lines end at '\n'. A last line without a newline is still read, and a trailing newline adds no
  // extra line.
  while (!text.empty()) {
    ++lineNo;
    size_t nl = text.find('\n');
    std::string_view line = trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // A comment starts only at the beginning of a line; a '#' after a value belongs to the value.
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return fail("section header without ']'");
      // The name is trimmed inside the brackets, so "[ * ]" is also the section for every device.
      std::string_view name = trim(line.substr(1, line.size() - 2));
      Section sec;
      if (name != "*") {
        std::string why;
        auto list = device::parseAddressList(name, &why);
        if (!list) return fail(why);
        sec.all = false;
        sec.addresses = std::move(*list);
      }
      s.sections_.push_back(std::move(sec));
      // Row keys restart per section in the scratch settings too, so clearing and errors at load
      // match what forDevice does later.
      state = SectionState{};
      continue;
    }
    // The key may hold a path with predicates ("xml.wlan/inf[id=1]/ssid"):
    // the separator is the first '=' outside brackets.
    size_t eq = std::string_view::npos;
    // E.g. "xml.a[x=1]/b = 2" splits at the '=' after the ']', not at the one inside the brackets.
    // A ']' with no '[' before it is ignored.
    for (size_t i = 0, depth = 0; i < line.size() && eq == std::string_view::npos; ++i) {
      if (line[i] == '[') ++depth;
      else if (line[i] == ']' && depth > 0) --depth;
      else if (line[i] == '=' && depth == 0) eq = i;
    }
    if (eq == std::string_view::npos) return fail("expected 'key = value'");
    std::string_view key = trim(line.substr(0, eq));
    std::string_view value = trim(line.substr(eq + 1));
    // One scratch settings object is shared by all sections, so each line is checked against every
    // line before it. A line is kept only once it applies, and its key and value are stored
    // trimmed.
    if (std::string why = applyLine(scratch, state, key, value); !why.empty()) return fail(why);
    s.sections_.back().lines.push_back(Line{std::string(key), std::string(value)});
  }
  return s;
}

std::optional<Scenario> Scenario::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto s = parse(ss.str(), error);
  if (!s && error) *error = path + ": " + *error;
  return s;
}

// Replays the stored lines through applyLine and ignores its results, since parse already accepted
// every line. Each section gets a fresh SectionState, so row keys restart in each section.
DeviceSettings Scenario::forDevice(uint32_t address) const {
  DeviceSettings d;
  auto apply = [&](const Section& sec) {
    SectionState st;
    for (const Line& l : sec.lines) applyLine(d, st, l.key, l.value);
  };
  // All [*] sections are applied before any named section, wherever they stand in the file, so a
  // later [*] never overrides an earlier section that names the device.
  for (const Section& sec : sections_)
    if (sec.all) apply(sec);
  for (const Section& sec : sections_)
    if (!sec.all)
      for (uint32_t a : sec.addresses)
        if (a == address) {
          // The break applies a section once even when its list names the address twice.
          apply(sec);
          break;
        }
  // Hardware facts that differ from device to device unless the scenario
  // fixes them: MAC addresses from the last three numbers of the address
  // (locally administered, so they never clash with a real vendor's).
  const uint64_t tail = address & 0xFFFFFFu;
  // E.g. address 0x7F000102 gives tail 0x000102, ethMac 0x024B00010200 and wlanMac 0x024B00010210.
  if (d.ethMac == 0) d.ethMac = 0x024B00000000ull | (tail << 8);
  if (d.wlanMac == 0) d.wlanMac = d.ethMac + 0x10;
  // The counters are derived unless some line of a section that applies to this device sets them.
  // Because this looks at the lines and not at the values, an explicit 0 also counts as set.
  bool txSet = false, rxSet = false;
  for (const Section& sec : sections_) {
    bool applies = sec.all;
    for (uint32_t a : sec.addresses) applies = applies || a == address;
    if (!applies) continue;
    for (const Line& l : sec.lines) {
      txSet = txSet || l.key == "wlan_tx_packets";
      rxSet = rxSet || l.key == "wlan_rx_packets";
    }
  }
  // E.g. low 16 bits 0x0102 = 258 give tx 100000 + 258*37 = 109546 and rx 80000 + 258*29 = 87482.
  if (!txSet) d.txPackets = 100000 + (address & 0xFFFF) * 37;
  if (!rxSet) d.rxPackets = 80000 + (address & 0xFFFF) * 29;
  return d;
}

}  // namespace kav::sim
