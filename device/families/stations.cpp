// Station table (monitor kind 0): one row per associated station.
#include "device/families/families.h"
#include "device/families/rows.h"
#include "device/families/stations.h"

namespace kav::device {
namespace {

using namespace rows;

// Each column of dot11StationTable pairs MO with stations::kStations, so that one bit selects the
// whole table. The columns are 2 to 8 under the entry arc 2.1.3.3.20.1.1, and no row defines
// column 1. dot11StationBand is described as 1 for 2.4 GHz and 2 for 5 GHz, while dot11Band of the
// radio table uses 0 and 1, so matching a station to its radio needs a shift of one.
// dot11StationRefresh sits outside the table, at 2.1.3.3.20.2. Its .uses is empty, so no group bit
// covers it, and it declares range 0 to 1.
const ObjectDef kRows[] = {
    {.name = "dot11StationBand", .uses = {{MO, stations::kStations}}, .oid = "2.1.3.3.20.1.1.2",
     .table = "dot11StationTable", .where = "stations.band", .description = "Band of the station: 1 2.4GHz, 2 5GHz."},
    {.name = "dot11StationMac", .uses = {{MO, stations::kStations}}, .oid = "2.1.3.3.20.1.1.3",
     .table = "dot11StationTable", .syntax = DisplayString, .where = "stations.mac",
     .description = "MAC address of the station, as text."},
    {.name = "dot11StationMode", .uses = {{MO, stations::kStations}}, .oid = "2.1.3.3.20.1.1.4",
     .table = "dot11StationTable", .syntax = DisplayString, .where = "stations.mode",
     .description = "Wireless mode of the station: dot11a, dot11b, dot11g, dot11n."},
    {.name = "dot11StationAuth", .uses = {{MO, stations::kStations}}, .oid = "2.1.3.3.20.1.1.5",
     .table = "dot11StationTable", .syntax = DisplayString, .where = "stations.auth",
     .description = "Authentication of the station, as text."},
    {.name = "dot11StationSignal", .uses = {{MO, stations::kStations}}, .oid = "2.1.3.3.20.1.1.6",
     .table = "dot11StationTable", .where = "stations.signal", .description = "Signal strength in percent."},
    {.name = "dot11StationPowerSave", .uses = {{MO, stations::kStations}}, .oid = "2.1.3.3.20.1.1.7",
     .table = "dot11StationTable", .syntax = DisplayString, .where = "stations.psm",
     .description = "Power-saving mode of the station, as text."},
    {.name = "dot11StationSsid", .uses = {{MO, stations::kStations}}, .oid = "2.1.3.3.20.1.1.8",
     .table = "dot11StationTable", .syntax = DisplayString, .where = "stations.ssid",
     .description = "SSID the station is associated with."},
    {.name = "dot11StationRefresh", .uses = {}, .oid = "2.1.3.3.20.2", .access = ReadWrite,
     .where = "stations.refresh", .minValue = 0, .maxValue = 1,
     .description = "Writing 1 rebuilds the station table; reads 0."},
};

// The fifth field is 0 here, as for the other tables whose rows vary with each refresh. The tables
// sized by radio or band carry 2.
const TableDef kTables[] = {
    {"dot11StationTable", "dot11StationEntry", "dot11StationIndex", "2.1.3.3.20.1", 0,
     "Stations associated with the device, as of the last refresh."},
};

// Names the arc 2.1.3.3.20, which holds both the table (.1) and the refresh trigger (.2).
const NodeDef kNodes[] = {
    {"dot11Stations", "2.1.3.3.20"},
};

}  // namespace

// extern gives this namespace-scope const object external linkage, which it would otherwise lack.
// The arrays it refers to have static storage and last for the whole run.
extern const Family kStationsFamily = {.name = "stations", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
