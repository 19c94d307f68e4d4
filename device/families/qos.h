// QoS family (apAdvQosOpen): traffic prioritisation on or off, the two
// priority classifiers, and the table of QoS rules.
#pragma once

#include <cstdint>

namespace kav::device::qos {

inline constexpr uint32_t kState = 1;       // whether QoS may be switched (follows the operation mode)
inline constexpr uint32_t kParameters = 2;  // status and the two classifiers
inline constexpr uint32_t kRuleDelete = 4;  // the delete trigger of the rule table
inline constexpr uint32_t kRules = 8;       // the rule table (a rule write also carries the parameters)

// Rules the device keeps at most (the empty row for a new one comes on top
// while there is room).
inline constexpr uint32_t kMaxRules = 512;

}  // namespace kav::device::qos
