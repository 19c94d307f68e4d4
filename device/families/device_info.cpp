// Device information family: identity, state and wired IP settings.
#include "device/families/families.h"
#include "device/families/device_info.h"
#include "device/families/commands.h"
#include "device/families/wireless.h"
#include "device/families/statistics.h"
#include "device/families/rows.h"
#include "device/families/admin.h"

namespace kav::device {
namespace {

using namespace rows;

const ObjectDef kRows[] = {
// ---- identity and state (device information, full layout) ----
    {.name = "devModelName", .uses = {{DI, deviceinfo::kIdentity}}, .oid = "1.1", .syntax = DisplayString,
     .where = "model", .description = "Model name of the device."},
    {.name = "devFirmwareVersion", .uses = {{DI, deviceinfo::kIdentity}, {SC, command::kFirmware}, {SC, command::kVersion}}, .oid = "1.2",
     .syntax = DisplayString, .where = "fw_version", .description = "Version of the running firmware."},
    {.name = "devBandCount", .uses = {{DI, deviceinfo::kIdentity}, {WL, wireless::kRadio}}, .oid = "1.3", .where = "band_count",
     .description = "Number of radio bands: 1 or 2."},
    {.name = "devEthernetMac", .uses = {{DI, deviceinfo::kIdentity}}, .oid = "1.4", .syntax = DisplayString,
     .where = "eth_mac", .description = "Ethernet MAC address, twelve hexadecimal digits."},
    {.name = "devCpuUtilization", .uses = {{DI, deviceinfo::kIdentity}}, .oid = "1.5", .syntax = Gauge32,
     .where = "cpu", .description = "CPU utilization in percent."},
    {.name = "devMemUtilization", .uses = {{DI, deviceinfo::kIdentity}}, .oid = "1.6", .syntax = Gauge32,
     .where = "mem", .description = "Memory utilization in percent."},
    {.name = "devSystemTime", .uses = {{DI, deviceinfo::kIdentity}}, .oid = "1.7", .syntax = DisplayString,
     .store = Derived, .where = "system_time", .description = "The device's clock as text."},
    {.name = "devUpTime", .uses = {{DI, deviceinfo::kIdentity}}, .oid = "1.8", .syntax = DisplayString,
     .store = Derived, .where = "uptime", .description = "Time since the device started, as text."},
    {.name = "devSystemName", .uses = {{DI, deviceinfo::kIdentity}, {WL, wireless::kBasicDigest}, {ADM, admin::kAdmin}}, .oid = "1.9", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/name", .maxLength = 64,
     .description = "Administrative name of the device."},
    {.name = "devLocation", .uses = {{DI, deviceinfo::kIdentity}, {ADM, admin::kAdmin}}, .oid = "1.10", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/location", .maxLength = 64,
     .description = "Where the device stands."},
    {.name = "devCurrentBand", .uses = {{DI, deviceinfo::kIdentity}}, .oid = "1.11", .syntax = DisplayString,
     .store = Derived, .where = "current_band",
     .description = "Band of a single-band device: band2dot4gHz or band5gHz."},
    {.name = "devApArrayName", .uses = {{DI, deviceinfo::kIdentity}}, .oid = "1.12", .syntax = DisplayString,
     .store = Xml, .where = "aparray/name", .description = "Name of the AP array the device belongs to."},
    {.name = "devApArrayRole", .uses = {{DI, deviceinfo::kIdentity}}, .oid = "1.13", .syntax = DisplayString,
     .store = Xml, .where = "aparray/role", .description = "Role of the device in its AP array."},
    {.name = "devApArrayLocation", .uses = {{DI, deviceinfo::kIdentity}}, .oid = "1.14", .syntax = DisplayString,
     .store = Xml, .where = "aparray/location", .description = "Location given to the device in its AP array."},
// ---- wired IP settings (device information, LAN layout) ----
    {.name = "lanAddressMode", .uses = {{DI, deviceinfo::kLan}}, .oid = "2.1.2.1", .access = ReadWrite,
     .store = Xml, .where = "wan/rg/inf[id=1]/mode", .minValue = 1, .maxValue = 2,
     .description = "How the device gets its address: 1 static, 2 DHCP client."},
    {.name = "lanIpAddress", .uses = {{DI, deviceinfo::kLan | deviceinfo::kIdentity}, {ST, statistics::kTrafficDigest}}, .oid = "2.1.2.2", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "wan/rg/inf[id=1]/static/ipaddr", .maxLength = 15,
     .check = Check::Ipv4, .description = "IP address, dotted."},
    {.name = "lanSubnetMask", .uses = {{DI, deviceinfo::kLan | deviceinfo::kIdentity}}, .oid = "2.1.2.3", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "wan/rg/inf[id=1]/static/netmask", .maxLength = 15,
     .check = Check::Ipv4, .description = "Subnet mask, dotted."},
    {.name = "lanGateway", .uses = {{DI, deviceinfo::kLan | deviceinfo::kIdentity}}, .oid = "2.1.2.4", .syntax = DisplayString,
     .access = ReadWrite, .store = Derived, .where = "gateway", .maxLength = 15,
     .check = Check::Ipv4OrEmpty,
     .description = "Default gateway, dotted; N/A when there is none. Setting an empty text removes it."},
};

// The family owns two separate subtrees, so it names two nodes. kavSystem at 1 holds the identity
// rows and kavLan at 2.1.2 the wired settings. Oids between them, such as 2.1.3.3.4 of the client
// table and 2.1.13 of the filter, belong to other families. The AP array rows 1.12 to 1.14 carry
// no access, unlike the ReadWrite name and location, and read paths under aparray/. lanGateway is
// the only wired row whose check accepts an empty text, which its description ties to removing the
// gateway. lanAddressMode admits only 1 and 2.
const NodeDef kNodes[] = {
    {"kavSystem", "1"},
    {"kavLan", "2.1.2"},
};

}  // namespace

// Every row here is a scalar with no .table, so the family registers no tables. Its name "device
// information" is the text families() carries for it.
extern const Family kDeviceInfoFamily = {.name = "device information", .objects = kRows, .nodes = kNodes};

}  // namespace kav::device
