// Security of each radio's primary SSID: the summary the device reports of
// its authentication and cipher, and the key the device makes when a
// periodical key change is switched on.
#include "sim/families/family.h"

#include <string>

#include "device/families/security.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

const char* const kSummaryText[] = {
    "None",           "Open System",     "Shared Key",         "Open System and Shared Key",
    "WPA-Personal",   "WPA-Enterprise",  "WPA2-Personal",      "WPA2-Enterprise",
    "WPA2-Auto-Personal", "WPA2-Auto-Enterprise", "802.1x",    "WEP"};

// Security summary of the primary SSID of radio row.
long securityOf(const DeviceState& d, uint32_t row) {
  return device::security::summaryOf(d.number("wlan/inf[id=$]/authentication", row, 0),
                                     d.number("wlan/inf[id=$]/wpa/wepmode", row, 0));
}

const ValueSource kDerived[] = {
    {"security_summary",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return intValue(o.syntax, securityOf(d, r)); }},
    {"security_text",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       long wep = d.number("wlan/inf[id=$]/wpa/wepmode", r, 0);
       long summary = securityOf(d, r);
       std::string text = kSummaryText[summary];
       if (summary >= 4 && summary <= 9) text += wep == 2 ? " / TKIP" : wep == 3 ? " / AES" : " / Auto";
       return textValue(o.syntax, text);
     }},
};

const FollowUp kFollowUps[] = {
    // Periodical key change switched on: the device makes the key that is
    // in force until the first change.
    {"wlan/inf[id=$]/autorekey/ssid/enable",
     [](DeviceState& d, uint32_t row, long on) {
       if (on) d.config().set("wlan/inf[id=$]/autorekey/ssid/key", d.newRenewalKey(row), row);
     }},
    {"wlan/inf[id=1]/multi/index[id=$]/autorekey/enable",
     [](DeviceState& d, uint32_t ssid, long on) {
       if (on) d.config().set("wlan/inf[id=1]/multi/index[id=$]/autorekey/key", d.newRenewalKey(ssid), ssid);
     }},
    {"wlan/inf[id=2]/multi/index[id=$]/autorekey/enable",
     [](DeviceState& d, uint32_t ssid, long on) {
       if (on) d.config().set("wlan/inf[id=2]/multi/index[id=$]/autorekey/key", d.newRenewalKey(8 + ssid), ssid);
     }},
};

}  // namespace

extern const SimFamily kSecurityFamily = {.name = "security",
                                          .derived = kDerived,
                                          .followUps = kFollowUps};

}  // namespace kav::sim
