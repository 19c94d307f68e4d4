// QoS: the rule table (in the configuration, with its delete trigger) and
// the state that follows the first radio's operation mode.
#include "sim/families/family.h"

#include "device/families/qos.h"
#include "sim/families/config_table.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

const ConfigTable kRules = {"qosRuleTable", "name", device::qos::kMaxRules};

const ValueSource kRuntime[] = {
    {"qos.rule_delete", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
};

const ValueSource kDerived[] = {
    // Follows the first radio's operation mode (1 access point ... 5 repeater)
    {"qos.mode", [](const DeviceState& d, const ObjectDef& o, uint32_t) { return intValue(o.syntax, d.apMode(1) + 1); }},
};

const WriteEffect kEffects[] = {
    {"qos.rule_delete",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       deleteRow(d, kRules, v.integer);
     },
     false},
};

const TableShape kTables[] = {
    {"qosRuleTable", [](const DeviceState& d) { return rowsServed(d, kRules); }},
};

}  // namespace

extern const SimFamily kQosFamily = {.name = "qos",
                                     .runtime = kRuntime,
                                     .derived = kDerived,
                                     .effects = kEffects,
                                     .tables = kTables};

}  // namespace kav::sim
