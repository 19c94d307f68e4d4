// Filter family: WLAN partition.
#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "device/families/filter.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/filter_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

static_assert(AP_MASK_FILTER & kav::device::filter::kPartition);

extern "C" {

AP_HANDLE apAdvFilterOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Filter); }

int apAdvFilterWLANPartitionGet(AP_HANDLE handle, int band, int32_t* linkIntegrity, int32_t* ethToWlan,
                                int32_t* opMode, int32_t* multiSsid, AP_TABLE_PAIR* partition) {
  return withHandle(handle, Feature::Filter, [&](FeatureHandle& f) -> int {
    const uint32_t row = radioRowOfBand(f.values, band);
    if (!row) return AP_E_NO_SUCH_OBJECT;
    const LocalCopy& v = f.values;
    if (linkIntegrity) *linkIntegrity = v.number("dot11LinkIntegrity", row) ? 1 : 0;
    if (ethToWlan) *ethToWlan = v.number("dot11EthToWlanAccess", row) ? 1 : 0;
    if (opMode) {
      const int64_t m = v.number("dot11OpModeCode", row, 1);
      *opMode = static_cast<int32_t>(m >= 1 && m <= 5 ? m : 1);
    }
    if (multiSsid) *multiSsid = v.number("dot11MultiSsidState", row) ? 1 : 0;
    if (partition) {
      const auto codes = partitionCodes(v.text("dot11PartitionCodes", row));
      if (partition->buffer) {
        const size_t n = std::min(kPartitionSsids, static_cast<size_t>(std::max(partition->count, 0)));
        std::memcpy(partition->buffer, codes.data(), n * sizeof(int32_t));
        partition->count = static_cast<int32_t>(n);
      } else {
        partition->count = static_cast<int32_t>(kPartitionSsids);
      }
    }
    return AP_OK;
  });
}

}  // extern "C"
