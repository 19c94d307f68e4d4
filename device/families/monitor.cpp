// Monitor family: detected access points (kind 2).
#include "device/families/families.h"
#include "device/families/monitor.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

// The first eight entries are columns 2 to 9 of dot11NeighbourTable (OIDs 2.1.3.3.5.1.1.N). None
// of them sets .access or .store, unlike dot11NeighbourScan, which is ReadWrite. The class
// column's texts are those of classText in intrusion.h. dot11NeighbourScan has an empty .uses, so
// no monitor bit covers it. Its range of 0 to 2 takes the bands 1 and 2 as written values.
const ObjectDef kRows[] = {
// ---- detected access points ----
    {.name = "dot11NeighbourBand", .uses = {{MO, monitor::kNeighbours}}, .oid = "2.1.3.3.5.1.1.2",
     .table = "dot11NeighbourTable", .where = "neighbours.band", .description = "Band: 1 2.4GHz, 2 5GHz."},
    {.name = "dot11NeighbourChannel", .uses = {{MO, monitor::kNeighbours}}, .oid = "2.1.3.3.5.1.1.3",
     .table = "dot11NeighbourTable", .syntax = DisplayString, .where = "neighbours.channel",
     .description = "Channel, as text."},
    {.name = "dot11NeighbourBssid", .uses = {{MO, monitor::kNeighbours}}, .oid = "2.1.3.3.5.1.1.4",
     .table = "dot11NeighbourTable", .syntax = DisplayString, .where = "neighbours.bssid",
     .description = "BSSID, as text."},
    {.name = "dot11NeighbourBandText", .uses = {{MO, monitor::kNeighbours}}, .oid = "2.1.3.3.5.1.1.5",
     .table = "dot11NeighbourTable", .syntax = DisplayString, .where = "neighbours.band_text",
     .description = "Band, as text."},
    {.name = "dot11NeighbourSsid", .uses = {{MO, monitor::kNeighbours}}, .oid = "2.1.3.3.5.1.1.6",
     .table = "dot11NeighbourTable", .syntax = DisplayString, .where = "neighbours.ssid",
     .description = "Network name."},
    {.name = "dot11NeighbourLastSeen", .uses = {{MO, monitor::kNeighbours}}, .oid = "2.1.3.3.5.1.1.7",
     .table = "dot11NeighbourTable", .syntax = DisplayString, .where = "neighbours.last_seen",
     .description = "When the access point was last seen."},
    {.name = "dot11NeighbourClass", .uses = {{MO, monitor::kNeighbours}}, .oid = "2.1.3.3.5.1.1.8",
     .table = "dot11NeighbourTable", .syntax = DisplayString, .where = "neighbours.class",
     .description = "Valid, Neighborhood, Rogue or New."},
    {.name = "dot11NeighbourStatus", .uses = {{MO, monitor::kNeighbours}}, .oid = "2.1.3.3.5.1.1.9",
     .table = "dot11NeighbourTable", .syntax = DisplayString, .where = "neighbours.status",
     .description = "Status text."},
    {.name = "dot11NeighbourScan", .uses = {}, .oid = "2.1.3.3.5.2", .access = ReadWrite,
     .where = "scan", .minValue = 0, .maxValue = 2,
     .description = "Writing a band (1 or 2) scans again; reads the band of the last scan."},
};

// The table's OID, 2.1.3.3.5.1, is the prefix every column in kRows extends with .1.N. Its name
// must match each column's .table text.
const TableDef kTables[] = {
    {"dot11NeighbourTable", "dot11NeighbourEntry", "dot11NeighbourIndex", "2.1.3.3.5.1", 0,
     "Access points the device detected in its last scan."},
};

// The family's subtree from list.h. The scan object, 2.1.3.3.5.2, sits beside the table under this
// node.
const NodeDef kNodes[] = {
    {"dot11Neighbours", "2.1.3.3.5"},
};

}  // namespace

// Unlike the log family, this one lists its table, because its columns name dot11NeighbourTable.
extern const Family kMonitorFamily = {.name = "monitor", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
