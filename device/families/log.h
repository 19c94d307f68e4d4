// Log family (apSysLogSettingsOpen): the log settings and the commands
// that make the device send or clear its log.
#pragma once

#include <cstdint>

namespace kav::device::log {

inline constexpr uint32_t kServer = 1;    // log server and the kinds of events sent to it
inline constexpr uint32_t kMail = 2;      // e-mail notification and its schedule
inline constexpr uint32_t kSend = 4;      // send the log file by TFTP
inline constexpr uint32_t kClear = 8;     // clear the log

}  // namespace kav::device::log
