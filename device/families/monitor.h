// Monitor family (apSysMonitorOpen): kind 2, detected access points.
#pragma once

#include <cstdint>

namespace kav::device::monitor {

inline constexpr uint32_t kNeighbours = 1;

}  // namespace kav::device::monitor
