// Finding devices on a network: every address of a list is asked, over one
// SNMP session with many requests in flight, for the system group's
// description and object identifier, and those whose identifier is this
// model's for their name, MAC address and firmware in the same request.
//
// One GET per address (sysDescr.0, sysObjectID.0, sysName.0 and the
// device's own devEthernetMac.0 and devFirmwareVersion.0): a device of
// another kind answers the last two with noSuchObject.  At most `window`
// requests wait at once; an address that does not answer is asked again
// `retries` times, `timeoutMs` apart, so a sweep takes at most about
// ceil(addresses / window) * (retries + 1) * timeoutMs.
//
// An answer counts only when it comes from the address and port asked, with
// the request's id, no error and exactly the bindings asked for in their
// order; anything else is dropped, as if it had not come (the address is
// asked again if it has tries left).
#pragma once

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kav::host {

struct DiscoveryOptions {
  std::vector<uint32_t> addresses;  // host byte order, each once
  uint16_t port = 161;
  std::string community = "public";
  int timeoutMs = 2000;  // one try
  int retries = 2;       // tries after the first
  int window = 256;      // requests in flight at most
  // sysObjectID of this model, dotted (the module's capabilities say it).
  std::string modelObjectId;
  // Set from another thread to end the sweep early (what was found stays).
  const std::atomic<bool>* cancel = nullptr;
  // Called on the sweeping thread now and then: addresses settled so far.
  std::function<void(size_t done, size_t total)> progress;
};

struct FoundDevice {
  uint32_t address = 0;
  std::string description;  // sysDescr
  std::string name;         // sysName
  std::string mac;          // "00:11:22:33:44:55"; empty when the device gave none
  std::string firmware;
};

struct DiscoveryResult {
  std::vector<FoundDevice> devices;  // of this model, in the order of the addresses
  size_t others = 0;                 // answered, another kind of device
  size_t silent = 0;                 // no answer that counts
  bool cancelled = false;
};

// Runs the sweep on the calling thread.  False, with *error, only when it
// cannot start (no socket, no addresses, a bad model identifier).
bool discover(const DiscoveryOptions& options, DiscoveryResult* result, std::string* error);

// What an answer to the discovery GET says.
enum class AnswerKind { NotAnAnswer, ThisModel, OtherKind };
// Reads a response PDU against the request's bindings (which must match
// name for name); fills *device (address aside) for ThisModel.
AnswerKind readAnswer(const netsnmp_pdu& response, const std::vector<uint32_t>& modelObjectId, FoundDevice* device);
// The names the discovery GET asks for, in order.
const std::vector<std::vector<oid>>& discoveryNames();

}  // namespace kav::host
