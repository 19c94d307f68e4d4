/*
 * Finds a table's row element from the model, counts the rows in use by checking each row's key
 * element from row 1 until one lacks it or maxRows is reached, and deletes rows through the
 * configuration. rowsServed and deleteRow both build on rowPath and rowsInUse.
 */
#include "sim/families/config_table.h"

#include <string_view>

#include "device/model.h"

namespace kav::sim {

std::string rowPath(const ConfigTable& table) {
  for (const device::ObjectDef& o : device::objects()) {
    if (o.store != device::Store::Xml || !o.table || std::string_view(o.table) != table.table) continue;
    const std::string_view where = o.where;
    const size_t end = where.find("=$]");
    // Cuts the path just after "=$]", so "qos/rules/rule[id=$]/name" gives "qos/rules/rule[id=$]".
    // The first matching column decides.
    if (end != std::string_view::npos) return std::string(where.substr(0, end + 3));
  }
  return {};
}

uint32_t rowsInUse(const DeviceState& device, const ConfigTable& table) {
  const std::string row = rowPath(table);
  if (row.empty()) return 0;
  const std::string key = *table.key ? row + "/" + table.key : row;
  uint32_t n = 0;
  while (n < table.maxRows && device.text(key, n + 1)) ++n;
  return n;
}

uint32_t rowsServed(const DeviceState& device, const ConfigTable& table) {
  const uint32_t n = rowsInUse(device, table);
  // Adds one spare row while there is room. For example, 3 rows in use out of 8 serves 4, and a
  // full table of 8 serves 8.
  return n < table.maxRows ? n + 1 : n;
}

void deleteRow(DeviceState& device, const ConfigTable& table, long row) {
  if (row < 1 || row > static_cast<long>(rowsInUse(device, table))) return;
  if (device.config().removeRow(rowPath(table), static_cast<uint32_t>(row))) device.rowsChanged();
}

}  // namespace kav::sim
