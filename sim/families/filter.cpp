// MAC filter: the first radio's access control list (a table of the
// configuration with its delete trigger) and the on/off states of each
// radio's SSIDs the filter page weighs.
#include "sim/families/family.h"

#include <string>

#include "device/families/filter.h"
#include "sim/families/config_table.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

// The addresses are the rows' elements themselves (<mac id="1">).
const ConfigTable kAcl = {"dot11AclTable", "", device::filter::kMaxAclEntries};

const ValueSource kRuntime[] = {
    {"acl.delete", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
};

const ValueSource kDerived[] = {
    // The primary SSID is on with its radio, the others by their own state.
    {"filter.ssid_states",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       std::string text = d.number("wlan/inf[id=$]/enable", r, 0) ? "1" : "0";
       for (uint32_t i = 1; i < 8; ++i) {
         const std::string path = "wlan/inf[id=$]/multi/index[id=" + std::to_string(i) + "]/state";
         text += d.number(path.c_str(), r, 0) ? ",1" : ",0";
       }
       return textValue(o.syntax, text);
     }},
};

const WriteEffect kEffects[] = {
    {"acl.delete",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       deleteRow(d, kAcl, v.integer);
     },
     false},
};

const TableShape kTables[] = {
    {"dot11AclTable", [](const DeviceState& d) { return rowsServed(d, kAcl); }},
};

}  // namespace

extern const SimFamily kFilterFamily = {.name = "filter",
                                        .runtime = kRuntime,
                                        .derived = kDerived,
                                        .effects = kEffects,
                                        .tables = kTables};

}  // namespace kav::sim
