// Statistics family (apStatisticOpen).
#pragma once

#include <cstdint>

namespace kav::device::statistics {

// Value groups of the statistics page (apStyleModify masks).
inline constexpr uint32_t kEthernet = 1;       // Ethernet counters
inline constexpr uint32_t kEthernetClear = 2;  // the Ethernet clear command
inline constexpr uint32_t kWlan = 4;           // wireless counters of each radio
inline constexpr uint32_t kWlanClear = 8;      // the wireless clear command
inline constexpr uint32_t kTrafficDigest = 1u << 24;  // apPlugGetTriffic

}  // namespace kav::device::statistics
