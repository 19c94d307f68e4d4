// AP array family: the array settings and synchronised parameters of the
// handle's local copy, the operation modes of both bands, and the array
// scan of monitor kind 6.  The device keeps the role as text ("Master",
// "Backup Master", "Slave", "None"), the parameters as one text of '0' and
// '1'; the accessors give and take the codes.
#include "platform/aphelp/api/aparray.h"

#include <algorithm>
#include <string>

#include "device/families/aparray.h"
#include "platform/aphelp/aparray_records.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/binding.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;
namespace aparray = kav::device::aparray;

// Keeps the public count of synchronised parameters equal to the device family's own.
static_assert(AP_ARRAY_SYNC_PARAMETERS == aparray::kSyncParameters);

namespace {

constexpr size_t kTextBuffer = 256;  // the name and password buffers of apAdvAPArrayGet
// The longest name or password apAdvAPArraySet accepts.
constexpr size_t kMaxText = 32;

// Any text that is not one of the three roles, such as "None", gives 0.
int roleCode(const std::string& text) {
  for (int code : {aparray::kRoleMaster, aparray::kRoleBackupMaster, aparray::kRoleSlave})
    if (text == aparray::roleText(code)) return code;
  return 0;
}

}  // namespace

namespace kav::aphelp::api {

int arrayScanRefresh(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode) {
  return request(handle, Transfer::Kind::Get, aparray::kArrayScan, callback, context, mode);
}

int arrayScanQuery(AP_HANDLE handle, AP_ARRAY_SCAN_QUERY* query) {
  // Both tables come from the handle's local copy; no request is sent.
  return withHandle(handle, Feature::Monitor, [&](FeatureHandle& f) -> int {
    if (!query) return AP_E_ARGUMENT;
    copyRows(apArrays(f.values), query->arrayCount, query->arrayBuffer);
    copyRows(apArrayMembers(f.values), query->memberCount, query->memberBuffer);
    return AP_OK;
  });
}

}  // namespace kav::aphelp::api

extern "C" {

AP_HANDLE apAdvAPArrayOpen(AP_HANDLE session, int) { return openFeature(session, Feature::ApArray); }

int apAdvAPArrayApModeGet(AP_HANDLE handle, int band, int32_t* mode) {
  return withHandle(handle, Feature::ApArray, [&](FeatureHandle& f) -> int {
    if (!mode) return AP_E_ARGUMENT;
    const uint32_t row = radioRowOfBand(f.values, band);
    // A band without a radio row gives AP_E_NO_SUCH_OBJECT.
    if (!row) return AP_E_NO_SUCH_OBJECT;
    const int64_t m = f.values.number("dot11OpModeCode", row, 1);
    *mode = static_cast<int32_t>(m >= 1 && m <= 5 ? m : 1);
    return AP_OK;
  });
}

int apAdvAPArrayGet(AP_HANDLE handle, int32_t* enable, int32_t* role, int32_t* scanAllowed, char* name,
                    char* password) {
  return withHandle(handle, Feature::ApArray, [&](FeatureHandle& f) -> int {
    // Any nonzero stored value is reported as 1.
    put(enable, f.values.number("apArrayEnable") ? 1 : 0);
    put(role, roleCode(f.values.text("apArrayRole")));
    put(scanAllowed, f.values.number("apArrayScanAllowed") ? 1 : 0);
    if (name) copyField(name, kTextBuffer, f.values.text("apArrayName"));
    if (password) copyField(password, kTextBuffer, f.values.text("apArrayPassword"));
    return AP_OK;
  });
}

int apAdvAPArraySet(AP_HANDLE handle, int enable, int role, const char* name, const char* password) {
  return withHandle(handle, Feature::ApArray, [&](FeatureHandle& f) -> int {
    // Reads at most 33 characters, so a text longer than 32 is noticed and refused below.
    const std::string n = name ? fieldText(name, kMaxText + 1) : std::string();
    const std::string p = password ? fieldText(password, kMaxText + 1) : std::string();
    // Every check comes before the first change, so a refused call leaves the local copy
    // untouched.
    if (n.size() > kMaxText || p.size() > kMaxText || role < 0 || role > aparray::kRoleSlave)
      return AP_E_ARGUMENT;
    // Only the local copy changes; a set request sends it.
    f.values.change("apArrayEnable", 0, enable ? 1 : 0);
    f.values.change("apArrayRole", 0, std::string(aparray::roleText(role)));
    f.values.change("apArrayName", 0, n);
    f.values.change("apArrayPassword", 0, p);
    return AP_OK;
  });
}

int apAdvAPArrayParamatersGet(AP_HANDLE handle, AP_ARRAY_SYNC* sync) {
  return withHandle(handle, Feature::ApArray, [&](FeatureHandle& f) -> int {
    if (!sync) return AP_E_ARGUMENT;
    const std::string text = f.values.text("apArraySync");
    // Parameter i is set only when character i is '1'; e.g. "101" sets the first and third, and
    // positions past the text's end read as unset.
    for (size_t i = 0; i < AP_ARRAY_SYNC_PARAMETERS; ++i) sync->parameter[i] = i < text.size() && text[i] == '1';
    return AP_OK;
  });
}

int apAdvAPArrayParamatersSet(AP_HANDLE handle, const AP_ARRAY_SYNC* sync) {
  return withHandle(handle, Feature::ApArray, [&](FeatureHandle& f) -> int {
    if (!sync) return AP_E_ARGUMENT;
    // The text always has exactly AP_ARRAY_SYNC_PARAMETERS characters, one per parameter.
    std::string text(AP_ARRAY_SYNC_PARAMETERS, '0');
    for (size_t i = 0; i < AP_ARRAY_SYNC_PARAMETERS; ++i) text[i] = sync->parameter[i] ? '1' : '0';
    f.values.change("apArraySync", 0, text);
    return AP_OK;
  });
}

}  // extern "C"
