// Log: sending the device's log to a TFTP server (log_sender.h) and
// clearing it.
#include "sim/families/family.h"

#include <string>

#include "device/addresses.h"
#include "sim/log_sender.h"

namespace kav::sim {
namespace {

using device::ObjectDef;

// Both triggers read back neutral values: empty text and 0.
const ValueSource kRuntime[] = {
    {"log.send", [](const DeviceState&, const ObjectDef& o, uint32_t) { return textValue(o.syntax, ""); }},
    {"log.clear", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
};

const WriteEffect kEffects[] = {
    {"log.send",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       // An empty result from logSendUrl means the value was not accepted, and the write then does
       // nothing.
       const std::string url = logSendUrl(v.bytes);
       if (url.empty()) return;
       std::string text;
       // Each log line ends in CRLF. The device's own address is passed along with the text.
       for (const std::string& line : d.log) text += line + "\r\n";
       d.logSender.send(url, std::move(text), device::ipv4Text(d.address()));
     },
     false},
    {"log.clear",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t, const Value& v) {
       // Only the value 1 clears the log. Any other number is accepted and changes nothing.
       if (v.integer == 1) d.log.clear();
     },
     false},
};

}  // namespace

extern const SimFamily kLogFamily = {.name = "log",
                                     .runtime = kRuntime,
                                     .effects = kEffects};

}  // namespace kav::sim
