// Multi-SSID: the additional SSIDs 1 to 7 of each radio the device has.
#include "sim/families/family.h"

#include "device/families/multissid.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

const TableShape kTables[] = {
    // Additional SSIDs 1 to 7 of each radio the device has
    {"dot11Mss1Table", [](const DeviceState&) { return kav::device::multissid::kAdditionalSsids; }},
    {"dot11Mss2Table",
     [](const DeviceState& d) { return d.settings().bandCount == 2 ? kav::device::multissid::kAdditionalSsids : 0u; }},
};

}  // namespace

extern const SimFamily kMultiSsidFamily = {.name = "multi-SSID",
                                           .tables = kTables};

}  // namespace kav::sim
