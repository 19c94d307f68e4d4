/*
 * Turns the station rows of the local copy into AP_STATION_ENTRY records through one binding
 * table, one record per row of the band column. The static_asserts pin the record layout, and
 * kStationsBindings exports the table under the record's name.
 */
#include "platform/aphelp/stations_records.h"

#include <cstddef>

namespace kav::aphelp {

// The build stops here if the structure's size or any of these field offsets changes.
static_assert(sizeof(AP_STATION_ENTRY) == 6176);
static_assert(offsetof(AP_STATION_ENTRY, index) == 4);
static_assert(offsetof(AP_STATION_ENTRY, mac) == 8);
static_assert(offsetof(AP_STATION_ENTRY, mode) == 28);
static_assert(offsetof(AP_STATION_ENTRY, authentication) == 1052);
static_assert(offsetof(AP_STATION_ENTRY, signal) == 2076);
static_assert(offsetof(AP_STATION_ENTRY, powerSave) == 2080);
static_assert(offsetof(AP_STATION_ENTRY, ssid) == 3104);
static_assert(offsetof(AP_STATION_ENTRY, reserved) == 4128);

namespace {

using enum FieldKind;
// Expands to a member's offset and size, the two middle values of each Binding.
#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

// The entry without an object name has kind RowIndex and is bound to no device object.
const Binding kStation[] = {
    {"dot11StationBand", 0, FIELD(AP_STATION_ENTRY, band), Int32},
    {nullptr, 0, FIELD(AP_STATION_ENTRY, index), RowIndex},
    {"dot11StationMac", 0, FIELD(AP_STATION_ENTRY, mac), Text},
    {"dot11StationMode", 0, FIELD(AP_STATION_ENTRY, mode), Text},
    {"dot11StationAuth", 0, FIELD(AP_STATION_ENTRY, authentication), Text},
    {"dot11StationSignal", 0, FIELD(AP_STATION_ENTRY, signal), Int32},
    {"dot11StationPowerSave", 0, FIELD(AP_STATION_ENTRY, powerSave), Text},
    {"dot11StationSsid", 0, FIELD(AP_STATION_ENTRY, ssid), Text},
};

#undef FIELD

}  // namespace

std::vector<AP_STATION_ENTRY> stations(const LocalCopy& v) {
  std::vector<AP_STATION_ENTRY> out;
  // Rows come from the band column only, so a station appears only where its band was read.
  for (uint32_t row : v.rows("dot11StationBand")) {
    // Value-initialised, so any byte that fill does not write stays zero.
    AP_STATION_ENTRY r{};
    fill(kStation, v, &r, sizeof r, row);
    out.push_back(r);
  }
  return out;
}

namespace {

const BindingTable kTables[] = {
    {"AP_STATION_ENTRY", kStation, sizeof(AP_STATION_ENTRY)},
};

}  // namespace

extern const std::span<const BindingTable> kStationsBindings = kTables;

}  // namespace kav::aphelp
