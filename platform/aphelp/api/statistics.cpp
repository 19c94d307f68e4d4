// Statistics family.
#include "device/families/statistics.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/device_info_records.h"
#include "platform/aphelp/statistics_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;
namespace stats = kav::device::statistics;

// These checks tie the public mask bits to the device groups, so a mask set through apStyleModify
// selects the matching statistics groups.
static_assert(AP_MASK_STATS_ETH == stats::kEthernet && AP_MASK_STATS_ETH_CLEAR == stats::kEthernetClear);
static_assert(AP_MASK_STATS_WLAN == stats::kWlan && AP_MASK_STATS_WLAN_CLEAR == stats::kWlanClear);

extern "C" {

AP_HANDLE apStatisticOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Statistics); }

// The handle is checked here because request is given the fixed traffic-digest group rather than
// the handle's mask; recordOf builds the AP_TRAFFIC_DIGEST from fillTraffic.
int apPlugGetTriffic(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode) {
  if (!handleOf(handle, Feature::Statistics)) return AP_E_HANDLE;
  return request(handle, Transfer::Kind::Get, kav::device::statistics::kTrafficDigest, callback, context, mode,
                 recordOf<AP_TRAFFIC_DIGEST>(fillTraffic));
}

int apStatisticInfor(AP_HANDLE handle, AP_WLAN_STATISTICS* wlan, AP_ETH_STATISTICS* eth) {
  return withHandle(handle, Feature::Statistics, [&](FeatureHandle& f) -> int {
    // Either pointer may be null, but not both.
    if (!wlan && !eth) return AP_E_ARGUMENT;
    if (wlan) fillWlanStatistics(f.values, wlan);
    if (eth) fillEthStatistics(f.values, eth);
    return AP_OK;
  });
}

// which 0 clears the Ethernet counters and 1 the WLAN counters. setNumber is used rather than
// change, so the clear trigger is written even when it holds 1 already.
int apStatisticInforClear(AP_HANDLE handle, int which) {
  return withHandle(handle, Feature::Statistics, [&](FeatureHandle& f) -> int {
    if (which != 0 && which != 1) return AP_E_ARGUMENT;
    f.values.setNumber(which == 0 ? "ethStatsClear" : "wlanStatsClear", 0, 1);
    return AP_OK;
  });
}

}  // extern "C"
