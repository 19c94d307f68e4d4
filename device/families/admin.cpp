// Administration family: limits on administrator access, login, console,
// SNMP trap and ping settings (subtree 2.1.9).  The system name and location
// are the device-information rows, used by this handle too.
#include "device/families/admin.h"
#include "device/families/families.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

// Each row binds an object name to an OID inside subtree 2.1.9, numbered 1 to 15 in table order,
// and to a path in the device's XML configuration. Every row belongs to the ADM use with
// admin::kAdmin. Rows marked ReadWrite carry either minValue and maxValue bounds or a maxLength.
// The first four rows give no access and take ObjectDef's default. The trap server's maxLength of
// 15 is the length of the longest dotted IPv4 address, and that row also adds the Ipv4 check.
const ObjectDef kRows[] = {
    // Features that cannot run together with a VLAN limit on administration,
    // as the device reports them to this handle.
    {.name = "adminVlanState", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.1", .store = Xml,
     .where = "sys/limitadmin/conflicts/vlan", .description = "1: the device tags traffic with VLANs."},
    {.name = "adminWebRedirectState", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.2", .store = Xml,
     .where = "sys/limitadmin/conflicts/webredirect", .description = "1: web redirection is on."},
    {.name = "adminNapState", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.3", .store = Xml,
     .where = "sys/limitadmin/conflicts/nap", .description = "1: network access protection is on."},
    {.name = "adminLimitLock", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.4", .store = Xml,
     .where = "sys/limitadmin/lock",
     .description = "4: the device does not let the administrator limits be switched."},
    {.name = "adminLimitVlanState", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.5", .access = ReadWrite,
     .store = Xml, .where = "sys/limitadmin/vlan/enable", .minValue = 0, .maxValue = 1,
     .description = "1: administration only from the VLAN adminLimitVlanId."},
    {.name = "adminLimitVlanId", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.6", .access = ReadWrite,
     .store = Xml, .where = "sys/limitadmin/vlan/vid", .minValue = 1, .maxValue = 4094,
     .description = "VLAN administration is limited to."},
    {.name = "adminLimitIpState", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.7", .access = ReadWrite,
     .store = Xml, .where = "sys/limitadmin/ip/enable", .minValue = 0, .maxValue = 1,
     .description = "1: administration only from the addresses of adminLimitIpRanges."},
    {.name = "adminLimitIpRanges", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.8", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/limitadmin/ip/ranges", .maxLength = 128,
     .description = "Up to four address ranges, each a first and a last dotted address, all separated by blanks."},
    {.name = "adminLoginName", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.9", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/user[id=1]/name", .maxLength = 64,
     .description = "Login name of the administrator."},
    {.name = "adminPassword", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.10", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "sys/user[id=1]/password", .maxLength = 64,
     .description = "Password of the administrator."},
    {.name = "adminConsoleProtocol", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.11", .access = ReadWrite,
     .store = Xml, .where = "sys/consoleprotocol/protocol", .minValue = 0, .maxValue = 2,
     .description = "Console access: 0 off, 1 Telnet, 2 SSH."},
    {.name = "adminConsoleTimeout", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.12", .access = ReadWrite,
     .store = Xml, .where = "sys/consoleprotocol/timeout", .minValue = 0, .maxValue = 900,
     .description = "Idle console sessions end after this many seconds (60, 180, 300, 600 or 900); 0 never."},
    {.name = "adminTrapState", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.13", .access = ReadWrite,
     .store = Xml, .where = "snmp/trap/enable", .minValue = 0, .maxValue = 1,
     .description = "1: the device sends SNMP traps to adminTrapServer."},
    {.name = "adminTrapServer", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.14", .syntax = DisplayString,
     .access = ReadWrite, .store = Xml, .where = "snmp/trap/server", .maxLength = 15, .check = Check::Ipv4,
     .description = "Trap receiver, dotted; 0.0.0.0 for none."},
    {.name = "adminPingControl", .uses = {{ADM, admin::kAdmin}}, .oid = "2.1.9.15", .access = ReadWrite,
     .store = Xml, .where = "sys/pingctl/enable", .minValue = 0, .maxValue = 1,
     .description = "1: the device answers pings."},
};

// A single node, kavAdmin, names the subtree 2.1.9 under which every row's OID lies. This family
// defines no tables, and none of its rows names one.
const NodeDef kNodes[] = {
    {"kavAdmin", "2.1.9"},
};

}  // namespace

// A const object at namespace scope has internal linkage unless it is declared extern, so extern
// lets other translation units refer to the family. The designated initializer leaves the tables
// at their default because this family has none.
extern const Family kAdminFamily = {.name = "admin", .objects = kRows, .nodes = kNodes};

}  // namespace kav::device
