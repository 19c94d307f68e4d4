// Records of the filter family: the WLAN partition codes of a radio, the
// states of its SSIDs and the access control list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"

namespace kav::aphelp {

inline constexpr size_t kPartitionSsids = 8;

// The eight partition codes of SSIDs 0 to 7 from the device's text (codes
// separated by commas).  A missing or unreadable entry, or one outside 0
// (enabled) to 2 (guest mode), reads as 0; entries past the eighth are
// ignored.
std::array<int32_t, kPartitionSsids> partitionCodes(std::string_view text);
// The device's text of eight codes: "0,1,2,0,0,0,0,0".
std::string partitionText(const std::array<int32_t, kPartitionSsids>& codes);
// The eight SSID states from the device's text, each 0 or 1 (missing: 0).
std::array<int32_t, kPartitionSsids> ssidStates(std::string_view text);

// The twelve upper-case hexadecimal digits of a MAC address written bare or
// with ":" or "-" between its pairs; empty for any other text.
std::string compactMac(std::string_view text);

// Rows of the access control list that hold an address, in row order.
std::vector<uint32_t> aclRows(const LocalCopy& values);
// The list as records; every entry carries band 1 (the device keeps one
// list, the first radio's).
std::vector<AP_ACL_ENTRY> aclEntries(const LocalCopy& values);

}  // namespace kav::aphelp
