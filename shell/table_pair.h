// Reading a table of the device access library through its {count, buffer}
// pair: a first call with a null buffer gives the count, a second call fills
// count records plus one zeroed byte.
//
//   std::vector<AP_NEIGHBOUR_AP> rows;
//   int rc = ReadTablePair(rows, [&](AP_TABLE_PAIR* pair) {
//     return apSysMonitorQueryInfor(monitor, pair);
//   });
//
// The records come back as the library wrote them; the buffer is zeroed
// first, so a record the library filled only in part has empty texts after
// what it wrote.  A count below 1 gives no rows; a count above kMaxTableRows
// is cut to that many (no device table is near it, and a wild count must not
// allocate without bound); a second call that reports more records than the
// first never makes the reader go past the buffer.
#pragma once

#include <cstring>
#include <type_traits>
#include <vector>

#include "KAV7420apHelp.h"

inline constexpr int kMaxTableRows = 4096;

template <typename Record, typename Call>
int ReadTablePair(std::vector<Record>& rows, Call&& call) {
  static_assert(std::is_trivially_copyable_v<Record>, "library records are plain bytes");
  rows.clear();
  AP_TABLE_PAIR pair{0, nullptr};
  int rc = call(&pair);
  if (rc != AP_OK || pair.count <= 0) return rc;
  const int count = pair.count < kMaxTableRows ? pair.count : kMaxTableRows;
  std::vector<char> buffer(static_cast<size_t>(count) * sizeof(Record) + 1, 0);
  pair.count = count;
  pair.buffer = buffer.data();
  rc = call(&pair);
  if (rc != AP_OK) return rc;
  const int filled = pair.count < 0 ? 0 : (pair.count < count ? pair.count : count);
  rows.resize(static_cast<size_t>(filled));
  if (filled > 0) std::memcpy(static_cast<void*>(rows.data()), buffer.data(), sizeof(Record) * filled);
  return AP_OK;
}
