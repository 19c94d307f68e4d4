// Performance family (apWirelessOpen): the radio parameters of a band -
// radio on or off, 802.11 mode, data and multicast rates, beacon and DTIM
// intervals, transmit power, WMM, ACK time-out, short guard interval, IGMP
// snooping and the client limit.  Rows are columns of dot11RadioTable.
#pragma once

#include <cstdint>

namespace kav::device::performance {

// The performance record's values; the basic wireless page reads them too
// (its mask holds this group) for the band's 802.11 mode.
inline constexpr uint32_t kPerformance = 1u << 5;

// 802.11 mode codes the device keeps per radio: 2.4 GHz 6 (mixed n/g/b),
// 3 (mixed g/b), 2 (n only); 5 GHz 9 (mixed n/a), 7 (a only), 8 (n only).
inline constexpr int kModes24[] = {6, 3, 2};
inline constexpr int kModes5[] = {9, 7, 8};

// Fixed data rates of a band in the order of the device's rate codes
// (code = index); code 31 is automatic selection.
inline constexpr const char* kRates24[] = {"1", "2", "5.5", "11", "6", "9", "12", "18", "24", "36", "48", "54"};
inline constexpr const char* kRates5[] = {"6", "9", "12", "18", "24", "36", "48", "54"};
inline constexpr int kRateAuto = 31;

}  // namespace kav::device::performance
