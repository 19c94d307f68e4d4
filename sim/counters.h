// The traffic counters of a simulated device (the statistics page): the
// Ethernet port's and each radio's, named by the device model's `where`
// ("stats.eth.tx_packets", "stats.wlan.rx_crc_errors").
//
// A counter holds a value of its own derived from the device's address, the
// same on every read (so that walks by different tools agree).  Clearing a
// group sets its counters to zero, and the traffic since then (one step of
// each counter) shows on the next read: a cleared counter reads small but
// not zero, as on a device that carries traffic.
#pragma once

#include <cstdint>
#include <string_view>

namespace kav::sim {

class TrafficCounters {
 public:
  explicit TrafficCounters(uint32_t seed = 0) : seed_(seed) {}

  // Whether `where` names a counter.
  static bool serves(std::string_view where);
  // The counter's value for a radio row (ignored for Ethernet counters).
  uint32_t read(std::string_view where, uint32_t row) const;
  void clearEthernet();
  void clearWlan();

 private:
  uint32_t seed_;
  bool ethCleared_ = false, wlanCleared_ = false;
};

}  // namespace kav::sim
