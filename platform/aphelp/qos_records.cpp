/*
 * Maps rows of the QoS rule table in the local copy to and from AP_QOS_RULE records through one
 * binding table. Rows are found by the rule-name column, and each record's index is its row.
 * Writing a rule goes through the shared take, with a flag to skip fields that did not change. The
 * static asserts pin the record's byte layout that the table's offsets rely on.
 */
#include "platform/aphelp/qos_records.h"

#include <cstddef>

namespace kav::aphelp {

// The host text fields span 256 bytes each, from 148 to 404 and from 676 to 932; a layout change
// fails the build here.
static_assert(offsetof(AP_QOS_RULE, index) == 0);
static_assert(offsetof(AP_QOS_RULE, enabled) == 4);
static_assert(offsetof(AP_QOS_RULE, name) == 8);
static_assert(offsetof(AP_QOS_RULE, priority) == 136);
static_assert(offsetof(AP_QOS_RULE, protocol) == 140);
static_assert(offsetof(AP_QOS_RULE, protocolIndex) == 144);
static_assert(offsetof(AP_QOS_RULE, host1Start) == 148);
static_assert(offsetof(AP_QOS_RULE, host1End) == 404);
static_assert(offsetof(AP_QOS_RULE, host1Count) == 660);
static_assert(offsetof(AP_QOS_RULE, host1PortStart) == 664);
static_assert(offsetof(AP_QOS_RULE, host1PortEnd) == 668);
static_assert(offsetof(AP_QOS_RULE, host1PortCount) == 672);
static_assert(offsetof(AP_QOS_RULE, host2Start) == 676);
static_assert(offsetof(AP_QOS_RULE, host2End) == 932);
static_assert(offsetof(AP_QOS_RULE, host2Count) == 1188);
static_assert(offsetof(AP_QOS_RULE, host2PortStart) == 1192);
static_assert(offsetof(AP_QOS_RULE, host2PortEnd) == 1196);
static_assert(offsetof(AP_QOS_RULE, host2PortCount) == 1200);
static_assert(sizeof(AP_QOS_RULE) == 1204);

namespace {

using enum FieldKind;

// Yields the offset and size pair that each Binding entry needs.
#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

const Binding kRule[] = {
    {nullptr, 0, FIELD(AP_QOS_RULE, index), RowIndex},
    {"qosRuleEnable", 0, FIELD(AP_QOS_RULE, enabled), Int32, true},
    {"qosRuleName", 0, FIELD(AP_QOS_RULE, name), Text, true},
    {"qosRulePriority", 0, FIELD(AP_QOS_RULE, priority), Int32, true},
    {"qosRuleProtocol", 0, FIELD(AP_QOS_RULE, protocol), Int32, true},
    {"qosRuleProtocolKind", 0, FIELD(AP_QOS_RULE, protocolIndex), Int32, true},
    {"qosRuleHost1Start", 0, FIELD(AP_QOS_RULE, host1Start), Text, true},
    {"qosRuleHost1End", 0, FIELD(AP_QOS_RULE, host1End), Text, true},
    {"qosRuleHost1Count", 0, FIELD(AP_QOS_RULE, host1Count), Int32, true},
    {"qosRuleHost1PortStart", 0, FIELD(AP_QOS_RULE, host1PortStart), Int32, true},
    {"qosRuleHost1PortEnd", 0, FIELD(AP_QOS_RULE, host1PortEnd), Int32, true},
    {"qosRuleHost1PortCount", 0, FIELD(AP_QOS_RULE, host1PortCount), Int32, true},
    {"qosRuleHost2Start", 0, FIELD(AP_QOS_RULE, host2Start), Text, true},
    {"qosRuleHost2End", 0, FIELD(AP_QOS_RULE, host2End), Text, true},
    {"qosRuleHost2Count", 0, FIELD(AP_QOS_RULE, host2Count), Int32, true},
    {"qosRuleHost2PortStart", 0, FIELD(AP_QOS_RULE, host2PortStart), Int32, true},
    {"qosRuleHost2PortEnd", 0, FIELD(AP_QOS_RULE, host2PortEnd), Int32, true},
    {"qosRuleHost2PortCount", 0, FIELD(AP_QOS_RULE, host2PortCount), Int32, true},
};

#undef FIELD

}  // namespace

// Every row that has a rule-name entry counts, even one whose name is empty.
std::vector<uint32_t> qosRuleRows(const LocalCopy& v) { return v.rows("qosRuleName"); }

// Passes the same name column that qosRuleRows uses as the key for which rows become records.
std::vector<AP_QOS_RULE> qosRules(const LocalCopy& v) { return tableRecords<AP_QOS_RULE>(kRule, v, "qosRuleName"); }

void takeQosRule(LocalCopy& v, const AP_QOS_RULE& rule, uint32_t row, bool onlyChanges) {
  take(kRule, v, &rule, sizeof rule, row, onlyChanges);
}

namespace {

const BindingTable kTables[] = {
    {"AP_QOS_RULE", kRule, sizeof(AP_QOS_RULE)},
};

}  // namespace

// Exposes the table list with external linkage under the record's name.
extern const std::span<const BindingTable> kQosBindings = kTables;

}  // namespace kav::aphelp
