// Records of the intrusion and AP array families: the detected access
// points with their class, and the two tables of the array scan (monitor
// kind 6).
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

// The detected access points of the last read, in row order; index is the row.
std::vector<AP_INTRUSION_AP> intrusionAps(const LocalCopy& values);
std::vector<AP_ARRAY_INFO> apArrays(const LocalCopy& values);
std::vector<AP_ARRAY_MEMBER> apArrayMembers(const LocalCopy& values);

}  // namespace kav::aphelp
