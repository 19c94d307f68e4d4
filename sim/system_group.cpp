/*
 * Serves the SNMP system group (1.3.6.1.2.1.1) from a fixed table of seven rows, each holding a
 * column number and the source of its value. The value is built fresh on each call from the
 * device's settings, its firmware version, its clock or one of its model objects. systemGet
 * accepts only an exact instance name, column.0. systemNext scans the rows in table order for the
 * first instance that sorts after the given name. systemObjectOf and systemWriteTarget use the
 * same table to classify names for error replies and SETs, and no state is kept between calls.
 */
#include "sim/system_group.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>

namespace kav::sim {
namespace {

enum class Source { Descr, ObjectId, UpTime, Contact, ModelObject, Services };

// One object of the group; kRows must stay in OID order because systemNext returns the first row
// whose instance sorts after the requested name.
struct Row {
  oid column;                 // below kSystemGroupOid; the instance is .0
  Source source;
  const char* modelObject;    // ModelObject: the device model's object it reads and writes
};

// In OID order.
constexpr Row kRows[] = {
    {1, Source::Descr, nullptr},
    {2, Source::ObjectId, nullptr},
    {3, Source::UpTime, nullptr},
    {4, Source::Contact, nullptr},
    {5, Source::ModelObject, "devSystemName"},
    {6, Source::ModelObject, "devLocation"},
    {7, Source::Services, nullptr},
};

// The numeric form of kSystemGroupOid; rowAt and instanceName build and check every name against
// it.
constexpr std::array<oid, 7> kBase = {1, 3, 6, 1, 2, 1, 1};

// Appends the column and the instance 0 to the base, so column 5 gives 1.3.6.1.2.1.1.5.0.
std::vector<oid> instanceName(const Row& row) {
  std::vector<oid> name(kBase.begin(), kBase.end());
  name.push_back(row.column);
  name.push_back(0);
  return name;
}

Value text(std::string s) {
  Value v;
  v.type = ASN_OCTET_STR;
  v.bytes = std::move(s);
  return v;
}

Value valueOf(Device& device, const Row& row) {
  const DeviceSettings& s = device.settings();
  switch (row.source) {
    case Source::Descr:
      return text(s.model + " Wireless Access Point, firmware " + device.firmwareVersion());
    case Source::ObjectId: {
      std::vector<oid> id = s.sysObjectId.empty() ? defaultSysObjectId()
                                                  : std::vector<oid>(s.sysObjectId.begin(), s.sysObjectId.end());
      Value v;
      v.type = ASN_OBJECT_ID;
      // An OID value is carried as the raw oid array, with a length of id.size() * sizeof(oid)
      // bytes.
      v.bytes.assign(reinterpret_cast<const char*>(id.data()), id.size() * sizeof(oid));
      return v;
    }
    case Source::UpTime: {
      // While the device restarts its boot time lies ahead: no negative up time.
      auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - device.bootTime()).count() / 10;
      Value v;
      v.type = ASN_TIMETICKS;
      // The low 32 bits are kept so the count wraps like a 32-bit TimeTicks; 2^32 + 5 ticks reads
      // as 5.
      v.integer = static_cast<long>(static_cast<uint64_t>(std::max<long long>(ticks, 0)) & 0xFFFFFFFFull);
      return v;
    }
    case Source::Contact:
      return text(s.sysContact);
    case Source::ModelObject: {
      const device::ObjectDef* def = device::findByName(row.modelObject);
      if (!def) return text("");
      auto id = device::instanceOid(*def);
      std::vector<oid> name(id.begin(), id.end());
      const Device::Instance* in = device.find(name.data(), name.size());
      Value v = in ? device.read(*in) : text("");
      // The type is forced to a string whatever type read returns.
      v.type = ASN_OCTET_STR;
      return v;
    }
    case Source::Services: {
      Value v;
      v.type = ASN_INTEGER;
      v.integer = 2;
      return v;
    }
  }
  // Reached only if source holds a value outside the enum.
  return text("");
}

bool under(const oid* name, size_t len, const std::vector<oid>& prefix) {
  return len >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name);
}

const Row* rowAt(const oid* name, size_t len) {
  // Only names of exactly nine parts pass: the base, a column and a trailing 0. For example,
  // 1.3.6.1.2.1.1.5.1 fails here, and 1.3.6.1.2.1.1.8.0 passes but matches no row.
  if (len != kBase.size() + 2 || !std::equal(kBase.begin(), kBase.end(), name) || name[len - 1] != 0) return nullptr;
  for (const Row& r : kRows)
    if (r.column == name[kBase.size()]) return &r;
  return nullptr;
}

}  // namespace

std::vector<oid> defaultSysObjectId() {
  auto id = device::parseOid(device::kEnterpriseOid);
  return {id.begin(), id.end()};
}

std::optional<Value> systemGet(Device& device, const oid* name, size_t len) {
  const Row* r = rowAt(name, len);
  if (!r) return std::nullopt;
  return valueOf(device, *r);
}

std::optional<SystemValue> systemNext(Device& device, const oid* name, size_t len) {
  for (const Row& r : kRows) {
    std::vector<oid> in = instanceName(r);
    // The comparison is strict, so a name equal to an instance yields the following one, and a
    // short prefix such as 1.3 yields sysDescr.0.
    if (std::lexicographical_compare(name, name + len, in.begin(), in.end()))
      return SystemValue{std::move(in), valueOf(device, r)};
  }
  return std::nullopt;
}

bool systemObjectOf(const oid* name, size_t len) {
  for (const Row& r : kRows) {
    std::vector<oid> object(kBase.begin(), kBase.end());
    object.push_back(r.column);
    // Any name under an object's prefix counts, including instances the group lacks:
    // 1.3.6.1.2.1.1.5.1 is true and 1.3.6.1.2.1.1.8.0 is false.
    if (under(name, len, object)) return true;
  }
  return false;
}

const device::ObjectDef* systemWriteTarget(const oid* name, size_t len) {
  const Row* r = rowAt(name, len);
  // Only the rows backed by a model object can be written.
  return r && r->source == Source::ModelObject ? device::findByName(r->modelObject) : nullptr;
}

}  // namespace kav::sim
