// Administration family (apSysAdministratorOpen): who may manage the device
// and how, its name, login, console, trap and ping settings.
#pragma once

#include <cstdint>

namespace kav::device::admin {

inline constexpr uint32_t kAdmin = 1;  // everything the admin page reads and writes

}  // namespace kav::device::admin
