// Intrusion family: the detected access points (the rows of the last scan,
// the same the neighbour monitor shows) with their class, and the writes
// that classify them: a list of rows into one class, or every New access
// point of a band at once.
#include "device/families/intrusion.h"

#include <algorithm>
#include <charconv>

#include "device/families/families.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;
using namespace intrusion;

// Most columns read neighbours fields, the same rows the neighbour monitor shows. The class
// instead comes from intrusion.class, kept per BSSID. dot11IntrusionMarkAll packs two values into
// one number as 10 × band + class code. Example: band 2 with Rogue (4) gives 24, and band 1 with
// New (1) gives 11. The four set rows each answer two groups, their kSet and kLong bits. Each is
// an OctetString bounded by kMaxRowList that takes a row list in the form parseRowList reads.
const ObjectDef kRows[] = {
    {.name = "dot11IntrusionBand", .uses = {{IN, kTable}}, .oid = "2.1.3.3.17.1.1.2", .table = "dot11IntrusionTable",
     .where = "neighbours.band", .description = "Band: 1 2.4GHz, 2 5GHz."},
    {.name = "dot11IntrusionChannel", .uses = {{IN, kTable}}, .oid = "2.1.3.3.17.1.1.3",
     .table = "dot11IntrusionTable", .syntax = DisplayString, .where = "neighbours.channel",
     .description = "Channel, as text."},
    {.name = "dot11IntrusionBssid", .uses = {{IN, kTable}}, .oid = "2.1.3.3.17.1.1.4", .table = "dot11IntrusionTable",
     .syntax = DisplayString, .where = "neighbours.bssid", .description = "BSSID, as text."},
    {.name = "dot11IntrusionBandText", .uses = {{IN, kTable}}, .oid = "2.1.3.3.17.1.1.5",
     .table = "dot11IntrusionTable", .syntax = DisplayString, .where = "neighbours.band_text",
     .description = "Band, as text."},
    {.name = "dot11IntrusionSsid", .uses = {{IN, kTable}}, .oid = "2.1.3.3.17.1.1.6", .table = "dot11IntrusionTable",
     .syntax = DisplayString, .where = "neighbours.ssid", .description = "Network name."},
    {.name = "dot11IntrusionLastSeen", .uses = {{IN, kTable}}, .oid = "2.1.3.3.17.1.1.7",
     .table = "dot11IntrusionTable", .syntax = DisplayString, .where = "neighbours.last_seen",
     .description = "When the access point was last seen."},
    {.name = "dot11IntrusionClass", .uses = {{IN, kTable}}, .oid = "2.1.3.3.17.1.1.8", .table = "dot11IntrusionTable",
     .syntax = DisplayString, .where = "intrusion.class",
     .description = "Valid, Neighborhood, Rogue or New: the class last given to the access point's BSSID."},
    {.name = "dot11IntrusionStatus", .uses = {{IN, kTable}}, .oid = "2.1.3.3.17.1.1.9",
     .table = "dot11IntrusionTable", .syntax = DisplayString, .where = "neighbours.status",
     .description = "Status text."},
    {.name = "dot11IntrusionScanBand", .uses = {{IN, kTable}}, .oid = "2.1.3.3.17.2", .where = "scan",
     .description = "Band of the last scan (1 or 2; 0 before the first)."},
    {.name = "dot11IntrusionMarkAll", .uses = {{IN, kMarkAll}}, .oid = "2.1.3.3.17.3", .access = ReadWrite,
     .where = "intrusion.mark_all", .minValue = 0, .maxValue = 24,
     .description = "Writing 10 * band + class code (11 to 24; class 1 New, 2 Valid, 3 Neighborhood, 4 Rogue) "
                    "gives every New access point of that band the class. Reads 0."},
    {.name = "dot11IntrusionSetValid", .uses = {{IN, kSetValid}, {IN, kLongValid}}, .oid = "2.1.3.3.17.4",
     .syntax = OctetString, .access = ReadWrite, .where = "intrusion.set_valid", .maxLength = kMaxRowList,
     .description = "Writing rows of dot11IntrusionTable (\"1-3,7\") makes those access points Valid. Reads empty."},
    {.name = "dot11IntrusionSetNeighborhood", .uses = {{IN, kSetNeighborhood}, {IN, kLongNeighborhood}},
     .oid = "2.1.3.3.17.5", .syntax = OctetString, .access = ReadWrite, .where = "intrusion.set_neighborhood",
     .maxLength = kMaxRowList,
     .description = "Writing rows of dot11IntrusionTable makes those access points Neighborhood. Reads empty."},
    {.name = "dot11IntrusionSetRogue", .uses = {{IN, kSetRogue}, {IN, kLongRogue}}, .oid = "2.1.3.3.17.6",
     .syntax = OctetString, .access = ReadWrite, .where = "intrusion.set_rogue", .maxLength = kMaxRowList,
     .description = "Writing rows of dot11IntrusionTable makes those access points Rogue. Reads empty."},
    {.name = "dot11IntrusionSetNew", .uses = {{IN, kSetNew}, {IN, kLongNew}}, .oid = "2.1.3.3.17.7",
     .syntax = OctetString, .access = ReadWrite, .where = "intrusion.set_new", .maxLength = kMaxRowList,
     .description = "Writing rows of dot11IntrusionTable makes those access points New again. Reads empty."},
};

