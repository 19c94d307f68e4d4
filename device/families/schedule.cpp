// Schedule family: the schedule switch, the rule table (in the
// configuration, one empty row at its end taking a new rule while there is
// room), the texts the device derives for each rule, and per radio the
// operation-mode text and the names of the SSIDs a rule may name.
#include "device/families/schedule.h"

#include "device/families/families.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;


// Scalars, one radio column and the rule columns share one array, and each table row names its
// table. Days is a bit set: Sunday plus Tuesday is 1 + 4 = 5, shown as "Sun Tue", and 127 sets all
// seven bits. The time frame is Derived yet writable: its maxLength of 11 fits "hh:mm-hh:mm"
// exactly, while start and end allow 5 for "hh:mm". The delete trigger shares schedule::kRules
// with the table and tops out at 16, one rule per SSID index 0 to 15. scheduleSsidName row 9 names
// SSID index 8, the first of band 2.
const ObjectDef kRows[] = {
    {.name = "scheduleState", .uses = {{SCH, schedule::kState}}, .oid = "2.1.3.30", .access = ReadWrite,
     .store = Xml, .where = "schedule/state", .minValue = 0, .maxValue = 1,
     .description = "1: the SSIDs that have a rule are on only in their rule's days and time frame."},
    {.name = "scheduleRuleDelete", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.31", .access = ReadWrite,
     .where = "schedule.delete", .minValue = 0, .maxValue = static_cast<int32_t>(schedule::kMaxRules),
     .description = "Writing a row number of scheduleRuleTable removes that rule; the rows after it move up. "
                    "Reads 0."},
    {.name = "scheduleModeText", .uses = {{SCH, schedule::kNames}}, .oid = "2.1.3.3.1.1.1.120",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "schedule.mode_text",
     .description = "Operation mode of the radio as the schedule editor weighs it: \"Access Point\", "
                    "\"WDS with AP\", \"WDS\", \"Wireless Client\" or \"AP Repeater\"."},
    {.name = "scheduleRuleName", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.2", .table = "scheduleRuleTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "schedule/rule[id=$]/name", .maxLength = 32,
     .description = "Name of the rule."},
    {.name = "scheduleRuleDayText", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.3", .table = "scheduleRuleTable",
     .syntax = DisplayString, .store = Derived, .where = "schedule.day_text",
     .description = "The rule's days as text: \"All Week\", or day names such as \"Sun Tue\"."},
    {.name = "scheduleRuleDays", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.4", .table = "scheduleRuleTable",
     .access = ReadWrite, .store = Xml, .where = "schedule/rule[id=$]/days", .minValue = 0, .maxValue = 127,
     .description = "Days of the rule: 0 all week, else bit 0 Sunday ... bit 6 Saturday."},
    {.name = "scheduleRuleTimeFrame", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.5", .table = "scheduleRuleTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Derived, .where = "schedule.time_frame", .maxLength = 11,
     .description = "\"hh:mm-hh:mm\", or \"allday\"; reads \"All Day(s)\" for an all-day rule."},
    {.name = "scheduleRuleWireless", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.6", .table = "scheduleRuleTable",
     .store = Derived, .where = "schedule.wireless",
     .description = "Wireless service of the SSID within the rule's time frame: 0 on, 1 off."},
    {.name = "scheduleRuleSsidIndex", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.7", .table = "scheduleRuleTable",
     .access = ReadWrite, .store = Xml, .where = "schedule/rule[id=$]/ssid_index", .minValue = 0,
     .maxValue = static_cast<int32_t>(schedule::kSsidIndexes) - 1,
     .description = "SSID of the rule: 0 to 7 the SSIDs of band 1 (0 the primary SSID), 8 to 15 those of band 2."},
    {.name = "scheduleRuleSsid", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.8", .table = "scheduleRuleTable",
     .syntax = DisplayString, .store = Derived, .where = "schedule.rule_ssid",
     .description = "Network name of the rule's SSID."},
    {.name = "scheduleRuleEnable", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.9", .table = "scheduleRuleTable",
     .access = ReadWrite, .store = Xml, .where = "schedule/rule[id=$]/enable", .minValue = 0, .maxValue = 1,
     .description = "1: the rule is in force."},
    {.name = "scheduleRuleStart", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.10", .table = "scheduleRuleTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "schedule/rule[id=$]/start", .maxLength = 5,
     .description = "Start of the time frame, \"hh:mm\" (24 hours)."},
    {.name = "scheduleRuleEnd", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.11", .table = "scheduleRuleTable",
     .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = "schedule/rule[id=$]/end", .maxLength = 5,
     .description = "End of the time frame, \"hh:mm\" (24 hours)."},
    {.name = "scheduleRuleAllDay", .uses = {{SCH, schedule::kRules}}, .oid = "2.1.3.3.14.1.12", .table = "scheduleRuleTable",
     .access = ReadWrite, .store = Xml, .where = "schedule/rule[id=$]/allday", .minValue = 0, .maxValue = 1,
     .description = "1: the rule covers the whole day."},
    {.name = "scheduleSsidName", .uses = {{SCH, schedule::kNames}}, .oid = "2.1.3.3.15.1.2",
     .table = "scheduleSsidTable", .syntax = DisplayString, .store = Derived, .where = "schedule.ssid_name",
     .description = "Network name of SSID index row - 1 (rows 1 to 8 band 1, 9 to 16 band 2)."},
};

// Rule rows sit under 2.1.3.3.14, with columns 2.1.3.3.14.1.2 to 2.1.3.3.14.1.12, and SSID names
// sit under 2.1.3.3.15. The fifth field is 0 for the rule table, whose length follows the stored
// rules plus its empty row. It is 16 for the name table, matching schedule::kSsidIndexes, which is
// written out here as a literal. Rules are capped at 16 with one per SSID index, so a full rule
// table has 16 rows and no empty one.
const TableDef kTables[] = {
    {"scheduleRuleTable", "scheduleRuleEntry", "scheduleRuleIndex", "2.1.3.3.14", 0,
     "The schedule rules, at most one per SSID, followed by one empty row where a new rule is written "
     "while there is room."},
    {"scheduleSsidTable", "scheduleSsidEntry", "scheduleSsidIndex", "2.1.3.3.15", 16,
     "Names of the SSIDs a schedule rule may name: rows 1 to 8 the SSIDs of band 1, 9 to 16 those of band 2."},
};

}  // namespace

// As with the QoS family, extern gives this const object external linkage so other files can link
// to it. It gives no .nodes, so its OIDs, which lie under 2.1.3 beside dot11RadioTable, hang from
// no node of this family.
extern const Family kScheduleFamily = {.name = "schedule", .objects = kRows, .tables = kTables};

}  // namespace kav::device
