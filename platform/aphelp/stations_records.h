// Records of the station table (monitor kind 0).
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

// Every station of the last read, in row order.
std::vector<AP_STATION_ENTRY> stations(const LocalCopy& values);

}  // namespace kav::aphelp
