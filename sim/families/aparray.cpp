// AP array: the arrays and the members of the device's own array that the
// array scan finds, as the scenario gives them.
#include "sim/families/family.h"

#include <string>

namespace kav::sim {
namespace {

using device::ObjectDef;

// The arrays and members the array scan finds.
Value apArray(const DeviceState& d, const ObjectDef& def, uint32_t row, int column) {
  // Rows are 1-based; row 0 or a row past the list gives empty text for every column, integer
  // columns included. With two arrays, row 3 reads "".
  if (row < 1 || row > d.settings().apArrays.size()) return textValue(def.syntax, "");
  const ApArrayEntry& a = d.settings().apArrays[row - 1];
  // The column numbers are fixed by the lambdas in kRuntime; default covers column 6, the total.
  switch (column) {
    case 0: return textValue(def.syntax, a.name);
    case 1: return textValue(def.syntax, a.masterIp);
    case 2: return textValue(def.syntax, a.mac);
    case 3: return intValue(def.syntax, a.masters);
    case 4: return intValue(def.syntax, a.backups);
    case 5: return intValue(def.syntax, a.slaves);
    default: return intValue(def.syntax, a.total);
  }
}

// Same bounds rule as apArray, over the member list; default covers column 3, the location.
Value apArrayMember(const DeviceState& d, const ObjectDef& def, uint32_t row, int column) {
  if (row < 1 || row > d.settings().apArrayMembers.size()) return textValue(def.syntax, "");
  const ApArrayMember& m = d.settings().apArrayMembers[row - 1];
  switch (column) {
    case 0: return intValue(def.syntax, m.role);
    case 1: return textValue(def.syntax, m.ip);
    case 2: return textValue(def.syntax, m.mac);
    default: return textValue(def.syntax, m.location);
  }
}

// Each source key is bound to one column by its lambda, so changing a case number above means
// changing the matching entry here.
const ValueSource kRuntime[] = {
    {"ap_arrays.name", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 0); }},
    {"ap_arrays.master_ip", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 1); }},
    {"ap_arrays.mac", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 2); }},
    {"ap_arrays.masters", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 3); }},
    {"ap_arrays.backups", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 4); }},
    {"ap_arrays.slaves", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 5); }},
    {"ap_arrays.total", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArray(d, o, r, 6); }},
    {"ap_array_members.role", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArrayMember(d, o, r, 0); }},
    {"ap_array_members.ip", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArrayMember(d, o, r, 1); }},
    {"ap_array_members.mac", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArrayMember(d, o, r, 2); }},
    {"ap_array_members.location",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return apArrayMember(d, o, r, 3); }},
};

// The row counts follow the scenario lists, so the tables serve exactly as many rows as the
// scenario gives, and none when a list is empty.
const TableShape kTables[] = {
    {"apArrayTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().apArrays.size()); }},
    {"apArrayMemberTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().apArrayMembers.size()); }},
};

}  // namespace

// extern gives this namespace-scope const object external linkage, which a const would otherwise
// lack, so other files can refer to it by name.
extern const SimFamily kApArrayFamily = {.name = "ap array",
                                         .runtime = kRuntime,
                                         .tables = kTables};

}  // namespace kav::sim
