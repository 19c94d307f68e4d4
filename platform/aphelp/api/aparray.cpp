// AP array family.
#include "device/families/aparray.h"
#include "platform/aphelp/api/support.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

extern "C" {

AP_HANDLE apAdvAPArrayOpen(AP_HANDLE session, int) { return openFeature(session, Feature::ApArray); }

int apAdvAPArrayApModeGet(AP_HANDLE handle, int band, int32_t* mode) {
  return withHandle(handle, Feature::ApArray, [&](FeatureHandle& f) -> int {
    if (!mode) return AP_E_ARGUMENT;
    const uint32_t row = radioRowOfBand(f.values, band);
    if (!row) return AP_E_NO_SUCH_OBJECT;
    const int64_t m = f.values.number("dot11OpModeCode", row, 1);
    *mode = static_cast<int32_t>(m >= 1 && m <= 5 ? m : 1);
    return AP_OK;
  });
}

}  // extern "C"
