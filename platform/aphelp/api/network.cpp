// Administration, time and ARP families: the accessors of the admin, time
// and date and ARP spoofing prevention pages.  They work on the handle's
// local copy; changes are marked only where the value differs, so a write
// carries what the caller changed.
#include <algorithm>
#include <cctype>

#include "device/addresses.h"
#include "device/families/admin.h"
#include "device/families/arp.h"
#include "device/families/time_config.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/binding.h"
#include "platform/aphelp/network_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

// These checks pin the layout of AP_ARP_GATEWAY, which apAdvARPGetList fills in the caller's
// buffer: 44 bytes, with index at 0, a 20-byte ip from 4 to 24 and a 20-byte mac from 24 to 44.
// Any change to the struct stops the build here instead of moving the fields callers read.
static_assert(sizeof(AP_ARP_GATEWAY) == 44);
static_assert(offsetof(AP_ARP_GATEWAY, index) == 0);
static_assert(offsetof(AP_ARP_GATEWAY, ip) == 4);
static_assert(offsetof(AP_ARP_GATEWAY, mac) == 24);

namespace {

// These are the sizes of the caller buffers that copyField is bounded by; the getters below pass
// them as the limit.
constexpr size_t kTextSize = 256;   // name, login and time texts the callers give
constexpr size_t kTrapSize = 30;    // the trap server buffer
constexpr size_t kServerSize = 20;  // the NTP server buffer

// A caller's text, never read past its terminator; null reads as "".
std::string textOf(const char* s) { return s ? std::string(s) : std::string(); }

// A valid MAC is exactly 12 hex digits with no separators: "00A0C9123456" passes and
// "00:A0:C9:12:34:56" (17 characters) fails. The cast to unsigned char keeps isxdigit defined for
// bytes above 127.
bool isMac(std::string_view mac) {
  return mac.size() == 12 && std::all_of(mac.begin(), mac.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Returns an upper-cased copy, so MACs are stored and compared in one case and "00a0c9123456"
// matches "00A0C9123456" in apAdvARPDel.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

extern "C" {

// ---- administration ----

AP_HANDLE apSysAdministratorOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Admin); }

// Every out-pointer is optional and a null one is skipped; stored numbers are narrowed to int32_t.
int apSysLimitAdminFunctionStatusGet(AP_HANDLE handle, int32_t* vlan, int32_t* webRedirect, int32_t* nap,
                                     int32_t* lock) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    const LocalCopy& v = f.values;
    if (vlan) *vlan = static_cast<int32_t>(v.number("adminVlanState"));
    if (webRedirect) *webRedirect = static_cast<int32_t>(v.number("adminWebRedirectState"));
    if (nap) *nap = static_cast<int32_t>(v.number("adminNapState"));
    if (lock) *lock = static_cast<int32_t>(v.number("adminLimitLock"));
    return AP_OK;
  });
}

// The two limit states are reduced to 0 or 1, and the VLAN id is read from row 0 with 1 as its
// fallback. count is the number of parsed ranges, not the length of the text written to ranges.
int apSysLimitAdministratorGet(AP_HANDLE handle, int32_t* vlanLimit, int32_t* vlanId, int32_t* ipLimit, char* ranges,
                               int32_t* count) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    const LocalCopy& v = f.values;
    if (vlanLimit) *vlanLimit = v.number("adminLimitVlanState") ? 1 : 0;
    if (vlanId) *vlanId = static_cast<int32_t>(v.number("adminLimitVlanId", 0, 1));
    if (ipLimit) *ipLimit = v.number("adminLimitIpState") ? 1 : 0;
    const auto list = adminRanges(v.text("adminLimitIpRanges"));
    // The caller's buffer holds 512 bytes: four ranges of two 15-character
    // addresses take at most 127.
    if (ranges) copyField(ranges, 512, adminRangesText(list));
    if (count) *count = static_cast<int32_t>(list.size());
    return AP_OK;
  });
}

