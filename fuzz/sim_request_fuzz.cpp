// Datagrams a simulated device receives: parsed as the device's session
// parses them and answered by its agent (GET, GETNEXT, GETBULK, SET with the
// read and the write community).
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/snmp_setup.h"
#include "fuzz/work_dir.h"
#include "sim/agent.h"
#include "sim/device.h"
#include "sim/scenario.h"

namespace {

// State shared by every input, built once: a session of net-snmp defaults and one simulated
// device.
struct World {
  netsnmp_session session;
  kav::sim::Device* device;
};

World& world() {
  static World w = [] {
    World x{};
    kav::fuzz::StartSnmp("sim_request_fuzz", &x.session);
    const std::string dir = kav::fuzz::MakeWorkDir("kav-sim-fuzz");
    // The device's callback keeps the parsed scenario alive and returns its settings for
    // 0x7F000101, the same address the device opens with.
    auto scenario = kav::sim::Scenario::parse(
        "band_count = 2\nrestart_seconds = 0\nclient = 00:11:22:33:44:55 0 6 -40 0 1\n"
        "neighbour = 1|6|b|2.4GHz|n|now|Valid|ok\n",
        nullptr);
    const uint32_t address = 0x7F000101;
    x.device = new kav::sim::Device(address, std::string(dir) + "/dev", [scenario] {
      return std::optional<kav::sim::DeviceSettings>(scenario->forDevice(0x7F000101));
    });
    // If the device fails to open, there is nothing to answer requests, so the run stops here.
    if (!x.device->open(scenario->forDevice(address), nullptr)) abort();
    return x;
  }();
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  // The input is copied because the parser takes a writable buffer, while the fuzzer's bytes are
  // const.
  std::string packet(reinterpret_cast<const char*>(data), size);
  // The request starts zeroed for the parser to fill, and is freed below whether or not the parse
  // succeeds.
  netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
  if (kav::sim::parseRequest(&w.session, pdu, reinterpret_cast<u_char*>(packet.data()), packet.size()) == 0) {
    if (netsnmp_pdu* response = kav::sim::answerRequest(*w.device, &w.session, pdu)) snmp_free_pdu(response);
  }
  snmp_free_pdu(pdu);
  return 0;
}
