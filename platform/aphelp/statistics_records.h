// Records of the statistics family: the Ethernet and wireless counters of
// the statistics page.
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

void fillEthStatistics(const LocalCopy& values, AP_ETH_STATISTICS* record);
void fillWlanStatistics(const LocalCopy& values, AP_WLAN_STATISTICS* record);

}  // namespace kav::aphelp
