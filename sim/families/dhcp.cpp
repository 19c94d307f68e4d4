// The static pool (a table of the configuration with its
// delete trigger) and the leases of the scenario.
#include "sim/families/family.h"

#include <string>
#include <vector>

#include "device/families/dhcp.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

// The leases of the scenario.
Value dhcpLease(const DeviceState& d, const ObjectDef& def, uint32_t row, int column, bool reserved) {
  const auto& table = reserved ? d.settings().dhcpStaticLeases : d.settings().dhcpLeases;
  if (row < 1 || row > table.size()) return textValue(def.syntax, "");
  const DhcpLeaseEntry& e = table[row - 1];
  const std::string* texts[] = {&e.host, &e.mac, &e.ip, &e.lease};
  return textValue(def.syntax, *texts[column]);
}

// The static pool's entries in the configuration: <entry id="1"> onwards,
// numbered without gaps.
uint32_t dhcpStaticEntries(const DeviceState& d) {
  uint32_t n = 0;
  while (n < kav::device::dhcp::kMaxStaticEntries && d.text("dhcp/static/entry[id=$]/mac", n + 1)) ++n;
  return n;
}

// Removes entry `row` and moves the ones after it up one place.
void dhcpStaticDelete(DeviceState& d, uint32_t row) {
  const uint32_t n = dhcpStaticEntries(d);
  if (row < 1 || row > n) return;
  static const char* kFields[] = {"host", "mac", "ip", "netmask", "gateway", "wins", "dns", "domain"};
  std::vector<std::vector<std::string>> kept;
  for (uint32_t r = 1; r <= n; ++r) {
    if (r == row) continue;
    std::vector<std::string> e;
    for (const char* f : kFields)
      e.push_back(d.config().get(std::string("dhcp/static/entry[id=$]/") + f, r).value_or(""));
    kept.push_back(std::move(e));
  }
  d.config().removeChildren("dhcp/static", "entry");
  for (uint32_t r = 0; r < kept.size(); ++r)
    for (size_t i = 0; i < std::size(kFields); ++i)
      d.config().set(std::string("dhcp/static/entry[id=$]/") + kFields[i], kept[r][i], r + 1);
  d.rowsChanged();
}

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
       if (v.integer > 0) dhcpStaticDelete(d, static_cast<uint32_t>(v.integer));
     },
     false},
};

const TableShape kTables[] = {
    // The static pool offers one empty row after its entries.
    {"dhcpStaticTable", [](const DeviceState& d) { return dhcpStaticEntries(d) + 1; }},
    {"dhcpLeaseTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().dhcpLeases.size()); }},
    {"dhcpStaticLeaseTable",
     [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().dhcpStaticLeases.size()); }},
};

}  // namespace

extern const SimFamily kDhcpFamily = {.name = "dhcp server",
                                      .runtime = kRuntime,
                                      .effects = kEffects,
                                      .tables = kTables};

}  // namespace kav::sim
