// Datagrams that reach the library's socket unasked: parsed as net-snmp
// parses them, then judged as a job waiting for its device's transfer
// judges a notification (platform/aphelp/jobs.*).  The fuzz input's first
// byte picks whether the sender's address and port are the job's, so the
// community and identity checks are reached too.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/snmp_setup.h"
#include "platform/aphelp/jobs.h"

namespace {

netsnmp_session& session() {
  static netsnmp_session s = [] {
    netsnmp_session x{};
    kav::fuzz::StartSnmp("aphelp_notice_fuzz", &x);
    return x;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  kav::aphelp::Target target;
  target.address = "127.0.0.5";
  target.port = 161;
  target.readCommunity = "public";
  const bool sameSender = data[0] & 1;
  std::string packet(reinterpret_cast<const char*>(data + 1), size - 1);
  auto* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
  if (snmp_parse(nullptr, &session(), pdu, reinterpret_cast<u_char*>(packet.data()), packet.size()) == 0)
    (void)kav::aphelp::endsTransferOf(target, sameSender ? "127.0.0.5" : "127.0.0.6", sameSender ? 161 : 1161,
                                      *pdu);
  snmp_free_pdu(pdu);
  return 0;
}
