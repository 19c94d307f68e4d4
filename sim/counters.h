// The traffic counters of a simulated device (the statistics page): the
// Ethernet port's and each radio's, named by the device model's `where`
// ("stats.eth.tx_packets", "stats.wlan.rx_crc_errors").
//
// A counter starts at a value of its own derived from the device's address
// and grows by a fixed step each time its group is read (the group's
// "tx_packets" counter marks a read), so two reads differ as on a device
// that carries traffic.  Clearing a group sets its counters to zero; they
// then grow from zero.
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
  uint32_t read(std::string_view where, uint32_t row);
  void clearEthernet();
  void clearWlan();

 private:
  struct Group {
    uint32_t reads = 0;
    bool cleared = false;
  };
  uint32_t seed_;
  Group eth_, wlan_;
};

}  // namespace kav::sim
