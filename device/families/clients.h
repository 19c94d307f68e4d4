// Client table family: walked by the client information library.
#pragma once

#include <cstdint>

namespace kav::device::clients {

inline constexpr uint32_t kClientTable = 1;

}  // namespace kav::device::clients
