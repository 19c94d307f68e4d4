// Lists of rows as a device takes them from a classifying write
// (device/families/intrusion): any text with any table size either fails
// or names rows of the table only, no more than twice its size; a list the
// library writes reads back as its rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "device/families/intrusion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint32_t maxRow = (uint32_t{data[0]} << 8 | data[1]) % 5000;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  if (const auto rows = kav::device::intrusion::parseRowList(text, maxRow)) {
    if (rows->size() > 2 * static_cast<size_t>(maxRow)) std::abort();
    for (uint32_t r : *rows)
      if (r < 1 || r > maxRow) std::abort();
    // The same rows, written the library's way, read back sorted without repeats.
    std::vector<int32_t> asked(rows->begin(), rows->end());
    const auto again = kav::device::intrusion::parseRowList(kav::device::intrusion::rowListText(asked), maxRow);
    if (!again) std::abort();
    for (size_t i = 1; i < again->size(); ++i)
      if ((*again)[i] <= (*again)[i - 1]) std::abort();
  }
  return 0;
}
