// Filter family: the WLAN partition of each radio (a row of dot11RadioTable).
#include "device/families/families.h"
#include "device/families/filter.h"
#include "device/families/multissid.h"
#include "device/families/rows.h"
#include "device/families/wireless.h"

namespace kav::device {
namespace {

using namespace rows;

const ObjectDef kRows[] = {
    {.name = "dot11LinkIntegrity", .uses = {{FI, filter::kPartition}}, .oid = "2.1.3.3.1.1.1.35",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/partition/link_integrity", .minValue = 0, .maxValue = 1,
     .description = "1: the radio drops its clients when the Ethernet link is down."},
    {.name = "dot11EthToWlanAccess", .uses = {{FI, filter::kPartition}}, .oid = "2.1.3.3.1.1.1.36",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/partition/eth_to_wlan", .minValue = 0, .maxValue = 1,
     .description = "1: multicast and broadcast packets pass from Ethernet to the wireless side."},
    {.name = "dot11PartitionCodes", .uses = {{FI, filter::kPartition}}, .oid = "2.1.3.3.1.1.1.37",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/partition/codes", .maxLength = 15,
     .description = "Partition of SSIDs 0 (primary) to 7 as eight codes separated by commas: 0 enabled, "
                    "1 disabled, 2 guest mode."},
    {.name = "dot11MultiSsidState", .uses = {{FI, filter::kPartition}, {WL, wireless::kBasicPage | multissid::kSsidSettings}}, .oid = "2.1.3.3.1.1.1.38",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/multi/state",
     .minValue = 0, .maxValue = 1, .description = "1: the radio serves its additional SSIDs."},
};

}  // namespace

std::span<const ObjectDef> filterObjects() { return kRows; }

}  // namespace kav::device
