// Texts of the admin, time and ARP families that the library takes apart
// and puts together: the administrator's address ranges, the console
// time-outs and the ARP gateway list.  Pure functions over device texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kav::aphelp {

inline constexpr size_t kMaxAdminRanges = 4;

// Address ranges from the device's text: blank-separated words taken in
// pairs (first, last); a pair whose first word is "0.0.0.0" is no range, a
// lone last word is dropped; at most kMaxAdminRanges.
std::vector<std::pair<std::string, std::string>> adminRanges(std::string_view text);
std::string adminRangesText(const std::vector<std::pair<std::string, std::string>>& ranges);

// Console time-out: list index 0-5 <-> seconds (60, 180, 300, 600, 900, 0
// for never).  Seconds the list lacks read as the index of five minutes.
int32_t consoleTimeoutIndex(int64_t seconds);
int64_t consoleTimeoutSeconds(int index);

struct ArpGateway {
  std::string ip;
  std::string mac;
};
// Gateways from the device's text: entries separated by commas, each an
// address and a MAC joined by blanks; empty entries are skipped, any number
// of entries is kept.
std::vector<ArpGateway> arpGateways(std::string_view text);
std::string arpGatewaysText(const std::vector<ArpGateway>& gateways);

}  // namespace kav::aphelp
