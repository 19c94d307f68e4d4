// AP array family (apAdvAPArrayOpen).  Its objects so far are rows of other
// families (the radios' operation mode) that it reads through its own group.
#pragma once

#include <cstdint>

namespace kav::device::aparray {

inline constexpr uint32_t kModes = 1;  // operation modes of both bands

}  // namespace kav::device::aparray
