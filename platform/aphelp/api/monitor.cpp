// Monitor family.
#include <algorithm>

#include "device/families/monitor.h"
#include "device/families/wireless.h"
#include "platform/aphelp/api/aparray.h"
#include "platform/aphelp/api/dhcp.h"
#include "platform/aphelp/api/stations.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/api/vlan.h"
#include "platform/aphelp/api/wds.h"
#include "platform/aphelp/device_info_records.h"
#include "platform/aphelp/wireless_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

namespace {

// The group of the basic wireless page's monitor kinds (3, 4, 8), else 0.
uint32_t surveyGroup(int kind) {
  // Only kinds 3, 4 and 8 map to a group. The 0 returned for any other kind is what lets the
  // refresh skip its survey branch.
  switch (kind) {
    case 3: return kav::device::wireless::kClientSurvey;
    case 4: return kav::device::wireless::kWdsSurvey;
    case 8: return kav::device::wireless::kMacScan;
    default: return 0;
  }
}

// Copies as many records as the caller made room for; a null buffer asks
// for the count.
template <typename Record>
int copyTable(const std::vector<Record>& rows, AP_TABLE_PAIR* pair) {
  // The pair must be non-null; apSysMonitorQueryInfor checks this before calling.
  if (!pair->buffer) {
    pair->count = static_cast<int32_t>(rows.size());
    return AP_OK;
  }
  // A negative count counts as 0. With 5 rows, a count of 3 copies 3 records and a count of 10
  // copies 5, and count is set to the number copied.
  const size_t n = std::min(rows.size(), static_cast<size_t>(std::max(pair->count, 0)));
  if (n) std::memcpy(pair->buffer, rows.data(), n * sizeof(Record));
  pair->count = static_cast<int32_t>(n);
  return AP_OK;
}

}  // namespace

extern "C" {

AP_HANDLE apSysMonitorOpen(AP_HANDLE session, int kind, int) {
  // Kinds outside 0 to 8 get handle 0. The kind goes to openFeature with the handle.
  if (kind < 0 || kind > 8) return 0;
  return openFeature(session, Feature::Monitor, kind);
}

// The kind picks the path. Station table, DHCP leases, VLAN ports, WDS peers and array scan go to
// their own refreshes, and only the WDS peer refresh gets the band. Survey kinds read their group,
// kind 2 scans, and every other kind gets AP_E_UNSUPPORTED.
int apSysMonitorRefresh(AP_HANDLE handle, int band, AP_CALLBACK callback, void* context, int mode) {
  FeatureHandle* f = handleOf(handle, Feature::Monitor);
  if (!f) return AP_E_HANDLE;
  if (f->monitorKind == 0) return stationsRefresh(handle, callback, context, mode);  // station table
  if (f->monitorKind == kDhcpLeaseMonitor) return dhcpLeaseRefresh(handle, callback, context, mode);
  if (f->monitorKind == kVlanPortMonitor) return vlanPortRefresh(handle, callback, context, mode);
  if (f->monitorKind == kWdsPeerMonitor) return wdsPeerRefresh(handle, band, callback, context, mode);
  if (f->monitorKind == kArrayScanMonitor) return arrayScanRefresh(handle, callback, context, mode);
  if (const uint32_t group = surveyGroup(f->monitorKind)) {
    // The device keeps its survey tables up to date; a refresh reads them.
    if (band != AP_BAND_24GHZ && band != AP_BAND_5GHZ) return AP_E_ARGUMENT;
    // The band is only checked here; the read itself does not carry it.
    return request(handle, Transfer::Kind::Get, group, callback, context, mode);
  }
  if (f->monitorKind != 2) return AP_E_UNSUPPORTED;
  // The device scans when told the band, then the table is read afresh.
  auto scan = [band](Transfer& t) { t.writeFirst(kav::device::findByName("dot11NeighbourScan"), 0, band); };
  return request(handle, Transfer::Kind::Get, kav::device::monitor::kNeighbours, callback, context, mode, {}, scan);
}

int apSysMonitorQueryInfor(AP_HANDLE handle, AP_TABLE_PAIR* pair) {
  // The dispatch follows the same order as the refresh. For the DHCP, WDS and array-scan kinds the
  // pair is reinterpreted as that kind's query struct, so the caller must pass that struct even
  // though the parameter is typed AP_TABLE_PAIR.
  return withHandle(handle, Feature::Monitor, [&](FeatureHandle& f) -> int {
    if (!pair) return AP_E_ARGUMENT;
    if (f.monitorKind == 0) return stationsQuery(f, pair);  // station table
    if (f.monitorKind == kDhcpLeaseMonitor) return dhcpLeaseQuery(handle, reinterpret_cast<AP_DHCP_LEASE_QUERY*>(pair));
    if (f.monitorKind == kVlanPortMonitor) return vlanPortQuery(handle, pair);
    if (f.monitorKind == kWdsPeerMonitor) return wdsPeerQuery(handle, reinterpret_cast<AP_WDS_PEER_QUERY*>(pair));
    if (f.monitorKind == kArrayScanMonitor) return arrayScanQuery(handle, reinterpret_cast<AP_ARRAY_SCAN_QUERY*>(pair));
    switch (f.monitorKind) {
      // The survey tables are copied as they were last read; no band is involved.
      case 3: return copyTable(clientSurvey(f.values), pair);
      case 4: return copyTable(wdsSurvey(f.values), pair);
      case 8: return copyTable(macScan(f.values), pair);
      default: break;
    }
    if (f.monitorKind != 2) return AP_E_UNSUPPORTED;
    auto rows = neighbours(f.values);
    // As in copyTable, a null buffer asks for the number of neighbour rows.
    if (!pair->buffer) {
      pair->count = static_cast<int32_t>(rows.size());
      return AP_OK;
    }
    // Never more than the caller made room for.
    size_t n = std::min(rows.size(), static_cast<size_t>(std::max(pair->count, 0)));
    // When the count is 0, zero bytes are copied and count stays 0.
    std::memcpy(pair->buffer, rows.data(), n * sizeof(AP_NEIGHBOUR_AP));
    pair->count = static_cast<int32_t>(n);
    return AP_OK;
  });
}

}  // extern "C"
