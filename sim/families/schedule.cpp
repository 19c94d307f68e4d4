// Schedule: the rule table (in the configuration, with its delete
// trigger), the texts the device reports of a rule, and the names of the
// SSIDs a rule may name.
#include "sim/families/family.h"

#include <string>

#include "device/families/schedule.h"
#include "sim/families/config_table.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

// A rule in use has its time frame ("allday" or "HH:MM-HH:MM").
const ConfigTable kRules = {"scheduleRuleTable", "time", device::schedule::kMaxRules};
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Name of SSID index i: 0 the primary SSID of band 1, 1 to 7 its
// additional SSIDs; 8 to 15 the same on band 2.  Empty for an SSID the
// device does not have.
std::string ssidName(const DeviceState& d, uint32_t i) {
  const uint32_t radio = i / 8 + 1, n = i % 8;
  if (radio > static_cast<uint32_t>(d.settings().bandCount) || n >= static_cast<uint32_t>(d.settings().ssidCount))
    return {};
  if (n == 0) return d.text("wlan/inf[id=$]/ssid", radio).value_or("");
  const std::string path = "wlan/inf[id=" + std::to_string(radio) + "]/multi/index[id=$]/ssid";
  return d.text(path.c_str(), n).value_or("");
}

const ValueSource kRuntime[] = {
    {"schedule.delete", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
};

const ValueSource kDerived[] = {
    {"schedule.mode_text",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       static const char* const kText[] = {"Access Point", "WDS with AP", "WDS", "Wireless Client", "AP Repeater"};
       return textValue(o.syntax, kText[d.apMode(r)]);
     }},
    {"schedule.day_text",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       const long mask = d.number("schedule/rule[id=$]/days", r, 0);
       if (!d.text("schedule/rule[id=$]/time", r)) return textValue(o.syntax, "");
       if ((mask & 0x7F) == 0 || (mask & 0x7F) == 0x7F) return textValue(o.syntax, "All Week");
       std::string text;
       for (int day = 0; day < 7; ++day)
         if (mask & (1L << day)) text += (text.empty() ? "" : " ") + std::string(kDayNames[day]);
       return textValue(o.syntax, text);
     }},
    {"schedule.time_frame",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       const auto time = d.text("schedule/rule[id=$]/time", r);
       if (time && (*time == "allday" || d.number("schedule/rule[id=$]/allday", r, 0) != 0))
         return textValue(o.syntax, "All Day(s)");
       return textValue(o.syntax, time.value_or(""));
     }},
    // The rule says when the SSID's service is on.
    {"schedule.wireless", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"schedule.rule_ssid",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       if (!d.text("schedule/rule[id=$]/time", r)) return textValue(o.syntax, "");
       const long i = d.number("schedule/rule[id=$]/ssid_index", r, -1);
       return textValue(o.syntax, i < 0 ? std::string() : ssidName(d, static_cast<uint32_t>(i)));
     }},
    {"schedule.ssid_name",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, ssidName(d, r - 1)); }},
};

const WriteEffect kEffects[] = {
    {"schedule.delete",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       deleteRow(d, kRules, v.integer);
     },
     false},
    // "allday" and the all-day flag read back as "All Day(s)".
    {"schedule.time_frame",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t row, const Value& v) {
       d.config().set("schedule/rule[id=$]/time", v.bytes, row);
       d.rowsChanged();
     },
     false},
};

const TableShape kTables[] = {
    {"scheduleRuleTable", [](const DeviceState& d) { return rowsServed(d, kRules); }},
    {"scheduleSsidTable", [](const DeviceState& d) { return 8u * static_cast<uint32_t>(d.settings().bandCount); }},
};

}  // namespace

extern const SimFamily kScheduleFamily = {.name = "schedule",
                                          .runtime = kRuntime,
                                          .derived = kDerived,
                                          .effects = kEffects,
                                          .tables = kTables};

}  // namespace kav::sim
