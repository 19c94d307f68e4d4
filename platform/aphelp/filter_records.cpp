#include "platform/aphelp/filter_records.h"

#include <charconv>

namespace kav::aphelp {

std::array<int32_t, kPartitionSsids> partitionCodes(std::string_view text) {
  std::array<int32_t, kPartitionSsids> codes{};
  for (size_t i = 0; i < kPartitionSsids && !text.empty(); ++i) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    int32_t v = 0;
    auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    codes[i] = ec == std::errc() && p == item.data() + item.size() && v >= 0 && v <= 2 ? v : 0;
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return codes;
}

}  // namespace kav::aphelp
