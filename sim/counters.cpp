/*
 * Computes the simulated traffic counters from a formula rather than stored values. A `where` is
 * split into its group prefix and counter name, and the name's position in the group's list and
 * its step feed one formula of the seed. One flag per group makes all of that group's counters
 * read a single step once it is cleared. Reads are therefore repeatable.
 */
#include "sim/counters.h"

#include <array>

namespace kav::sim {
namespace {

constexpr std::string_view kEth = "stats.eth.";
constexpr std::string_view kWlan = "stats.wlan.";

constexpr std::array<std::string_view, 15> kEthNames = {
    "tx_packets", "tx_bytes", "tx_dropped", "rx_packets", "rx_bytes", "rx_dropped", "rx_multicast", "rx_broadcast",
    "len64", "len127", "len255", "len511", "len1023", "len1518", "len_max"};
constexpr std::array<std::string_view, 11> kWlanNames = {
    "tx_packets", "tx_bytes", "tx_dropped", "tx_retries", "rx_packets", "rx_bytes", "rx_dropped",
    "rx_phy_errors", "rx_mic_errors", "rx_decrypt_errors", "rx_crc_errors"};

// Linear search that returns -1 for a name not in the list; for example "len64" is not in the
// radio list.
template <size_t N>
int indexOf(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

// Bytes counters grow about 600 times as fast as packet counters, errors
// slowly.
uint32_t stepOf(std::string_view name) {
  if (name.ends_with("bytes")) return 61000;
  if (name.ends_with("packets")) return 100;
  return 3;
}

}  // namespace

bool TrafficCounters::serves(std::string_view where) {
  if (where.starts_with(kEth)) return indexOf(kEthNames, where.substr(kEth.size())) >= 0;
  if (where.starts_with(kWlan)) return indexOf(kWlanNames, where.substr(kWlan.size())) >= 0;
  return false;
}

uint32_t TrafficCounters::read(std::string_view where, uint32_t row) const {
  const bool eth = where.starts_with(kEth);
  const std::string_view name = where.substr(eth ? kEth.size() : kWlan.size());
  const int index = eth ? indexOf(kEthNames, name) : indexOf(kWlanNames, name);
  if (index < 0) return 0;
  const uint32_t step = stepOf(name);
  // A cleared group reads exactly one step: 100 for packets, 61000 for bytes and 3 for anything
  // else.
  if (eth ? ethCleared_ : wlanCleared_) return step;
  // Example with seed 0 and stats.eth.tx_bytes (index 1, step 61000): 1 × 61000 × 37 + 1 × 1009 +
  // 61000 = 2319009. Radio rows above 1 add 50000, so rows 0 and 1 read alike.
  return (seed_ % 997 + 1) * step * 37u + static_cast<uint32_t>(index) * 1009u + (row > 1 ? 50000u : 0u) + step;
}

void TrafficCounters::clearEthernet() { ethCleared_ = true; }
void TrafficCounters::clearWlan() { wlanCleared_ = true; }

}  // namespace kav::sim
