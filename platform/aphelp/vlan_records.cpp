/*
 * Converts the VLAN and VLAN-port tables of the local copy to and from their C records through
 * binding tables, and converts PVID lists between comma-separated text and integer arrays. VLAN
 * entries come only from rows whose vlanId is above zero and are numbered by position. kEntry is
 * used both to fill records and to take them back, while in this file kPort is only filled.
 */
#include "platform/aphelp/vlan_records.h"

#include <charconv>
#include <cstddef>

namespace kav::aphelp {

// The build stops here if any of the three records changes size or moves a listed field.
static_assert(offsetof(AP_VLAN_ENTRY, vid) == 4);
static_assert(offsetof(AP_VLAN_ENTRY, name) == 8);
static_assert(offsetof(AP_VLAN_ENTRY, untagged) == 1032);
static_assert(offsetof(AP_VLAN_ENTRY, tagged) == 2056);
static_assert(sizeof(AP_VLAN_ENTRY) == 3084);
static_assert(offsetof(AP_VLAN_RELATION, apMode2) == 1024);
static_assert(offsetof(AP_VLAN_RELATION, limitAdmin) == 2048);
static_assert(sizeof(AP_VLAN_RELATION) == 3076);
static_assert(offsetof(AP_VLAN_PORT, name) == 4);
static_assert(offsetof(AP_VLAN_PORT, tagged) == 1028);
static_assert(offsetof(AP_VLAN_PORT, untagged) == 2052);
static_assert(offsetof(AP_VLAN_PORT, pvid) == 3076);
static_assert(sizeof(AP_VLAN_PORT) == 4104);

namespace {

using enum FieldKind;

#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

const Binding kEntry[] = {
    {"vlanId", 0, FIELD(AP_VLAN_ENTRY, vid), Int32, true},
    {"vlanName", 0, FIELD(AP_VLAN_ENTRY, name), Text, true},
    {"vlanUntagged", 0, FIELD(AP_VLAN_ENTRY, untagged), Text, true},
    {"vlanTagged", 0, FIELD(AP_VLAN_ENTRY, tagged), Text, true},
};
const Binding kPort[] = {
    {nullptr, 0, FIELD(AP_VLAN_PORT, index), RowIndex},
    {"vlanPortName", 0, FIELD(AP_VLAN_PORT, name), Text},
    {"vlanPortTagged", 0, FIELD(AP_VLAN_PORT, tagged), Text},
    {"vlanPortUntagged", 0, FIELD(AP_VLAN_PORT, untagged), Text},
    {"vlanPortPvid", 0, FIELD(AP_VLAN_PORT, pvid), Text},
};

#undef FIELD

}  // namespace

// Rows whose vlanId is 0 or negative are left out: ids 10, 0 and 20 give two rows.
std::vector<uint32_t> vlanRows(const LocalCopy& v) {
  std::vector<uint32_t> rows;
  for (uint32_t row : v.rows("vlanId"))
    if (v.number("vlanId", row) > 0) rows.push_back(row);
  return rows;
}

std::vector<AP_VLAN_ENTRY> vlanEntries(const LocalCopy& v) {
  std::vector<AP_VLAN_ENTRY> out;
  for (uint32_t row : vlanRows(v)) {
    AP_VLAN_ENTRY e{};
    fill(kEntry, v, &e, sizeof e, row);
    // row is the position in the output and not the table row: table rows 3 and 7 become 0 and 1.
    e.row = static_cast<int32_t>(out.size());
    out.push_back(e);
  }
  return out;
}

// Writes the entry's bound fields into row as changes of the local copy.
void takeVlanEntry(LocalCopy& v, const AP_VLAN_ENTRY& entry, uint32_t row) {
  take(kEntry, v, &entry, sizeof entry, row);
}

std::vector<int32_t> pvidList(std::string_view text, size_t count) {
  // Every slot starts at 1, and at most count items are read: "5,x,7" with count 4 gives 5, 1, 7,
  // 1.
  std::vector<int32_t> out(count, 1);
  for (size_t i = 0; i < count && !text.empty(); ++i) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    int32_t n = 0;
    auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), n);
    // An item is kept only if all of it parses, so "12a" or " 7" leaves the 1 in place.
    if (ec == std::errc() && p == item.data() + item.size()) out[i] = n;
    // With no comma left, the text becomes empty and the loop stops.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return out;
}

std::string pvidText(const int32_t* values, size_t count) {
  std::string s;
  // Null values give count ones, so count 3 gives "1,1,1"; the values 5 and 7 give "5,7".
  for (size_t i = 0; i < count; ++i) s += (i ? "," : "") + std::to_string(values ? values[i] : 1);
  return s;
}

std::vector<AP_VLAN_PORT> vlanPorts(const LocalCopy& v) {
  std::vector<AP_VLAN_PORT> out;
  // Ports are taken from every row of vlanPortName, with no filter.
  for (uint32_t row : v.rows("vlanPortName")) {
    AP_VLAN_PORT p{};
    fill(kPort, v, &p, sizeof p, row);
    out.push_back(p);
  }
  return out;
}

namespace {

const BindingTable kTables[] = {
    {"AP_VLAN_ENTRY", kEntry, sizeof(AP_VLAN_ENTRY)},
    {"AP_VLAN_PORT", kPort, sizeof(AP_VLAN_PORT)},
};

}  // namespace

extern const std::span<const BindingTable> kVlanBindings = kTables;

}  // namespace kav::aphelp
