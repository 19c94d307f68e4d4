// Wireless family (apWirelessOpen): per-radio settings, the channel and rate
// lists, the primary SSID's security, the regulatory application.
#pragma once

#include <cstdint>

namespace kav::device::wireless {

inline constexpr uint32_t kRadio = 1;        // band, mode, channel, lists, SSID count
inline constexpr uint32_t kSecurity = 1u << 11;  // the primary SSID's security (every wireless page reads it)
inline constexpr uint32_t kRegulatory = 4;   // country code and application
// The digest the host query apPlugGetBasicConfig fetches; above the page
// bits so that a page's read never carries it.
inline constexpr uint32_t kBasicDigest = 1u << 24;

}  // namespace kav::device::wireless
