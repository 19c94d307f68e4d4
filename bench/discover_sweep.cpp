// A plain asynchronous net-snmp sweep, the peer bench/discover.sh measures
// `orvane discover` against: one session, at most WINDOW requests in flight,
// a GET of sysDescr.0 and sysObjectID.0 to every address, net-snmp's own
// time-out and retries.  Prints "answered N model M" (M: answers whose
// sysObjectID is OBJECT_ID).
//
//   discover-sweep FIRST-LAST PORT WINDOW TIMEOUT_MS RETRIES OBJECT_ID
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <arpa/inet.h>
#include <sys/select.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "device/addresses.h"
#include "device/model.h"

namespace {

// Requests sent whose callback has not run yet. onAnswer lowers it on every callback, whether an
// answer or a time-out after the last retry. main keeps looping until every address is sent and
// this is back to zero.
int inFlight = 0;
// answered counts responses with no error status. model counts those among them whose second
// variable matches modelId.
long answered = 0, model = 0;
std::vector<oid> modelId;

// net-snmp calls this once per request that was sent. Returning 1 tells the library the callback
// has dealt with the message.
int onAnswer(int op, netsnmp_session*, int, netsnmp_pdu* pdu, void*) {
  --inFlight;
  if (op != NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || !pdu || pdu->errstat != SNMP_ERR_NOERROR) return 1;
  ++answered;
  // The second variable is sysObjectID.0, because main adds sysDescr.0 first. val_len is in bytes,
  // so it is divided by sizeof(oid) to get the number of sub-identifiers.
  const netsnmp_variable_list* id = pdu->variables ? pdu->variables->next_variable : nullptr;
  if (id && id->type == ASN_OBJECT_ID &&
      snmp_oid_compare(id->val.objid, id->val_len / sizeof(oid), modelId.data(), modelId.size()) == 0)
    ++model;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: discover-sweep FIRST-LAST PORT WINDOW TIMEOUT_MS RETRIES OBJECT_ID\n");
    return 2;
  }
  std::string why;
  // A list that does not parse exits with 2, like a usage error, and prints the reason left in
  // why.
  auto addresses = kav::device::parseAddressList(argv[1], &why);
  if (!addresses) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 2;
  }
  const int port = std::atoi(argv[2]), window = std::atoi(argv[3]);
  // The parsed parts are copied into net-snmp's oid type so that snmp_oid_compare can compare them
  // with the answer.
  for (uint32_t v : kav::device::parseOid(argv[6])) modelId.push_back(v);
  // With an empty MIBS and these switches, init_snmp reads no MIB modules, configuration files or
  // persistent state.
  setenv("MIBS", "", 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
  init_snmp("discover-sweep");
  netsnmp_session s;
  snmp_sess_init(&s);
  // This peer only opens the one UDP socket. Each request's transport_data names its own target,
  // so a single session reaches every address.
  s.peername = const_cast<char*>("udp:127.0.0.1:161");
  s.version = SNMP_VERSION_2c;
  s.community = reinterpret_cast<u_char*>(const_cast<char*>("public"));
  s.community_len = 6;
  // net-snmp wants microseconds: for example 1500 ms becomes 1,500,000.
  s.timeout = std::atol(argv[4]) * 1000L;
  s.retries = std::atoi(argv[5]);
  s.callback = onAnswer;
  netsnmp_session* session = snmp_open(&s);
  if (!session) return 1;
  const oid descr[] = {1, 3, 6, 1, 2, 1, 1, 1, 0}, objectId[] = {1, 3, 6, 1, 2, 1, 1, 2, 0};
  size_t next = 0;
  while (next < addresses->size() || inFlight > 0) {
    while (inFlight < window && next < addresses->size()) {
      netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
      snmp_add_null_var(pdu, descr, 9);
      snmp_add_null_var(pdu, objectId, 9);
      // calloc, because snmp_free_pdu releases transport_data with the PDU. That also covers the
      // failed send below.
      auto* pair = static_cast<netsnmp_indexed_addr_pair*>(calloc(1, sizeof(netsnmp_indexed_addr_pair)));
      pair->remote_addr.sin.sin_family = AF_INET;
      pair->remote_addr.sin.sin_port = htons(static_cast<uint16_t>(port));
      pair->remote_addr.sin.sin_addr.s_addr = htonl((*addresses)[next++]);
      pdu->transport_data = pair;
      pdu->transport_data_length = sizeof(*pair);
      // snmp_send returns 0 on failure. The caller then frees the PDU itself, and the address is
      // skipped without counting as in flight.
      if (snmp_send(session, pdu) == 0) {
        snmp_free_pdu(pdu);
        continue;
      }
      ++inFlight;
    }
    // When requests are pending, snmp_select_info clears block and sets tv to the nearest
    // retransmission. select then returns by that time, and snmp_timeout resends or expires the
    // requests due.
    int fds = 0, block = 1;
    fd_set set;
    FD_ZERO(&set);
    timeval tv{};
    snmp_select_info(&fds, &set, &tv, &block);
    if (select(fds, &set, nullptr, nullptr, block ? nullptr : &tv) > 0)
      snmp_read(&set);
    else
      snmp_timeout();
  }
  std::printf("answered %ld model %ld\n", answered, model);
  snmp_close(session);
  return 0;
}
