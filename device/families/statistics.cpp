// Statistics family: the traffic digest.
#include "device/families/families.h"
#include "device/families/statistics.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

// The rows fall into groups by the bit they pair with ST: statistics::kTrafficDigest (1u << 24),
// kEthernet (1), kWlan (4), and the clear commands kEthernetClear (2) and kWlanClear (8). The bits
// do not overlap, so one mask can ask for any mix of them. Only trafficAssociatedClients is stored
// as Derived. The Ethernet counters are scalars at 2.1.4.2.1 to .15. Their length buckets are
// keyed by their upper bound (len127 counts 65 to 127 bytes), and the last one, len_max, has no
// bound. The two clear rows declare range 0 to 1 and have groups of their own, apart from the
// counters they reset.
const ObjectDef kRows[] = {
// ---- traffic digest ----
    {.name = "trafficAssociatedClients", .uses = {{ST, statistics::kTrafficDigest}}, .oid = "2.1.4.1.1",
     .store = Derived, .where = "client_count", .description = "Number of associated clients."},
    {.name = "trafficTxPackets", .uses = {{ST, statistics::kTrafficDigest}}, .oid = "2.1.4.1.2", .syntax = Counter32,
     .where = "wlan_tx_packets", .description = "Packets sent on the wireless side."},
    {.name = "trafficRxPackets", .uses = {{ST, statistics::kTrafficDigest}}, .oid = "2.1.4.1.3", .syntax = Counter32,
     .where = "wlan_rx_packets", .description = "Packets received on the wireless side."},
// ---- statistics page: Ethernet counters ----
    {.name = "ethTxPackets", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.1", .syntax = Counter32,
     .where = "stats.eth.tx_packets", .description = "Packets sent on the Ethernet port."},
    {.name = "ethTxBytes", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.2", .syntax = Counter32,
     .where = "stats.eth.tx_bytes", .description = "Bytes sent on the Ethernet port."},
    {.name = "ethTxDropped", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.3", .syntax = Counter32,
     .where = "stats.eth.tx_dropped", .description = "Packets dropped before sending on the Ethernet port."},
    {.name = "ethRxPackets", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.4", .syntax = Counter32,
     .where = "stats.eth.rx_packets", .description = "Packets received on the Ethernet port."},
    {.name = "ethRxBytes", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.5", .syntax = Counter32,
     .where = "stats.eth.rx_bytes", .description = "Bytes received on the Ethernet port."},
    {.name = "ethRxDropped", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.6", .syntax = Counter32,
     .where = "stats.eth.rx_dropped", .description = "Received packets dropped on the Ethernet port."},
    {.name = "ethRxMulticast", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.7", .syntax = Counter32,
     .where = "stats.eth.rx_multicast", .description = "Multicast packets received on the Ethernet port."},
    {.name = "ethRxBroadcast", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.8", .syntax = Counter32,
     .where = "stats.eth.rx_broadcast", .description = "Broadcast packets received on the Ethernet port."},
    {.name = "ethLen64", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.9", .syntax = Counter32,
     .where = "stats.eth.len64", .description = "Packets of 64 bytes."},
    {.name = "ethLen65To127", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.10", .syntax = Counter32,
     .where = "stats.eth.len127", .description = "Packets of 65 to 127 bytes."},
    {.name = "ethLen128To255", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.11", .syntax = Counter32,
     .where = "stats.eth.len255", .description = "Packets of 128 to 255 bytes."},
    {.name = "ethLen256To511", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.12", .syntax = Counter32,
     .where = "stats.eth.len511", .description = "Packets of 256 to 511 bytes."},
    {.name = "ethLen512To1023", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.13", .syntax = Counter32,
     .where = "stats.eth.len1023", .description = "Packets of 512 to 1023 bytes."},
    {.name = "ethLen1024To1518", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.14", .syntax = Counter32,
     .where = "stats.eth.len1518", .description = "Packets of 1024 to 1518 bytes."},
    {.name = "ethLen1519ToMax", .uses = {{ST, statistics::kEthernet}}, .oid = "2.1.4.2.15", .syntax = Counter32,
     .where = "stats.eth.len_max", .description = "Packets of 1519 bytes and more."},
// ---- statistics page: wireless counters, one row per radio ----
    {.name = "wlanStatsTxPackets", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.2", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.tx_packets", .description = "Packets the radio sent."},
    {.name = "wlanStatsTxBytes", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.3", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.tx_bytes", .description = "Bytes the radio sent."},
    {.name = "wlanStatsTxDropped", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.4", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.tx_dropped", .description = "Packets the radio dropped before sending."},
    {.name = "wlanStatsTxRetries", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.5", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.tx_retries", .description = "Transmit retries of the radio."},
    {.name = "wlanStatsRxPackets", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.6", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.rx_packets", .description = "Packets the radio received."},
    {.name = "wlanStatsRxBytes", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.7", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.rx_bytes", .description = "Bytes the radio received."},
    {.name = "wlanStatsRxDropped", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.8", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.rx_dropped", .description = "Received packets the radio dropped."},
    {.name = "wlanStatsRxPhyErrors", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.9", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.rx_phy_errors", .description = "PHY errors on receive."},
    {.name = "wlanStatsRxMicErrors", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.10", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.rx_mic_errors", .description = "MIC errors on receive."},
    {.name = "wlanStatsRxDecryptErrors", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.11", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.rx_decrypt_errors", .description = "Decryption errors on receive."},
    {.name = "wlanStatsRxCrcErrors", .uses = {{ST, statistics::kWlan}}, .oid = "2.1.4.3.1.1.12", .table = "wlanStatsTable",
     .syntax = Counter32, .where = "stats.wlan.rx_crc_errors", .description = "CRC errors on receive."},
// ---- statistics page: clearing ----
    {.name = "ethStatsClear", .uses = {{ST, statistics::kEthernetClear}}, .oid = "2.1.4.4.1", .access = ReadWrite,
     .where = "stats.clear_eth", .minValue = 0, .maxValue = 1,
     .description = "Writing 1 sets the Ethernet counters to zero; reads 0."},
    {.name = "wlanStatsClear", .uses = {{ST, statistics::kWlanClear}}, .oid = "2.1.4.4.2", .access = ReadWrite,
     .where = "stats.clear_wlan", .minValue = 0, .maxValue = 1,
     .description = "Writing 1 sets the wireless counters of every radio to zero; reads 0."},
};

