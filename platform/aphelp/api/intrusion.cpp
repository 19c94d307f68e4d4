// Intrusion family: the detected access points with their class, and the
// classifying writes.  A list of rows travels as one text ("1-3,7"), so a
// write of several hundred rows is one short SET.
#include <algorithm>

#include "device/families/intrusion.h"
#include "platform/aphelp/aparray_records.h"
#include "platform/aphelp/api/support.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;
namespace intrusion = kav::device::intrusion;

// Each public mask equals its device group, and each _LONG mask adds a second group to the set
// group. The class codes must match the device's, because classCode is passed on unchanged, both
// to pick the object and in the mark-all number.
static_assert(AP_MASK_INTRUSION == (intrusion::kTable | intrusion::kMarkAll));
static_assert(AP_MASK_INTRUSION_TABLE == intrusion::kTable);
static_assert(AP_MASK_INTRUSION_MARK_ALL == intrusion::kMarkAll);
static_assert(AP_MASK_INTRUSION_NEW == intrusion::kSetNew);
static_assert(AP_MASK_INTRUSION_NEW_LONG == (intrusion::kSetNew | intrusion::kLongNew));
static_assert(AP_MASK_INTRUSION_VALID == intrusion::kSetValid);
static_assert(AP_MASK_INTRUSION_VALID_LONG == (intrusion::kSetValid | intrusion::kLongValid));
static_assert(AP_MASK_INTRUSION_NEIGHBORHOOD == intrusion::kSetNeighborhood);
static_assert(AP_MASK_INTRUSION_NEIGHBORHOOD_LONG == (intrusion::kSetNeighborhood | intrusion::kLongNeighborhood));
static_assert(AP_MASK_INTRUSION_ROGUE == intrusion::kSetRogue);
static_assert(AP_MASK_INTRUSION_ROGUE_LONG == (intrusion::kSetRogue | intrusion::kLongRogue));
static_assert(AP_CLASS_NEW == intrusion::kClassNew && AP_CLASS_VALID == intrusion::kClassValid &&
              AP_CLASS_NEIGHBORHOOD == intrusion::kClassNeighborhood && AP_CLASS_ROGUE == intrusion::kClassRogue);

namespace {

// The object that takes a list of rows into a class.
const char* listObject(int classCode) {
  // An unknown class gives nullptr, and both writers treat that as a bad argument.
  switch (classCode) {
    case AP_CLASS_NEW: return "dot11IntrusionSetNew";
    case AP_CLASS_VALID: return "dot11IntrusionSetValid";
    case AP_CLASS_NEIGHBORHOOD: return "dot11IntrusionSetNeighborhood";
    case AP_CLASS_ROGUE: return "dot11IntrusionSetRogue";
    default: return nullptr;
  }
}

// Only bands 1 and 2 are accepted by the writers; the reader does not take a band.
bool validBand(int band) { return band == 1 || band == 2; }

}  // namespace

extern "C" {

AP_HANDLE apAdvInstrusionOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Intrusion); }

int apAdvInstrusionInfoGet(AP_HANDLE handle, int32_t* band, AP_TABLE_PAIR* pair) {
  return withHandle(handle, Feature::Intrusion, [&](FeatureHandle& f) -> int {
    // The scan band is passed out as stored, with no range check.
    if (band) *band = static_cast<int32_t>(f.values.number("dot11IntrusionScanBand"));
    if (!pair) return AP_OK;
    const auto rows = intrusionAps(f.values);
    copyRows(rows, pair->count, pair->buffer);
    return AP_OK;
  });
}

int apAdvInstrusionInfoAdd(AP_HANDLE handle, int band, const AP_TABLE_PAIR* rows, int classCode) {
  return withHandle(handle, Feature::Intrusion, [&](FeatureHandle& f) -> int {
    const char* object = listObject(classCode);
    // The order of the checks is class, band, then a rows pair that has a positive count and a
    // buffer. A failure returns before anything is written.
    if (!object || !validBand(band) || !rows || rows->count <= 0 || !rows->buffer) return AP_E_ARGUMENT;
    const auto* indexes = static_cast<const int32_t*>(rows->buffer);
    // The caller's buffer is read as count int32 row indexes and turned into the single list text.
    const std::string text =
        intrusion::rowListText(std::span<const int32_t>(indexes, static_cast<size_t>(rows->count)));
    // An empty text, or one longer than kMaxRowList, is refused.
    if (text.empty() || text.size() > intrusion::kMaxRowList) return AP_E_ARGUMENT;
    // The text goes to row 0 of the class's object. The band is checked but is not part of this
    // write.
    f.values.setText(object, 0, text);
    return AP_OK;
  });
}

int apAdvInstrusionInfoMarlAll(AP_HANDLE handle, int band, int, int classCode) {
  return withHandle(handle, Feature::Intrusion, [&](FeatureHandle& f) -> int {
    if (!listObject(classCode) || !validBand(band)) return AP_E_ARGUMENT;
    // Band and class travel as one number: band 2 with class code 3 gives 23.
    f.values.setNumber("dot11IntrusionMarkAll", 0, band * 10 + classCode);
    return AP_OK;
  });
}

}  // extern "C"
