// DHCP server family: server control, the dynamic pool, the static pool (a
// table in the configuration, one empty row at its end taking a new entry)
// and the two lease tables of the lease monitor.
#include "device/families/dhcp.h"
#include "device/families/families.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;


// Rows are split by dhcp:: bits. kControl holds the server switches, kDynamic the dynamic pool,
// kStatic the columns of the static pool, and kStaticDelete the delete trigger alone, so a mask
// can pick the trigger without the table. The lease rows use kLeases under the monitor feature MO,
// not DH, so a mask passed for the DHCP handle never reaches them. Ranges carry units:
// dhcpPoolLease runs from 60 seconds to 31536000, which is 365 × 86400, one year. dhcpPoolRange
// counts 1 to 254 addresses. dhcpDomainOwner picks 0 none, 1 dynamic or 2 static.
const ObjectDef kRows[] = {
// ---- server control ----
    {.name = "dhcpServerState", .uses = {{DH, dhcp::kControl}}, .oid = "2.1.6.1", .where = "dhcp_state",
     .description = "State of the DHCP server function; 4 and above: the server may not be switched."},
    {.name = "dhcpServerEnable", .uses = {{DH, dhcp::kControl}}, .oid = "2.1.6.2", .access = ReadWrite,
     .store = Xml, .where = "dhcp/server/enable", .minValue = 0, .maxValue = 1,
     .description = "1: the DHCP server runs."},
    {.name = "dhcpDomainOwner", .uses = {{DH, dhcp::kControl}}, .oid = "2.1.6.3", .access = ReadWrite,
     .store = Xml, .where = "dhcp/server/domain_owner", .minValue = 0, .maxValue = 2,
     .description = "Which pool sets the domain name: 0 none, 1 the dynamic pool, 2 the static pool."},
// ---- dynamic pool ----
    {.name = "dhcpPoolStart", .uses = {{DH, dhcp::kDynamic}}, .oid = "2.1.6.4.1", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "dhcp/dynamic/start", .maxLength = 15, .check = Check::Ipv4,
     .description = "First address of the pool."},
    {.name = "dhcpPoolRange", .uses = {{DH, dhcp::kDynamic}}, .oid = "2.1.6.4.2", .access = ReadWrite,
     .store = Xml, .where = "dhcp/dynamic/range", .minValue = 1, .maxValue = 254,
     .description = "Number of addresses in the pool."},
    {.name = "dhcpPoolMask", .uses = {{DH, dhcp::kDynamic}}, .oid = "2.1.6.4.3", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "dhcp/dynamic/netmask", .maxLength = 15, .check = Check::Ipv4,
     .description = "Subnet mask handed out."},
    {.name = "dhcpPoolGateway", .uses = {{DH, dhcp::kDynamic}}, .oid = "2.1.6.4.4", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "dhcp/dynamic/gateway", .maxLength = 15,
     .check = Check::Ipv4OrEmpty, .description = "Gateway handed out; 0.0.0.0 for none."},
    {.name = "dhcpPoolWins", .uses = {{DH, dhcp::kDynamic}}, .oid = "2.1.6.4.5", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "dhcp/dynamic/wins", .maxLength = 15,
     .check = Check::Ipv4OrEmpty, .description = "WINS server handed out; 0.0.0.0 for none."},
    {.name = "dhcpPoolDns", .uses = {{DH, dhcp::kDynamic}}, .oid = "2.1.6.4.6", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "dhcp/dynamic/dns", .maxLength = 15,
     .check = Check::Ipv4OrEmpty, .description = "DNS server handed out; 0.0.0.0 for none."},
    {.name = "dhcpPoolDomain", .uses = {{DH, dhcp::kDynamic}}, .oid = "2.1.6.4.7", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "dhcp/dynamic/domain", .maxLength = 30,
     .description = "Domain name handed out."},
    {.name = "dhcpPoolLease", .uses = {{DH, dhcp::kDynamic}}, .oid = "2.1.6.4.8", .access = ReadWrite,
     .store = Xml, .where = "dhcp/dynamic/lease", .minValue = 60, .maxValue = 31536000,
     .description = "Lease time in seconds."},
// ---- static pool ----
    {.name = "dhcpStaticHost", .uses = {{DH, dhcp::kStatic}}, .oid = "2.1.6.5.1.2", .table = "dhcpStaticTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "dhcp/static/entry[id=$]/host",
     .maxLength = 20, .description = "Host name."},
    {.name = "dhcpStaticMac", .uses = {{DH, dhcp::kStatic}}, .oid = "2.1.6.5.1.3", .table = "dhcpStaticTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "dhcp/static/entry[id=$]/mac",
     .maxLength = 12, .description = "MAC address, 12 hexadecimal digits; empty in the row for a new entry."},
    {.name = "dhcpStaticIp", .uses = {{DH, dhcp::kStatic}}, .oid = "2.1.6.5.1.4", .table = "dhcpStaticTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "dhcp/static/entry[id=$]/ip",
     .maxLength = 15, .check = Check::Ipv4OrEmpty, .description = "Reserved address."},
    {.name = "dhcpStaticMask", .uses = {{DH, dhcp::kStatic}}, .oid = "2.1.6.5.1.5", .table = "dhcpStaticTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "dhcp/static/entry[id=$]/netmask",
     .maxLength = 15, .check = Check::Ipv4OrEmpty, .description = "Subnet mask handed out."},
    {.name = "dhcpStaticGateway", .uses = {{DH, dhcp::kStatic}}, .oid = "2.1.6.5.1.6", .table = "dhcpStaticTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "dhcp/static/entry[id=$]/gateway",
     .maxLength = 15, .check = Check::Ipv4OrEmpty, .description = "Gateway handed out; 0.0.0.0 for none."},
    {.name = "dhcpStaticWins", .uses = {{DH, dhcp::kStatic}}, .oid = "2.1.6.5.1.7", .table = "dhcpStaticTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "dhcp/static/entry[id=$]/wins",
     .maxLength = 15, .check = Check::Ipv4OrEmpty, .description = "WINS server handed out; 0.0.0.0 for none."},
    {.name = "dhcpStaticDns", .uses = {{DH, dhcp::kStatic}}, .oid = "2.1.6.5.1.8", .table = "dhcpStaticTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "dhcp/static/entry[id=$]/dns",
     .maxLength = 15, .check = Check::Ipv4OrEmpty, .description = "DNS server handed out; 0.0.0.0 for none."},
    {.name = "dhcpStaticDomain", .uses = {{DH, dhcp::kStatic}}, .oid = "2.1.6.5.1.9", .table = "dhcpStaticTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "dhcp/static/entry[id=$]/domain",
     .maxLength = 30, .description = "Domain name handed out."},
    {.name = "dhcpStaticDelete", .uses = {{DH, dhcp::kStaticDelete}}, .oid = "2.1.6.6", .access = ReadWrite,
     .where = "dhcp.static_delete", .minValue = 0, .maxValue = static_cast<int32_t>(dhcp::kMaxStaticEntries),
     .description = "Writing a row number of dhcpStaticTable removes that entry; the rows after it move up. "
                    "Reads 0."},
// ---- leases (monitor kind 5) ----
    {.name = "dhcpLeaseHost", .uses = {{MO, dhcp::kLeases}}, .oid = "2.1.6.7.1.2", .table = "dhcpLeaseTable",
     .syntax = DisplayString, .where = "dhcp_leases.host", .description = "Host name of the client."},
    {.name = "dhcpLeaseMac", .uses = {{MO, dhcp::kLeases}}, .oid = "2.1.6.7.1.3", .table = "dhcpLeaseTable",
     .syntax = DisplayString, .where = "dhcp_leases.mac", .description = "MAC address of the client."},
    {.name = "dhcpLeaseIp", .uses = {{MO, dhcp::kLeases}}, .oid = "2.1.6.7.1.4", .table = "dhcpLeaseTable",
     .syntax = DisplayString, .where = "dhcp_leases.ip", .description = "Leased address."},
    {.name = "dhcpLeaseTime", .uses = {{MO, dhcp::kLeases}}, .oid = "2.1.6.7.1.5", .table = "dhcpLeaseTable",
     .syntax = DisplayString, .where = "dhcp_leases.lease", .description = "Time left on the lease, as text."},
    {.name = "dhcpStaticLeaseHost", .uses = {{MO, dhcp::kLeases}}, .oid = "2.1.6.8.1.2",
     .table = "dhcpStaticLeaseTable", .syntax = DisplayString, .where = "dhcp_static_leases.host",
     .description = "Host name of the client."},
    {.name = "dhcpStaticLeaseMac", .uses = {{MO, dhcp::kLeases}}, .oid = "2.1.6.8.1.3",
     .table = "dhcpStaticLeaseTable", .syntax = DisplayString, .where = "dhcp_static_leases.mac",
     .description = "MAC address of the client."},
    {.name = "dhcpStaticLeaseIp", .uses = {{MO, dhcp::kLeases}}, .oid = "2.1.6.8.1.4",
     .table = "dhcpStaticLeaseTable", .syntax = DisplayString, .where = "dhcp_static_leases.ip",
     .description = "Reserved address handed out."},
};

