// ARP family (apAdvARPOpen): ARP spoofing prevention and its trusted
// gateways.
#pragma once

#include <cstdint>

namespace kav::device::arp {

inline constexpr uint32_t kArp = 1;  // the state and the gateway list

}  // namespace kav::device::arp
