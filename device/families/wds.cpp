// WDS peer table (monitor kind 1): one row per WDS link the device sees,
// and per radio the channel in use and its frequency.
#include "device/families/wds.h"

#include "device/families/families.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

// Columns 2 to 8 of wdsPeerTable sit directly under the entry arc 2.1.3.3.16.1, all paired with MO
// and wds::kPeers (1u << 19). wdsChannel and wdsFrequency are not in that table. They are Derived
// columns 121 and 122 of dot11RadioTable, which the wireless family declares, so they hold one
// value per radio under the same bit. By the 802.11 channel plan, 2.4 GHz channel 6 is 2407 + 5 ×
// 6 = 2437 MHz, shown as "2.437". wdsPeerBand is 1 or 2, unlike dot11Band's 0 or 1.
const ObjectDef kRows[] = {
    {.name = "wdsPeerBand", .uses = {{MO, wds::kPeers}}, .oid = "2.1.3.3.16.1.2", .table = "wdsPeerTable",
     .where = "wds_peers.band", .description = "Band of the link: 1 2.4GHz, 2 5GHz."},
    {.name = "wdsPeerLink", .uses = {{MO, wds::kPeers}}, .oid = "2.1.3.3.16.1.3", .table = "wdsPeerTable",
     .where = "wds_peers.index", .description = "Number of the WDS link on its band (1 to 8)."},
    {.name = "wdsPeerMac", .uses = {{MO, wds::kPeers}}, .oid = "2.1.3.3.16.1.4", .table = "wdsPeerTable",
     .syntax = DisplayString, .where = "wds_peers.mac",
     .description = "MAC address of the peer, 12 hexadecimal digits (\"000000000000\": none)."},
    {.name = "wdsPeerAuth", .uses = {{MO, wds::kPeers}}, .oid = "2.1.3.3.16.1.5", .table = "wdsPeerTable",
     .syntax = DisplayString, .where = "wds_peers.auth", .description = "Authentication of the link, as text."},
    {.name = "wdsPeerSignal", .uses = {{MO, wds::kPeers}}, .oid = "2.1.3.3.16.1.6", .table = "wdsPeerTable",
     .where = "wds_peers.signal", .description = "Signal strength in percent (0: none)."},
    {.name = "wdsPeerName", .uses = {{MO, wds::kPeers}}, .oid = "2.1.3.3.16.1.7", .table = "wdsPeerTable",
     .syntax = DisplayString, .where = "wds_peers.name", .description = "Name of the peer."},
    {.name = "wdsPeerStatus", .uses = {{MO, wds::kPeers}}, .oid = "2.1.3.3.16.1.8", .table = "wdsPeerTable",
     .syntax = DisplayString, .where = "wds_peers.status",
     .description = "Link status as text; \"empty\" for a link slot without a peer."},
    {.name = "wdsChannel", .uses = {{MO, wds::kPeers}}, .oid = "2.1.3.3.1.1.1.121", .table = "dot11RadioTable",
     .store = Derived, .where = "wds.channel", .description = "Channel the radio's WDS links use."},
    {.name = "wdsFrequency", .uses = {{MO, wds::kPeers}}, .oid = "2.1.3.3.1.1.1.122", .table = "dot11RadioTable",
     .syntax = DisplayString, .store = Derived, .where = "wds.frequency",
     .description = "Centre frequency of that channel in GHz, as text such as \"2.437\"."},
};

// Carries 0, like the other tables filled from the last refresh. This is the only table this
// family declares.
const TableDef kTables[] = {
    {"wdsPeerTable", "wdsPeerEntry", "wdsPeerIndex", "2.1.3.3.16", 0,
     "WDS links the device sees, as of the last refresh."},
};

}  // namespace

// No nodes are given, so that member keeps its default, and the two radio columns rely on the
// wireless family's table.
extern const Family kWdsFamily = {.name = "wds", .objects = kRows, .tables = kTables};

}  // namespace kav::device
