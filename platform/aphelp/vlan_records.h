// Records of the VLAN family: VLAN entries, the PVIDs of a band (texts of
// comma-separated numbers on the device), and the port view's rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

// Rows of the VLAN table holding a VLAN (the device's empty row left out).
std::vector<uint32_t> vlanRows(const LocalCopy& values);
// The VLANs, row = list row (0 first).
std::vector<AP_VLAN_ENTRY> vlanEntries(const LocalCopy& values);
void takeVlanEntry(LocalCopy& values, const AP_VLAN_ENTRY& entry, uint32_t row);

// The numbers of a text such as "1,20,1": up to `count` of them; a missing
// or unreadable one reads as 1.
std::vector<int32_t> pvidList(std::string_view text, size_t count);
std::string pvidText(const int32_t* values, size_t count);

std::vector<AP_VLAN_PORT> vlanPorts(const LocalCopy& values);

}  // namespace kav::aphelp
