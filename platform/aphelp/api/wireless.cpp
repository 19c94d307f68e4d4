// Wireless family.  Accessors read and change the handle's local copy of
// the radio a band names; a get request fetches the groups of the handle's
// mask in one GET, a set request writes every changed value in one SET.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "device/families/wireless.h"
#include "platform/aphelp/api/multissid.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/device_info_records.h"
#include "platform/aphelp/wireless_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

// Ties the public masks to the wireless group bits at compile time. The basic mask includes radio,
// security, regulatory and the page, but never the digest.
static_assert(AP_MASK_WIRELESS_BAND == kav::device::wireless::kRadio);
static_assert((AP_MASK_WIRELESS_BASIC & kav::device::wireless::kRadio) != 0);
static_assert((AP_MASK_WIRELESS_BASIC & kav::device::wireless::kSecurity) != 0);
static_assert((AP_MASK_WIRELESS_BASIC & kav::device::wireless::kRegulatory) != 0);
static_assert((AP_MASK_WIRELESS_BASIC & kav::device::wireless::kBasicDigest) == 0);
static_assert(AP_MASK_WIRELESS_BASIC_PAGE == kav::device::wireless::kBasicPage);
static_assert((AP_MASK_WIRELESS_BASIC & kav::device::wireless::kBasicPage) != 0);

namespace {

// Runs fn(handle, radio row) for a band the device has, as last read.
template <typename Fn>
int withBand(AP_HANDLE h, int band, Fn&& fn) {
  return withHandle(h, Feature::Wireless, [&](FeatureHandle& f) -> int {
    // A band the device lacks (no row with a matching dot11Band in the last read) gives
    // AP_E_NO_SUCH_OBJECT, so a handle that was never read also fails here.
    if (band != AP_BAND_24GHZ && band != AP_BAND_5GHZ) return AP_E_ARGUMENT;
    const uint32_t row = radioRowOfBand(f.values, band);
    if (!row) return AP_E_NO_SUCH_OBJECT;
    return fn(f, row);
  });
}

}  // namespace

extern "C" {

// The int argument is ignored.
AP_HANDLE apWirelessOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Wireless); }

int apPlugGetBasicConfig(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode) {
  // The digest is taken on a wireless or a device-information handle.
  if (!handleOf(handle, Feature::Wireless) && !handleOf(handle, Feature::DeviceInfo)) return AP_E_HANDLE;
  // Objects are chosen from the wireless feature even on a device-information handle. The
  // completion's first argument is an AP_BASIC_CONFIG, zeroed by recordOf and then filled by
  // fillBasicConfig from the values read.
  return request(handle, Transfer::Kind::Get, kav::device::wireless::kBasicDigest, callback, context, mode,
                 recordOf<AP_BASIC_CONFIG>(fillBasicConfig), {}, Feature::Wireless);
}

int apWirelessGetCurBand(AP_HANDLE handle) {
  return withHandle(handle, Feature::Wireless, [](FeatureHandle& f) -> int {
    // A band stored by apWirelessSetCurBand wins. Otherwise row 1's dot11Band decides: 1 means 5
    // GHz, and anything else, including an unread copy, means 2.4 GHz.
    if (f.currentBand) return f.currentBand;
    return f.values.number("dot11Band", 1, 0) == 1 ? AP_BAND_5GHZ : AP_BAND_24GHZ;
  });
}

int apWirelessSetCurBand(AP_HANDLE handle, int band) {
  return withHandle(handle, Feature::Wireless, [&](FeatureHandle& f) -> int {
    if (band != AP_BAND_24GHZ && band != AP_BAND_5GHZ) return AP_E_ARGUMENT;
    // The band is only stored on the handle; no device value changes.
    f.currentBand = band;
    return AP_OK;
  });
}

int apWirelessGetBandCount(AP_HANDLE handle) {
  return withHandle(handle, Feature::Wireless, [](FeatureHandle& f) -> int {
    // Any value other than 2, including an unread copy, counts as one band.
    return f.values.number("devBandCount", 0, 1) == 2 ? 2 : 1;
  });
}

int apWirelessGetApMode(AP_HANDLE handle, int band, int, int32_t* mode, int32_t* second) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    const int64_t m = f.values.number("dot11ApMode", row, 0);
    put(mode, m >= 0 && m <= 4 ? m : 0);  // a mode outside the set reads as access point
    put(second, 0);
    return AP_OK;
  });
}

int apWirelessSetApMode(AP_HANDLE handle, int band, int, int mode) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    if (mode < 0 || mode > 4) return AP_E_ARGUMENT;
    f.values.change("dot11ApMode", row, mode);
    return AP_OK;
  });
}

int apWirelessGetChannel(AP_HANDLE handle, int band, int, int32_t* channel, int32_t* automatic, int32_t* width) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    put(channel, f.values.number("dot11Channel", row, 0));
    put(automatic, f.values.number("dot11AutoChannel", row, 0) != 0 ? 1 : 0);
    // A device bandwidth of 0 reads as width 1 and any other as width 2; apWirelessSetChannel maps
    // back 1 to 0 and 2 to 1.
    put(width, f.values.number("dot11ChannelBandwidth", row, 0) == 0 ? 1 : 2);
    return AP_OK;
  });
}

