/*
 * Checks template lines against what the device can take. A vocabulary built once, on first use,
 * maps each known key, lowercased, to how the key is used and a rule for its value. Some entries
 * are listed by hand; the rest come from the export table and the multi-SSID rows. For those rows,
 * a value table together with the device model's code range gives a choice rule, and otherwise the
 * key's ending picks the rule. Lookup resolves a key to its entry and also places numbered filter
 * entries and out-of-range SSID numbers. TemplateValueProblem applies the checks to one value, and
 * CheckTemplateText runs them over every line and tallies the results.
 */
#include "template/template_values.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "device/addresses.h"
#include "device/model.h"
#include "template/path_expression.h"
#include "template/template_keys.h"
#include "template/xml_text.h"

namespace kav::tmpl {
namespace {

enum class Kind {
  kChoice,        // one of the texts, exactly as the extraction writes them
  kNumber,        // decimal digits, lo to hi
  kNumberSet,     // decimal digits, one of the numbers
  kText,          // lo to hi bytes
  kUserName,      // 1 to 64 letters, digits, "-", ".", "@", "_"
  kSubnetMask,    // a dotted mask of 2 to 31 leading ones
  kGateway,       // a dotted host address other than 0.0.0.0
  kRadiusServer,  // a dotted host address, or 0.0.0.0 for none
  kMac,           // 12 hexadecimal digits, bare or in pairs with ":" or "-", not a group address
  kWepKey,        // 5, 13 or 16 characters, or 10, 26 or 32 hexadecimal digits
  kChannel24,     // "Auto" or a 2.4 GHz channel, 1 to 13
  kChannel5,      // "Auto" or a 5 GHz channel
};

// Which fields matter depends on kind: lo and hi for numbers and text lengths, texts and codes for
// choices, numbers for number sets.
struct Rule {
  Kind kind = Kind::kText;
  long long lo = 0, hi = 0;
  std::vector<std::string> texts;
  std::vector<int> numbers;
  // kChoice: the device codes of the value table, and the range of codes
  // the device holds in the element (from the device model).  A code
  // outside the table passes through the table unchanged, as the
  // extraction writes what a device holds that the table does not name.
  std::vector<std::string> codes;
  std::optional<std::pair<long long, long long>> deviceCodes;
};

struct Entry {
  std::string key;  // as the vocabulary spells it
  KeyUse use = KeyUse::kWritten;
  // Lookup finds such an entry through the lowercased map but refuses any other spelling, and the
  // key then counts as unknown.
  bool exactCase = false;  // looked up by its exact spelling only
  Rule rule;
};

// Each helper builds a rule of one kind and leaves the other fields empty.
Rule Choice(std::vector<std::string> texts) { return Rule{Kind::kChoice, 0, 0, std::move(texts), {}}; }
Rule Number(long long lo, long long hi) { return Rule{Kind::kNumber, lo, hi, {}, {}}; }
Rule Text(long long lo, long long hi) { return Rule{Kind::kText, lo, hi, {}, {}}; }
Rule Plain(Kind kind) { return Rule{kind, 0, 0, {}, {}}; }

// Decimal digits only; "" and signed values do not count as integers.
bool IsInteger(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The texts a template holds for a value table: the sides that are not
// device codes (all of which are numbers), in table order; the codes into
// codes.
std::vector<std::string> TemplateTexts(std::string_view rrl, std::vector<std::string>& codes) {
  std::vector<std::string> texts;
  size_t at = 0;
  while (at < rrl.size()) {
    size_t bar = rrl.find('|', at);
    std::string_view pair = rrl.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at);
    at = bar == std::string_view::npos ? rrl.size() : bar + 1;
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view left = pair.substr(0, eq), right = pair.substr(eq + 1);
    const std::string_view text = IsInteger(left) ? right : left;
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.emplace_back(text);
    codes.emplace_back(IsInteger(left) ? left : right);
  }
  return texts;
}

// Rules of the rows without a value table, by the end of their key.  The
// limits are those the configuration pages check.
Rule RuleOfItem(std::string_view key) {
  struct Item {
    const char* end;
    Rule rule;
  };
  static const Item kItems[] = {
      {"SYS_Mask", Plain(Kind::kSubnetMask)},
      {"SYS_Gateway", Plain(Kind::kGateway)},
      {"SYS_Username", Plain(Kind::kUserName)},
      {"SYS_Password", Text(0, 64)},
      {"_WirelessMode", Rule{Kind::kNumberSet, 0, 0, {}, {2, 3, 6, 7, 8, 9}}},
      {"_SSID", Text(1, 32)},
      {"_Ssid", Text(1, 32)},
      {"_Beacon_Interval", Number(25, 500)},
      {"_DTIM", Number(1, 15)},
      {"_radius_server", Plain(Kind::kRadiusServer)},
      {"_Radius_Server", Plain(Kind::kRadiusServer)},
      {"_radius_secret", Text(1, 64)},
      {"_Radius_Secret", Text(1, 64)},
      {"_radius_port", Number(1, 65535)},
      {"_Radius_Port", Number(1, 65535)},
      {"_8021X_key_update_interval", Number(300, 9999999)},
      {"_8021x_Update_Key", Number(300, 9999999)},
      {"_group_key_update_interval", Number(300, 9999999)},
      {"_Group_Key", Number(300, 9999999)},
      {"_passphrase", Text(8, 63)},
      {"_PassPhrase", Text(8, 63)},
      {"_Key", Plain(Kind::kWepKey)},
  };
  for (const Item& item : kItems)
    if (EndsWith(key, item.end)) return item.rule;
  return Text(1, 255);
}

// The element path of an expression as the device model writes it:
// "<wlan><inf[id=1]><dtim>" is "wlan/inf[id=1]/dtim".
std::string ModelPath(std::string_view expression) {
  std::string path;
  size_t at = expression.find('<');
  while (at != std::string_view::npos) {
    const size_t end = expression.find('>', at);
    if (end == std::string_view::npos) break;
    if (!path.empty()) path += '/';
    path.append(expression.substr(at + 1, end - at - 1));
    at = expression.find('<', end);
  }
  return path;
}

// A model path such as "wlan/inf[id=$]/multi/index[id=$]/state", where "$"
// stands for a row number.
bool MatchesModelPath(std::string_view pattern, std::string_view path) {
  size_t i = 0, j = 0;
  while (i < pattern.size() && j < path.size()) {
    if (pattern[i] == '$') {
      const size_t start = j;
      while (j < path.size() && std::isdigit(static_cast<unsigned char>(path[j]))) ++j;
      if (j == start) return false;
      ++i;
    } else if (pattern[i++] != path[j++]) {
      return false;
    }
  }
  return i == pattern.size() && j == path.size();
}

// Takes the range of the first model object stored in XML whose path pattern matches and whose
// minimum does not exceed its maximum. With no such object there is no range, and any value
// outside the table's texts is refused.
std::optional<std::pair<long long, long long>> DeviceCodes(std::string_view expression) {
  const std::string path = ModelPath(expression);
  for (const device::ObjectDef& o : device::objects())
    if (o.store == device::Store::Xml && o.minValue <= o.maxValue && MatchesModelPath(o.where, path))
      return std::pair<long long, long long>(o.minValue, o.maxValue);
  return std::nullopt;
}

// A row with an RRL tag gets a choice rule from its table; any other row gets a rule chosen by its
// key's ending.
Rule RuleOfRow(std::string_view key, std::string_view expression) {
  if (auto rrl = FindTag(expression, "RRL")) {
    Rule rule;
    rule.kind = Kind::kChoice;
    rule.texts = TemplateTexts(*rrl, rule.codes);
    rule.deviceCodes = DeviceCodes(expression);
    // The device checks turn these into what the device can take.
    if (EndsWith(key, "_auth_type") || EndsWith(key, "_Security")) rule.texts.push_back("Open System / Shared Key");
    if (EndsWith(key, "_KeySize")) rule.texts.push_back("152 Bits");
    return rule;
  }
  return RuleOfItem(key);
}

struct Vocabulary {
  std::map<std::string, Entry> byLowerKey;
  // emplace keeps the first entry for a lowercased key, so a later entry with the same key in any
  // case does not replace it. That is why the exact-case keys are added first.
  void Add(Entry e) { byLowerKey.emplace(Lower(e.key), std::move(e)); }
  void AddRow(const std::string& expression, KeyUse use) {
    auto ffn = FindTag(expression, "FFN");
    if (!ffn) return;
    const std::string key(*ffn);
    Add(Entry{key, use, false, RuleOfRow(key, expression)});
  }
};

// Built once, on the first call, and never freed; every later call shares it.
const Vocabulary& Words() {
  static const Vocabulary* words = [] {
    auto* v = new Vocabulary;
    // The special keys first: the application compares them exactly.
    v->Add(Entry{"SYS_Telnet_option", KeyUse::kWritten, true, Choice({"Enable", "Disable"})});
    v->Add(Entry{"SYS_IsSSH", KeyUse::kWritten, true, Choice({"Enable", "Disable"})});
    for (Band band : {Band::k5GHz, Band::k24GHz}) {
      v->Add(Entry{ForBand("AWS_80211a_Channel", band), KeyUse::kWritten, true,
                   Plain(band == Band::k5GHz ? Kind::kChannel5 : Kind::kChannel24)});
      v->Add(Entry{ForBand("SCR_80211a_active_key_index", band), KeyUse::kWritten, true,
                   Choice({"First", "Second", "Third", "Fourth"})});
      for (int i = 1; i <= 4; ++i)
        v->Add(Entry{FormatNumbers(ForBand("SCR_80211a_key%d", band), {i}), KeyUse::kWritten, true,
                     Plain(Kind::kWepKey)});
      v->Add(Entry{ForBand("SCR_80211a_keytype", band), KeyUse::kWritten, true, Choice({"ASCII", "HEX"})});
      v->Add(Entry{ForBand("SCR_80211a_keysize", band), KeyUse::kWritten, true,
                   Choice({"64 Bits", "128 Bits", "152 Bits"})});
      // The filter's entry count is a known key but marked ignored: a line holding it is counted,
      // not checked.
      v->Add(Entry{ForBand("Flt_80211a_filter_mac_Items", band), KeyUse::kIgnored, true, {}});
    }
    for (const std::string& row : keys::ExportTable()) v->AddRow(row, KeyUse::kWritten);
    // Each band gets SSIDs 1 to 7. Each SSID takes the rows after the multi status row up to and
    // including the AutoRekey row, plus the WEP rows numbered with the SSID and 1.
    for (Band band : {Band::k5GHz, Band::k24GHz}) {
      for (int n = 1; n <= 7; ++n) {
        // The application takes additional SSIDs 1 to 3 only.
        const KeyUse use = n <= 3 ? KeyUse::kWritten : KeyUse::kIgnored;
        const auto& rows = keys::MultiSsid(band);
        for (size_t r = keys::kMultiStatusRow + 1; r <= keys::kAutoRekeyRow; ++r)
          v->AddRow(FormatNumbers(rows[r], {n}), use);
        for (const std::string& row : keys::MultiSsidWep(band)) v->AddRow(FormatNumbers(row, {n, 1}), use);
      }
    }
    return v;
  }();
  return *words;
}

// "MUL_80211g_SSID9_Ssid": an item of the vocabulary for an SSID number the
// device does not have.  The item's entry (for SSID 1) when it is one.
const Entry* OtherSsidNumber(std::string_view key) {
  const std::string lower = Lower(key);
  for (const char* prefix : {"mul_80211a_ssid", "mul_80211g_ssid"}) {
    const std::string_view p(prefix);
    if (lower.compare(0, p.size(), p) != 0) continue;
    size_t at = p.size();
    size_t digits = at;
    while (digits < lower.size() && std::isdigit(static_cast<unsigned char>(lower[digits]))) ++digits;
    // Needs at least one digit followed by "_", so "mul_80211g_ssid9_ssid" is looked up as
    // "mul_80211g_ssid1_ssid". A key that starts with a prefix but breaks this pattern returns
    // null at once, without trying the other prefix.
    if (digits == at || digits >= lower.size() || lower[digits] != '_') return nullptr;
    const std::string asFirst = std::string(p) + "1" + lower.substr(digits);
    auto it = Words().byLowerKey.find(asFirst);
    return it == Words().byLowerKey.end() ? nullptr : &it->second;
  }
  return nullptr;
}

// A null entry means an unknown key. A set keyProblem means the key is recognised but its number
// is out of range, so every value it holds is refused.
struct Found {
  const Entry* entry = nullptr;
  std::optional<std::string> keyProblem;
};

// A hit in the lowercased map comes first; filter entries and other SSID numbers are only tried
// for keys the map does not hold.
Found Lookup(std::string_view key) {
  const auto& words = Words().byLowerKey;
  if (auto it = words.find(Lower(key)); it != words.end()) {
    if (!it->second.exactCase || it->second.key == key) return {&it->second, std::nullopt};
    return {};
  }
  // Filter entries: the band's prefix and the entry number.
  static const Entry kFilterEntries[] = {
      Entry{"Flt_80211a_filter_mac_add", KeyUse::kWritten, true, Plain(Kind::kMac)},
      Entry{"Flt_80211g_filter_mac_add", KeyUse::kWritten, true, Plain(Kind::kMac)}};
  for (const Entry& e : kFilterEntries) {
    // The filter prefix is compared case-sensitively, unlike the map lookup.
    if (key.substr(0, e.key.size()) != e.key) continue;
    const std::string_view number = key.substr(e.key.size());
    if (!IsInteger(number)) return {};
    // Four or more digits become -1, so stoll never sees a long run. For example, "001" reads as 1
    // and passes, while "0" and "0001" get the problem, as does any number above the limit.
    const long long entry = number.size() <= 3 ? std::stoll(std::string(number)) : -1;
    if (entry >= 1 && entry <= keys::kMaxFilterEntries) return {&e, std::nullopt};
    return {&e, "the entry number must be 1 to " + std::to_string(keys::kMaxFilterEntries)};
  }
  if (const Entry* e = OtherSsidNumber(key)) return {e, "the SSID number must be 1 to 7"};
  return {};
}

// 1 to 126 or 128 to 223 first, 0 to 254 last.
bool IsHostAddress(uint32_t a) {
  const uint32_t first = a >> 24, last = a & 0xFF;
  return ((first >= 1 && first <= 126) || (first >= 128 && first <= 223)) && last <= 254;
}

bool IsSubnetMask(uint32_t m) {
  if (m == 0 || (m >> 24) == 0) return false;
  const uint32_t inverted = ~m;
  if ((inverted & (inverted + 1)) != 0) return false;  // ones, then only zeros
  int ones = 0;
  for (uint32_t x = m; x; x <<= 1) ++ones;
  return ones >= 2 && ones <= 31;
}

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Accepts twelve digits bare, or 17 characters whose separator, taken from position 2, must appear
// at every third place. The low bit of the first octet marks a group address, so a first octet of
// "01" is refused.
bool IsUnicastMac(std::string_view s) {
  std::string digits;
  if (s.size() == 12) {
    digits = std::string(s);
  } else if (s.size() == 17) {
    const char sep = s[2];
    if (sep != ':' && sep != '-') return false;
    for (size_t i = 0; i < 17; ++i) {
      if (i % 3 == 2) {
        if (s[i] != sep) return false;
      } else {
        digits.push_back(s[i]);
      }
    }
  } else {
    return false;
  }
  if (!std::all_of(digits.begin(), digits.end(), IsHex)) return false;
  const int firstOctet = std::stoi(digits.substr(0, 2), nullptr, 16);
  return (firstOctet & 1) == 0;
}

// Accepts 36 to 64 and 100 to 144 in steps of 4, and 149 to 165 in steps of 4 counted from 149.
bool IsChannel5(long long c) {
  if (c >= 36 && c <= 64) return c % 4 == 0;
  if (c >= 100 && c <= 144) return c % 4 == 0;
  if (c >= 149 && c <= 165) return (c - 149) % 4 == 0;
  return false;
}

std::string Join(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : ", ") + t;
  return out;
}

std::string Between(const char* what, long long lo, long long hi) {
  return what + std::to_string(lo) + " to " + std::to_string(hi);
}

// What every text must be to reach the device as it is: something the
// template's expressions carry, a line of the configuration document, and
// text the document's reader gives back unchanged (it drops blanks at
// either end, joins runs of blanks and skips a leading byte order mark).
std::optional<std::string> TextProblem(std::string_view key, std::string_view value) {
  const bool password = key == "SYS_Password";
  const bool filter = key.find("filter") != std::string_view::npos;
  // The password may hold anything except "]" and "<". Any other key also refuses ">", "[", "|"
  // and '"', and refuses ":" unless the key contains "filter", so filter entries can keep
  // colon-separated MAC addresses.
  const std::string_view cannotCarry = password ? "]<" : "><[]|\"";
  if (value.find_first_of(cannotCarry) != std::string_view::npos || (!password && !filter && value.find(':') != std::string_view::npos))
    return password ? std::string("holds \"]\" or \"<\", which a template cannot carry")
                    : std::string("holds one of > < [ ] | \" or a colon, which a template cannot carry");
  for (char c : value) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return std::string("holds a control character");
  }
  if (!IsValidUtf8(value)) return std::string("is not UTF-8 text");
  // The checks run in a fixed order, and a value gets only the first problem found.
  if (!value.empty() && (value.front() == ' ' || value.back() == ' '))
    return std::string("begins or ends with a blank, which the device would drop");
  if (value.find("  ") != std::string_view::npos) return std::string("holds two blanks in a row, which the device would join");
  const std::string_view head = value.substr(0, 3);
  if (head == "\xEF\xBB\xBF" || head == "\xEF\xBF\xBE" || head == "\xEF\xBF\xBF")
    return std::string("begins with a byte order mark, which the device would drop");
  return std::nullopt;
}

