// Shorthands for writing the family tables of the device model.  Included
// only by the family files under device/families/.
#pragma once

#include "device/model.h"

namespace kav::device::rows {

using enum Syntax;
using enum Access;
using enum Store;
inline constexpr Feature DI = Feature::DeviceInfo;
inline constexpr Feature WL = Feature::Wireless;
inline constexpr Feature ST = Feature::Statistics;
inline constexpr Feature SC = Feature::SysCommand;
inline constexpr Feature MO = Feature::Monitor;
inline constexpr Feature CL = Feature::Clients;
inline constexpr Feature AA = Feature::ApArray;
inline constexpr Feature FI = Feature::Filter;
inline constexpr Feature ADM = Feature::Admin;
inline constexpr Feature TM = Feature::TimeConfig;
inline constexpr Feature ARP = Feature::Arp;
inline constexpr Feature DH = Feature::Dhcp;
inline constexpr Feature VL = Feature::Vlan;
inline constexpr Feature LG = Feature::Log;
inline constexpr Feature QO = Feature::Qos;
inline constexpr Feature SCH = Feature::Schedule;
inline constexpr Feature IN = Feature::Intrusion;

}  // namespace kav::device::rows
