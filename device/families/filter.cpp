// Filter family: the WLAN partition of each radio (a row of dot11RadioTable),
// the access control mode of each radio, and the access control list of the
// first radio (a table in the configuration, one empty row at its end taking
// a new address while there is room).
#include "device/families/families.h"
#include "device/families/filter.h"
#include "device/families/multissid.h"
#include "device/families/rows.h"
#include "device/families/wireless.h"

namespace kav::device {
namespace {

using namespace rows;

// Most rows add columns 35 to 38, 140 and 141 to dot11RadioTable rather than to a table of this
// family. In those rows, wlan/inf[id=$] takes the radio's row. dot11MultiSsidState is also
// selected by the wireless basic page and SSID settings groups. The two code lists hold eight
// one-digit codes and seven commas, so their text is 15 characters at most, for example
// "0,1,2,0,0,0,0,0". That is why dot11PartitionCodes allows a length of 15. The ACL rows fix
// inf[id=1], so only the first radio's list is reachable, and $ there is the address's row.
// dot11AclMac's length of 17 fits twelve digits plus five separators, as in "00:11:22:33:44:55".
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
// ---- MAC filter: band, modes, the list ----
    {.name = "dot11FilterBand", .uses = {{FI, filter::kBand}}, .oid = "2.1.13.1", .access = ReadWrite,
     .store = Xml, .where = "wlan/filter/band", .minValue = 1, .maxValue = 2,
     .description = "The band the filter settings apply to: 1 2.4 GHz, 2 5 GHz."},
    {.name = "dot11AclMac", .uses = {{FI, filter::kAcl}}, .oid = "2.1.13.2.1.2", .table = "dot11AclTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=1]/acl/mac[id=$]",
     .maxLength = 17, .check = Check::Mac,
     .description = "A client address of the list: 12 hexadecimal digits, bare or in pairs separated by "
                    "\":\" or \"-\"; empty in the row for a new address."},
    {.name = "dot11AclDelete", .uses = {{FI, filter::kAcl}}, .oid = "2.1.13.3", .access = ReadWrite,
     .where = "acl.delete", .minValue = 0, .maxValue = static_cast<int32_t>(filter::kMaxAclEntries),
     .description = "Writing a row number of dot11AclTable removes that address; the rows after it move up. "
                    "Reads 0."},
    {.name = "dot11AclMode", .uses = {{FI, filter::kAclMode}}, .oid = "2.1.3.3.1.1.1.140",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/acl/mode",
     .minValue = 0, .maxValue = 2,
     .description = "Use of the access control list: 0 none, 1 only the listed clients are accepted, "
                    "2 the listed clients are rejected."},
    {.name = "dot11SsidStates", .uses = {{FI, filter::kSsidStates}}, .oid = "2.1.3.3.1.1.1.141",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "filter.ssid_states",
     .description = "States of SSIDs 0 (primary) to 7 as eight codes separated by commas: 1 on, 0 off."},
};

// The list holds at most kMaxAclEntries, 256 addresses, and dot11AclDelete ranges 0 to 256 to
// match. The empty row for a new address follows the last entry only while there is room. With 256
// addresses there is no row 257. With 10, row 11 is the empty one, and writing 4 to the trigger
// moves rows 5 to 10 up by one.
const TableDef kTables[] = {
    {"dot11AclTable", "dot11AclEntry", "dot11AclIndex", "2.1.13.2", 0,
     "The wireless access control list of the first radio, followed by one empty row where a new "
     "address is written while the list has room."},
};

// kavFilter at 2.1.13 holds the band scalar, the ACL table and its delete trigger. The radio-table
// columns of this family sit under 2.1.3.3.1 instead, outside this node.
const NodeDef kNodes[] = {
    {"kavFilter", "2.1.13"},
};

}  // namespace

// Registers the rows, the single ACL table and the one node.
extern const Family kFilterFamily = {.name = "filter", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