int apWirelessSetChannel(AP_HANDLE handle, int band, int, int channel, int automatic, int width) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    // Channels 0..196 are accepted and width must be 1 or 2; automatic is reduced to 0 or 1.
    if (channel < 0 || channel > 196 || (width != 1 && width != 2)) return AP_E_ARGUMENT;
    f.values.change("dot11Channel", row, channel);
    f.values.change("dot11AutoChannel", row, automatic ? 1 : 0);
    f.values.change("dot11ChannelBandwidth", row, width == 2 ? 1 : 0);
    return AP_OK;
  });
}

int apWirelessGetList(AP_HANDLE handle, int band, char* a, char* b, char* c, char* d, int, int) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    // Each non-null buffer receives up to 255 characters plus a terminator, so each needs 256
    // bytes; the trailing int arguments are ignored.
    const std::pair<char*, const char*> lists[] = {{a, "dot11ChannelList"},
                                                   {b, "dot11WdsChannelList"},
                                                   {c, "dot11RateList"},
                                                   {d, "dot11RateList2"}};
    for (const auto& [buffer, object] : lists)
      if (buffer) copyField(buffer, 256, f.values.text(object, row));
    return AP_OK;
  });
}

int apWirelessGetApplication(AP_HANDLE handle, char* country, int32_t* application) {
  return withHandle(handle, Feature::Wireless, [&](FeatureHandle& f) -> int {
    // Country and application are device-wide (row 0), not per radio.
    if (country) copyField(country, 256, f.values.text("wlanCountryCode"));
    put(application, f.values.number("wlanApplication", 0, 0));
    return AP_OK;
  });
}

int apWirelessSetApplication(AP_HANDLE handle, int band, int application) {
  return withHandle(handle, Feature::Wireless, [&](FeatureHandle& f) -> int {
    if (band == AP_BAND_24GHZ) return AP_OK;  // one application, nothing to choose
    if (band != AP_BAND_5GHZ || application < 0 || application > 1) return AP_E_ARGUMENT;
    // The API value 0 or 1 is stored as device value 1 or 2.
    f.values.change("wlanApplication", 0, application == 1 ? 2 : 1);
    return AP_OK;
  });
}

int apWirelessMultiSSIDCount(AP_HANDLE handle, int band) {
  return withBand(handle, band, [](FeatureHandle& f, uint32_t row) -> int {
    // Falls back to 1 when unread and is clamped to 0..8, so a stored 12 reads as 8.
    return static_cast<int>(std::clamp<int64_t>(f.values.number("dot11SsidCount", row, 1), 0, 8));
  });
}

int apWirelessGetSecurity(AP_HANDLE handle, int band, int ssid, int32_t* authentication,
                          AP_SECURITY_REQUEST* request) {
  // Non-zero SSID indices go to the multi-SSID code before any band check here.
  if (ssid != 0) return getSsidSecurity(handle, band, ssid, authentication, request);  // an additional SSID
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    AP_SECURITY_DETAIL detail{};
    // fillSecurity gives the authentication code and fills the detail; the detail is copied out
    // only when both request and request->detail are non-null.
    const int32_t auth = fillSecurity(f.values, row, &detail);
    put(authentication, auth);
    if (request) {
      request->authentication = auth;
      if (request->detail) std::memcpy(request->detail, &detail, sizeof detail);
    }
    // The summary the device reports; a code outside its set reads as open system.
    const int64_t summary = f.values.number("dot11SecuritySummary", row, 0);
    // The return value is the summary code, not a status; any value outside 0..11 reads as 1.
    return static_cast<int>(summary >= 0 && summary <= 11 ? summary : 1);
  });
}

int apWirelessSetSecurity(AP_HANDLE handle, int band, int ssid, int authentication,
                          const AP_SECURITY_REQUEST* request) {
  if (ssid != 0) return setSsidSecurity(handle, band, ssid, authentication, request);  // an additional SSID
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    // A null request passes a null detail on to takeSecurity.
    return takeSecurity(f.values, row, authentication, request ? request->detail : nullptr);
  });
}

}  // extern "C"

// ---- basic wireless page: SSID, WDS peers, MAC clone, multiple SSIDs,
// feature states ----
namespace {

// Exactly 12 hex digits in either case, with no separators.
bool isCompactMac(std::string_view s) {
  return s.size() == 12 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The first `count` blank-separated words of text, or nothing when there
// are fewer or one is no 12-digit address.
std::optional<std::string> peerList(const char* text, int count) {
  // At most four peers are allowed; a null text or a count outside 0..4 fails, and count 0 yields
  // an empty list.
  if (!text || count < 0 || count > 4) return std::nullopt;
  // The text is scanned to at most 256 bytes even without a terminator.
  std::string_view rest(text, strnlen(text, 256));
  std::string out;
  for (int i = 0; i < count; ++i) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // find returns npos when no blank is left, so min caps the word at the end of the rest.
    const size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    // Words beyond count are ignored; count 2 over " 001122334455  66778899AABB x" gives
    // "001122334455 66778899AABB".
    if (!isCompactMac(word)) return std::nullopt;
    if (!out.empty()) out += ' ';
    out += word;
    rest.remove_prefix(end);
  }
  return out;
}

}  // namespace

