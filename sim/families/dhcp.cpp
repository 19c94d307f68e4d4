// DHCP server: the static pool (a table of the configuration with its
// delete trigger) and the leases of the scenario.
#include "sim/families/family.h"

#include <string>

#include "device/families/dhcp.h"
#include "sim/families/config_table.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

// A static entry is in use while its row has a mac element. The device keeps at most
// kMaxStaticEntries of them.
const ConfigTable kStaticPool = {"dhcpStaticTable", "mac", device::dhcp::kMaxStaticEntries};

// The leases of the scenario.
Value dhcpLease(const DeviceState& d, const ObjectDef& def, uint32_t row, int column, bool reserved) {
  // reserved picks the scenario's static leases, and otherwise the dynamic ones. Row numbers count
  // from 1.
  const auto& table = reserved ? d.settings().dhcpStaticLeases : d.settings().dhcpLeases;
  // A row outside 1..size reads as empty text rather than failing. For example, row 4 of 3 leases
  // gives "".
  if (row < 1 || row > table.size()) return textValue(def.syntax, "");
  const DhcpLeaseEntry& e = table[row - 1];
  // column indexes this order: 0 host, 1 mac, 2 ip, 3 lease. The static lease entries below use
  // only columns 0 to 2.
  const std::string* texts[] = {&e.host, &e.mac, &e.ip, &e.lease};
  return textValue(def.syntax, *texts[column]);
}

// The delete trigger always reads 0. Writing a row number to it removes that row.
const ValueSource kRuntime[] = {
    {"dhcp.static_delete", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"dhcp_leases.host", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 0, false); }},
    {"dhcp_leases.mac", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 1, false); }},
    {"dhcp_leases.ip", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 2, false); }},
    {"dhcp_leases.lease", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 3, false); }},
    {"dhcp_static_leases.host",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 0, true); }},
    {"dhcp_static_leases.mac",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 1, true); }},
    {"dhcp_static_leases.ip",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return dhcpLease(d, o, r, 2, true); }},
};

const WriteEffect kEffects[] = {
    {"dhcp.static_delete",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       // deleteRow ignores row numbers outside 1..rows in use. The rows after a removed one move
       // up one place.
       deleteRow(d, kStaticPool, v.integer);
     },
     false},
};

// The static pool serves one empty row beyond those in use while it is not full. The lease tables
// have exactly the scenario's entries.
const TableShape kTables[] = {
    {"dhcpStaticTable", [](const DeviceState& d) { return rowsServed(d, kStaticPool); }},
    {"dhcpLeaseTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().dhcpLeases.size()); }},
    {"dhcpStaticLeaseTable",
     [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().dhcpStaticLeases.size()); }},
};

}  // namespace

// This family has no derived sources and no key space.
extern const SimFamily kDhcpFamily = {.name = "dhcp server",
                                      .runtime = kRuntime,
                                      .effects = kEffects,
                                      .tables = kTables};

}  // namespace kav::sim
