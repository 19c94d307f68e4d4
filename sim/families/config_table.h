// Tables of the device model whose rows live in the configuration, one
// element per row numbered from 1 without gaps (<entry id="1">, ...): the
// DHCP static pool, the VLANs, the QoS and schedule rules, the access
// control list.  The row's element comes from the model: the element paths
// of the table's columns ("qos/rules/rule[id=$]/name") share it up to the
// "[id=$]" segment.
#pragma once

#include <cstdint>
#include <string>

#include "sim/families/state.h"

namespace kav::sim {

struct ConfigTable {
  const char* table;  // the model's table
  const char* key;    // the element every row in use has, below the row's element ("": that element itself)
  uint32_t maxRows;   // rows the device keeps at most
};

// The row's element path of the table ("qos/rules/rule[id=$]"); empty
// when no column of the model is an element path with a row.
std::string rowPath(const ConfigTable& table);
// Rows in use: row 1 onwards while a row has its key.
uint32_t rowsInUse(const DeviceState& device, const ConfigTable& table);
// Rows served: those in use, and while there is room one empty row where a
// new one is written.
uint32_t rowsServed(const DeviceState& device, const ConfigTable& table);
// Removes a row in use and moves the rows after it up one place, each with
// every element it holds; any other row number changes nothing.
void deleteRow(DeviceState& device, const ConfigTable& table, long row);

}  // namespace kav::sim
