// QoS family: status and classifiers in the configuration, the state value
// that tells whether QoS may be switched (it follows the operation mode),
// and the rule table (in the configuration, one empty row at its end taking
// a new rule while there is room) with its delete trigger.
#include "device/families/families.h"
#include "device/families/qos.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

// Rows list the family's values. .uses ties each row to a feature and a group bit from qos.h.
// .store puts it at a configuration path (Xml) or marks it as worked out (Derived), and each rule
// column picks its rule by [id=$]. qosMode is derived: a first-radio operation mode of 3 reads 4,
// where QoS stays off. The status and both classifiers sit in the rules group as well as the
// parameters group. qosRuleDelete has no .store, and its range 0 to qos::kMaxRules (512) covers
// every row number: writing 2 drops rule 2, and row 3 becomes row 2.
const ObjectDef kRows[] = {
// ---- state and parameters ----
    {.name = "qosMode", .uses = {{QO, qos::kState}}, .oid = "2.1.8.1", .store = Derived, .where = "qos.mode",
     .description = "Operation mode of the first radio plus 1: 1 to 3 QoS may be switched, 4 and 5 it stays off."},
    {.name = "qosStatus", .uses = {{QO, qos::kParameters}, {QO, qos::kRules}}, .oid = "2.1.8.2", .access = ReadWrite,
     .store = Xml, .where = "qos/enable", .minValue = 0, .maxValue = 1,
     .description = "1: traffic is prioritised."},
    {.name = "qosHttpClassifier", .uses = {{QO, qos::kParameters}, {QO, qos::kRules}}, .oid = "2.1.8.3",
     .access = ReadWrite, .store = Xml, .where = "qos/classifier/http", .minValue = 0, .maxValue = 1,
     .description = "1: web traffic is classified by itself."},
    {.name = "qosAutoClassifier", .uses = {{QO, qos::kParameters}, {QO, qos::kRules}}, .oid = "2.1.8.4",
     .access = ReadWrite, .store = Xml, .where = "qos/classifier/automatic", .minValue = 0, .maxValue = 1,
     .description = "1: traffic no rule matches is classified automatically."},
// ---- rules ----
    {.name = "qosRuleEnable", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.2", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/enable",
     .minValue = 0, .maxValue = 1, .description = "1: the rule is in force."},
    {.name = "qosRuleName", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.3", .table = "qosRuleTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/name",
     .maxLength = 127, .description = "Name of the rule; every rule has one."},
    {.name = "qosRulePriority", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.4", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/priority",
     .minValue = 0, .maxValue = 3, .description = "Priority of matching traffic: 0 voice, 1 video, 2 best effort, 3 background."},
    {.name = "qosRuleProtocol", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.5", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/protocol",
     .minValue = 0, .maxValue = 999, .description = "IP protocol number; 256 any protocol, 257 TCP and UDP."},
    {.name = "qosRuleProtocolKind", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.6", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/protocol_kind",
     .minValue = 0, .maxValue = 5, .description = "How the protocol was chosen: 0 any, 1 TCP, 2 UDP, 3 both, 4 ICMP, 5 other."},
    {.name = "qosRuleHost1Start", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.7", .table = "qosRuleTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host1/start",
     .maxLength = 15, .check = Check::Ipv4OrEmpty, .description = "First address of host range 1; 0.0.0.0 for any host."},
    {.name = "qosRuleHost1End", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.8", .table = "qosRuleTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host1/end",
     .maxLength = 15, .check = Check::Ipv4OrEmpty, .description = "Last address of host range 1."},
    {.name = "qosRuleHost1Count", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.9", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host1/count",
     .description = "Addresses in host range 1."},
    {.name = "qosRuleHost1PortStart", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.10", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host1/port_start",
     .minValue = 0, .maxValue = 65535, .description = "First port of host range 1; 0 for any port."},
    {.name = "qosRuleHost1PortEnd", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.11", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host1/port_end",
     .minValue = 0, .maxValue = 65535, .description = "Last port of host range 1."},
    {.name = "qosRuleHost1PortCount", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.12", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host1/port_count",
     .description = "Ports in host range 1."},
    {.name = "qosRuleHost2Start", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.13", .table = "qosRuleTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host2/start",
     .maxLength = 15, .check = Check::Ipv4OrEmpty, .description = "First address of host range 2; 0.0.0.0 for any host."},
    {.name = "qosRuleHost2End", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.14", .table = "qosRuleTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host2/end",
     .maxLength = 15, .check = Check::Ipv4OrEmpty, .description = "Last address of host range 2."},
    {.name = "qosRuleHost2Count", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.15", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host2/count",
     .description = "Addresses in host range 2."},
    {.name = "qosRuleHost2PortStart", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.16", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host2/port_start",
     .minValue = 0, .maxValue = 65535, .description = "First port of host range 2; 0 for any port."},
    {.name = "qosRuleHost2PortEnd", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.17", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host2/port_end",
     .minValue = 0, .maxValue = 65535, .description = "Last port of host range 2."},
    {.name = "qosRuleHost2PortCount", .uses = {{QO, qos::kRules}}, .oid = "2.1.8.5.1.18", .table = "qosRuleTable",
     .access = ReadWrite, .store = Xml, .where = "qos/rules/rule[id=$]/host2/port_count",
     .description = "Ports in host range 2."},
    {.name = "qosRuleDelete", .uses = {{QO, qos::kRuleDelete}}, .oid = "2.1.8.6", .access = ReadWrite,
     .where = "qos.rule_delete", .minValue = 0, .maxValue = static_cast<int32_t>(qos::kMaxRules),
     .description = "Writing a row number of qosRuleTable removes that rule; the rows after it move up. Reads 0."},
};

// The rule table's rows are named qosRuleEntry and indexed by qosRuleIndex under 2.1.8.5. The rule
// columns above are numbered 2.1.8.5.1.2 to 2.1.8.5.1.18, so no row here takes column 1. The fifth
// field is 0 here, while the schedule SSID-name table, whose description counts exactly 16 rows,
// gives 16. Row numbers of this table are what qosRuleDelete takes. Room is bounded by
// qos::kMaxRules, so once 512 rules are stored the empty row for a new one no longer appears.
const TableDef kTables[] = {
    {"qosRuleTable", "qosRuleEntry", "qosRuleIndex", "2.1.8.5", 0,
     "The QoS rules of the device, followed by one empty row where a new rule is written while there is room."},
};

const NodeDef kNodes[] = {
    {"kavQos", "2.1.8"},
};

}  // namespace

// The family is reached by the name "qos". A const object at namespace scope has internal linkage
// in C++, so extern is what lets other files link to kQosFamily. The three arrays stay in the
// anonymous namespace and are seen only through this object's .objects, .tables and .nodes.
extern const Family kQosFamily = {.name = "qos", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
