// Records of the schedule family: the rules (rows of the device's rule
// table, which ends with one empty row where a new rule is written) and
// the list block with the mode texts and SSID names.
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

// Rows of the rule table holding a rule (the device's empty row left out).
std::vector<uint32_t> scheduleRows(const LocalCopy& values);
// The rules, in row order.
std::vector<AP_SCHEDULE_RULE> scheduleRules(const LocalCopy& values);
// Mode texts and SSID names into list (count and rules untouched).
void fillScheduleList(const LocalCopy& values, AP_SCHEDULE_LIST* list);
// The rule's written fields as changes of row (enabled not included).
void takeScheduleRule(LocalCopy& values, const AP_SCHEDULE_RULE& rule, uint32_t row);

}  // namespace kav::aphelp
