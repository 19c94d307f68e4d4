// DHCP server family.  Accessors read and change the handle's local copy;
// the static pool's entries are rows of a device table that ends with one
// empty row, where a new entry is written.
#include "platform/aphelp/api/dhcp.h"

#include <algorithm>

#include "device/families/dhcp.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/dhcp_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;
namespace dhcp = kav::device::dhcp;

// The DHCP mask must cover all four groups, the static-delete group included, so a read or write
// with AP_MASK_DHCP carries each of them.
static_assert(AP_MASK_DHCP == (dhcp::kControl | dhcp::kDynamic | dhcp::kStatic | dhcp::kStaticDelete));

namespace kav::aphelp::api {

int dhcpLeaseRefresh(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode) {
  return request(handle, Transfer::Kind::Get, dhcp::kLeases, callback, context, mode);
}

// Reached from apSysMonitorQueryInfor, so the handle is checked as a Monitor handle and not a Dhcp
// one; both tables come from the local copy that the last dhcpLeaseRefresh read.
int dhcpLeaseQuery(AP_HANDLE handle, AP_DHCP_LEASE_QUERY* query) {
  return withHandle(handle, Feature::Monitor, [&](FeatureHandle& f) -> int {
    if (!query) return AP_E_ARGUMENT;
    copyRows(dhcpLeases(f.values), query->dynamicCount, query->dynamicBuffer);
    copyRows(dhcpStaticLeases(f.values), query->staticCount, query->staticBuffer);
    return AP_OK;
  });
}

}  // namespace kav::aphelp::api

extern "C" {

AP_HANDLE apAdvDHCPOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Dhcp); }

int apAdvDHCPGetSetting(AP_HANDLE handle, int32_t* state, int32_t* enable, int32_t* domainOwner,
                        AP_DHCP_DYNAMIC* dynamic, AP_TABLE_PAIR* statics) {
  return withHandle(handle, Feature::Dhcp, [&](FeatureHandle& f) -> int {
    const LocalCopy& v = f.values;
    put(state, v.number("dhcpServerState"));
    put(enable, v.number("dhcpServerEnable") ? 1 : 0);
    const int64_t owner = v.number("dhcpDomainOwner");
    // An owner outside 0 to 2 is reported as 0.
    put(domainOwner, owner >= 0 && owner <= 2 ? owner : 0);
    if (dynamic) {
      // The record is zeroed first, so any field that fillDhcpDynamic leaves unset reads as zero.
      std::memset(dynamic, 0, sizeof *dynamic);
      fillDhcpDynamic(v, dynamic);
    }
    if (statics) copyRows(dhcpStatics(v), statics->count, statics->buffer);
    return AP_OK;
  });
}

int apAdvDHCPServerControl(AP_HANDLE handle, int enable, int domainOwner) {
  return withHandle(handle, Feature::Dhcp, [&](FeatureHandle& f) -> int {
    // Both values are checked before either is changed, so one bad argument leaves the local copy
    // untouched.
    if (enable < 0 || enable > 1 || domainOwner < 0 || domainOwner > 2) return AP_E_ARGUMENT;
    f.values.change("dhcpServerEnable", 0, enable);
    f.values.change("dhcpDomainOwner", 0, domainOwner);
    return AP_OK;
  });
}

int apAdvDHCPDynamicSet(AP_HANDLE handle, const AP_DHCP_DYNAMIC* dynamic) {
  return withHandle(handle, Feature::Dhcp, [&](FeatureHandle& f) -> int {
    if (!dynamic) return AP_E_ARGUMENT;
    takeDhcpDynamic(f.values, dynamic);
    return AP_OK;
  });
}

int apAdvDHCPStaticPoolAdd(AP_HANDLE handle, const AP_DHCP_STATIC* entry) {
  return withHandle(handle, Feature::Dhcp, [&](FeatureHandle& f) -> int {
    if (!entry) return AP_E_ARGUMENT;
    const auto rows = dhcpStaticRows(f.values);
    uint32_t row = 0;
    // AP_DHCP_NEW_ENTRY appends an entry; any other index is a position in the listed entries
    // (from 0) and is mapped to that entry's device row.
    if (entry->index == AP_DHCP_NEW_ENTRY) {
      // The row after the last entry: the device's empty row.
      if (rows.size() >= dhcp::kMaxStaticEntries) return AP_E_ARGUMENT;
      // With listed rows {1, 2, 5} the new entry goes to row 6; with no entries it goes to row 1.
      row = rows.empty() ? 1 : rows.back() + 1;
    } else {
      // Negative positions and positions past the end of the list are refused.
      if (entry->index < 0 || static_cast<size_t>(entry->index) >= rows.size()) return AP_E_ARGUMENT;
      row = rows[static_cast<size_t>(entry->index)];
    }
    takeDhcpStatic(f.values, entry, row);
    return AP_OK;
  });
}

int apAdvDHCPStaticPoolDelete(AP_HANDLE handle, int listRow) {
  return withHandle(handle, Feature::Dhcp, [&](FeatureHandle& f) -> int {
    const auto rows = dhcpStaticRows(f.values);
    if (listRow < 0 || static_cast<size_t>(listRow) >= rows.size()) return AP_E_ARGUMENT;
    // The device row is stored, not the list position: with rows {1, 2, 5}, listRow 2 writes 5.
    f.values.setNumber("dhcpStaticDelete", 0, rows[static_cast<size_t>(listRow)]);
    return AP_OK;
  });
}

}  // extern "C"
