/*
 * Converts between MAC address values and the ACL file's text. parseAclFile reads one address per
 * line through parseMac and refuses the whole file at the first bad line, group address or 257th
 * address. aclFileText writes each value back through macColonText as an LF-ended line.
 */
#include "sim/aclfile.h"

#include "sim/scenario.h"

namespace kav::sim {

std::string macColonText(uint64_t mac) {
  const std::string digits = macText(mac);
  std::string out;
  for (size_t i = 0; i < digits.size(); i += 2) {
    if (i) out += ':';
    out += digits.substr(i, 2);
  }
  return out;
}

bool isUnicastMac(std::string_view text) {
  const auto mac = parseMac(text);
  // Bit 40 is the low bit of the first octet of the 48-bit value, the group bit: 01:00:5e:00:00:01
  // shifts down to 0x01 and is refused.
  return mac && !((*mac >> 40) & 1);
}

std::optional<std::vector<uint64_t>> parseAclFile(std::string_view text, std::string* why) {
  std::vector<uint64_t> macs;
  size_t lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a newline takes the rest of the text. A final newline empties the text,
    // so no empty line is counted after it.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    auto mac = parseMac(line);
    if (!mac) {
      if (why) *why = "ACL file line " + std::to_string(lineNo) + ": not a MAC address";
      return std::nullopt;
    }
    if ((*mac >> 40) & 1) {
      if (why) *why = "ACL file line " + std::to_string(lineNo) + ": a group address";
      return std::nullopt;
    }
    // Checked before the push, so 256 addresses pass and only a 257th refuses the file.
    if (macs.size() == kMaxAclEntries) {
      if (why) *why = "ACL file holds more than " + std::to_string(kMaxAclEntries) + " addresses";
      return std::nullopt;
    }
    macs.push_back(*mac);
  }
  return macs;
}

std::string aclFileText(const std::vector<uint64_t>& macs) {
  std::string out;
  for (uint64_t m : macs) out += macColonText(m) + '\n';
  return out;
}

}  // namespace kav::sim
