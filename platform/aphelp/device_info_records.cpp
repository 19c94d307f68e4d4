/*
 * Maps the device-information family's fixed-layout records onto a handle's local copy. Each
 * layout has one table of bindings, and the entry points below only pick the table and hand it to
 * the generic fill or take. The device-information record is one buffer in two layouts, chosen by
 * the 32-bit selector at its start: 0 for the full information, 2 for the wired IP settings. Basic
 * configuration and traffic records read fixed rows, neighbour records are built one per table
 * row, and all five tables are exported for the model check.
 */
#include "platform/aphelp/device_info_records.h"

#include <algorithm>

#include <cstddef>
#include <cstring>

namespace kav::aphelp {

// Both layouts share one size because the selector is read from the buffer before its layout is
// known. The offsets pin every field to the layout callers exchange, so a header change that moves
// one fails to compile here.
static_assert(sizeof(AP_DEVICE_INFO) == AP_DEVICE_INFO_SIZE);
static_assert(sizeof(AP_LAN_INFO) == AP_DEVICE_INFO_SIZE);
static_assert(offsetof(AP_DEVICE_INFO, ipAddress) == 96);
static_assert(offsetof(AP_DEVICE_INFO, subnetMask) == 116);
static_assert(offsetof(AP_DEVICE_INFO, gateway) == 136);
static_assert(offsetof(AP_DEVICE_INFO, firmwareVersion) == 156);
static_assert(offsetof(AP_DEVICE_INFO, apArrayName) == 3264);
static_assert(offsetof(AP_DEVICE_INFO, apArrayRole) == 4288);
static_assert(offsetof(AP_DEVICE_INFO, apArrayLocation) == 5312);
static_assert(offsetof(AP_DEVICE_INFO, cpuUtilization) == 6336);
static_assert(offsetof(AP_DEVICE_INFO, memUtilization) == 6340);
static_assert(offsetof(AP_DEVICE_INFO, ethernetMac) == 6344);
static_assert(offsetof(AP_DEVICE_INFO, wlanMac) == 6364);
static_assert(offsetof(AP_DEVICE_INFO, firstSsidMac) == 6404);
static_assert(offsetof(AP_DEVICE_INFO, lastSsidMac) == 6444);
// ssidMac spans 120 bytes up to ssid at 6604, and the three dot11MacSsid bindings read it as band
// pairs with stride 20: SSID 1 at 6484 and 6504, SSID 2 at 6524 and 6544, SSID 3 at 6564 and 6584.
static_assert(offsetof(AP_DEVICE_INFO, ssidMac) == 6484);
static_assert(offsetof(AP_DEVICE_INFO, ssid) == 6604);
static_assert(offsetof(AP_DEVICE_INFO, channel) == 8652);
static_assert(offsetof(AP_DEVICE_INFO, dataRate) == 10700);
static_assert(offsetof(AP_DEVICE_INFO, opMode) == 12748);
static_assert(offsetof(AP_DEVICE_INFO, radioState) == 14796);
static_assert(offsetof(AP_DEVICE_INFO, currentBand) == 18892);
static_assert(offsetof(AP_DEVICE_INFO, security) == 20940);
static_assert(offsetof(AP_DEVICE_INFO, modelName) == 25036);
static_assert(offsetof(AP_DEVICE_INFO, systemTime) == 26060);
static_assert(offsetof(AP_DEVICE_INFO, upTime) == 27084);
static_assert(offsetof(AP_DEVICE_INFO, systemName) == 28108);
static_assert(offsetof(AP_DEVICE_INFO, location) == 29132);
static_assert(offsetof(AP_DEVICE_INFO, bandState) == 30156);
static_assert(offsetof(AP_LAN_INFO, addressMode) == 12);
static_assert(offsetof(AP_LAN_INFO, ipAddress) == 36);
static_assert(offsetof(AP_LAN_INFO, subnetMask) == 56);
static_assert(offsetof(AP_LAN_INFO, gateway) == 76);
static_assert(offsetof(AP_BASIC_CONFIG, ssid) == 2058);
static_assert(offsetof(AP_BASIC_CONFIG, channel) == 4106);
static_assert(offsetof(AP_BASIC_CONFIG, band) == 6156);
static_assert(offsetof(AP_BASIC_CONFIG, authentication) == 6164);
static_assert(offsetof(AP_BASIC_CONFIG, opMode) == 6172);
static_assert(offsetof(AP_BASIC_CONFIG, full) == 6180);
static_assert(offsetof(AP_BASIC_CONFIG, name) == 6188);
static_assert(offsetof(AP_TRAFFIC_DIGEST, clients) == 8);
static_assert(offsetof(AP_TRAFFIC_DIGEST, txPackets) == 104);
static_assert(offsetof(AP_TRAFFIC_DIGEST, rxPackets) == 112);
static_assert(offsetof(AP_TRAFFIC_DIGEST, ipAddress) == 120);
static_assert(offsetof(AP_TRAFFIC_DIGEST, wlanMac) == 140);
static_assert(sizeof(AP_NEIGHBOUR_AP) == 5148);
static_assert(offsetof(AP_NEIGHBOUR_AP, channel) == 8);
static_assert(offsetof(AP_NEIGHBOUR_AP, bssid) == 2312);
static_assert(offsetof(AP_NEIGHBOUR_AP, bandText) == 2332);
static_assert(offsetof(AP_NEIGHBOUR_AP, ssid) == 2588);
static_assert(offsetof(AP_NEIGHBOUR_AP, lastSeen) == 3612);
static_assert(offsetof(AP_NEIGHBOUR_AP, className) == 4636);
static_assert(offsetof(AP_NEIGHBOUR_AP, status) == 4892);

namespace {

using enum FieldKind;

// The device numbers the address modes 1 (static) and 2 (DHCP client), the
// record 0 and 1.
constexpr Transform kAddressMode{[](int64_t d) -> int64_t { return d == 2 ? 1 : 0; },
                                 [](int64_t r) -> int64_t { return r ? 2 : 1; }};

#define FIELD(type, member) offsetof(type, member), sizeof(type::member)
// PAIR takes an array member's offset and its first element's width, and the binding's stride then
// reaches the other band; for example dot11MacPrimary reads band 0 at 6364 and band 1 at 6384,
// below firstSsidMac at 6404.
#define PAIR(type, member) offsetof(type, member), sizeof(type::member[0])

// Selector 0: the full device information.
const Binding kDeviceInfo[] = {
    {"devBandCount", 0, FIELD(AP_DEVICE_INFO, bandCount), Int32},
    {"lanIpAddress", 0, FIELD(AP_DEVICE_INFO, ipAddress), Text},
    {"lanSubnetMask", 0, FIELD(AP_DEVICE_INFO, subnetMask), Text},
    {"lanGateway", 0, FIELD(AP_DEVICE_INFO, gateway), Text},
    {"devFirmwareVersion", 0, FIELD(AP_DEVICE_INFO, firmwareVersion), Text},
    {"devApArrayName", 0, FIELD(AP_DEVICE_INFO, apArrayName), Text},
    {"devApArrayRole", 0, FIELD(AP_DEVICE_INFO, apArrayRole), Text},
    {"devApArrayLocation", 0, FIELD(AP_DEVICE_INFO, apArrayLocation), Text},
    {"devCpuUtilization", 0, FIELD(AP_DEVICE_INFO, cpuUtilization), Int32},
    {"devMemUtilization", 0, FIELD(AP_DEVICE_INFO, memUtilization), Int32},
    {"devEthernetMac", 0, FIELD(AP_DEVICE_INFO, ethernetMac), Text},
    {"dot11MacPrimary", 0, PAIR(AP_DEVICE_INFO, wlanMac), Text, false, 20},
    {"dot11MacFirstSsid", 0, PAIR(AP_DEVICE_INFO, firstSsidMac), Text, false, 20},
    {"dot11MacLastSsid", 0, PAIR(AP_DEVICE_INFO, lastSsidMac), Text, false, 20},
    {"dot11MacSsid1", 0, offsetof(AP_DEVICE_INFO, ssidMac), 20, Text, false, 20},
    {"dot11MacSsid2", 0, offsetof(AP_DEVICE_INFO, ssidMac) + 40, 20, Text, false, 20},
    {"dot11MacSsid3", 0, offsetof(AP_DEVICE_INFO, ssidMac) + 80, 20, Text, false, 20},
    {"dot11Ssid", 0, PAIR(AP_DEVICE_INFO, ssid), Text, false, 1024},
    {"dot11ChannelText", 0, PAIR(AP_DEVICE_INFO, channel), Text, false, 1024},
    {"dot11DataRateText", 0, PAIR(AP_DEVICE_INFO, dataRate), Text, false, 1024},
    {"dot11OpModeText", 0, PAIR(AP_DEVICE_INFO, opMode), Text, false, 1024},
    {"dot11RadioState", 0, PAIR(AP_DEVICE_INFO, radioState), Text, false, 1024},
    {"dot11SecurityText", 0, PAIR(AP_DEVICE_INFO, security), Text, false, 1024},
    {"dot11BandState", 0, PAIR(AP_DEVICE_INFO, bandState), Text, false, 1024},
    {"devCurrentBand", 0, FIELD(AP_DEVICE_INFO, currentBand), Text},
    {"devModelName", 0, FIELD(AP_DEVICE_INFO, modelName), Text},
    {"devSystemTime", 0, FIELD(AP_DEVICE_INFO, systemTime), Text},
    {"devUpTime", 0, FIELD(AP_DEVICE_INFO, upTime), Text},
    {"devSystemName", 0, FIELD(AP_DEVICE_INFO, systemName), Text, true},
    {"devLocation", 0, FIELD(AP_DEVICE_INFO, location), Text, true},
};

// Selector 2: the wired IP settings.
const Binding kLanInfo[] = {
    {"lanAddressMode", 0, FIELD(AP_LAN_INFO, addressMode), Int32, true, 0, kAddressMode},
    {"lanIpAddress", 0, FIELD(AP_LAN_INFO, ipAddress), Text, true},
    {"lanSubnetMask", 0, FIELD(AP_LAN_INFO, subnetMask), Text, true},
    {"lanGateway", 0, FIELD(AP_LAN_INFO, gateway), Text, true},
};

// Radio fields read fixed row 1 with no stride, so this record shows that one row, while the
// system name is the row 0 scalar. No binding is writable, so the record is only filled.
const Binding kBasicConfig[] = {
    {"dot11Ssid", 1, FIELD(AP_BASIC_CONFIG, ssid), Text},
    {"dot11ChannelText", 1, FIELD(AP_BASIC_CONFIG, channel), Text},
    {"dot11Band", 1, FIELD(AP_BASIC_CONFIG, band), Int32},
    {"dot11SecuritySummary", 1, FIELD(AP_BASIC_CONFIG, authentication), Int32},
    {"dot11OpModeCode", 1, FIELD(AP_BASIC_CONFIG, opMode), Int32},
    {"dot11AssociationFull", 1, FIELD(AP_BASIC_CONFIG, full), Int32},
    {"devSystemName", 0, FIELD(AP_BASIC_CONFIG, name), Text},
};

// Band and wireless MAC come from row 1, as in the basic configuration, while the counts and the
// wired address come from scalars.
const Binding kTraffic[] = {
    {"dot11Band", 1, FIELD(AP_TRAFFIC_DIGEST, band), Int32},
    {"trafficAssociatedClients", 0, FIELD(AP_TRAFFIC_DIGEST, clients), Int32},
    {"trafficTxPackets", 0, FIELD(AP_TRAFFIC_DIGEST, txPackets), Int32},
    {"trafficRxPackets", 0, FIELD(AP_TRAFFIC_DIGEST, rxPackets), Int32},
    {"lanIpAddress", 0, FIELD(AP_TRAFFIC_DIGEST, ipAddress), Text},
    {"dot11MacPrimary", 1, FIELD(AP_TRAFFIC_DIGEST, wlanMac), Text},
};

// One record per row of the neighbour table.
const Binding kNeighbour[] = {
    {"dot11NeighbourBand", 0, FIELD(AP_NEIGHBOUR_AP, band), Int32},
    {nullptr, 0, FIELD(AP_NEIGHBOUR_AP, index), RowIndex},
    {"dot11NeighbourChannel", 0, FIELD(AP_NEIGHBOUR_AP, channel), Text},
    {"dot11NeighbourBssid", 0, FIELD(AP_NEIGHBOUR_AP, bssid), Text},
    {"dot11NeighbourBandText", 0, FIELD(AP_NEIGHBOUR_AP, bandText), Text},
    {"dot11NeighbourSsid", 0, FIELD(AP_NEIGHBOUR_AP, ssid), Text},
    {"dot11NeighbourLastSeen", 0, FIELD(AP_NEIGHBOUR_AP, lastSeen), Text},
    {"dot11NeighbourClass", 0, FIELD(AP_NEIGHBOUR_AP, className), Text},
    {"dot11NeighbourStatus", 0, FIELD(AP_NEIGHBOUR_AP, status), Text},
};

#undef FIELD
#undef PAIR

// memcpy reads the first 32-bit value from the untyped buffer whatever its alignment, before
// either layout is assumed.
int32_t selectorOf(const void* record) {
  int32_t selector;
  std::memcpy(&selector, record, sizeof selector);
  return selector;
}

}  // namespace

namespace {

const BindingTable kTables[] = {
    {"AP_DEVICE_INFO", kDeviceInfo, sizeof(AP_DEVICE_INFO)},
    {"AP_LAN_INFO", kLanInfo, sizeof(AP_LAN_INFO)},
    {"AP_BASIC_CONFIG", kBasicConfig, sizeof(AP_BASIC_CONFIG)},
    {"AP_TRAFFIC_DIGEST", kTraffic, sizeof(AP_TRAFFIC_DIGEST)},
    {"AP_NEIGHBOUR_AP", kNeighbour, sizeof(AP_NEIGHBOUR_AP)},
};

}  // namespace

// extern gives this const definition external linkage, so the k<Name>Bindings declaration that
// binding_tables.cpp builds from the family list links to it.
extern const std::span<const BindingTable> kDeviceInfoBindings = kTables;

// A null record, or any selector other than 0 and 2, returns AP_E_ARGUMENT and leaves the record
// as it was. The record is not cleared, so number fields whose objects were not read keep the
// caller's values.
int fillDeviceInfo(const LocalCopy& v, void* record) {
  if (!record) return AP_E_ARGUMENT;
  const int32_t selector = selectorOf(record);
  if (selector == 0) fill(kDeviceInfo, v, record, sizeof(AP_DEVICE_INFO));
  else if (selector == 2) fill(kLanInfo, v, record, sizeof(AP_LAN_INFO));
  else return AP_E_ARGUMENT;
  return AP_OK;
}

// Every writable field is marked for writing, changed or not. For selector 0 that is the system
// name and location. For selector 2 it is all four LAN fields, where addressMode 1 reaches the
// device as 2 and 0 as 1 through kAddressMode.
int takeDeviceInfo(LocalCopy& v, const void* record) {
  if (!record) return AP_E_ARGUMENT;
  const int32_t selector = selectorOf(record);
  if (selector == 0) take(kDeviceInfo, v, record, sizeof(AP_DEVICE_INFO));
  else if (selector == 2) take(kLanInfo, v, record, sizeof(AP_LAN_INFO));
  else return AP_E_ARGUMENT;
  return AP_OK;
}

void fillBasicConfig(const LocalCopy& v, AP_BASIC_CONFIG* r) { fill(kBasicConfig, v, r, sizeof *r); }

void fillTraffic(const LocalCopy& v, AP_TRAFFIC_DIGEST* r) { fill(kTraffic, v, r, sizeof *r); }

// Does the same as tableRecords for kNeighbour. Rows come from the dot11NeighbourBssid column,
// each record starts zeroed so absent numbers read 0, and the RowIndex binding stores the table
// row in index.
std::vector<AP_NEIGHBOUR_AP> neighbours(const LocalCopy& v) {
  std::vector<AP_NEIGHBOUR_AP> out;
  for (uint32_t row : v.rows("dot11NeighbourBssid")) {
    AP_NEIGHBOUR_AP r{};
    fill(kNeighbour, v, &r, sizeof r, row);
    out.push_back(r);
  }
  return out;
}

}  // namespace kav::aphelp
