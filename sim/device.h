// One simulated KAV-7420: its configuration document, its runtime values and
// tables, the values it derives, and what a SET does to it.  Knows nothing of
// sockets; the agent (agent.h) turns requests into calls of this class.
#pragma once

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "device/model.h"
#include "sim/families/state.h"
#include "sim/scenario.h"
#include "sim/transfer.h"
#include "sim/xmlconfig.h"

namespace kav::sim {

// Requests and answers of one device since the simulator started.
struct Stats {
  uint64_t received = 0;   // datagrams, malformed ones included
  uint64_t answered = 0;
  uint64_t malformed = 0;
  // The last requests answered (type g get, n get-next, b get-bulk, s set,
  // and the names asked), so that a benchmark can put a client's requests
  // beside plain ones of the same objects.
  struct Request {
    uint64_t seq = 0;
    char type = 'g';
    std::vector<std::string> names;
  };
  static constexpr size_t kRecentRequests = 64;
  std::deque<Request> recent;
  uint64_t requests = 0;  // numbers the entries of recent
};

class Device : private DeviceState {
 public:
  // An instance the device serves: object and row (0 for a scalar).
  struct Instance {
    std::vector<oid> name;
    const device::ObjectDef* def = nullptr;
    uint32_t row = 0;
  };
  // A checked assignment of a SET.
  struct Assignment {
    const Instance* instance;
    Value value;
  };

  // stateDir is the device's own folder (DIR/<address>); rereadScenario
  // gives the device's settings from the scenario file as it is now (for the
  // client refresh and the neighbour scan), std::nullopt if it cannot be read.
  Device(uint32_t address, std::string stateDir,
         std::function<std::optional<DeviceSettings>()> rereadScenario = {});

  // Loads DIR/<address>/config.xml, or creates it from the default document,
  // the device's own address (<wan><rg><inf id=1><static><ipaddr>) and the
  // scenario's initial values.  Fills the runtime tables.  A firmware image
  // written before the simulator stopped runs now (the device was off).
  bool open(const DeviceSettings& settings, std::string* error);
  // Takes new runtime values and knobs (the configuration stays as it is).
  void applySettings(const DeviceSettings& settings);

  uint32_t address() const { return address_; }
  const std::string& addressText() const { return addressText_; }
  const DeviceSettings& settings() const { return settings_; }
  const ConfigDoc& config() const { return config_; }
  std::string configPath() const { return stateDir_ + "/config.xml"; }

  std::string readCommunity() const;
  std::string writeCommunity() const;

  // True while the device does not answer: restarting or told to be silent.
  bool silent(Clock::time_point now) const;
  // Whether to ignore this request at random (drop_percent).
  bool dropThisOne();

  // The served instances in OID order.
  const std::vector<Instance>& instances();
  const Instance* find(const oid* name, size_t len);
  // The first instance after name, nullptr at the end of the tree.
  const Instance* next(const oid* name, size_t len);
  // An object of the model whose OID is a prefix of name.
  const device::ObjectDef* objectOf(const oid* name, size_t len) const;

  Value read(const Instance& in);
  // Checks one assignment; returns SNMP_ERR_NOERROR or the SNMPv2 error.
  int check(const Instance& in, const netsnmp_variable_list& vb, Value* out) const;
  // Applies checked assignments together, saves the configuration and runs
  // the commands among them.  SNMP_ERR_NOERROR, or SNMP_ERR_COMMITFAILED
  // when the configuration could not be saved (nothing is changed then).
  int apply(const std::vector<Assignment>& assignments, std::string* error = nullptr);

  // The running firmware; a firmware upgrade changes it for good.
  const std::string& firmwareVersion() const { return firmware_; }
  // When the device started, or will start again while it restarts.
  Clock::time_point bootTime() const { return bootTime_; }
  bool setFirmwareVersion(const std::string& version, std::string* error = nullptr);

  // Replaces the whole configuration (factory defaults, a restored backup)
  // and saves it.
  bool replaceConfig(ConfigDoc doc, std::string* error = nullptr);
  // Goes silent for restart_seconds; the up time starts again afterwards.
  // A firmware image written by a transfer runs from now on; a transfer
  // under way is abandoned.
  void restart();
  // A device reports the address it is reached on, with a gateway on its
  // own /24 network (the default mask), so its LAN settings are consistent.
  void setOwnLanAddress(ConfigDoc& config) const;

  // Takes the outcome of a finished transfer and runs a restart that has
  // come due.  The server calls it before it handles a request and when a
  // transfer worker wakes it, always on the SNMP thread.
  void tick(Clock::time_point now);
  // Called from a transfer worker's thread when its outcome is ready.
  void setWakeup(std::function<void()> wake) { wake_ = std::move(wake); }

  // Transfers that went to a worker, and those of them that have ended
  // (their outcome taken): whoever started one may be told when it ends.
  uint64_t transfersStarted() const { return transfersStarted_; }
  uint64_t transfersEnded() const { return transfersEnded_; }

  Stats stats;

  // Whether the device has a source for a runtime or derived object's
  // `where`, and an effect for a write of one (for the model check).
  static bool servesRuntime(std::string_view where);
  static bool servesDerived(std::string_view where);
  static bool hasWriteEffect(std::string_view where);
  static bool servesTable(std::string_view table);

 private:
  bool transferBusy() const override { return transfer_.busy(); }
  uint32_t tableRowCount(std::string_view table) const;
  Value runtimeValue(const device::ObjectDef& def, uint32_t row) const;
  Value derivedValue(const device::ObjectDef& def, uint32_t row) const;
  void runCommand(long command);
  void startTransfer();
  void commitTransfer(TransferOutcome outcome);
  void setTransferResult(long status, std::string message);
  std::string writtenText(const char* where) const;
  std::string statePath(const char* name) const { return stateDir_ + "/" + name; }
  void rereadClients();
  void rereadNeighbours();
  bool saveConfig(std::string* error);

  std::string addressText_;
  std::string stateDir_;
  Clock::time_point restartUntil_{};
  // File transfers: the worker, the image written to flash, and a restart
  // the device has announced (what the transfer reported is in the state).
  TransferWorker transfer_;
  // What kind 13 kept for kind 14: the configuration file and where to put it.
  struct SavedTransfer {
    std::string bytes;
    ftp::Target target;
  };
  std::optional<SavedTransfer> savedTransfer_;
  std::string writtenFirmware_;
  std::optional<Clock::time_point> restartAt_;
  std::function<void()> wake_;
  uint64_t transfersStarted_ = 0;
  uint64_t transfersEnded_ = 0;
  std::vector<Instance> instances_;
  std::mt19937 random_;
};

}  // namespace kav::sim
