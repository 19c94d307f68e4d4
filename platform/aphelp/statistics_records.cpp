/*
 * Fills the Ethernet and wireless statistics records from the local copy through two binding
 * tables, one per record, and exports both under their record names through kStatisticsBindings.
 * Each Ethernet counter maps one object to one field, and the frame-length counters map to
 * consecutive 4-byte slots of lengths. Each wireless counter maps one object to a pair of slots,
 * one per radio.
 */
#include "platform/aphelp/statistics_records.h"

#include <cstddef>

namespace kav::aphelp {

// The build stops here if the size or any listed offset of either record changes, because the
// bindings below address these bytes.
static_assert(sizeof(AP_ETH_STATISTICS) == 112);
static_assert(offsetof(AP_ETH_STATISTICS, txPackets) == 12);
static_assert(offsetof(AP_ETH_STATISTICS, txBytes) == 16);
static_assert(offsetof(AP_ETH_STATISTICS, txDropped) == 20);
static_assert(offsetof(AP_ETH_STATISTICS, rxPackets) == 40);
static_assert(offsetof(AP_ETH_STATISTICS, rxBytes) == 44);
static_assert(offsetof(AP_ETH_STATISTICS, rxDropped) == 48);
static_assert(offsetof(AP_ETH_STATISTICS, rxMulticast) == 56);
static_assert(offsetof(AP_ETH_STATISTICS, rxBroadcast) == 60);
static_assert(offsetof(AP_ETH_STATISTICS, lengths) == 80);
static_assert(sizeof(AP_WLAN_STATISTICS) == 1168);
static_assert(offsetof(AP_WLAN_STATISTICS, cleared) == 4);
static_assert(offsetof(AP_WLAN_STATISTICS, txPackets) == 8);
static_assert(offsetof(AP_WLAN_STATISTICS, txBytes) == 16);
static_assert(offsetof(AP_WLAN_STATISTICS, txDropped) == 24);
static_assert(offsetof(AP_WLAN_STATISTICS, txRetries) == 32);
static_assert(offsetof(AP_WLAN_STATISTICS, rxPackets) == 48);
static_assert(offsetof(AP_WLAN_STATISTICS, rxBytes) == 56);
static_assert(offsetof(AP_WLAN_STATISTICS, rxDropped) == 64);
static_assert(offsetof(AP_WLAN_STATISTICS, phyErrors) == 72);
static_assert(offsetof(AP_WLAN_STATISTICS, micErrors) == 80);
static_assert(offsetof(AP_WLAN_STATISTICS, decryptErrors) == 88);
static_assert(offsetof(AP_WLAN_STATISTICS, crcErrors) == 96);

namespace {

using enum FieldKind;

// Expands to a member's offset and size, as the Binding needs them.
#define FIELD(type, member) offsetof(type, member), sizeof(type::member)
// Slot i of lengths, 4 bytes each: LENGTH(2) gives offset 80 + 8 = 88 and size 4. LENGTH(6), the
// last one used, covers bytes 104 to 107, inside the 112-byte record.
#define LENGTH(i) offsetof(AP_ETH_STATISTICS, lengths) + (i) * 4, 4
// Per radio: slot 0 the 2.4 GHz value, slot 1 the 5 GHz value 4 bytes on.
#define PAIR(member) offsetof(AP_WLAN_STATISTICS, member), 4, Int32, false, 4

// One Int32 scalar for each Ethernet field; the seven frame-length buckets fill lengths in order,
// from 64 bytes up to the maximum.
const Binding kEth[] = {
    {"ethTxPackets", 0, FIELD(AP_ETH_STATISTICS, txPackets), Int32},
    {"ethTxBytes", 0, FIELD(AP_ETH_STATISTICS, txBytes), Int32},
    {"ethTxDropped", 0, FIELD(AP_ETH_STATISTICS, txDropped), Int32},
    {"ethRxPackets", 0, FIELD(AP_ETH_STATISTICS, rxPackets), Int32},
    {"ethRxBytes", 0, FIELD(AP_ETH_STATISTICS, rxBytes), Int32},
    {"ethRxDropped", 0, FIELD(AP_ETH_STATISTICS, rxDropped), Int32},
    {"ethRxMulticast", 0, FIELD(AP_ETH_STATISTICS, rxMulticast), Int32},
    {"ethRxBroadcast", 0, FIELD(AP_ETH_STATISTICS, rxBroadcast), Int32},
    {"ethLen64", 0, LENGTH(0), Int32},
    {"ethLen65To127", 0, LENGTH(1), Int32},
    {"ethLen128To255", 0, LENGTH(2), Int32},
    {"ethLen256To511", 0, LENGTH(3), Int32},
    {"ethLen512To1023", 0, LENGTH(4), Int32},
    {"ethLen1024To1518", 0, LENGTH(5), Int32},
    {"ethLen1519ToMax", 0, LENGTH(6), Int32},
};

// Each PAIR expands to the member's offset, size 4, Int32, false and 4. For txBytes at 16, the two
// slots are bytes 16 and 20, which fit before txDropped at 24.
const Binding kWlan[] = {
    {"wlanStatsTxPackets", 0, PAIR(txPackets)},
    {"wlanStatsTxBytes", 0, PAIR(txBytes)},
    {"wlanStatsTxDropped", 0, PAIR(txDropped)},
    {"wlanStatsTxRetries", 0, PAIR(txRetries)},
    {"wlanStatsRxPackets", 0, PAIR(rxPackets)},
    {"wlanStatsRxBytes", 0, PAIR(rxBytes)},
    {"wlanStatsRxDropped", 0, PAIR(rxDropped)},
    {"wlanStatsRxPhyErrors", 0, PAIR(phyErrors)},
    {"wlanStatsRxMicErrors", 0, PAIR(micErrors)},
    {"wlanStatsRxDecryptErrors", 0, PAIR(decryptErrors)},
    {"wlanStatsRxCrcErrors", 0, PAIR(crcErrors)},
};

#undef FIELD
#undef LENGTH
#undef PAIR

}  // namespace

// Called without a row, unlike the table records.
void fillEthStatistics(const LocalCopy& v, AP_ETH_STATISTICS* r) { fill(kEth, v, r, sizeof *r); }
void fillWlanStatistics(const LocalCopy& v, AP_WLAN_STATISTICS* r) { fill(kWlan, v, r, sizeof *r); }

namespace {

const BindingTable kTables[] = {
    {"AP_ETH_STATISTICS", kEth, sizeof(AP_ETH_STATISTICS)},
    {"AP_WLAN_STATISTICS", kWlan, sizeof(AP_WLAN_STATISTICS)},
};

}  // namespace

extern const std::span<const BindingTable> kStatisticsBindings = kTables;

}  // namespace kav::aphelp
