// Multi-SSID family: the additional SSIDs of a band (in use or not, WMM and
// priority, the multiple-SSID and priority switches, the summary codes of
// all SSIDs and the "WDS with AP" rule).  Their names, visibility and
// security go through the wireless accessors with an SSID index
// (api/wireless.cpp hands indexes 1 to 7 to the functions here).
#include <cstring>

#include "device/families/multissid.h"
#include "device/families/security.h"
#include "platform/aphelp/api/multissid.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/binding.h"
#include "platform/aphelp/multissid_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

// Each group must overlap the multi-SSID mask, so reading with AP_MASK_WIRELESS_MULTISSID brings
// in the SSID settings and security columns that these accessors use.
static_assert((AP_MASK_WIRELESS_MULTISSID & kav::device::multissid::kSsidSettings) != 0);
static_assert((AP_MASK_WIRELESS_MULTISSID & kav::device::multissid::kSsidSecurity) != 0);
// The basic wireless page reads the additional SSIDs' security and writes
// the "WDS with AP" rule.
static_assert((AP_MASK_WIRELESS_BASIC & kav::device::multissid::kSsidSecurity) != 0);

namespace {

// The number of additional SSIDs, which is the highest SSID index withSsid accepts.
constexpr int kMaxSsid = static_cast<int>(kav::device::multissid::kAdditionalSsids);

// Runs fn(handle, radio row) for a band the device has, as last read.
template <typename Fn>
int withBand(AP_HANDLE h, int band, Fn&& fn) {
  // The band is checked before the radio row. A band whose row is missing from the local copy, or
  // whose row has no SSID columns, gives AP_E_NO_SUCH_OBJECT.
  return withHandle(h, Feature::Wireless, [&](FeatureHandle& f) -> int {
    if (band != AP_BAND_24GHZ && band != AP_BAND_5GHZ) return AP_E_ARGUMENT;
    const uint32_t row = radioRowOfBand(f.values, band);
    if (!row || !ssidColumns(row)) return AP_E_NO_SUCH_OBJECT;
    return fn(f, row);
  });
}

// As withBand, for an additional SSID (1 to 7) of the band.
template <typename Fn>
int withSsid(AP_HANDLE h, int band, int ssid, Fn&& fn) {
  return withBand(h, band, [&](FeatureHandle& f, uint32_t row) -> int {
    // The SSID is checked only after the band, so a bad SSID on a missing band reports
    // AP_E_NO_SUCH_OBJECT, not AP_E_ARGUMENT.
    if (ssid < 1 || ssid > kMaxSsid) return AP_E_ARGUMENT;
    // withBand has already made sure ssidColumns(row) is not null. The SSID number is used as the
    // row within those columns.
    return fn(f, *ssidColumns(row), row, static_cast<uint32_t>(ssid));
  });
}

}  // namespace

namespace kav::aphelp::api {

int getSsid(AP_HANDLE h, int band, int ssid, char* text, int32_t* visible) {
  return withSsid(h, band, ssid, [&](FeatureHandle& f, const SsidColumns& c, uint32_t, uint32_t i) -> int {
    // Up to 256 bytes of the caller's buffer are used for the name.
    if (text) copyField(text, 256, f.values.text(c.ssid, i));
    // The SSID counts as visible when its hidden value is 0 or missing.
    put(visible, f.values.number(c.hidden, i, 0) == 0 ? 1 : 0);
    return AP_OK;
  });
}

int setSsid(AP_HANDLE h, int band, int ssid, const std::string& text, int visible) {
  return withSsid(h, band, ssid, [&](FeatureHandle& f, const SsidColumns& c, uint32_t, uint32_t i) -> int {
    f.values.change(c.ssid, i, text);
    // Visible and hidden are stored inverted: any nonzero visible stores hidden 0.
    f.values.change(c.hidden, i, visible ? 0 : 1);
    return AP_OK;
  });
}

int getSsidSecurity(AP_HANDLE h, int band, int ssid, int32_t* authentication, AP_SECURITY_REQUEST* request) {
  return withSsid(h, band, ssid, [&](FeatureHandle& f, const SsidColumns&, uint32_t row, uint32_t i) -> int {
    AP_SECURITY_DETAIL detail{};
    int32_t summary = 0;
    // The function returns the summary code from fillSsidSecurity, not AP_OK; an error from
    // withBand or withSsid comes back through the same return value.
    const int32_t auth = fillSsidSecurity(f.values, row, i, &detail, &summary);
    put(authentication, auth);
    if (request) {
      request->authentication = auth;
      // The detail is copied only into a buffer the caller supplied.
      if (request->detail) std::memcpy(request->detail, &detail, sizeof detail);
    }
    return summary;
  });
}

int setSsidSecurity(AP_HANDLE h, int band, int ssid, int authentication, const AP_SECURITY_REQUEST* request) {
  return withSsid(h, band, ssid, [&](FeatureHandle& f, const SsidColumns&, uint32_t row, uint32_t i) -> int {
    // A null request passes a null detail to takeSsidSecurity.
    return takeSsidSecurity(f.values, row, i, authentication, request ? request->detail : nullptr);
  });
}

}  // namespace kav::aphelp::api

