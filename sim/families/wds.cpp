// WDS: the peer table (monitor kind 1) of the scenario, and the channel and
// frequency each radio works on.
#include "sim/families/family.h"

#include <cstdio>
#include <string>

namespace kav::sim {
namespace {

using device::ObjectDef;

// Rows are 1-based into the scenario's peer list, which is read directly from settings() and
// changes only with the settings. Columns 0, 1 and 4 are numbers. The other columns come from the
// pointer table, whose null slots sit at exactly those three columns.
Value wdsPeer(const DeviceState& d, const ObjectDef& def, uint32_t row, int column) {
  if (row < 1 || row > d.settings().wdsPeers.size()) return textValue(def.syntax, "");
  const WdsPeerEntry& p = d.settings().wdsPeers[row - 1];
  switch (column) {
    case 0: return intValue(def.syntax, p.band);
    case 1: return intValue(def.syntax, p.index);
    case 4: return intValue(def.syntax, p.signal);
    default: {
      const std::string* texts[] = {nullptr, nullptr, &p.mac, &p.auth, nullptr, &p.name, &p.status};
      return textValue(def.syntax, *texts[column]);
    }
  }
}

// The channel a radio works on: the one set, or the one it picked.
int channelInUse(const DeviceState& d, uint32_t r) {
  // With automatic channel on, the channel is the device's fixed pick for its band; otherwise it
  // is the configured channel, or 0 when that is absent or not a number.
  if (d.autoChannel(r)) return d.pickedChannel(r);
  return static_cast<int>(d.number("wlan/inf[id=$]/channel", r, 0));
}

// The column numbers passed here must match wdsPeer()'s switch and pointer table.
const ValueSource kRuntime[] = {
    {"wds_peers.band", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 0); }},
    {"wds_peers.index", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 1); }},
    {"wds_peers.mac", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 2); }},
    {"wds_peers.auth", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 3); }},
    {"wds_peers.signal", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 4); }},
    {"wds_peers.name", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 5); }},
    {"wds_peers.status", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return wdsPeer(d, o, r, 6); }},
};

const ValueSource kDerived[] = {
    {"wds.channel", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return intValue(o.syntax, channelInUse(d, r)); }},
    {"wds.frequency",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       // Example: 2.4 GHz channel 6 gives 2407 + 30 = 2437, shown as "2.437"; 5 GHz channel 36
       // gives 5180, shown as "5.180". Channel 0 on 2.4 GHz gives "2.407".
       const int ch = channelInUse(d, r);
       // 2.4 GHz: 2407 + 5 x channel MHz (channel 14: 2484); 5 GHz: 5000 + 5 x channel.
       const int mhz = d.radioBand(r) ? 5000 + 5 * ch : (ch == 14 ? 2484 : 2407 + 5 * ch);
       char text[16];
       // %03d keeps the leading zeros of the fraction, so 5040 MHz reads "5.040" and not "5.40".
       std::snprintf(text, sizeof text, "%d.%03d", mhz / 1000, mhz % 1000);
       return textValue(o.syntax, text);
     }},
};

// One row per peer in the scenario.
const TableShape kTables[] = {
    {"wdsPeerTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().wdsPeers.size()); }},
};

}  // namespace

extern const SimFamily kWdsFamily = {.name = "wds",
                                     .runtime = kRuntime,
                                     .derived = kDerived,
                                     .tables = kTables};

}  // namespace kav::sim