// Two rows, matching the radio table, with counters in columns 2 to 12 under the entry
// 2.1.4.3.1.1. Like the Ethernet counters they are Counter32, which wraps from 4294967295 to 0. A
// manager taking a rate from two samples therefore adds 2^32 when the second is smaller:
// 4294967000 then 200 gives 200 + 4294967296 - 4294967000 = 496. A write of 1 to wlanStatsClear or
// ethStatsClear also makes the next sample smaller, and the counter alone does not tell that apart
// from a wrap.
const TableDef kTables[] = {
    {"wlanStatsTable", "wlanStatsEntry", "wlanStatsIndex", "2.1.4.3.1", 2,
     "Traffic counters of each radio, rows as in dot11RadioTable."},
};

const NodeDef kNodes[] = {
    {"kavStatistics", "2.1.4"},
    {"kavTraffic", "2.1.4.1"},
    {"kavEthStats", "2.1.4.2"},
    {"kavWlanStats", "2.1.4.3"},
    {"kavStatsClear", "2.1.4.4"},
};

}  // namespace

// No notifications are given, so that member keeps its default. statistics::kTrafficDigest also
// appears in the wireless family, on dot11MacPrimary and dot11Band, so that bit is shared with
// rows outside this file.
extern const Family kStatisticsFamily = {.name = "statistics", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