extern "C" {

int apWirelessGetMssIndividualState(AP_HANDLE handle, int band, int ssid, int32_t* state) {
  // SSID 0 still needs a valid band with SSID columns before it reports 1.
  if (ssid == 0)  // the primary SSID is always in use
    return withBand(handle, band, [&](FeatureHandle&, uint32_t) -> int {
      put(state, 1);
      return AP_OK;
    });
  return withSsid(handle, band, ssid, [&](FeatureHandle& f, const SsidColumns& c, uint32_t, uint32_t i) -> int {
    // A missing state value counts as not in use.
    put(state, f.values.number(c.state, i, 0) != 0 ? 1 : 0);
    return AP_OK;
  });
}

int apWirelessSetMssIndividualState(AP_HANDLE handle, int band, int ssid, int state) {
  // There is no SSID 0 path here, so ssid 0 is refused by withSsid with AP_E_ARGUMENT.
  return withSsid(handle, band, ssid, [&](FeatureHandle& f, const SsidColumns& c, uint32_t, uint32_t i) -> int {
    f.values.change(c.state, i, state ? 1 : 0);
    return AP_OK;
  });
}

int apWirelessGetMultiParamiter(AP_HANDLE handle, int band, int ssid, int32_t* wmm, int32_t* priority) {
  if (ssid == 0)
    return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
      // The primary SSID's WMM and priority live in their own columns on the radio row, not in the
      // additional-SSID columns.
      put(wmm, f.values.number("dot11PrimaryWmm", row, 0) != 0 ? 1 : 0);
      put(priority, f.values.number("dot11PrimaryPriority", row, 0));
      return AP_OK;
    });
  return withSsid(handle, band, ssid, [&](FeatureHandle& f, const SsidColumns& c, uint32_t, uint32_t i) -> int {
    put(wmm, f.values.number(c.wmm, i, 0) != 0 ? 1 : 0);
    put(priority, f.values.number(c.priority, i, 0));
    return AP_OK;
  });
}

int apWirelessSetMultiParamiter(AP_HANDLE handle, int band, int ssid, int wmm, int priority) {
  // Priority is checked before the band and SSID. A priority such as 8 gives AP_E_ARGUMENT when a
  // Wireless handle exists, and AP_E_HANDLE when it does not.
  if (priority < 0 || priority > 7) return handleOf(handle, Feature::Wireless) ? AP_E_ARGUMENT : AP_E_HANDLE;
  if (ssid == 0)
    return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
      f.values.change("dot11PrimaryWmm", row, wmm ? 1 : 0);
      f.values.change("dot11PrimaryPriority", row, priority);
      return AP_OK;
    });
  return withSsid(handle, band, ssid, [&](FeatureHandle& f, const SsidColumns& c, uint32_t, uint32_t i) -> int {
    f.values.change(c.wmm, i, wmm ? 1 : 0);
    f.values.change(c.priority, i, priority);
    return AP_OK;
  });
}

// The last argument is ignored, and both switches are stored as 0 or 1.
int apWirelessSetMultiSSID(AP_HANDLE handle, int band, int state, int priority, int) {
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    f.values.change("dot11MultiSsidState", row, state ? 1 : 0);
    f.values.change("dot11MultiSsidPriority", row, priority ? 1 : 0);
    return AP_OK;
  });
}

int apWirelessGetMultiSsidAuthentication(AP_HANDLE handle, int32_t* codes, int band) {
  // A null codes array follows the same rule: AP_E_HANDLE without a Wireless handle, else
  // AP_E_ARGUMENT.
  if (!codes) return handleOf(handle, Feature::Wireless) ? AP_E_ARGUMENT : AP_E_HANDLE;
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    const int64_t primary = f.values.number("dot11SecuritySummary", row, 1);
    // A primary summary that is missing or outside 0 to 11 is reported as 1.
    codes[0] = static_cast<int32_t>(primary >= 0 && primary <= 11 ? primary : 1);
    const SsidColumns& c = *ssidColumns(row);
    // The codes array needs kAdditionalSsids + 1 entries: entry 0 for the primary, 1 onward for
    // the additional SSIDs. An SSID not in use gives 0; otherwise its code comes from summaryOf,
    // with authentication defaulting to -1 and cipher to 0.
    for (uint32_t i = 1; i <= kav::device::multissid::kAdditionalSsids; ++i) {
      codes[i] = f.values.number(c.state, i, 0) != 0 ? kav::device::security::summaryOf(
                                                           f.values.number(c.authentication, i, -1),
                                                           f.values.number(c.cipher, i, 0))
                                                     : 0;
    }
    return AP_OK;
  });
}

int apWirelessSetMultiSsidAuthentication(AP_HANDLE handle, const int32_t* resets, int band) {
  if (!resets) return handleOf(handle, Feature::Wireless) ? AP_E_ARGUMENT : AP_E_HANDLE;
  return withBand(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    // Only entries 1 to 3 are read, so resets needs at least four entries. Only the value 1 opens
    // that SSID; any other value leaves it unchanged.
    for (uint32_t i = 1; i <= 3; ++i)
      if (resets[i] == 1) openSsid(f.values, row, i);
    return AP_OK;
  });
}

}  // extern "C"