// The VLAN id is checked against 1..4094 before anything changes, so a rejected call leaves the
// local copy as it was. The trailing parameter is ignored.
int apSysLimitAdministratorSet(AP_HANDLE handle, uint8_t vlanLimit, int vlanId, uint8_t ipLimit, int) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    if (vlanId < 1 || vlanId > 4094) return AP_E_ARGUMENT;
    f.values.change("adminLimitVlanState", 0, vlanLimit ? 1 : 0);
    f.values.change("adminLimitVlanId", 0, vlanId);
    f.values.change("adminLimitIpState", 0, ipLimit ? 1 : 0);
    return AP_OK;
  });
}

// Both ends must parse as IPv4 and the start may not be 0.0.0.0. The list is parsed, extended and
// written back whole as one text, and a list that already holds kMaxAdminRanges entries is
// refused.
int apSysLimitAdministratorAdd(AP_HANDLE handle, const char* from, const char* to) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    const std::string a = textOf(from), b = textOf(to);
    if (!kav::device::parseIpv4(a) || !kav::device::parseIpv4(b) || a == "0.0.0.0") return AP_E_ARGUMENT;
    auto list = adminRanges(f.values.text("adminLimitIpRanges"));
    if (list.size() >= kMaxAdminRanges) return AP_E_ARGUMENT;
    list.emplace_back(a, b);
    f.values.change("adminLimitIpRanges", 0, adminRangesText(list));
    return AP_OK;
  });
}

// item is 1-based: with three ranges, 1 removes the first, and 0 or 4 is rejected before the list
// is touched.
int apSysLimitAdministratorDelete(AP_HANDLE handle, int item) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    auto list = adminRanges(f.values.text("adminLimitIpRanges"));
    if (item < 1 || item > static_cast<int>(list.size())) return AP_E_ARGUMENT;
    list.erase(list.begin() + (item - 1));
    f.values.change("adminLimitIpRanges", 0, adminRangesText(list));
    return AP_OK;
  });
}

int apSysNameSettingGet(AP_HANDLE handle, char* name, char* location) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    if (name) copyField(name, kTextSize, f.values.text("devSystemName"));
    if (location) copyField(location, kTextSize, f.values.text("devLocation"));
    return AP_OK;
  });
}

// A null pointer becomes empty text, so passing null for name clears the stored name.
int apSysNameSettingSet(AP_HANDLE handle, const char* name, const char* location) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    f.values.change("devSystemName", 0, textOf(name));
    f.values.change("devLocation", 0, textOf(location));
    return AP_OK;
  });
}

int apSysLoginGet(AP_HANDLE handle, char* name, char* password) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    if (name) copyField(name, kTextSize, f.values.text("adminLoginName"));
    if (password) copyField(password, kTextSize, f.values.text("adminPassword"));
    return AP_OK;
  });
}

// A null name or password is stored as empty text.
int apSysLoginSet(AP_HANDLE handle, const char* name, const char* password) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    f.values.change("adminLoginName", 0, textOf(name));
    f.values.change("adminPassword", 0, textOf(password));
    return AP_OK;
  });
}

int apSysTrapSettingGet(AP_HANDLE handle, int32_t* status, char* server) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    if (status) *status = f.values.number("adminTrapState") ? 1 : 0;
    if (server) copyField(server, kTrapSize, f.values.text("adminTrapServer"));
    return AP_OK;
  });
}

// The server must parse as IPv4 even when status turns traps off; because the check comes first, a
// failure changes neither value.
int apSysTrapSettingSet(AP_HANDLE handle, uint8_t status, const char* server) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    const std::string address = textOf(server);
    if (!kav::device::parseIpv4(address)) return AP_E_ARGUMENT;
    f.values.change("adminTrapState", 0, status ? 1 : 0);
    f.values.change("adminTrapServer", 0, address);
    return AP_OK;
  });
}

