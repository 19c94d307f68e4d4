/*
 * Implements the out-of-line members of DeviceState: reading configuration elements, deriving
 * per-radio facts, returning kept runtime writes and making renewal keys. text() reads config_;
 * number() builds on text(); radioBand(), apMode() and autoChannel() build on number().
 * pickedChannel() uses radioBand() and the device address, so one device always picks the same
 * channel per band. newRenewalKey() is the only member here that changes state: it advances
 * renewalKeys_ on each call.
 */
#include "sim/families/state.h"

#include <cstdio>

#include "sim/families/family.h"

namespace kav::sim {

DeviceState::DeviceState(uint32_t address, std::function<std::optional<DeviceSettings>()> rereadScenario)
    : counters(address), address_(address), rereadScenario_(std::move(rereadScenario)) {}

std::optional<DeviceSettings> DeviceState::rereadScenario() const {
  // With no function given, a reread answers as if the scenario file could not be read.
  if (!rereadScenario_) return std::nullopt;
  return rereadScenario_();
}

std::optional<std::string> DeviceState::text(std::string_view path, uint32_t row) const {
  return config_.get(path, row);
}

long DeviceState::number(std::string_view path, uint32_t row, long fallback) const {
  auto t = text(path, row);
  // An absent element and a non-numeric one both give fallback.
  return t ? toLong(*t, fallback) : fallback;
}

int DeviceState::radioBand(uint32_t row) const {
  // Without a wlmode element, radio 2 defaults to 9 (5 GHz) and every other row to 6 (2.4 GHz).
  long mode = number("wlan/inf[id=$]/wlmode", row, row == 2 ? 9 : 6);
  return is5GHzMode(mode) ? 1 : 0;
}

long DeviceState::apMode(uint32_t row) const {
  long mode = number("wlan/inf[id=$]/ap_mode", row, 0);
  // Any value outside 0..4, for example 7 or -1, reads as 0, so apMode() is usable as a 0..4 array
  // index.
  return mode < 0 || mode > 4 ? 0 : mode;
}

uint64_t DeviceState::radioMac(uint32_t row) const {
  // Radios sit 0x10 apart: row 1 gives wlanMac and row 2 gives wlanMac + 0x10, while row 0 reads
  // as row 1. The mask keeps the sum to 48 bits.
  return (settings_.wlanMac + 0x10ull * (row > 0 ? row - 1 : 0)) & 0xFFFFFFFFFFFFull;
}

bool DeviceState::autoChannel(uint32_t row) const { return number("wlan/inf[id=$]/autochannel", row, 0) != 0; }

int DeviceState::pickedChannel(uint32_t row) const {
  static const int k24[] = {1, 6, 11};
  static const int k5[] = {36, 40, 44, 48, 149, 153, 157, 161};
  // Example: address 10 picks k24[10 % 3] = 6 on 2.4 GHz, and k5[10 % 8] = 44 on 5 GHz.
  return radioBand(row) ? k5[address_ % 8] : k24[address_ % 3];
}

Value DeviceState::written(const device::ObjectDef& def, uint32_t row) const {
  if (auto it = written_.find({def.where, row}); it != written_.end()) return it->second;
  // Before any write, the object reads as an empty value of its syntax.
  return textValue(def.syntax, "");
}

// The seed mixes the Ethernet MAC, the SSID shifted into the top 16 bits, the scaled call count
// and the clock. Two scrambling rounds then give 32 hexadecimal digits, which are cut to 20.
std::string DeviceState::newRenewalKey(uint32_t ssid) {
  // 20 hexadecimal digits, different for every SSID and every change.
  uint64_t x = settings_.ethMac ^ (uint64_t{ssid} << 48) ^ (++renewalKeys_ * 0x9E3779B97F4A7C15ull) ^
               static_cast<uint64_t>(Clock::now().time_since_epoch().count());
  std::string key;
  for (int part = 0; part < 2; ++part) {
    // Advancing x before each round makes the two 16-digit halves differ.
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    char buf[17];
    // Upper-case, zero-padded, 16 digits; the 17th byte holds the terminator.
    std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(z));
    key += buf;
  }
  return key.substr(0, 20);
}

}  // namespace kav::sim
