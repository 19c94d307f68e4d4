// DHCP server family (apAdvDHCPOpen) and its lease monitor (apSysMonitorOpen
// kind 5).
#pragma once

#include <cstdint>

namespace kav::device::dhcp {

inline constexpr uint32_t kControl = 1;       // enable, domain owner, state
inline constexpr uint32_t kDynamic = 2;       // the dynamic pool
inline constexpr uint32_t kStatic = 4;        // the static pool
inline constexpr uint32_t kStaticDelete = 8;  // the delete trigger of the static pool

// Monitor family group of the lease tables (monitor kind 5).
inline constexpr uint32_t kLeases = 16;

// Rows the static pool holds at most (the empty row for a new one comes on top).
inline constexpr uint32_t kMaxStaticEntries = 512;

}  // namespace kav::device::dhcp
