// Performance family: the radio parameters of a band on a wireless handle.
// They arrive with the handle's get request when its mask holds the
// performance group and leave with its set request, one SET for all.
#include "device/families/performance.h"
#include "device/families/wireless.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/performance_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

// The page's mask: radio (band, mode, lists), performance and the primary
// SSID's security (the 802.11n rule needs it).
static_assert((AP_MASK_WIRELESS_PERFORMANCE & kav::device::performance::kPerformance) != 0);
static_assert((AP_MASK_WIRELESS_PERFORMANCE & kav::device::wireless::kRadio) != 0);
static_assert((AP_MASK_WIRELESS_PERFORMANCE & kav::device::wireless::kSecurity) != 0);
static_assert((AP_MASK_WIRELESS_PERFORMANCE & kav::device::wireless::kBasicDigest) == 0);
// The basic wireless page reads the band's 802.11 mode from the record.
static_assert((AP_MASK_WIRELESS_BASIC & kav::device::performance::kPerformance) != 0);

namespace {

template <typename Fn>
int withRadio(AP_HANDLE h, int band, Fn&& fn) {
  return withHandle(h, Feature::Wireless, [&](FeatureHandle& f) -> int {
    if (band != AP_BAND_24GHZ && band != AP_BAND_5GHZ) return AP_E_ARGUMENT;
    const uint32_t row = radioRowOfBand(f.values, band);
    if (!row) return AP_E_NO_SUCH_OBJECT;
    return fn(f, row);
  });
}

}  // namespace

extern "C" {

int apWirelessGetPerformance(AP_HANDLE handle, int band, int, AP_PERFORMANCE* record) {
  if (!record) return AP_E_ARGUMENT;
  return withRadio(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    fillPerformance(f.values, row, band, record);
    return AP_OK;
  });
}

int apWirelessSetPerformance(AP_HANDLE handle, int band, int, const AP_PERFORMANCE* record) {
  if (!record) return AP_E_ARGUMENT;
  return withRadio(handle, band, [&](FeatureHandle& f, uint32_t row) -> int {
    return takePerformance(f.values, row, band, *record);
  });
}

}  // extern "C"
