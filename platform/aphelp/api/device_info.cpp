// Device information family.
#include "device/families/device_info.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/device_info_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

// Each public mask must equal the device's groups exactly, so a caller's AP_MASK_LAN or
// AP_MASK_DEVICE_INFO selects those groups and no others; if either side changes, the build stops
// here.
static_assert(AP_MASK_LAN == kav::device::deviceinfo::kLan);
static_assert(AP_MASK_DEVICE_INFO == (kav::device::deviceinfo::kIdentity | kav::device::deviceinfo::kRadios));

extern "C" {

AP_HANDLE apSysDeviceInforOpen(AP_HANDLE session, int) { return openFeature(session, Feature::DeviceInfo); }

// The record is filled from the handle's local copy as last read, and the result is whatever
// fillDeviceInfo returns.
int apSysDeviceGetInfor(AP_HANDLE handle, void* record) {
  return withHandle(handle, Feature::DeviceInfo, [&](FeatureHandle& f) -> int { return fillDeviceInfo(f.values, record); });
}

// The record goes into the local copy through takeDeviceInfo, whose return value is passed
// straight back.
int apSysDeviceSetInfor(AP_HANDLE handle, const void* record) {
  return withHandle(handle, Feature::DeviceInfo, [&](FeatureHandle& f) -> int { return takeDeviceInfo(f.values, record); });
}

}  // extern "C"
