// Multi-SSID family: the additional SSIDs 1 to 7 of each radio (their state,
// name, visibility, WMM, priority and security), the radio's priority
// switch and the primary SSID's WMM and priority.  Read and written through
// the wireless handle (apWirelessOpen).
//
// The additional SSIDs of radio 1 are the rows of dot11Mss1Table, those of
// radio 2 the rows of dot11Mss2Table; the row is the SSID index (1 to 7).
// An additional SSID that uses WEP uses one of its radio's four keys
// (dot11WepKey1..4 of the security family): changing a key changes it for
// every SSID that uses it.
#pragma once

#include <cstdint>

namespace kav::device::multissid {

// State and security of the additional SSIDs: the basic wireless page
// reads it as well (its key warning and the WDS with AP rule).
inline constexpr uint32_t kSsidSecurity = 1u << 7;
// Name, visibility, WMM and priority of the additional SSIDs, the radio's
// priority switch, the primary SSID's WMM and priority, and the radio's
// multiple-SSID state: the multi-SSID page.
inline constexpr uint32_t kSsidSettings = 1u << 12;

// Additional SSIDs a radio keeps (indexes 1 to 7).
inline constexpr uint32_t kAdditionalSsids = 7;

}  // namespace kav::device::multissid
