// Filter family (apAdvFilterOpen): the wireless access control list of the
// first radio, the band the filter settings apply to, and the WLAN partition
// of a band.
#pragma once

#include <cstdint>

namespace kav::device::filter {

inline constexpr uint32_t kBand = 1;        // the band the filter settings apply to
inline constexpr uint32_t kPartition = 2;   // partition options and codes, SSID state, mode
inline constexpr uint32_t kAclMode = 4;     // access control mode of each radio
inline constexpr uint32_t kSsidStates = 8;  // which of the eight SSIDs of a radio are on
inline constexpr uint32_t kAcl = 16;        // the access control list and its delete trigger

// Addresses the access control list holds at most.
inline constexpr uint32_t kMaxAclEntries = 256;

}  // namespace kav::device::filter