// The single table's rows number the access points of the last scan, the rows that the set writes
// refer to.
const TableDef kTables[] = {
    {"dot11IntrusionTable", "dot11IntrusionEntry", "dot11IntrusionIndex", "2.1.3.3.17.1", 0,
     "Access points the device detected, with the class the administrator gave each."},
};

// The dot11Intrusion node at 2.1.3.3.17 holds the table (.1), the scan band (.2) and the mark and
// set triggers (.3 to .7).
const NodeDef kNodes[] = {
    {"dot11Intrusion", "2.1.3.3.17"},
};

}  // namespace

// Registers the rows, the one table and the one node. The row-list helpers below are shared by the
// intrusion namespace.
extern const Family kIntrusionFamily = {.name = "intrusion", .objects = kRows, .tables = kTables, .nodes = kNodes};

// Builds the shortest list text. Rows below 1 are dropped, the rest sorted and de-duplicated, and
// each run of consecutive rows is joined by a dash. Example: {7, 3, 1, 2, 2, 0} gives "1-3,7".
// Empty or all-invalid input gives "".
std::string intrusion::rowListText(std::span<const int32_t> rows) {
  std::vector<int32_t> sorted;
  for (int32_t r : rows)
    if (r >= 1) sorted.push_back(r);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::string out;
  // i marks the start of a run, and the inner loop moves j to its last consecutive row. A lone row
  // prints only its number, and the next run starts at j + 1.
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i;
    while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
    if (!out.empty()) out += ',';
    out += std::to_string(sorted[i]);
    if (j > i) out += '-' + std::to_string(sorted[j]);
    i = j + 1;
  }
  return out;
}

// Parses comma-separated items, each "n" or "n-m" with 1 ≤ n ≤ m ≤ maxRow, and expands them in the
// given order. Duplicates are kept. Empty text returns an empty vector, not nullopt. Example with
// maxRow 10: "1-3,7" gives {1, 2, 3, 7}, while "3-1", "0", "1,,2" and "11" return nullopt.
std::optional<std::vector<uint32_t>> intrusion::parseRowList(std::string_view text, uint32_t maxRow) {
  std::vector<uint32_t> rows;
  auto number = [&](std::string_view s, uint32_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 1 && out <= maxRow;
  };
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    // The loop stops once the text is empty, so without this check "1," would parse as row 1
    // alone.
    if (comma != std::string_view::npos && text.empty()) return std::nullopt;  // a trailing ","
    const size_t dash = item.find('-');
    uint32_t first = 0, last = 0;
    // from_chars fails on an empty piece and needs the whole piece consumed. So ",3", "-3", "3-",
    // " 3" and "1-2-3" all fail here or in the next check.
    if (!number(item.substr(0, dash), first)) return std::nullopt;
    last = first;
    if (dash != std::string_view::npos && (!number(item.substr(dash + 1), last) || last < first))
      return std::nullopt;
    // Rows are at most maxRow, so a run never adds more than the table has.
    for (uint32_t r = first; r <= last; ++r) rows.push_back(r);
    // This caps the total across items, not just per run. With maxRow 10, "1-10,1-10" reaches 20
    // rows and returns nullopt, so repeated items cannot grow the vector past maxRow.
    if (rows.size() > maxRow) return std::nullopt;
  }
  return rows;
}

}  // namespace kav::device
