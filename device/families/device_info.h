// Device information family (apSysDeviceInforOpen): identity, state and the
// wired IP settings.
#pragma once

#include <cstdint>

namespace kav::device::deviceinfo {

inline constexpr uint32_t kIdentity = 1;  // full layout: identity and state
inline constexpr uint32_t kLan = 2;       // LAN settings (the LAN page's mask)
inline constexpr uint32_t kRadios = 4;    // full layout: per-band texts

}  // namespace kav::device::deviceinfo