std::optional<std::string> RuleProblem(const Rule& rule, std::string_view value) {
  switch (rule.kind) {
    // A table text passes. Failing that, a number that is not one of the table's codes passes when
    // it lies in the device's range. Example: with codes {0, 1} and a range of 0 to 7, "5" passes,
    // but "1" fails because the template would hold its text.
    case Kind::kChoice: {
      if (std::find(rule.texts.begin(), rule.texts.end(), value) != rule.texts.end()) return std::nullopt;
      if (rule.deviceCodes && IsInteger(value) && value.size() <= 9 &&
          std::find(rule.codes.begin(), rule.codes.end(), value) == rule.codes.end()) {
        const long long code = std::stoll(std::string(value));
        if (code >= rule.deviceCodes->first && code <= rule.deviceCodes->second) return std::nullopt;
      }
      return "not one of: " + Join(rule.texts);
    }
    case Kind::kNumber: {
      // At most nine digits keep stoll in range. Longer or non-digit values become -1, which fails
      // every range used here.
      const bool fits = IsInteger(value) && value.size() <= 9;
      const long long n = fits ? std::stoll(std::string(value)) : -1;
      if (fits && n >= rule.lo && n <= rule.hi) return std::nullopt;
      return Between("not a whole number from ", rule.lo, rule.hi);
    }
    case Kind::kNumberSet: {
      // -1 stands for a value that could not be read, and it is never in the set.
      const bool fits = IsInteger(value) && value.size() <= 9;
      const long long n = fits ? std::stoll(std::string(value)) : -1;
      if (std::find(rule.numbers.begin(), rule.numbers.end(), n) != rule.numbers.end()) return std::nullopt;
      std::string set;
      for (int number : rule.numbers) set += (set.empty() ? "" : ", ") + std::to_string(number);
      return "not one of: " + set;
    }
    case Kind::kText:
      // Lengths are counted in bytes, not characters.
      if (static_cast<long long>(value.size()) < rule.lo) return "shorter than " + std::to_string(rule.lo) + " bytes";
      if (static_cast<long long>(value.size()) > rule.hi) return "longer than " + std::to_string(rule.hi) + " bytes";
      return std::nullopt;
    case Kind::kUserName:
      if (value.empty() || value.size() > 64) return std::string("not 1 to 64 characters");
      for (char c : value)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '@' && c != '_')
          return std::string("holds a character other than letters, digits, \"-\", \".\", \"@\" and \"_\"");
      return std::nullopt;
    case Kind::kSubnetMask:
    case Kind::kGateway:
    case Kind::kRadiusServer: {
      auto address = device::parseIpv4(value);
      if (rule.kind == Kind::kSubnetMask)
        return address && IsSubnetMask(*address) ? std::nullopt : std::optional<std::string>("not a subnet mask");
      if (address && (IsHostAddress(*address) || (rule.kind == Kind::kRadiusServer && *address == 0))) return std::nullopt;
      return std::string(rule.kind == Kind::kGateway ? "not a gateway address" : "not a host address or 0.0.0.0");
    }
    case Kind::kMac:
      return IsUnicastMac(value) ? std::nullopt : std::optional<std::string>("not the MAC address of one device");
    case Kind::kWepKey: {
      const size_t n = value.size();
      if (n == 5 || n == 13 || n == 16) return std::nullopt;
      if ((n == 10 || n == 26 || n == 32) && std::all_of(value.begin(), value.end(), IsHex)) return std::nullopt;
      return std::string("not a WEP key (5, 13 or 16 characters, or 10, 26 or 32 hexadecimal digits)");
    }
    case Kind::kChannel24:
    case Kind::kChannel5: {
      // "Auto" must match exactly, case included; at most three digits are read as a channel
      // number.
      if (value == "Auto") return std::nullopt;
      if (IsInteger(value) && value.size() <= 3) {
        const long long c = std::stoll(std::string(value));
        if (rule.kind == Kind::kChannel24 ? (c >= 1 && c <= 13) : IsChannel5(c)) return std::nullopt;
      }
      return std::string(rule.kind == Kind::kChannel24 ? "not \"Auto\" or a 2.4 GHz channel (1 to 13)"
                                                       : "not \"Auto\" or a 5 GHz channel");
    }
  }
  return std::nullopt;
}

}  // namespace

