// Commands: restart, factory defaults, save, discard and clearing the
// language pack, run by the device once the request is saved.
#include "sim/families/family.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

const ValueSource kRuntime[] = {
    {"command", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
};

const WriteEffect kEffects[] = {
    {"command",
     [](DeviceState&, Requests& p, const ObjectDef&, uint32_t, const Value& v) { p.commands.push_back(v.integer); }, false},
};

}  // namespace

extern const SimFamily kCommandsFamily = {.name = "commands",
                                          .runtime = kRuntime,
                                          .effects = kEffects};

}  // namespace kav::sim
