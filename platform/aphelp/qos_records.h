// Records of the QoS family: the rules of the rule table.
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

// Rows of the rule table as read (the device's empty row included), in
// slot order.
std::vector<uint32_t> qosRuleRows(const LocalCopy& values);
// One record per row; index = the row (the slot).
std::vector<AP_QOS_RULE> qosRules(const LocalCopy& values);
// Writes a rule into table row `row`.  With onlyChanges, fields equal to
// what was read are not written (a rule's own slot); without, every field
// is (a new rule in the empty slot).
void takeQosRule(LocalCopy& values, const AP_QOS_RULE& rule, uint32_t row, bool onlyChanges);

}  // namespace kav::aphelp
