// The DHCP server's lease monitor (apSysMonitorOpen kind 5), reached through
// the monitor functions.
#pragma once

#include "platform/aphelp/include/KAV7420apHelp.h"

namespace kav::aphelp::api {

inline constexpr int kDhcpLeaseMonitor = 5;

// apSysMonitorRefresh on a kind 5 handle: reads both lease tables.
int dhcpLeaseRefresh(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode);
// apSysMonitorQueryInfor on a kind 5 handle.
int dhcpLeaseQuery(AP_HANDLE handle, AP_DHCP_LEASE_QUERY* query);

}  // namespace kav::aphelp::api
