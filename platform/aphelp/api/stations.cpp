/*
 * Serves the monitor handle's station table. A refresh sends a get request for the stations group
 * whose first write sets dot11StationRefresh, and a query copies the station rows of the local
 * copy to the caller.
 */
#include "platform/aphelp/api/stations.h"

#include <algorithm>

#include "device/families/stations.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/stations_records.h"

namespace kav::aphelp::api {

int stationsRefresh(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode) {
  auto refresh = [](Transfer& t) { t.writeFirst(device::findByName("dot11StationRefresh"), 0, 1); };
  return request(handle, Transfer::Kind::Get, device::stations::kStations, callback, context, mode, {}, refresh);
}

int stationsQuery(FeatureHandle& f, AP_TABLE_PAIR* pair) {
  const auto rows = stations(f.values);
  copyRows(rows, pair->count, pair->buffer);
  return AP_OK;
}

}  // namespace kav::aphelp::api
