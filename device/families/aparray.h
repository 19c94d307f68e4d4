// AP array family (apAdvAPArrayOpen): the array the device belongs to (on
// or off, role, name, password, whether it may scan), the groups of
// settings the members synchronise, and the operation modes of both bands
// (rows of the wireless family read through this family's group).  The
// array scan is monitor kind 6.
#pragma once

#include <cstdint>

namespace kav::device::aparray {

inline constexpr uint32_t kModes = 1;     // operation modes of both bands
inline constexpr uint32_t kSettings = 2;  // enable, role, name, password, scan permission
inline constexpr uint32_t kSync = 4;      // the synchronised parameters

// Monitor family group of the array scan (monitor kind 6).
inline constexpr uint32_t kArrayScan = 1u << 26;

// Synchronised parameters: one '0' or '1' per parameter, in this many
// positions.
inline constexpr int kSyncParameters = 33;

// Role codes and the texts the device keeps for them.
inline constexpr int kRoleMaster = 1;
inline constexpr int kRoleBackupMaster = 2;
inline constexpr int kRoleSlave = 3;

inline const char* roleText(int code) {
  switch (code) {
    case kRoleMaster: return "Master";
    case kRoleBackupMaster: return "Backup Master";
    case kRoleSlave: return "Slave";
    default: return "None";
  }
}

}  // namespace kav::device::aparray
