// Schedule family.  Accessors read and change the handle's local copy; the
// rules are rows of a device table that ends with one empty row, where a
// new rule is written; a delete names the row to remove.
#include <algorithm>

#include "device/families/schedule.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/binding.h"
#include "platform/aphelp/schedule_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;
namespace schedule = kav::device::schedule;

static_assert((AP_MASK_SCHEDULE & (schedule::kState | schedule::kRules | schedule::kNames)) ==
              (schedule::kState | schedule::kRules | schedule::kNames));
static_assert(AP_SCHEDULE_SSIDS == schedule::kSsidIndexes);

namespace {

bool validIndex(int32_t i) { return i >= 0 && static_cast<uint32_t>(i) < schedule::kSsidIndexes; }

// The row of the rule that has this SSID index, other than `except`; 0 when none.
uint32_t ruleOfSsid(const LocalCopy& v, const std::vector<uint32_t>& rows, int32_t ssidIndex, uint32_t except = 0) {
  for (uint32_t row : rows)
    if (row != except && v.number("scheduleRuleSsidIndex", row, -1) == ssidIndex) return row;
  return 0;
}

}  // namespace

extern "C" {

AP_HANDLE apAdvScheduleListOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Schedule); }

int apAdvScheduleList(AP_HANDLE handle, int32_t* state, AP_SCHEDULE_LIST* list) {
  return withHandle(handle, Feature::Schedule, [&](FeatureHandle& f) -> int {
    if (state) *state = f.values.number("scheduleState") ? 1 : 0;
    if (!list) return AP_OK;
    fillScheduleList(f.values, list);
    const auto rules = scheduleRules(f.values);
    copyRows(rules, list->count, list->rules);
    return AP_OK;
  });
}

int apAdvScheduleAdd(AP_HANDLE handle, int, const AP_SCHEDULE_RULE* rule) {
  return withHandle(handle, Feature::Schedule, [&](FeatureHandle& f) -> int {
    if (!rule || !validIndex(rule->ssidIndex)) return AP_E_ARGUMENT;
    const auto rows = scheduleRows(f.values);
    // One rule per SSID, so the table is full when every index has one.
    if (rows.size() >= schedule::kMaxRules || ruleOfSsid(f.values, rows, rule->ssidIndex)) return AP_E_ARGUMENT;
    const uint32_t row = rows.empty() ? 1 : rows.back() + 1;
    takeScheduleRule(f.values, *rule, row);
    f.values.setNumber("scheduleRuleEnable", row, 1);
    return AP_OK;
  });
}

int apAdvScheduleEdit(AP_HANDLE handle, const AP_SCHEDULE_RULE* rule, int position) {
  return withHandle(handle, Feature::Schedule, [&](FeatureHandle& f) -> int {
    if (!rule || !validIndex(rule->ssidIndex)) return AP_E_ARGUMENT;
    const auto rows = scheduleRows(f.values);
    if (position < 0 || static_cast<size_t>(position) >= rows.size()) return AP_E_ARGUMENT;
    const uint32_t row = rows[static_cast<size_t>(position)];
    if (ruleOfSsid(f.values, rows, rule->ssidIndex, row)) return AP_E_ARGUMENT;
    takeScheduleRule(f.values, *rule, row);
    return AP_OK;
  });
}

int apAdvScheduleDelete(AP_HANDLE handle, int ssidIndex) {
  return withHandle(handle, Feature::Schedule, [&](FeatureHandle& f) -> int {
    const uint32_t row = ruleOfSsid(f.values, scheduleRows(f.values), ssidIndex);
    if (!row) return AP_E_ARGUMENT;
    f.values.setNumber("scheduleRuleDelete", 0, row);
    return AP_OK;
  });
}

int apAdvScheduleSetState(AP_HANDLE handle, int state, const AP_TABLE_PAIR* rules) {
  return withHandle(handle, Feature::Schedule, [&](FeatureHandle& f) -> int {
    if (state != 0 && state != 1) return AP_E_ARGUMENT;
    if (rules && rules->count > 0 && !rules->buffer) return AP_E_ARGUMENT;
    f.values.change("scheduleState", 0, state);
    if (!rules) return AP_OK;
    const auto rows = scheduleRows(f.values);
    const auto* records = static_cast<const AP_SCHEDULE_RULE*>(rules->buffer);
    for (int32_t i = 0; i < rules->count; ++i) {
      AP_SCHEDULE_RULE r;
      std::memcpy(&r, records + i, sizeof r);
      // The rule the record names, else the one at the record's position.
      uint32_t row = 0;
      if (r.number > 0) {
        if (std::find(rows.begin(), rows.end(), static_cast<uint32_t>(r.number)) != rows.end())
          row = static_cast<uint32_t>(r.number);
      } else if (static_cast<size_t>(i) < rows.size()) {
        row = rows[static_cast<size_t>(i)];
      }
      if (row) f.values.change("scheduleRuleEnable", row, r.enabled ? 1 : 0);
    }
    return AP_OK;
  });
}

}  // extern "C"
