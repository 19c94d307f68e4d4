// Detected access points: the neighbour table as of the last scan, and the
// scan trigger.
#include "sim/families/family.h"

#include <string>

namespace kav::sim {
namespace {

using device::ObjectDef;

// Column 0 is the numeric band, and columns 1 to 7 index texts at column - 1. For example, column
// 2 gives the BSSID.
Value neighbour(const DeviceState& d, const ObjectDef& def, uint32_t row, int column) {
  // A row outside 1..neighbour count reads as empty text, including for the numeric band column.
  if (row < 1 || row > d.neighbours.size()) return textValue(def.syntax, "");
  const NeighbourEntry& n = d.neighbours[row - 1];
  if (column == 0) return intValue(def.syntax, n.band);
  const std::string* texts[] = {&n.channel, &n.bssid, &n.bandText, &n.ssid, &n.lastSeen, &n.cls, &n.status};
  return textValue(def.syntax, *texts[column - 1]);
}

// scan reads back DeviceState's scanBand, which the write below never sets directly.
const ValueSource kRuntime[] = {
    {"scan", [](const DeviceState& d, const ObjectDef& o, uint32_t) { return intValue(o.syntax, d.scanBand); }},
    {"neighbours.band", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 0); }},
    {"neighbours.channel", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 1); }},
    {"neighbours.bssid", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 2); }},
    {"neighbours.band_text", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 3); }},
    {"neighbours.ssid", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 4); }},
    {"neighbours.last_seen", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 5); }},
    {"neighbours.class", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 6); }},
    {"neighbours.status", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return neighbour(d, o, r, 7); }},
};

const WriteEffect kEffects[] = {
    {"scan",
     [](DeviceState&, Requests& p, const ObjectDef&, uint32_t, const Value& v) {
       // Writing 0 asks for nothing. Any other value asks for a scan on that band, and is recorded
       // only in the request, which is acted on after every value is stored.
       if (v.integer == 0) return;
       p.scan = true;
       p.scanBand = v.integer;
     },
     false},
};

// The table has one row per entry of the neighbour list, matching the rows the intrusion table
// serves.
const TableShape kTables[] = {
    {"dot11NeighbourTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.neighbours.size()); }},
};

}  // namespace

// This family serves only runtime sources, one trigger effect and one table.
extern const SimFamily kMonitorFamily = {.name = "monitor",
                                         .runtime = kRuntime,
                                         .effects = kEffects,
                                         .tables = kTables};

}  // namespace kav::sim
