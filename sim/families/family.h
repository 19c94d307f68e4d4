// A family of the simulator: how the device serves one family of the device
// model (device/families/).  Runtime and derived objects of the model name
// their source in `where`; a family holds, as tables, the sources of those
// values, what a write of its runtime objects does, what the device changes
// by itself after one of its settings is written, and how many rows its
// tables have.  Each family is one file in this folder and reaches its
// device only through DeviceState (state.h); families.cpp joins them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device/model.h"
#include "sim/families/state.h"

namespace kav::sim {

// What a SET asks of the device once every value of the request is stored
// and the configuration saved.
struct Requests {
  bool refreshClients = false;  // read the client table of the scenario again
  bool scan = false;            // scan for access points on scanBand
  long scanBand = 0;
  bool transferStart = false;   // start the file transfer written beside it
  std::vector<long> commands;   // commands in the order written (transfers.h of the model)
};

// The source of a runtime or derived value (row 0 for a scalar).
struct ValueSource {
  const char* where;
  Value (*read)(const DeviceState&, const device::ObjectDef&, uint32_t row);
};

// A write of a runtime or derived object: every writable object outside
// the configuration needs one.  `check` may refuse a value before anything
// of the request is applied (SNMP_ERR_NOERROR or the SNMPv2 error).
struct WriteEffect {
  const char* where;
  void (*apply)(DeviceState&, Requests&, const device::ObjectDef&, uint32_t row, const Value&);
  bool remember = false;  // a runtime value that also keeps what was written
  int (*check)(const DeviceState&, const Value&) = nullptr;
};

// What the device changes by itself when a setting of its configuration is
// written; run after every value of the request is stored, so that the
// device's own rule wins over a value written beside it.
struct FollowUp {
  const char* where;  // the setting's path, as the model names it
  void (*apply)(DeviceState&, uint32_t row, long value);
};

// Runtime values a family names by a rule rather than one row each (the
// traffic counters, the scenario's keys).
struct KeySpace {
  bool (*serves)(std::string_view where);
  Value (*read)(const DeviceState&, const device::ObjectDef&, uint32_t row);
};

// How many rows a table of the model has on this device.
struct TableShape {
  const char* table;
  uint32_t (*rows)(const DeviceState&);
};

struct SimFamily {
  const char* name;
  std::span<const ValueSource> runtime;
  std::span<const ValueSource> derived;
  std::span<const WriteEffect> effects;
  std::span<const FollowUp> followUps;
  std::span<const TableShape> tables;
  const KeySpace* keys = nullptr;
};

// Every family, and the one entry of any family for a `where` or a table
// (nullptr when no family has one).  A runtime value is a family's row or
// else one of a family's key spaces.
using ReadValue = Value (*)(const DeviceState&, const device::ObjectDef&, uint32_t row);
std::span<const SimFamily* const> simFamilies();
ReadValue runtimeSource(std::string_view where);
ReadValue derivedSource(std::string_view where);
const WriteEffect* writeEffect(std::string_view where);
const FollowUp* followUp(std::string_view where);
const TableShape* tableShape(std::string_view table);

// Values as the device serves them: text and numbers converted to the
// object's syntax (an IP address from its dotted text, a number from its
// decimal text, 0 when it is none).
u_char asnType(device::Syntax s);
Value textValue(device::Syntax s, std::string text);
Value intValue(device::Syntax s, long n);
// Decimal text, blanks around it allowed; fallback for anything else.
long toLong(std::string_view text, long fallback);

}  // namespace kav::sim