extern "C" {

int apWirelessGetSSID(AP_HANDLE handle, int band, int index, char* ssid, int32_t* unused, int32_t* visible) {
  // Additional SSIDs go to getSsid, and unused is always written as 0.
  if (index != 0) {  // an additional SSID
    put(unused, 0);
    return getSsid(handle, band, index, ssid, visible);
  }
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    if (ssid) copyField(ssid, 256, f.values.text("dot11Ssid", row));
    put(unused, 0);
    // dot11SsidHidden 0 reads as visible 1, and any other value as 0.
    put(visible, f.values.number("dot11SsidHidden", row, 0) == 0 ? 1 : 0);
    return AP_OK;
  });
}

int apWirelessSetSSID(AP_HANDLE handle, int band, int index, const char* ssid, int length, int visible) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    // Length must be 1..32, and the first length bytes must contain no zero byte, so a terminator
    // is not required but an embedded NUL fails.
    if (!ssid || length < 1 || length > 32 || strnlen(ssid, static_cast<size_t>(length)) != static_cast<size_t>(length))
      return AP_E_ARGUMENT;
    // The index is checked only after the band row is found, so even an additional SSID needs the
    // band present in the last read.
    if (index != 0) return setSsid(handle, band, index, std::string(ssid, static_cast<size_t>(length)), visible);
    f.values.change("dot11Ssid", row, std::string(ssid, static_cast<size_t>(length)));
    f.values.change("dot11SsidHidden", row, visible ? 0 : 1);
    return AP_OK;
  });
}

int apWirelessGetWDSList(AP_HANDLE handle, int band, int, int32_t* count, char* peers) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    const std::string text = f.values.text("dot11WdsPeers", row);
    if (peers) copyField(peers, 256, text);
    int n = 0;
    // Counts blank-separated words, and the reported count is capped at 4; the text copied to
    // peers is not cut to four words.
    for (size_t i = 0; i < text.size();) {
      while (i < text.size() && text[i] == ' ') ++i;
      if (i < text.size()) ++n;
      while (i < text.size() && text[i] != ' ') ++i;
    }
    put(count, std::min(n, 4));
    return AP_OK;
  });
}

int apWirelessSetWDSList(AP_HANDLE handle, int band, int, int count, const char* peers) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    const auto list = peerList(peers, count);
    if (!list) return AP_E_ARGUMENT;
    // The list is stored normalised, with single blanks between words.
    f.values.change("dot11WdsPeers", row, *list);
    return AP_OK;
  });
}

int apWirelessGetMacClone(AP_HANDLE handle, int band, int32_t* enable, int32_t* source, char* mac, int) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    put(enable, f.values.number("dot11MacCloneEnable", row, 0) != 0 ? 1 : 0);
    const int64_t s = f.values.number("dot11MacCloneSource", row, 0);
    // The source reads as 1 or 2, and anything else reads as 0.
    put(source, s == 1 || s == 2 ? s : 0);
    if (mac) copyField(mac, 20, f.values.text("dot11MacCloneAddress", row));
    return AP_OK;
  });
}

int apWirelessSetMacClone(AP_HANDLE handle, int band, int enable, int source, const char* mac) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    if ((source != 1 && source != 2) || !mac) return AP_E_ARGUMENT;
    // mac is read to at most 20 bytes; an empty text is accepted and stored empty, and any other
    // text must be 12 hex digits.
    const std::string_view text(mac, strnlen(mac, 20));
    if (!text.empty() && !isCompactMac(text)) return AP_E_ARGUMENT;
    f.values.change("dot11MacCloneEnable", row, enable ? 1 : 0);
    f.values.change("dot11MacCloneSource", row, source);
    f.values.change("dot11MacCloneAddress", row, std::string(text));
    return AP_OK;
  });
}

int apWirelessGetMultiSSID(AP_HANDLE handle, int band, int32_t* state, int32_t* priority, int) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    put(state, f.values.number("dot11MultiSsidState", row, 0) != 0 ? 1 : 0);
    put(priority, f.values.number("dot11MultiSsidPriority", row, 0) != 0 ? 1 : 0);
    return AP_OK;
  });
}

int apWirelessGetFunctionState(AP_HANDLE handle, int band, int32_t* vlan, int32_t* apArray, int32_t* webRedirect,
                               int32_t* fourth) {
  // The row is unused because these states are device-wide, but the band must still exist on the
  // handle.
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t) -> int {
    put(vlan, f.values.number("wlanVlanState", 0, 0) != 0 ? 1 : 0);
    put(apArray, f.values.number("wlanApArrayState", 0, 0) != 0 ? 1 : 0);
    put(webRedirect, f.values.number("wlanWebRedirectState", 0, 0) != 0 ? 1 : 0);
    put(fourth, 0);
    return AP_OK;
  });
}

}  // extern "C"
