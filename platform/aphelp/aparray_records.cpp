/*
 * Describes three fixed-layout records (intrusion AP, AP array and array member) as binding
 * tables. Each binding ties a named column to a member's byte offset, size and kind. Static
 * assertions fix every offset and size at compile time, so a layout change fails the build instead
 * of moving fields. Three functions turn a LocalCopy into record vectors through tableRecords,
 * each passing one column name of its table. kApArrayBindings publishes the three tables with
 * their names and record sizes.
 */
#include "platform/aphelp/aparray_records.h"

#include <cstddef>

namespace kav::aphelp {

// The offsets also fix the field widths. bssid runs from 2312 to 2332, giving 20 bytes, and ssid
// from 2588 to 3612, giving 1024. status starts at 4892, leaving 256 bytes, including any tail
// padding, before the size of 5148.
static_assert(offsetof(AP_INTRUSION_AP, index) == 4);
static_assert(offsetof(AP_INTRUSION_AP, channel) == 8);
static_assert(offsetof(AP_INTRUSION_AP, bssid) == 2312);
static_assert(offsetof(AP_INTRUSION_AP, bandText) == 2332);
static_assert(offsetof(AP_INTRUSION_AP, ssid) == 2588);
static_assert(offsetof(AP_INTRUSION_AP, lastSeen) == 3612);
static_assert(offsetof(AP_INTRUSION_AP, className) == 4636);
static_assert(offsetof(AP_INTRUSION_AP, status) == 4892);
static_assert(sizeof(AP_INTRUSION_AP) == 5148);
// name spans 1024 bytes and masterIp and mac 20 each. The four counts take 4 bytes apiece, from
// 1068 to 1084.
static_assert(offsetof(AP_ARRAY_INFO, name) == 4);
static_assert(offsetof(AP_ARRAY_INFO, masterIp) == 1028);
static_assert(offsetof(AP_ARRAY_INFO, mac) == 1048);
static_assert(offsetof(AP_ARRAY_INFO, masters) == 1068);
static_assert(offsetof(AP_ARRAY_INFO, backupMasters) == 1072);
static_assert(offsetof(AP_ARRAY_INFO, slaves) == 1076);
static_assert(offsetof(AP_ARRAY_INFO, total) == 1080);
static_assert(sizeof(AP_ARRAY_INFO) == 1084);
static_assert(offsetof(AP_ARRAY_MEMBER, role) == 4);
static_assert(offsetof(AP_ARRAY_MEMBER, ip) == 8);
static_assert(offsetof(AP_ARRAY_MEMBER, mac) == 28);
static_assert(offsetof(AP_ARRAY_MEMBER, location) == 48);
static_assert(sizeof(AP_ARRAY_MEMBER) == 1072);
// Only the size of AP_ARRAY_SYNC is fixed here. None of the tables below binds its fields.
static_assert(sizeof(AP_ARRAY_SYNC) == 132);

namespace {

using enum FieldKind;

// Expands to two initializers, the member's offset and its size. sizeof on type::member needs no
// object. The macro is undefined after the tables so it does not leak beyond them.
#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

// Entries follow the struct's member order. The index entry has no column name and uses kind
// RowIndex.
const Binding kIntrusionAp[] = {
    {"dot11IntrusionBand", 0, FIELD(AP_INTRUSION_AP, band), Int32},
    {nullptr, 0, FIELD(AP_INTRUSION_AP, index), RowIndex},
    {"dot11IntrusionChannel", 0, FIELD(AP_INTRUSION_AP, channel), Text},
    {"dot11IntrusionBssid", 0, FIELD(AP_INTRUSION_AP, bssid), Text},
    {"dot11IntrusionBandText", 0, FIELD(AP_INTRUSION_AP, bandText), Text},
    {"dot11IntrusionSsid", 0, FIELD(AP_INTRUSION_AP, ssid), Text},
    {"dot11IntrusionLastSeen", 0, FIELD(AP_INTRUSION_AP, lastSeen), Text},
    {"dot11IntrusionClass", 0, FIELD(AP_INTRUSION_AP, className), Text},
    {"dot11IntrusionStatus", 0, FIELD(AP_INTRUSION_AP, status), Text},
};
const Binding kArray[] = {
    {nullptr, 0, FIELD(AP_ARRAY_INFO, index), RowIndex},
    {"apArrayListName", 0, FIELD(AP_ARRAY_INFO, name), Text},
    {"apArrayListMasterIp", 0, FIELD(AP_ARRAY_INFO, masterIp), Text},
    {"apArrayListMac", 0, FIELD(AP_ARRAY_INFO, mac), Text},
    {"apArrayListMasters", 0, FIELD(AP_ARRAY_INFO, masters), Int32},
    {"apArrayListBackups", 0, FIELD(AP_ARRAY_INFO, backupMasters), Int32},
    {"apArrayListSlaves", 0, FIELD(AP_ARRAY_INFO, slaves), Int32},
    {"apArrayListTotal", 0, FIELD(AP_ARRAY_INFO, total), Int32},
};
const Binding kMember[] = {
    {nullptr, 0, FIELD(AP_ARRAY_MEMBER, index), RowIndex},
    {"apArrayMemberRole", 0, FIELD(AP_ARRAY_MEMBER, role), Int32},
    {"apArrayMemberIp", 0, FIELD(AP_ARRAY_MEMBER, ip), Text},
    {"apArrayMemberMac", 0, FIELD(AP_ARRAY_MEMBER, mac), Text},
    {"apArrayMemberLocation", 0, FIELD(AP_ARRAY_MEMBER, location), Text},
};

#undef FIELD

}  // namespace

// Each function hands its binding table and one column name of that table to tableRecords and
// returns the result unchanged.
std::vector<AP_INTRUSION_AP> intrusionAps(const LocalCopy& v) {
  return tableRecords<AP_INTRUSION_AP>(kIntrusionAp, v, "dot11IntrusionBssid");
}
std::vector<AP_ARRAY_INFO> apArrays(const LocalCopy& v) {
  return tableRecords<AP_ARRAY_INFO>(kArray, v, "apArrayListName");
}
std::vector<AP_ARRAY_MEMBER> apArrayMembers(const LocalCopy& v) {
  return tableRecords<AP_ARRAY_MEMBER>(kMember, v, "apArrayMemberIp");
}

namespace {

// Pairs each table with the struct's name as a string and its size. The sizes are the same ones
// the static assertions fix.
const BindingTable kTables[] = {
    {"AP_INTRUSION_AP", kIntrusionAp, sizeof(AP_INTRUSION_AP)},
    {"AP_ARRAY_INFO", kArray, sizeof(AP_ARRAY_INFO)},
    {"AP_ARRAY_MEMBER", kMember, sizeof(AP_ARRAY_MEMBER)},
};

}  // namespace

// extern gives this const variable external linkage, which a namespace-scope const would otherwise
// lack. The span views a static array that lives for the whole program.
extern const std::span<const BindingTable> kApArrayBindings = kTables;

}  // namespace kav::aphelp
