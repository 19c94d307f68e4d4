// Records of the DHCP server family: the dynamic pool, the static pool's
// entries and the two lease tables of the lease monitor.
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

void fillDhcpDynamic(const LocalCopy& values, AP_DHCP_DYNAMIC* record);
void takeDhcpDynamic(LocalCopy& values, const AP_DHCP_DYNAMIC* record);

// Rows of the static pool holding an entry (the device's empty row for a
// new entry left out), in list order.
std::vector<uint32_t> dhcpStaticRows(const LocalCopy& values);
// The entries, index = list row (0 first).
std::vector<AP_DHCP_STATIC> dhcpStatics(const LocalCopy& values);
// Writes entry into table row `row` of the static pool.
void takeDhcpStatic(LocalCopy& values, const AP_DHCP_STATIC* entry, uint32_t row);

std::vector<AP_DHCP_LEASE> dhcpLeases(const LocalCopy& values);
std::vector<AP_DHCP_STATIC_LEASE> dhcpStaticLeases(const LocalCopy& values);

}  // namespace kav::aphelp
