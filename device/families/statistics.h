// Statistics family (apStatisticOpen).
#pragma once

#include <cstdint>

namespace kav::device::statistics {

inline constexpr uint32_t kTrafficDigest = 1u << 24;  // apPlugGetTriffic

}  // namespace kav::device::statistics
