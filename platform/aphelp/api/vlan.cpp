// VLAN family.  Accessors read and change the handle's local copy; VLANs are
// rows of a device table that ends with one empty row, where a new VLAN is
// written; a band's PVIDs are three texts of comma-separated numbers.
#include "platform/aphelp/api/vlan.h"

#include <algorithm>

#include "device/families/vlan.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/binding.h"
#include "platform/aphelp/vlan_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;
namespace vlan = kav::device::vlan;

// Compile-time checks that the public mask constants line up with the VLAN family's group bits,
// and that AP_MASK_VLAN covers all three groups.
static_assert(AP_MASK_VLAN_PVID == vlan::kPvid);
static_assert(AP_MASK_VLAN_LIST == vlan::kList);
static_assert((AP_MASK_VLAN & (vlan::kParameters | vlan::kList | vlan::kPvid)) ==
              (vlan::kParameters | vlan::kList | vlan::kPvid));

namespace {

template <typename Record>
void give(const std::vector<Record>& rows, AP_TABLE_PAIR* pair) {
  // pair->count is in/out: with a buffer it is the room on entry and the number of rows copied on
  // return.
  copyRows(rows, pair->count, pair->buffer);
}

// Copies at most *count (then sets it) of the band's PVIDs of one kind.
void givePvids(const LocalCopy& v, const char* column, uint32_t row, size_t ports, int32_t& count, int32_t* out) {
  // With a null out only the fixed port count is reported, not how many numbers the text actually
  // held.
  const auto values = pvidList(v.text(column, row), ports);
  if (!out) {
    count = static_cast<int32_t>(ports);
    return;
  }
  // A negative count copies nothing; with ports 8, a count of 5 copies five entries, and a count
  // of 10 copies eight and sets count to 8.
  const size_t n = std::min(ports, static_cast<size_t>(std::max(count, 0)));
  std::copy_n(values.begin(), n, out);
  count = static_cast<int32_t>(n);
}

void takePvids(LocalCopy& v, const char* column, uint32_t row, size_t ports, int32_t count, const int32_t* in) {
  // A null array or a count of zero or less leaves the column untouched.
  if (!in || count <= 0) return;
  // Read-modify-write on the current list, so ports beyond count keep their values; for example,
  // count 3 of 8 SSID ports changes only the first three.
  auto values = pvidList(v.text(column, row), ports);
  std::copy_n(in, std::min(ports, static_cast<size_t>(count)), values.begin());
  // The list is rebuilt as text for all ports and stored through change, the same call take uses
  // when only changes are kept.
  v.change(column, row, pvidText(values.data(), ports));
}

}  // namespace

namespace kav::aphelp::api {

int vlanPortRefresh(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode) {
  // Reads the port group into the monitor handle's local copy; vlanPortQuery later copies rows out
  // of that copy.
  return request(handle, Transfer::Kind::Get, vlan::kPorts, callback, context, mode);
}

int vlanPortQuery(AP_HANDLE handle, AP_TABLE_PAIR* pair) {
  // The port view lives on a monitor handle, so a VLAN-family handle gets AP_E_HANDLE here.
  return withHandle(handle, Feature::Monitor, [&](FeatureHandle& f) -> int {
    give(vlanPorts(f.values), pair);
    return AP_OK;
  });
}

}  // namespace kav::aphelp::api

extern "C" {

// The int argument is ignored, and the feature kind is left at its default of 0.
AP_HANDLE apAdvVlanOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Vlan); }

int apAdvVlanVlanGetParameter(AP_HANDLE handle, int32_t* status, int32_t* mode) {
  return withHandle(handle, Feature::Vlan, [&](FeatureHandle& f) -> int {
    // Any non-zero status reads as 1; vlanMode falls back to -1 when the copy has no value.
    put(status, f.values.number("vlanStatus") ? 1 : 0);
    put(mode, f.values.number("vlanMode", 0, -1));
    return AP_OK;
  });
}

int apAdvVlanGetRelationParam(AP_HANDLE handle, AP_VLAN_RELATION* relation) {
  return withHandle(handle, Feature::Vlan, [&](FeatureHandle& f) -> int {
    if (!relation) return AP_E_ARGUMENT;
    // The record is zeroed first so unfilled bytes are zero; copyField then terminates each text
    // within its own width.
    std::memset(relation, 0, sizeof *relation);
    copyField(relation->apMode, sizeof relation->apMode, f.values.text("vlanApModeText"));
    copyField(relation->apMode2, sizeof relation->apMode2, f.values.text("vlanApModeText2"));
    copyField(relation->limitAdmin, sizeof relation->limitAdmin, f.values.text("vlanLimitAdmin"));
    return AP_OK;
  });
}

int apAdvVlanGetVlanList(AP_HANDLE handle, AP_TABLE_PAIR* list) {
  return withHandle(handle, Feature::Vlan, [&](FeatureHandle& f) -> int {
    if (!list) return AP_E_ARGUMENT;
    // Only a null pair is refused; a null buffer inside it asks just for the row count.
    give(vlanEntries(f.values), list);
    return AP_OK;
  });
}

