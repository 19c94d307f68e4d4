// Which notifications wake a job waiting for its device's transfer: only
// transferEnded, from the address and agent port the job asks, with the
// community it reads with.  Anything else that reaches the socket is
// ignored (the job then asks again on its own timer).
#include "platform/aphelp/jobs.h"

#include <gtest/gtest.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/model.h"

namespace {

using kav::aphelp::endsTransferOf;
using kav::aphelp::Target;

struct PduFree {
  void operator()(snmp_pdu* p) const { snmp_free_pdu(p); }
};
using Pdu = std::unique_ptr<snmp_pdu, PduFree>;

// A notification as the device sends it, its identity and community given.
Pdu notice(int command, const std::string& community, const std::vector<oid>& identity) {
  Pdu pdu(snmp_pdu_create(command));
  pdu->community = static_cast<u_char*>(netsnmp_memdup(community.data(), community.size() + 1));
  pdu->community_len = community.size();
  const oid upTime[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
  const oid trapOid[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
  const u_long ticks = 42;
  snmp_pdu_add_variable(pdu.get(), upTime, std::size(upTime), ASN_TIMETICKS, &ticks, sizeof ticks);
  snmp_pdu_add_variable(pdu.get(), trapOid, std::size(trapOid), ASN_OBJECT_ID, identity.data(),
                        identity.size() * sizeof(oid));
  return pdu;
}

std::vector<oid> transferEnded() {
  const auto id = kav::device::oidOf(*kav::device::findNotification("transferEnded"));
  return {id.begin(), id.end()};
}

TEST(TransferNotice, WakesOnlyTheJobOfTheDeviceThatSentIt) {
  Target target;
  target.address = "127.0.0.5";
  target.port = 16100;
  target.readCommunity = "public";
  std::vector<oid> other = transferEnded();
  other.back() += 1;
  std::vector<oid> shorter = transferEnded();
  shorter.pop_back();
  struct Case {
    const char* what;
    std::string address;
    int port;
    int command;
    std::string community;
    std::vector<oid> identity;
    bool wakes;
  } cases[] = {
      {"the device's notification", "127.0.0.5", 16100, SNMP_MSG_TRAP2, "public", transferEnded(), true},
      {"another address", "127.0.0.6", 16100, SNMP_MSG_TRAP2, "public", transferEnded(), false},
      {"another port of the device", "127.0.0.5", 40000, SNMP_MSG_TRAP2, "public", transferEnded(), false},
      {"another community", "127.0.0.5", 16100, SNMP_MSG_TRAP2, "private", transferEnded(), false},
      {"a community that starts the same", "127.0.0.5", 16100, SNMP_MSG_TRAP2, "publicX", transferEnded(), false},
      {"another notification", "127.0.0.5", 16100, SNMP_MSG_TRAP2, "public", other, false},
      {"a shorter identity", "127.0.0.5", 16100, SNMP_MSG_TRAP2, "public", shorter, false},
      {"not a notification", "127.0.0.5", 16100, SNMP_MSG_RESPONSE, "public", transferEnded(), false},
  };
  for (const Case& c : cases) {
    Pdu pdu = notice(c.command, c.community, c.identity);
    EXPECT_EQ(endsTransferOf(target, c.address, c.port, *pdu), c.wakes) << c.what;
  }
  // Without snmpTrapOID.0 a notification says nothing.
  Pdu bare(snmp_pdu_create(SNMP_MSG_TRAP2));
  bare->community = static_cast<u_char*>(netsnmp_memdup("public", 7));
  bare->community_len = 6;
  EXPECT_FALSE(endsTransferOf(target, "127.0.0.5", 16100, *bare));
}

}  // namespace
