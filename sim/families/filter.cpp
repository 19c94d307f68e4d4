// The first radio's access control list (a table of the
// configuration with its delete trigger) and the on/off states of each
// radio's SSIDs the filter page weighs.
#include "sim/families/family.h"

#include <string>
#include <vector>

#include "device/families/filter.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

constexpr const char* kAclPath = "wlan/inf[id=1]/acl";

// The first radio's list, <mac id="1"> onwards without gaps.
uint32_t aclEntries(const DeviceState& d) {
  uint32_t n = 0;
  while (n < kav::device::filter::kMaxAclEntries && d.text("wlan/inf[id=1]/acl/mac[id=$]", n + 1)) ++n;
  return n;
}

void aclDelete(DeviceState& d, uint32_t row) {
  const uint32_t n = aclEntries(d);
  if (row < 1 || row > n) return;
  std::vector<std::string> kept;
  for (uint32_t r = 1; r <= n; ++r)
    if (r != row) kept.push_back(d.config().get("wlan/inf[id=1]/acl/mac[id=$]", r).value_or(""));
  d.config().removeChildren(kAclPath, "mac");
  for (uint32_t r = 0; r < kept.size(); ++r) d.config().set("wlan/inf[id=1]/acl/mac[id=$]", kept[r], r + 1);
  d.rowsChanged();
}

const ValueSource kRuntime[] = {
    {"acl.delete", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
};

const ValueSource kDerived[] = {
    // The primary SSID is on with its radio, the others by their own state.
    {"filter.ssid_states",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       std::string text = d.number("wlan/inf[id=$]/enable", r, 0) ? "1" : "0";
       for (uint32_t i = 1; i < 8; ++i) {
         const std::string path = "wlan/inf[id=$]/multi/index[id=" + std::to_string(i) + "]/state";
         text += d.number(path.c_str(), r, 0) ? ",1" : ",0";
       }
       return textValue(o.syntax, text);
     }},
};

const WriteEffect kEffects[] = {
    {"acl.delete",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       if (v.integer > 0) aclDelete(d, static_cast<uint32_t>(v.integer));
     },
     false},
};

const TableShape kTables[] = {
    // The list offers one empty row after its addresses while there is room.
    {"dot11AclTable",
     [](const DeviceState& d) {
       const uint32_t n = aclEntries(d);
       return n < kav::device::filter::kMaxAclEntries ? n + 1 : n;
     }},
};

}  // namespace

extern const SimFamily kFilterFamily = {.name = "filter",
                                        .runtime = kRuntime,
                                        .derived = kDerived,
                                        .effects = kEffects,
                                        .tables = kTables};

}  // namespace kav::sim
