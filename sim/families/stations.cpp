// The station table (monitor kind 0) as of the last refresh, and the
// refresh trigger, which reads the scenario's table again.
#include "sim/families/family.h"

#include <string>

namespace kav::sim {
namespace {

using device::ObjectDef;

// Serves one cell of the station table: row is 1-based into d.stations, and rows outside it give
// an empty value. Columns 0 and 4 are numbers. The other columns come from the pointer table,
// whose null slots sit at exactly those two columns, so its indices match the column numbers.
Value station(const DeviceState& d, const ObjectDef& def, uint32_t row, int column) {
  if (row < 1 || row > d.stations.size()) return textValue(def.syntax, "");
  const StationEntry& s = d.stations[row - 1];
  switch (column) {
    case 0: return intValue(def.syntax, s.band);
    case 4: return intValue(def.syntax, s.signal);
    default: {
      const std::string* texts[] = {nullptr, &s.mac, &s.mode, &s.auth, nullptr, &s.psm, &s.ssid};
      return textValue(def.syntax, *texts[column]);
    }
  }
}

// The column numbers passed here must match station()'s switch and pointer table. The refresh
// trigger always reads 0.
const ValueSource kRuntime[] = {
    {"stations.refresh", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"stations.band", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 0); }},
    {"stations.mac", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 1); }},
    {"stations.mode", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 2); }},
    {"stations.auth", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 3); }},
    {"stations.signal", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 4); }},
    {"stations.psm", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 5); }},
    {"stations.ssid", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return station(d, o, r, 6); }},
};

const WriteEffect kEffects[] = {
    // A refresh reads the scenario's table again
    {"stations.refresh",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       // Only 1 starts a refresh; any other value is accepted and does nothing.
       if (v.integer != 1) return;
       // When the scenario file cannot be read, the old table stays.
       if (auto s = d.rereadScenario()) {
         d.stations = s->stations;
         // The row count of dot11StationTable follows d.stations, so the served tree has to be
         // rebuilt.
         d.rowsChanged();
       }
     },
     false},
};

// The table has as many rows as the last load or refresh gave stations.
const TableShape kTables[] = {
    {"dot11StationTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.stations.size()); }},
};

}  // namespace

extern const SimFamily kStationsFamily = {.name = "stations",
                                          .runtime = kRuntime,
                                          .effects = kEffects,
                                          .tables = kTables};

}  // namespace kav::sim
