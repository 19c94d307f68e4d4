// Security family: the security of each radio's primary SSID (read and
// written through the wireless handle's security group), and the summary
// code the device reports of an SSID's security.
#pragma once

#include <cstdint>

namespace kav::device::security {

// The summary code of an SSID's security from its authentication number
// and cipher as the device keeps them:
//   authentication: 0 open, 1 shared key, 2 WPA-Enterprise, 3 WPA-Personal,
//                   4 WPA2-Enterprise, 5 WPA2-Personal, 6 WPA-Auto-Enterprise,
//                   7 WPA-Auto-Personal, 8 open or shared key, 9 802.1x
//   cipher:         0 none, 1 WEP, 2 TKIP, 3 AES, 4 TKIP or AES
// The code: 0 none (an unknown authentication), 1 open system, 2 shared key,
// 3 open system and shared key, 4 WPA-Personal, 5 WPA-Enterprise,
// 6 WPA2-Personal, 7 WPA2-Enterprise, 8 WPA2-Auto-Personal,
// 9 WPA2-Auto-Enterprise, 10 802.1x, 11 WEP (open system with WEP).
int32_t summaryOf(int64_t authentication, int64_t cipher);

}  // namespace kav::device::security
