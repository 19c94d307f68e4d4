// Statistics: the traffic counters of the Ethernet port and each radio
// (counters.h), their clear commands, and the number of clients.
#include "sim/families/family.h"

#include "sim/counters.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

// Runtime values named by a traffic counter.
const KeySpace kCounters = {&TrafficCounters::serves, [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
                              // The counter is chosen by the object's "where" and the row; the
                              // keys space's serves member decides which objects reach this
                              // source.
                              return intValue(o.syntax, d.counters.read(o.where, r));
                            }};

// Both clear commands act only when written, so reading them back gives 0.
const ValueSource kRuntime[] = {
    // The clear commands read 0
    {"stats.clear_eth", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"stats.clear_wlan", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
};

const ValueSource kDerived[] = {
    {"client_count",
     [](const DeviceState& d, const ObjectDef& o, uint32_t) {
       // Counts clients on both bands together, from the runtime client table as last loaded.
       return intValue(o.syntax, static_cast<long>(d.clients.size()));
     }},
};

const WriteEffect kEffects[] = {
    {"stats.clear_eth",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       // Only the value 1 clears; the Ethernet counters are zeroed at once, inside the write
       // effect.
       if (v.integer == 1) d.counters.clearEthernet();
     },
     false},
    {"stats.clear_wlan",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       // Same rule as the Ethernet command, for the wireless counters.
       if (v.integer == 1) d.counters.clearWlan();
     },
     false},
};

// One row per radio the device has, so a single-band device serves only row 1.
const TableShape kTables[] = {
    {"wlanStatsTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().bandCount); }},
};

}  // namespace

extern const SimFamily kStatisticsFamily = {.name = "statistics",
                                            .runtime = kRuntime,
                                            .derived = kDerived,
                                            .effects = kEffects,
                                            .tables = kTables,
                                            .keys = &kCounters};

}  // namespace kav::sim
