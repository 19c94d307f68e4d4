// QoS family.  Accessors read and change the handle's local copy; rules are
// rows of a device table that ends with one empty row (while there is room),
// where a new rule is written; a delete writes the rule's row to a trigger.
#include <algorithm>
#include <cstring>

#include "device/families/qos.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/binding.h"
#include "platform/aphelp/qos_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;
namespace qos = kav::device::qos;

static_assert(AP_MASK_QOS_PARAMETERS == qos::kParameters);
static_assert(AP_MASK_QOS_DELETE == qos::kRuleDelete);
static_assert(AP_MASK_QOS_RULES == qos::kRules);
static_assert((AP_MASK_QOS & (qos::kState | qos::kParameters | qos::kRuleDelete | qos::kRules)) ==
              (qos::kState | qos::kParameters | qos::kRuleDelete | qos::kRules));

namespace {

bool named(const LocalCopy& v, uint32_t row) { return !v.text("qosRuleName", row).empty(); }

}  // namespace

extern "C" {

AP_HANDLE apAdvQosOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Qos); }

int apAdvQosParaGet(AP_HANDLE handle, int32_t* status, int32_t* http, int32_t* automatic, int32_t* mode) {
  return withHandle(handle, Feature::Qos, [&](FeatureHandle& f) -> int {
    put(status, f.values.number("qosStatus") ? 1 : 0);
    put(http, f.values.number("qosHttpClassifier") ? 1 : 0);
    put(automatic, f.values.number("qosAutoClassifier") ? 1 : 0);
    put(mode, f.values.number("qosMode"));
    return AP_OK;
  });
}

int apAdvQosListGet(AP_HANDLE handle, AP_TABLE_PAIR* list) {
  return withHandle(handle, Feature::Qos, [&](FeatureHandle& f) -> int {
    if (!list) return AP_E_ARGUMENT;
    const auto rules = qosRules(f.values);
    copyRows(rules, list->count, list->buffer);
    return AP_OK;
  });
}

int apAdvQosParaSet(AP_HANDLE handle, int status, int http, int automatic) {
  return withHandle(handle, Feature::Qos, [&](FeatureHandle& f) -> int {
    if (status < 0 || status > 1) return AP_E_ARGUMENT;
    f.values.change("qosStatus", 0, status);
    f.values.change("qosHttpClassifier", 0, http ? 1 : 0);
    f.values.change("qosAutoClassifier", 0, automatic ? 1 : 0);
    return AP_OK;
  });
}

int apAdvQosRuleEdit(AP_HANDLE handle, AP_QOS_RULE rule) {
  return withHandle(handle, Feature::Qos, [&](FeatureHandle& f) -> int {
    // A rule without a name would end the table early on every reader.
    if (fieldText(rule.name, sizeof rule.name).empty() || rule.index < 1) return AP_E_ARGUMENT;
    const auto rows = qosRuleRows(f.values);
    const uint32_t row = static_cast<uint32_t>(rule.index);
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) return AP_E_ARGUMENT;
    takeQosRule(f.values, rule, row, named(f.values, row));
    return AP_OK;
  });
}

int apAdvQosRuleDel(AP_HANDLE handle, int index) {
  return withHandle(handle, Feature::Qos, [&](FeatureHandle& f) -> int {
    if (index < 1 || !named(f.values, static_cast<uint32_t>(index))) return AP_E_ARGUMENT;
    f.values.setNumber("qosRuleDelete", 0, index);
    return AP_OK;
  });
}

}  // extern "C"
