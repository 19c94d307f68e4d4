// Time family (apSysTimeConfigOpen): the device's clock, time zone,
// daylight saving and NTP client.
#pragma once

#include <cstdint>

namespace kav::device::timeconfig {

inline constexpr uint32_t kTime = 1;  // everything the time page reads and writes

}  // namespace kav::device::timeconfig