int apAdvVlanGetPVID(AP_HANDLE handle, int band, AP_VLAN_PVID* pvid) {
  return withHandle(handle, Feature::Vlan, [&](FeatureHandle& f) -> int {
    // The band is used directly as the PVID table row, which is 1 or 2.
    if (!pvid || (band != 1 && band != 2)) return AP_E_ARGUMENT;
    const uint32_t row = static_cast<uint32_t>(band);
    pvid->autoAssign = f.values.number("vlanPvidAuto", row) ? 1 : 0;
    // Each kind has a fixed port count (2 wired, 8 SSID, 8 WDS), and each count is in/out as in
    // copyRows.
    givePvids(f.values, "vlanPvidWired", row, 2, pvid->wiredCount, pvid->wired);
    givePvids(f.values, "vlanPvidSsid", row, 8, pvid->ssidCount, pvid->ssid);
    givePvids(f.values, "vlanPvidWds", row, 8, pvid->wdsCount, pvid->wds);
    return AP_OK;
  });
}

int apAdvVlanVlanSetParameter(AP_HANDLE handle, int status, int) {
  return withHandle(handle, Feature::Vlan, [&](FeatureHandle& f) -> int {
    if (status != 0 && status != 1) return AP_E_ARGUMENT;
    // Only the status is changed; the second argument is ignored.
    f.values.change("vlanStatus", 0, status);
    return AP_OK;
  });
}

int apAdvVlanSetRelationParam(AP_HANDLE handle, const AP_VLAN_RELATION* relation) {
  return withHandle(handle, Feature::Vlan, [&](FeatureHandle& f) -> int {
    if (!relation) return AP_E_ARGUMENT;
    // Only limitAdmin is taken from the record; the two mode texts the getter fills are not
    // written back.
    f.values.change("vlanLimitAdmin", 0, fieldText(relation->limitAdmin, sizeof relation->limitAdmin));
    return AP_OK;
  });
}

int apAdvVlanAddVlan(AP_HANDLE handle, AP_VLAN_ENTRY entry) {
  return withHandle(handle, Feature::Vlan, [&](FeatureHandle& f) -> int {
    // VLAN IDs are accepted only in the range 1..4094.
    if (entry.vid < 1 || entry.vid > 4094) return AP_E_ARGUMENT;
    const auto rows = vlanRows(f.values);
    uint32_t row = 0;
    // A new VLAN goes in the row after the last one in use: rows {1,2,5} give row 6, and an empty
    // table gives row 1. It is refused once kMaxVlans rows are present.
    if (entry.row == AP_VLAN_NEW_ENTRY) {
      if (rows.size() >= vlan::kMaxVlans) return AP_E_ARGUMENT;
      row = rows.empty() ? 1 : rows.back() + 1;
    } else {
      // Otherwise entry.row is an index into the list as the getter returns it, not a device row
      // number.
      if (entry.row < 0 || static_cast<size_t>(entry.row) >= rows.size()) return AP_E_ARGUMENT;
      row = rows[static_cast<size_t>(entry.row)];
    }
    takeVlanEntry(f.values, entry, row);
    return AP_OK;
  });
}

int apAdvVlanDelVlan(AP_HANDLE handle, int listRow) {
  return withHandle(handle, Feature::Vlan, [&](FeatureHandle& f) -> int {
    const auto rows = vlanRows(f.values);
    if (listRow < 0 || static_cast<size_t>(listRow) >= rows.size()) return AP_E_ARGUMENT;
    // The list index is translated to its device row, which is stored in vlanDelete; for example,
    // index 0 over rows {3,7} writes 3.
    f.values.setNumber("vlanDelete", 0, rows[static_cast<size_t>(listRow)]);
    return AP_OK;
  });
}

int apAdvVlanSetPVID(AP_HANDLE handle, int band, AP_VLAN_PVID pvid) {
  return withHandle(handle, Feature::Vlan, [&](FeatureHandle& f) -> int {
    // Band 0 sets only the auto-assign flag of both bands and ignores all the PVID arrays.
    if (band == 0) {
      for (uint32_t row = 1; row <= 2; ++row) f.values.change("vlanPvidAuto", row, pvid.autoAssign ? 1 : 0);
      return AP_OK;
    }
    if (band != 1 && band != 2) return AP_E_ARGUMENT;
    const uint32_t row = static_cast<uint32_t>(band);
    f.values.change("vlanPvidAuto", row, pvid.autoAssign ? 1 : 0);
    takePvids(f.values, "vlanPvidWired", row, 2, pvid.wiredCount, pvid.wired);
    takePvids(f.values, "vlanPvidSsid", row, 8, pvid.ssidCount, pvid.ssid);
    takePvids(f.values, "vlanPvidWds", row, 8, pvid.wdsCount, pvid.wds);
    return AP_OK;
  });
}

}  // extern "C"
