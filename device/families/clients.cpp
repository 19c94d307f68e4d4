// Client table family.
#include "device/families/families.h"
#include "device/families/clients.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

// Every row here uses the single group clients::kClientTable, so one bit of a page's mask selects
// both the refresh trigger and the client columns. Only the refresh row is writable. It sits in a
// one-row table of its own, so that writing 1 there rebuilds the data that the read-only
// dot11ClientTable columns report. Each column's where names a field of the clients record.
const ObjectDef kRows[] = {
// ---- clients ----
    {.name = "dot11ClientInformationRefresh", .uses = {{CL, clients::kClientTable}}, .oid = "2.1.3.3.4.1.1.1",
     .table = "dot11ClientRefreshTable", .access = ReadWrite, .where = "client_refresh", .minValue = 0,
     .maxValue = 1, .description = "Writing 1 (get) rebuilds the client table; reads 0 (nothing)."},
    {.name = "dot11ClientMacAddress", .uses = {{CL, clients::kClientTable}}, .oid = "2.1.3.3.4.2.1.2",
     .table = "dot11ClientTable", .syntax = OctetString, .where = "clients.mac",
     .description = "MAC address of the client, six bytes.", .mibSyntax = "MacAddress"},
    {.name = "dot11ClientBand", .uses = {{CL, clients::kClientTable}}, .oid = "2.1.3.3.4.2.1.3",
     .table = "dot11ClientTable", .where = "clients.band", .description = "Band of the client: 0 2.4GHz, 1 5GHz."},
    {.name = "dot11ClientAuthentication", .uses = {{CL, clients::kClientTable}}, .oid = "2.1.3.3.4.2.1.4",
     .table = "dot11ClientTable", .where = "clients.auth",
     .description = "Authentication of the client: 1 open to 11 WEP."},
    {.name = "dot11ClientRssi", .uses = {{CL, clients::kClientTable}}, .oid = "2.1.3.3.4.2.1.5",
     .table = "dot11ClientTable", .where = "clients.rssi", .description = "Received signal strength."},
    {.name = "dot11ClientPsm", .uses = {{CL, clients::kClientTable}}, .oid = "2.1.3.3.4.2.1.6",
     .table = "dot11ClientTable", .where = "clients.psm", .description = "Power-save mode: 0 off, 1 on."},
    {.name = "dot11SSIDIndex", .uses = {{CL, clients::kClientTable}}, .oid = "2.1.3.3.4.2.1.7",
     .table = "dot11ClientTable", .syntax = DisplayString, .where = "clients.ssid_index",
     .description = "SSID the client is associated with."},
};

// Both tables sit under the dot11Clients node as .1 and .2. Each column oid above is its table's
// oid plus .1 and a column number, for example 2.1.3.3.4.2 becomes 2.1.3.3.4.2.1.3 for the band.
const TableDef kTables[] = {
    {"dot11ClientRefreshTable", "dot11ClientRefreshEntry", "dot11ClientRefreshIndex", "2.1.3.3.4.1", 1,
     "Asks the device to rebuild its client table; one row."},
    {"dot11ClientTable", "dot11ClientEntry", "dot11ClientIndex", "2.1.3.3.4.2", 0,
     "Wireless clients associated with the device, as of the last refresh."},
};

// The single named node, 2.1.3.3.4, is the parent of both tables.
const NodeDef kNodes[] = {
    {"dot11Clients", "2.1.3.3.4"},
};

}  // namespace

// There are no notifications, so that span keeps its empty default.
extern const Family kClientsFamily = {.name = "clients", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
