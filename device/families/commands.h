// System command family (apSysCommandObjOpen): commands, firmware version,
// progress of file transfers.
#pragma once

#include <cstdint>

namespace kav::device::command {

inline constexpr uint32_t kCommand = 1;
// The firmware version as a page reads it (the Firmware and SSL page's style 16).
inline constexpr uint32_t kVersion = 16;
inline constexpr uint32_t kFirmware = 1u << 24;  // apSysGetFWversion, apPlugGetFWVervion
inline constexpr uint32_t kTransfer = 1u << 25;  // progress of a file transfer

}  // namespace kav::device::command
