// Filter family (apAdvFilterOpen): WLAN partition of a band.
#pragma once

#include <cstdint>

namespace kav::device::filter {

inline constexpr uint32_t kPartition = 2;  // partition options and codes, SSID state, mode

}  // namespace kav::device::filter
