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

// ---- basic wireless page ----
// Peers, MAC clone, multiple-SSID state and the states of the features an
// operation mode switches off, selected with the radio group.
inline constexpr uint32_t kBasicPage = 1u << 15;
// Monitor handles (apSysMonitorOpen) of the basic wireless page: groups of
// the monitor feature, one per kind.
inline constexpr uint32_t kClientSurvey = 1u << 20;  // kind 3
inline constexpr uint32_t kWdsSurvey = 1u << 21;     // kind 4
inline constexpr uint32_t kMacScan = 1u << 22;       // kind 8

}  // namespace kav::device::wireless
