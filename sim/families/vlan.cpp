// VLAN: the VLAN table (in the configuration, with its delete trigger),
// each radio's operation mode as text, and the port view of the scenario.
#include "sim/families/family.h"

#include <string>

#include "device/families/vlan.h"
#include "sim/families/config_table.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

// Describes the VLAN rows kept in the configuration: table vlanTable, rows identified by vid, at
// most device::vlan::kMaxVlans of them. deleteRow() and rowsServed() both take this description.
const ConfigTable kVlans = {"vlanTable", "vid", device::vlan::kMaxVlans};

// The operation mode of radio `row` as text; empty for a radio the device
// does not have.
Value modeText(const DeviceState& d, const ObjectDef& def, uint32_t row) {
  // The five texts follow apMode() codes 0..4, and apMode() turns any other value into 0, so the
  // index stays in range.
  static const char* const kText[] = {"Access Point", "WDS with AP", "WDS", "Wireless Client", "Wireless Repeater"};
  // Example: with bandCount 1, row 2 gives an empty text instead of a mode.
  if (row > static_cast<uint32_t>(d.settings().bandCount)) return textValue(def.syntax, "");
  return textValue(def.syntax, kText[d.apMode(row)]);
}

Value vlanPort(const DeviceState& d, const ObjectDef& def, uint32_t row, size_t column) {
  // Rows are 1-based into the scenario's port list; any other row gives an empty value.
  if (row < 1 || row > d.settings().vlanPorts.size()) return textValue(def.syntax, "");
  // Columns 0 to 3 are name, tagged, untagged and pvid, as the runtime sources below pass them.
  return textValue(def.syntax, d.settings().vlanPorts[row - 1][column]);
}

const ValueSource kRuntime[] = {
    {"vlan.delete", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"vlan_ports.name", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 0); }},
    {"vlan_ports.tagged", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 1); }},
    {"vlan_ports.untagged", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 2); }},
    {"vlan_ports.pvid", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return vlanPort(d, o, r, 3); }},
};

// These ignore the requested row and always describe radio 1 or radio 2.
const ValueSource kDerived[] = {
    {"vlan.ap_mode_text", [](const DeviceState& d, const ObjectDef& o, uint32_t) { return modeText(d, o, 1); }},
    {"vlan.ap_mode_text2", [](const DeviceState& d, const ObjectDef& o, uint32_t) { return modeText(d, o, 2); }},
};

const WriteEffect kEffects[] = {
    {"vlan.delete",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       // The written integer is taken as the row to delete; what counts as a valid row is up to
       // deleteRow().
       deleteRow(d, kVlans, v.integer);
     },
     false},
};

// vlanPvidTable always serves two rows, whatever the device's band count.
const TableShape kTables[] = {
    {"vlanTable", [](const DeviceState& d) { return rowsServed(d, kVlans); }},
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
