// Device information: the running firmware, the clock and the up time, the
// band and the gateway the device reports, and the scenario's hardware
// facts (model, MAC addresses, utilization: scenario.h), served as they are.
#include "sim/families/family.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace kav::sim {
namespace {

using device::ObjectDef;

// Runtime values named by a scenario key.
const KeySpace kScenarioKeys = {
    [](std::string_view where) { return findRuntimeKey(where) != nullptr; },
    [](const DeviceState& d, const ObjectDef& o, uint32_t) {
      // Only a where that serves accepted reaches this read, so findRuntimeKey finds a key here.
      return textValue(o.syntax, findRuntimeKey(o.where)->read(d.settings()));
    }};

const ValueSource kRuntime[] = {
    {"fw_version", [](const DeviceState& d, const ObjectDef& o, uint32_t) { return textValue(o.syntax, d.firmware()); }},
};

const ValueSource kDerived[] = {
    {"system_time",
     [](const DeviceState&, const ObjectDef& o, uint32_t) {
       // Local wall-clock time in the form YYYY/MM/DD HH:MM:SS. Its 19 characters fit the 32-byte
       // buffer.
       std::time_t t = std::time(nullptr);
       std::tm tm{};
       localtime_r(&t, &tm);
       char buf[32];
       std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
       return textValue(o.syntax, buf);
     }},
    {"uptime",
     [](const DeviceState& d, const ObjectDef& o, uint32_t) {
       // Seconds since the device's boot time. A boot time later than now is clamped to 0.
       auto secs = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - d.bootTime()).count();
       if (secs < 0) secs = 0;
       char buf[48];
       // For example, 90061 s gives "1 days, 01:01:01": 90061/86400 = 1, 90061/3600 % 24 = 1,
       // 90061/60 % 60 = 1 and 90061 % 60 = 1.
       std::snprintf(buf, sizeof buf, "%lld days, %02lld:%02lld:%02lld", static_cast<long long>(secs / 86400),
                     static_cast<long long>(secs / 3600 % 24), static_cast<long long>(secs / 60 % 60),
                     static_cast<long long>(secs % 60));
       return textValue(o.syntax, buf);
     }},
    {"current_band",
     [](const DeviceState& d, const ObjectDef& o, uint32_t) {
       // Radio 1 reports 5 GHz when radioBand(1) is nonzero, and 2.4 GHz otherwise.
       return textValue(o.syntax, d.radioBand(1) ? "band5gHz" : "band2dot4gHz");
     }},
    {"gateway",
     [](const DeviceState& d, const ObjectDef& o, uint32_t) {
       std::string gw = d.text(kLanGatewayPath).value_or("");
       // A gateway that is absent from the configuration, or empty there, reads as "N/A".
       return textValue(o.syntax, gw.empty() ? "N/A" : gw);
     }},
};

// A written gateway goes straight into the configuration at the same path the read uses, so the
// next read returns it.
const WriteEffect kEffects[] = {
    {"gateway",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) { d.config().set(kLanGatewayPath, v.bytes); },
     false},
};

}  // namespace

// families.cpp joins this family through the family list. Its key space answers runtime wheres
// only after no family's runtime table names them.
extern const SimFamily kDeviceInfoFamily = {.name = "device information",
                                            .runtime = kRuntime,
                                            .derived = kDerived,
                                            .effects = kEffects,
                                            .keys = &kScenarioKeys};

}  // namespace kav::sim
