// Wireless clients: the client table as of the last refresh, and the
// refresh trigger.
#include "sim/families/family.h"

#include <string>

namespace kav::sim {
namespace {

using device::ObjectDef;

// Reads d.clients, the list taken at the last refresh, so a changed scenario shows up only after
// the trigger runs; rows are 1-based, and out-of-range rows give empty text.
Value client(const DeviceState& d, const ObjectDef& def, uint32_t row, int column) {
  if (row < 1 || row > d.clients.size()) return textValue(def.syntax, "");
  const ClientEntry& c = d.clients[row - 1];
  switch (column) {
    case 0: {
      std::string mac(6, '\0');
      // The MAC sits in the low 48 bits, and byte i takes bits 47-8i down to 40-8i, most
      // significant first: 0x001122334466 gives 00 11 22 33 44 66.
      for (int i = 0; i < 6; ++i) mac[static_cast<size_t>(i)] = static_cast<char>((c.mac >> (40 - 8 * i)) & 0xFF);
      return textValue(def.syntax, mac);
    }
    case 1: return intValue(def.syntax, c.band);
    case 2: return intValue(def.syntax, c.auth);
    case 3: return intValue(def.syntax, c.rssi);
    case 4: return intValue(def.syntax, c.psm);
    default: return textValue(def.syntax, c.ssidIndex);
  }
}

// The trigger always reads back 0, whatever was written.
const ValueSource kRuntime[] = {
    {"client_refresh", [](const DeviceState&, const ObjectDef& o, uint32_t) { return intValue(o.syntax, 0); }},
    {"clients.mac", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 0); }},
    {"clients.band", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 1); }},
    {"clients.auth", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 2); }},
    {"clients.rssi", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 3); }},
    {"clients.psm", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 4); }},
    {"clients.ssid_index", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return client(d, o, r, 5); }},
};

const WriteEffect kEffects[] = {
    {"client_refresh",
     [](DeviceState&, Requests& p, const ObjectDef&, uint32_t, const Value& v) {
       // Only the value 1 asks for a refresh, and the OR keeps the request once any write in the
       // same request asked for it; the effect only records the request in p, and the refresh is
       // carried out later.
       p.refreshClients = p.refreshClients || v.integer == 1;
     },
     false},
};

// The refresh table always has one row, so the trigger is served at row 1; the client table has
// one row per client of the last refresh.
const TableShape kTables[] = {
    {"dot11ClientRefreshTable", [](const DeviceState&) { return 1u; }},
    {"dot11ClientTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.clients.size()); }},
};

}  // namespace

extern const SimFamily kClientsFamily = {.name = "clients",
                                         .runtime = kRuntime,
                                         .effects = kEffects,
                                         .tables = kTables};

}  // namespace kav::sim
