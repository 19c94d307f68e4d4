// VLAN family: status and mode, the texts weighed when VLAN is switched on
// (the radios' AP modes, limit-administrator mode), the VLAN table (in the configuration,
// one empty row at its end taking a new VLAN), the PVIDs of each band's
// ports, and the port view of the port monitor (kind 7).
#include "device/families/families.h"
#include "device/families/rows.h"
#include "device/families/vlan.h"

namespace kav::device {
namespace {

using namespace rows;

const ObjectDef kRows[] = {
    {.name = "vlanStatus", .uses = {{VL, vlan::kParameters}}, .oid = "2.1.7.1", .access = ReadWrite, .store = Xml,
     .where = "vlan/status", .minValue = 0, .maxValue = 1, .description = "1: 802.1Q VLANs are in use."},
    {.name = "vlanMode", .uses = {{VL, vlan::kParameters}}, .oid = "2.1.7.2", .store = Xml, .where = "vlan/mode",
     .description = "0 static, 1 dynamic, 2 dynamic on 2.4 GHz and static on 5 GHz, 3 dynamic on both bands."},
    {.name = "vlanApModeText", .uses = {{VL, vlan::kParameters}}, .oid = "2.1.7.3", .syntax = DisplayString,
     .store = Derived, .where = "vlan.ap_mode_text",
     .description = "Operation mode of the first radio, as text (\"Access Point\", \"WDS\", ...)."},
    {.name = "vlanLimitAdmin", .uses = {{VL, vlan::kParameters}}, .oid = "2.1.7.4", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "vlan/limit_admin", .maxLength = 15,
     .description = "How administrator access is limited: vlanID, both, ipaddress or disable."},
    {.name = "vlanApModeText2", .uses = {{VL, vlan::kParameters}}, .oid = "2.1.7.9", .syntax = DisplayString,
     .store = Derived, .where = "vlan.ap_mode_text2",
     .description = "Operation mode of the second radio, as text; empty on a single-band device."},
    {.name = "vlanId", .uses = {{VL, vlan::kList}}, .oid = "2.1.7.5.1.2", .table = "vlanTable", .access = ReadWrite,
     .store = Xml, .where = "vlan/entry[id=$]/vid", .minValue = 1, .maxValue = 4094,
     .description = "VLAN identifier; absent in the row for a new VLAN."},
    {.name = "vlanName", .uses = {{VL, vlan::kList}}, .oid = "2.1.7.5.1.3", .table = "vlanTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "vlan/entry[id=$]/name", .maxLength = 32,
     .description = "VLAN name."},
    {.name = "vlanUntagged", .uses = {{VL, vlan::kList}}, .oid = "2.1.7.5.1.4", .table = "vlanTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "vlan/entry[id=$]/untagged",
     .description = "Untagged member ports, names joined by \", \"."},
    {.name = "vlanTagged", .uses = {{VL, vlan::kList}}, .oid = "2.1.7.5.1.5", .table = "vlanTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "vlan/entry[id=$]/tagged",
     .description = "Tagged member ports, names joined by \", \"."},
    {.name = "vlanDelete", .uses = {{VL, vlan::kList}}, .oid = "2.1.7.6", .access = ReadWrite,
     .where = "vlan.delete", .minValue = 0, .maxValue = static_cast<int32_t>(vlan::kMaxVlans),
     .description = "Writing a row number of vlanTable removes that VLAN; the rows after it move up. Reads 0."},
    {.name = "vlanPvidAuto", .uses = {{VL, vlan::kPvid}}, .oid = "2.1.7.7.1.2", .table = "vlanPvidTable",
     .access = ReadWrite, .store = Xml, .where = "vlan/pvid/inf[id=$]/auto", .minValue = 0, .maxValue = 1,
     .description = "1: the device assigns the PVIDs of the band's ports."},
    {.name = "vlanPvidWired", .uses = {{VL, vlan::kPvid}}, .oid = "2.1.7.7.1.3", .table = "vlanPvidTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "vlan/pvid/inf[id=$]/wired",
     .maxLength = 15, .description = "PVIDs of the Mgmt and LAN ports, separated by commas."},
    {.name = "vlanPvidSsid", .uses = {{VL, vlan::kPvid}}, .oid = "2.1.7.7.1.4", .table = "vlanPvidTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "vlan/pvid/inf[id=$]/ssid",
     .maxLength = 63, .description = "PVIDs of the primary SSID and S-1 to S-7, separated by commas."},
    {.name = "vlanPvidWds", .uses = {{VL, vlan::kPvid}}, .oid = "2.1.7.7.1.5", .table = "vlanPvidTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "vlan/pvid/inf[id=$]/wds",
     .maxLength = 63, .description = "PVIDs of W-1 to W-8, separated by commas."},
    {.name = "vlanPortName", .uses = {{MO, vlan::kPorts}}, .oid = "2.1.7.8.1.2", .table = "vlanPortTable",
     .syntax = DisplayString, .where = "vlan_ports.name", .description = "Port name."},
    {.name = "vlanPortTagged", .uses = {{MO, vlan::kPorts}}, .oid = "2.1.7.8.1.3", .table = "vlanPortTable",
     .syntax = DisplayString, .where = "vlan_ports.tagged", .description = "VIDs the port carries tagged."},
    {.name = "vlanPortUntagged", .uses = {{MO, vlan::kPorts}}, .oid = "2.1.7.8.1.4", .table = "vlanPortTable",
     .syntax = DisplayString, .where = "vlan_ports.untagged", .description = "VIDs the port carries untagged."},
    {.name = "vlanPortPvid", .uses = {{MO, vlan::kPorts}}, .oid = "2.1.7.8.1.5", .table = "vlanPortTable",
     .syntax = DisplayString, .where = "vlan_ports.pvid", .description = "The port's PVID, as text."},
};

// vlanTable keeps up to vlan::kMaxVlans (18) VLANs plus the empty row, so it has at most 19 rows,
// and vlanDelete's range of 0 to 18 comes from a cast of that constant. For example, with five
// VLANs the rows are 1 to 5 and the empty row is 6. Writing 3 to vlanDelete removes row 3, rows 4
// and 5 become 3 and 4, and the empty row becomes 5. vlanPvidTable is fixed at 2 rows, one per
// band. vlanPortTable carries 0, like the other refreshed views.
const TableDef kTables[] = {
    {"vlanTable", "vlanEntry", "vlanIndex", "2.1.7.5", 0,
     "The VLANs of the device, followed by one empty row where a new VLAN is written."},
    {"vlanPvidTable", "vlanPvidEntry", "vlanPvidIndex", "2.1.7.7", 2,
     "PVIDs of the ports of each band: row 1 the 2.4 GHz band, row 2 the 5 GHz band."},
    {"vlanPortTable", "vlanPortEntry", "vlanPortIndex", "2.1.7.8", 0,
     "The VLAN view of each port, as of the last refresh."},
};

const NodeDef kNodes[] = {
    {"kavVlan", "2.1.7"},
};

}  // namespace

// No notifications are given, so that member keeps its default. The family declares its own three
// tables rather than adding columns to the radio table.
extern const Family kVlanFamily = {.name = "vlan", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
