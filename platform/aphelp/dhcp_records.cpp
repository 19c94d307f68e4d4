/*
 * Maps the DHCP server family's records onto a handle's local copy through four binding tables:
 * the dynamic pool as one writable record, the static pool as writable entries one per table row,
 * and the two lease tables as read-only lists. Static entries are numbered by list position rather
 * than table row, so a caller maps an entry back to its row through dhcpStaticRows.
 */
#include "platform/aphelp/dhcp_records.h"

#include <cstddef>

namespace kav::aphelp {

static_assert(offsetof(AP_DHCP_DYNAMIC, range) == 20);
static_assert(offsetof(AP_DHCP_DYNAMIC, mask) == 44);
static_assert(offsetof(AP_DHCP_DYNAMIC, gateway) == 64);
static_assert(offsetof(AP_DHCP_DYNAMIC, wins) == 84);
static_assert(offsetof(AP_DHCP_DYNAMIC, dns) == 104);
static_assert(offsetof(AP_DHCP_DYNAMIC, domain) == 144);
static_assert(offsetof(AP_DHCP_DYNAMIC, leaseTime) == 1168);
static_assert(sizeof(AP_DHCP_DYNAMIC) == 1176);
static_assert(offsetof(AP_DHCP_STATIC, host) == 4);
static_assert(offsetof(AP_DHCP_STATIC, mac) == 1028);
static_assert(offsetof(AP_DHCP_STATIC, ip) == 1048);
static_assert(offsetof(AP_DHCP_STATIC, mask) == 1068);
static_assert(offsetof(AP_DHCP_STATIC, gateway) == 1088);
static_assert(offsetof(AP_DHCP_STATIC, wins) == 1108);
static_assert(offsetof(AP_DHCP_STATIC, dns) == 1128);
static_assert(offsetof(AP_DHCP_STATIC, domain) == 1168);
static_assert(sizeof(AP_DHCP_STATIC) == 2196);
static_assert(offsetof(AP_DHCP_LEASE, mac) == 1028);
static_assert(offsetof(AP_DHCP_LEASE, ip) == 1048);
static_assert(offsetof(AP_DHCP_LEASE, leaseTime) == 1068);
static_assert(sizeof(AP_DHCP_LEASE) == 2092);
static_assert(offsetof(AP_DHCP_STATIC_LEASE, ip) == 1048);
static_assert(sizeof(AP_DHCP_STATIC_LEASE) == 1068);

namespace {

using enum FieldKind;

#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

const Binding kDynamic[] = {
    {"dhcpPoolStart", 0, FIELD(AP_DHCP_DYNAMIC, start), Text, true},
    {"dhcpPoolRange", 0, FIELD(AP_DHCP_DYNAMIC, range), Int32, true},
    {"dhcpPoolMask", 0, FIELD(AP_DHCP_DYNAMIC, mask), Text, true},
    {"dhcpPoolGateway", 0, FIELD(AP_DHCP_DYNAMIC, gateway), Text, true},
    {"dhcpPoolWins", 0, FIELD(AP_DHCP_DYNAMIC, wins), Text, true},
    {"dhcpPoolDns", 0, FIELD(AP_DHCP_DYNAMIC, dns), Text, true},
    {"dhcpPoolDomain", 0, FIELD(AP_DHCP_DYNAMIC, domain), Text, true},
    {"dhcpPoolLease", 0, FIELD(AP_DHCP_DYNAMIC, leaseTime), Int32, true},
};
const Binding kStatic[] = {
    {"dhcpStaticHost", 0, FIELD(AP_DHCP_STATIC, host), Text, true},
    {"dhcpStaticMac", 0, FIELD(AP_DHCP_STATIC, mac), Text, true},
    {"dhcpStaticIp", 0, FIELD(AP_DHCP_STATIC, ip), Text, true},
    {"dhcpStaticMask", 0, FIELD(AP_DHCP_STATIC, mask), Text, true},
    {"dhcpStaticGateway", 0, FIELD(AP_DHCP_STATIC, gateway), Text, true},
    {"dhcpStaticWins", 0, FIELD(AP_DHCP_STATIC, wins), Text, true},
    {"dhcpStaticDns", 0, FIELD(AP_DHCP_STATIC, dns), Text, true},
    {"dhcpStaticDomain", 0, FIELD(AP_DHCP_STATIC, domain), Text, true},
};
// Lease records take index from the RowIndex binding, so unlike static entries it is the table row
// itself.
const Binding kLease[] = {
    {nullptr, 0, FIELD(AP_DHCP_LEASE, index), RowIndex},
    {"dhcpLeaseHost", 0, FIELD(AP_DHCP_LEASE, host), Text},
    {"dhcpLeaseMac", 0, FIELD(AP_DHCP_LEASE, mac), Text},
    {"dhcpLeaseIp", 0, FIELD(AP_DHCP_LEASE, ip), Text},
    {"dhcpLeaseTime", 0, FIELD(AP_DHCP_LEASE, leaseTime), Text},
};
const Binding kStaticLease[] = {
    {nullptr, 0, FIELD(AP_DHCP_STATIC_LEASE, index), RowIndex},
    {"dhcpStaticLeaseHost", 0, FIELD(AP_DHCP_STATIC_LEASE, host), Text},
    {"dhcpStaticLeaseMac", 0, FIELD(AP_DHCP_STATIC_LEASE, mac), Text},
    {"dhcpStaticLeaseIp", 0, FIELD(AP_DHCP_STATIC_LEASE, ip), Text},
};

#undef FIELD

}  // namespace

void fillDhcpDynamic(const LocalCopy& v, AP_DHCP_DYNAMIC* r) { fill(kDynamic, v, r, sizeof *r); }
// onlyChanges is set, so a field equal to the value last read is not marked, and a set carries
// only what the caller altered in the pool.
void takeDhcpDynamic(LocalCopy& v, const AP_DHCP_DYNAMIC* r) { take(kDynamic, v, r, sizeof *r, 0, true); }

// Rows with an empty MAC are skipped: with rows 1, 2 and 3 where row 3's MAC is empty, the result
// is 1 and 2.
std::vector<uint32_t> dhcpStaticRows(const LocalCopy& v) {
  std::vector<uint32_t> rows;
  for (uint32_t row : v.rows("dhcpStaticMac"))
    if (!v.text("dhcpStaticMac", row).empty()) rows.push_back(row);
  return rows;
}

std::vector<AP_DHCP_STATIC> dhcpStatics(const LocalCopy& v) {
  std::vector<AP_DHCP_STATIC> out;
  for (uint32_t row : dhcpStaticRows(v)) {
    AP_DHCP_STATIC r{};
    fill(kStatic, v, &r, sizeof r, row);
    // kStatic binds no index, so it is set here to the list position. With rows 1 and 2 listed,
    // entry 0 is row 1 and entry 1 is row 2, and dhcpStaticRows(v)[index] gives the row back.
    r.index = static_cast<int32_t>(out.size());
    out.push_back(r);
  }
  return out;
}

// Without onlyChanges every field of the entry is marked for writing to row. index is not bound,
// so its value plays no part.
void takeDhcpStatic(LocalCopy& v, const AP_DHCP_STATIC* entry, uint32_t row) {
  take(kStatic, v, entry, sizeof *entry, row);
}

std::vector<AP_DHCP_LEASE> dhcpLeases(const LocalCopy& v) { return tableRecords<AP_DHCP_LEASE>(kLease, v, "dhcpLeaseMac"); }
std::vector<AP_DHCP_STATIC_LEASE> dhcpStaticLeases(const LocalCopy& v) {
  return tableRecords<AP_DHCP_STATIC_LEASE>(kStaticLease, v, "dhcpStaticLeaseMac");
}

namespace {

const BindingTable kTables[] = {
    {"AP_DHCP_DYNAMIC", kDynamic, sizeof(AP_DHCP_DYNAMIC)},
    {"AP_DHCP_STATIC", kStatic, sizeof(AP_DHCP_STATIC)},
    {"AP_DHCP_LEASE", kLease, sizeof(AP_DHCP_LEASE)},
    {"AP_DHCP_STATIC_LEASE", kStaticLease, sizeof(AP_DHCP_STATIC_LEASE)},
};

}  // namespace

extern const std::span<const BindingTable> kDhcpBindings = kTables;

}  // namespace kav::aphelp
