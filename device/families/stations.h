// Station table of the monitor handle (apSysMonitorOpen kind 0): the
// stations associated with the device, as the client information page and
// the filter page list them.
#pragma once

#include <cstdint>

namespace kav::device::stations {

// A group bit of the monitor feature of its own, clear of the other kinds'.
inline constexpr uint32_t kStations = 1u << 23;

}  // namespace kav::device::stations
