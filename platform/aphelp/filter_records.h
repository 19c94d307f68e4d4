// Records of the filter family: the WLAN partition codes of a radio.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kav::aphelp {

inline constexpr size_t kPartitionSsids = 8;

// The eight partition codes of SSIDs 0 to 7 from the device's text (codes
// separated by commas).  A missing or unreadable entry, or one outside 0
// (enabled) to 2 (guest mode), reads as 0; entries past the eighth are
// ignored.
std::array<int32_t, kPartitionSsids> partitionCodes(std::string_view text);

}  // namespace kav::aphelp
