// WDS peer table of the monitor handle (apSysMonitorOpen kind 1): the WDS
// links the device sees, and the channel and frequency each radio uses.
#pragma once

#include <cstdint>

namespace kav::device::wds {

// A group bit of the monitor feature of its own, clear of the other kinds'.
inline constexpr uint32_t kPeers = 1u << 19;

}  // namespace kav::device::wds
