// WDS peer table (monitor kind 1).
#include "platform/aphelp/api/wds.h"

#include <algorithm>

#include "device/families/wds.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/wds_records.h"

namespace kav::aphelp::api {

int wdsPeerRefresh(AP_HANDLE handle, int band, AP_CALLBACK callback, void* context, int mode) {
  // The band is only validated; the same peer request is made for either band, because the one
  // table holds both bands' links.
  if (band != AP_BAND_24GHZ && band != AP_BAND_5GHZ) return AP_E_ARGUMENT;
  return request(handle, Transfer::Kind::Get, device::wds::kPeers, callback, context, mode);
}

int wdsPeerQuery(AP_HANDLE handle, AP_WDS_PEER_QUERY* query) {
  return withHandle(handle, device::Feature::Monitor, [&](FeatureHandle& f) -> int {
    if (!query) return AP_E_ARGUMENT;
    // The header is filled before the buffer check, so a count-only call still receives it.
    fillWdsHead(f.values, query);
    const auto rows = wdsPeers(f.values);
    if (!query->buffer) {
      query->count = static_cast<int32_t>(rows.size());
      return AP_OK;
    }
    // Same capacity rule as copyRows: count is the room on entry and the number of peers copied on
    // return.
    const size_t n = std::min(rows.size(), static_cast<size_t>(std::max(query->count, 0)));
    if (n) std::memcpy(query->buffer, rows.data(), n * sizeof(AP_WDS_PEER));
    query->count = static_cast<int32_t>(n);
    return AP_OK;
  });
}

}  // namespace kav::aphelp::api
