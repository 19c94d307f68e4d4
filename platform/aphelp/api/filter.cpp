// Filter family: the band the filter settings apply to, the access control
// mode of each band and the device's list, WLAN partition and SSID states.
// Accessors read and change the handle's local copy; the list's addresses
// are rows of a device table that ends with one empty row, where a new
// address is written, and a delete names the row to remove.
#include <algorithm>
#include <array>
#include <string_view>

#include "device/families/filter.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/filter_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;
namespace filter = kav::device::filter;

static_assert(AP_MASK_FILTER ==
              (filter::kBand | filter::kPartition | filter::kAclMode | filter::kSsidStates | filter::kAcl));
static_assert(AP_MASK_FILTER_AFTER_WRITE == (filter::kPartition | filter::kAclMode | filter::kAcl));
static_assert(AP_MAX_ACL_ENTRIES == filter::kMaxAclEntries);

namespace {

// Copies the eight values into {count, buffer}: with a null buffer only the
// count, otherwise as many as count says fit.
void giveEight(const std::array<int32_t, kPartitionSsids>& values, AP_TABLE_PAIR* pair) {
  if (!pair) return;
  if (!pair->buffer) {
    pair->count = static_cast<int32_t>(kPartitionSsids);
    return;
  }
  const size_t n = std::min(kPartitionSsids, static_cast<size_t>(std::max(pair->count, 0)));
  std::memcpy(pair->buffer, values.data(), n * sizeof(int32_t));
  pair->count = static_cast<int32_t>(n);
}

// The device keeps 0 for no filtering, 1 accept, 2 reject; callers number
// the modes 1 accept, 2 reject, 3 disabled.
int32_t modeOfDevice(int64_t device) { return device == 1 || device == 2 ? static_cast<int32_t>(device) : 3; }

// The row of a listed address equal to mac, or 0.
uint32_t listedRow(const LocalCopy& v, const std::string& compact) {
  for (uint32_t row : aclRows(v))
    if (compactMac(v.text("dot11AclMac", row)) == compact) return row;
  return 0;
}

}  // namespace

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
    giveEight(partitionCodes(v.text("dot11PartitionCodes", row)), partition);
    return AP_OK;
  });
}

int apAdvFilterWLANPartitionSet(AP_HANDLE handle, int band, int linkIntegrity, int ethToWlan,
                                const AP_TABLE_PAIR* partition) {
  return withHandle(handle, Feature::Filter, [&](FeatureHandle& f) -> int {
    const uint32_t row = radioRowOfBand(f.values, band);
    if (!row) return AP_E_NO_SUCH_OBJECT;
    if (linkIntegrity < 0 || linkIntegrity > 1 || ethToWlan < 0 || ethToWlan > 1) return AP_E_ARGUMENT;
    if (!partition || !partition->buffer || partition->count != static_cast<int32_t>(kPartitionSsids))
      return AP_E_ARGUMENT;
    std::array<int32_t, kPartitionSsids> codes{};
    std::memcpy(codes.data(), partition->buffer, sizeof codes);
    for (int32_t c : codes)
      if (c < 0 || c > 2) return AP_E_ARGUMENT;
    f.values.change("dot11LinkIntegrity", row, linkIntegrity);
    f.values.change("dot11EthToWlanAccess", row, ethToWlan);
    f.values.change("dot11PartitionCodes", row, partitionText(codes));
    return AP_OK;
  });
}

int apAdvFilterWLANSssidStateGet(AP_HANDLE handle, int band, AP_TABLE_PAIR* states) {
  return withHandle(handle, Feature::Filter, [&](FeatureHandle& f) -> int {
    const uint32_t row = radioRowOfBand(f.values, band);
    if (!row) return AP_E_NO_SUCH_OBJECT;
    giveEight(ssidStates(f.values.text("dot11SsidStates", row)), states);
    return AP_OK;
  });
}

int apFilterBandGet(AP_HANDLE handle, int32_t* band) {
  return withHandle(handle, Feature::Filter, [&](FeatureHandle& f) -> int {
    if (!band) return AP_E_ARGUMENT;
    const int64_t b = f.values.number("dot11FilterBand", 0, 1);
    *band = static_cast<int32_t>(b == 2 ? 2 : 1);
    return AP_OK;
  });
}

int apFilterBandSet(AP_HANDLE handle, int band) {
  return withHandle(handle, Feature::Filter, [&](FeatureHandle& f) -> int {
    if (band != 1 && band != 2) return AP_E_ARGUMENT;
    f.values.change("dot11FilterBand", 0, band);
    return AP_OK;
  });
}

int apAdvFilterACLGet(AP_HANDLE handle, int band, int32_t* mode, AP_TABLE_PAIR* table) {
  return withHandle(handle, Feature::Filter, [&](FeatureHandle& f) -> int {
    const uint32_t row = radioRowOfBand(f.values, band);
    if (!row) return AP_E_NO_SUCH_OBJECT;
    if (mode) *mode = modeOfDevice(f.values.number("dot11AclMode", row));
    if (table) copyRows(aclEntries(f.values), table->count, table->buffer);
    return AP_OK;
  });
}

int apAdvFilterACLSet(AP_HANDLE handle, int band, int mode) {
  return withHandle(handle, Feature::Filter, [&](FeatureHandle& f) -> int {
    const uint32_t row = radioRowOfBand(f.values, band);
    if (!row) return AP_E_NO_SUCH_OBJECT;
    if (mode < 1 || mode > 3) return AP_E_ARGUMENT;
    f.values.change("dot11AclMode", row, mode == 3 ? 0 : mode);
    return AP_OK;
  });
}

int apAdvFilterACLAdd(AP_HANDLE handle, int band, int, const char* mac) {
  return withHandle(handle, Feature::Filter, [&](FeatureHandle& f) -> int {
    if (!radioRowOfBand(f.values, band)) return AP_E_NO_SUCH_OBJECT;
    if (!mac) return AP_E_ARGUMENT;
    const std::string_view text(mac, strnlen(mac, 32));
    const std::string compact = compactMac(text);
    // A group address (first octet odd) is no client.
    if (compact.empty() || (std::stoi(compact.substr(0, 2), nullptr, 16) & 1)) return AP_E_ARGUMENT;
    if (listedRow(f.values, compact)) return AP_E_ARGUMENT;
    const auto rows = aclRows(f.values);
    if (rows.size() >= filter::kMaxAclEntries) return AP_E_ARGUMENT;
    // The row after the last address: the device's empty row.
    f.values.setText("dot11AclMac", rows.empty() ? 1 : rows.back() + 1, std::string(text));
    return AP_OK;
  });
}

int apAdvFilterACLDetete(AP_HANDLE handle, int band, const char* mac) {
  return withHandle(handle, Feature::Filter, [&](FeatureHandle& f) -> int {
    if (!radioRowOfBand(f.values, band)) return AP_E_NO_SUCH_OBJECT;
    if (!mac) return AP_E_ARGUMENT;
    const std::string compact = compactMac(std::string_view(mac, strnlen(mac, 32)));
    const uint32_t row = compact.empty() ? 0 : listedRow(f.values, compact);
    if (!row) return AP_E_ARGUMENT;
    f.values.setNumber("dot11AclDelete", 0, row);
    return AP_OK;
  });
}

}  // extern "C"
