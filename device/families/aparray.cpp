// AP array family: the array settings (in the configuration, beside the
// name, role and location the device information shows), the synchronised
// parameters, and the two tables of the array scan (monitor kind 6).
#include "device/families/aparray.h"

#include "device/families/families.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;
using namespace aparray;

const ObjectDef kRows[] = {
    {.name = "apArrayEnable", .uses = {{AA, kSettings}}, .oid = "2.1.3.35.1", .access = ReadWrite, .store = Xml,
     .where = "features/aparray", .minValue = 0, .maxValue = 1,
     .description = "1: the device is a member of the AP array named by apArrayName."},
    {.name = "apArrayRole", .uses = {{AA, kSettings}}, .oid = "2.1.3.35.2", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "aparray/role", .maxLength = 15,
     .description = "Role of the device in the array: Master, Backup Master, Slave (None outside an array)."},
    {.name = "apArrayName", .uses = {{AA, kSettings}}, .oid = "2.1.3.35.3", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "aparray/name", .maxLength = 32,
     .description = "Name of the AP array."},
    {.name = "apArrayPassword", .uses = {{AA, kSettings}}, .oid = "2.1.3.35.4", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "aparray/password", .maxLength = 32,
     .description = "Password the members of the array share."},
    {.name = "apArrayScanAllowed", .uses = {{AA, kSettings}}, .oid = "2.1.3.35.5", .where = "ap_array_scan",
     .description = "1: the device may scan for AP arrays."},
    {.name = "apArraySync", .uses = {{AA, kSync}}, .oid = "2.1.3.35.6", .syntax = DisplayString, .access = ReadWrite,
     .store = Xml, .where = "aparray/sync", .maxLength = kSyncParameters,
     .description = "Synchronised parameters: 33 characters, '1' where the members synchronise the parameter."},
    // ---- array scan (monitor kind 6) ----
    {.name = "apArrayListName", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.18.1.1.2", .table = "apArrayTable",
     .syntax = DisplayString, .where = "ap_arrays.name", .description = "Name of the array."},
    {.name = "apArrayListMasterIp", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.18.1.1.3", .table = "apArrayTable",
     .syntax = DisplayString, .where = "ap_arrays.master_ip", .description = "Address of the array's master."},
    {.name = "apArrayListMac", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.18.1.1.4", .table = "apArrayTable",
     .syntax = DisplayString, .where = "ap_arrays.mac", .description = "MAC address of the array's master."},
    {.name = "apArrayListMasters", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.18.1.1.5", .table = "apArrayTable",
     .where = "ap_arrays.masters", .description = "Number of masters."},
    {.name = "apArrayListBackups", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.18.1.1.6", .table = "apArrayTable",
     .where = "ap_arrays.backups", .description = "Number of backup masters."},
    {.name = "apArrayListSlaves", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.18.1.1.7", .table = "apArrayTable",
     .where = "ap_arrays.slaves", .description = "Number of slaves."},
    {.name = "apArrayListTotal", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.18.1.1.8", .table = "apArrayTable",
     .where = "ap_arrays.total", .description = "Number of members."},
    {.name = "apArrayMemberRole", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.19.1.1.2",
     .table = "apArrayMemberTable", .where = "ap_array_members.role",
     .description = "Role: 1 master, 2 backup master, 3 slave."},
    {.name = "apArrayMemberIp", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.19.1.1.3", .table = "apArrayMemberTable",
     .syntax = DisplayString, .where = "ap_array_members.ip", .description = "Address of the member."},
    {.name = "apArrayMemberMac", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.19.1.1.4",
     .table = "apArrayMemberTable", .syntax = DisplayString, .where = "ap_array_members.mac",
     .description = "MAC address of the member."},
    {.name = "apArrayMemberLocation", .uses = {{MO, kArrayScan}}, .oid = "2.1.3.3.19.1.1.5",
     .table = "apArrayMemberTable", .syntax = DisplayString, .where = "ap_array_members.location",
     .description = "Location the member was given."},
};

// Each table gives its name, its entry, its index object, its entry OID and a description. The
// column rows above lie under these entry OIDs, as 2.1.3.3.18.1.1.N and 2.1.3.3.19.1.1.N. They
// name their table through .table, which matches the first field here.
const TableDef kTables[] = {
    {"apArrayTable", "apArrayEntry", "apArrayIndex", "2.1.3.3.18.1", 0,
     "AP arrays found on the network in the last array scan."},
    {"apArrayMemberTable", "apArrayMemberEntry", "apArrayMemberIndex", "2.1.3.3.19.1", 0,
     "Members of the AP array the device belongs to, as of the last array scan."},
};

const NodeDef kNodes[] = {
    {"apArrayList", "2.1.3.3.18"},
    {"apArrayMembers", "2.1.3.3.19"},
    {"kavApArray", "2.1.3.35"},
};

}  // namespace

// Unlike the administration family, this one hands over tables as well as objects and nodes.
// Declaring it extern gives the const object external linkage, so other translation units can name
// it.
extern const Family kApArrayFamily = {.name = "ap array", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
