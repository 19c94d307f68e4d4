// The standard system group (1.3.6.1.2.1.1) that a device serves beside its
// own subtree, as every SNMP agent does: what a manager that knows nothing of
// the KAV-7420 reads first to learn what a device is.
//
//   sysDescr.0     "MODEL Wireless Access Point, firmware VERSION"
//   sysObjectID.0  the scenario's sys_object_id, else the device's subtree
//   sysUpTime.0    hundredths of a second since the device started
//   sysContact.0   the scenario's sys_contact
//   sysName.0      the configuration's name (devSystemName), writable
//   sysLocation.0  the configuration's location (devLocation), writable
//   sysServices.0  2: a device that bridges (the data link layer)
//
// Every name of the group sorts before the device's subtree, so a walk goes
// from here into it.
#pragma once

#include <optional>
#include <vector>

#include "device/model.h"
#include "sim/device.h"

namespace kav::sim {

inline constexpr const char* kSystemGroupOid = "1.3.6.1.2.1.1";

// An instance with its value, as a GET or GETNEXT answers it.
struct SystemValue {
  std::vector<oid> name;
  Value value;
};

// The value of the group's instance at name; std::nullopt if name is none of them.
std::optional<Value> systemGet(Device& device, const oid* name, size_t len);
// The first instance of the group after name; std::nullopt past its end.
std::optional<SystemValue> systemNext(Device& device, const oid* name, size_t len);
// Whether name lies under one of the group's objects (an instance it lacks
// is noSuchInstance, not noSuchObject).
bool systemObjectOf(const oid* name, size_t len);
// The device model's object that a SET of the group's instance at name
// writes (sysName.0 writes devSystemName.0), nullptr when the instance is
// not writable or not one of the group's.
const device::ObjectDef* systemWriteTarget(const oid* name, size_t len);

// sysObjectID for a device whose scenario gives none: the device's subtree.
std::vector<oid> defaultSysObjectId();

}  // namespace kav::sim
