// Schedule family (apAdvScheduleListOpen): the wireless schedule switch,
// the schedule rules (at most one per SSID: the days and the time frame in
// which that SSID's wireless service is on) and what the rule editor shows
// beside them (operation-mode texts, SSID names).
#pragma once

#include <cstdint>

namespace kav::device::schedule {

inline constexpr uint32_t kState = 1;  // the schedule switch
inline constexpr uint32_t kRules = 2;  // the rule table and its delete trigger
inline constexpr uint32_t kNames = 4;  // operation-mode texts and SSID names

// SSID indexes a rule may name: 0 to 7 on band 1, 8 to 15 on band 2; one
// rule per SSID index, so never more rules than this.
inline constexpr uint32_t kSsidIndexes = 16;
inline constexpr uint32_t kMaxRules = kSsidIndexes;

}  // namespace kav::device::schedule
