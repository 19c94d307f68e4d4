// The rule table (in the configuration, with its delete trigger) and
// the state that follows the first radio's operation mode.
#include "sim/families/family.h"

#include <optional>
#include <string>
#include <vector>

#include "device/families/qos.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

// The rules in the configuration, <rule id="1"> onwards without gaps.
uint32_t qosRules(const DeviceState& d) {
  uint32_t n = 0;
  while (n < kav::device::qos::kMaxRules && d.text("qos/rules/rule[id=$]/name", n + 1)) ++n;
  return n;
}

// Removes rule `row` and moves the ones after it up one place, every
// element of a rule with it.
void qosRuleDelete(DeviceState& d, uint32_t row) {
  const uint32_t n = qosRules(d);
  if (row < 1 || row > n) return;
  std::vector<const ObjectDef*> columns;
  for (const ObjectDef& o : kav::device::objects())
    if (o.table && std::string_view(o.table) == "qosRuleTable") columns.push_back(&o);
  std::vector<std::vector<std::optional<std::string>>> rules;
  for (uint32_t r = 1; r <= n; ++r) {
    if (r == row) continue;
    std::vector<std::optional<std::string>> e;
    for (const ObjectDef* c : columns) e.push_back(d.config().get(c->where, r));
    rules.push_back(std::move(e));
  }
  d.config().removeChildren("qos/rules", "rule");
  for (uint32_t r = 0; r < rules.size(); ++r)
    for (size_t i = 0; i < columns.size(); ++i)
      if (rules[r][i]) d.config().set(columns[i]->where, *rules[r][i], r + 1);
  d.rowsChanged();
}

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
       if (v.integer > 0) qosRuleDelete(d, static_cast<uint32_t>(v.integer));
     },
     false},
};

const TableShape kTables[] = {
    // The rule table offers one empty row after its rules while there is room.
    {"qosRuleTable",
     [](const DeviceState& d) {
       const uint32_t n = qosRules(d);
       return n < kav::device::qos::kMaxRules ? n + 1 : n;
     }},
};

}  // namespace

extern const SimFamily kQosFamily = {.name = "qos",
                                     .runtime = kRuntime,
                                     .derived = kDerived,
                                     .effects = kEffects,
                                     .tables = kTables};

}  // namespace kav::sim
