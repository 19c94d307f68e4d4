/*
 * Maps schedule rules and the schedule list block between the local copy and their fixed-layout
 * records. Rules come from rows whose time frame text is not empty and are filled one by one. The
 * list block is filled from a generated binding array holding the per-radio mode texts and one
 * SSID name per table row. The static asserts pin both layouts that the offsets rely on.
 */
#include "platform/aphelp/schedule_records.h"

#include <array>
#include <cstddef>

#include "platform/aphelp/binding.h"

namespace kav::aphelp {

static_assert(offsetof(AP_SCHEDULE_RULE, number) == 0);
static_assert(offsetof(AP_SCHEDULE_RULE, name) == 4);
// Each text field here is 1024 bytes wide; name, for example, runs from 4 to 1028.
static_assert(offsetof(AP_SCHEDULE_RULE, dayText) == 1028);
static_assert(offsetof(AP_SCHEDULE_RULE, dayMask) == 2052);
static_assert(offsetof(AP_SCHEDULE_RULE, timeFrame) == 2056);
static_assert(offsetof(AP_SCHEDULE_RULE, wireless) == 3080);
static_assert(offsetof(AP_SCHEDULE_RULE, ssidIndex) == 3084);
static_assert(offsetof(AP_SCHEDULE_RULE, ssidName) == 3088);
static_assert(offsetof(AP_SCHEDULE_RULE, enabled) == 4112);
static_assert(offsetof(AP_SCHEDULE_RULE, start) == 4120);
static_assert(offsetof(AP_SCHEDULE_RULE, end) == 5144);
static_assert(offsetof(AP_SCHEDULE_RULE, allDay) == 6168);
static_assert(sizeof(AP_SCHEDULE_RULE) == 6172);
static_assert(offsetof(AP_SCHEDULE_LIST, modeText) == 0);
static_assert(offsetof(AP_SCHEDULE_LIST, count) == 2048);
static_assert(offsetof(AP_SCHEDULE_LIST, ssidName) == 2056);
// The rule pointer ends the block: 18440 and four bytes on a 32-bit build.
static_assert(offsetof(AP_SCHEDULE_LIST, rules) == 18440);
static_assert(sizeof(AP_SCHEDULE_LIST) == 18440 + sizeof(void*));

namespace {

using enum FieldKind;

#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

const Binding kRule[] = {
    {nullptr, 0, FIELD(AP_SCHEDULE_RULE, number), RowIndex},
    {"scheduleRuleName", 0, FIELD(AP_SCHEDULE_RULE, name), Text, true},
    {"scheduleRuleDayText", 0, FIELD(AP_SCHEDULE_RULE, dayText), Text},
    {"scheduleRuleDays", 0, FIELD(AP_SCHEDULE_RULE, dayMask), Int32, true},
    {"scheduleRuleTimeFrame", 0, FIELD(AP_SCHEDULE_RULE, timeFrame), Text, true},
    {"scheduleRuleWireless", 0, FIELD(AP_SCHEDULE_RULE, wireless), Int32},
    {"scheduleRuleSsidIndex", 0, FIELD(AP_SCHEDULE_RULE, ssidIndex), Int32, true},
    {"scheduleRuleSsid", 0, FIELD(AP_SCHEDULE_RULE, ssidName), Text},
    {"scheduleRuleEnable", 0, FIELD(AP_SCHEDULE_RULE, enabled), Int32},
    {"scheduleRuleStart", 0, FIELD(AP_SCHEDULE_RULE, start), Text, true},
    {"scheduleRuleEnd", 0, FIELD(AP_SCHEDULE_RULE, end), Text, true},
    {"scheduleRuleAllDay", 0, FIELD(AP_SCHEDULE_RULE, allDay), Int32, true},
};

// Mode texts per radio (slot by band), then one SSID name per table row.
constexpr size_t kModeWidth = sizeof(AP_SCHEDULE_LIST::modeText[0]);
constexpr size_t kNameWidth = sizeof(AP_SCHEDULE_LIST::ssidName[0]);
// Built at compile time. Entry 0 binds modeText as one Text field, with the per-slot width as its
// last argument. Entry i + 1 binds the SSID name of row i + 1 at ssidName + i * kNameWidth, so the
// third name (i = 2, row 3) sits 2 * kNameWidth past the array start.
constexpr std::array<Binding, 1 + AP_SCHEDULE_SSIDS> listBindings() {
  std::array<Binding, 1 + AP_SCHEDULE_SSIDS> b{};
  b[0] = {"scheduleModeText", 0, offsetof(AP_SCHEDULE_LIST, modeText), kModeWidth, Text, false, kModeWidth};
  for (uint32_t i = 0; i < AP_SCHEDULE_SSIDS; ++i)
    b[i + 1] = {"scheduleSsidName", i + 1, offsetof(AP_SCHEDULE_LIST, ssidName) + i * kNameWidth, kNameWidth, Text};
  return b;
}
const std::array<Binding, 1 + AP_SCHEDULE_SSIDS> kList = listBindings();

#undef FIELD

}  // namespace

std::vector<uint32_t> scheduleRows(const LocalCopy& v) {
  std::vector<uint32_t> rows;
  for (uint32_t row : v.rows("scheduleRuleTimeFrame"))
    if (!v.text("scheduleRuleTimeFrame", row).empty()) rows.push_back(row);
  return rows;
}

std::vector<AP_SCHEDULE_RULE> scheduleRules(const LocalCopy& v) {
  std::vector<AP_SCHEDULE_RULE> out;
  for (uint32_t row : scheduleRows(v)) {
    AP_SCHEDULE_RULE r{};
    fill(kRule, v, &r, sizeof r, row);
    out.push_back(r);
  }
  return out;
}

void fillScheduleList(const LocalCopy& v, AP_SCHEDULE_LIST* list) {
  fill(kList, v, list, sizeof *list);
  // A device without a second radio has no mode for it.
  if (!list->modeText[1][0]) copyField(list->modeText[1], sizeof list->modeText[1], "INVALID NODE");
}

void takeScheduleRule(LocalCopy& v, const AP_SCHEDULE_RULE& rule, uint32_t row) {
  // take is called without the extra flag that takePerformance and takeQosRule pass.
  take(kRule, v, &rule, sizeof rule, row);
}

namespace {

// Both tables are listed by record name, with each record's size next to its bindings.
const BindingTable kTables[] = {
    {"AP_SCHEDULE_RULE", kRule, sizeof(AP_SCHEDULE_RULE)},
    {"AP_SCHEDULE_LIST", kList, sizeof(AP_SCHEDULE_LIST)},
};

}  // namespace

// Exposes the table list with external linkage under the record names.
extern const std::span<const BindingTable> kScheduleBindings = kTables;

}  // namespace kav::aphelp