// One stored protocol value carries both outputs: 0 means the console is off, and 1 and 2 are the
// two protocols. So 0 gives status 0 and protocol 0, 1 gives status 1 and protocol 0, and 2 gives
// status 1 and protocol 1. The timeout is stored in seconds, with 300 as its fallback, and is
// reported as an index.
int apSysConsolSettingGet(AP_HANDLE handle, int32_t* status, int32_t* protocol, int32_t* timeout, int32_t* ping) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    const int64_t p = f.values.number("adminConsoleProtocol");
    if (status) *status = p != 0 ? 1 : 0;
    if (protocol) *protocol = p == 2 ? 1 : 0;
    if (timeout) *timeout = consoleTimeoutIndex(f.values.number("adminConsoleTimeout", 0, 300));
    if (ping) *ping = f.values.number("adminPingControl") ? 1 : 0;
    return AP_OK;
  });
}

// This is the inverse of the getter: when status is off, 0 is stored whatever protocol is; when it
// is on, protocol + 1 is stored, so protocol 1 becomes 2. The timeout index 0..5 is turned back
// into seconds.
int apSysConsolSettingSet(AP_HANDLE handle, uint8_t status, int protocol, int timeout, uint8_t ping) {
  return withHandle(handle, Feature::Admin, [&](FeatureHandle& f) -> int {
    if (protocol < 0 || protocol > 1 || timeout < 0 || timeout > 5) return AP_E_ARGUMENT;
    f.values.change("adminConsoleProtocol", 0, status ? protocol + 1 : 0);
    f.values.change("adminConsoleTimeout", 0, consoleTimeoutSeconds(timeout));
    f.values.change("adminPingControl", 0, ping ? 1 : 0);
    return AP_OK;
  });
}

// ---- time and date ----

AP_HANDLE apSysTimeConfigOpen(AP_HANDLE session, int) { return openFeature(session, Feature::TimeConfig); }

// The two states are reduced to 0 or 1. dstOffset is clamped to 0..7 and zone to 1..75 (fallback
// 1), so a stored zone of 80 reads as 75. reserved always receives empty text.
int apSysTimeConfigGet(AP_HANDLE handle, int32_t* ntp, char* server, char* current, int32_t* dst, int32_t* dstOffset,
                       char* dstDates, int32_t* zone, char* reserved) {
  return withHandle(handle, Feature::TimeConfig, [&](FeatureHandle& f) -> int {
    const LocalCopy& v = f.values;
    if (ntp) *ntp = v.number("timeNtpState") ? 1 : 0;
    if (server) copyField(server, kServerSize, v.text("timeNtpServer"));
    if (current) copyField(current, kTextSize, v.text("timeCurrent"));
    if (dst) *dst = v.number("timeDstState") ? 1 : 0;
    if (dstOffset) *dstOffset = static_cast<int32_t>(std::clamp<int64_t>(v.number("timeDstOffset"), 0, 7));
    if (dstDates) copyField(dstDates, kTextSize, v.text("timeDstDates"));
    if (zone) *zone = static_cast<int32_t>(std::clamp<int64_t>(v.number("timeZone", 0, 1), 1, 75));
    if (reserved) copyField(reserved, kTextSize, "");
    return AP_OK;
  });
}

int apSysTimeConfigSet(AP_HANDLE handle, int ntp, const char* server, const char* manual, int dst, int dstOffset,
                       const char* dstDates, int zone) {
  return withHandle(handle, Feature::TimeConfig, [&](FeatureHandle& f) -> int {
    // These ranges match the clamps in apSysTimeConfigGet, and they are checked before any value
    // changes.
    if (zone < 1 || zone > 75 || dstOffset < 0 || dstOffset > 7) return AP_E_ARGUMENT;
    LocalCopy& v = f.values;
    v.change("timeNtpState", 0, ntp ? 1 : 0);
    v.change("timeNtpServer", 0, textOf(server));
    // The clock is set each time: the same text later is a new setting.
    v.setText("timeManual", 0, textOf(manual));
    v.change("timeDstState", 0, dst ? 1 : 0);
    v.change("timeDstOffset", 0, dstOffset);
    v.change("timeDstDates", 0, textOf(dstDates));
    v.change("timeZone", 0, zone);
    return AP_OK;
  });
}

// ---- ARP spoofing prevention ----

AP_HANDLE apAdvARPOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Arp); }

