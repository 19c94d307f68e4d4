// Performance family: one column of dot11RadioTable per value of the
// performance record (columns 100 to 119).  The settings live in the
// radio's element of the configuration, where a backup carries them; the
// ones configuration templates know keep the templates' element names.
#include "device/families/families.h"
#include "device/families/performance.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;
// The single Use that every row of this family shares: the WL handle with the kPerformance bit.
// Being constexpr, it can stand in each row's .uses list, so one bit covers all 14 columns.
constexpr Use kPerf = {WL, performance::kPerformance};

// Columns 100 to 113 of dot11RadioTable, each kept at wlan/inf[id=$], with $ the radio's row.
// Where a value's limits differ by band, the row's range is the union of both bands.
// dot11AckTimeout takes 25 to 200, and the 2.4 GHz floor of 48 appears only in its description.
// dot11FixedRate goes up to 31 for automatic, though its rate lists end at 11 or 7. The range does
// not carry the step of 2 in dot11Utilization, nor the listed modes of dot11WirelessMode, of which
// 4 and 5 are not among them. dot11TxPower halves with each step: 1 is 100% and 4 is 100/2³ =
// 12.5%.
const ObjectDef kRows[] = {
    {.name = "dot11BeaconInterval", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.100", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/beaconinterval", .minValue = 25, .maxValue = 500,
     .description = "Beacon interval, 25 to 500 time units."},
    {.name = "dot11DtimPeriod", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.101", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/dtim", .minValue = 1, .maxValue = 15,
     .description = "DTIM interval, 1 to 15 beacons."},
    {.name = "dot11TxPower", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.102", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/txpower", .minValue = 1, .maxValue = 4,
     .description = "Transmit power: 1 100%, 2 50%, 3 25%, 4 12.5%."},
    {.name = "dot11AckTimeout", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.103", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/acktimeout", .minValue = 25, .maxValue = 200,
     .description = "ACK time-out in microseconds: 48 to 200 on 2.4 GHz, 25 to 200 on 5 GHz."},
    {.name = "dot11RadioEnable", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.104", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/enable", .minValue = 0, .maxValue = 1,
     .description = "The radio: 1 on, 0 off."},
    {.name = "dot11WirelessMode", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.105", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wlmode", .minValue = 2, .maxValue = 9,
     .description = "802.11 mode: 2.4 GHz 6 mixed 802.11n/g/b, 3 mixed 802.11g/b, 2 802.11n only; "
                    "5 GHz 9 mixed 802.11n/a, 7 802.11a only, 8 802.11n only."},
    {.name = "dot11ShortGi", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.106", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/shortgi", .minValue = 0, .maxValue = 1,
     .description = "Short guard interval: 1 enabled, 0 disabled."},
    {.name = "dot11Wmm", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.107", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wmm/enable", .minValue = 0, .maxValue = 1,
     .description = "WMM (Wi-Fi Multimedia) on the primary SSID: 1 enabled, 0 disabled."},
    {.name = "dot11IgmpSnooping", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.108", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/igmpsnoop", .minValue = 0, .maxValue = 1,
     .description = "IGMP snooping: 1 enabled, 0 disabled."},
    {.name = "dot11ConnectionLimit", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.109", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/connlimit/enable", .minValue = 0, .maxValue = 1,
     .description = "Client limit: 1 enabled, 0 disabled."},
    {.name = "dot11UserLimit", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.110", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/connlimit/users", .minValue = 0, .maxValue = 64,
     .description = "Clients the radio accepts while the limit is on, 0 to 64."},
    {.name = "dot11Utilization", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.111", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/connlimit/utilization", .minValue = 0,
     .maxValue = 10, .description = "Network utilization limit in tens of percent, 0 to 10 in steps of 2."},
    {.name = "dot11FixedRate", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.112", .table = "dot11RadioTable",
     .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/fixedrate", .minValue = 0, .maxValue = 31,
     .description = "Data rate: 31 automatic, else the rate's number in the band's list "
                    "(2.4 GHz 0 1 Mbps ... 11 54 Mbps; 5 GHz 0 6 Mbps ... 7 54 Mbps)."},
    {.name = "dot11MulticastRate", .uses = {kPerf}, .oid = "2.1.3.3.1.1.1.113", .table = "dot11RadioTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/multicast_rate",
     .maxLength = 11, .description = "Multicast rate in Mbps as text, or Disable."},
};

}  // namespace

// A family made only of dot11RadioTable columns: list.h starts its subtree at the first column,
// 2.1.3.3.1.1.1.100. It lists no tables or nodes of its own, because the table belongs to another
// family.
extern const Family kPerformanceFamily = {.name = "performance", .objects = kRows};

}  // namespace kav::device
