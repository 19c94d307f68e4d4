// Device information family.
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

extern "C" {

AP_HANDLE apSysDeviceInforOpen(AP_HANDLE session, int) { return openFeature(session, Feature::DeviceInfo); }

int apSysDeviceGetInfor(AP_HANDLE handle, void* record) {
  return withHandle(handle, Feature::DeviceInfo, [&](FeatureHandle& f) -> int { return fillDeviceInfo(f.values, record); });
}

int apSysDeviceSetInfor(AP_HANDLE handle, const void* record) {
  return withHandle(handle, Feature::DeviceInfo, [&](FeatureHandle& f) -> int { return takeDeviceInfo(f.values, record); });
}

}  // extern "C"
