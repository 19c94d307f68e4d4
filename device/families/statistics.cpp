// Statistics family: the traffic digest.
#include "device/families/families.h"
#include "device/families/statistics.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

const ObjectDef kRows[] = {
// ---- traffic digest ----
    {.name = "trafficAssociatedClients", .uses = {{ST, statistics::kTrafficDigest}}, .oid = "2.1.4.1.1",
     .store = Derived, .where = "client_count", .description = "Number of associated clients."},
    {.name = "trafficTxPackets", .uses = {{ST, statistics::kTrafficDigest}}, .oid = "2.1.4.1.2", .syntax = Counter32,
     .where = "wlan_tx_packets", .description = "Packets sent on the wireless side."},
    {.name = "trafficRxPackets", .uses = {{ST, statistics::kTrafficDigest}}, .oid = "2.1.4.1.3", .syntax = Counter32,
     .where = "wlan_rx_packets", .description = "Packets received on the wireless side."},
};

}  // namespace

std::span<const ObjectDef> statisticsObjects() { return kRows; }

}  // namespace kav::device
