// The VLAN table (in the configuration, with its delete trigger),
// the first radio's operation mode as the VLAN page weighs it, and the port
// view of the scenario.
#include "sim/families/family.h"

#include <string>
#include <vector>

#include "device/families/vlan.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

// The VLANs in the configuration, <entry id="1"> onwards without gaps.
uint32_t vlanEntries(const DeviceState& d) {
  uint32_t n = 0;
  while (n < kav::device::vlan::kMaxVlans && d.text("vlan/entry[id=$]/vid", n + 1)) ++n;
  return n;
}

void vlanDelete(DeviceState& d, uint32_t row) {
  const uint32_t n = vlanEntries(d);
  if (row < 1 || row > n) return;
  static const char* kFields[] = {"vid", "name", "untagged", "tagged"};
  std::vector<std::vector<std::string>> kept;
  for (uint32_t r = 1; r <= n; ++r) {
    if (r == row) continue;
    std::vector<std::string> e;
    for (const char* f : kFields) e.push_back(d.config().get(std::string("vlan/entry[id=$]/") + f, r).value_or(""));
    kept.push_back(std::move(e));
  }
  d.config().removeChildren("vlan", "entry");
  for (uint32_t r = 0; r < kept.size(); ++r)
    for (size_t i = 0; i < std::size(kFields); ++i)
      d.config().set(std::string("vlan/entry[id=$]/") + kFields[i], kept[r][i], r + 1);
  d.rowsChanged();
}

Value vlanPort(const DeviceState& d, const ObjectDef& def, uint32_t row, size_t column) {
  if (row < 1 || row > d.settings().vlanPorts.size()) return textValue(def.syntax, "");
  return textValue(def.syntax, d.settings().vlanPorts[row - 1][column]);
}

const ValueSource kRuntime[] = {
    {"vlan.delete", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"vlan_ports.name", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 0); }},
    {"vlan_ports.tagged", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 1); }},
    {"vlan_ports.untagged", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 2); }},
    {"vlan_ports.pvid", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 3); }},
};

const ValueSource kDerived[] = {
    // The first radio's operation mode as text
    {"vlan.ap_mode_text",
     [](const DeviceState& d, const ObjectDef& o, uint32_t) {
       static const char* const kVlanModeText[] = {"Access Point", "WDS with AP", "WDS", "Wireless Client",
                                                   "Wireless Repeater"};
       return textValue(o.syntax, kVlanModeText[d.apMode(1)]);
     }},
};

const WriteEffect kEffects[] = {
    {"vlan.delete",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer > 0) vlanDelete(d, static_cast<uint32_t>(v.integer));
     },
     false},
};

const TableShape kTables[] = {
    // The VLAN table offers one empty row after its entries while there is room.
    {"vlanTable",
     [](const DeviceState& d) {
       const uint32_t n = vlanEntries(d);
       return n < kav::device::vlan::kMaxVlans ? n + 1 : n;
     }},
    {"vlanPvidTable", [](const DeviceState&) { return 2u; }},
    {"vlanPortTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().vlanPorts.size()); }},
};

}  // namespace

extern const SimFamily kVlanFamily = {.name = "vlan",
                                      .runtime = kRuntime,
                                      .derived = kDerived,
                                      .effects = kEffects,
                                      .tables = kTables};

}  // namespace kav::sim
