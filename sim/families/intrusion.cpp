// Intrusion: the detected access points with the class the administrator
// gave each, and the writes that classify them.
#include "sim/families/family.h"

#include <string>

#include "device/families/intrusion.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

namespace intrusion = device::intrusion;

// A class given to an access point stays with its BSSID
// when a scan finds it again.
std::string intrusionClass(const DeviceState& d, size_t i) {
  // A class remembered for the BSSID overrides the class the scan reported. i must be a valid
  // index into neighbours.
  const NeighbourEntry& n = d.neighbours[i];
  auto it = d.intrusionClasses.find(n.bssid);
  return it != d.intrusionClasses.end() ? it->second : n.cls;
}

// Writes the class both to the current entry and to the per-BSSID map, so it is kept when a later
// scan finds that BSSID again.
void setClass(DeviceState& d, size_t i, const char* cls) {
  d.neighbours[i].cls = cls;
  d.intrusionClasses[d.neighbours[i].bssid] = cls;
}

// A list of rows that is not one (or names a row the table lacks) changes nothing.
void classify(DeviceState& d, const std::string& rows, int code) {
  // classText gives null for an unknown code, and parseRowList a null result for a bad list.
  // Either one stops the write. Listed rows count from 1, hence r - 1.
  const char* cls = intrusion::classText(code);
  const auto list = intrusion::parseRowList(rows, static_cast<uint32_t>(d.neighbours.size()));
  if (!cls || !list) return;
  for (uint32_t r : *list) setClass(d, r - 1, cls);
}

// A list of rows the table does not have is refused, not ignored.
int knownRows(const DeviceState& d, const Value& v) {
  // This check runs before any value of the request is applied. A bad list therefore fails the
  // whole SET with wrongValue instead of being skipped silently by classify.
  return intrusion::parseRowList(v.bytes, static_cast<uint32_t>(d.neighbours.size())) ? SNMP_ERR_NOERROR
                                                                                       : SNMP_ERR_WRONGVALUE;
}

// The class-setting triggers read back as empty text and mark_all as 0. Only their writes act.
const ValueSource kRuntime[] = {
    {"intrusion.class",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       // A row outside 1..neighbour count reads as empty text.
       return r < 1 || r > d.neighbours.size() ? textValue(o.syntax, "") : textValue(o.syntax, intrusionClass(d, r - 1));
     }},
    {"intrusion.mark_all", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"intrusion.set_valid", [](const DeviceState&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"intrusion.set_neighborhood", [](const DeviceState&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"intrusion.set_rogue", [](const DeviceState&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"intrusion.set_new", [](const DeviceState&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
};

const WriteEffect kEffects[] = {
    {"intrusion.set_valid",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) { classify(d, v.bytes, intrusion::kClassValid); },
     false, knownRows},
    {"intrusion.set_neighborhood",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       classify(d, v.bytes, intrusion::kClassNeighborhood);
     },
     false, knownRows},
    {"intrusion.set_rogue",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) { classify(d, v.bytes, intrusion::kClassRogue); },
     false, knownRows},
    {"intrusion.set_new",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) { classify(d, v.bytes, intrusion::kClassNew); },
     false, knownRows},
    {"intrusion.mark_all",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       // The written number packs band and class together: the tens give the band and the units
       // digit the class code. For example, 23 acts on band 2 entries with class code 3.
       const char* cls = intrusion::classText(static_cast<int>(v.integer % 10));
       if (!cls) return;
       // Only access points still classed "New", counting remembered classes, are changed. All
       // others keep their class.
       for (size_t i = 0; i < d.neighbours.size(); ++i)
         if (d.neighbours[i].band == v.integer / 10 && intrusionClass(d, i) == "New") setClass(d, i, cls);
     },
     false},
};

// One row per detected access point, the same rows the neighbour table has.
const TableShape kTables[] = {
    {"dot11IntrusionTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.neighbours.size()); }},
};

}  // namespace

// This family has no derived sources and no key space.
extern const SimFamily kIntrusionFamily = {.name = "intrusion",
                                           .runtime = kRuntime,
                                           .effects = kEffects,
                                           .tables = kTables};

}  // namespace kav::sim