KeyUse TemplateKeyUse(std::string_view key) {
  const Found found = Lookup(key);
  return found.entry ? found.entry->use : KeyUse::kUnknown;
}

// Unknown keys, and keys not marked written, raise no problem. An out-of-range key number is
// reported before the value is looked at, and only SYS_Password may be empty.
std::optional<std::string> TemplateValueProblem(std::string_view key, std::string_view value) {
  const Found found = Lookup(key);
  if (!found.entry || found.entry->use != KeyUse::kWritten) return std::nullopt;
  if (found.keyProblem) return found.keyProblem;
  if (value.empty() && key != "SYS_Password") return std::string("empty");
  if (auto problem = TextProblem(key, value)) return problem;
  return RuleProblem(found.entry->rule, value);
}

// Splits on "\n" with an optional CR. Blank lines, headers, lines without "=" and lines starting
// with "=" are skipped, and the rest split at the first "=". Each remaining line adds to exactly
// one count: unknown, ignored, refused or settings. At most 20 unknown keys and 20 refusals are
// listed, each key shown through Printable at 40 bytes, while the counts keep going.
TemplateCheck CheckTemplateText(std::string_view text) {
  constexpr size_t kListed = 20;
  TemplateCheck check;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t eq = line.find('=');
    if (line.empty() || line.front() == '[' || eq == std::string_view::npos || eq == 0) continue;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    switch (TemplateKeyUse(key)) {
      case KeyUse::kUnknown:
        ++check.unknownLines;
        if (check.unknown.size() < kListed) check.unknown.push_back(Printable(key, 40));
        continue;
      case KeyUse::kIgnored:
        ++check.ignored;
        continue;
      case KeyUse::kWritten:
        break;
    }
    // An empty value on a written key counts as ignored, not refused; only the password is checked
    // when empty.
    if (value.empty() && key != "SYS_Password") {
      ++check.ignored;
    } else if (auto problem = TemplateValueProblem(key, value)) {
      ++check.refusedLines;
      if (check.refused.size() < kListed) check.refused.push_back(Printable(key, 40) + ": " + *problem);
    } else {
      ++check.settings;
    }
  }
  return check;
}

// Doubles each backslash, writes control bytes and stray bytes as \xHH, and passes whole UTF-8
// characters unless they are C1 controls (C2 80 to C2 9F). The text is cut to maxBytes first, so a
// character split by the cut is escaped byte by byte. A cut text ends with "...(N bytes)", where N
// is the full length.
std::string Printable(std::string_view text, size_t maxBytes) {
  std::string out;
  const std::string_view shown = text.substr(0, maxBytes);
  auto escape = [&out](unsigned char c) {
    static const char* kHex = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  size_t i = 0;
  while (i < shown.size()) {
    const unsigned char c = static_cast<unsigned char>(shown[i]);
    if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      escape(c);
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // A whole UTF-8 character that is not a C1 control, else one byte.
      size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      const std::string_view character = shown.substr(i, length);
      const bool c1 = length == 2 && c == 0xC2 && character.size() == 2 && static_cast<unsigned char>(character[1]) < 0xA0;
      if (length > 1 && character.size() == length && IsValidUtf8(character) && !c1) {
        out += character;
        i += length;
      } else {
        escape(c);
        ++i;
      }
    }
  }
  if (text.size() > maxBytes) out += "...(" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace kav::tmpl
