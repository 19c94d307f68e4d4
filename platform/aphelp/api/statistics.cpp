// Statistics family.
#include "device/families/statistics.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

extern "C" {

AP_HANDLE apStatisticOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Statistics); }

int apPlugGetTriffic(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode) {
  if (!handleOf(handle, Feature::Statistics)) return AP_E_HANDLE;
  return request(handle, Transfer::Kind::Get, kav::device::statistics::kTrafficDigest, callback, context, mode,
                 recordOf<AP_TRAFFIC_DIGEST>(fillTraffic));
}

}  // extern "C"
