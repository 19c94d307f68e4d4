// net-snmp set up for harnesses that parse datagrams: no MIB files, no
// configuration or persistent state read or written, no log; then a
// session of defaults for snmp_parse.
#pragma once

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdlib>

namespace kav::fuzz {

inline void StartSnmp(const char* name, netsnmp_session* session) {
  setenv("MIBS", "", 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_PERSIST_STATE, 1);
  snmp_disable_log();
  init_snmp(name);
  snmp_sess_init(session);
}

}  // namespace kav::fuzz
