// The state of one simulated device as the families of the simulator reach
// it (family.h): what the device is, its configuration document, its runtime
// tables, and the facts of its radios that several families read.
//
// Contract:
//   - Value sources see the state through a const reference; write effects
//     and follow-ups change it while the device applies one SET request.
//   - The device saves the configuration once, after every value of the
//     request is stored, and puts the old document back when the save fails;
//     a family never saves.
//   - A change that may add or remove rows of a table calls rowsChanged(), so
//     that the served tree is rebuilt before the next request.
//   - What has to wait until the request is saved (a refresh, a scan, a file
//     transfer, a command) is asked through Requests (family.h).
#pragma once

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/model.h"
#include "sim/counters.h"
#include "sim/log_sender.h"
#include "sim/scenario.h"
#include "sim/transfer.h"
#include "sim/xmlconfig.h"

namespace kav::sim {

using Clock = std::chrono::steady_clock;

// A value as it travels: integers and counters in `integer`, strings and IP
// addresses in `bytes`.
struct Value {
  u_char type = ASN_INTEGER;
  long integer = 0;
  std::string bytes;
};

// The device's LAN address and gateway in its configuration.
inline constexpr const char* kLanAddressPath = "wan/rg/inf[id=1]/static/ipaddr";
inline constexpr const char* kLanGatewayPath = "wan/rg/inf[id=1]/static/gateway";

// Wireless mode codes of the 5 GHz radio: 9 (mixed n/a), 7 (a only), 8 (n
// only).  The 2.4 GHz radio uses 6, 3 and 2.
inline bool is5GHzMode(long wlmode) { return wlmode == 7 || wlmode == 8 || wlmode == 9; }

class DeviceState {
 public:
  uint32_t address() const { return address_; }
  const DeviceSettings& settings() const { return settings_; }
  const std::string& firmware() const { return firmware_; }
  // When the device last started (after a restart: when it answers again).
  Clock::time_point bootTime() const { return bootTime_; }
  // The device's settings in the scenario file as it is now, std::nullopt
  // when the file cannot be read (a refresh reads its table again).
  std::optional<DeviceSettings> rereadScenario() const;

  const ConfigDoc& config() const { return config_; }
  ConfigDoc& config() { return config_; }
  // The text of an element of the configuration ("$" in path is row).
  std::optional<std::string> text(std::string_view path, uint32_t row = 0) const;
  // The element as a number; fallback when it is absent or not a number.
  long number(std::string_view path, uint32_t row, long fallback) const;
  // Rows of a table may have come or gone.
  void rowsChanged() { instancesDirty_ = true; }

  // Radio `row` (1 or 2): its band (0 2.4 GHz, 1 5 GHz), its operation mode
  // (0..4; any other value reads as 0), the MAC of its primary SSID, and
  // whether it picks its channel by itself and the one it picks then (the
  // same for a device every time).
  int radioBand(uint32_t row) const;
  long apMode(uint32_t row) const;
  uint64_t radioMac(uint32_t row) const;
  bool autoChannel(uint32_t row) const;
  int pickedChannel(uint32_t row) const;

  // What the last file transfer reported, and whether one is under way.
  long transferStatus() const { return transferStatus_; }
  const std::string& transferMessage() const { return transferMessage_; }
  virtual bool transferBusy() const = 0;

  // What was last written to a runtime value that keeps it (the transfer's
  // description), an empty value of the object's syntax before that.
  Value written(const device::ObjectDef& def, uint32_t row) const;
  // A new key for a periodical key change of SSID index ssid: 20
  // hexadecimal digits, different for every SSID and every call.
  std::string newRenewalKey(uint32_t ssid);

  // Runtime tables: as the scenario gave them, until a refresh or a scan
  // reads them again.
  std::vector<ClientEntry> clients;
  std::vector<NeighbourEntry> neighbours;
  std::vector<StationEntry> stations;
  // The class given to a detected access point, by BSSID: it stays when a
  // scan finds the access point again.
  std::map<std::string, std::string> intrusionClasses;
  long scanBand = 0;  // the band of the last scan
  std::vector<std::string> log;
  LogSender logSender;
  TrafficCounters counters;

 protected:
  DeviceState(uint32_t address, std::function<std::optional<DeviceSettings>()> rereadScenario);
  ~DeviceState() = default;

  uint32_t address_;
  std::function<std::optional<DeviceSettings>()> rereadScenario_;
  DeviceSettings settings_;
  ConfigDoc config_;
  std::string firmware_;
  Clock::time_point bootTime_ = Clock::now();
  long transferStatus_ = kTransferIdle;
  std::string transferMessage_;
  // Writable runtime values without an action of their own keep what was
  // last written (until the simulator stops), keyed by "where" and row.
  std::map<std::pair<std::string, uint32_t>, Value> written_;
  uint64_t renewalKeys_ = 0;  // keys made so far
  bool instancesDirty_ = true;
};

}  // namespace kav::sim