// Any nonzero stored state reads as 1.
int apAdvARPGetParam(AP_HANDLE handle, int32_t* status) {
  return withHandle(handle, Feature::Arp, [&](FeatureHandle& f) -> int {
    if (status) *status = f.values.number("arpSpoofingPrevention") ? 1 : 0;
    return AP_OK;
  });
}

// Any nonzero status is stored as 1.
int apAdvARPSetParam(AP_HANDLE handle, int status) {
  return withHandle(handle, Feature::Arp, [&](FeatureHandle& f) -> int {
    f.values.change("arpSpoofingPrevention", 0, status ? 1 : 0);
    return AP_OK;
  });
}

// The call works in two steps. With a null buffer, count receives the number of gateways.
// Otherwise count is the buffer's capacity, and a negative count counts as 0. With 5 gateways and
// count 3, three entries are written and count stays 3.
int apAdvARPGetList(AP_HANDLE handle, AP_TABLE_PAIR* pair) {
  return withHandle(handle, Feature::Arp, [&](FeatureHandle& f) -> int {
    if (!pair) return AP_E_ARGUMENT;
    const auto list = arpGateways(f.values.text("arpGateways"));
    if (!pair->buffer) {
      pair->count = static_cast<int32_t>(list.size());
      return AP_OK;
    }
    const size_t n = std::min(list.size(), static_cast<size_t>(std::max(pair->count, 0)));
    auto* out = static_cast<AP_ARP_GATEWAY*>(pair->buffer);
    for (size_t i = 0; i < n; ++i) {
      // Each entry is zeroed first, so the bytes after the copied ip and mac texts are zero. index
      // is 1-based.
      std::memset(&out[i], 0, sizeof(AP_ARP_GATEWAY));
      out[i].index = static_cast<int32_t>(i + 1);
      copyField(out[i].ip, list[i].ip);
      copyField(out[i].mac, list[i].mac);
    }
    pair->count = static_cast<int32_t>(n);
    return AP_OK;
  });
}

// The MAC is upper-cased before it is checked and stored, and the new gateway is appended at the
// end of the list.
int apAdvARPAdd(AP_HANDLE handle, const char* ip, const char* mac) {
  return withHandle(handle, Feature::Arp, [&](FeatureHandle& f) -> int {
    const std::string a = textOf(ip), m = upper(textOf(mac));
    if (!kav::device::parseIpv4(a) || !isMac(m)) return AP_E_ARGUMENT;
    auto list = arpGateways(f.values.text("arpGateways"));
    list.push_back({a, m});
    f.values.change("arpGateways", 0, arpGatewaysText(list));
    return AP_OK;
  });
}

// row is 0-based, unlike the 1-based index that apAdvARPGetList reports. Every check runs before
// the list is changed.
int apAdvARPEdit(AP_HANDLE handle, int row, const char* ip, const char* mac) {
  return withHandle(handle, Feature::Arp, [&](FeatureHandle& f) -> int {
    const std::string a = textOf(ip), m = upper(textOf(mac));
    auto list = arpGateways(f.values.text("arpGateways"));
    if (row < 0 || row >= static_cast<int>(list.size()) || !kav::device::parseIpv4(a) || !isMac(m))
      return AP_E_ARGUMENT;
    list[static_cast<size_t>(row)] = {a, m};
    f.values.change("arpGateways", 0, arpGatewaysText(list));
    return AP_OK;
  });
}

// Removes the first gateway whose IP matches exactly and whose MAC matches in any case; the
// caller's MAC is not checked for form. If nothing matches, the call returns AP_E_ARGUMENT.
int apAdvARPDel(AP_HANDLE handle, const char* ip, const char* mac) {
  return withHandle(handle, Feature::Arp, [&](FeatureHandle& f) -> int {
    const std::string a = textOf(ip), m = upper(textOf(mac));
    auto list = arpGateways(f.values.text("arpGateways"));
    auto it = std::find_if(list.begin(), list.end(), [&](const ArpGateway& g) { return g.ip == a && upper(g.mac) == m; });
    if (it == list.end()) return AP_E_ARGUMENT;
    list.erase(it);
    f.values.change("arpGateways", 0, arpGatewaysText(list));
    return AP_OK;
  });
}

}  // extern "C"
