// VLAN family (apAdvVlanOpen) and its port view (apSysMonitorOpen kind 7).
#pragma once

#include <cstdint>

namespace kav::device::vlan {

inline constexpr uint32_t kParameters = 1;  // status, mode, relation texts
inline constexpr uint32_t kList = 2;        // the VLAN table and its delete trigger
inline constexpr uint32_t kPvid = 16;       // PVIDs of both bands and auto assign

// Monitor family group of the port view (monitor kind 7).
inline constexpr uint32_t kPorts = 32;

// VLANs the device keeps at most (the empty row for a new one comes on top).
inline constexpr uint32_t kMaxVlans = 18;

}  // namespace kav::device::vlan
