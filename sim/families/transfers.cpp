// File transfers: the description a manager writes (kept until the next
// write), the start trigger (one transfer at a time) and what the last
// transfer reported.  The transfers themselves are the device's
// (sim/transfer.h).
#include "sim/families/family.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

// One transfer at a time.
int oneAtATime(const DeviceState& d, const Value& v) {
  return v.integer == 1 && d.transferBusy() ? SNMP_ERR_INCONSISTENTVALUE : SNMP_ERR_NOERROR;
}

const ValueSource kRuntime[] = {
    {"transfer.start", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"transfer.status",
     [](const DeviceState& d, const ObjectDef& o, uint32_t) { return intValue(o.syntax, d.transferStatus()); }},
    {"transfer.message",
     [](const DeviceState& d, const ObjectDef& o, uint32_t) { return textValue(o.syntax, d.transferMessage()); }},
    {"transfer.password", [](const DeviceState&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"transfer.kind", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return d.written(o, r); }},
    {"transfer.server", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return d.written(o, r); }},
    {"transfer.user", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return d.written(o, r); }},
    {"transfer.file", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return d.written(o, r); }},
};

const WriteEffect kEffects[] = {
    {"transfer.start",
     [](DeviceState&, Requests& p, const ObjectDef&, uint32_t, const Value& v) {
       p.transferStart = p.transferStart || v.integer == 1;
     },
     true, oneAtATime},
    // The transfer's description is kept for transferStart.
    {"transfer.kind", [](DeviceState&, Requests&, const ObjectDef&, uint32_t, const Value&) {}, true},
    {"transfer.server", [](DeviceState&, Requests&, const ObjectDef&, uint32_t, const Value&) {}, true},
    {"transfer.user", [](DeviceState&, Requests&, const ObjectDef&, uint32_t, const Value&) {}, true},
    {"transfer.password", [](DeviceState&, Requests&, const ObjectDef&, uint32_t, const Value&) {}, true},
    {"transfer.file", [](DeviceState&, Requests&, const ObjectDef&, uint32_t, const Value&) {}, true},
};

}  // namespace

extern const SimFamily kTransfersFamily = {.name = "transfers",
                                           .runtime = kRuntime,
                                           .effects = kEffects};

}  // namespace kav::sim