// Static pool columns address entry[id=$] in the configuration, with $ taking the row's index, so
// row 3 reads dhcp/static/entry[id=3]/host. The table lists the stored entries and then one empty
// row where a new reservation is written. Its MAC column is empty there, and its address columns
// accept empty text. dhcpStaticDelete ranges up to kMaxStaticEntries, 512. Example: with entries
// in rows 1 to 3 and the empty row at 4, writing 2 removes entry 2. Old row 3 becomes row 2 and
// the empty row becomes row 3. The two lease tables are read-only and read the dhcp_leases and
// dhcp_static_leases records of the lease monitor.
const TableDef kTables[] = {
    {"dhcpStaticTable", "dhcpStaticEntry", "dhcpStaticIndex", "2.1.6.5", 0,
     "Addresses the DHCP server reserves for MAC addresses, followed by one empty row where a new "
     "reservation is written."},
    {"dhcpLeaseTable", "dhcpLeaseEntry", "dhcpLeaseIndex", "2.1.6.7", 0,
     "Addresses the DHCP server leased from its dynamic pool."},
    {"dhcpStaticLeaseTable", "dhcpStaticLeaseEntry", "dhcpStaticLeaseIndex", "2.1.6.8", 0,
     "Reserved addresses the DHCP server handed out."},
};

const NodeDef kNodes[] = {
    {"kavDhcp", "2.1.6"},
    {"dhcpDynamicPool", "2.1.6.4"},
};

}  // namespace

// The family carries rows, three tables and two nodes, and no notifications, so that span keeps
// its empty default. Its name "dhcp server" is the text families() reports, while the dhcp::
// header holds the group bits and the 512-entry limit that the rows above read.
extern const Family kDhcpFamily = {.name = "dhcp server", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
