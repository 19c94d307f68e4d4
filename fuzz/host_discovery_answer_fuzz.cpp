// Answers to the host's discovery GET (host/discovery.*): a datagram parsed
// as net-snmp parses a response, then read as the sweep reads it against
// this model's identifier.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "device/model.h"
#include "fuzz/snmp_setup.h"
#include "host/discovery.h"

namespace {

netsnmp_session& session() {
  static netsnmp_session s = [] {
    netsnmp_session x{};
    kav::fuzz::StartSnmp("host_discovery_answer_fuzz", &x);
    return x;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<uint32_t> model = kav::device::parseOid(kav::device::kEnterpriseOid);
  std::string packet(reinterpret_cast<const char*>(data), size);
  auto* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
  if (snmp_parse(nullptr, &session(), pdu, reinterpret_cast<u_char*>(packet.data()), packet.size()) == 0) {
    kav::host::FoundDevice d;
    if (kav::host::readAnswer(*pdu, model, &d) == kav::host::AnswerKind::ThisModel &&
        (d.description.size() > 255 || d.name.size() > 255 || d.firmware.size() > 255 ||
         (!d.mac.empty() && d.mac.size() != 17)))
      abort();
  }
  snmp_free_pdu(pdu);
  return 0;
}
