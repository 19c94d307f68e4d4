/*
 * Converts the device's texts for the filter records: comma-separated partition codes and SSID
 * states into fixed arrays of eight and back, MAC address texts into twelve bare upper-case
 * digits, and the access control list rows of a LocalCopy into AP_ACL_ENTRY records. The records
 * are filled through the kAclEntry binding, which kTables also publishes as kFilterBindings.
 */
#include "platform/aphelp/filter_records.h"

#include <cctype>
#include <charconv>
#include <cstddef>

namespace kav::aphelp {

// The binding offsets below and callers of the public header both rely on this exact layout.
static_assert(sizeof(AP_ACL_ENTRY) == 1032);
static_assert(offsetof(AP_ACL_ENTRY, band) == 0);
static_assert(offsetof(AP_ACL_ENTRY, entry) == 4);
static_assert(offsetof(AP_ACL_ENTRY, mac) == 8);

namespace {

using enum FieldKind;
#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

const Binding kAclEntry[] = {
    {nullptr, 0, FIELD(AP_ACL_ENTRY, entry), RowIndex},
    {"dot11AclMac", 0, FIELD(AP_ACL_ENTRY, mac), Text},
};

#undef FIELD

// Items left missing stay 0 because the array starts zeroed. Each item must parse whole and lie
// within 0 to highest, so "1,x,-1,3" with highest 2 gives 1,0,0,3. A trailing comma simply ends
// the loop.
std::array<int32_t, kPartitionSsids> codesOf(std::string_view text, int32_t highest) {
  std::array<int32_t, kPartitionSsids> codes{};
  for (size_t i = 0; i < kPartitionSsids && !text.empty(); ++i) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    int32_t v = 0;
    auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    codes[i] = ec == std::errc() && p == item.data() + item.size() && v >= 0 && v <= highest ? v : 0;
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return codes;
}

}  // namespace

std::array<int32_t, kPartitionSsids> partitionCodes(std::string_view text) { return codesOf(text, 2); }

std::string partitionText(const std::array<int32_t, kPartitionSsids>& codes) {
  std::string out;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(codes[i]);
  }
  return out;
}

std::array<int32_t, kPartitionSsids> ssidStates(std::string_view text) { return codesOf(text, 1); }

std::string compactMac(std::string_view text) {
  std::string out;
  char separator = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (std::isxdigit(static_cast<unsigned char>(c))) {
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      continue;
    }
    // A separator only between pairs, the same one each time.
    if ((c != ':' && c != '-') || out.size() % 2 || out.empty() || out.size() >= 12) return {};
    if (separator && c != separator) return {};
    separator = c;
    // Rejects a separator at the end of the text or one followed by another, as in "AA::BB".
    if (i + 1 >= text.size() || text[i + 1] == ':' || text[i + 1] == '-') return {};
  }
  if (out.size() != 12) return {};
  // Twelve digits and five separators make 17 characters, so a separated address needs one between
  // every pair, not just some.
  if (separator && text.size() != 17) return {};
  return out;
}

std::vector<uint32_t> aclRows(const LocalCopy& v) {
  std::vector<uint32_t> rows;
  for (uint32_t row : v.rows("dot11AclMac"))
    if (!v.text("dot11AclMac", row).empty()) rows.push_back(row);
  return rows;
}

std::vector<AP_ACL_ENTRY> aclEntries(const LocalCopy& v) {
  std::vector<AP_ACL_ENTRY> out;
  for (uint32_t row : aclRows(v)) {
    AP_ACL_ENTRY e{};
    fill(kAclEntry, v, &e, sizeof e, row);
    // Set after fill, since kAclEntry binds only entry and mac.
    e.band = 1;
    out.push_back(e);
  }
  return out;
}

namespace {

const BindingTable kTables[] = {
    {"AP_ACL_ENTRY", kAclEntry, sizeof(AP_ACL_ENTRY)},
};

}  // namespace

extern const std::span<const BindingTable> kFilterBindings = kTables;

}  // namespace kav::aphelp
